#include "common/modfunc_reports.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/db/dberror.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"
#include "platform/reports/runner.h"
#include "platform/ui/ui.h"

namespace talvir::ModFunc
{

std::shared_ptr<reports::Report> gReport;

namespace
{

void showError(const reports::ReportError& e)
{
    if (dynamic_cast<const reports::MissingReportFile*>(&e))
        ui::MsgBox(e.message(), ui::Buttons::OK, ui::Icon::Critical, reports::missingFileTitle());
    else
        ui::MsgBox(e.text(), ui::Buttons::OK, ui::Icon::Critical);
}

// Runs one step of the runner; a failure is shown and answers false.
template <class F> bool guarded(F&& step)
{
    try {
        step();
        return true;
    } catch (const reports::ReportError& e) {
        showError(e);
    } catch (const db::DbError& e) {
        ui::MsgBox(e.message(), ui::Buttons::OK, ui::Icon::Critical);
    }
    return false;
}

// The common opening: file, texts, tables, parameters.
bool open(const QString& path, const QString& database, const QVariantList& values, bool companyTexts)
{
    gReport.reset();
    std::shared_ptr<reports::Report> report;
    const bool ok = guarded([&] {
        report = reports::openReportFile(path, userDb());
        if (companyTexts) {
            report->setText(0, session().gHospitalName);
            report->setText(1, session().gHospitalAddress);
        }
        reports::logOnTables(*report, database);
        reports::fillParameters(*report, values, companyTexts);
    });
    if (ok)
        gReport = std::move(report);
    return ok;
}

void print(reports::Report& report, bool withDialog)
{
    guarded([&] {
        const reports::Document& doc = report.document();
        if (reports::printReport(doc, withDialog) == reports::PrintOutcome::Failed)
            ui::MsgBox(reports::printFailedMessage(), ui::Buttons::OK, ui::Icon::Critical);
    });
}

void view(const QString& caption, bool viewerOption, const QString& requestNum, const QString& resultTable,
          const QString& hospNum)
{
    auto frm = std::make_unique<reports::frmReport>();
    frm->setWindowTitle(caption);
    frm->crvReport()->setDisplayGroupTree(viewerOption);
    frm->crvReport()->setReportSource(gReport);
    frm->crvReport()->setPrintDialog(session().gPrintOptions);
    if (!frm->crvReport()->viewReport())
        return; // the reason has been shown
    frm->setRequestNum(requestNum);
    frm->setREsultTable(resultTable);
    frm->setHospNum(hospNum);
    ui::ui().showModal(frm.get());
}

} // namespace

bool OpenReport(const QString& reportPath, const QString& database, const QVariantList& values)
{
    return open(reportPath, database, values, false);
}

bool OpenReportWithCompanyAddress(const QString& reportPath, const QString& database, const QVariantList& values)
{
    if (!open(reportPath, database, values, true))
        return false;
    print(*gReport, false);
    return true;
}

bool OpenReportWithCompany(const QString& subreportName, const QString& database, const QVariantList& values)
{
    if (!gReport) {
        ui::MsgBox(QStringLiteral("No report is open to take the subreport \"%1\".").arg(subreportName),
                   ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    return guarded([&] {
        reports::ReportSection& sub = gReport->subreport(subreportName);
        sub.setText(0, session().gHospitalName);
        reports::logOnTables(sub, database);
        reports::fillParameters(sub, values, false);
    });
}

void PreviewReport(const QString& database, const QString& reportPath, const QString& caption, bool viewerOption,
                   const QVariantList& values)
{
    if (!open(reportPath, database, values, true))
        return;
    // No request data: printing from this window releases nothing.
    view(caption, viewerOption, QString(), QString(), QString());
    gReport.reset();
}

void ShowReport(bool viewerOption, const QString& caption, bool directPrint, const QString& requestNum,
                const QString& resultTable, const QString& hospNum)
{
    if (!gReport)
        return;
    if (directPrint)
        print(*gReport, session().gPrintOptions);
    else
        view(caption, viewerOption, requestNum, resultTable, hospNum);
    gReport.reset();
}

void SetReportTableLogOn(reports::ReportTable& table, const QString& database)
{
    guarded([&] {
        if (table.section)
            table.section->setTableDatabase(table, database);
    });
}

bool FileExists(const QString& path)
{
    return reports::fileExists(path);
}

void ShowMissingReportFile(const QString& path)
{
    ui::MsgBox(reports::missingFileMessage(path), ui::Buttons::OK, ui::Icon::Critical, reports::missingFileTitle());
}

void InstallReportWindowHooks()
{
    reports::frmReport::setActionLogHook(
        [](const QString& phrase) { gFunction().Update_LogFile(session().gUserCode, phrase); });
    reports::frmReport::setPrintOptionsHook([] { return session().gPrintOptions; });
}

} // namespace talvir::ModFunc
