#pragma once
#include "requests/markup.h"
#include "requests/pricing.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvir {
struct Session;
namespace db {
class Result;
}
} // namespace talvir

// The rules of out-patient and cash request entry that its form applies:
// the out-patient's pricing facts and exam price, the discount of a row by
// its quantity, the three totals, the patient's class and discount labels,
// the cash request test, and the assistance fund's switch and payments.
namespace talvir::requests {

// An entry is a cash request exactly when its official-receipt number
// begins with "OR" (as typed: case and blanks count).
bool isCashRequest(const QString& orNumber);

// The facts of the out-patient pricing, looked up for the visit in the
// current section (the account's international factor, ER status, HMO class,
// special HMO, foundation sponsorship) with the section's switches. Nothing
// when the international factor could not be read (the failure was shown).
std::optional<pricing::PricingFacts> outPatientFacts(const QString& opdNumber, const Session& s);
// The exam's out-patient price: the ER rate and the special HMO's rate of
// the exam are read when the rules may use them.
Money priceOutPatientExam(pricing::ExamRates rates, const QString& itemCode, pricing::PricingFacts facts);

// A row's discount and net amount: the unit values of one piece times the
// quantity read as a number, to the cent.
struct RowDiscount {
    Money discount, net;
};
RowDiscount rowDiscount(Money unitDiscount, Money unitNet, const QString& quantityText);

// The totals under the grid: what is charged (the Amount column), the
// discount and the net amount, each cell read by the value-of-text rule.
struct OutPatientTotals {
    Money total, discount, net;
};
struct TotalsRow {
    QString amount, discount, net;
};
OutPatientTotals computeTotals(const std::vector<TotalsRow>& rows);

// The labels of the patient's class ("P" pay, "S" service) and discount: a
// pay patient's discount label is the type's name; a service patient's
// begins with "Class: " and the social-service classification when there is
// one. Any other class shows neither.
struct PatientClassLabels {
    QString patientClass, discount;
    bool showAccountName = true; // a service patient's account is not shown
};
PatientClassLabels patientClassLabels(const QString& patientClass, const QString& mssClassification,
                                      const QString& discountName);

// --- The assistance fund -------------------------------------------------------

// The section pays out-patients' charges from the assistance fund (the setup
// row's CDFEnabled; off when the section has no row).
bool isAssistanceFundOn(const QString& sectionRevenueId);

struct FundAllocation {
    QString accountNum, companyId, seqNum;
    Money balance;
};
struct FundPayment {
    int allocation = 0; // index into the allocations
    Money amount;
};
struct FundPlan {
    std::vector<FundPayment> payments;
    Money unpaid; // what the allocations did not cover
};
// How a charge is paid from the patient's allocations: the first allocation
// pays up to the balance of the allocation registered for the visit when it
// is that one, else up to its own balance; the rest is taken from the
// allocations that follow, in order, each up to its balance. Nothing is paid
// for an amount of 0 or less.
FundPlan planFundPayment(Money amount, std::optional<Money> registeredBalance,
                         const std::vector<FundAllocation>& allocations);

} // namespace talvir::requests

namespace talvir::requests {

// An exam of a section's master as the out-patient pricing needs it: its
// name, class ("A" when the master has none) and rates.
struct OutPatientExam {
    QString code, name, classification;
    pricing::ExamRates rates;
};
std::optional<OutPatientExam> readOutPatientExam(const QString& code, const QString& revenueId);

// What an exam's line may count, as the section's exam listing keeps it:
// whether the clerk types its quantity (OpenQuantity) and the most it
// takes (examMaximumQuantity; nothing where no maximum is kept). An exam
// without a listing row is not typed either, and keeps no maximum (the
// procedures judge none for it).
struct ExamQuantity {
    bool open = false;
    std::optional<int> maximum;
};
ExamQuantity readExamQuantity(const QString& code, const QString& revenueId);

// The department codes a clerk may type in the Dept. column of the section:
// "PM-Pulmo Medicines".
QStringList departmentCodes(const QString& sectionRevenueId);

// The mark-up settings of a department's setup row; nothing without one.
std::optional<pricing::MarkupSettings> markupSettingsOf(const QString& revenueId);

// The visit's brief history kept with the reason for the imaging request and
// the surgical history (the texts given; an empty one keeps what is stored).
void keepBriefHistory(const QString& opdNumber, const QString& reason, const QString& surgical);

// The patient's class ("P", "S"; empty when none) and foundation flag of the
// out-patient registration.
QString patientClassOf(const QString& opdNumber);
bool isVelmoraOutPatient(const QString& opdNumber);

} // namespace talvir::requests

namespace talvir::requests {

// The fixed holidays of the build file (they fall on their month and day
// every year).
QList<QDate> fixedHolidays();

// The items a cash receipt paid for in a section that were not entered yet.
struct CashItem {
    QString revenueId, itemId, name, quantity, amount;
};
std::vector<CashItem> cashReceiptItems(const QString& orNumber, const QString& sectionRevenueId);

// The patient's assistance-fund balance in the department; nothing when the
// patient has no allocation.
std::optional<Money> fundBalance(const QString& hospNum, const QString& revenueId);

} // namespace talvir::requests

namespace talvir::requests {

// What the fund balance window shows: the section's charges to the visit,
// the fund allocated to the patient and what is left of it, and the bill
// after the fund's payments (0 everywhere for a patient without a fund).
struct FundView {
    Money hospitalBill, totalFund, fundBalance, utilized, netBill;
};
FundView fundView(const QString& hospNum, const QString& idNum, const QString& revenueId);

} // namespace talvir::requests

namespace talvir::requests {

// The lines of a pending ward request (or a scheduled request) of the visit,
// as the entry grid binds them: field k into column k + 1 for the grid's
// columns, then RequestNum, DoctorID, DoctorName and isportable by name. All
// sections' requests in all-sections mode (unless the workstation receives
// them by modality), else those of the request's own revenue id. A ward
// request processed by its number (`wardRequestNum`) brings its own lines
// alone, whatever else the visit has waiting.
db::Result waitingRequestLines(bool ward, const QString& idNum, const Session& s,
                               const QString& wardRequestNum = QString());
// Cancels the visit's pending ward request of an item.
void revokeWardRequest(const QString& revenueId, const QString& itemCode, const QString& idNum, const QString& user);

// The supplies an exam normally uses (its build supplies), for the list
// beside the grid.
struct BuildSupply {
    QString revenueId, itemId, description, quantity, location, inventoryCode;
};
std::vector<BuildSupply> buildSupplies(const QString& examCode, const QString& revenueId);

} // namespace talvir::requests
