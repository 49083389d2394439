#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace talvir::db {
class Database;
class Row;
}

// The worklist's one query: what the window's filters select, as one
// statement with bound values. The window and its printout both run it, so
// a printed list always holds what the same filters list on the screen.
namespace talvir::worklist {

// The filters as the window holds them.
struct WorklistFilters {
    QString searchText; // a name "last, first", or a number when it starts with a digit
    QString radiologist;
    QString coRadiologist;
    QString resident;
    QString hospNum;
    QString accession;
    bool searchByExam = false; // the "by Exam" search field is offered
    bool examsByCode = true;   // "(byCode)": a list of exam codes, else part of a description
    QString exams;
    bool byInterpretation = true; // the "Interpretation" search field is offered
    QString reportBody;
    bool allDates = false;
    QDate from;
    QDate to;
    QString listLimit = QStringLiteral("C"); // with all dates: "A" every row, "B" 100, "C" 200
    bool allStatuses = true;
    bool pending = false;
    bool drafts = false;
    bool verified = false;
    bool cancelled = false;
    bool released = false;
    bool statOnly = false;    // "Stat/Special"
    bool routineOnly = false; // "Routine/Regular" (only when Stat/Special is not ticked)
    bool myPatients = false;
    bool excludeSupplies = false;
    QStringList sections; // revenue ids of the sections searched
};

// What the session and the server contribute.
struct WorklistContext {
    QString siteCode;
    QString userDoctorId;                // empty when the user is not a doctor
    bool allPrevious = false;            // the user may list earlier work (both rights)
    QDate today;                         // the server's date
    QMap<QString, QString> resultTables; // a section's revenue id -> its result table
};

// The context of the logged-in session: its site, doctor, rights, the
// server's date and the sections' result tables.
WorklistContext sessionContext(db::Database& d);

struct Statement {
    QString sql;
    QVariantList values;
};

// What the request lists' statements share: n bound markers "?, ?, ?"; the
// start of a day; the open work of a user without the rights to earlier
// results (patients still admitted, out-patient work of the day, requests
// without a result, out-patient results of the day) over the request table
// A and the admission P, its values appended.
QString placeholders(qsizetype n);
QDateTime dayStart(const QDate& d);
QString openWorkCondition(const QDate& today, QVariantList& values);

// The request lists' one row source: the columns worklistRowOf reads (the
// status as `status`, an expression over A) from the request table A with
// the patient M and the admission P, limited to the sections searched (none
// lists nothing) and, unless every date is asked for, to the request dates
// from..to; its values appended.
QString requestListSource(const QString& status, const QStringList& sections, bool allDates, const QDate& from,
                          const QDate& to, QVariantList& values);
// Its conditions alone, " WHERE ...", over the request table A.
QString requestListWhere(const QStringList& sections, bool allDates, const QDate& from, const QDate& to,
                         QVariantList& values);
// The same columns for the requests whose numbers the statement `keys` picks
// (its column RequestNum, over its own aliases): a list that finds its few
// rows among many picks them from what the indexes hold, then reads those
// rows whole. No order: the caller orders the rows as `keys` did.
QString requestListOf(const QString& status, const QString& keys);
// The search box's condition, " AND ..." or nothing: a text starting with a
// digit is an admission number (an X-ray number at the site that files by
// it), anything else a name "last, first" by the names' first letters.
QString requestSearchCondition(const QString& text, const QString& siteCode, QVariantList& values);

// Splits "last, first" at its first comma; both parts trimmed.
std::pair<QString, QString> splitName(const QString& text);
// A list of exam codes typed with commas: trimmed, empty entries dropped.
QStringList examCodes(const QString& text);
// The number of rows an undated list may hold (0: no limit).
int rowLimit(const QString& listLimit);

// The worklist statement. Its rows carry, by name: Status (the letter),
// Section, TransDate, IdNum, HospNum, LastName, FirstName, MiddleName,
// ItemID, Exam, RoomID, DoctorID, BirthDate, Sex, RefNum, RequestNum,
// EditedBy, TranscribedBy, VerifiedBy, VerifyDate, ResultDate, isReleased,
// isImageAvailable, Classification. No order: the list is sorted where it is shown.
Statement worklistStatement(const WorklistFilters& f, const WorklistContext& c);

// One request as the list shows it.
struct WorklistRow {
    QString status; // the letter
    QString section;
    QDateTime transDate;
    QString idNum;
    QString hospNum;
    QString patientName; // "LAST, FIRST MIDDLE"
    QString itemCode;
    QString procedure;
    QString room;
    QString requestDoctor;
    QDate birthDate;
    QString age;
    QString sex;
    QString refNum;
    QString requestNum;
    QString transcribedBy;
    QString editedBy;
    QString verifiedBy;
    QDateTime verifyDate;
    QDateTime resultDate;
    QString releaseMark; // "1" released, "2" mailed only
    bool released = false;
    bool imageAvailable = false;
    QString classification;
};

// The age at a date, as the lists show it: whole years ("34Y"); months
// ("7M") under a year, days ("12D") under a month; empty without a birth date.
QString ageAt(const QDate& birth, const QDate& at);

// One row of a statement that selects the columns worklistStatement names.
WorklistRow worklistRowOf(const db::Row& r);

// Runs the statement; a failure throws (db::DbError), never an empty list.
QList<WorklistRow> readWorklist(db::Database& d, const WorklistFilters& f, const WorklistContext& c);

} // namespace talvir::worklist
