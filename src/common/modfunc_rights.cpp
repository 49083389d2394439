/*
 * Decides what the logged-in user may do and switches the forms' controls to match. An employee's
 * stored rights text is split into numeric codes, and kGrants ties a code to its controls and to
 * any access the workstation must have as well. ApplyUserRights sets all governed controls in one
 * pass and DisableMainMenu switches the listed ones off again, while HoldsRight answers for a
 * single command at the moment it is used. HoldsRight and the two SayNoRight functions share
 * rightsNotRead, so the message should follow directly on the check that refused.
 */
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "server/users.h"
#include "suite/currentuser.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>
#include <utility>

namespace talvir::ModFunc {

namespace {

// A condition of the workstation, not of the user, that must hold besides the right itself.
enum class Needs { Nothing, Charging, ResultEntry };

struct Target {
    const char* form;
    const char* control;
};

// The initializer_list does not own its elements. The entries of kGrants live at namespace scope,
// which keeps their lists alive; a Grant built inside a function and kept longer would point at
// dead elements.
struct Grant {
    int code;
    Needs needs;
    std::initializer_list<Target> controls;
};

const char* kMain = "frmMain";
const char* kBrowser = "frmReportBrowser";
const char* kSpell = "frmSpellCheckWord";

// What each right switches on.
const Grant kGrants[] = {
    {1, Needs::Charging, {{kMain, "btnAssessment"}, {kMain, "mnuAssessment"}, {kMain, "mnuCashCommunication"}}},
    {2,
     Needs::Charging,
     {{kMain, "fraOutPatientRequest"}, {kMain, "cmdCash"}, {kMain, "cmdCharge"}, {kMain, "mnuOutPatient"}}},
    {3, Needs::Charging, {{kMain, "btnInRequest"}, {kMain, "mnuInPatient"}}},
    {4,
     Needs::ResultEntry,
     {{kMain, "mnuResultEntry"},
      {kMain, "Image1"},
      {kMain, "mnuInquiryWorklist"},
      {kMain, "mnuInquiryFree"},
      {kMain, "mnuInquiryFormatted"}}},
    // The older road's verification list, and its cancel result.
    {6, Needs::Nothing, {{kMain, "mnuInquiryVerify"}}},
    {7, Needs::Nothing, {{kMain, "btnBorrow"}, {kMain, "btnBorrowedFilmsStatus"}}},
    {9,
     Needs::Nothing,
     {{kBrowser, "btnMenu1_1"}, {kBrowser, "mnuCen"}, {kBrowser, "mnuCenSec"}, {kBrowser, "mnuCensusDaily"}}},
    {10,
     Needs::Nothing,
     {{kBrowser, "btnMenu1_0"},
      {kBrowser, "btnMenu1_2"},
      {kBrowser, "cmdRadReport_0"},
      {kBrowser, "cmdRadReport_2"},
      {kBrowser, "cmdRadReport_3"},
      {kBrowser, "cmdRadReport_4"},
      {kBrowser, "cmdRadReport_5"},
      {kBrowser, "cmdRadReport_7"},
      {kBrowser, "cmdRadReport_11"},
      // The statistical panel's one button that the log-off switches off.
      {kBrowser, "mnuTopDoctorsHMO"}}},
    {11, Needs::Nothing, {{kMain, "btnFilms"}}},
    {12, Needs::Nothing, {{kMain, "btnExam"}}},
    {13, Needs::Nothing, {{kMain, "btnInterpretation"}}},
    {14, Needs::Nothing, {{kMain, "btnDefault"}}},
    {15, Needs::Nothing, {{kMain, "btnCancellation"}, {kMain, "mnuRequestCancellation"}}},
    {16, Needs::Nothing, {{kMain, "btnAdjust"}}},
    {17, Needs::Nothing, {{kMain, "btnWaste"}}},
    {18, Needs::Nothing, {{kMain, "cmdWalkInUpdate"}}},
    {19, Needs::Nothing, {{kMain, "cmdDuplicate"}, {kMain, "mnuRequestForm"}}},
    {20, Needs::Nothing, {{kMain, "cmdSlip"}}},
    {21, Needs::Nothing, {{kMain, "cmdLedger"}, {kMain, "mnuPatientLedger"}}},
    {22, Needs::Nothing, {{kMain, "cmdFileNumbers"}}},
    {23, Needs::Nothing, {{kMain, "cmdCensus"}}},
    {24, Needs::Nothing, {{kMain, "cmdUserlogs"}}},
    {25, Needs::Nothing, {{kMain, "cmdPendingReq"}, {kMain, "mnuPendingRequest"}}},
    // The ward's orders: the pharmacy's, and the laboratory's beside it.
    {26, Needs::Nothing, {{kMain, "btnPHRequest"}, {kMain, "mnuPharmacyRequest"}, {kMain, "cmdRequestLab"}}},
    {27, Needs::Nothing, {{kMain, "btnCSRequest"}, {kMain, "mnuCSRRequest"}}},
    {28, Needs::Charging, {{kMain, "cmdReceivableEntry"}}},
    {29, Needs::Nothing, {{kMain, "btnAssessmentStatus"}}},
    {30, Needs::Nothing, {{kMain, "btnRequestStatus"}, {kMain, "btnRequestStat"}}},
    {31, Needs::Nothing, {{kBrowser, "btnMenu1_3"}}},
    {32, Needs::Nothing, {{kMain, "cmdAppointment"}}},
    {33, Needs::Nothing, {{kMain, "mnuTat"}, {kMain, "btnTargets"}}},
    {34, Needs::Nothing, {{kMain, "mnuTagRad"}}},
    {35, Needs::Nothing, {{kMain, "mnuCancelResult"}, {kMain, "mnuInquiryCancel"}}},
    {37, Needs::Nothing, {{kMain, "lblRequest"}}},
    {38, Needs::Nothing, {{kMain, "pctBuildFile"}}},
    {39, Needs::Nothing, {{kSpell, "cmdAdd"}, {kSpell, "cmdOptions"}}},
};

// What the log-off switches off, besides the rights' own controls.
const char* const kMainOff[] = {"btnAssessment",
                                "fraOutPatientRequest",
                                "btnInRequest",
                                "cmdMain_0",
                                "btnBorrow",
                                "fraOutPatientRequest",
                                "cmdCash",
                                "cmdCharge",
                                "btnFilms",
                                "btnExam",
                                "btnInterpretation",
                                "btnDefault",
                                "btnCancellation",
                                "btnAdjust",
                                "btnWaste",
                                "btnAssessmentStatus",
                                "btnRequestStatus",
                                "btnRequestStat",
                                "cmdWalkInUpdate",
                                "cmdDuplicate",
                                "cmdSlip",
                                "cmdLedger",
                                "cmdFileNumbers",
                                "cmdCensus",
                                "cmdPendingReq",
                                "btnPHRequest",
                                "cmdRequestLab",
                                "btnCSRequest",
                                "cmdReceivableEntry",
                                "btnBorrowedFilmsStatus",
                                "mnuPendingRequest",
                                "mnuTat",
                                "btnTargets",
                                "mnuTagRad",
                                "mnuCancelResult",
                                "mnuInquiryWorklist",
                                "mnuInquiryFree",
                                "mnuInquiryFormatted",
                                "mnuInquiryVerify",
                                "mnuInquiryCancel",
                                "Image1",
                                "mnuAssessment",
                                "mnuCashCommunication",
                                "mnuOutPatient",
                                "mnuInPatient",
                                "mnuPharmacyRequest",
                                "mnuCSRRequest",
                                "mnuResultEntry",
                                "mnuRequestCancellation",
                                "mnuRequestForm",
                                "mnuPatientLedger",
                                "cmdAppointment",
                                "cmdUserlogs",
                                "pctBuildFile",
                                "lblRequest"};
// Plain list for the log-off, kept apart from kGrants: a control added to a grant is not switched
// off at log-off until it is entered here or in kMainOff too.
const char* const kBrowserOff[] = {"btnMenu1_0",     "btnMenu1_1",      "btnMenu1_2",      "btnMenu1_3",
                                   "cmdRadReport_0", "cmdRadReport_2",  "cmdRadReport_3",  "cmdRadReport_4",
                                   "cmdRadReport_5", "cmdRadReport_7",  "cmdRadReport_11", "mnuCen",
                                   "mnuCenSec",      "mnuTopDoctorsHMO"};

// The right codes of a stored rights text: its elements read as numbers
// ("|06" holds right 6); elements that are not numbers hold nothing.
QSet<int> codesOf(const QString& rightsText)
{
    // Being a set of numbers, it drops repeats and leading zeros: "|06|x|6" splits into "", "06",
    // "x" and "6" and gives just {6}. The empty element before the first bar fails toInt and is
    // skipped.
    QSet<int> codes;
    for (const QString& element : rightsText.split(u'|')) {
        bool ok = false;
        const int code = element.trimmed().toInt(&ok);
        if (ok)
            codes.insert(code);
    }
    return codes;
}

bool conditionHolds(Needs needs)
{
    const auto& s = session();
    // Rights that need nothing pass at once; the other two kinds depend on a flag of the session.
    return !((needs == Needs::Charging && !s.gAccessCharging) ||
             (needs == Needs::ResultEntry && !s.gAccessResultEntry));
}

// The rights catalogue's names by code; empty when it cannot be read.
QHash<int, QString> rightNames()
{
    QHash<int, QString> names;
    // A failure here costs only the wording of the notes, never a right, so it is swallowed and
    // the notes name the code number instead.
    try {
        for (const db::Row& r : userDb().query(
                 QStringLiteral("SELECT ItemID, Description FROM RADIOLOGY..tbDuvidAdovSettings")))
            names.insert(r.toInt(QStringLiteral("ItemID")), r.text(QStringLiteral("Description")).trimmed());
    } catch (...) {
    }
    return names;
}

QString missingRightNote(const QHash<int, QString>& names, int code)
{
    // value() gives an empty text for an unknown code, so a right absent from the catalogue and
    // one with a blank description both get the note with the number alone.
    const QString name = names.value(code);
    if (name.isEmpty())
        return QStringLiteral("Not available: your rights do not include right %1.").arg(code);
    return QStringLiteral("Not available: your rights do not include \"%1\" (right %2).").arg(name).arg(code);
}

// Why a right's controls are off although the user holds it.
QString workstationNote(Needs needs)
{
    // Two texts are enough: a held right can be off only when its need is Charging or ResultEntry,
    // because Nothing always holds.
    return needs == Needs::Charging
               ? QStringLiteral("Not available: this workstation may not charge (its access row).")
               : QStringLiteral("Not available: this workstation may not enter results (its access row).");
}

// Null means the right governs no control, as with 36, which ApplyUserRights turns into a session
// flag only. Callers must test for it.
const Grant* grantOf(int code)
{
    for (const auto& g : kGrants)
        if (g.code == code)
            return &g;
    return nullptr;
}

} // namespace

namespace {
// The employee's stored rights text; a failure to read it goes to the caller.
QString readRightsText(const QString& employeeCode)
{
    // No row means an employee without rights and gives an empty text, whereas a failed query
    // throws. HoldsRight relies on that difference to tell a refusal from a database that could
    // not be read.
    const db::Result r = userDb().query(
        QStringLiteral("SELECT * FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ?"), {employeeCode});
    return r.empty() ? QString() : r.first().text(QStringLiteral("EmployeeRights"));
}
} // namespace

// The forgiving form of readRightsText: a failure and an employee without rights both come back as
// an empty text, so use it only where the two may be treated alike.
QString EmployeeRightsText(const QString& employeeCode)
{
    try {
        return readRightsText(employeeCode);
    } catch (...) {
    }
    return {};
}

void ApplyUserRights()
{
    auto& s = session();
    const QString employee = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
    // If the rights cannot be read the set is empty, and every governed control is switched off
    // rather than left as it was.
    const QSet<int> codes = codesOf(EmployeeRightsText(employee));
    const QHash<int, QString> names = rightNames();
    // Every governed control follows the rights as they stand now: a right
    // granted switches its controls on, a right withdrawn switches them off,
    // and a control that is off says what it lacks.
    for (const auto& g : kGrants) {
        // The missing right is named before the workstation's limit. For right 28 without charging
        // access, a user who lacks it reads the note about the right, one who holds it reads the
        // workstation note, and with both in place the control is on and the note empty.
        const bool held = codes.contains(g.code);
        const bool on = held && conditionHolds(g.needs);
        const QString whyOff = !held ? missingRightNote(names, g.code) : on ? QString() : workstationNote(g.needs);
        for (const auto& t : g.controls)
            ui::setControlEnabled(QString::fromLatin1(t.form), QString::fromLatin1(t.control), on, whyOff);
        // Image1 is also hidden, not just disabled, when right 4 is not in effect.
        if (g.code == 4)
            ui::setControlVisible(QString::fromLatin1(kMain), QStringLiteral("Image1"), on);
    }
    // These flags follow the codes alone; no workstation condition is applied to them.
    s.gRightVerifyResult = codes.contains(6);
    s.gRightAllPrevResults = codes.contains(36);
    s.gRightDictionary = codes.contains(39);
    // Must come after the loop, which may just have switched these two buttons on through rights
    // 16 and 17. In these two sections they stay off whatever the user holds.
    if (s.gSectionCode == QLatin1String("ULTRA") || s.gSectionCode == QLatin1String("CTSCAN")) {
        ui::setControlEnabled(QString::fromLatin1(kMain), QStringLiteral("btnAdjust"), false);
        ui::setControlEnabled(QString::fromLatin1(kMain), QStringLiteral("btnWaste"), false);
    }
}

QString MissingRightNote(int code)
{
    // Reads the catalogue anew on each call; for many codes, fetch the names once as
    // ApplyUserRights does.
    return missingRightNote(rightNames(), code);
}

namespace {
// Why the last HoldsRight could not tell, for SayNoRight.
std::exception_ptr rightsNotRead;
} // namespace

// Asks the database on every call instead of trusting what ApplyUserRights last set, so a right
// granted or withdrawn since log-in counts at once. False can mean a missing right, a workstation
// limit or a failed read; only the last leaves something in rightsNotRead.
bool HoldsRight(int code)
{
    const auto& s = session();
    const QString employee = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
    // Cleared before reading, so that an earlier failure is not reported as the reason for this
    // refusal.
    rightsNotRead = nullptr;
    QString rights;
    try {
        rights = readRightsText(employee);
    } catch (const std::exception&) {
        // Kept as an exception_ptr because the caller sees only false; the message functions
        // rethrow it later to get at the error's details.
        rightsNotRead = std::current_exception();
        return false;
    }
    if (!codesOf(rights).contains(code))
        return false;
    // A code without a grant needs only to be held, as with 36. Right 28 has one, so it also needs
    // the session's charging access.
    const Grant* g = grantOf(code);
    return !g || conditionHolds(g->needs);
}

void SayNoRight()
{
    // The exchange empties rightsNotRead as it reads it, so a failure is reported once and a later
    // refusal gets the ordinary message.
    if (const std::exception_ptr failure = std::exchange(rightsNotRead, nullptr)) {
        // An exception_ptr cannot be looked into directly; rethrowing is the way to reach the
        // exception for showError. HoldsRight stores nothing but std::exception types, so this one
        // handler is enough.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("Your rights could not be read, so nothing was done."), e);
        }
        return;
    }
    ui::MsgBox(QStringLiteral("You have no right to this command."), ui::Buttons::OK, ui::Icon::Information);
}

