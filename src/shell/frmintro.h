#pragma once
#include <QDialog>
#include <array>
#include <functional>

class QFrame;
class QLabel;

namespace talvir {

// A start screen that offers the seven sections and Exit as a column of
// items with a waiting count beside each section, and opens the main window
// for the chosen section. The program starts on the main window instead; no
// control opens this screen.
class frmIntro : public QDialog {
    Q_OBJECT
  public:
    // `openMain` shows the main window for the chosen section; `endProgram`
    // ends the program.
    frmIntro(std::function<void()> openMain, std::function<void()> endProgram, QWidget* parent = nullptr);

    // The load: the revenue ids and the workstation's mode; a workstation
    // bound to one department opens its section at once and closes.
    void Form_Load();
    void imgMenu_Click(int index);
    void ShowSectionCounts();
    int highlighted() const { return highlighted_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    void repaintItems();

    std::function<void()> openMain_, endProgram_;
    std::array<QLabel*, 8> imgMenu{};
    std::array<QLabel*, 8> Label1{};
    std::array<QFrame*, 7> shpCount{};
    std::array<QLabel*, 7> lblCount{};
    int highlighted_ = 0;
};

} // namespace talvir
