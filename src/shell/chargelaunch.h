#pragma once
#include "platform/ui/ui.h"
#include "requests/chargeaccount.h"
#include "requests/outpatientfill.h"
#include <QString>
#include <QVariantMap>
#include <optional>

namespace talvir {

namespace db {
class Database;
}

// The out-patient charge launch of the main window's Charge button: the
// patient chosen in the patient search, the accounts that may not be charged,
// what out-patient entry is filled with, and the clerk's charge-slip number.

struct Refusal {
    QString text;
    QString title;
    ui::Icon icon;
};

// Why the patient may not be charged: an admission's account the judge bars
// (`account`, as requests::accountBar answers for the chosen visit: closed
// by its bill, or under cash basis in the section), a bill of the visit
// closed today or earlier (the server's date as "mm/dd/yyyy"), or a personal
// account where the section does not allow one, looked at in that order.
std::optional<Refusal> chargeRefusal(const OutPatient& p, const QString& serverDateText, bool allowChargePersonal,
                                     const requests::AccountVerdict& account = {});

// Sections whose clerks number their charge slips themselves (CT scan, X-ray,
// ultrasound): the clerk's slip as out-patient entry shows it ("C815S"), or
// nothing when the clerk has no number in the section yet.
bool clerkNumbersSlips(const QString& sectionCode);
std::optional<QString> clerkSlipNumber(db::Database& d, const QString& sectionCode, const QString& employeeCode);

// Records the clerk's new charge-slip number in the section of the revenue id,
// under the clerk (who looks it up at the next charge), with the administrator
// who confirmed it beside (empty: nobody was asked). False when the number is
// already held in the section (nothing written); throws when the section does
// not number its slips per clerk or the database refuses.
bool saveClerkSlipNumber(db::Database& d, const QString& revenueId, const QString& number, const QString& employeeCode,
                         const QString& approverCode = QString());

} // namespace talvir
