#pragma once
#include "platform/db/row.h"
#include <QString>
#include <optional>

namespace talvir {

struct Session;
namespace db {
class Database;
}

// Where the exams of a section are kept: X-ray, CT, ultrasound and nuclear
// medicine each have a master of their own in the build file; MRI,
// mammography and OB ultrasound share the billing exam list, where the
// current section's revenue id tells their exams apart.
enum class OtherSections {
    BillingList, // a revenue id of no build-file section reads the billing list
    Nothing,     // only the seven sections' revenue ids read anything
};

// Fields of one exam (`fields`: fixed select-list text, never input) from the
// master of the section of the revenue id, compared with the section revenue
// ids of the session. Nothing when the revenue id selects no master. Errors
// pass to the caller.
std::optional<db::Result> readExamMaster(db::Database& d, const Session& s, const QString& revenueId,
                                         const QString& examId, const QString& fields, OtherSections others);

} // namespace talvir
