/*
 * Decides whether a chosen out-patient visit may be charged, and looks up and records the clerk's
 * charge-slip number. The table kClerkSlips decides which sections number their slips per clerk,
 * and it serves both the yes-or-no question and the look-up. Saving goes by revenue id through a
 * stored procedure and does not consult that table.
 */
#include "shell/chargelaunch.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "requests/chargeaccount.h"

namespace talvir {

namespace {

struct ClerkSlip {
    const char* sectionCode;
    const char* select;
    const char* letter;
};
// A section added here is picked up by clerkNumbersSlips and clerkSlipNumber together. Each select
// must return ChargeSlipNum and take the employee code as its one parameter.
const ClerkSlip kClerkSlips[] = {
    {"CTSCAN", "SELECT ChargeSlipNum FROM RADIOLOGY..tbCTChargeSlip WHERE EmpId = ?", "S"},
    {"XRAY", "SELECT ChargeSlipNum FROM RADIOLOGY..tbXRChargeSlip WHERE EmpId = ?", "X"},
    {"ULTRA", "SELECT ChargeSlipNum FROM RADIOLOGY..tbULChargeSlip WHERE EmpId = ?", "U"},
};

// The pointer leads into the static table, so it stays valid and the caller must not free it.
const ClerkSlip* clerkSlipOf(const QString& sectionCode)
{
    for (const auto& c : kClerkSlips)
        if (sectionCode == QLatin1String(c.sectionCode))
            return &c;
    return nullptr;
}

} // namespace

std::optional<Refusal> chargeRefusal(const OutPatient& p, const QString& serverDateText, bool allowChargePersonal,
                                     const requests::AccountVerdict& account)
{
    // Cash basis comes first because it has its own wording; the closed-account text below would
    // tell the user something else.
    if (account.bar == requests::AccountBar::CashBasis)
        return Refusal{account.message(), QString(), ui::Icon::Warning};
    // The list's row carries no billing date for an admission: the judge's
    // reading of the account names one it cannot read.
    const QString billingDate = account.billingDate.isEmpty() ? p.BillingDate : account.billingDate;
    // The closing date is tested on the visit's own BillingDate. The billingDate chosen above goes
    // into the message alone.
    if (account.barred() || StoredProcs::IsAccountClosedOn(p.BillingDate, text::parseDate(serverDateText).date()))
        return Refusal{QStringLiteral("Cannot post charges because the patient's account has already been closed. "
                                      "\nPlease contact BILLING DEPARTMENT for further instructions.") +
                           requests::unreadableBillingDate(billingDate),
                       QStringLiteral("Closed Bill"), ui::Icon::Warning};
    // A personal account is recognised by its account number being equal to the hospital number.
    if (!allowChargePersonal && p.HospitalNumber == p.AccountNum)
        return Refusal{
            QStringLiteral("Patient`s with Personal Account is Not Allowed.\nPlease Use Cash Assessment Entry "
                           "Option for this Patient."),
            QStringLiteral("Message"), ui::Icon::Information};
    return std::nullopt;
}

bool clerkNumbersSlips(const QString& sectionCode)
{
    return clerkSlipOf(sectionCode) != nullptr;
}

std::optional<QString> clerkSlipNumber(db::Database& d, const QString& sectionCode, const QString& employeeCode)
{
    const ClerkSlip* c = clerkSlipOf(sectionCode);
    if (!c)
        return std::nullopt;
    const db::Result r = d.query(QLatin1String(c->select), {employeeCode});
    if (r.empty())
        return std::nullopt;
    // A stored 815 reads "C815S" in CTSCAN and "C815X" in XRAY; the table keeps the bare number.
    return QStringLiteral("C") + r.first().text(QStringLiteral("ChargeSlipNum")) + QLatin1String(c->letter);
}

bool saveClerkSlipNumber(db::Database& d, const QString& revenueId, const QString& number, const QString& employeeCode,
                         const QString& approverCode)
{
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_InsertUpdateChargeSlip"),
                                {revenueId, number, employeeCode, approverCode});
    // An answer without a row counts as not saved, just like a Saved value other than 1.
    return !r.empty() && r.first().toInt(QStringLiteral("Saved")) == 1;
}

} // namespace talvir
