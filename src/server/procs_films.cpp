#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/quantityargs.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include "server/stockcard.h"

// The film room's procedures: a request's header with its films, the films
// used and spoiled, the hand-over of films and result, and the postings of
// film stock to the stock card.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// A request of a section's own table (%1, from the fixed section table),
// with the films entered with it or corrected by the film room.
constexpr QLatin1String kSelectRequest(
    "SELECT RequestNum, HospNum, IdNum, RefNum, Code, Description, RequestDate, RoomID, Film1, Film2, Film3, Film4,"
    " Film5, Film6, Film7, Film8 FROM %1 WHERE RequestNum = ?");
constexpr QLatin1String kUpdateFilmsUsed(
    "UPDATE %1 SET Film1 = ?, Film2 = ?, Film3 = ?, Film4 = ?, Film5 = ?, Film6 = ?, Film7 = ?, Film8 = ?"
    " WHERE RequestNum = ?");
constexpr QLatin1String
    kSelectFilms("SELECT * FROM RADIOLOGY..tbRadioRequestFilms WHERE RevenueID = ? AND RequestNum = ?");
constexpr QLatin1String
    kInsertFilmRow("INSERT INTO RADIOLOGY..tbRadioRequestFilms (RevenueID, RequestNum) VALUES (?, ?)");
constexpr QLatin1String
    kSelectFileNum("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = ? AND HospNum = ?");
constexpr QLatin1String
    kSelectPatient("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbMaster WHERE HospNum = ?");
constexpr QLatin1String
    kSelectCashPatient("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?");
constexpr QLatin1String
    kSelectRadTech("SELECT LastName, FirstName, MiddleName FROM RADIOLOGY..tbRadTech WHERE RadTechID = ?");
constexpr QLatin1String
    kSelectEmployee("SELECT LastName, FirstName, MiddleName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?");
// What the stock card holds of one film of a request, issues less reversals.
constexpr QLatin1String kSelectPostedFilm(
    "SELECT Quantity, Mark FROM INVENTORY..tbInvStockCard WHERE HospNum = ? AND IdNum = ? AND RequestNum = ?"
    " AND ItemID = ? AND StockKind = ? AND LocationID = ?");

QString numbered(const char* name, int i)
{
    return QLatin1String(name) + QString::number(i);
}

// A count as the film procedures receive it (" 2", empty for 0), read as
// the film-count grid takes it: a whole number from 0 to 32767. A negative
// count would take films off the request and the stock card that were never
// used, and is refused, as is a count read only up to where it stops being
// one ("1", NUL, "5").
int countOf(const ProcArgs& a, int index)
{
    return optionalQuantityArgument(a.text(index), QStringLiteral("film count")).value_or(0);
}

// The release date and time, as the film dialogs write them.
QDateTime readDateTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"MM/dd/yyyy hh:mm:ss AP", "M/d/yyyy h:mm:ss AP", "MM/dd/yyyy hh:mm:ss", "MM/dd/yyyy",
                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// A name as the technologist picker shows it: "LAST, FIRST MIDDLE".
QString personName(const db::Result& r)
{
    if (r.empty())
        return {};
    const db::Row& p = r.first();
    return (p.text(QStringLiteral("LastName")) + QStringLiteral(", ") + p.text(QStringLiteral("FirstName")) + u' ' +
            p.text(QStringLiteral("MiddleName")))
        .trimmed();
}

QString employeeName(Database& d, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    return personName(d.query(kSelectEmployee, {code.trimmed()}));
}

QString radTechName(Database& d, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    const QString name = personName(d.query(kSelectRadTech, {code.trimmed()}));
    return name.isEmpty() ? employeeName(d, code) : name;
}

// A request of a section: its own row, the section's revenue id and the
// film room's row when there is one.
struct RequestRow {
    const SectionTables* section = nullptr;
    QString revenueId;
    db::Row request;
    std::optional<db::Row> films;
};

