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

// The roads that start at the main window and lead through a picker into a
// screen: the out-patient charge launch, the film shortcuts, the older road
// to results and the report shortcuts.

namespace talvir {

void frmMain::cmdCharge_Click()
{
    if (!holds(2))
        return;
    auto& s = session();
    // The patient search lists the out-patients; it hands the chosen one back.
    ui::ScreenCall search;
    search.owner = this;
    search.handOver = {
        {QStringLiteral("Criteria"), QString()}, {QStringLiteral("Kind"), 204}, {QStringLiteral("Mode"), true}};
    search.readBack = OutPatient::fieldNames();
    search.readBack << QStringLiteral("Valid");
    ui::openScreen(QStringLiteral("RadioSearch.PatientListing"), search);
    if (!search.reply.value(QStringLiteral("Valid")).toBool())
        return;
    const OutPatient patient = OutPatient::fromValues(search.reply);

    QVariantMap fill;
    try {
        if (const auto refusal = chargeRefusal(patient, StoredProcs::GetServerDateText(), s.gAllowChargePersonal)) {
            ui::MsgBox(refusal->text, ui::Buttons::OK, refusal->icon, refusal->title);
            return;
        }
        const AccountInfo account = lookUpAccount(userDb(), patient.Idnumber);
        fill = outPatientFill(patient, account, s.gOutsideDoctors, QString());
        if (clerkNumbersSlips(s.gSectionCode)) {
            if (const auto slip = clerkSlipNumber(userDb(), s.gSectionCode, s.gLoginEmployeeCode))
                fill.insert(QStringLiteral("txtCSlip.text"), *slip);
            else
                open(QStringLiteral("frmChargeSlip")); // the clerk records a number first
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's account could not be read; nothing was charged."), e);
        return;
    }
    ui::ScreenCall entry;
    entry.owner = this;
    entry.handOver = fill;
    ui::openScreen(QStringLiteral("frmOutPatient"), entry);
}

void frmMain::OpenFilmBorrowing()
{
    const QString request = pickRequestFile(this);
    if (request.isEmpty())
        return;
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("RequestNum"), request}};
    ui::openScreen(QStringLiteral("frmBorrow"), call);
}

void frmMain::AdjustFilms()
{
    // The film dialogs record what they are given themselves: the main
    // window only picks the request and opens the right one.
    const QString request = pickRequestFile(this);
    if (request.isEmpty())
        return;
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("RequestNum"), request}};
    if (FilmAdjustOrWaste != 1) {
        ui::openScreen(QStringLiteral("frmFilmInventory"), call);
        return;
    }
    const bool used = ui::MsgBox(QStringLiteral("Adjust Films Used?"), ui::Buttons::YesNo, ui::Icon::Question,
                                 QStringLiteral("FilmsUsed/Waste Update"), ui::Answer::No) == ui::Answer::Yes;
    ui::openScreen(used ? QStringLiteral("frmFilmsUsedEntry") : QStringLiteral("frmFilmsWasteEntry"), call);
}

void frmMain::OpenResultByRequestNum(const QString& requestNum)
{
    QString formType;
    try {
        const auto type = resultFormType(userDb(), session().gSectionRevenueId, requestNum);
        if (!type)
            return;
        formType = *type;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result's format could not be read."), e);
        return;
    }
    const ResultForm form = resultFormFor(formType, session().gSiteCode);
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{form.property, requestNum}};
    ui::openScreen(form.name, call);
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
        s.gCurrentRequestNum = pickRequestForResult(this);
        if (!s.gCurrentRequestNum.isEmpty())
            OpenResultByRequestNum(s.gCurrentRequestNum);
        return;
    }
    const ResultForm form = resultFormFor(QString(), s.gSiteCode);
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{form.property, s.gCurrentRequestNum}};
    ui::openScreen(form.name, call);
}

void frmMain::OpenResultInquiry()
{
    auto& s = session();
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
    if (code.isEmpty())
        return;
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("RequestNum"), code}};
    ui::openScreen(QStringLiteral("frmRetrieve"), call);
}

void frmMain::OpenFormattedResult()
{
    const QString code = pickResultCode(this);
    if (!code.isEmpty())
        OpenResultByRequestNum(code);
}

void frmMain::OpenDateRangeReport(const QString& reportCode, const QString& revenueId)
{
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("ReportCode"), reportCode}};
    if (!revenueId.isNull())
        call.handOver.insert(QStringLiteral("RevID"), revenueId);
    ui::openScreen(QStringLiteral("frmDateRange"), call);
}

void frmMain::OpenDailyReport(const QString& kind, const QString& sectionNumber)
{
    auto& s = session();
    s.gDailyReportKind = kind;
    if (!sectionNumber.isEmpty())
        s.gSectionNumber = sectionNumber;
    open(QStringLiteral("frmDaily"));
}

} // namespace talvir