void SayNoRightToOpen(const QString& screenTitle)
{
    // Takes the stored failure itself, before SayNoRight could, to word it for the screen; an
    // empty title gives the general wording. When nothing is stored, SayNoRight finds nothing
    // either and shows the plain refusal.
    if (const std::exception_ptr failure = std::exchange(rightsNotRead, nullptr)) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            ui::ui().showError(
                screenTitle.isEmpty()
                    ? QStringLiteral("Your rights could not be read, so the command was not carried out.")
                    : QStringLiteral("%1 could not be opened: your rights to it could not be read.").arg(screenTitle),
                e,
                QStringLiteral("The department's database server cannot be reached at the moment. Nothing was "
                               "entered: try again in a moment. If it goes on, call the department's "
                               "administrator."));
        }
        return;
    }
    SayNoRight();
}

// Undone by ApplyUserRights at the next log-in, but only for controls that appear in kGrants.
// cmdMain_0 is in no grant, so nothing here switches it on again.
void DisableMainMenu()
{
    for (const char* c : kMainOff)
        ui::setControlEnabled(QString::fromLatin1(kMain), QString::fromLatin1(c), false);
    for (const char* c : kBrowserOff)
        ui::setControlEnabled(QString::fromLatin1(kBrowser), QString::fromLatin1(c), false);
    session().gRightVerifyResult = false;
    session().gRightAllPrevResults = false;
}

