#pragma once
#include <QString>

namespace talvir::db {
class Database;
}

namespace talvir::server {

// The revenue id of a section number ("1" CT scan, "2" X-ray, "3"
// ultrasound, "4" MRI, "5" mammography, "6" OB ultrasound, "7" nuclear
// medicine), read from RADIOLOGY..tbradiorevenuecodes; empty for a number no
// section has.
QString revenueOfSectionNumber(db::Database& d, const QString& sectionNumber);

} // namespace talvir::server
