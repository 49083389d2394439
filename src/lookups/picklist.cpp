#include "lookups/picklist.h"

namespace talvir::lookup {

void PickList::refill()
{
    rows_ = db::Result();
    if (!query_.isEmpty())
        rows_ = open(query_.withText(backquoted(criteria_)));
}

void PickList::choose(int row)
{
    resultCode_ = row >= 0 && row < rows_.size() ? rows_[row].at(1).toString() : QString();
    valid_ = true;
}

} // namespace talvir::lookup
