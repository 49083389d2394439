/*
 * Writes a laid-out report to disk as a spreadsheet or as rich text, and passes PDF on to
 * writePdf. The export entry point first makes the target file private to its owner, then picks a
 * writer, which opens the same path again. Both writers here walk the pages as rows of text items
 * from textRows and turn printed positions into their own terms: shared columns for the
 * spreadsheet, tab stops and paragraph spacing for rich text. Failures they detect are thrown as
 * ReportError with the path and no line number.
 */
#include "platform/reports/export.h"
#include "platform/base/paths.h"
#include "platform/reports/render.h"
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <xlsxwriter.h>

namespace talvir::reports {

namespace {

// Printed positions become spreadsheet columns: left edges closer than
// this share a column.
constexpr double kColumnTolerance = 1.5 * kTwipsPerMm;

// Collects the left edges of the text on every page, sorts them, and opens a new column whenever
// an edge lies beyond the tolerance (about 85 twips) from the last anchor. Distance is measured
// from the anchor, not from the previous edge, so a run of small steps cannot merge without end:
// edges 0, 80 and 160 give anchors 0 and 160. The result is ascending, as the search in columnOf
// requires.
std::vector<double> columnAnchors(const Document& doc)
{
    std::vector<double> lefts;
    for (const Page& p : doc.pages)
        for (const Item& it : p.items)
            if (it.kind == Item::Kind::Text)
                lefts.push_back(it.rect.left());
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> anchors;
    for (double x : lefts)
        if (anchors.empty() || x - anchors.back() > kColumnTolerance)
            anchors.push_back(x);
    return anchors;
}

// Picks the last anchor that lies no more than the tolerance to the right of the edge. With
// anchors 0 and 1000, an edge at 950 searches for about 1035 and gets column 1, while one at 500
// gets column 0. The lower bound of 0 covers an empty anchor list.
int columnOf(const std::vector<double>& anchors, double left)
{
    auto it = std::upper_bound(anchors.begin(), anchors.end(), left + kColumnTolerance);
    return qMax(0, static_cast<int>(it - anchors.begin()) - 1);
}

} // namespace

// Builds a single sheet holding all pages one below the other. The library writes the file when
// the workbook is closed, so an error while filling cells is kept in err and thrown only after
// closing.
void writeXlsx(const Document& doc, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw ReportError(path, 0, QStringLiteral("the spreadsheet cannot be written"));
    QString sheetName = doc.title;
    // Excel refuses these characters in a sheet name and allows at most 31 characters. Trimming
    // comes after the cut, so a space left at the cut end goes too.
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        sheetName.remove(bad);
    sheetName = sheetName.left(31).trimmed();
    const QByteArray sheetUtf8 = (sheetName.isEmpty() ? QStringLiteral("Report") : sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    if (!sheet) {
        // Closing is what frees the workbook, but it can also write a file, so whatever is at the
        // path is removed afterwards.
        workbook_close(book);
        QFile::remove(path);
        throw ReportError(path, 0, QStringLiteral("the spreadsheet cannot be written"));
    }

    // One format per (bold, italic, alignment, number pattern) in use.
    QMap<QString, lxw_format*> formats;
    std::vector<QByteArray> keep; // pattern texts must outlive the workbook
    // Returns the cached format for an item's look, creating it on first use. Bold, right-aligned
    // and shown as 0.00 gives the key "102|0.00". The pattern counts only for items with a numeric
    // value, so plain texts share formats whatever their pattern. The workbook owns the formats.
    auto formatFor = [&](const Item& it) {
        const QString key = QStringLiteral("%1%2%3|%4")
                                .arg(it.font.bold)
                                .arg(it.font.italic)
                                .arg(static_cast<int>(it.align & Qt::AlignHorizontal_Mask))
                                .arg(it.value.isValid() ? it.format : QString());
        auto found = formats.find(key);
        if (found != formats.end())
            return found.value();
        lxw_format* f = workbook_add_format(book);
        if (it.font.bold)
            format_set_bold(f);
        if (it.font.italic)
            format_set_italic(f);
        if (it.align & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (it.align & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (it.value.isValid() && !it.format.isEmpty()) {
            keep.push_back(it.format.toUtf8());
            format_set_num_format(f, keep.back().constData());
        }
        formats.insert(key, f);
        return f;
    };

    // Anchors come from the whole document, so a printed column keeps its spreadsheet column from
    // page to page.
    const std::vector<double> anchors = columnAnchors(doc);
    lxw_error err = LXW_NO_ERROR;
    lxw_row_t row = 0;
    for (const Page& page : doc.pages) {
        for (const auto& line : textRows(page)) {
            QMap<int, QString> texts; // several items on one column join as text
            QMap<int, const Item*> single;
            for (const Item* it : line) {
                const int col = columnOf(anchors, it->rect.left());
                if (texts.contains(col)) {
                    texts[col] += u' ' + it->text;
                    // A joined cell is no longer one number or one style, so it loses its item and
                    // is written below as a plain string: "12" and "kg" become "12 kg".
                    single.remove(col);
                } else {
                    texts[col] = it->text;
                    single[col] = it;
                }
            }
            for (auto c = texts.cbegin(); c != texts.cend() && err == LXW_NO_ERROR; ++c) {
                const Item* it = single.value(c.key(), nullptr);
                const lxw_col_t col = static_cast<lxw_col_t>(c.key());
                if (it && it->value.isValid()) {
                    // The raw number is stored rather than the printed text, so the sheet can
                    // calculate with it; the pattern in the format governs how it looks.
                    err = worksheet_write_number(sheet, row, col, it->value.toDouble(), formatFor(*it));
                } else {
                    const QByteArray utf8 = c.value().toUtf8();
                    err = worksheet_write_string(sheet, row, col, utf8.constData(), it ? formatFor(*it) : nullptr);
                }
            }
            ++row;
        }
        ++row; // a blank row between pages
    }
    // Column widths follow the distance between printed positions (one
    // spreadsheet character is about 5.25 points).
    for (size_t i = 0; i < anchors.size(); ++i) {
        // The last column has no right neighbour to measure against, so 30 mm is assumed, which
        // gives about 16 characters.
        const double next = i + 1 < anchors.size() ? anchors[i + 1] : anchors[i] + 30 * kTwipsPerMm;
        // Twips become points, then characters: anchors 2100 twips apart are 105 points, so 20
        // characters.
        const double width = qBound(2.0, (next - anchors[i]) / kTwipsPerPoint / 5.25, 80.0);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), width, nullptr);
    }
    const lxw_error closed = workbook_close(book);
    // The first cell error takes precedence over an error from closing.
    if (err != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        throw ReportError(path, 0,
                          QStringLiteral("the spreadsheet cannot be written: %1")
                              .arg(QString::fromUtf8(lxw_strerror(err != LXW_NO_ERROR ? err : closed))));
}

namespace {

QByteArray rtfEscape(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
        }
    }
    return out;
}

} // namespace

// A first pass gathers the fonts and the leftmost text position, because the font table and
// margins precede the text. The document is then built in memory and written in one go. A font's
// place in the list is its \f number.
void writeRtf(const Document& doc, const QString& path)
{
    // Fonts in use, in a table of their own.
    QStringList fonts;
    double minLeft = doc.pageSize.width();
    for (const Page& p : doc.pages)
        for (const Item& it : p.items)
            if (it.kind == Item::Kind::Text) {
                if (!fonts.contains(it.font.family))
                    fonts << it.font.family;
                minLeft = qMin(minLeft, it.rect.left());
            }
    if (fonts.isEmpty())
        fonts << QStringLiteral("DejaVu Sans");
    // The RTF margin sits a little left of the first printed position, so
    // that every position is a tab stop to the right of it.
    const int margin = qMax(0, static_cast<int>(minLeft - 2 * kTwipsPerMm));

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil " + rtfEscape(fonts[i]) + ";}";
    out += "}\n";
    // RTF measures in twips, like the layout, so sizes need only rounding. The 720 for top and
    // bottom is half an inch.
    out += "\\paperw" + QByteArray::number(qRound(doc.pageSize.width())) + "\\paperh" +
           QByteArray::number(qRound(doc.pageSize.height())) + "\\margl" + QByteArray::number(margin) + "\\margr" +
           QByteArray::number(margin) + "\\margt720\\margb720" +
           (doc.orientation == QPageLayout::Landscape ? "\\landscape" : "") + "\n";

