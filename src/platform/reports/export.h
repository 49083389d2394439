#pragma once
#include "platform/reports/document.h"

namespace talvir::reports {

// Export formats, numbered as the callers number them.
enum class ExportFormat { RichText = 4, Excel = 29, Pdf = 31 };

// Writes the laid-out report to a file. Excel is written as an .xlsx
// workbook: one row per printed line, one column per printed position,
// numbers as numbers with their pattern. Rich text keeps the lines, their
// positions (as tab stops), fonts and page breaks. Throws ReportError naming
// the file when it cannot be written.
void exportDocument(const Document& doc, ExportFormat format, const QString& path);

void writeXlsx(const Document& doc, const QString& path);
void writeRtf(const Document& doc, const QString& path);

} // namespace talvir::reports
