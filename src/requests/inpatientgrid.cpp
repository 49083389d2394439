/*
 * Builds the table that tells the entry grid how each in-patient column looks and behaves.
 * Captions and widths come from two private helpers indexed by the column's number, and
 * inPatientColumns joins them and then opens the few columns a clerk may edit. Nothing is kept
 * between calls: whether film counts can be entered depends on the argument alone, so a change of
 * film tracking needs a new table.
 */
#include "requests/inpatientgrid.h"
#include "requests/markup.h"

namespace talvir::requests {

namespace {

// The position in this list is the column's number, so a column added to the enum needs its
// caption at the same place, or every later one shifts. An empty caption marks a column without a
// heading.
const char* const kHeaders[kInPatientColumns] = {"",
                                                 "Dept.",
                                                 "Code",
                                                 "Exam",
                                                 "Price",
                                                 "Quantity",
                                                 "Amount",
                                                 "",
                                                 "Enter Film",
                                                 "Can Edit?",
                                                 "Regular Price",
                                                 "Portable Price",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "FixRate",
                                                 "Location",
                                                 "InventoryCode",
                                                 "Highest Mark-up Limit",
                                                 "Beyond Regular Hrs Mark-up",
                                                 "Company Mark-up",
                                                 "Stat Mark-up",
                                                 "ER Patient",
                                                 "Holiday",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Stat"};

// A width of 0 keeps a column's data in the line without giving it room on the screen. This is the
// default, so a new column stays out of sight until it gets a case here, even if it has a caption
// such as "Location".
int width(int column, bool filmTracking)
{
    switch (column) {
    case ColFixed:
        return 200;
    case ColDept:
        return 1000;
    case ColCode:
        return 900;
    case ColExam:
        return 3000;
    case ColPrice:
    case ColAmount:
        return 1500;
    case ColQuantity:
        return 1000;
    case ColStat:
        return 1700; // wide enough for what STAT adds, in words
    case ColEnterFilm:
        return filmTracking ? 500 : 0;
    default:
        return 0;
    }
}

} // namespace

// Works in two passes: the loop gives each column its caption, width and alignment, and the lines
// after it set the exceptions. A setting not touched here keeps the default of EntryColumn.
EntryColumns inPatientColumns(bool filmTracking)
{
    EntryColumns columns(kInPatientColumns);
    for (int c = 0; c < kInPatientColumns; ++c) {
        EntryColumn& col = columns[size_t(c)];
        col.caption = QLatin1String(kHeaders[c]);
        col.width = width(c, filmTracking);
        col.rightAligned = c == ColPrice || c == ColQuantity || c == ColAmount;
    }
    // Amount is left out on purpose of this list, although it is shown: the clerk edits price and
    // quantity, not their result.
    for (int c : {ColDept, ColCode, ColPrice, ColQuantity, ColStat})
        columns[size_t(c)].locked = false;
    // The STAT text the line saves as its priority, shown as what it adds.
    columns[ColStat].shown = pricing::statInWords;
    // Must agree with width(): with film tracking off the column is both locked and 0 wide, with
    // it on both open and 500 wide.
    columns[ColEnterFilm].locked = !filmTracking;
    for (int c : {ColDept, ColCode}) {
        columns[size_t(c)].lookUp = true;
        columns[size_t(c)].keys = KeyFilter::UpperCase;
    }
    // The filter acts on typed keys. Lines loaded into the entry do not pass through it, which is
    // why checkInPatientEntry tests amounts and quantities again before a save.
    columns[ColPrice].keys = columns[ColQuantity].keys = KeyFilter::Unsigned;
    return columns;
}

} // namespace talvir::requests
