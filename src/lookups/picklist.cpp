#include "lookups/picklist.h"

namespace talvir::lookup {

void PickList::refill()
{
    rows_ = db::Result();
    // Every value is bound: the text is searched as typed, O'BRIEN included.
    if (!query_.isEmpty())
        rows_ = open(query_.withText(criteria_));
}

void PickList::restart()
{
    valid_ = false;
    resultCode_.clear();
    typing_ = false;
}

bool PickList::takeTyping()
{
    const bool armed = typing_;
    typing_ = false;
    return armed;
}

int PickList::rowForEnter(int currentRow, int topVisibleRow) const
{
    if (rows_.empty())
        return -1;
    if (currentRow >= 0 && currentRow < rows_.size())
        return currentRow;
    return topVisibleRow >= 0 && topVisibleRow < rows_.size() ? topVisibleRow : 0;
}

void PickList::choose(int row)
{
    resultCode_ = row >= 0 && row < rows_.size() ? rows_[row].at(1).toString() : QString();
    valid_ = true;
}

} // namespace talvir::lookup
