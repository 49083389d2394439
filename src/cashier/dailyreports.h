#pragma once
#include <QDate>
#include <QString>

namespace talvir::db {
class Database;
}

namespace talvir::cashier {

// The daily section reports, without widgets. The report browser sets the
// kind (gDailyReportKind); the daily report form hands it here with the day
// from its date box.

enum class DailyReport { InPatientCensus, OutPatientCensus, FilmConsumption, FilmWastage, Dips, TwentyFourHours };

// The report of a kind: "XRAY-FILM" in any case is film consumption; the
// others compare exactly ("XRAY-WASTE", "DIPS-REPORT", "24HOURS", "IN");
// any other kind, "OUT" among them, is the out-patient census.
DailyReport dailyReportOfKind(const QString& kind);

struct DailyReportRequest {
    QString kind;
    QDate day;
    bool grouped = true; // the census by station and doctor
    QString folder;      // the report files' folder: Reports beside the program
};

// The report file the request prints, in its folder.
QString dailyReportPath(const DailyReportRequest& request);

// Prepares the day's lines where the report has a preparation (under a
// print key of their own, which the report reads them by) and shows the
// report in the report window. A missing report file gives the missing-file
// message and prints nothing.
void printDailyReport(db::Database& d, const DailyReportRequest& request);

} // namespace talvir::cashier
