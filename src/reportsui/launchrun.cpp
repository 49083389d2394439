/*
 * Runs one planned report: checks that its file exists, opens it, gives it its values and shows
 * it. A Procedure plan is opened without values, then has its parameters filled by name from the
 * launch values and the dispatch memory; the other runners hand over the plan's value list in
 * order. Name filling works on the shared ModFunc::gReport, so a report must be opened before it
 * is filled, and filled before it is shown. A failed step ends the run before anything is shown.
 */
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "platform/base/text.h"
#include "reportsui/dispatch.h"

namespace talvir::reportsui {

// The code is compared exactly, case included, and a section outside the table gets the general
// radiology title.
QString auditTitle(const QString& sectionCode)
{
    static const std::pair<const char*, const char*> titles[] = {
        {"XRAY", "X-Ray Audit Report"},       {"CTSCAN", "CT-Scan Audit Report"},
        {"ULTRA", "Ultrasound Audit Report"}, {"MRI", "MRI Audit Report"},
        {"MAMMO", "Mammography Audit Report"}, {"OBULTRA", "Women's Center Audit Report"},
        {"NUCLEAR", "Nuclear Audit Report"},
    };
    for (const auto& [code, title] : titles)
        if (sectionCode == QLatin1String(code))
            return QString::fromUtf8(title);
    return QStringLiteral("Radiology Audit Report");
}

// Builds the name and value pairs that fillByName matches against the open report. An unknown
// procedure yields an empty list, so its report would be shown with nothing filled in. The
// spelling of the names matters: those of MonthlyTransaction and DoctorsContribution are in
// capitals because runPlan compares them with capitalised parameter names, while the others must
// equal the report's names letter for letter.
QList<std::pair<QString, QVariant>> namedFields(const QString& procedure, const LaunchValues& v,
                                                const DispatchMemory& memory)
{
    using F = QList<std::pair<QString, QVariant>>;
    const F common = {{QStringLiteral("Hospital"), v.hospitalName},
                      {QStringLiteral("Address"), v.hospitalAddress},
                      {QStringLiteral("@FirstDay"), v.start},
                      {QStringLiteral("@LastDay"), v.end}};
    if (procedure == QLatin1String("BmdAudit"))
        return common + F{{QStringLiteral("@RevenueID"), QStringLiteral("BM")},
                          {QStringLiteral("Title"), QStringLiteral("OSTEOPOROSIS Audit Report")}};
    if (procedure == QLatin1String("Mammography"))
        return common;
    if (procedure == QLatin1String("MammographyAudit"))
        return common + F{{QStringLiteral("Title"), auditTitle(v.sectionCode)},
                          {QStringLiteral("@RevenueID"), v.sectionRevenueId}};
    if (procedure == QLatin1String("MonthlyTransaction")) {
        F f;
        const QString number = QString::number(memory.sectionNumber);
        // Only these two sections send a department name; for any other, STRDEPARTMENT is left out
        // and the report's parameter is not touched.
        if (v.sectionCode == QLatin1String("CTSCAN"))
            f << std::pair{QStringLiteral("STRDEPARTMENT"), QVariant(QStringLiteral("CT-Scan Department"))};
        else if (v.sectionCode == QLatin1String("ULTRA"))
            f << std::pair{QStringLiteral("STRDEPARTMENT"), QVariant(QStringLiteral("Ultrasound Department"))};
        // The month named is that of the range's last day: a range from 25 January to 24 February
        // is headed February.
        const QDateTime end(text::parseDate(v.end).date(), QTime());
        return f + F{{QStringLiteral("MONTHOF"), text::formatDate(end, QStringLiteral("mmmm"))},
                     {QStringLiteral("STRFROM"), v.start},
                     {QStringLiteral("STRTO"), v.end},
                     {QStringLiteral("HOSPITAL"), v.hospitalName},
                     {QStringLiteral("ADDRESS"), v.hospitalAddress},
                     {QStringLiteral("USERID"), v.employeeCode},
                     {QStringLiteral("@REVENUEID"), v.sectionRevenueId}};
    }
    if (procedure == QLatin1String("DoctorsContribution"))
        // Every report carries the hospital's name and address.
        return {{QStringLiteral("COMPANYNAME"), v.hospitalName},
                {QStringLiteral("COMPANYADDRESS"), v.hospitalAddress},
                {QStringLiteral("REPORTHEADING"), QString()},
                {QStringLiteral("@STARTDATE"), v.start},
                {QStringLiteral("@ENDDATE"), v.end},
                {QStringLiteral("@TYPE"), QString::number(memory.sectionNumber)}};
    return {};
}

// Walks the report's parameters, not the fields, so a field the report lacks is passed over and a
// parameter without a field stays as it was. Two parameters of one name both get the value; of two
// fields with one name the first wins. Returns how many parameters were set, 0 when no report is
// open.
int fillByName(const QList<std::pair<QString, QVariant>>& fields, bool upperCase)
{
    if (!ModFunc::gReport)
        return 0;
    int set = 0;
    auto& r = *ModFunc::gReport;
    for (int i = 0; i < r.parameterCount(); ++i) {
        const QString name = upperCase ? r.parameter(i).name.toUpper() : r.parameter(i).name;
        for (const auto& [field, value] : fields)
            if (field == name) {
                r.setParameterValue(i, value);
                ++set;
                break;
            }
    }
    return set;
}

namespace {

// Matches the whole code in any case: "LogBook" counts, "LOGBOOK2" does not.
bool isLogbook(const QString& code)
{
    return code.compare(QLatin1String("LOGBOOK"), Qt::CaseInsensitive) == 0 ||
           code.compare(QLatin1String("RADLOGBOOK"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The plan and the launch values are still read after closeLauncher has run, so they must not
// belong to a launcher which that callback destroys at once. Either callback may be empty and is
// then skipped.
void runPlan(const ReportPlan& plan, const QString& folder, const LaunchValues& v, const DispatchMemory& memory,
             const std::function<QVariant()>& prepareWaste, const std::function<void()>& closeLauncher)
{
    const QString path = reportPath(folder, plan.file);
    QVariantList values = plan.values;
    // The plan's last value only holds a place until prepareWaste returns the real one, so a
    // WorkTable plan must carry at least one value.
    if (plan.special == Special::WorkTable && prepareWaste)
        values.last() = prepareWaste();
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return;
    }
    if (plan.runner == Runner::Procedure) {
        if (plan.procedure == QLatin1String("MonthlyTransaction")) {
            // The month's rows are readied first; a refusal stops the run
            // before the report opens.
            try {
                // The same section, dates and employee code reach the report later as @REVENUEID,
                // STRFROM, STRTO and USERID; change both places together.
                userDb().call(QStringLiteral("RADIOLOGY..spRadio_TransReport"),
                              {v.sectionRevenueId, v.start, v.end, v.employeeCode});
            } catch (const std::exception& e) {
                ui::ui().showError(QStringLiteral("The monthly report could not be prepared."), e);
                return;
            }
        }
        // Returning here comes before closeLauncher, so after a failed open the clerk still has
        // the launcher and the range typed in it.
        if (!ModFunc::OpenReport(path, plan.database, {}))
            return;
        const bool upper = plan.procedure == QLatin1String("MonthlyTransaction") ||
                           plan.procedure == QLatin1String("DoctorsContribution");
        fillByName(namedFields(plan.procedure, v, memory), upper);
        const bool audit = plan.procedure == QLatin1String("BmdAudit") ||
                           plan.procedure == QLatin1String("Mammography") ||
                           plan.procedure == QLatin1String("MammographyAudit");
        // The audit reports leave the launcher: the user is back at the
        // browser with the report, and a new report opens a fresh launcher.
        if (audit && closeLauncher)
            closeLauncher();
        ModFunc::ShowReport(false, plan.caption, false, QString(), QString(), QString());
        return;
    }
    // A preview ends here, so neither the logbook's closing of the launcher nor the subreports
    // below apply to it.
    if (plan.runner == Runner::Preview) {
        ModFunc::PreviewReport(plan.database, path, plan.caption, plan.viewerOption, values);
        return;
    }
    if (!ModFunc::OpenReport(path, plan.database, values))
        return;
    // A logbook is read through for the range asked, not run again for the
    // next: the clerk is left with the logbook, not with the launcher behind
    // it, as the audit reports leave him.
    if (isLogbook(plan.code) && closeLauncher)
        closeLauncher();
    if (plan.special == Special::SubReports) {
        // Both subreports read the summary's section and range.
        for (const char* name : {"Report_TurnAroundTime_Late.rpt", "Report_TurnAroundTime_OnTime.rpt"})
            if (!ModFunc::OpenReportWithCompany(QString::fromLatin1(name), QStringLiteral("RADIOLOGY"),
                                                {values.value(0), v.start, v.end, QStringLiteral("1")}))
                return;
    }
    // Reached only when the main report and, for a SubReports plan, both subreports have opened.
    ModFunc::ShowReport(plan.viewerOption, plan.caption, false, QString(), QString(), QString());
}

} // namespace talvir::reportsui
