#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include <algorithm>

// The loans of the patients' film folders: the exams of a folder, the open
// loan of a request, lending and return, and the status list.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

constexpr QLatin1String
    kSelectRequest("SELECT RequestNum, HospNum, IdNum, ItemID, Exam FROM RADIOLOGY..tbRadiologyRequests"
                   " WHERE RequestNum = ? AND RevenueID = ?");
// A patient's few requests, read through the patient's index and narrowed to
// the section and put in order here: with the section or the date in the
// statement, an index of the section could be chosen and read all of it.
constexpr QLatin1String kSelectFolderExams("SELECT RequestNum, RevenueID, ItemID, Exam, RequestDate"
                                           " FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?");
constexpr QLatin1String
    kSelectPatient("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbMaster WHERE HospNum = ?");
constexpr QLatin1String
    kSelectCashPatient("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?");
constexpr QLatin1String kSelectOut(
    "SELECT O.LoanID, L.BorrowedBy FROM RADIOLOGY..tbRadioFilmsOut O"
    " JOIN RADIOLOGY..tbRadioBorrowedFilms L ON L.LoanID = O.LoanID WHERE O.RevenueID = ? AND O.RequestNum = ?");
constexpr QLatin1String kSelectLoan("SELECT * FROM RADIOLOGY..tbRadioBorrowedFilms WHERE LoanID = ?");
constexpr QLatin1String kSelectLoanItems("SELECT RequestNum FROM RADIOLOGY..tbRadioBorrowedFilmItems WHERE LoanID = ?");
constexpr QLatin1String kSelectLatestLoanOfRequest(
    "SELECT MAX(LoanID) FROM RADIOLOGY..tbRadioBorrowedFilmItems WHERE RevenueID = ? AND RequestNum = ?");
