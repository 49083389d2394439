#include "common/session.h"
#include "common/patienttexts.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/base/money.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "server/accountbilling.h"
#include <stdexcept>

// Facts about a patient's visit that the hospital's other departments keep:
// HMO class and special rates, the account and its company, the foundation and
// emergency-room marks, the health-insurance membership, and earlier charges.
// Each is one statement on the current user's connection; errors pass to the
// caller.

namespace talvir::StoredProcs {

namespace {

constexpr QLatin1String kCheckIfHmo("RADIOLOGY..Radiology_CheckIfHMO");
constexpr QLatin1String kCheckIfSpecialHmo("Radiology.dbo.fn_Radio_CheckIfSpecialHMO");
constexpr QLatin1String kSpecialHmoRates("Radiology..Radio_SpecialHMORates");
constexpr QLatin1String kSearchAccount("Radiology..spRadio_SearchAccount");
constexpr QLatin1String kCurrentCharges("Reports..sp_Check_CurrentCharges");
constexpr QLatin1String kCheckVelmora("Laboratory..Lab_CheckVelmora");
constexpr QLatin1String kCheckIfErPatient("Radiology.dbo.fn_CheckIfERPatient");
constexpr QLatin1String kPhMembershipOpd("RADIOLOGY..spRadio_GetPHMembership_OPD");
constexpr QLatin1String kPhMembership("RADIOLOGY..spRadio_GetPHMembership");
constexpr QLatin1String kHmoByClass("Radiology.dbo.fn_RadIsHMObyClass");

// The text of a field of the first row, or empty text without a row.
QString firstText(const db::Result& r, const char* field)
{
    return r.empty() ? QString() : r.first().text(QString::fromLatin1(field));
}

QString oneText(QLatin1String procedure, const QString& argument, const char* field)
{
    return firstText(userDb().call(procedure, {argument}), field);
}

} // namespace

QString GetHmoClass(const QString& visitId)
{
    return oneText(kCheckIfHmo, visitId.trimmed(), "Class");
}

QString IsSpecialHmo(const QString& visitId)
{
    return oneText(kCheckIfSpecialHmo, visitId.trimmed(), "HMO");
}

double GetSpecialHmoRate(const QString& itemId, const QString& specialHmoCode)
{
    const db::Result r = userDb().call(kSpecialHmoRates, {itemId, session().gSectionRevenueId, specialHmoCode});
    if (r.empty() || r.first().isNull(QStringLiteral("Rate")))
        return 0; // no special rate: the row keeps its ordinary price
    // A stored value, read as every stored amount is (Money::fromDouble):
    // text that is no number, NaN or a rate beyond a sum of money is refused.
    const QString rate = r.first().text(QStringLiteral("Rate")).trimmed();
    bool ok = false;
    const double value = r.first().value(QStringLiteral("Rate")).toDouble(&ok);
    try {
        if (ok)
            return Money::fromDouble(value).toDouble();
    } catch (const std::overflow_error&) {
    }
    throw Failure(QStringLiteral("The special HMO rate of %1 reads \"%2\", which is no amount.").arg(itemId, rate));
}

QString GetAccountDisplay(const QString& visitId)
{
    const db::Result r = userDb().call(kSearchAccount, {visitId});
    if (r.empty())
        return {};
    return accountDisplay(r.first().text(QStringLiteral("AccountNum")), r.first().text(QStringLiteral("company")));
}

QString GetAccountNum(const QString& visitId)
{
    return oneText(kSearchAccount, visitId, "AccountNum");
}

QString GetAccountCompany(const QString& visitId)
{
    return oneText(kSearchAccount, visitId, "company");
}

void WarnIfAlreadyCharged(const QString& visitId, const QString& revenueId, const QString& itemCode,
                          const QString& itemName)
{
    const db::Result r = userDb().call(kCurrentCharges, {visitId, revenueId, itemCode});
    if (r.empty() || r.first().toDouble(QStringLiteral("Amount")) <= 0)
        return;
    const QString when =
        text::formatDate(r.first().dateTime(QStringLiteral("DateCharge")), QStringLiteral("General Date"));
    // It opens as a line is priced, the clerk typing on: no key typed ahead
    // answers it and goes on into the line's price or quantity.
    ui::DeliberateMsgBox(QStringLiteral("Patient was already charged with (") + itemCode + QStringLiteral(") ") +
                             itemName + QStringLiteral(" at ") + when,
                         ui::Icon::Information, QStringLiteral("WARNING!"));
}

bool IsVelmoraPatient(const QString& visitId)
{
    return oneText(kCheckVelmora, visitId.trimmed(), "IsVelmora").trimmed() == QLatin1String("1");
}

bool IsERPatient(const QString& visitId)
{
    const db::Result r = userDb().call(kCheckIfErPatient, {visitId.trimmed()});
    // Only a visit marked "0" is no emergency-room visit.
    return !r.empty() && r.first().text(QStringLiteral("IsERPatient")).trimmed() != QLatin1String("0");
}

QString GetPhilHealthMembershipOpd(const QString& visitId)
{
    return oneText(kPhMembershipOpd, visitId.trimmed(), "PHICDescription");
}

QString GetPhilHealthMembership(const QString& visitId)
{
    return oneText(kPhMembership, visitId.trimmed(), "PHICDescription");
}

bool GetHmoClassType(const QString& visitId)
{
    return oneText(kHmoByClass, visitId.trimmed(), "HMOClass") == QLatin1String("P");
}

bool IsAccountClosedOn(const QString& billingDate, const QDate& today)
{
    // No date, or billing's "not billed" 01/01/1900, read as the
    // cancellation reads them: not billed.
    if (!server::billingDateMeansBilled(billingDate))
        return false;
    const QDateTime billed = text::parseDate(billingDate);
    // A billing date that cannot be read is no open account either.
    if (!billed.isValid())
        return true;
    return billed.date() <= today;
}

bool IsAccountClosed(const QString& billingDate)
{
    return IsAccountClosedOn(billingDate, GetServerDate().date());
}

} // namespace talvir::StoredProcs
