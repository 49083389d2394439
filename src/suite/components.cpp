/*
 * Creates the suite's components by name and carries out part of their work: patient look-ups, the
 * administrator's confirmation and the choice of a code search. registerStandardComponents fills a
 * registry of factories, which must happen before createObject can find those names. Components
 * that query keep a plain pointer to a database they do not own, so it must be set first and stay
 * alive; the patient look-ups and the stock card throw a DbError without it. A search that finds
 * nothing returns false and leaves the record of the last find in place.
 */
#include "suite/components.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"
#include "server/accounts.h"
#include "server/stockcard.h"
#include "suite/currentuser.h"
#include "suite/frmadminpassword.h"
#include "suite/loginthrottle.h"
#include "suite/picklist.h"
#include <QMap>

namespace talvir::suite {

void Component::notAvailable(const QString& feature) const
{
    ui::MsgBox(QStringLiteral("%1 is not available in this version of the program.").arg(feature), ui::Buttons::OK,
               ui::Icon::Information);
}

// A null pointer is stored all the same and answered with false, so a failed call also drops an
// earlier connection.
bool clsListDrugs::InitConnection(db::Database* c)
{
    connection = c;
    return c != nullptr;
}

bool clsDrug::InitConnect(db::Database* c)
{
    connection = c;
    return c != nullptr;
}

// The connection tested is the StockItem's own member, not the one clsDrug::InitConnect sets.
void StockItem::AppendStockCard(const std::vector<std::optional<QVariant>>& values)
{
    if (!connection)
        throw db::DbError(QStringLiteral("The stock card was not connected at start-up."));
    server::stockcard::append(*connection, values);
}

bool clsPatientSearch::InitConnection(db::Database* c, const QString&)
{
    connection = c;
    return c != nullptr;
}

// The inner join makes an admission without a master row count as not found. Admission is written
// only after a row has come back.
bool clsPatientSearch::ValidateAdmission(const QString& text)
{
    if (!connection)
        throw db::DbError(QStringLiteral("The master patient search was not connected at start-up."));
    const db::Result r = connection->query(
        QStringLiteral("SELECT p.IdNum, p.HospNum, m.LastName, m.FirstName, m.MiddleName, m.Town, m.Province"
                       " FROM PATIENT_DATA..tbPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum"
                       " WHERE p.IdNum = ?"),
        {text.trimmed()});
    if (r.empty())
        return false;
    const db::Row& row = r.first();
    // The values go in by position, in the order of AdmissionRecord's nested fields. All are
    // QString, so reordering those fields would swap values without a compile error.
    Admission = {row.text(QStringLiteral("IdNum")),
                 row.text(QStringLiteral("HospNum")),
                 {row.text(QStringLiteral("LastName")),
                  row.text(QStringLiteral("FirstName")),
                  row.text(QStringLiteral("MiddleName")),
                  {row.text(QStringLiteral("Town")), row.text(QStringLiteral("Province"))}}};
    return true;
}

// The left joins keep a patient who has no visit, or whose account has no company, valid: the row
// still comes back, with NULL in those columns. The subquery takes the visit with the highest
// IdNum.
bool clsPatientSearch::ValidatePatient(const QString& hospNum)
{
    if (!connection)
        throw db::DbError(QStringLiteral("The master patient search was not connected at start-up."));
    const db::Result r = connection->query(
        QStringLiteral("SELECT m.HospNum, a.AccountNum, c.Company FROM PATIENT_DATA..tbMaster m"
                       " LEFT JOIN PATIENT_DATA..tbPatient a ON a.IdNum = (SELECT MAX(p.IdNum)"
                       "   FROM PATIENT_DATA..tbPatient p WHERE p.HospNum = m.HospNum)"
                       " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = a.AccountNum"
                       " WHERE m.HospNum = ?"),
        {hospNum.trimmed()});
    if (r.empty())
        return false;
    patientmaster.Account = {r.first().text(QStringLiteral("AccountNum")), r.first().text(QStringLiteral("Company"))};
    return true;
}

// toInt clears numeric for empty or non-numeric text, which refuses the code. As the code is
// compared as a number, " 30 " and "030" pass; the other two codes must match exactly.
bool clsPasswordDialog::asksForAdministrator() const
{
    bool numeric = false;
    const int right = employeerightcode.trimmed().toInt(&numeric);
    return PasswordDeptCode == QLatin1String("00") && PasswordRightCode == QLatin1String("1") && numeric &&
           right == kAdministratorConfirmation;
}

std::optional<QString> clsPasswordDialog::check(db::Database& d, const QString& loginName,
                                                const QString& password) const
{
    // Unsupported codes refuse before the password is looked at, so they do not count as a failed
    // try.
    if (loginName.trimmed().isEmpty() || !asksForAdministrator())
        return std::nullopt;
    // The same key serves the wait, the failure and the success, so that they all bear on one
    // account.
    const QString guessed = LoginThrottle::loginAccount(loginName);
    if (loginThrottle().waitSeconds(guessed, Clock::now()) > 0)
        return std::nullopt;
    const auto account = server::authenticate(d, loginName, password);
    if (!account) {
        loginThrottle().failed(guessed, Clock::now());
        return std::nullopt;
    }
    // Recorded before the right is examined: a correct password on an account without the
    // administrator right is refused, yet is no failed try.
    loginThrottle().succeeded(guessed);
    // The account's own administrator right decides, never a feature right:
    // feature right 30 is "Request Status", which clerks hold.
    if (!server::holdsRightLetter(account->text(QStringLiteral("RightLetters")), server::kAdministratorLetter))
        return std::nullopt;
    return account->text(QStringLiteral("EmployeeID"));
}

// The results are cleared first because one object can serve several prompts; otherwise a
// cancelled prompt would leave the previous confirmation standing.
void clsPasswordDialog::ShowMain()
{
    Valid = false;
    Told = false;
    employeecode.clear();
    // Tells the user of a wait and notes it in Told, so the caller does not add a second message.
    const auto waits = [this](const QString& account) {
        const int wait = loginThrottle().waitSeconds(account, Clock::now());
        if (wait > 0) {
            ui::MsgBox(LoginThrottle::waitMessage(wait), ui::Buttons::OK, ui::Icon::Warning, Passwordtitle);
            Told = true;
        }
        return wait > 0;
    };
    // The workstation's wait before a name is asked for, the account's once
    // it is typed.
    if (waits(QString()))
        return;
    frmAdminPassword dialog(Passwordtitle);
    // Cancelling leaves both Valid and Told false.
    if (ui::ui().showModal(&dialog) != QDialog::Accepted)
        return;
    // check tests this wait too, but refuses without a word; asking here lets the user learn the
    // reason.
    if (waits(LoginThrottle::loginAccount(dialog.userName())))
        return;
    try {
        // The component reads the password store on a connection of its own.
        const auto d = db::Database::open(connectionConfig());
        if (const auto code = check(*d, dialog.userName(), dialog.password())) {
            Valid = true;
            employeecode = *code;
        }
    } catch (const db::DbError& e) {
        // An error while opening the database or authenticating skips the throttle's count, so a
        // database failure does not lengthen anyone's wait.
        ui::ui().showError(QStringLiteral("The password could not be checked."), e);
        Told = true;
    }
}

// Cancelled is reset first so that it speaks for this search alone. The doctor kind needs the
// function given to setDoctorSearch; without one it falls through to the exam kinds, has no record
// there and ends in the message.
bool clsCodeSearch::SearchListing(const QString& text, int kind)
{
    Cancelled = false;
    if (kind == kDoctor && doctorSearch_) {
        const auto doctor = doctorSearch_(text);
        if (!doctor)
            return false;
        DoctorRecord = *doctor;
        return true;
    }
    if (kind == kCompany)
        return searchCompany(text);
    if (kind == kAddress)
        return searchAddress(text);
    if (kind == kDosage)
        return searchDosage(text);
    if (kind == kLabExam)
        return searchLabExam(text);
    // The exam kinds share one search and differ in the record it fills.
    CodeSearchExam* record = examRecord(kind);
    if (!record) {
        notAvailable(QStringLiteral("This code search"));
        return false;
    }
    return searchExam(text, kind, *record);
}

namespace {
// A static inside the function is built on first use, so registering works even while other static
// objects are still being set up.
QMap<QString, ComponentFactory>& factories()
{
    static QMap<QString, ComponentFactory> m;
    return m;
}
} // namespace

// Names are lowered here, on removal and on look-up, so their case does not matter. Registering a
// name again replaces its factory.
void registerComponent(const QString& progId, ComponentFactory factory)
{
    factories()[progId.toLower()] = std::move(factory);
}
void unregisterComponent(const QString& progId)
{
    factories().remove(progId.toLower());
}

// Each factory makes a new object per call, so two callers asking for the same name do not share
// state or a connection.
void registerStandardComponents()
{
    registerComponent(QStringLiteral("prjListDrugs.clsListDrugs"), [] { return std::make_shared<clsListDrugs>(); });
    registerComponent(QStringLiteral("prjDrugDLL.clsDrug"), [] { return std::make_shared<clsDrug>(); });
    registerComponent(QStringLiteral("RadioSearch.clsRadioSearch"), [] { return std::make_shared<clsRadioSearch>(); });
    registerComponent(QStringLiteral("ICD10.ICDCodeSearch"), [] { return std::make_shared<ICDCodeSearch>(); });
    registerComponent(QStringLiteral("DuvidAdov.clsMain"), [] { return std::make_shared<clsPasswordDialog>(); });
    registerComponent(QStringLiteral("MasterSearch.clsPatientSearch"),
                      [] { return std::make_shared<clsPatientSearch>(); });
    registerComponent(QStringLiteral("CodeSearchForm.clsCodeSearch"), [] { return std::make_shared<clsCodeSearch>(); });
    registerComponent(QStringLiteral("RadioResult.clsSaveResult"), [] { return std::make_shared<clsSaveResult>(); });
}

std::shared_ptr<Component> createObject(const QString& progId)
{
    // find leaves the map as it is; operator[] would add an empty factory for an unknown name, and
    // calling that would throw std::bad_function_call instead of ComponentNotRegistered.
    auto it = factories().find(progId.toLower());
    if (it == factories().end())
        throw ComponentNotRegistered(progId);
    return it.value()();
}

} // namespace talvir::suite
