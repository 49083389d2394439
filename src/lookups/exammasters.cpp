#include "lookups/exammasters.h"
#include "common/session.h"
#include "platform/db/database.h"

namespace talvir {

namespace {

// Table and column names come only from here, never from a caller.
struct BuildFileMaster {
    QString Session::*revenueId;
    const char* table;
    const char* idColumn;
};

const BuildFileMaster kBuildFileMasters[] = {
    {&Session::gRevenueIdCT, "Build_File..tbCoCTExam", "CTExamID"},
    {&Session::gRevenueIdXR, "Build_File..tbCoXrayExam", "XrayExamID"},
    {&Session::gRevenueIdUS, "Build_File..tbCoUltraExam", "UltraExamID"},
    {&Session::gRevenueIdNU, "Build_File..tbCoNucExam", "NucExamID"},
};

constexpr QLatin1String kBuildFileExam("SELECT %1 FROM %2 WHERE %3 = ?");
constexpr QLatin1String
    kBillingListExam("SELECT %1 FROM Billing..tbBillExamListing WHERE ItemID = ? AND RevenueID = ?");

} // namespace

std::optional<db::Result> readExamMaster(db::Database& d, const Session& s, const QString& revenueId,
                                         const QString& examId, const QString& fields, OtherSections others)
{
    for (const auto& m : kBuildFileMasters)
        if (!revenueId.isEmpty() && revenueId == s.*m.revenueId)
            return d.query(QString(kBuildFileExam).arg(fields, QLatin1String(m.table), QLatin1String(m.idColumn)),
                           {examId});
    const bool listed = !revenueId.isEmpty() &&
                        (revenueId == s.gRevenueIdMM || revenueId == s.gRevenueIdOB || revenueId == s.gRevenueIdMR);
    if (!listed && others == OtherSections::Nothing)
        return std::nullopt;
    // The billing list holds several sections' exams: the current section's
    // revenue id decides which row is meant.
    return d.query(QString(kBillingListExam).arg(fields), {examId, s.gSectionRevenueId});
}

} // namespace talvir
