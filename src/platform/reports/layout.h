#pragma once
#include "platform/reports/document.h"

namespace talvir::reports {

class Report;

// Reads the report's data through its connection and lays it out into pages.
// Throws ReportError naming the file and the line of the faulty object or
// data source.
Document layoutReport(Report& report);

// A value as a report field shows it: null as "", numbers and dates through
// the pattern (a value that is not of the pattern's kind is shown as it is).
QString formatValue(const QVariant& value, const QString& format, FormatKind kind);

} // namespace talvir::reports
