#pragma once
#include "platform/db/row.h"
#include "platform/ui/ui.h"
#include "requests/pricing.h"
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace talvir {
struct Session;
void registerReceivableScreens();
} // namespace talvir

// What the receivable entry's two windows ask of the department: the billed
// patients a clerk may charge, whether an account still takes late charges,
// the facts its exams are priced by, and the save of a charge entry.
namespace talvir::requests {

// --- The billed-patient search ------------------------------------------------------

// The billed patients whose name or admission number matches the typed
// text, one row each, in the list's column order (hospital number,
// admission number, last, first and middle name, room, admission and
// discharge dates, then the values the hand-over copies: civil status, sex,
// birth date, age, house, barangay, town, province, account, company class).
db::Result billedPatients(const QString& typed);
// The account of the admission or out-patient number still takes late charges.
bool allowsLateCharges(const QString& idNum);
// The age in whole years on the server's date of a birth date as the list
// shows it; "0" when it cannot be read.
QString ageOn(const QString& birthDate);

// --- The entry -------------------------------------------------------------------------

// An admission billed today takes no more charges (an earlier bill was
// already accepted by its late-charges flag).
bool isClosedToday(const QString& billingDate);

// The receivable pricing facts of the patient in the current section: the
// rate letter of the room class, the HMO classes of the admission and of the
// OPD account, the foundation flag, the section's company mode and mark-up.
pricing::PricingFacts receivableFacts(const QString& admissionNo, const QString& opdNo, const QString& roomClass,
                                      const Session& s);

struct ReceivableChargeLine {
    int row = 0;
    QString dept, code, exam, quantity, amount, location, inventoryCode;
    std::array<QString, 7> films;
};

struct ReceivableCharges {
    bool wardRequest = false;
    QString orNumber, admissionNo, hospNo, roomNo, doctorId, doctorName;
    bool portable = false;
    // txtMedia, txtCreatinine, txtEKG, txtOximeter, txtParticular, txtRelevant,
    // txtPrecaution, txtReason, txtSurgical, as the supply line stores them.
    std::array<QString, 9> clinical;
    std::vector<ReceivableChargeLine> lines;
};

// Why an entry cannot be saved as it stands, and the cell to correct.
struct ChargeRefusal {
    QString message, title;
    ui::Icon icon = ui::Icon::Warning;
    int row = 0, column = 0;
};
std::optional<ChargeRefusal> checkReceivableCharges(const ReceivableCharges& e);

// Saves the entry in one transaction and gives the charge slip it was posted
// under; a failure throws and nothing of the entry is written.
QString postReceivableCharges(const ReceivableCharges& e, Session& s);

} // namespace talvir::requests
