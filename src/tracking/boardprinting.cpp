/*
 * Prints a board row's request form and charge slip from report files in the application's Reports
 * folder. Both functions guard the session's section with a SectionScope, log the click and hand
 * the report its parameters by position. The section id among those parameters is read from the
 * session, so any switch to the row's section must happen before they are built.
 */
#include "tracking/boardprinting.h"
#include "common/clsfunction.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include <QCoreApplication>

namespace talvir::tracking {

namespace {

// The board lists saved requests: their slip and request form were printed
// with the save, so what it prints is a reprint and its foot says so.
const QVariant kReprint(true);

QString reportPath(const QString& file)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + file;
}

// Gives an empty name when the session holds no current user.
QString employeeName()
{
    const auto& user = session().gCurrentUser;
    return user ? user->employeename() : QString();
}

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// Moves the session to the row's section and its setup; the caller's
// SectionScope puts the clerk's section back.
void switchToRowSection(const BoardRow& row)
{
    // The setup is loaded for the section id read back from the session, so the switch has to come
    // first.
    StoredProcs::SwitchSection(row.cell(ColRevenueID).trimmed());
    StoredProcs::LoadSectionSetup(session().gSectionRevenueId);
}

} // namespace

void printRequestForm(const BoardRow& row)
{
    // Created before any switch, so that leaving by one of the early returns below also restores
    // the clerk's section.
    const SectionScope scope;
    auto& s = session();
    const QString refNum = row.cell(ColRefNum);
    const QString hospNum = row.cell(ColHospNum);
    // Outside all-sections mode the form uses the section the session is already in, whereas the
    // charge slip always switches.
    if (s.gUnifiedSections)
        switchToRowSection(row);
    logPhrase(QStringLiteral("Click Print Request Form; "));
    const QString file = s.gSiteCode.trimmed() == u"ZELKAN" ? QStringLiteral("RadioConsultation_Version2.rpt")
                                                           : QStringLiteral("RadioConsultationCharged.rpt");
    if (!ModFunc::OpenReport(reportPath(file), QStringLiteral("RADIOLOGY"),
                             {refNum, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle,
                              employeeName(), hospNum, kReprint}))
        return;
    // These item lists are opened after the main report and before it is shown. If one cannot be
    // opened, the function returns and no form appears.
    if (s.gSiteCode.trimmed() == u"QRM")
        for (const char* sub : {"ItemCharged", "ItemCharged2"})
            if (!ModFunc::OpenReportWithCompany(QLatin1String(sub), QStringLiteral("RADIOLOGY"),
                                                {refNum, s.gSectionRevenueId, hospNum}))
                return;
    ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), false, QString(), QString(), QString());
}

void printChargeSlip(const BoardRow& row)
{
    // A refusal with text is shown to the clerk, and one with empty text ends silently. Either way
    // this happens before the section switch and the log entry, so a refused slip leaves neither
    // behind.
    if (const auto refusal = chargeSlipRefusal(row)) {
        if (!refusal->isEmpty())
            ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::None);
        return;
    }
    const SectionScope scope;
    auto& s = session();
    switchToRowSection(row);
    logPhrase(QStringLiteral("Click Print Request Form from Communication; "));
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), reportPath(QStringLiteral("ChargeSlip_NewFormat.rpt")),
                           QStringLiteral("CHARGESLIP"), false,
                           {row.cell(ColRefNum), row.cell(ColIdNum).trimmed(), s.gSectionRevenueId,
                            s.gHospitalAddress, s.gHospitalName, employeeName(), kReprint});
}

} // namespace talvir::tracking
