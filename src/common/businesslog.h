#pragma once
#include <QString>
#include <QStringList>

namespace talvir::db {
class Database;
}

// The business action log: one record per saved business action in the
// suite's user-update log (BUILD_FILE..spBuild_LogUserUpdate), holding the
// employee accountable, the current section and a fixed text naming the
// action and the record it touched. It is the second channel of the user
// action log; the first is clsFunction::Update_LogFile.
namespace talvir {

// Every action the log knows, one fixed text each. The comment gives the
// values a writer passes, in order (h hospital number, a admission or
// out-patient number, s charge-slip number, r assessment reference number,
// w walk-in number, e employee id, q request number, m remarks).
enum class BusinessAction {
    SaveInPatientRequest,     // h a
    SavePrintIpdRequest,      // h a
    SaveOpdRequest,           // h a
    SavePrintOpdRequest,      // h a
    AssessmentEntry,          // h
    ReprintAssessmentSlip,    // r
    ReprintChargeSlip,        // s
    CancelOpdRequest,         // a s
    CancelIpdRequest,         // a s
    SaveWalkInMasterfile,     // w
    SaveEditedWalkInData,     // w
    SaveClearanceOfPatient,   // a
    SaveFilm,                 // -
    SaveReturnedFilm,         // a
    SaveBorrowedFilm,         // a
    SaveDefaultRadiologist,   // -
    SaveAddEditExam,          // -
    SaveNewInterpretation,    // -
    SaveEditedInterpretation, // -
    SaveEditUserRights,       // e
    SavedDraftResult,         // h a   (result entry: " ;IDNUM:")
    SavedPrintedDraft,        // h a
    PrintedResult,            // h a
    VerifiedResult,           // h a
    VerifiedPrintedResult,    // h a
    SavePrintEditedResult,    // h a
    SaveEditedResult,         // h a
    VerifyResult,             // h a
    CancelResult,             // q
    SaveResult,               // h a   (structured forms: "; IDNUM:")
    SaveVerifyResult,         // h a
    SaveSlashPrintResult,     // h a   ("SAVE/ PRINT RESULT")
    PrintVerifyResult,        // h a
    PrintResult,              // h a
    UpdateResultsResult,      // h a   (the findings stay out of the log)
    VerifiedResultsResult,    // h a
    SaveAccessSetting,        // c     (the rights catalogue: the item's code)
    SaveNuclearResult,        // h a   (the nuclear result forms)
    RevokeNuclearResult,      // h a
};
inline constexpr int kBusinessActionCount = 39;

// Whose code a record carries. Approver: the employee who confirmed the
// administrator prompt when the section's log-in confirmation is on, the
// logged-in user otherwise. LoggedIn: always the logged-in user. Each writing
// screen states which applies to it.
enum class LogUser { Approver, LoggedIn };

// The action's fixed phrase, as the log begins the text ("SAVE OPD REQUEST; HOSPNUM:").
QString businessActionPhrase(BusinessAction action);
// How many values the action's text takes.
int businessActionValueCount(BusinessAction action);
// The complete text: the phrase with the values after their labels, each
// value as the screen's box holds it (not trimmed). Throws
// std::invalid_argument when the number of values is not the action's.
QString businessLogText(BusinessAction action, const QStringList& values = {});
// The employee code the rule gives for the current session.
QString businessLogUser(LogUser who);

// Writes one record on the connection: the user by the rule, gSectionCode,
// the text. Call it inside the transaction of the rows it records, after
// them: a failure throws (db::DbError) and the caller's rollback takes the
// rows with it.
void writeBusinessLog(db::Database& d, BusinessAction action, LogUser who, const QStringList& values = {});
// The same with the user the record carries given: the user a save names.
void writeBusinessLog(db::Database& d, BusinessAction action, const QString& user, const QStringList& values);

} // namespace talvir
