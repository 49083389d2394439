#pragma once
#include "platform/base/feedepartment.h"
#include "platform/db/database.h"
#include <QString>

namespace talvir::server {

// Whether a line is a doctor's fee is decided by its department alone, by
// the one rule isFeeDepartment (platform/base/feedepartment.h).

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
