#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

namespace talvir::reportsui {

// The launcher's report codes as one table: each row names its code, the
// condition on the section or the site, the report file, the values handed
// to the report by position, the database its tables are pointed at, how it
// runs and the caption of its window. One handler walks the table
// (planReport) and one runs the row it chose (runPlan), so that a code, its
// file and its values are read in one place.

enum class Runner {
    Open,      // OpenReport, then ShowReport
    Preview,   // PreviewReport (dates read as dates)
    Procedure, // one of the launcher's own report procedures (named parameters)
    Nothing,   // the code does nothing in this section
};

// Extra work of a few rows, done before the file is looked for.
enum class Special {
    None,
    WorkTable,  // row 42: the film wastage lines are prepared first; their key goes last
    DoctorPick, // row 45: a radiologist (a sonologist in OB ultrasound) is picked first
    SubReports, // row 14: the late and on-time subreports are filled inside the summary
};

// Which title a row hands its report.
enum class TitleRule { None, Audit, Adjustment, Census, Radiologists, SectionLogbook, LogbookByPatientType,
                       SectionHeading, DailyCensus, OnCall };

struct DispatchRow {
    int number;
    const char* code;
    QStringList sections; // the row applies in these sections only (empty: any)
    QStringList sites;    // the row applies at these sites only (empty: any)
    QStringList notSites; // the row does not apply at these sites
    const char* file;     // under Reports/; empty for procedures and nothing
    QStringList values;   // value names, in the order the file declares its parameters
    Runner runner;
    const char* database;
    const char* caption;
    TitleRule title = TitleRule::None;
    Special special = Special::None;
    const char* procedure = ""; // Runner::Procedure: which one
    bool viewerOption = false;
};

// Every row, in the order codes are compared.
const std::vector<DispatchRow>& dispatchTable();

// What one OK reads: the launcher's values and the session's.
struct LaunchValues {
    QString reportCode, revId, patientType;
    QString start, end; // the date boxes' texts, "mm/dd/yyyy"
    QString sectionCode, sectionRevenueId, sectionTitle;
    QString hospitalName, hospitalAddress, siteCode;
    QString revenueIdXR, revenueIdCT, revenueIdUS, revenueIdOB;
    QString employeeCode, employeeName;
};
// The launcher's values with the session's filled in.
LaunchValues sessionLaunchValues(const QString& reportCode, const QString& revId, const QString& patientType,
                                 const QString& start, const QString& end);

// What the launcher keeps from one OK to the next for the whole run: the
// section number the doctors' contribution report reads, and the title a
// title rule without an entry for the section leaves standing.
struct DispatchMemory {
    int sectionNumber = 0;
    QString title;
    QString monthName;
};
DispatchMemory& dispatchMemory();

// The section heading and number of the dispatcher's section table; empty
// and 0 outside the seven sections.
QString sectionHeading(const QString& sectionCode);
int sectionNumberOf(const QString& sectionCode);

// One row made ready to run.
struct ReportPlan {
    int row = 0;
    QString code;
    QString file; // file name under Reports/
    QVariantList values;
    QString database;
    Runner runner = Runner::Nothing;
    QString caption;
    Special special = Special::None;
    QString procedure;
    bool viewerOption = false;
};

// Why a code could not be planned: the message the user gets.
struct PlanRefusal {
    QString message;
};

// Checks the range: the message when the ending date is before the beginning
// date or a box holds no date; nothing when the range is good.
std::optional<QString> rangeProblem(const QString& start, const QString& end);
extern const QString kRangeMessage; // "The ending date must be equal or greater than beginning date."

// The row the code runs with its values; a refusal (unknown code) otherwise.
// The doctor pick of row 45 asks `pickDoctor` (with true for a sonologist),
// which answers the chosen code or nothing.
using DoctorPicker = std::function<std::optional<QString>(bool sonologist)>;
struct PlanOutcome {
    std::optional<ReportPlan> plan;
    std::optional<PlanRefusal> refusal;
};
PlanOutcome planReport(const LaunchValues& v, DispatchMemory& memory, const DoctorPicker& pickDoctor);

// Runs a planned row from the folder of report files: a missing file is said
// with the missing-file message (every row, 19 included). The work-table call
// of row 42 runs through `prepareWaste`, answering its print key.
// The launcher's own report procedures fill their parameters by name; the
// three audit ones close the launcher (`closeLauncher`) before their window
// shows.
void runPlan(const ReportPlan& plan, const QString& folder, const LaunchValues& v, const DispatchMemory& memory,
             const std::function<QVariant()>& prepareWaste, const std::function<void()>& closeLauncher);

// Row 42's work table: the X-ray films wasted from the launch's first day to
// its last, prepared under the user (the begin date, the employee code and the
// end date, as the dispatcher hands them); answers the print key.
QVariant prepareWasteRows(db::Database& d, const LaunchValues& v);

// The named-parameter fill of a report: each parameter whose name is in the
// list gets its value; `upperCase` compares the report's names upper-cased,
// otherwise exactly as the report spells them. Answers how many were set.
int fillByName(const QList<std::pair<QString, QVariant>>& fields, bool upperCase);
// The values the launcher's named procedures give, by procedure.
QList<std::pair<QString, QVariant>> namedFields(const QString& procedure, const LaunchValues& v,
                                                const DispatchMemory& memory);
// The audit title of the section (the mammography audit's title).
QString auditTitle(const QString& sectionCode);

// The report path of a file under the folder.
QString reportPath(const QString& folder, const QString& file);

} // namespace talvir::reportsui
