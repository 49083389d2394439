#include "platform/db/database.h"
#include "server/bootstrap.h"
#include "server/dictionary.h"
#include <QFileInfo>

namespace talvir::server {

// The shared aids of the demo department: a spell-check dictionary of
// general and radiology words, so that spell check works on a new machine.
void demoSharedData(db::Database& d, const DemoOptions& options)
{
    const QString list = dictionary::fullWordListPath();
    if (options.dictionary && QFileInfo::exists(list))
        dictionary::insertMissing(d, dictionary::readWordList(list));
}

} // namespace talvir::server
