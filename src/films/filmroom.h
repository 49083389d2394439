#pragma once
#include "films/filmcounts.h"
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace talvir::db {
class Database;
}

// What the film dialogs load and save of a request, without widgets. Every
// save is one transaction: the films, their stock-card postings and the
// film-room row are stored together or not at all. Database errors (and a
// request that is not the section's) pass to the caller.
namespace talvir::films {

// A stored count; none where nothing was ever recorded.
using StoredCounts = std::array<std::optional<qint16>, kFilmCodes>;

// A request's header as the film dialogs show it, with its films used.
struct FilmRequest {
    QString requestNum, hospNum, refNum, idNum;
    QString lastName, firstName, middleName;
    QString code, description;
    QDateTime transDate;
    StoredCounts films{};
};
// The request of the section (section number "1" .. "7"); none when the
// section has no such request.
std::optional<FilmRequest> loadFilmRequest(db::Database& d, const QString& sectionNumber, const QString& requestNum);

// The request's film-room row: its header, file number, spoiled films and
// what the film room recorded of it.
struct FilmRoomRow {
    FilmRequest request;
    QString fileNum;
    QString wastageCause, location;
    QString radTechCode, radTech;     // the technologist of the films (X-ray and the other sections)
    QString filmsUserCode, filmsUser; // who handled the films: released them, and CT scan's technologist
    QDateTime dateDone;               // when the examination was done; invalid when not recorded
    QDateTime filmsReleased;          // invalid when not released
    QString receivedBy;
    bool filmOnly = false, resultOnly = false, filmResult = false;
    StoredCounts waste{};
};
std::optional<FilmRoomRow> loadFilmRoomRow(db::Database& d, const QString& sectionNumber, const QString& requestNum);

// The films used of a request that has a film-room record; none otherwise.
std::optional<StoredCounts> loadFilmsUsed(db::Database& d, const QString& requestNum, const QString& revenueId);

// The film stock of a site that keeps it on the stock card (FJZ): every film
// row of a save goes to the card, used films as "CS", wasted ones as "CC".
// The card keeps a running total per request and film: only the difference
// from what it holds goes on it (an issue up, a reversal down).
constexpr QLatin1String kStockSite("FJZ");
constexpr QLatin1String kUsedStock("CS");
constexpr QLatin1String kWastedStock("CC");
constexpr QLatin1String kFilmStockLocation("165");
struct StockPosting {
    QString kind; // kUsedStock or kWastedStock
    QString hospNum, idNum, refNum;
    QString user; // the acting user
};

// Stores the films used of a request (with their postings, when given).
void saveFilmsUsed(db::Database& d, const QString& sectionNumber, const QString& requestNum, const FilmCounts& used,
                   const std::optional<StockPosting>& posting);
// Stores the films wasted of a request (with their postings, when given).
void saveFilmsWasted(db::Database& d, const QString& sectionNumber, const QString& requestNum, const FilmCounts& wasted,
                     const QString& user, const std::optional<StockPosting>& posting);

// The film inventory of a request: films used and spoiled, the cause, where
// the films are, the technologist and when the examination was done.
struct FilmInventory {
    FilmCounts used{}, spoiled{};
    QString code, remarks, location, radTech;
    QDateTime done;
};
void saveFilmInventory(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                       const FilmInventory& inventory, const QString& user);

// The hand-over of a request's films and result.
struct FilmRelease {
    QDateTime at;
    QString releasedBy, receivedBy;
    bool filmOnly = false, resultOnly = false, filmResult = false;
};
void saveFilmRelease(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                     const FilmRelease& release);

// A date and time as the film procedures take it: "MM/dd/yyyy hh:mm:ss AM".
QString dateTimeArgument(const QDateTime& at);

} // namespace talvir::films
