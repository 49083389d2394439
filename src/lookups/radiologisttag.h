#pragma once
#include <QString>
#include <optional>

namespace talvir {

namespace db {
class Database;
}

// A doctor's radiologist tag in the doctor master: whether the doctor reads
// results as a radiologist, and the employee code the doctor logs in with.
struct RadiologistTag {
    QString employeeCode;
    bool radiologist = false;
};

// Doctor codes compare without trailing blanks, as the hospital's server
// compared them.
QString doctorCodeKey(const QString& code);

// The stored tag of the doctor with this code; none when no doctor has it.
// Database errors pass to the caller.
std::optional<RadiologistTag> loadRadiologistTag(db::Database& d, const QString& doctorCode);

// Stores the tag of the doctor with this code in one transaction. False when
// no doctor has the code: nothing was saved. Database errors pass to the
// caller, with nothing written.
bool saveRadiologistTag(db::Database& d, const QString& doctorCode, const RadiologistTag& tag);

} // namespace talvir