// The request's own row in its section's table; nothing for a section
// number that is no section's or a request it does not hold.
std::optional<db::Row> sectionRequest(Database& d, const SectionTables* section, const QString& requestNum)
{
    if (!section)
        return std::nullopt;
    const db::Result request =
        d.query(QString(kSelectRequest).arg(QLatin1String(section->requestTable)), {requestNum.trimmed()});
    if (request.empty())
        return std::nullopt;
    return request.first();
}

std::optional<RequestRow> loadRequestRow(Database& d, const QString& sectionNumber, const QString& requestNum)
{
    const SectionTables* section = sectionOfNumber(sectionNumber);
    auto request = sectionRequest(d, section, requestNum);
    if (!request)
        return std::nullopt;
    RequestRow row{section, revenueIdOfSection(d, *section), *request, std::nullopt};
    const db::Result films = d.query(kSelectFilms, {row.revenueId, requestNum.trimmed()});
    if (!films.empty())
        row.films = films.first();
    return row;
}

QVariant filmValue(const RequestRow& row, const QString& column)
{
    if (!row.films || row.films->isNull(column))
        return {};
    return row.films->value(column);
}

// The patient's names of a request: the patient master, or the cash
// patients' list for a cash patient.
QVariantList patientNames(Database& d, const QString& hospNum)
{
    db::Result r = d.query(kSelectPatient, {hospNum});
    if (r.empty())
        r = d.query(kSelectCashPatient, {hospNum});
    if (r.empty())
        return {QVariant(), QVariant(), QVariant()};
    const db::Row& p = r.first();
    return {p.value(QStringLiteral("LastName")), p.value(QStringLiteral("FirstName")),
            p.value(QStringLiteral("MiddleName"))};
}

// Section number, request number (or request numbers joined with "|", of
// which the first the section holds counts): the request's header, its films
// used, and its patient and account (the cancellation's header).
Result loadRequest(Database& d, const ProcArgs& a)
{
    QStringList columns{"RequestNum", "HospNum",    "RefNum", "IdNum",       "LastName",
                        "FirstName",  "MiddleName", "Code",   "Description", "TransDate"};
    for (int i = 1; i <= 8; ++i)
        columns << numbered("Film", i);
    columns << requestPatientColumns();
    // The header and its films need neither the film room's row nor the
    // section's revenue id: the request and its patient are all it reads.
    std::optional<db::Row> request;
    for (const QString& number : a.text(1).split(u'|', Qt::SkipEmptyParts))
        if ((request = sectionRequest(d, sectionOfNumber(a.text(0)), number)))
            break;
    if (!request)
        return Result::make(columns, {});
    const db::Row& r = *request;
    QVariantList values{r.value(QStringLiteral("RequestNum")), r.value(QStringLiteral("HospNum")),
                        r.value(QStringLiteral("RefNum")), r.value(QStringLiteral("IdNum"))};
    values << patientNames(d, r.text(QStringLiteral("HospNum")));
    values << r.value(QStringLiteral("Code")) << r.value(QStringLiteral("Description"))
           << r.value(QStringLiteral("RequestDate"));
    for (int i = 1; i <= 8; ++i)
        values << r.value(numbered("Film", i));
    values << requestPatientValues(d, r.text(QStringLiteral("HospNum")), r.text(QStringLiteral("IdNum")),
                                   r.value(QStringLiteral("RoomID")));
    return Result::make(columns, {values});
}

