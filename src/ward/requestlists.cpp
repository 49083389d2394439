/*
 * Reads the prepaid and package request lists through stored procedures, records their
 * acknowledgement and fills the reports printed for them. For prepaid requests, recognizing and
 * showing the form are separate calls whose order the caller decides. For package requests
 * printPackagePaper does both in one run: it opens, lays out and shows the paper, then stamps the
 * request in a transaction. Section, site and hospital data come from the shared session.
 */
#include "ward/requestlists.h"
#include "common/clsfunction.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/reports/report.h"
#include "requests/chargeaccount.h"
#include "requests/entrysave.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include <QCoreApplication>

namespace talvir::ward {

namespace {

// Gives an empty name when nobody is logged in, so the papers still open without a user.
QString employeeName()
{
    const auto& user = session().gCurrentUser;
    return user ? user->employeename() : QString();
}

QString employeeCode()
{
    const auto& user = session().gCurrentUser;
    return user ? user->employeecode() : QString();
}

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace

QString reportFilePath(const char* file)
{
    // Built from the program's own folder, so the working directory has no influence on which
    // report is found.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + QLatin1String(file);
}

db::Result loadPrepaidRequests(db::Database& d, const QString& revenueId)
{
    return d.call(QStringLiteral("RADIOLOGY..spRadio_SearchPrepaidRequest"), {revenueId});
}

void recognizePrepaidRequest(db::Database& d, const QString& refNum, const QString& employeeCode)
{
    d.call(QStringLiteral("Radiology..spRadio_PrepaidRequestPrintStatus"), {refNum.trimmed(), employeeCode});
}

void showRequestForm(const QString& refNum, const QString& hospNum)
{
    // The report takes its values by position. The empty fifth value holds its place, so that the
    // employee name stays sixth and the hospital number seventh.
    const auto& s = session();
    if (!ModFunc::OpenReport(reportFilePath("RadioConsultationCharged.rpt"), QStringLiteral("RADIOLOGY"),
                             {refNum, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, QString(),
                              employeeName(), hospNum}))
        return;
    // The sub-reports are opened after the main report and before it is shown. If either cannot be
    // opened, the function returns and no window appears.
    if (s.gSiteCode == QLatin1String("QRM"))
        for (const char* sub : {"ItemCharged", "ItemCharged2"})
            if (!ModFunc::OpenReportWithCompany(QLatin1String(sub), QStringLiteral("RADIOLOGY"),
                                                {refNum, s.gSectionRevenueId, hospNum}))
                return;
    ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), false, QString(), QString(), QString());
}

db::Result loadPackageRequests(db::Database& d)
{
    return d.call(QStringLiteral("Radiology..Radio_Package_SearchRequest"), {QString()});
}

QString packagePaperPath(PackagePaper paper)
{
    // The request form uses the same report file as showRequestForm; any other paper value gives
    // the charge slip.
    return reportFilePath(paper == PackagePaper::RequestForm ? "RadioConsultationCharged.rpt"
                                                          : "ChargeSlip_NewFormat.rpt");
}

bool printPackagePaper(db::Database& d, const PackageRequest& request, PackagePaper paper, const QString& path)
{
    // A reference, not a copy: the section values read further down are those in force after the
    // switch.
    auto& s = session();
    // The paper is the request's section's; the clerk's section comes back.
    const SectionScope scope;
    // The setup is loaded after the switch because it is looked up by the session's revenue id at
    // that moment. Outside all-sections mode the clerk's current section is used as it is.
    if (s.gUnifiedSections) {
        StoredProcs::SwitchSection(request.revenueId);
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
    }
    logPhrase(paper == PackagePaper::RequestForm ? QStringLiteral("Click Print Package Request Form")
                                                 : QStringLiteral("Click Print Package Charge Slip; "));
    // Checked before anything is opened. Like the other early returns, it answers false before the
    // stamp, so the request stays in the list.
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return false;
    }
    const bool requestForm = paper == PackagePaper::RequestForm;
    // The two reports expect different orders: the form takes hospital name then address, the slip
    // address then name. Only the slip takes the admission number, trimmed.
    const QVariantList values =
        requestForm ? QVariantList{request.refNum, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress,
                                   QString(), employeeName(), request.hospNum}
                    : QVariantList{request.refNum, request.idNum.trimmed(), s.gSectionRevenueId,
                                   s.gHospitalAddress, s.gHospitalName, employeeName()};
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), values))
        return false;
    // Lay the paper out before it is shown: a report that cannot be laid out
    // is said here and leaves the request waiting.
    try {
        ModFunc::gReport->document();
    } catch (const std::exception& e) {
        // Drops the report that failed, so the shared gReport does not keep it after the error.
        ModFunc::gReport.reset();
        ui::ui().showError(QStringLiteral("The paper could not be printed; the request stays in the list."), e);
        return false;
    }
    ModFunc::ShowReport(false, requestForm ? QStringLiteral("Radiology Request Form") : QStringLiteral("CHARGESLIP"),
                        false, QString(), QString(), QString());
    // The mark goes on the ward's log book entry, which the ward writes
    // too: taken before the department's writer lock, so that while the ward
    // holds it the mark waits holding nothing another save needs, and says so.
    requests::WaitNotice waitShown(&d);
    // The account is locked by the admission number, or by the reference number when that is
    // blank: an idNum of two spaces falls back to refNum. The log book row is named by revenue id,
    // reference and item, the same three keys the stamp uses below. A database error from here on
    // reaches the caller as an exception, with the paper already shown.
    db::Transaction tx(
        d, db::Writers::OneAtATime, db::Failures::FailTheSave,
        requests::accountRowsFirst(d, {request.idNum.trimmed().isEmpty() ? request.refNum : request.idNum}, {},
                                   QStringLiteral("the mark waits"), QStringLiteral("Print it again"),
                                   {{QStringLiteral("STATION..tbNurseLogBook"),
                                     QStringLiteral("RevenueID = ? AND ReferenceNum = ? AND ItemID = ?"),
                                     {request.revenueId, request.refNum, request.itemId},
                                     QStringLiteral("the ward's log book entry of %1").arg(request.refNum.trimmed()),
                                     QStringLiteral("the ward")}}));
    d.call(QStringLiteral("STATION..spRadio_PackagePaperPrinted"),
           {request.revenueId, request.refNum, request.itemId, employeeCode()});
    tx.commit();
    // Reached only after the commit; the caller takes true as the sign to read the list again.
    return true;
}

QString notValidForPrintingMessage()
{
    return QStringLiteral("Request not valid for printing.");
}

QString allAcknowledgedMessage()
{
    return QStringLiteral("All requests have been acknowledged.");
}

} // namespace talvir::ward
