#pragma once
#include "platform/db/database.h"
#include <QString>

namespace talvir::server {

// The departments whose lines are doctors' fees ("RD", "MD", "SN", "RS"):
// such a line's item is the doctor charged.
bool isFeeCode(const QString& dept);

// A doctor's last and first name.
struct FeeDoctor {
    QString lastName;
    QString firstName;
};

// The doctor a fee of department `dept` is charged to, from the doctors'
// master; a code the master does not hold (an exam's code left on a line
// whose department became a fee code, a code typed in error) is refused
// with db::RefusalError before anything is written. The one check of every
// procedure that writes a fee line.
FeeDoctor feeDoctor(db::Database& d, const QString& dept, const QString& doctor);

} // namespace talvir::server
