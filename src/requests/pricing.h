#pragma once
#include "requests/decimal.h"
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The exam price of every form that prices a request: the rate of the exam
// master that applies to the patient. A form's pricing policy is an ordered
// list of rules: the base rules, of which the first that applies gives the
// price, then the overrides, each of which replaces the price when it
// applies. The forms differ in which rules they hold and in their order.
// Mark-ups come afterwards, from the mark-up engine (markup.h).
namespace talvir::pricing {

// An exam's rates as the exam master holds them: RateA to RateH by letter
// (A to G the room classes on every form, server::isRoomLetter; F also the
// foundation rate, B also the emergency rate, H the HMO rate), the ICU rate
// and the ER rate (RateI).
struct ExamRates {
    std::array<Money, 8> letters{}; // RateA .. RateH
    Money icu;                      // ICURate
    Money er;                       // RateI
    // The rate of a letter "A" to "H" (either case); nothing for another.
    std::optional<Money> rate(const QString& letter) const;
};

// What a pricing may consult about the patient, the section and its setup,
// looked up when the exam is priced.
struct PricingFacts {
    QString sectionCode;                               // gSectionCode: "XRAY", "CTSCAN", "ULTRA", "MRI", ...
    QString roomClass;                                 // the rate letter of the patient's room (upper-cased here)
    Decimal internationalFactor = Decimal::fromInt(1); // 1.1 for an international company's account
    bool icuStation = false;                           // the patient's room is in an ICU station
    QString hmoClass;                                  // the HMO class of the visit's company ("P", ...)
    bool velmora = false;                              // a foundation-sponsored patient
    bool erPatient = false;                            // the visit came through the emergency room
    QString companyMode = QStringLiteral("3");         // setup `company`: "1" mark-up, "2" none, "3" Rate H
    Decimal companyMarkupPercent;                      // setup `CompanyMarkup`
    QString specialHmo;                                // the visit's special HMO (out-patient)
    Money specialHmoRate;                              // its rate of the exam; 0 when none
    // Setup switches read by the in-patient rules ...
    bool allowIcuRate = false; // isAllowICURate
    bool velmoraIn = false;    // VelmoraIn
    bool erIn = false;         // ERIn
    // ... and by the out-patient rules.
    bool allowErRate = false;   // isAllowERRate
    bool companyBasis3 = false; // company mode "3" as loaded with the section
    bool companyRates = false;  // CompanyRates
    bool erOut = false;         // EROut
    bool velmoraOut = false;    // VelmoraOut
    // ... and by the cash assessment's rules.
    bool outPatient = false;  // the patient is an out-patient (not a walk-in or admitted patient)
    QString cashBasis;        // the section's CashBasis setting: "1" Rate G, "2" Rate A, another the room class
    bool velmoraCash = false; // VelmoraCash
    bool erCash = false;      // ERCash
    // ... and by the receivable entry's rules.
    QString visitHmoClass;       // the HMO class of the account of the patient's OPD number
    bool admissionType9 = false; // at a site that prices admission type 9 by Rate F, a patient of that type
};

// One rule: a price when it applies, nothing when it does not. A rule that
// applies can give 0 (a room class without a rate letter), which the form
// then refuses as a zero amount.
struct PriceRule {
    QString name;
    std::function<std::optional<Decimal>(const ExamRates&, const PricingFacts&)> price;
};

struct PricePolicy {
    std::vector<PriceRule> base;      // the first that applies gives the price
    std::vector<PriceRule> overrides; // each that applies replaces it, in order
};

// In-patient exam pricing: ICU rate (international factor, except in
// ultrasound), company mark-up for an HMO class "P" with company mode 1
// (not in CT scan), Rate H for class "P" with company mode 3, the room
// class's rate letter; then the foundation rate (VelmoraIn) and the
// emergency rate RateB (ERIn), which wins over the foundation rate. The
// international factor multiplies the base rules only.
PricePolicy inPatientPricePolicy();
// Out-patient exam pricing: ER rate RateI for an ER patient when allowed,
// Rate H for any HMO class with company basis 3, Rate H for class "P" in
// MRI, mammography and OB ultrasound, else RateA; then a special HMO rate
// other than 0 (CompanyRates), RateB for an ER patient (EROut) and the
// foundation rate (VelmoraOut), which wins over every other.
PricePolicy outPatientPricePolicy();
// Cash assessment pricing: RateA for an out-patient whatever else holds;
// for a walk-in or admitted patient the section's cash basis, 1 giving
// Rate G and 2 Rate A, each times the international factor, else the rate
// letter A to G of the room class times the factor, else RateA without it;
// then the foundation rate (VelmoraCash) and the emergency rate RateB
// (ERCash), which wins over the foundation rate, both without the factor
// and for every kind of patient. The Portable box changes no price: the
// portable charge is the section's portable mark-up alone, so that a line
// costs the same whether the box was ticked before or after its exam was
// picked (see portablePrice).
PricePolicy assessmentPricePolicy();
// Why the assessment cannot price for a walk-in or admitted patient: the
// section's cash-basis setting holds no number. Nothing when it can.
std::optional<QString> cashBasisProblem(const PricingFacts& facts);
// The "Portable Price" an assessment line shows beside its price: one and a
// half times the price. It is shown, never charged.
Money portablePrice(Money price);

// Receivable entry pricing: the company mark-up (company mode 1, HMO class
// exactly "P") on the rate letter A to G of the room class, else Rate H for
// a patient whose OPD account has an HMO class with company basis 3, else
// the room class's rate letter (0 for no letter); then Rate F for an
// admission of type 9 where the site prices it so (in CT scan with the
// company mark-up added), and last the foundation rate, which wins over
// every other. No international factor.
PricePolicy receivablePricePolicy();
// The special HMO rate that re-prices a receivable line already on the
// grid (a pending ward request): the account's special rate of the exam
// when company rates are on and it is not 0; nothing leaves the line as it
// is.
std::optional<Money> receivableSpecialHmoPrice(const PricingFacts& facts);

// The exam's price: the policy's rules applied to the rates and facts,
// rounded to the cent (halves away from zero). 0 when no base rule applies.
Money priceExam(const ExamRates& rates, const PricingFacts& facts, const PricePolicy& policy);
// The name of the rule that decided the price (the last override that
// applied, else the base rule); empty when none did.
QString decidingRule(const ExamRates& rates, const PricingFacts& facts, const PricePolicy& policy);

// A line's amount when it is priced: the price times the quantity read as a
// number, a quantity that reads 0 counting as 1.
Money pricedAmount(Money price, const QString& quantityText);
// What a clerk may type into a line's cells: a price or an amount from 0 to
// the largest amount (kLargestAmount), a quantity a whole number from 0 to
// 32767, and never a pair whose line amount (price times quantity, a
// quantity of 0 counting as 1) lies beyond the largest amount. The other
// cell is read as the line holds it.
bool isValidPrice(const QString& price, const QString& quantity);
bool isValidQuantity(const QString& quantity, const QString& price);
bool isValidAmount(const QString& amount);

// A quantity typed into a line's Quantity cell, as the cell takes it: a
// whole number from 1 to the line's maximum (its exam's, where it has one:
// examMaximumQuantity) whose line amount holds with the line's price
// (isValidQuantity), as every save reads it (" 7 " and "00005" are 7 and
// 5); or why the cell refuses it: "Quantity should be > 0 and <=  5!"
// naming the maximum where the line has one, else "Invalid Quantity!".
struct TypedQuantity {
    std::optional<int> quantity;
    QString refusal;
};
TypedQuantity readTypedQuantity(const QString& typed, const QString& price, std::optional<int> maximum);

// A quantity as the request tables hold it (0 to 32767 in digits alone):
// the one reader of the quantity cell (isValidQuantity), every save and the
// charge procedures, kept beside the reader of numbers in platform/base.
using talvir::storedQuantity;

// The unit price of a line entered as an amount (a doctor's fee): the amount
// over the quantity, a quantity that reads 0 counting as 1, to the cent.
Money priceOfAmount(const QString& amountText, const QString& quantityText);

// No exam is charged without a price. An exam line whose price before its
// mark-ups (the unit price the line holds, as a grid cell reads) is zero is
// refused on every road, whatever a mark-up (STAT) would add to it: the
// room's class has no rate of the exam (class H, or F or G where the exam
// has no Rate F or G), or the exam master none at all. Typed entry refuses
// it as its code is entered, the roads whose lines come priced (a ward's
// request, a schedule) before their form shows, and every save again.
bool isUnpricedExam(const QString& priceText);

// Where the clerk meets an exam without a price: his own typing, or lines
// that come priced and greyed, whose code he cannot type again.
enum class PricedBy { Clerk, WardRequest, Schedule, Save };
// Whose rate the exam lacks: the room's class (in-patient and receivable
// entry price an admission by its room) or the patient's own (out-patient
// entry prices every patient by the out-patient rules, an admission number
// too).
enum class RateOf { RoomClass, Patient };
// What he is told there: the exam, that the room's class (its letter, when
// known) or the patient has no rate of it, and what he can do on that road.
QString unpricedExamMessage(const QString& exam, const QString& roomClass, PricedBy road, int line = 0,
                            RateOf rate = RateOf::RoomClass);

} // namespace talvir::pricing
