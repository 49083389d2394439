#pragma once
#include <QDate>
#include <QString>

namespace talvir::db {
class Database;
class Result;
} // namespace talvir::db

namespace talvir::ward {

// The radiology requests of emergency-room patients who were admitted from
// that visit, requested from the first to the last day (dates, both days
// whole), for a name ("LASTNAME, FIRSTNAME M.", empty for all) and a section
// (empty for all). Fields: PatientName, Admission #, ERNum, Itemdesc,
// DateRequest, Amount, DRName, AdmDate, RoomID, Stat.
db::Result searchAdmittedEr(db::Database& d, const QString& criteria, const QDate& from, const QDate& to,
                            const QString& revenueId);

} // namespace talvir::ward
