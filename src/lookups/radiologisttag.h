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

// Stores the tag of the doctor with this code and the update log naming
// `user` in the section `sectionCode`, in one transaction. False when no
// doctor has the code: nothing was saved or logged. Database errors pass to
// the caller, with nothing written.
bool saveRadiologistTag(db::Database& d, const QString& doctorCode, const RadiologistTag& tag, const QString& user,
                        const QString& sectionCode);

// The update log's text of a tag.
QString radiologistTagLogText(const QString& doctorCode);

// The right that lets a user tag radiologists (the File menu's Tag Radiologist).
inline constexpr int kTagRadiologistRight = 34;

} // namespace talvir