// Section number, request number: the request's header and its film-room
// row (spoiled films, cause, location, technologist, date done, release).
Result loadRequestWaste(Database& d, const ProcArgs& a)
{
    QStringList columns{"RequestNum", "HospNum",       "RefNum",          "IdNum",         "LastName",   "FirstName",
                        "MiddleName", "Code",          "Description",     "TransDate",     "FileNum",    "WastageCause",
                        "Location",   "RadTechCode",   "RadTech",         "filmsusercode", "filmsuser",  "XrayDate",
                        "CTDate",     "FilmsReleased", "FilmsReceivedBy", "FilmOnly",      "ResultOnly", "FilmResult"};
    for (int i = 1; i <= 8; ++i)
        columns << numbered("FilmWaste", i);
    const auto row = loadRequestRow(d, a.text(0), a.text(1));
    if (!row)
        return Result::make(columns, {});
    const db::Row& r = row->request;
    const QString hospNum = r.text(QStringLiteral("HospNum"));
    QVariantList values{r.value(QStringLiteral("RequestNum")), r.value(QStringLiteral("HospNum")),
                        r.value(QStringLiteral("RefNum")), r.value(QStringLiteral("IdNum"))};
    values << patientNames(d, hospNum);
    values << r.value(QStringLiteral("Code")) << r.value(QStringLiteral("Description"))
           << r.value(QStringLiteral("RequestDate"));
    const db::Result file = d.query(kSelectFileNum, {row->revenueId, hospNum});
    values << (file.empty() ? QVariant() : file.first().value(QStringLiteral("FileNum")));
    values << filmValue(*row, QStringLiteral("WastageCause")) << filmValue(*row, QStringLiteral("Location"));
    const QString radTech = filmValue(*row, QStringLiteral("RadTechCode")).toString();
    values << filmValue(*row, QStringLiteral("RadTechCode"))
           << (radTech.isEmpty() ? QVariant() : radTechName(d, radTech));
    const QString filmsUser = filmValue(*row, QStringLiteral("FilmsUserCode")).toString();
    values << filmValue(*row, QStringLiteral("FilmsUserCode"))
           << (filmsUser.isEmpty() ? QVariant() : radTechName(d, filmsUser));
    // The date the examination was done: one column, read by X-ray as its
    // X-ray date and by CT scan as its CT date.
    values << filmValue(*row, QStringLiteral("DateDone")) << filmValue(*row, QStringLiteral("DateDone"));
    for (const char* c : {"FilmsReleased", "FilmsReceivedBy", "FilmOnly", "ResultOnly", "FilmResult"})
        values << filmValue(*row, QLatin1String(c));
    for (int i = 1; i <= 8; ++i)
        values << filmValue(*row, numbered("FilmWaste", i));
    return Result::make(columns, {values});
}

// Request number, revenue id: the films used of the section's request.
Result filmUsed(Database& d, const ProcArgs& a)
{
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << numbered("Film", i);
    const SectionTables* section = sectionOfRevenue(d, a.text(1));
    const db::Result request =
        section ? d.query(QString(kSelectRequest).arg(QLatin1String(section->requestTable)), {a.text(0).trimmed()})
                : db::Result();
    if (request.empty())
        return Result::make(columns, {});
    QVariantList values;
    for (const QString& c : columns)
        values << request.first().value(c);
    return Result::make(columns, {values});
}

// The request's film-room row is made by its first save; every save checks
// that the request is one of the section's, so that no counts are kept for a
// request that does not exist. Answers the section's revenue id.
RequestRow ensureFilmRow(Database& d, const QString& sectionNumber, const QString& requestNum)
{
    auto row = loadRequestRow(d, sectionNumber, requestNum);
    if (!row || row->revenueId.isEmpty())
        throw Failure(QStringLiteral("Request %1 is not a request of section %2.").arg(requestNum, sectionNumber));
    if (!row->films)
        d.exec(kInsertFilmRow, {row->revenueId, requestNum.trimmed()});
    return *row;
}

void updateFilmRow(Database& d, const QString& revenueId, const QString& requestNum, const QStringList& columns,
                   const QVariantList& values)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // The column names come from this file only, never from a caller.
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioRequestFilms SET %1 WHERE RevenueID = ? AND RequestNum = ?")
               .arg(sets.join(QStringLiteral(", "))),
           values + QVariantList{revenueId, requestNum.trimmed()});
}

QVariantList countsOf(const ProcArgs& a)
{
    QVariantList values;
    for (int i = 1; i <= 8; ++i)
        values << countOf(a, i + 1);
    return values;
}

