/*
 * Fills the screen registry with the program's screens and their plain titles, and wraps a few
 * registered screens as functions that return a chosen number. Screens are tied together by name
 * alone: the text given at registration, in the title table and in a picker has to be the same.
 * The pickers go through one helper, which hands values to the screen, opens it and reads two
 * values back. registerAllScreens has to run before a picker is used, or the picker's name has no
 * screen behind it.
 */
#include "shell/screennames.h"
#include "cashier/screens.h"
#include "common/frmcolorscheme.h"
#include "common/session.h"
#include "films/screens.h"
#include "forms/screens.h"
#include "inquiry/screens.h"
#include "lookups/screens.h"
#include "nuclear/screens.h"
#include "orders/screens.h"
#include "patients/screens.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/assessmentscreens.h"
#include "requests/inpatientscreens.h"
#include "requests/outpatientscreens.h"
#include "requests/receivablescreens.h"
#include "requests/walkinscreens.h"
#include "resultentry/frmresultentry.h"
#include "results/screens.h"
#include "setup/screens.h"
#include "shell/frmchargeslip.h"
#include "shell/frmintro.h"
#include "reportsui/screens.h"
#include "tracking/screens.h"
#include "users/screens.h"
#include "ward/screens.h"
#include "worklist/screens.h"
#include <QCoreApplication>

