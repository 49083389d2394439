#pragma once
#include "platform/db/database.h"
#include <QDateTime>
#include <QString>
#include <array>

namespace talvir::test {

// The rules of an admission's account, each as billing or credit and
// collections leave it for the X-ray section, and what each road's clerk is
// told of them.
struct AccountRule {
    const char* name;
    // Unreadable: a billing date the server holds that is no calendar date
    // the program reads ("infinity"): the account is closed and the value
    // named.
    enum Billing { NotBilled, Today, Yesterday, Unreadable } billing;
    int lateCharges;
    enum Flags { Charges, FlagOff, NoFlagsRow } flags;
};

inline const std::array<AccountRule, 7>& accountRules()
{
    static const std::array<AccountRule, 7> rules = {{
        {"billed today", AccountRule::Today, 1, AccountRule::Charges},
        {"billed yesterday, no late charges", AccountRule::Yesterday, 0, AccountRule::Charges},
        {"billed yesterday, late charges", AccountRule::Yesterday, 1, AccountRule::Charges},
        {"billed yesterday, late charges 2 (only 1 opens them)", AccountRule::Yesterday, 2, AccountRule::Charges},
        {"billed on a date the program cannot read", AccountRule::Unreadable, 1, AccountRule::Charges},
        {"cash basis by the section's flag", AccountRule::NotBilled, 1, AccountRule::FlagOff},
        {"cash basis by no flags' row", AccountRule::NotBilled, 1, AccountRule::NoFlagsRow},
    }};
    return rules;
}

inline const QString kAccountClosed = "Cannot post charges. The patient's account has been already closed. Please "
                                      "contact billing for further instructions.";
inline const QString kLateChargesOff = "Patient`s account has already been closed.\r\nIf you have charges to make, "
                                       "pls. notify the Credit/Collections for further instructions.";
inline const QString kCashBasis = "Cannot post charges because the patient has been placed under cash basis. If you "
                                  "want to post charges, please contact the credit and collections officer. Section "
                                  "under cash basis: X-Ray.";
// The billing date of the Unreadable rule, and what every road adds to the
// closed account's words for it.
inline const QString kUnreadableBillingDate = "infinity";
inline const QString kUnreadableNamed =
    " The billing date on the account, \"infinity\", is not a date the program can read.";
inline const QString kSaveRefused = "The request was not saved; nothing of it was written. ";

// Leaves the admission as the rule has it on a road. Receivable entry's
// patients (`lateCharges`) are billed: there the cash-basis rules stand on
// an account billed yesterday, open to late charges.
inline void imposeAccountRule(db::Database& d, const QString& admission, const AccountRule& r, bool lateCharges)
{
    const QDateTime now = d.serverNow();
    const auto billing = lateCharges && r.flags != AccountRule::Charges ? AccountRule::Yesterday : r.billing;
    d.exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = ? WHERE IdNum = ?",
           {billing == AccountRule::NotBilled    ? QVariant()
            : billing == AccountRule::Today      ? QVariant(now)
            : billing == AccountRule::Unreadable ? QVariant(kUnreadableBillingDate)
                                                 : QVariant(now.addDays(-1)),
            r.lateCharges, admission});
    d.exec("DELETE FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?", {admission});
    if (r.flags != AccountRule::NoFlagsRow)
        d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT, OkeyUltra) VALUES (?, ?, 0, 1)",
               {admission, r.flags == AccountRule::Charges ? 1 : 0});
}

// The account open to the road: not billed for request entry, billed
// yesterday and open to late charges for receivable entry.
inline void openAccount(db::Database& d, const QString& admission, bool lateCharges)
{
    imposeAccountRule(d, admission,
                      {"open", lateCharges ? AccountRule::Yesterday : AccountRule::NotBilled, 1, AccountRule::Charges},
                      lateCharges);
}

// What the clerk is told of the rule on request entry's roads or on
// receivable entry's (`lateCharges`); empty: it charges.
inline QString accountRuleRefusal(const AccountRule& r, bool lateCharges)
{
    if (r.flags != AccountRule::Charges)
        return kCashBasis;
    if (r.billing == AccountRule::Unreadable)
        return kAccountClosed + kUnreadableNamed;
    if (!lateCharges || r.billing == AccountRule::Today)
        return kAccountClosed;
    return r.lateCharges == 1 ? QString() : kLateChargesOff;
}

} // namespace talvir::test
