/*
 * Moves the film data of one request between the database and the structs of the film dialogs. The
 * load functions read the first row of a procedure's result and return none when there is no row;
 * the save functions turn counts, flags and dates into positional arguments. Film codes run from 1
 * to kFilmCodes while the arrays start at 0, so each helper subtracts one. Where a stock posting
 * is given, the card and the request are written inside the same transaction.
 */
#include "films/filmroom.h"
#include "platform/db/database.h"

namespace talvir::films {

namespace {

constexpr QLatin1String kLoadRequest("RADIOLOGY..spRadio_LoadRequest");
constexpr QLatin1String kLoadRequestWaste("RADIOLOGY..spRadio_LoadRequest_Waste");
constexpr QLatin1String kFilmUsed("Radiology..spRadio_FilmUsed");
constexpr QLatin1String kUpdateFilmsUsed("RADIOLOGY..spRadio_UpdateFilmsUsed");
constexpr QLatin1String kUpdateFilmsWasted("RADIOLOGY..spRadio_UpdateFilmsWasted");
constexpr QLatin1String kUpdateFilmsUsedWaste("RADIOLOGY..spRadio_UpdateFilmsUsed_Waste");
constexpr QLatin1String kUpdateFilmsReleased("RADIOLOGY..spRadio_UpdateFilmsReleased");
constexpr QLatin1String kPostFilmStock("Radiology..sp_Inv_XRFilmStocks");

// Builds the column name from prefix and code, so "FilmWaste" with code 3 reads FilmWaste3 into
// index 2. A null column leaves its entry without a value, which keeps "never recorded" apart from
// a stored 0.
StoredCounts storedCounts(const db::Row& row, const char* prefix)
{
    StoredCounts counts{};
    for (int i = 1; i <= kFilmCodes; ++i) {
        const QString column = QLatin1String(prefix) + QString::number(i);
        if (!row.isNull(column))
            counts[static_cast<size_t>(i - 1)] = static_cast<qint16>(row.toInt(column));
    }
    return counts;
}

// Reads just the header columns that both load procedures return. The films member stays without
// values until a caller fills it.
FilmRequest requestOf(const db::Row& row)
{
    FilmRequest r;
    r.requestNum = row.text(QStringLiteral("RequestNum"));
    r.hospNum = row.text(QStringLiteral("HospNum"));
    r.refNum = row.text(QStringLiteral("RefNum"));
    r.idNum = row.text(QStringLiteral("IdNum"));
    r.lastName = row.text(QStringLiteral("LastName"));
    r.firstName = row.text(QStringLiteral("FirstName"));
    r.middleName = row.text(QStringLiteral("MiddleName"));
    r.code = row.text(QStringLiteral("Code"));
    r.description = row.text(QStringLiteral("Description"));
    r.transDate = row.dateTime(QStringLiteral("TransDate"));
    return r;
}

// Every film row of a save goes to the card, in film-code order.
void postStock(db::Database& d, const StockPosting& p, const QString& requestNum, const FilmCounts& counts)
{
    // Read once, so that all the postings of one save carry the same server time.
    const QString at = dateTimeArgument(d.serverNow());
    for (int code = 1; code <= kFilmCodes; ++code)
        d.call(kPostFilmStock,
               {p.kind, p.hospNum, p.idNum, QString::number(code), at, p.kind, p.refNum,
                QString::number(counts.at(static_cast<size_t>(code - 1))), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("0"), QString(kFilmStockLocation), p.user, requestNum});
}

// Both ends are film codes and inclusive: 1 to 7 gives seven arguments, 8 to 8 gives one. A code
// outside the array makes at() throw instead of reading past it.
QVariantList countArguments(const FilmCounts& counts, int first, int last)
{
    QVariantList args;
    for (int code = first; code <= last; ++code)
        args << countArgument(counts.at(static_cast<size_t>(code - 1)));
    return args;
}

} // namespace

std::optional<FilmRequest> loadFilmRequest(db::Database& d, const QString& sectionNumber, const QString& requestNum)
{
    const db::Result r = d.call(kLoadRequest, {sectionNumber, requestNum});
    if (r.empty())
        return std::nullopt;
    FilmRequest request = requestOf(r.first());
    // The counts of films used come from the same row as the header, in columns Film1 onwards.
    request.films = storedCounts(r.first(), "Film");
    return request;
}

std::optional<FilmRoomRow> loadFilmRoomRow(db::Database& d, const QString& sectionNumber, const QString& requestNum)
{
    const db::Result r = d.call(kLoadRequestWaste, {sectionNumber, requestNum});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    FilmRoomRow f;
    // Only the header is filled here; request.films keeps no values, and the spoiled counts go to
    // waste instead. Use loadFilmRequest or loadFilmsUsed for the films used.
    f.request = requestOf(row);
    f.fileNum = row.text(QStringLiteral("FileNum"));
    f.wastageCause = row.text(QStringLiteral("WastageCause"));
    f.location = row.text(QStringLiteral("Location"));
    f.radTechCode = row.text(QStringLiteral("RadTechCode"));
    f.radTech = row.text(QStringLiteral("RadTech"));
    f.filmsUserCode = row.text(QStringLiteral("filmsusercode"));
    f.filmsUser = row.text(QStringLiteral("filmsuser"));
    f.dateDone = row.dateTime(QStringLiteral("XrayDate"));
    f.filmsReleased = row.dateTime(QStringLiteral("FilmsReleased"));
    f.receivedBy = row.text(QStringLiteral("FilmsReceivedBy"));
    // Each of the three flags is set only by the exact text "1"; a null or any other text reads as
    // false.
    f.filmOnly = row.text(QStringLiteral("FilmOnly")) == QLatin1String("1");
    f.resultOnly = row.text(QStringLiteral("ResultOnly")) == QLatin1String("1");
    f.filmResult = row.text(QStringLiteral("FilmResult")) == QLatin1String("1");
    f.waste = storedCounts(row, "FilmWaste");
    return f;
}

// The outer optional tells whether a record exists at all, the inner ones whether a single film
// was ever counted.
std::optional<StoredCounts> loadFilmsUsed(db::Database& d, const QString& requestNum, const QString& revenueId)
{
    const db::Result r = d.call(kFilmUsed, {requestNum, revenueId});
    if (r.empty())
        return std::nullopt;
    return storedCounts(r.first(), "Film");
}

// Without a posting only the request's counts are stored. The call passes the full set of counts,
// not the changes, so the caller must supply every film code, including those that did not change.
void saveFilmsUsed(db::Database& d, const QString& sectionNumber, const QString& requestNum, const FilmCounts& used,
                   const std::optional<StockPosting>& posting)
{
    db::Transaction t(d);
    if (posting)
        postStock(d, *posting, requestNum, used);
    d.call(kUpdateFilmsUsed, QVariantList{sectionNumber, requestNum} + countArguments(used, 1, kFilmCodes));
    t.commit();
}

void saveFilmsWasted(db::Database& d, const QString& sectionNumber, const QString& requestNum, const FilmCounts& wasted,
                     const QString& user, const std::optional<StockPosting>& posting)
{
    db::Transaction t(d);
    if (posting)
        postStock(d, *posting, requestNum, wasted);
    // Unlike the films used, the wasted ones are stored with the user, who must follow the last
    // count.
    d.call(kUpdateFilmsWasted,
           QVariantList{sectionNumber, requestNum} + countArguments(wasted, 1, kFilmCodes) + QVariantList{user});
    t.commit();
}

void saveFilmInventory(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                       const FilmInventory& inventory, const QString& user)
{
    db::Transaction t(d);
    // The films used go first and the spoiled ones second. An exception in the second call skips
    // the commit, so the used counts are not stored alone.
    d.call(kUpdateFilmsUsed, QVariantList{sectionNumber, requestNum} + countArguments(inventory.used, 1, kFilmCodes));
    // Arguments are matched by position: spoiled counts 1 to 7 stand before the remarks, and count
    // 8 comes last, after the date. Sending all eight in one run would shift every later value by
    // one place.
    d.call(kUpdateFilmsUsedWaste, QVariantList{sectionNumber, requestNum, inventory.code} +
                                      countArguments(inventory.spoiled, 1, 7) +
                                      QVariantList{inventory.remarks, user, inventory.location, inventory.radTech,
                                                   dateTimeArgument(inventory.done)} +
                                      countArguments(inventory.spoiled, 8, 8));
    t.commit();
}

void saveFilmRelease(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                     const FilmRelease& release)
{
    // The procedure gets its flags as the texts "1" and "0", the same form loadFilmRoomRow reads
    // back.
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    d.call(kUpdateFilmsReleased,
           {sectionNumber, requestNum, dateTimeArgument(release.at), release.releasedBy, release.receivedBy,
            flag(release.filmOnly), flag(release.resultOnly), flag(release.filmResult)});
}

// The C locale fixes the format whatever the workstation's language: 14:05:09 is sent as "02:05:09
// PM". An invalid time becomes a null string, so an unrecorded date is never sent as a made-up
// one.
QString dateTimeArgument(const QDateTime& at)
{
    return at.isValid() ? QLocale::c().toString(at, QStringLiteral("MM/dd/yyyy hh:mm:ss AP")) : QString();
}

} // namespace talvir::films
