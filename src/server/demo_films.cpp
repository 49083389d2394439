#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include <QLocale>

namespace talvir::server {

using db::Database;

// The film room of the demo department: every demo request in its section's
// own table (where the film dialogs find it), films entered with the X-ray
// requests, one X-ray request's film inventory and hand-over, and two loans
// of film folders, one returned and one still out, so that the film dialogs,
// the loan status and the lending reports show something at once.
void createDemoFilms(Database& d)
{
    const db::Result codes = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    if (codes.empty())
        return;
    const QDateTime now = d.serverNow();
    QStringList xray;
    for (const db::Row& r :
         d.query(QStringLiteral("SELECT RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam, RequestDate,"
                                " swfin FROM RADIOLOGY..tbRadiologyRequests ORDER BY RequestNum"))) {
        const SectionTables* section = sectionOfRevenue(d, r.text(QStringLiteral("RevenueID")));
        if (!section)
            continue;
        const QString table = QLatin1String(section->requestTable);
        const bool isXray = QLatin1String(section->code) == QLatin1String("XRAY");
        if (d.query(QStringLiteral("SELECT RequestNum FROM %1 WHERE RequestNum = ?").arg(table),
                    {r.value(QStringLiteral("RequestNum"))})
                .empty())
            d.exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, RequestDate,"
                                  " swfin, Film1, Film5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(table),
                   {r.value(QStringLiteral("RequestNum")), r.value(QStringLiteral("RefNum")),
                    r.value(QStringLiteral("ItemID")), r.value(QStringLiteral("Exam")),
                    r.value(QStringLiteral("HospNum")), r.value(QStringLiteral("IdNum")),
                    r.value(QStringLiteral("RequestDate")), r.value(QStringLiteral("swfin")),
                    isXray ? QVariant(1) : QVariant(), isXray ? QVariant(1) : QVariant()});
        if (isXray)
            xray << r.text(QStringLiteral("RequestNum"));
    }
    if (xray.size() < 2)
        return;

    // The first X-ray request's films: one spoiled by movement, filed, released
    // to a relative.
    d.call(QStringLiteral("RADIOLOGY..spRadio_UpdateFilmsUsed_Waste"),
           {"2", xray.at(0), QString(), " 0", " 0", " 0", " 0", " 1", " 0", " 0", "PATIENT MOVED", "E1002", "F", "",
            QLocale::c().toString(now.addSecs(-3600), QStringLiteral("MM/dd/yyyy hh:mm:ss AP")), " 0"});
    d.call(QStringLiteral("RADIOLOGY..spRadio_UpdateFilmsReleased"),
           {"2", xray.at(0), QLocale::c().toString(now.addSecs(-1800), QStringLiteral("MM/dd/yyyy hh:mm:ss AP")),
            "E1002", "ROSARIO DELA CRUZ", "0", "0", "1"});

    // A loan returned yesterday and one out for three days.
    const QString xr = codes.first().text(QStringLiteral("XRay")).trimmed();
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveBorrowedFilm1"),
           {xr, "0", xray.at(0), "DR. GARCIA, ANA", "WARD 3", "E1002", "DR005", "0", ""});
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveBorrowedFilm1"),
           {xr, "1", xray.at(0), "NURSE REYES", "", "E1002", ""});
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveBorrowedFilm1"),
           {xr, "0", xray.at(1), "DR. MENDOZA, LUIS", "OPD CLINIC 2", "E1002", "DR006", "0", ""});
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioBorrowedFilms SET BorrowedDate = ? WHERE RequestNum = ?"
                          " AND ReturnedDate IS NULL"),
           {now.addDays(-3), xray.at(1)});
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioBorrowedFilms SET BorrowedDate = ?, ReturnedDate = ?"
                          " WHERE RequestNum = ? AND ReturnedDate IS NOT NULL"),
           {now.addDays(-2), now.addDays(-1), xray.at(0)});
}

} // namespace talvir::server
