/*
 * Draws laid-out pages onto an image, a PDF file or a printer, and turns them into plain text. The
 * three graphic outputs open their device, scale the painter with scaleToTwips and leave the
 * drawing to paintPage, so a change to how an item looks belongs there. They differ on failure:
 * writePdf throws, printDocument returns false and renderPage reports nothing. plainText paints
 * nothing; it takes its lines from textRows and turns positions into character columns.
 */
#include "platform/reports/render.h"
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

namespace talvir::reports {

// An inch is 1440 twips, so at 1200 dpi the factor is 0.833 and 1440 units cover 1200 dots. The
// scale multiplies the one already set, so a caller painting several pages must restore the
// painter between them.
void scaleToTwips(QPainter& painter, double dpiX, double dpiY)
{
    painter.scale(dpiX / 1440.0, dpiY / 1440.0);
}

void paintPage(QPainter& painter, const Document& doc, int index)
{
    // An index outside the document paints nothing; renderPage then returns a blank white image.
    if (index < 0 || index >= doc.pageCount())
        return;
    painter.save();
    for (const Item& it : doc.pages[static_cast<size_t>(index)].items) {
        switch (it.kind) {
        case Item::Kind::Text:
            painter.setPen(Qt::black);
            painter.setFont(layoutFont(it.font));
            painter.drawText(it.rect, static_cast<int>(it.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                             it.text);
            break;
        case Item::Kind::Line:
            // The width is in points and is drawn in twips. A width of 0 makes a cosmetic pen, one
            // device pixel at whatever scale.
            painter.setPen(QPen(Qt::black, it.penWidth * kTwipsPerPoint));
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case Item::Kind::Box:
            painter.setPen(QPen(Qt::black, it.penWidth * kTwipsPerPoint));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(it.rect);
            break;
        }
    }
    painter.restore();
}

QImage renderPage(const Document& doc, int page, double dpi)
{
    // Rounded up so that a partial pixel at the edge is kept: 11906 twips at 96 dpi is 793.7,
    // which gives 794 pixels.
    const QSize size(qCeil(doc.pageSize.width() * dpi / 1440.0), qCeil(doc.pageSize.height() * dpi / 1440.0));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scaleToTwips(painter, dpi, dpi);
    paintPage(painter, doc, page);
    return image;
}

void writePdf(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("TALVIR Radiology Information System"));
    writer.setPageLayout(QPageLayout(doc.qPageSize, doc.orientation, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(path, 0, QStringLiteral("the PDF file cannot be written"));
    const double dpi = writer.resolution();
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        scaleToTwips(painter, dpi, dpi);
        paintPage(painter, doc, i);
        painter.restore();
    }
    // end() has to run first, because it finishes the file that isFile() then looks for.
    if (!painter.end() || !QFileInfo(path).isFile())
        throw ReportError(path, 0, QStringLiteral("the PDF file cannot be written"));
}

bool printDocument(const Document& doc, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(doc.qPageSize, doc.orientation, QMarginsF()));
    if (printer.docName().isEmpty())
        printer.setDocName(doc.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printer counts pages from 1 and uses 0 for "not set", while the loop counts from 0.
    // Pages 2 to 20 of a 10-page document give first 1 and last 9.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? qMin(printer.toPage(), doc.pageCount()) - 1 : doc.pageCount() - 1;
    for (int i = first; i <= last; ++i) {
        if (i > first && !printer.newPage())
            return false;
        painter.save();
        scaleToTwips(painter, printer.resolution(), printer.resolution());
        paintPage(painter, doc, i);
        painter.restore();
    }
    return painter.end();
}

// The returned pointers refer to items inside the page, so the page must outlive the rows and stay
// unchanged.
std::vector<std::vector<const Item*>> textRows(const Page& page)
{
    std::vector<const Item*> items;
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text)
            items.push_back(&it);
    std::stable_sort(items.begin(), items.end(),
                     [](const Item* a, const Item* b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const Item*>> rows;
    double rowTop = 0, rowHeight = 0;
    for (const Item* it : items) {
        // Items whose tops lie within half a line of each other share a line.
        if (rows.empty() || it->rect.top() >= rowTop + rowHeight / 2) {
            rows.emplace_back();
            // The band stays tied to the line's first item: with top 100 and height 240 it takes
            // tops below 220, and later items do not shift it.
            rowTop = it->rect.top();
            rowHeight = it->rect.height();
        }
        rows.back().push_back(it);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const Item* a, const Item* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

QString plainText(const Document& doc)
{
    const double charWidth = 2.0 * kTwipsPerMm;
    QStringList pages;
    for (const Page& page : doc.pages) {
        QStringList lines;
        for (const auto& row : textRows(page)) {
            QString line;
            // At 2 mm a character, a right-aligned text of 5 characters ending at 60 mm ends at
            // column 30 and starts at 25.
            for (const Item* it : row) {
                int column = 0;
                if (it->align & Qt::AlignRight)
                    column = qRound(it->rect.right() / charWidth) - it->text.size();
                else if (it->align & Qt::AlignHCenter)
                    column = qRound(it->rect.center().x() / charWidth) - it->text.size() / 2;
                else
                    column = qRound(it->rect.left() / charWidth);
                // Texts that would touch or overlap are pushed right, leaving one space. This also
                // keeps the padding count below from going negative.
                if (!line.isEmpty())
                    column = qMax(column, static_cast<int>(line.size()) + 1);
                column = qMax(column, 0);
                line += QString(column - line.size(), u' ') + it->text;
            }
            lines << line;
        }
        pages << lines.join(u'\n');
    }
    return pages.join(QStringLiteral("\n\f\n")) + u'\n';
}

} // namespace talvir::reports
