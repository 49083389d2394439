#include "requests/entrysave.h"
#include "common/clsfunction.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "common/modfunc_reports.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "requests/entrygrid.h"
#include "requests/inpatientsave.h"
#include "suite/currentuser.h"
#include <QCoreApplication>

namespace talvir::requests {

namespace {

// With unified sections a save issues a slip per section; the numbers are
// forgotten once the road is done with them, saved or not.
void forgetIssuedSlips()
{
    if (session().gUnifiedSections)
        StoredProcs::ClearIssuedSlipNumbers();
}

void printSlip(const EntrySaveRoad& road, const QString& slip)
{
    if (session().gClientForm)
        road.printFormVersion2(slip);
    else
        road.printForm(slip);
}

} // namespace

void logEntryPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

bool refuseUnknownExamLine(EntryGrid& grid, int codeColumn, const std::vector<CodedLine>& lines,
                           const QString& title)
{
    try {
        const auto unknown = unknownExamLine(userDb(), session(), lines);
        if (!unknown)
            return false;
        ui::MsgBox(unknown->message, ui::Buttons::OK, ui::Icon::Warning, title);
        grid.jumpTo(unknown->row, codeColumn);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exams could not be looked up; nothing was saved."), e);
    }
    return true;
}

EntryWrite writeEntry(const std::function<void()>& write)
{
    ui::ui().setBusy(true);
    try {
        write();
    } catch (const db::CommittedAnswerLostError& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The request was saved."), e);
        return EntryWrite::WrittenAnswerLost;
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The request was not saved; nothing of it was written."), e);
        return EntryWrite::NotWritten;
    }
    ui::ui().setBusy(false);
    return EntryWrite::Written;
}

bool saveEntry(const EntrySaveRoad& road, BusinessAction action)
{
    if (!road.check(false))
        return false;
    const std::optional<QString> slip = road.save(action);
    if (slip || road.logUnsavedClick)
        logEntryPhrase(QStringLiteral("Click Save; "));
    forgetIssuedSlips();
    return slip.has_value();
}

bool saveAndPrintEntry(const EntrySaveRoad& road, BusinessAction action)
{
    if (!road.check(true))
        return false;
    const std::optional<QString> slip = road.save(action);
    if (!slip) {
        forgetIssuedSlips();
        return false;
    }
    logEntryPhrase(QStringLiteral("Click Save and Print; "));
    if (slip->isEmpty()) {
        // Saved, its numbers lost with the connection: the papers are
        // printed from the saved records (the message said so).
        forgetIssuedSlips();
        return true;
    }
    auto& s = session();
    ui::ui().setBusy(true);
    // Each section's papers print under its own setup; the clerk's section
    // comes back afterwards.
    const SectionScope scope;
    try {
        if (s.gUnifiedSections) {
            for (const SectionInfo& sec : sections()) {
                const QString issued = s.*sec.issuedSlip;
                if (issued.isEmpty())
                    continue;
                StoredProcs::SwitchSection(s.*sec.revenueId);
                StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
                printSlip(road, issued);
            }
        } else {
            printSlip(road, *slip);
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request was saved, but its papers could not be printed."), e);
    }
    ui::ui().setBusy(false);
    forgetIssuedSlips();
    return true;
}

void printChargeSlipAndRequestForm(const QString& slip, const QString& visitNo, const QString& hospNo)
{
    const auto& s = session();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/");
    const QString user = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    const QVariantList slipValues = {slip, visitNo.trimmed(), s.gSectionRevenueId, s.gHospitalAddress, s.gHospitalName,
                                     user};
    const QVariantList formValues = {slip, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle,
                                     user, hospNo};
    if (s.gAutoPrintForms) {
        if (ModFunc::OpenReport(folder + QStringLiteral("ChargeSlip_NewFormat.rpt"), QStringLiteral("RADIOLOGY"),
                                slipValues))
            ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), true, QString(), QString(), QString());
        if (s.gOPDRequestForm && ModFunc::OpenReport(folder + QStringLiteral("RadioConsultationCharged.rpt"),
                                                     QStringLiteral("RADIOLOGY"), formValues))
            ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), true, QString(), QString(), QString());
        return;
    }
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), folder + QStringLiteral("ChargeSlip_NewFormat.rpt"),
                           QStringLiteral("CHARGESLIP"), false, slipValues);
    if (s.gOPDRequestForm)
        ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), folder + QStringLiteral("RadioConsultationCharged.rpt"),
                               QStringLiteral("REQUESTFORM"), false, formValues);
}

} // namespace talvir::requests
