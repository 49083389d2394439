#include "platform/db/database.h"
#include "server/bootstrap.h"
#include "server/dictionary.h"
#include <QFileInfo>

namespace talvir::server {

// The shared aids of the demo department: a spell-check dictionary of
// general and radiology words, so that spell check works on a new machine.
void demoSharedData(db::Database& d, const DemoOptions& options)
{
    // Each section's request table, by name.
    const char* const tables[][2] = {{"XR", "tbXRRequest"},  {"CT", "tbCTRequest"},   {"US", "tbULRequest"},
                                     {"MR", "tbMRIRequest"}, {"MM", "tbMammoMaster"}, {"WC", "tbOBULRequest"},
                                     {"NU", "tbNucMaster"}};
    for (const auto& t : tables)
        d.exec("UPDATE RADIOLOGY..tbRadiologyRevenues SET RequestTableName = ? WHERE RevenueID = ?",
               {QLatin1String(t[1]), QLatin1String(t[0])});

    const QString list = dictionary::fullWordListPath();
    if (options.dictionary && QFileInfo::exists(list))
        dictionary::insertMissing(d, dictionary::readWordList(list));
}

} // namespace talvir::server
