#pragma once
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace talvir {

// The colour-scheme editor: three sample labels holding the workstation's
// background, band and text colours; clicking one picks its colour, Apply
// keeps the three, Close forgets the picks.
class frmColorScheme : public QDialog {
    Q_OBJECT
  public:
    explicit frmColorScheme(QWidget* parent = nullptr);

    // The colour chooser (tests answer it; none: the standard colour dialog);
    // it answers nothing when cancelled.
    using Chooser = std::function<std::optional<QColor>(const QColor& start)>;
    static void setChooser(Chooser chooser);

    // The colour number each sample holds now.
    qint64 sample(const QString& key) const;
    void pick(const QString& key);
    void cmdApply_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setSample(const QString& key, qint64 number);

    QLabel* Label1;
    QLabel* lblBackColor;
    QLabel* lblBandColor;
    QLabel* lblOther;
    QPushButton* cmdApply;
    QPushButton* cmdClose;
    qint64 back_ = 0, band_ = 0, other_ = 0;
};

} // namespace talvir
