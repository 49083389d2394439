#pragma once
#include "platform/reports/report.h"
#include <QVariantList>

// The steps the report runner is made of, with everything they need passed
// in: the session's runner (ModFunc) combines them with the session values.
namespace talvir::reports {

// True only when a file stands at the path. A test that cannot be made
// (an unreadable folder, an empty path) answers false, so that a caller
// shows its missing-file message instead of failing later.
bool fileExists(const QString& path);

// Callers build report paths the way the program always has, program folder
// + "\Reports\" + file name. This finds the file they mean: either slash
// separates, and names match without regard to case (the original's file
// system did not tell "CensusStation.RPT" from "CensusStation.rpt").
// Returns an empty text when no such file exists.
QString resolveReportPath(const QString& path);

// "The file <path> does not exist. Please inform Technical Support."
QString missingFileMessage(const QString& path);
// The application's title, a blank and the version "major.minor".
QString missingFileTitle();

// Opens the file with the connection the report reads through. Throws
// ReportError (a missing file included).
std::shared_ptr<Report> openReportFile(const QString& path, db::Database& db);

// Points every table of the report (or subreport) at the database.
void logOnTables(ReportSection& section, const QString& database);

// Fills the parameter fields in the report's order from the values: surplus
// values are ignored, fields beyond the values get none. With convertDates,
// a date or date-time field receives its value read as a date ("mm/dd/yyyy"
// text, with or without a time); a text that is no date throws ReportError.
void fillParameters(ReportSection& section, const QVariantList& values, bool convertDates);

} // namespace talvir::reports