// Section number, request number, the eight films used (" 2"): stores them
// with the section's request, where request entry put the films it chose.
Result updateFilmsUsed(Database& d, const ProcArgs& a)
{
    const QVariantList counts = countsOf(a);
    db::Transaction t(d);
    const SectionTables* section = sectionOfNumber(a.text(0));
    if (!sectionRequest(d, section, a.text(1)))
        throw Failure(QStringLiteral("Request %1 is not a request of section %2.").arg(a.text(1), a.text(0)));
    d.exec(QString(kUpdateFilmsUsed).arg(QLatin1String(section->requestTable)),
           counts + QVariantList{a.text(1).trimmed()});
    t.commit();
    return {};
}

// Section number, request number, the eight films wasted, the user: stores
// the wasted films of the request.
Result updateFilmsWasted(Database& d, const ProcArgs& a)
{
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << numbered("FilmWaste", i);
    columns << QStringLiteral("WasteUserCode") << QStringLiteral("WasteSaved");
    const QVariantList values = countsOf(a) + QVariantList{a.text(10).trimmed(), d.serverNow()};
    db::Transaction t(d);
    const RequestRow row = ensureFilmRow(d, a.text(0), a.text(1));
    updateFilmRow(d, row.revenueId, a.text(1), columns, values);
    t.commit();
    return {};
}

// Section number, request number, exam code, spoiled films of codes 1 to 7,
// cause, user, location, technologist, date and time done, spoiled films of
// code 8: the film inventory of the request. CT scan keeps its technologist
// as the films' user.
Result updateFilmsUsedWaste(Database& d, const ProcArgs& a)
{
    QStringList columns;
    QVariantList values;
    for (int i = 1; i <= 7; ++i) {
        columns << numbered("FilmWaste", i);
        values << countOf(a, i + 2);
    }
    columns << QStringLiteral("FilmWaste8");
    values << countOf(a, 15);
    const QDateTime done = readDateTime(a.text(14));
    if (!a.text(14).trimmed().isEmpty() && !done.isValid())
        throw Failure(QStringLiteral("The date the examination was done is not a date: %1.").arg(a.text(14)));
    const bool ct = a.text(0).trimmed() == QLatin1String("1");
    columns << QStringLiteral("WastageCause") << QStringLiteral("WasteUserCode") << QStringLiteral("Location")
            << (ct ? QStringLiteral("FilmsUserCode") : QStringLiteral("RadTechCode")) << QStringLiteral("DateDone")
            << QStringLiteral("WasteSaved");
    values << a.text(10) << a.text(11).trimmed() << a.text(12).trimmed() << a.text(13).trimmed()
           << (done.isValid() ? QVariant(done) : QVariant()) << d.serverNow();
    db::Transaction t(d);
    const RequestRow row = ensureFilmRow(d, a.text(0), a.text(1));
    updateFilmRow(d, row.revenueId, a.text(1), columns, values);
    t.commit();
    return {};
}

// Section number, request number, released at, released by, received by,
// film only, result only, film and result: the hand-over of the request's
// films and result.
Result updateFilmsReleased(Database& d, const ProcArgs& a)
{
    const QDateTime at = readDateTime(a.text(2));
    if (!at.isValid())
        throw Failure(QStringLiteral("The release date and time is not a date: %1.").arg(a.text(2)));
    auto flag = [&](int i) {
        return a.text(i).trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    };
    db::Transaction t(d);
    const RequestRow row = ensureFilmRow(d, a.text(0), a.text(1));
    updateFilmRow(
        d, row.revenueId, a.text(1),
        {"FilmsReleased", "FilmsUserCode", "FilmsReceivedBy", "FilmOnly", "ResultOnly", "FilmResult", "ReleaseSaved"},
        {at, a.text(3).trimmed(), a.text(4), flag(5), flag(6), flag(7), d.serverNow()});
    t.commit();
    return {};
}

