#pragma once
#include "requests/outpatientfill.h"
#include <QString>
#include <QVariantMap>
#include <vector>

namespace talvir {
namespace db {
class Database;
class Result;
class Row;
} // namespace db
} // namespace talvir

namespace talvir::cashier {

// The cashier's cash patients: the section's paid lines waiting to be
// entered, and what hands one to out-patient request entry as a cash request.

// The section's waiting paid lines (section number "1" to "7"), the search
// text the name's first letters (blanks around it removed, bound as typed,
// apostrophes included); an empty text lists them all. Columns from 1:
// assessment number, patient name, item, description, amount, then the
// receipt, hospital number and date.
db::Result cashListRows(db::Database& d, const QString& sectionNumber, const QString& searchText);

// A field of a listed row as the cashier's grids show it: amounts as "0.00"
// (storedAmountText), dates as "mm/dd/yyyy", a civil status code as its
// caption, anything else as stored.
QString listCell(const QVariant& value, const QString& field);

// What a list shows in place of a stored amount that the pricing cannot take
// (beyond 92,233,720,368.54 either way, NaN, a blank text or one that is no
// number): the row is listed and marked, never the whole list lost, and no
// money reader takes the text, so a save that meets the row refuses it.
inline constexpr QLatin1String kUnreadableAmount("unreadable");
// A stored amount as "0.00" (Null is "0.00"), or kUnreadableAmount.
QString storedAmountText(const QVariant& value);

// The last name the listing searches for in a name written last name first:
// the text before the first comma, else before the first blank, else all.
QString searchNameOf(const QString& patientName);

// The walk-ins a typed name finds, with the hand-over's columns from 1:
// hospital number, id number, last, first and middle name, house and street,
// barangay, town, birth date, age, civil status, sex, then the province.
db::Result walkInsNamed(db::Database& d, const QString& typedName);

// One paid line of an assessment, as request entry's grid takes it.
struct PaidItem {
    QString code, description, price, quantity, amount, orNumber;
    QString revenueId; // the item's own department: the section's for an exam
    // The assessment's requesting doctor and clinical reason, which every
    // line of it keeps.
    QString doctorId, doctorName, reason, surgical;
};
// The assessment's paid lines of the section (its own number, "1" to "7")
// still waiting to be entered, in the order assessed. The price is the
// amount of one piece.
std::vector<PaidItem> paidItems(db::Database& d, const QString& assessmentNumber, const QString& sectionNumber);

// Where the patient of a cash request was found.
enum class CashPatientKind { WalkIn, OutPatient, InPatient };

// The patient as the listing hands it on: a walk-in row, or the patient
// search's out-patient or in-patient record.
struct CashPatient {
    OutPatient patient;
    QString roomId, attendingDr, attendingDrId; // in-patients only
};
CashPatient walkInPatient(const db::Row& walkInRow);
CashPatient searchedPatient(const QVariantMap& record);

// What request entry's boxes, labels and options take, as "control.property"
// (and its setter HospNum), in the order written. The in-patient caption,
// room and attending doctor only for an in-patient.
QVariantMap cashRequestFill(const CashPatient& p, CashPatientKind kind, const AccountInfo& account);

// The paid items' part of the hand-over: the receipt number request entry's
// save takes (the items' receipt; the assessment number when none came
// back) and the flags. Walk-ins and in-patients are cash requests whether or
// not items came back; an out-patient only when at least one did.
struct CashItemsHandOver {
    QString orNumber;
    bool setFlags = false; // NursingRequest := false, CashRequest := cashRequest
    bool cashRequest = false;
};
CashItemsHandOver cashItemsHandOver(const QString& assessmentNumber, const std::vector<PaidItem>& items,
                                    CashPatientKind kind);

} // namespace talvir::cashier
