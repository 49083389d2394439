#pragma once
#include "inquiry/resultpicklists.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// "Result Inquiry": the section's results found by admission, last name
// (the kind it opens with), hospital or file number; Select hands back the
// row's request number (ResultCode) and its patient's name (RecordName).
// One window for the run: each showing starts without a choice.
class frmResultMaster : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ResultCode MEMBER ResultCode)
    Q_PROPERTY(bool Valid MEMBER Valid)
    Q_PROPERTY(QString RecordName MEMBER RecordName)
    Q_PROPERTY(QString RevenueID MEMBER RevenueID)
  public:
    static frmResultMaster& instance();
    explicit frmResultMaster(QWidget* parent = nullptr);

    QString ResultCode;
    bool Valid = false;
    QString RecordName;
    // The section searched: a form's own, handed in; empty: the session's.
    QString RevenueID;

    // Starts without a choice, rows or search text and shows the list modally.
    void showList();
    void SearchList();
    void cmdSelect_Click();
    void cmdClose_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QLabel* lblHeading = nullptr;
    QComboBox* cmbSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton *cmdSelect = nullptr, *cmdClose = nullptr;

  private:
    QList<inquiry::ResultMasterRow> rows_;
};

// "Results File": one patient's results in the section (HospNum, and
// RadCode when a radiologist was named), coloured by their state; Select
// hands back the row's request number. Every showing starts without a
// choice, so a list closed by its border answers nothing.
class frmResultsFile : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PatientName MEMBER PatientName)
    Q_PROPERTY(QString HospNum MEMBER HospNum)
    Q_PROPERTY(QString RadCode MEMBER RadCode)
    Q_PROPERTY(QString FormTitle MEMBER FormTitle)
    Q_PROPERTY(QString ResultCode MEMBER ResultCode)
    Q_PROPERTY(bool Valid MEMBER Valid)
  public:
    explicit frmResultsFile(QWidget* parent = nullptr);

    QString PatientName, HospNum, RadCode, FormTitle;
    QString ResultCode;
    bool Valid = false;

    void Form_Load();
    void cmdSelect_Click();
    void cmdClose_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QLabel *lblHeading = nullptr, *lblName = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton *cmdSelect = nullptr, *cmdClose = nullptr;
};

} // namespace talvir
