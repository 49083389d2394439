#pragma once
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

// The loans of the patients' film folders, without widgets: the exams of a
// folder, the open loan of a request, lending and return (with the update
// log, in one transaction), and the status list with each loan's state.
// Database errors pass to the caller; a loan the database refuses (films
// already out, films not out) is a Failure whose advice says why.
namespace talvir::films {

// One exam of a patient's folder, newest first; `marked` when it went with
// the request's loan.
struct FolderExam {
    QString requestNum, code, exam;
    QDateTime requestDate;
    QString films; // "Lent to ..." while out
    bool marked = false;
};
std::vector<FolderExam> folderExams(db::Database& d, const QString& requestNum, const QString& revenueId);

// The loan that holds a request's films now.
struct OpenLoan {
    QString borrowedBy, location;
    QDateTime borrowedDate;
    bool byFolder = false;
};
std::optional<OpenLoan> loadOpenLoan(db::Database& d, const QString& revenueId, const QString& requestNum);

// A lending (or return) as the lending form sends it.
struct LoanEntry {
    bool returning = false;
    QString requestNum; // the request argument
    QString name;       // borrower (returner)
    QString location;   // lending only
    QString code;       // borrower's (returner's) doctor code, or what was typed
    bool byFolder = false;
    QStringList folder; // the marked exams' request numbers, lending only
    QString user;       // the user of record
};
// The request argument and folder list of a save: the marked exams' keys in
// grid order, the last of them standing for the loan; the form's own
// request when the folder box is not ticked or no exam is marked.
struct LoanKeys {
    QString requestNum;
    QStringList folder;
};
LoanKeys loanKeys(const QString& formRequest, bool byFolder, const std::vector<std::pair<QString, bool>>& rows);

// Lends or takes back the folder and writes the update log ("SAVE BORROWED
// FILM; IDNUM:" or "SAVE RETURNED FILM; IDNUM:" with the admission number),
// in one transaction.
void saveLoan(db::Database& d, const QString& revenueId, const LoanEntry& entry, const QString& admissionNum);

// The state of a loan by its age: "R" returned, an age above two days due.
enum class LoanState { Returned, UnReturned, Due };
// None for a value that is neither "R" nor a number.
std::optional<LoanState> loanState(const QString& due);
// The key of the state's picture: "Returned", "UnReturned", "Due".
QString loanStateKey(LoanState state);

// The search mode of the status list's field: "Borrower" 2, "PatientName" 3,
// "RequestNum" 4, anything else 1.
QString statusSearchMode(const QString& field);

// One loan of the status list, every value as text.
struct LoanStatusRow {
    QString requestNum, hospNum, patientName, code, exam, borrowedBy, borrowedDate, location, returnedBy, returnedDate,
        user, due, fileNum;
};
std::vector<LoanStatusRow> loanStatus(db::Database& d, const QString& revenueId, const QString& mode,
                                      const QString& criteria);

// A date and time as the lending screens show it: "MM/dd/yyyy hh:mm AM".
QString loanTimeText(const QDateTime& at);

// The caption of the lending form's file-number box in a section ("XRay
// Num." in XRAY); "File #:" in a section without a film folder of its own.
QString fileNumCaption(const QString& sectionCode);

// The marks of a folder's exams after a click on one row: a marked row is
// unmarked; an unmarked one becomes the only marked row.
std::vector<bool> marksAfterClick(std::vector<bool> marks, int row);

} // namespace talvir::films