    for (int pi = 0; pi < doc.pageCount(); ++pi) {
        if (pi > 0)
            out += "\\page\n";
        // Negative means no row yet on this page, so the first row gets no spacing before it.
        double lastBottom = -1;
        for (const auto& line : textRows(doc.pages[static_cast<size_t>(pi)])) {
            // Resets paragraph and character settings; otherwise the tab stops of the previous row
            // would carry over.
            out += "\\pard\\plain";
            const double top = line.front()->rect.top();
            // The blank space above a row becomes paragraph spacing: a row at 1000 after one
            // ending at 800 gets \sb200. Touching or overlapping rows get none. The first item
            // stands for the whole row, so a row must not be empty.
            if (lastBottom >= 0 && top > lastBottom)
                out += "\\sb" + QByteArray::number(qRound(top - lastBottom));
            lastBottom = top + line.front()->rect.height();
            // One tab stop per item, at its left edge, centre or right edge.
            std::vector<std::pair<int, QByteArray>> stops;
            for (const Item* it : line) {
                if (it->align & Qt::AlignRight)
                    stops.push_back({qRound(it->rect.right()) - margin, "\\tqr"});
                else if (it->align & Qt::AlignHCenter)
                    stops.push_back({qRound(it->rect.center().x()) - margin, "\\tqc"});
                else
                    stops.push_back({qRound(it->rect.left()) - margin, QByteArray()});
            }
            std::vector<std::pair<int, QByteArray>> sorted = stops;
            std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
            // Starting at -1 admits a stop at 0 but drops those left of the margin; equal
            // positions are declared once.
            int lastStop = -1;
            for (const auto& s : sorted)
                if (s.first > lastStop) {
                    out += s.second + "\\tx" + QByteArray::number(s.first);
                    lastStop = s.first;
                }
            out += ' ';
            for (const Item* it : line) {
                // The braces confine the font settings to this item, and the tab moves to the next
                // stop. \fs counts half points, so 9 points is written as 18.
                out += "{\\f" + QByteArray::number(fonts.indexOf(it->font.family)) + "\\fs" +
                       QByteArray::number(qRound(it->font.size * 2)) + (it->font.bold ? "\\b" : "") +
                       (it->font.italic ? "\\i" : "") + (it->font.underline ? "\\ul" : "") + "\\tab " +
                       rtfEscape(it->text) + "}";
            }
            out += "\\par\n";
        }
    }
    out += "}\n";

    QFile f(path);
    // Comparing the written size catches a short write, and the flush brings out errors that
    // appear only when buffered data reaches the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size() || !f.flush())
        throw ReportError(path, 0, QStringLiteral("the rich-text file cannot be written: %1").arg(f.errorString()));
}

void exportDocument(const Document& doc, ExportFormat format, const QString& path)
{
    // An export holds patients' data: like the data files, it is readable by
    // its owner only, made so before anything is written into it (a file
    // written over keeps its mode, so one left open to others is closed).
    if (!paths::makePrivateFile(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        throw ReportError(path, 0, QStringLiteral("the file cannot be made readable by its owner only"));
    // There is no default, so a new format needs its own case; without one the call would return
    // with the file prepared but no report written.
    switch (format) {
    case ExportFormat::Pdf:
        writePdf(doc, path);
        return;
    case ExportFormat::Excel:
        writeXlsx(doc, path);
        return;
    case ExportFormat::RichText:
        writeRtf(doc, path);
        return;
    }
}

} // namespace talvir::reports