namespace talvir {

// Each subsystem registers its own screens through one call here, so a new subsystem needs its
// include above and its line in this list. Screens that belong to no subsystem are registered
// directly at the end.
void registerAllScreens()
{
    // The titles are set from here too, so a caller of registerAllScreens need not call
    // describeScreens itself.
    describeScreens();
    registerLookupsScreens();
    registerPatientsScreens();
    registerResultsScreens();
    registerUsersScreens();
    registerFilmsScreens();
    registerOutPatientScreens();
    worklist::registerWorklistScreens();
    registerInPatientScreens();
    registerWalkInScreens();
    registerAssessmentScreens();
    registerReceivableScreens();
    cashier::registerCashierScreens();
    ward::registerWardScreens();
    orders::registerOrdersScreens();
    tracking::registerTrackingScreens();
    reportsui::registerReportsScreens();
    setup::registerSetupScreens();
    forms::registerFormsScreens();
    nuclear::registerNuclearScreens();
    resultentry::registerResultEntryScreens();
    inquiry::registerInquiryScreens();
    // The shell's and the shared procedures' own.
    ui::registerScreen(QStringLiteral("frmColorScheme"),
                       ui::modalScreen([](QWidget* owner) { return new frmColorScheme(owner); }));
    ui::registerScreen(QStringLiteral("frmChargeSlip"),
                       ui::modalScreen([](QWidget* owner) { return new frmChargeSlip(owner); }));
    // frmIntro is registered with its own function instead of modalScreen because it takes two
    // callbacks and is not shown on every opening. The form is a local object, so it is gone when
    // the function returns and nothing may keep a pointer to it.
    ui::registerScreen(QStringLiteral("frmIntro"), [](ui::ScreenCall& c) {
        frmIntro intro(
            [] {
                // The main window is looked up when the callback runs, not when the screen is
                // registered, since it may not exist yet at that time; if it is not found, nothing
                // is shown.
                if (QWidget* main = ui::findForm(QStringLiteral("frmMain")))
                    main->show();
            },
            [] { QCoreApplication::exit(0); }, c.owner);
        // Form_Load runs on every opening, even when the window is not shown afterwards, so
        // whatever it does cannot depend on the user seeing the form.
        intro.Form_Load();
        // Only with gUnifiedSections are the counts filled in, before the window appears, and the
        // modal result passed back. Otherwise the call ends here and c.result keeps the value it
        // came with.
        if (session().gUnifiedSections) {
            intro.ShowSectionCounts();
            c.result = ui::ui().showModal(&intro);
        }
    });
}

// Sets titles only and registers nothing: a name in the table opens a real screen only when a
// subsystem registers that name as well.
void describeScreens()
{
    // Each pair is the screen's name, then its title. The name is the lookup key and must keep its
    // exact spelling, odd ones included; the title is only for display and may repeat, as it does
    // for frmResultEntry and frmResultEntry_QUOLT. Both are read as Latin-1, so other characters
    // would come out wrong.
    static const char* const names[][2] = {
        {"frmStatusPatientList_New", "The request worklist"},
        {"frmReportBrowser", "The report browser"},
        {"frmRequestLab", "Laboratory request entry"},
        {"frmAssess", "Assessment entry"},
        {"frmInPatient", "In-patient request entry"},
        {"frmOutPatient", "Out-patient request entry"},
        {"frmChargeSlip", "The charge-slip number"},
        {"frmPHEntry", "Pharmacy request entry"},
        {"frmCSEntry", "CSR request entry"},
        {"frmCashList", "The cash patient list"},
        {"frmBorrow", "Film folder lending"},
        {"frmBorrowedFilmStatus", "The status of lent film folders"},
        {"frmExamBuild", "The examination master"},
        {"frmInterpretBuild", "Coded interpretations"},
        {"frmBuildFormFormats", "Result formats"},
        {"frmBuildFilms", "Film types"},
        {"frmSetup", "The section setup"},
        {"frmPassEntry", "The user logs"},
        {"frmScheduling", "Exam scheduling"},
        {"frmReceivableSearch", "Receivable entry"},
        {"frmUserRights", "User rights"},
        {"frmCensus", "The in-patient census"},
        {"frmFileNumbers", "The file numbers inquiry"},
        {"frmLedger", "The patient's ledger"},
        {"frmVerifySlip", "Slip verification"},
        {"frmReprint", "The charge slip reprint"},
        {"frmWalkInUpdate", "The walk-in master file"},
        {"frmCancellation", "Request cancellation"},
        {"frmAssessStatus", "The assessment status"},
        {"frmAssessmentStatus", "The section's assessment status"},
        {"frmCashCommunication", "The paid cash assessments"},
        {"frmRequestStatus", "The request status board"},
        {"frmRequestFormPackage", "Prepaid requests"},
        {"frmPrepaidRequest", "Package requests"},
        {"frmNursingRequest", "The pending ward requests"},
        {"frmRequestPrinting", "Request printing"},
        {"frmEditAppointment", "The appointment list"},
        {"frmAppointment", "A new appointment"},
        {"frmAdmittedER", "The consolidated patient search"},
        {"frmRequestNumEntry", "Result cancellation"},
        {"frmBuildTAT", "Turn-around time targets"},
        {"frmAccess", "The access check"},
        {"frmCreditMemo", "Credit memos"},
        {"frmDischargeNotice", "The discharge notices"},
        {"frmClearPatient", "Discharge clearance"},
        {"frmFilms", "Films of the request"},
        {"frmFilmsReleased", "Films released"},
        {"frmFilmsUsedEntry", "Films used"},
        {"frmFilmsWasteEntry", "Films wasted"},
        {"frmFilmInventory", "The film inventory entry"},
        {"frmDateRange", "The report"},
        {"frmMammoRep", "The older report menu"},
        {"frmDaily", "The daily report"},
        {"frmSearchPatient", "The patient search"},
        {"frmBorrowReport", "The film lending report"},
        {"frmReturnReport", "The film return report"},
        {"frmResultEntry", "Result entry"},
        {"frmResultEntry_QUOLT", "Result entry"},
        {"frmStatusPatientList", "The older request list"},
        {"frmRetrieve", "Result retrieval"},
        {"frmResultFormat", "The result format chooser"},
        {"frmVerificationList", "The verification list"},
        {"frmCancelResult", "Cancel result"},
        {"frmSonohysterogram", "The sonohysterogram form"},
        {"frmCongenitalAnomaly", "The congenital anomaly form"},
        {"frmFirstTrimesterV1", "The first-trimester form"},
        {"frmFirstTrimesterV2", "The first-trimester form"},
        {"frmGynecologicUS", "The gynecologic ultrasound form"},
        {"frmHSSG", "The hystero-salpingo-sonography form"},
        {"frmTwin", "The twin pregnancy form"},
        {"frmTwinFirstTri", "The first-trimester twin form"},
        {"frmBiophysicalScoring", "The biophysical scoring form"},
        {"frmFetoPlacentalDopplerVelocimetry", "The feto-placental Doppler form"},
        {"frmSecondThirdTriUS_V1", "The second and third trimester form"},
        {"frmBiophysicalProfileScoring", "The biophysical profile scoring form"},
        {"frmBPSDoppler", "The biophysical scoring Doppler form"},
        {"frmGynecologicWithColorFlow", "The gynecologic colour-flow form"},
        {"frmCongenital", "The congenital anomaly scan form"},
        {"frmTVS_V1", "The transvaginal ultrasound form"},
        {"frmObstetrics", "The obstetric ultrasound form"},
        {"frmPelvis", "The pelvic ultrasound form"},
        {"frmBiophysical", "The biophysical profile form"},
        {"frmCoronaryAngiogram", "The coronary CT angiogram form"},
        {"frmDopplerVelocity", "The Doppler velocity form"},
        {"frmFetalAnomalies", "The fetal anomalies form"},
        {"frmCongenitalAnomality", "The congenital anomalies form"},
        {"ModFunc.PickRequestFile", "The patient's request list"},
        {"ModFunc.PickResultCode", "The saved results list"},
        {"clsRequestSearch", "The request search"},
    };
    for (const auto& n : names)
        ui::setScreenTitle(QString::fromLatin1(n[0]), QString::fromLatin1(n[1]));
}

namespace {
// Opens a picker screen by name and returns the number it leaves in its reply. handOver carries
// the values the screen is given before the user chooses; an empty map gives it none.
QString pick(const char* name, QWidget* owner, const QVariantMap& handOver)
{
    ui::ScreenCall call;
    call.owner = owner;
    call.handOver = handOver;
    // These are the only two values asked back, and the names must match what the picker screens
    // call them. The result picker, too, delivers its number as RequestNum.
    call.readBack = {QStringLiteral("Valid"), QStringLiteral("RequestNum")};
    ui::openScreen(QString::fromLatin1(name), call);
    // Valid decides, not the number: a RequestNum that comes back without a true Valid is dropped.
    // A reply with no Valid at all, as when the screen fills in nothing, reads as false and gives
    // empty text.
    return call.reply.value(QStringLiteral("Valid")).toBool()
               ? call.reply.value(QStringLiteral("RequestNum")).toString()
               : QString();
}
} // namespace

QString pickRequestFile(QWidget* owner)
{
    return pick("ModFunc.PickRequestFile", owner, {});
}

// Opens the same screen as pickRequestForResult; only CancelMode differs. The revenue id is taken
// from the session at the moment of the call, so the search follows the section then in use.
QString pickRequestForCancellation(QWidget* owner)
{
    return pick("clsRequestSearch", owner,
                {{QStringLiteral("RevenueID"), session().gSectionRevenueId}, {QStringLiteral("CancelMode"), true}});
}

// CancelMode is handed over as false rather than left out, so the screen's mode never rests on a
// default or on an earlier opening.
QString pickRequestForResult(QWidget* owner)
{
    return pick("clsRequestSearch", owner,
                {{QStringLiteral("RevenueID"), session().gSectionRevenueId}, {QStringLiteral("CancelMode"), false}});
}

QString pickResultCode(QWidget* owner)
{
    return pick("ModFunc.PickResultCode", owner, {});
}

} // namespace talvir
