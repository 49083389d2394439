#pragma once
#include "platform/reports/document.h"
#include <QImage>

class QPainter;
class QPrinter;

// Outputs of a laid-out report. Screen, printer and PDF go through the same
// painting, so a page looks the same on each; the plain text is what a
// person reads on the page, line by line, for tests and quick checks.
namespace talvir::reports {

// Paints one page; the painter's unit must be one twip (see scaleToTwips).
void paintPage(QPainter& painter, const Document& doc, int page);
// Scales the painter so that one unit is one twip on a device of this resolution.
void scaleToTwips(QPainter& painter, double dpiX, double dpiY);

// A page as an image at a resolution in dots per inch (the viewer uses it).
QImage renderPage(const Document& doc, int page, double dpi);

// Writes a PDF file. Throws ReportError naming the file when it cannot.
void writePdf(const Document& doc, const QString& path);

// Prints every page on the printer as it is set up. Returns false when the
// printer cannot be opened (no printer, or one that refused the job).
bool printDocument(const Document& doc, QPrinter& printer);

// The text of every page, line by line, placed roughly where it stands on the
// page (one character is about 2 mm); pages are separated by a form feed.
QString plainText(const Document& doc);

// The text items of a page grouped into lines, top to bottom, each line left
// to right. Shared by the text, spreadsheet and rich-text outputs.
std::vector<std::vector<const Item*>> textRows(const Page& page);

} // namespace talvir::reports
