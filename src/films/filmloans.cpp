/*
 * Lends and takes back film folders through stored procedures, and turns the rows they return into
 * plain structs and display texts. For a loan, folderExams and loadOpenLoan supply what the form
 * shows; loanKeys then reduces the marked exams to the keys that saveLoan sends, together with the
 * log entry. The status list runs separately: statusSearchMode picks the mode, loanStatus fetches
 * the rows, and loanState with loanStateKey turns a due text into a picture key. No loan is
 * remembered between calls, so the caller carries the entry and the marks.
 */
#include "films/filmloans.h"
#include "common/businesslog.h"
#include "platform/db/database.h"
#include <QLocale>
#include <algorithm>

namespace talvir::films {

namespace {

constexpr QLatin1String kExamsPerFolder("RADIOLOGY..spRadio_GetExamsPerFolder");
constexpr QLatin1String kLoadBorrowedFilm("RADIOLOGY..spRadio_LoadBorrowedFilm");
constexpr QLatin1String kSaveBorrowedFilm("RADIOLOGY..spRadio_SaveBorrowedFilm1");
constexpr QLatin1String kBorrowedFilmStatus("RADIOLOGY..spRadio_BorrowedFilmStatus");

// A null gives empty text and a real date-time value is formatted at once. Of the other types,
// only a column whose name ends in "date" is shown as a date, and one that does not parse falls
// through to the text the database sent.
QString textOf(const db::Row& row, const QString& column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return loanTimeText(v.toDateTime());
    const QDateTime at = row.dateTime(column);
    // Dates of the status list are shown as dates, whichever backend read them.
    if (column.endsWith(QLatin1String("date"), Qt::CaseInsensitive) && at.isValid())
        return loanTimeText(at);
    return row.text(column);
}

} // namespace

std::vector<FolderExam> folderExams(db::Database& d, const QString& requestNum, const QString& revenueId)
{
    std::vector<FolderExam> exams;
    // The braces fill FolderExam by position. Only an exact "Y" counts as marked; a lower-case or
    // blank mark does not.
    for (const db::Row& r : d.call(kExamsPerFolder, {requestNum.trimmed(), revenueId}))
        exams.push_back({r.text(QStringLiteral("RequestNum")), r.text(QStringLiteral("Code")),
                         r.text(QStringLiteral("Examination")), r.dateTime(QStringLiteral("Request Date")),
                         r.text(QStringLiteral("Films")), r.text(QStringLiteral("Mark")) == QLatin1String("Y")});
    return exams;
}

// Uses the first row only. No row means that the films are not out, which the lending form takes
// as its cue to lend instead of take back.
std::optional<OpenLoan> loadOpenLoan(db::Database& d, const QString& revenueId, const QString& requestNum)
{
    const db::Result r = d.call(kLoadBorrowedFilm, {revenueId, requestNum.trimmed()});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    // The flag may read as "1" or as "true" in any case; every other text, an empty one included,
    // means a loan of a single request.
    const QString byFolder = row.text(QStringLiteral("byfolder")).trimmed();
    return OpenLoan{row.text(QStringLiteral("BorrowedBy")), row.text(QStringLiteral("Location")),
                    row.dateTime(QStringLiteral("BorrowedDate")),
                    byFolder == QLatin1String("1") ||
                        byFolder.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0};
}

// With the box ticked and rows 101 marked, 102 unmarked, 103 marked, the folder is 101, 103 and
// requestNum ends as 103, because each marked row overwrites it. With no row marked it keeps the
// form's request and an empty folder.
LoanKeys loanKeys(const QString& formRequest, bool byFolder, const std::vector<std::pair<QString, bool>>& rows)
{
    LoanKeys keys{formRequest.trimmed(), {}};
    if (!byFolder)
        return keys;
    for (const auto& [key, marked] : rows)
        if (marked) {
            keys.folder << key.trimmed();
            keys.requestNum = key.trimmed();
        }
    return keys;
}

void saveLoan(db::Database& d, const QString& revenueId, const LoanEntry& e, const QString& admissionNum)
{
    db::Transaction t(d);
    // The values are positional. A return sends an empty location so that user and code keep their
    // places, and stops after the code; a loan adds the folder flag and the keys joined as
    // "101|103".
    if (e.returning)
        d.call(kSaveBorrowedFilm,
               {revenueId, QStringLiteral("1"), e.requestNum, e.name, QString(), e.user, e.code.trimmed()});
    else
        d.call(kSaveBorrowedFilm,
               {revenueId, QStringLiteral("0"), e.requestNum, e.name, e.location, e.user, e.code.trimmed(),
                e.byFolder ? QStringLiteral("1") : QStringLiteral("0"), e.folder.join(u'|')});
    // Logged before the commit, so an exception from either call leaves both uncommitted.
    writeBusinessLog(d, e.returning ? BusinessAction::SaveReturnedFilm : BusinessAction::SaveBorrowedFilm,
                     LogUser::Approver, {admissionNum});
    t.commit();
}

// The limit is strict: "2" is still UnReturned and "2.5" is Due. Only a capital "R" means
// returned, and an empty text gives no state. The C locale keeps the decimal point independent of
// the workstation's settings.
std::optional<LoanState> loanState(const QString& due)
{
    const QString t = due.trimmed();
    if (t == QLatin1String("R"))
        return LoanState::Returned;
    bool ok = false;
    const double age = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return age > 2 ? LoanState::Due : LoanState::UnReturned;
}

QString loanStateKey(LoanState state)
{
    // There is no default case, so a compiler can warn when a new state lacks its key; the return
    // after the switch covers values outside the enum.
    switch (state) {
    case LoanState::Returned:
        return QStringLiteral("Returned");
    case LoanState::UnReturned:
        return QStringLiteral("UnReturned");
    case LoanState::Due:
        return QStringLiteral("Due");
    }
    return {};
}

QString statusSearchMode(const QString& field)
{
    if (field == QLatin1String("Borrower"))
        return QStringLiteral("2");
    if (field == QLatin1String("PatientName"))
        return QStringLiteral("3");
    if (field == QLatin1String("RequestNum"))
        return QStringLiteral("4");
    return QStringLiteral("1");
}

std::vector<LoanStatusRow> loanStatus(db::Database& d, const QString& revenueId, const QString& mode,
                                      const QString& criteria)
{
    std::vector<LoanStatusRow> rows;
    for (const db::Row& r : d.call(kBorrowedFilmStatus, {revenueId, mode, criteria.trimmed()}))
        rows.push_back({textOf(r, QStringLiteral("RequestNum")), textOf(r, QStringLiteral("HospNum")),
                        textOf(r, QStringLiteral("PatientName")), textOf(r, QStringLiteral("Code")),
                        textOf(r, QStringLiteral("Exam")), textOf(r, QStringLiteral("BorrowedBy")),
                        textOf(r, QStringLiteral("BorrowedDate")), textOf(r, QStringLiteral("Location")),
                        textOf(r, QStringLiteral("returnedby")), textOf(r, QStringLiteral("returneddate")),
                        textOf(r, QStringLiteral("USER")), textOf(r, QStringLiteral("due")),
                        textOf(r, QStringLiteral("Status"))});
    return rows;
}

QString fileNumCaption(const QString& sectionCode)
{
    static const std::pair<const char*, const char*> captions[] = {
        {"XRAY", "XRay Num."},   {"CTSCAN", "CT Num."},  {"ULTRA", "Ultra Num."},    {"MRI", "MRI Num."},
        {"MAMMO", "Mammo Num."}, {"OBULTRA", "OB Num."}, {"NUCLEAR", "Nuclear Num."}};
    for (const auto& [code, caption] : captions)
        if (sectionCode == QLatin1String(code))
            return QLatin1String(caption);
    return QStringLiteral("File #:");
}

std::vector<bool> marksAfterClick(std::vector<bool> marks, int row)
{
    if (row < 0 || row >= int(marks.size()))
        return marks;
    // Read before the fill clears it. With rows 0 and 1 marked, a click on row 2 leaves only row
    // 2, while a click on row 0 leaves row 1 marked. A row out of range changes nothing.
    const bool wasMarked = marks[size_t(row)];
    if (!wasMarked)
        std::fill(marks.begin(), marks.end(), false);
    marks[size_t(row)] = !wasMarked;
    return marks;
}

QString loanTimeText(const QDateTime& at)
{
    return at.isValid() ? QLocale::c().toString(at, QStringLiteral("MM/dd/yyyy hh:mm AP")) : QString();
}

} // namespace talvir::films