// Gathers each form and control pair once, in order of first appearance: the grants first, then
// the two log-off lists.
QList<std::pair<QString, QString>> RightsControls()
{
    QList<std::pair<QString, QString>> pairs;
    const auto add = [&pairs](const char* form, const char* control) {
        const std::pair<QString, QString> p{QString::fromLatin1(form), QString::fromLatin1(control)};
        // The sources overlap: btnAssessment stands both in right 1 and in kMainOff, and
        // fraOutPatientRequest stands twice in kMainOff alone.
        if (!pairs.contains(p))
            pairs << p;
    };
    for (const auto& g : kGrants)
        for (const auto& t : g.controls)
            add(t.form, t.control);
    for (const char* c : kMainOff)
        add(kMain, c);
    for (const char* c : kBrowserOff)
        add(kBrowser, c);
    return pairs;
}

// Reads a different table from HoldsRight, so the two can answer differently for the same employee
// and code. It also applies no workstation condition, and any failure counts as not having the
// right.
bool UserHasRight(const QString& employeeCode, const QString& rightCode)
{
    try {
        const db::Result r = userDb().query(QStringLiteral("SELECT COALESCE(EmployeeRights, '') AS EmpRight FROM "
                                                           "Radiology..tbradiouserrights WHERE EmployeeID = ?"),
                                            {employeeCode});
        if (r.empty())
            return false;
        const QString text = r.first().text(QStringLiteral("EmpRight"));
        if (text.trimmed().isEmpty())
            return false;
        const QStringList parts = text.split(u'|');
        // A text without a bar holds no right here: "6" splits into one part and is refused, while
        // "|6" gives "" and "6" and is searched. codesOf would accept both.
        if (parts.size() == 1)
            return false;
        // Codes compare as numbers, as every other reader of rights compares them.
        return std::any_of(parts.begin(), parts.end(),
                           [&](const QString& part) { return server::sameRightCode(part, rightCode); });
    } catch (...) {
        return false;
    }
}

} // namespace talvir::ModFunc