// Kind, hospital number, admission number, film code, date and time, kind
// again, reference number, quantity, three amounts, stock location, user,
// and the request number: posts one film of a request to the stock card.
// A request's film is posted as a running total: only the difference from
// what the card already holds for it goes on the card, an issue when the
// count went up, a reversal ("*") when it went down, nothing when it is the
// same, so that saving the same films twice never issues them twice.
Result postFilmStock(Database& d, const ProcArgs& a)
{
    const QString kind = a.text(0).trimmed();
    const QString hospNum = a.text(1).trimmed();
    const QString idNum = a.text(2).trimmed();
    const QString filmCode = a.text(3).trimmed();
    const QString location = a.text(11).trimmed();
    const QString requestNum = a.text(13).trimmed();
    // The count of the film's row, as the film-count grid takes it (an
    // empty row posts as 0).
    const int quantity =
        optionalQuantityArgument(a.text(7), QStringLiteral("quantity of film %1").arg(filmCode)).value_or(0);

    db::Transaction t(d);
    double posted = 0;
    for (const db::Row& line : d.query(kSelectPostedFilm, {hospNum, idNum, requestNum, filmCode, kind, location}))
        posted += line.text(QStringLiteral("Mark")) == QLatin1String("*") ? -line.toDouble(QStringLiteral("Quantity"))
                                                                          : line.toDouble(QStringLiteral("Quantity"));
    const double difference = quantity - posted;
    if (difference != 0) {
        const bool issue = difference > 0;
        stockcard::Values values(22);
        values[0] = hospNum;
        values[1] = idNum;
        values[2] = filmCode;
        values[3] = a.text(4).trimmed();
        values[4] = a.text(6).trimmed();
        values[5] = issue ? difference : -difference;
        values[6] = 0;
        values[7] = a.text(8).trimmed().toDouble();
        values[8] = a.text(12).trimmed();
        values[9] = QStringLiteral("PRN");
        values[10] = QString();
        values[11] = location;
        values[12] = QString();
        values[13] = QString();
        values[14] = 0;
        values[15] = kind;
        values[16] = a.text(5).trimmed();
        values[17] = issue ? QString() : QStringLiteral("*");
        values[20] = requestNum;
        values[21] = issue ? QStringLiteral("O") : QString();
        stockcard::append(d, values);
    }
    t.commit();
    return {};
}

} // namespace

void registerFilmRoomProcedures()
{
    using db::Need;
    Procedures::add("RADIOLOGY..spRadio_LoadRequest", Need::reads(), loadRequest);
    Procedures::add("RADIOLOGY..spRadio_LoadRequest_Waste", Need::reads(), loadRequestWaste);
    Procedures::add("Radiology..spRadio_FilmUsed", Need::reads(), filmUsed);
    // The films used are saved by the main window's film adjustment (right
    // 16) and by the film inventory, which result entry (right 4) and the
    // main window's inventory (right 17) open; the films wasted by the
    // adjustment only, the inventory's spoiled films, cause and location by
    // the inventory only. The user a save names is the one who saves or the
    // approver of the save.
    const Need filmCounts = Need::anyRight({4, 16, 17});
    Procedures::add("RADIOLOGY..spRadio_UpdateFilmsUsed", filmCounts, updateFilmsUsed);
    Procedures::add("RADIOLOGY..spRadio_UpdateFilmsWasted", Need::right(16).approvedAt(10), updateFilmsWasted);
    Procedures::add("RADIOLOGY..spRadio_UpdateFilmsUsed_Waste", Need::anyRight({4, 17}).approvedAt(11),
                    updateFilmsUsedWaste);
    Procedures::add("Radiology..sp_Inv_XRFilmStocks", filmCounts.approvedAt(12), postFilmStock);
    // The hand-over is recorded from result entry only.
    Procedures::add("RADIOLOGY..spRadio_UpdateFilmsReleased", Need::right(4), updateFilmsReleased);
}

} // namespace talvir::server
