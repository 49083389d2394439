#pragma once
#include "requests/entryform.h"
#include "ward/wardqueue.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace talvir {

class SectionGrid;

namespace ward {
struct HandOver;
// Makes request entry ready with a hand-over (the request set, the form
// loaded, the boxes filled, locked): null where it refused the request (an
// exam the room's class has no rate for, said) or could not load (said with
// `failure`), so that the caller stays where the clerk was.
std::unique_ptr<requests::EntryForm> prepareEntryWith(QWidget* owner, const HandOver& h, const QString& failure);
// The same, shown modally: the entry form's dialog result (Rejected where
// it was not shown).
int openEntryWith(QWidget* owner, const HandOver& h, const QString& failure);
// Asks the account's judge before request entry opens priced on the
// hand-over's visit in the current section: an admission whose account is
// closed, or under cash basis in the section, is refused here and told why
// (true). Errors of the database pass to the caller.
bool entryRefused(const HandOver& h);
} // namespace ward

// The pending ward-request queue ("Pending Requests"): the ward requests that
// wait for the current section, or for the ticked sections in all-sections
// mode, with the chosen request's patient. A request is processed into
// in-patient or out-patient request entry, revoked with a reason, or, for a
// credit-memo request, recognised; its patient's request form is printed.
// The queue is read again whenever the clerk comes back from a window it
// opened, so a request saved there is gone.
class frmNursingRequest : public QDialog {
    Q_OBJECT
  public:
    explicit frmNursingRequest(QWidget* parent = nullptr);

    // Reads the queue again and filters it by the section boxes.
    void LoadPendingRequests();
    // The queue's current row (a visible one), or nothing.
    std::optional<ward::QueueRow> currentRequest() const;
    // Makes the visible row current (0 = the first one shown), as a click does.
    void chooseRow(int visibleRow);
    int visibleRows() const;

    void cmdProcess_Click();
    void cmdCancelRequest_Click();
    void cmdOkRevoke_Click();
    void cmdAccept_Click();
    void cmdPrint_Click();
    void lblUpdateWoResult_Click();
    // Prints the request form of one request by its number.
    void PrintRequestFormByNumber(const QString& requestNum);

    // Opens request entry with a hand-over (set the request, load, fill,
    // lock, show) and answers the entry form's dialog result.
    int openEntry(const ward::HandOver& h);

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rowChosen();
    void sectionsChanged();
    void EnableRequestButtons(bool on);
    void clearDetails();

    bool loaded_ = false;
    ward::WardQueueModel* model_ = nullptr;
    SectionGrid* sections_ = nullptr;

  public:
    // Controls, under their original names (the section box, the grid and
    // the count are the shared section grid's).
    QLabel *Label6 = nullptr, *Label3 = nullptr, *lblCount = nullptr;
    QGroupBox* picDept = nullptr;
    QCheckBox* chkRev[7] = {};
    QTableView* grdRequest = nullptr;
    QGroupBox* frmICD = nullptr;
    QLabel *lblPatientName = nullptr, *lblAdmNo = nullptr, *lblProcedure = nullptr, *lblHospnum = nullptr,
           *lblRoom = nullptr, *lblRemarks = nullptr, *lblAge = nullptr, *lblGender = nullptr, *lblFileNum = nullptr,
           *lblERNum = nullptr, *lblDiagnosis = nullptr, *lblItemID = nullptr;
    QLineEdit *txtRequestDate = nullptr, *txtBdate = nullptr;
    QPushButton *cmdProcess = nullptr, *cmdCancelRequest = nullptr, *cmdPrint = nullptr, *cmdClose = nullptr,
                *cmdAccept = nullptr;
    QGroupBox* frRevokeReason = nullptr;
    QLineEdit* txtReason = nullptr;
    QPushButton *cmdOkRevoke = nullptr, *cmdCloseRevoke = nullptr;
    QGroupBox* fraMsg = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* cmdOk = nullptr;
    QGroupBox* fraBriefHistory = nullptr;
    QPlainTextEdit *txtDiagnosis = nullptr, *txtComplaint = nullptr;
    QPushButton* lblUpdateWoResult = nullptr;
};

} // namespace talvir