constexpr QLatin1String kInsertLoan(
    "INSERT INTO RADIOLOGY..tbRadioBorrowedFilms (LoanID, RevenueID, RequestNum, HospNum, IdNum, PatientName, Code,"
    " Exam, BorrowedBy, Location, BorrowerCode, ByFolder, FolderList, BorrowedDate, BorrowUser)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
constexpr QLatin1String
    kInsertItem("INSERT INTO RADIOLOGY..tbRadioBorrowedFilmItems (LoanID, RevenueID, RequestNum) VALUES (?, ?, ?)");
constexpr QLatin1String
    kInsertOut("INSERT INTO RADIOLOGY..tbRadioFilmsOut (RevenueID, RequestNum, LoanID) VALUES (?, ?, ?)");
constexpr QLatin1String kReturnLoan(
    "UPDATE RADIOLOGY..tbRadioBorrowedFilms SET ReturnedBy = ?, ReturnerCode = ?, ReturnedDate = ?, ReturnUser = ?"
    " WHERE LoanID = ? AND ReturnedDate IS NULL");
constexpr QLatin1String kDeleteOut("DELETE FROM RADIOLOGY..tbRadioFilmsOut WHERE LoanID = ?");

// The status list: what each row shows, with the patient's file number and
// the encoder's name.
constexpr QLatin1String kStatusColumns(
    "SELECT L.LoanID, L.RequestNum, L.HospNum, L.PatientName, L.Code, L.Exam, L.BorrowedBy, L.BorrowedDate,"
    " L.Location, L.ReturnedBy, L.ReturnedDate, L.BorrowUser, E.FirstName AS UserFirstName,"
    " E.LastName AS UserLastName, F.FileNum"
    " FROM RADIOLOGY..tbRadioBorrowedFilms L"
    " LEFT JOIN PASSWORD..tbEmployeeLogin E ON E.EmployeeID = L.BorrowUser"
    " LEFT JOIN RADIOLOGY..tbRadioFileNum F ON F.RevenueID = L.RevenueID AND F.HospNum = L.HospNum");
// Loans still out, newest lending first.
constexpr QLatin1String kStatusOpen(" WHERE L.RevenueID = ? AND L.ReturnedDate IS NULL ORDER BY L.BorrowedDate DESC");
// Loans returned since a time, newest return first.
constexpr QLatin1String kStatusReturned(" WHERE L.RevenueID = ? AND L.ReturnedDate >= ? ORDER BY L.ReturnedDate DESC");
constexpr QLatin1String kStatusBorrower(" WHERE L.RevenueID = ? AND %1 ORDER BY L.BorrowedDate DESC");
constexpr QLatin1String
    kStatusOfRequest(" WHERE L.LoanID IN (SELECT I.LoanID FROM RADIOLOGY..tbRadioBorrowedFilmItems I"
                     " WHERE I.RevenueID = ? AND I.RequestNum = ?) ORDER BY L.BorrowedDate DESC");

// How long returned loans stay on the list a clerk opens with.
constexpr int kReturnedDaysListed = 30;
// A search lists at most this many loans, newest first.
constexpr int kSearchRows = 1000;

// Loans written before names were stored as typed hold a backquote in place
// of each apostrophe: they are shown, and found, as typed.
QVariant asTyped(const QVariant& stored)
{
    if (stored.isNull())
        return stored;
    return stored.toString().replace(u'`', u'\'');
}

QString patientName(Database& d, const QString& hospNum)
{
    db::Result r = d.query(kSelectPatient, {hospNum});
    if (r.empty())
        r = d.query(kSelectCashPatient, {hospNum});
    if (r.empty())
        return {};
    const db::Row& p = r.first();
    return (p.text(QStringLiteral("LastName")) + QStringLiteral(", ") + p.text(QStringLiteral("FirstName")) + u' ' +
            p.text(QStringLiteral("MiddleName")))
        .trimmed();
}

class LoanRefusal : public Failure {
  public:
    explicit LoanRefusal(const QString& sentence) : Failure(sentence), sentence_(sentence) {}
    QString advice() const override { return sentence_; }

  private:
    QString sentence_;
};

// The loan that holds the request's films now, if they are out.
std::optional<db::Row> openLoanOf(Database& d, const QString& revenueId, const QString& requestNum)
{
    const db::Result out = d.query(kSelectOut, {revenueId, requestNum});
    if (out.empty())
        return std::nullopt;
    const db::Result loan = d.query(kSelectLoan, {out.first().value(QStringLiteral("LoanID"))});
    if (loan.empty())
        return std::nullopt;
    return loan.first();
}

// Request number, revenue id: the exams of the patient's folder in the
// section, newest first. Column 1 is each exam's request number, column 6
// "Y" for the exams that went with the request's loan (the open one, else
// its latest).
Result examsPerFolder(Database& d, const ProcArgs& a)
{
    const QString requestNum = a.text(0).trimmed();
    const QString revenueId = a.text(1).trimmed();
    const QStringList columns{"RequestNum", "Code", "Examination", "Request Date", "Films", "Mark"};
    const db::Result request = d.query(kSelectRequest, {requestNum, revenueId});
    if (request.empty())
        return Result::make(columns, {});

    QSet<QString> marked;
    QVariant loanId;
    if (const auto open = openLoanOf(d, revenueId, requestNum))
        loanId = open->value(QStringLiteral("LoanID"));
    else
        loanId = d.scalar(kSelectLatestLoanOfRequest, {revenueId, requestNum});
    if (!loanId.isNull())
        for (const db::Row& item : d.query(kSelectLoanItems, {loanId}))
            marked.insert(item.text(QStringLiteral("RequestNum")).toUpper());

    std::vector<db::Row> folder;
    for (const db::Row& r : d.query(kSelectFolderExams, {request.first().text(QStringLiteral("HospNum"))}))
        if (r.text(QStringLiteral("RevenueID")).compare(revenueId, Qt::CaseInsensitive) == 0)
            folder.push_back(r);
    // Newest first.
    std::sort(folder.begin(), folder.end(), [](const db::Row& a, const db::Row& b) {
        const QDateTime x = a.dateTime(QStringLiteral("RequestDate")), y = b.dateTime(QStringLiteral("RequestDate"));
        if (x != y)
            return x > y;
        return a.text(QStringLiteral("RequestNum")) > b.text(QStringLiteral("RequestNum"));
    });
    std::vector<QVariantList> rows;
    for (const db::Row& exam : folder) {
        const QString number = exam.text(QStringLiteral("RequestNum"));
        const db::Result out = d.query(kSelectOut, {revenueId, number});
        const QString films =
            out.empty() ? QString()
                        : QStringLiteral("Lent to ") + asTyped(out.first().value(QStringLiteral("BorrowedBy"))).toString();
        rows.push_back({number, exam.value(QStringLiteral("ItemID")), exam.value(QStringLiteral("Exam")),
                        exam.value(QStringLiteral("RequestDate")), films,
                        marked.contains(number.toUpper()) ? QStringLiteral("Y") : QString()});
    }
    return Result::make(columns, rows);
}

// Revenue id, request number: the open loan that holds the request's films.
Result loadBorrowedFilm(Database& d, const ProcArgs& a)
{
    const QStringList columns{"LoanID", "RequestNum", "BorrowedBy", "Location", "BorrowedDate", "byfolder"};
    const auto loan = openLoanOf(d, a.text(0).trimmed(), a.text(1).trimmed());
    if (!loan)
        return Result::make(columns, {});
    return Result::make(
        columns, {{loan->value(QStringLiteral("LoanID")), loan->value(QStringLiteral("RequestNum")),
                   asTyped(loan->value(QStringLiteral("BorrowedBy"))), asTyped(loan->value(QStringLiteral("Location"))),
                   loan->value(QStringLiteral("BorrowedDate")), loan->flag(QStringLiteral("ByFolder")) ? 1 : 0}});
}

void borrow(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString requestNum = a.text(2).trimmed();
    const bool byFolder = a.text(7).trimmed() == QLatin1String("1");
    const db::Result request = d.query(kSelectRequest, {requestNum, revenueId});
    if (request.empty())
        throw LoanRefusal(QStringLiteral("Request %1 is not a request of this section.").arg(requestNum));
    const db::Row& r = request.first();

    // The requests the loan takes: the marked exams of the folder, or the
    // request alone when none is marked.
    QStringList items;
    if (byFolder)
        for (const QString& key : a.text(8).split(u'|', Qt::SkipEmptyParts))
            if (!key.trimmed().isEmpty() && !items.contains(key.trimmed(), Qt::CaseInsensitive))
                items << key.trimmed();
    if (items.isEmpty())
        items << requestNum;
    for (const QString& item : items) {
        const db::Result exam = d.query(kSelectRequest, {item, revenueId});
        if (exam.empty() || exam.first()
                                    .text(QStringLiteral("HospNum"))
                                    .compare(r.text(QStringLiteral("HospNum")), Qt::CaseInsensitive) != 0)
            throw LoanRefusal(QStringLiteral("Request %1 is not an exam of this patient's folder.").arg(item));
        const db::Result out = d.query(kSelectOut, {revenueId, item});
        if (!out.empty())
            throw LoanRefusal(QStringLiteral("The films of request %1 are already lent to %2.")
                                  .arg(item, asTyped(out.first().value(QStringLiteral("BorrowedBy"))).toString()));
    }

    const qint64 loanId = d.nextNumber(QStringLiteral("RADIOLOGY.tbRadioBorrowedFilms.LoanID"), [](Database& db) {
        return db.scalar(QStringLiteral("SELECT MAX(LoanID) FROM RADIOLOGY..tbRadioBorrowedFilms")).toLongLong();
    });
    d.exec(kInsertLoan,
           {loanId, revenueId, requestNum, r.value(QStringLiteral("HospNum")), r.value(QStringLiteral("IdNum")),
            patientName(d, r.text(QStringLiteral("HospNum"))), r.value(QStringLiteral("ItemID")),
            r.value(QStringLiteral("Exam")), a.text(3), a.text(4), a.text(6).trimmed(), byFolder ? 1 : 0,
            byFolder ? a.text(8) : QString(), d.serverNow(), a.text(5).trimmed()});
    for (const QString& item : items) {
        d.exec(kInsertItem, {loanId, revenueId, item});
        d.exec(kInsertOut, {revenueId, item, loanId});
    }
}

void giveBack(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString requestNum = a.text(2).trimmed();
    const auto loan = openLoanOf(d, revenueId, requestNum);
    if (!loan)
        throw LoanRefusal(QStringLiteral("The films of request %1 are not out on loan.").arg(requestNum));
    const QVariant loanId = loan->value(QStringLiteral("LoanID"));
    d.exec(kReturnLoan, {a.text(3), a.text(6).trimmed(), d.serverNow(), a.text(5).trimmed(), loanId});
    d.exec(kDeleteOut, {loanId});
}

// Revenue id, "0" to lend or "1" to take back, request number, borrower (or
// returner) name, location, user, borrower (or returner) code, by-folder
// flag, folder list ("|"). A request whose films are out cannot be lent
// again, and only films that are out can come back: both are refused with
// the reason, and nothing is written.
Result saveBorrowedFilm(Database& d, const ProcArgs& a)
{
    db::Transaction t(d);
    if (a.text(1).trimmed() == QLatin1String("1"))
        giveBack(d, a);
    else
        borrow(d, a);
    t.commit();
    return {};
}

Result statusResult(Database& d, const std::vector<db::Result>& parts)
{
    const QStringList columns{"RequestNum", "HospNum",    "PatientName",  "Code", "Exam", "BorrowedBy", "BorrowedDate",
                              "Location",   "returnedby", "returneddate", "USER", "due",  "Status"};
    const QDate today = d.serverNow().date();
    QSet<qint64> seen;
    std::vector<QVariantList> rows;
    for (const db::Result& part : parts)
        for (const db::Row& l : part) {
            if (seen.contains(l.toLongLong(QStringLiteral("LoanID"))) || int(rows.size()) >= kSearchRows)
                continue;
            seen.insert(l.toLongLong(QStringLiteral("LoanID")));
            const bool returned = !l.isNull(QStringLiteral("ReturnedDate"));
            // A loan's age counts the days begun since the day it was lent.
            const QString due = returned
                                    ? QStringLiteral("R")
                                    : QString::number(l.dateTime(QStringLiteral("BorrowedDate")).date().daysTo(today));
            const QString user = l.text(QStringLiteral("UserLastName")).isEmpty()
                                     ? QString()
                                     : l.text(QStringLiteral("UserLastName")) + QStringLiteral(", ") +
                                           l.text(QStringLiteral("UserFirstName"));
            rows.push_back({l.value(QStringLiteral("RequestNum")), l.value(QStringLiteral("HospNum")),
                            l.value(QStringLiteral("PatientName")), l.value(QStringLiteral("Code")),
                            l.value(QStringLiteral("Exam")), asTyped(l.value(QStringLiteral("BorrowedBy"))),
                            l.value(QStringLiteral("BorrowedDate")), asTyped(l.value(QStringLiteral("Location"))),
                            asTyped(l.value(QStringLiteral("ReturnedBy"))), l.value(QStringLiteral("ReturnedDate")),
                            user.isEmpty() ? l.value(QStringLiteral("BorrowUser")) : QVariant(user), due,
                            l.value(QStringLiteral("FileNum"))});
        }
    return Result::make(columns, rows);
}

// Revenue id, mode, criteria: the section's loans with their state.
// Mode "1" without criteria lists the loans still out and those returned in
// the last 30 days; with criteria, the loans of that request number or whose
// borrower or patient name starts with it. "2" by borrower, "3" by patient
// name (leading letters, any case), "4" the loans that took a request. A
// search lists at most 1000 loans, newest first.
Result borrowedFilmStatus(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString mode = a.text(1).trimmed();
    const QString criteria = a.text(2).trimmed();
    const QString limit = QStringLiteral(" LIMIT %1").arg(kSearchRows);
    auto byName = [&](const char* column) {
        const QString condition = db::StartsWith::condition(QLatin1String(column));
        QVariantList args = QVariantList{revenueId} + db::StartsWith(criteria).args();
        if (!criteria.contains(u'\''))
            return d.query(QString(kStatusColumns) + QString(kStatusBorrower).arg(condition) + limit, args);
        // A name typed with an apostrophe finds the loans written before as
        // well, which hold a backquote in its place.
        args += db::StartsWith(QString(criteria).replace(u'\'', u'`')).args();
        return d.query(QString(kStatusColumns) +
                           QString(kStatusBorrower).arg(QStringLiteral("(%1 OR %1)").arg(condition)) + limit,
                       args);
    };
    auto ofRequest = [&] { return d.query(QString(kStatusColumns) + kStatusOfRequest + limit, {revenueId, criteria}); };

    if (mode == QLatin1String("2"))
        return statusResult(d, {byName("L.BorrowedBy")});
    if (mode == QLatin1String("3"))
        return statusResult(d, {byName("L.PatientName")});
    if (mode == QLatin1String("4"))
        return statusResult(d, {ofRequest()});
    if (!criteria.isEmpty())
        return statusResult(d, {ofRequest(), byName("L.BorrowedBy"), byName("L.PatientName")});
    const QDateTime since = d.serverNow().addDays(-kReturnedDaysListed);
    return statusResult(d, {d.query(QString(kStatusColumns) + kStatusOpen, {revenueId}),
                            d.query(QString(kStatusColumns) + kStatusReturned + limit, {revenueId, since})});
}

} // namespace

void registerFilmLoanProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_GetExamsPerFolder", db::Need::reads(), examsPerFolder);
    Procedures::add("RADIOLOGY..spRadio_LoadBorrowedFilm", db::Need::reads(), loadBorrowedFilm);
    Procedures::add("RADIOLOGY..spRadio_SaveBorrowedFilm1", db::Need::right(7).approvedAt(5), saveBorrowedFilm);
    Procedures::add("RADIOLOGY..spRadio_BorrowedFilmStatus", db::Need::reads(), borrowedFilmStatus);
}

} // namespace talvir::server
