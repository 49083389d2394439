#pragma once
#include "requests/chargeaccount.h"
#include "platform/db/row.h"
#include "requests/pricing.h"
#include <QString>

namespace talvir {
struct Session;
void registerReceivableScreens();
} // namespace talvir

// What the receivable entry's two windows ask of the department: the billed
// patients a clerk may charge, whether an account still takes late charges,
// and the facts its exams are priced by.
namespace talvir::requests {

// --- The billed-patient search ------------------------------------------------------

// The billed patients whose name or admission number matches the typed
// text, one row each, in the list's column order (hospital number,
// admission number, last, first and middle name, room, admission and
// discharge dates, then the values the hand-over copies: civil status, sex,
// birth date, age, house, barangay, town, province, account, company class).
db::Result billedPatients(const QString& typed);
// Why the account of the admission or out-patient number takes no late
// charges into the section (AccountBar::None: it takes them): an admission
// by the account's judge, an out-patient's visit by its late-charges flag.
AccountVerdict lateChargesBar(const QString& idNum, const QString& sectionCode);
// The age in whole years on the server's date of a birth date as the list
// shows it; "0" when it cannot be read.
QString ageOn(const QString& birthDate);

// --- The entry -------------------------------------------------------------------------

// The receivable pricing facts of the patient in the current section: the
// rate letter of the room class, the HMO classes of the admission and of the
// OPD account, the foundation flag, the section's company mode and mark-up.
pricing::PricingFacts receivableFacts(const QString& admissionNo, const QString& opdNo, const QString& roomClass,
                                      const Session& s);

} // namespace talvir::requests
