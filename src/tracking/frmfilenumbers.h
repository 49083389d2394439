#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// "File Numbers Used": the last file number the section issued, and its file
// numbers by recent issuance, by number, or found by number or by patient.
// It only reads.
class frmFileNumbers : public QDialog {
    Q_OBJECT
  public:
    explicit frmFileNumbers(QWidget* parent = nullptr);

    void LoadFileNumbers();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void displayChosen();
    bool loaded_ = false;

  public:
    QLabel *Label6 = nullptr, *lblLastNumber = nullptr;
    QComboBox* cmbDisplay = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace talvir
