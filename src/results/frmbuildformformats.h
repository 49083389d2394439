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

// The result form formats of the current section: an exam of the section
// linked to its one result format, and the catalogue of formats (code,
// description, active flag) listed, added and changed.
class frmBuildFormFormats : public QDialog {
    Q_OBJECT
  public:
    // Opens the form modally on the current section (the main window's
    // format buttons and F10 of the rights editor). With no section chosen it
    // says so and shows nothing.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    explicit frmBuildFormFormats(QWidget* parent = nullptr);
    bool Form_Load();
    void PickSectionExam(const QString& criteria);
    void searchExam(bool fromEnter);
    void pickFormat();
    void cmdSave_Click();
    void LoadFormatList();
    void EnableFormatEntry();
    void DisableFormatEntry();
    void cmdView_Click();
    void grdExam_Click();
    void cmdAdd_Click();
    void cmdSave2_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void clearFormatEntry();

    // The exam last chosen in the exam search; it outlives the form.
    static QString PickedExamCode;
    static QString PickedExamName;

    QFrame* Shape2;
    QLabel* Label6;
    QLabel* Image1;
    QGroupBox* fraSearchExam;
    QLineEdit* txtExamID;
    QPushButton* cmdSearch;
    QLineEdit* txtExam;
    QGroupBox* fraFormat;
    QLineEdit* txtFormatID;
    QPushButton* cmdFormat;
    QLineEdit* txtFormat;
    QPushButton* cmdView;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QGroupBox* fmeAdd;
    QTableWidget* grdExam;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdSave2;
    QPushButton* cmdCancel;
    QGroupBox* fraAddFormat;
    QLineEdit* txtNewFormatID;
    QLineEdit* txtNewFormat;
    QCheckBox* chkActive;
};

} // namespace talvir
