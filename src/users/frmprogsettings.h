#pragma once
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// "RADIOLOGY: Access Settings": the catalogue of right items the rights
// editor grants from: each item's code, description and active flag.
class frmProgSettings : public QDialog {
    Q_OBJECT
  public:
    explicit frmProgSettings(QWidget* parent = nullptr);

    // Creates the form and shows it modally.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void Form_Load();
    void SearchAccess();
    void SetAccessGridWidths();
    void ClearAccessFields();
    void grdAccess_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdClose_Click();
    void browsing();

    // Between Add and the next save or Edit: the save adds, whatever the code box holds.
    bool adding_ = false;

    QFrame* Shape2;
    QLabel* Label6;
    QTableWidget* grdAccess;
    QLineEdit* txtSearchText;
    QPushButton* cmdSearch;
    QGroupBox* fmeProperties;
    QLineEdit* txtCode;
    QLineEdit* txtDescription;
    QCheckBox* chkStatus;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
};

} // namespace talvir
