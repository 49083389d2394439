#include "platform/db/database.h"
#include "platform/devices/simulatedfingerprint.h"
#include "server/accounts.h"
#include "server/users.h"

namespace talvir::server {

using db::Database;

namespace {

void positions(Database& d)
{
    const char* const list[][2] = {{"E1001", "SYSTEM ADMINISTRATOR"}, {"E1002", "X-RAY CLERK"},
                                   {"E1003", "CT TECHNOLOGIST"},      {"E1004", "RADIOLOGIST"},
                                   {"E1005", "SONOLOGIST"},           {"E1006", "CASHIER"},
                                   {"E1007", "FILM ROOM STAFF"}};
    for (const auto& p : list)
        d.exec("UPDATE PASSWORD..tbEmployeeLogin SET Position = ? WHERE EmployeeID = ?", {p[1], p[0]});
}

// The two verifying doctors have fingers enrolled for the simulated reader.
void fingerprints(Database& d)
{
    const char* const list[][2] = {{"E1004", "RI"}, {"E1004", "LI"}, {"E1005", "RT"}};
    for (const auto& f : list)
        d.exec("INSERT INTO RADIOLOGY..tbFingerPrint (Empnum, Finger, FingerPrint, EnrolledBy, EnrolledDate)"
               " VALUES (?, ?, ?, 'E1001', ?)",
               {f[0], f[1],
                devices::SimulatedFingerprintReader::templateOf(QString::fromLatin1(f[0]), QString::fromLatin1(f[1])),
                d.serverNow().addDays(-30)});
}

} // namespace

void createUsersDemo(Database& d, int passwordIterations)
{
    positions(d);
    fingerprints(d);
    // The demo's hospital password "demo", hashed beforehand so that a first
    // start computes nothing; tests ask for cheap hashes of their own.
    if (passwordIterations > 0)
        setHospitalPassword(d, QStringLiteral("demo"), passwordIterations);
    else
        setHospitalPasswordHash(d, {QStringLiteral("7pocrB8E9N/CYOlBN6wtVtfCvKMP3JFoqslZJ9s5u6A="),
                                    QStringLiteral("yjYECQNy9lbUnkoyMnjhIw=="), defaultPasswordIterations});
}

} // namespace talvir::server
