/*
 * Takes the user from a command on the main window to the screen that serves it. The roads with a
 * picker stop without opening anything when the pick comes back empty or not valid. What was
 * picked travels to open() as a map from property name to value, while the daily report and the
 * inquiry leave their choice in the shared session, which must be set before the screen opens.
 * Roads that start from a picked result or request number meet in OpenResultByRequestNum, which
 * finds the form.
 */
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "shell/chargelaunch.h"
#include "shell/frmmain.h"
#include "shell/roads.h"
#include "shell/screennames.h"
#include "suite/agent.h"
#include "suite/currentuser.h"
#include <QMenu>

// The roads that start at the main window and lead through a picker into a
// screen: the out-patient charge launch, the film shortcuts, the older road
// to results and the report shortcuts.

namespace talvir {

void frmMain::cmdCharge_Click()
{
    if (!holds(2, QStringLiteral("frmOutPatient")))
        return;
    auto& s = session();
    // The patient search lists the out-patients; it hands the chosen one back.
    ui::ScreenCall search;
    search.owner = this;
    search.handOver = {
        {QStringLiteral("Criteria"), QString()}, {QStringLiteral("Kind"), 204}, {QStringLiteral("Mode"), true}};
    // The search is asked for the same names that fromValues reads back below. "Valid" is extra:
    // it tells a choice from a cancel, and a reply without it reads as false.
    search.readBack = OutPatient::fieldNames();
    search.readBack << QStringLiteral("Valid");
    ui::openScreen(QStringLiteral("RadioSearch.PatientListing"), search);
    if (!search.reply.value(QStringLiteral("Valid")).toBool())
        return;
    const OutPatient patient = OutPatient::fromValues(search.reply);

    QVariantMap fill;
    // fill is declared outside the block so that frmOutPatient opens after it: an error raised by
    // that form is not reported as an unreadable account.
    try {
        // The account's judge, before a priced form shows (the save judges
        // again): the list offers admission numbers too.
        const auto verdict =
            requests::accountBar(userDb(), patient.Idnumber, requests::ChargeRoad::Entry, {s.gSectionCode});
        if (const auto refusal =
                chargeRefusal(patient, StoredProcs::GetServerDateText(), s.gAllowChargePersonal, verdict)) {
            ui::MsgBox(refusal->text, ui::Buttons::OK, refusal->icon, refusal->title);
            return;
        }
        const AccountInfo account = lookUpAccount(userDb(), patient.Idnumber);
        fill = outPatientFill(patient, account, s.gOutsideDoctors,
                              ModFunc::GetFileNumber(patient.HospitalNumber.trimmed()),
                              lookUpVisitDoctor(userDb(), patient.Idnumber));
        if (clerkNumbersSlips(s.gSectionCode)) {
            auto slip = clerkSlipNumber(userDb(), s.gSectionCode, s.gLoginEmployeeCode);
            if (!slip) {
                open(QStringLiteral("frmChargeSlip")); // the clerk records a number first
                // Read again because the form may have been closed without a number; the charge
                // then opens with no slip filled in, and the clerk is not asked twice.
                slip = clerkSlipNumber(userDb(), s.gSectionCode, s.gLoginEmployeeCode);
            }
            if (slip)
                fill.insert(QStringLiteral("txtCSlip.text"), *slip);
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's account could not be read; nothing was charged."), e);
        return;
    }
    open(QStringLiteral("frmOutPatient"), 0, fill);
}

void frmMain::OpenFilmBorrowing()
{
    const QString request = pickRequestFile(this);
    if (!request.isEmpty())
        open(QStringLiteral("frmBorrow"), 0, {{QStringLiteral("RequestNum"), request}});
}

void frmMain::AdjustFilms()
{
    // The film dialogs record what they are given themselves: the main
    // window only picks the request and opens the right one.
    const QString request = pickRequestFile(this);
    if (request.isEmpty())
        return;
    const QVariantMap handOver = {{QStringLiteral("RequestNum"), request}};
    // Only the value 1 leads to the question below; any other goes straight to the inventory.
    if (FilmAdjustOrWaste != 1) {
        open(QStringLiteral("frmFilmInventory"), 0, handOver);
        return;
    }
    const bool used = ui::MsgBox(QStringLiteral("Adjust Films Used?"), ui::Buttons::YesNo, ui::Icon::Question,
                                 QStringLiteral("FilmsUsed/Waste Update"), ui::Answer::No) == ui::Answer::Yes;
    open(used ? QStringLiteral("frmFilmsUsedEntry") : QStringLiteral("frmFilmsWasteEntry"), 0, handOver);
}

void frmMain::OpenResultByRequestNum(const QString& requestNum)
{
    QString formType;
    try {
        const auto type = resultFormType(userDb(), session().gSectionRevenueId, requestNum);
        // A request without a format opens nothing and shows no message here.
        if (!type)
            return;
        formType = *type;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result's format could not be read."), e);
        return;
    }
    // The form and the property that receives the number are chosen together, since the property's
    // name may differ from form to form.
    const ResultForm form = resultFormFor(formType, session().gSiteCode);
    open(form.name, 0, {{form.property, requestNum}});
}

void frmMain::OpenResultFromRequestSearch()
{
    const QString request = pickRequestForResult(this);
    if (!request.isEmpty())
        OpenResultByRequestNum(request);
}

void frmMain::OpenResultForCurrentRequest()
{
    auto& s = session();
    if (s.gSectionCode == QLatin1String("CTSCAN")) {
        // The pick replaces the session's current request even when cancelled, which leaves it
        // empty.
        s.gCurrentRequestNum = pickRequestForResult(this);
        if (!s.gCurrentRequestNum.isEmpty())
            OpenResultByRequestNum(s.gCurrentRequestNum);
        return;
    }
    // With no format given, the site code alone decides, and the database is not asked.
    const ResultForm form = resultFormFor(QString(), s.gSiteCode);
    open(form.name, 0, {{form.property, s.gCurrentRequestNum}});
}

void frmMain::OpenResultInquiry()
{
    auto& s = session();
    // The menu needs both conditions: ULTRA with a size of 2 gets it, ULTRA with 1 goes on to the
    // worklist.
    if (s.gSectionCode != QLatin1String("ULTRA") || s.gUserRadioSectionId.size() < 2) {
        s.gEntryModule = QStringLiteral("RETRIEVE");
        if (s.gSectionCode == QLatin1String("CTSCAN"))
            OpenFormattedResult();
        else
            ShowOlderWorklist();
        return;
    }
    mnuInquiry->popup(QCursor::pos());
}

void frmMain::ShowOlderWorklist()
{
    open(QStringLiteral("frmStatusPatientList"));
}

void frmMain::OpenRetrievalByResultCode()
{
    const QString code = pickResultCode(this);
    if (!code.isEmpty())
        open(QStringLiteral("frmRetrieve"), 0, {{QStringLiteral("RequestNum"), code}});
}

void frmMain::OpenFormattedResult()
{
    const QString code = pickResultCode(this);
    if (!code.isEmpty())
        OpenResultByRequestNum(code);
}

void frmMain::OpenDateRangeReport(const QString& reportCode, const QString& revenueId)
{
    QVariantMap handOver = {{QStringLiteral("ReportCode"), reportCode}};
    // Null and empty differ here: QString() leaves RevID out, while an empty but non-null text is
    // still handed over.
    if (!revenueId.isNull())
        handOver.insert(QStringLiteral("RevID"), revenueId);
    open(QStringLiteral("frmDateRange"), 0, handOver);
}

void frmMain::OpenDailyReport(const QString& kind, const QString& sectionNumber)
{
    auto& s = session();
    s.gDailyReportKind = kind;
    // An empty number keeps the chosen section's; a given one stays in the session after the
    // report, until a section choice or log-off changes it.
    if (!sectionNumber.isEmpty())
        s.gSectionNumber = sectionNumber;
    open(QStringLiteral("frmDaily"));
}

} // namespace talvir
