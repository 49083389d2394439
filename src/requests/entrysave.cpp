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
#include <QUuid>
#include <QVariant>
#include <utility>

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

namespace {

const QString kNotSaved = QStringLiteral("The request was not saved; nothing of it was written.");

// The road being taken: whether its checks passed and whether its write
// committed, so that a failure after the write is never said as "not saved".
struct RoadRun {
    bool checked = false;
    bool written = false;
    bool failedAfterWrite = false;
};
RoadRun* currentRun = nullptr;

// A form's checks, then its save, as one step: a failure anywhere in them
// (a look-up of the checks, the write, what the form does after it) is said
// once, with what it means for the entry, and never leaves the road. The
// last slip issued, or nothing when refused or failed.
std::optional<QString> runRoad(const EntrySaveRoad& road, bool printing, BusinessAction action, RoadRun& run)
{
    RoadRun* const outer = std::exchange(currentRun, &run);
    std::optional<QString> slip;
    try {
        if (road.check(printing)) {
            run.checked = true;
            slip = road.save(action);
        }
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        run.failedAfterWrite = run.written;
        if (run.written)
            ui::ui().showError(
                QStringLiteral("The request was saved, but what follows its save could not be finished."), e);
        else
            ui::ui().showError(kNotSaved, e);
    }
    currentRun = outer;
    return slip;
}

} // namespace

namespace {

const char* const kEntryProperty = "talvirEntry";

// A form's entry: the same for every Save pressed on the form.
QString entryKey(QObject* form)
{
    if (!form)
        return {};
    QVariant key = form->property(kEntryProperty);
    if (!key.isValid()) {
        key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        form->setProperty(kEntryProperty, key);
    }
    return key.toString();
}

} // namespace

QString leaveUnsavedQuestion(QObject* form, const QString& notSaved, const QString& leave)
{
    const QVariant key = form ? form->property(kEntryProperty) : QVariant();
    db::Database* d = session().gCurrentUser ? session().gCurrentUser->SqlConnection() : nullptr;
    if (d && key.isValid() && d->hasPendingSaveOf(key.toString()))
        return QStringLiteral("Whether this entry was saved is not known yet: the connection to the database "
                              "server ended while it was being written. You will be told what became of it: the "
                              "program learns it before your next save or at your next log-in here. %1")
            .arg(leave);
    return notSaved;
}

QString entryWhat(const QString& kind, const QString& lastName, const QString& firstName, const QString& number)
{
    QString name = lastName.trimmed();
    if (!firstName.trimmed().isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + firstName.trimmed();
    QString what = kind;
    if (!name.isEmpty())
        what += QStringLiteral(" of ") + name;
    if (!number.trimmed().isEmpty())
        what += QStringLiteral(" (%1)").arg(number.trimmed());
    return what;
}

WaitNotice::WaitNotice(db::Database* d) : d_(d)
{
    if (!d_)
        return;
    before_ = d_->waitObserver();
    d_->setWaitObserver([](const QString& waitingFor) { ui::ui().showWaiting(waitingFor); });
}

WaitNotice::~WaitNotice()
{
    if (!d_)
        return;
    d_->setWaitObserver(std::move(before_));
    ui::ui().showWaiting(QString());
}

EntryWrite writeEntry(QObject* form, const QString& what, const std::function<void()>& write)
{
    // The save is this form's entry (see Database::begin); without a
    // connection the write fails on its own.
    std::optional<db::SaveLabel> label;
    if (session().gCurrentUser && session().gCurrentUser->SqlConnection())
        label.emplace(*session().gCurrentUser->SqlConnection(), db::SaveOf{what, entryKey(form)});
    // A save waiting for billing to finish writing the patient's account
    // says so on the form while it waits.
    WaitNotice waitShown(label ? session().gCurrentUser->SqlConnection() : nullptr);
    ui::ui().setBusy(true);
    const auto written = [](EntryWrite how) {
        if (currentRun)
            currentRun->written = true;
        return how;
    };
    try {
        write();
    } catch (const db::CommittedAnswerLostError& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The request was saved."), e);
        return written(EntryWrite::WrittenAnswerLost);
    } catch (const db::EarlierSaveWrittenError& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(kNotSaved, e);
        if (e.sameEntry())
            return written(EntryWrite::WrittenAnswerLost);
        return EntryWrite::NotWritten;
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(kNotSaved, e);
        return EntryWrite::NotWritten;
    }
    ui::ui().setBusy(false);
    return written(EntryWrite::Written);
}

bool saveEntry(const EntrySaveRoad& road, BusinessAction action)
{
    if (road.grid && road.grid->refuseUnconfirmed())
        return false;
    RoadRun run;
    const std::optional<QString> slip = runRoad(road, false, action, run);
    if (slip || (run.checked && road.logUnsavedClick))
        logEntryPhrase(QStringLiteral("Click Save; "));
    forgetIssuedSlips();
    return slip.has_value() || run.failedAfterWrite;
}

bool saveAndPrintEntry(const EntrySaveRoad& road, BusinessAction action)
{
    if (road.grid && road.grid->refuseUnconfirmed())
        return false;
    RoadRun run;
    const std::optional<QString> slip = runRoad(road, true, action, run);
    if (!slip) {
        forgetIssuedSlips();
        return run.failedAfterWrite;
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
