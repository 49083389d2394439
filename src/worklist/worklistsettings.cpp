/*
 * Turns the stored preferences into what the list draws with: colours, headings, pixel widths and
 * the sort order. A column's number is its position in kGrid, and kChoices and choiceWidth refer
 * to columns by that number, so inserting a column means renumbering both. columnWidths starts
 * from kGrid's fixed widths and then lays the user's choices over them.
 */
#include "worklist/worklistsettings.h"

namespace talvir::worklist {

QColor colorOfNumber(int bgr)
{
    // For example 0xC0FFFF gives red 0xFF, green 0xFF and blue 0xC0, a light yellow. Bits above
    // the low 24 are ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int numberOfColor(const QColor& c)
{
    // Alpha is not kept, so only opaque colours survive the round trip through colorOfNumber.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

namespace {

struct Column {
    const char* heading;
    int width; // twips of the original layout; 0 never shown, -1 by its choice
};

// The headings follow what each column holds.
const Column kGrid[kColumnCount] = {
    {"", 0},
    {"Status", 0},
    {"Status", 2000},
    {"Trans Date", -1},
    {"Adm No", -1},
    {"Hosp No", -1},
    {"Patient Name", -1},
    {"Item Code", 0},
    {"Procedure Name", -1},
    {"Transaction Date", 0},
    {"RoomID", -1},
    {"RequestDoctorCode", 0},
    {"Birthdate", 0},
    {"Age", -1},
    {"Sex", -1},
    {"RefNum", -1},
    {"Accession#", -1},
    {"Section", -1},
    {"Encoded By", -1},
    {"Edited By", -1},
    {"Verified By", -1},
    {"Accession Number", 0},
    {"Classification", -1},
    {"Time Drafted", 0},
    {"Released", 0},
    {"Time Verified", -1},
    {"SortingDate", 0},
    {"Is Released", 0},
    {"", 0},
    {"Is Request Email", 0},
};

// The key, not the check box name, addresses the store, and the two can differ in spelling;
// changing a key loses the choices already stored under it.
const std::array<ColumnChoice, 15> kChoices = {{
    {"chkTransDate", "TransDate", "chkTransdate", 3, -1, true},
    {"chkRegNum", "Adm. #", "chkRegNum", 4, -1, true},
    {"chkHospNum", "Hosp #", "chkHospNum", 5, -1, true},
    {"chkPatient", "Patient", "chkPatient", 6, -1, true},
    {"chkProcedure", "Procedure", "chkProcedure", 8, -1, true},
    {"chkRoomID", "RoomID", "chkRoomID", 10, -1, false},
    {"chkAge", "Age", "chkAge", 13, -1, true},
    {"chkSex", "Sex", "chkSex", 14, -1, true},
    {"chkRefNum", "Reference Number", "chkRefNum", 15, -1, true},
    {"chkRequest", "Request #", "chkRequest", 16, -1, false},
    {"chkSection", "Section", "chkSection", 17, -1, false},
    {"chkRadtech", "Encoded By", "chkRadtech", 18, 19, true},
    {"chkVerifiedBy", "Verified By", "chkVerfiedBy", 20, -1, true},
    {"chkTimeVerfied", "Time Verified", "chkTimeVerified", 25, -1, false},
    {"chkClassification", "Classification", "chkClassification", 22, -1, true},
}};

// Widths of the original layout, in twips.
int choiceWidth(int column)
{
    switch (column) {
    case 3:
        return 2400;
    case 4:
    case 5:
        return 1200;
    case 6:
    case 8:
        return 4100;
    case 10:
    case 16:
        return 1000;
    case 13:
        return 600;
    case 14:
        return 500;
    case 15:
    case 17:
    case 22:
    case 25:
        return 1500;
    // Columns 18, 19 and 20 take this width.
    default:
        return 3000;
    }
}

int pixels(int twips)
{
    // Fifteen twips make a pixel at 96 dpi; the division drops the remainder, so 2000 twips give
    // 133 pixels.
    return twips / 15;
}

} // namespace

QString columnHeading(int column)
{
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(kGrid[column].heading) : QString();
}

int columnWidth(int column)
{
    // The column must lie in 0 to 29, as nothing checks it here. Each call works out all the
    // widths, so a loop over columns does better with columnWidths.
    return columnWidths()[static_cast<size_t>(column)];
}

const std::array<ColumnChoice, 15>& columnChoices()
{
    return kChoices;
}

bool columnShown(const ColumnChoice& c)
{
    return settings::Setting<bool>(kColumns, c.key, c.shownWhenAbsent).get();
}

bool columnBoxTicked(const ColumnChoice& c)
{
    return settings::Setting<QString>(kColumns, c.key, QStringLiteral("1")).get() != QLatin1String("0");
}

void storeColumnChoice(const ColumnChoice& c, bool ticked)
{
    settings::Setting<bool>(kColumns, c.key).set(ticked);
}

std::array<int, kColumnCount> columnWidths()
{
    std::array<int, kColumnCount> widths{};
    for (int i = 0; i < kColumnCount; ++i)
        widths[static_cast<size_t>(i)] = kGrid[i].width > 0 ? pixels(kGrid[i].width) : 0;
    for (const ColumnChoice& c : kChoices) {
        const bool shown = columnShown(c);
        // "Encoded By" switches columns 18 and 19 together; the -1 of the other choices must be
        // skipped before it becomes an index.
        for (int column : {c.column, c.secondColumn})
            if (column >= 0)
                widths[static_cast<size_t>(column)] = shown ? pixels(choiceWidth(column)) : 0;
    }
    return widths;
}

ListOrder storedOrder()
{
    ListOrder o;
    // A stored field other than "0" orders by name, as the panel's default.
    o.byName = orderFields.get().trimmed() != QLatin1String("0");
    // Only a stored "0" means ascending; an absent value reads as "1", descending.
    o.ascending = orderBy.get().trimmed() == QLatin1String("0");
    return o;
}

int sortCode(const ListOrder& order)
{
    // Date order gives 1 or 2 and name order 3 or 4, the odd code being ascending; with nothing
    // stored the result is 4.
    if (!order.byName)
        return order.ascending ? 1 : 2;
    return order.ascending ? 3 : 4;
}

} // namespace talvir::worklist
