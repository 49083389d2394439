#pragma once
#include "platform/reports/definition.h"
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <vector>

// A report laid out into pages: what every output (screen, printer, PDF,
// plain text, spreadsheet, rich text) draws or writes. Text is already cut
// into lines, so every output shows the same lines at the same places.
namespace talvir::reports {

// Positions are in twips (1/1440 inch) from the page's top left corner.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kTwipsPerPoint = 20.0;

// The font of a laid-out text: sized in twips so that measuring and drawing
// do not depend on the resolution of the device.
QFont layoutFont(const FontDef& f);

struct Item {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;  // Line: from topLeft to bottomRight
    QString text; // one line
    FontDef font;
    Qt::Alignment align = Qt::AlignLeft;
    QVariant value;      // a number shown alone, for the spreadsheet
    QString format;      // its pattern
    double penWidth = 0; // points
};

struct Page {
    std::vector<Item> items;
};

// One entry of the group tree: a group value and the page it starts on.
struct GroupEntry {
    int level = 0;
    QString label;
    int page = 0; // 0-based
};

struct Document {
    QString title;
    QSizeF pageSize; // twips, oriented
    QPageSize qPageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;
    std::vector<GroupEntry> groups;

    int pageCount() const { return static_cast<int>(pages.size()); }
};

} // namespace talvir::reports
