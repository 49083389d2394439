#pragma once
#include "common/businesslog.h"
#include "platform/base/age.h"
#include "platform/base/failure.h"
#include "resultentry/resultpolicy.h"
#include "resultentry/resulttext.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace talvir::db {
class Database;
class Row;
} // namespace talvir::db

// The widget-free core of result entry: a request opened for its result, the
// saves (new result, update, version), the versions and the patient's
// previous results. Every save is one transaction in which the stored state
// is read again and checked against what the window opened (nothing of
// another window's save is overwritten), the edit limit and the verifier are
// judged, the edit count is raised and the version written. The site variant
// and the older retrieval form reuse it with their own values.
namespace talvir::resultentry {

// A save the result core refuses: the sentence says why, for the user.
class ResultSaveRefused : public Failure {
  public:
    enum class Reason { ChangedElsewhere, AlreadyVerified, Verification, MissingRequest };
    ResultSaveRefused(Reason reason, const QString& sentence) : Failure(sentence), reason_(reason) {}
    Reason reason() const { return reason_; }
    const QString& sentence() const { return technical(); }

  private:
    Reason reason_;
};

// The request as the result form opens it (its header and patient).
struct RequestHeader {
    QString requestNum, hospNum, idNum, refNum, revenueId;
    QString examId, examName;
    QDateTime transDate, admDate;
    QString doctorId, doctorName, roomId;
    QString radTechId, radTechName;
    QDateTime examDate; // invalid when the request has none
    QString lastName, firstName, middleName, sex, civilStatus, telNum;
    QDate birthDate;
    QString houseStreet, barangay, town, province, zipCode;
    QString fileNum; // the patient's file number of the section
    // The section's last control number; a first result draws the next one
    // when it is saved (controlNumberAfter shows it before).
    QString lastControlNum;
};

// The control number that follows `last`, at least ten digits with leading
// zeros; the first one where there is none yet (or it is not a number).
QString controlNumberAfter(const QString& last);

// A saved result as loaded.
struct SavedResult {
    QString controlNum, examination, doctorId, doctorName, radiologistId, radiologistName;
    QString coRadiologistId[3], coRadiologistName[3]; // the second to fourth doctors of the result
    QString radTechId, radTechName, fileNum, roomId;
    QString equipmentCode, equipmentName;
    QDateTime resultDate, examDate, transDate, verifyDate;
    QString transcribedById, verifyById, resultCode, interpretationCode;
    QString stored, plain, prevInterpretation;
    int editCount = 0;
};

// What a window knew of the stored result when it opened or last saved: a
// later save is refused when the stored result moved on meanwhile.
struct ResultStamp {
    bool exists = false;
    int saveCount = 0;
    bool operator==(const ResultStamp&) const = default;
};

// The brief clinical history of the request's visit, as stored.
struct VisitHistory {
    QString chiefComplaint, diagnosis, briefHistory, imagingReason, surgicalReason;
};

// A request opened for its result. status is "X" without a result row,
// "Y" with one (verified or not: verified tells).
struct OpenedRequest {
    RequestHeader request;
    std::optional<SavedResult> saved;
    std::optional<VisitHistory> visit; // read with the request; none without one
    // The admission's diagnosis as the admission history keeps it; none
    // when the visit has no admission history row.
    std::optional<QString> admissionDiagnosis;
    ResultStamp stamp;
    QString status;
    bool verified() const { return saved && !saved->verifyById.trimmed().isEmpty(); }
};

// The request of the section (section number "1".."7"); none when the
// section has no such request.
std::optional<OpenedRequest> openRequest(db::Database& d, const QString& sectionNumber, const QString& requestNum);
// The same from a row of a section's own opener that answers the result
// opener's columns beside its own (the nuclear forms' request).
OpenedRequest openedRequestOf(const db::Row& row);

// What a save writes: the form's values.
struct ResultValues {
    QString sectionCode, sectionNumber, revenueId;
    QString requestNum, hospNum, idNum, examId, examName, roomId, controlNum;
    QString lastName, firstName, middleName;
    QString fileNum, loadedFileNum;
    bool mammographyFileSeries = false; // the exam files under the mammography series "XM"
    // The approver who let this patient take the file number from the
    // patient holding it in the series; empty: a number another patient
    // holds is refused.
    QString fileTakeoverApprover;
    QDateTime transDate, resultDate, examDate;
    QString doctorId, radiologistId, radTechId;
    QString coRadiologistId[3];
    ResultText text;
    QString prevInterpretation;
    QString resultCode, interpretationCode, equipmentCode, equipmentName;
    QString user; // the acting user: the approver while the section confirms saves, else the logged-in user
    // The patient's requests of one batch that this result is written for
    // (the request itself among them or not): each gets the result as a row
    // of its own in the save's one transaction, and every row keeps the
    // batch. Empty for a result of one request.
    QStringList batch;
    // A verification also records its verifier in the result's Verifier1
    // column (a column is never blanked).
    bool recordVerifier = false;
    // The result's remarks where the form keeps them. None: a first result
    // gets the placeholder the result print expects, an update keeps the
    // stored remarks.
    std::optional<QString> remarks;
    // A structured form's findings as this save writes them: a verification
    // whose findings differ from the stored ones writes a version even when
    // its text is the stored one, and every version a form's save writes
    // keeps the findings beside the text, so that an amendment never loses
    // what was signed before. None: a result of text alone.
    struct Findings {
        QString formCode;
        QString values;       // the form's own serialisation of its values
        bool changed = false; // they differ from the stored findings
    };
    std::optional<Findings> findings;
    // A form's own rows of the result (its findings, the admission's
    // diagnosis codes, the procedure times), written after the result rows
    // inside the save's transaction: when they fail, nothing is saved.
    std::function<void(db::Database&)> alsoWrite;
};

// A save's values that come from the request as it was opened: its numbers,
// section revenue, exam, room, the patient's names, the request date and the
// requesting doctor. The rest is the form's to fill.
ResultValues requestValuesOf(const RequestHeader& r);

// The requests a batch result is written for: the request itself first,
// then the batch's others in their order, blanks and repeats dropped.
QStringList batchRequests(const QString& requestNum, const QStringList& batch);

// A verification: the identity proven and the section's rules.
struct Verification {
    QString verifierId;
    QString radiologistName; // for the refusal's sentence
    bool radiologistOnly = false;
    int editLimit = 0;
    bool printing = false; // Save/Verify/Print: its own refusal sentence
};

struct SaveOutcome {
    bool created = false; // the first result of the request
    int version = 0;      // the version written; 0 when none
    int editCount = 0;    // the stored edit count after the save
    ResultStamp stamp;    // what the window knows now
    QString verifyById;   // the stored verifier after the save
    // A first result's control number, drawn by the save; empty for an
    // update (the result keeps its number).
    QString controlNum;
};

// Saves a draft: the first result of the request, or an update of its
// unverified result. Refused when the stored result moved on since `known`
// or is verified (a draft never un-verifies a result). The business log line
// of the command (SAVED DRAFT RESULT, SAVED/PRINTED DRAFT) is written in the
// same transaction when given.
struct LogLine {
    std::optional<BusinessAction> action;
    QStringList values;
};
SaveOutcome saveDraft(db::Database& d, const ResultValues& values, const ResultStamp& known, const LogLine& log = {});
// Saves and verifies: the verifier and the section's rules are judged on the
// stored result inside the transaction (verificationRefusal); a verified
// update raises the edit count; a version is written for the first
// verification (a new result or a verified draft, changed or not) and for
// every later one whose text differs from the stored one.
SaveOutcome saveVerified(db::Database& d, const ResultValues& values, const ResultStamp& known,
                         const Verification& verification, const LogLine& log = {});

// The versions of a request's result, the latest first.
struct ResultVersion {
    int version = 0;
    QDateTime verifyDate;
    QString verifiedBy;
};
QList<ResultVersion> listVersions(db::Database& d, const QString& sectionNumber, const QString& requestNum);
// One version's text; none when the request has no such version.
std::optional<QString> loadVersion(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                                   int version);
// The findings a structured form signed with one version, as the form wrote
// them; none when the version holds text alone or does not exist.
std::optional<ResultValues::Findings> loadVersionFindings(db::Database& d, const QString& sectionNumber,
                                                          const QString& requestNum, int version);

// A patient's earlier result.
struct PreviousResult {
    QString requestNum, revenueId, exam, radiologistId, radiologist, stored;
    QDateTime resultDate;
    bool verified = false;
};
// The patient's results of a section (empty revenue id: of every section),
// the latest first.
QList<PreviousResult> listPreviousResults(db::Database& d, const QString& revenueId, const QString& hospNum);

// The clinical history of the request's visit, as the header shows it.
struct ClinicalHistory {
    QString reason, surgical, diagnosis;
};
// A request without a reason of its own takes the history's imaging reason,
// else the ward request's remarks and the chief complaint.
ClinicalHistory clinicalHistory(db::Database& d, const QString& requestNum, const QString& revenueId,
                                const QString& reasonSoFar, const QString& wardRemarks = {});
// The same from the visit's history as the request was opened with it.
ClinicalHistory clinicalHistoryOf(const std::optional<VisitHistory>& visit, const QString& reasonSoFar,
                                  const QString& wardRemarks = {});

// The section's equipment as the list offers it: "NONE", then "code. name".
QStringList equipmentList(db::Database& d, const QString& filter = {});
// The code and name of a list item ("NONE" or a text without "." give none).
std::pair<QString, QString> splitEquipment(const QString& item);

// The request's technologist and exam date, stored with the request.
void saveRequestRadTech(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                        const QString& radTechId);
void saveRequestExamDate(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                         const QDateTime& examDate);

// Stores the patient's file number of the series (a number drawn or typed;
// the series itself is not moved). Refused (db::DbError naming the holder)
// when another patient holds the number in the series.
void saveFileNumber(db::Database& d, const QString& fileRevenueId, const QString& fileNum, const QString& hospNum,
                    const QString& lastName, const QString& firstName, const QString& middleName);

// A person a picker offers: the code and the name as the list shows it.
struct PickedPerson {
    QString code, name;
};
// The radiologists whose last name or code starts with the text.
QList<PickedPerson> searchRadiologists(db::Database& d, const QString& text);
// The section's technologists whose last name or code starts with the text.
QList<PickedPerson> searchRadTechs(db::Database& d, const QString& text, const QString& revenueId);

// The file numbers of a series (a section's revenue id, or "XM") kept for
// patients whose last name starts with the text: code is the file number,
// name the patient's.
QList<PickedPerson> patientFileNumbers(db::Database& d, const QString& series, const QString& lastName);

// Whether the section's setup opens the image viewer (PAcs exactly "True").
bool pacsEnabled(db::Database& d, const QString& revenueId);

// A default supply of the exam, as the exam build keeps it.
struct ExamSupply {
    QString department, itemId, description, quantity, location, inventoryCode, examId;
};
QList<ExamSupply> defaultSupplies(db::Database& d, const QString& revenueId, const QString& examId);

// An employee's name ("LAST, FIRST MIDDLE") or initials; the code itself (or
// nothing) when there is no such employee.
QString employeeName(db::Database& d, const QString& code, bool fullName);

// The header as the form shows it.
QString patientName(const QString& last, const QString& first, const QString& middle);
QString patientAddress(const RequestHeader& r);
QString ageSex(const QString& age, const QString& sex);
// The age as the header and the printout show it, months or days for an
// infant.
using talvir::ageInYears;
using talvir::ageText;

} // namespace talvir::resultentry
