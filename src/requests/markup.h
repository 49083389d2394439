#pragma once
#include "requests/decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace talvir::db {
class Row;
}

// The mark-up engine of every form that prices a request: in-patient and
// out-patient request entry, cash assessment and receivable entry. One engine
// turns a priced line (its price and quantity) into the amount charged: the
// base amount plus the section's surcharges for the conditions that hold. The
// forms differ only in a few points, each stated by the form's policy
// (MarkupPolicy): how an operator scales with the quantity, how the highest
// mark-up limit is held and whether kinds can be exempted from it, and what
// the line's Stat column shows.
namespace talvir::pricing {

// The five kinds of surcharge, in the order the in-patient engine computes
// them.
enum class MarkupKind { Stat, BeyondHours, ERPatient, Holiday, Portable };
inline constexpr int kMarkupKinds = 5;
inline constexpr std::array<MarkupKind, kMarkupKinds> kAllMarkupKinds = {
    MarkupKind::Stat, MarkupKind::BeyondHours, MarkupKind::ERPatient, MarkupKind::Holiday, MarkupKind::Portable};

// A rate and its operator ("+", "-", "*" or "/", compared exactly); a rate
// of 0 switches its kind off.
struct MarkupRate {
    Decimal value;
    QString op;
    bool operator==(const MarkupRate&) const = default;
};

// A section's mark-up settings, as its setup row holds them.
struct MarkupSettings {
    MarkupRate limit; // HighestMarkUpLimit, HMarkUpLimitOperator
    // Markup / MarkUpOperator (STAT), BeyondRegHrsMarkUp / BeyondRegHrsMarkUpOperator,
    // ERPatientMarkUp / ERPatientOperator, HolidayMarkUp / HolidayOperator,
    // PMarkUp / operator (portable); by MarkupKind.
    std::array<MarkupRate, kMarkupKinds> kinds;
    QString beyondFrom, beyondTo; // BeyondRegHrsFrom, BeyondRegHrsTo
    // ExStat, ExBeyond, ExER, ExHoliday, ExPortable: the kind is exempted
    // from the highest mark-up limit (the forms whose policy knows exemptions).
    std::array<bool, kMarkupKinds> exempt{};

    const MarkupRate& rate(MarkupKind k) const { return kinds[size_t(k)]; }
    MarkupRate& rate(MarkupKind k) { return kinds[size_t(k)]; }
    bool isExempt(MarkupKind k) const { return exempt[size_t(k)]; }

    // The settings of a setup row (Radiology..Sp_RadioSetup). A Null or empty
    // rate is 0; a rate that holds no number throws MarkupSetupError naming the
    // field.
    static MarkupSettings fromSetupRow(const db::Row& row, const QString& revenueId);
    bool operator==(const MarkupSettings&) const = default;
};

// A setup row whose mark-up settings cannot be used.
class MarkupSetupError : public std::runtime_error {
  public:
    MarkupSetupError(const QString& revenueId, const QString& field);
    QString revenueId, field;
};

// What holds for the whole request: the four boxes of the form and the
// beyond-regular-hours decision made when it opened.
struct MarkupConditions {
    bool stat = false;        // chkStat
    bool beyondHours = false; // BeyondRegHrs
    bool erPatient = false;   // chkERPatient
    bool holiday = false;     // chkHoliday
    bool portable = false;    // chkPortable
    bool applies(MarkupKind k) const;
};

// One priced line: its unit price and quantity as numbers, and whether the
// line itself is a STAT request (a ward request marked STAT, or the line's
// priority chosen as Stat).
struct MarkupLine {
    Decimal price;
    Decimal quantity;
    bool statFlag = false;
};

// What makes the forms' engines differ. Each member names the form whose
// rule it is. No form rounds a rate (the highest mark-up limit and the
// beyond-hours rate included): one setup row gives every form the same rates.
struct MarkupPolicy {
    // How an operator scales. PerLine (in-patient): "+" and "-" add the rate
    // once per line, "*" and "/" work on the line's base amount. PerUnit
    // (out-patient, assessment, receivable): every operator works per unit
    // and is multiplied by the quantity (Q x rate, Q x P x rate, Q x P / rate).
    enum class Scale { PerLine, PerUnit } scale = Scale::PerLine;
    // Kinds exempted in the setup neither count towards the limit nor are
    // replaced by it (out-patient, assessment, receivable). Without this every
    // kind that applies counts, and the limit replaces them all (in-patient).
    bool exemptions = false;
    // A kind that applies counts towards the limit even when its rate is 0
    // (in-patient, out-patient). In cash assessment and receivable entry a
    // kind whose rate is 0 (an empty setup value) is switched off: it never
    // counts, so it cannot bring the limit in.
    bool zeroRateKindsCount = true;
    // With a limit, an exempt STAT is added on top only when the STAT box is
    // ticked, not for a line that is STAT by its own flag (out-patient,
    // receivable).
    bool exemptStatOnTopNeedsBox = false;
    // A line's own STAT flag makes STAT apply to it (every form but
    // assessment, whose lines carry no flag).
    bool lineStatFlag = true;
    // "*" works on the unit price raised by the portable mark-up (by the
    // portable operator) while the Portable box is ticked, for every other
    // kind and the limit (assessment). The
    // assessment's line price is never the portable price itself: the portable
    // kind is its one portable charge, whenever the box is ticked.
    bool starOnPortablePrice = false;
    // The line's Stat column shows the STAT operator and rate, or "Routine"
    // (in-patient).
    bool writesStatText = false;
    // The order the kinds are computed in: the order their unrecognised
    // operators are reported in.
    std::array<MarkupKind, kMarkupKinds> order = kAllMarkupKinds;
};

MarkupPolicy inPatientMarkupPolicy();
MarkupPolicy outPatientMarkupPolicy();
MarkupPolicy assessmentMarkupPolicy();
MarkupPolicy receivableMarkupPolicy();

// The limit or a kind, for reporting.
enum class MarkupTerm { Limit, Stat, BeyondHours, ERPatient, Holiday, Portable };
MarkupTerm termOf(MarkupKind k);

// The outcome for one line.
struct MarkupResult {
    Money base;   // price x quantity, to the cent
    Money amount; // what the line charges
    // The mark-ups computed (a kind that applies with a rate other than 0
    // and a recognised operator), for the working columns.
    std::optional<Decimal> limit;
    std::array<std::optional<Decimal>, kMarkupKinds> kinds;
    // The Stat column when the policy writes it: "Routine", or the STAT
    // operator followed by the rate ("*  .5", "+  500").
    QString statText;
    // Operators that were not recognised, in the order computed: each gives
    // "Mark-up operator is not recognized. Check Radio Setup" and adds nothing.
    QList<MarkupTerm> unrecognised;
};

MarkupResult applyMarkups(const MarkupLine& line, const MarkupSettings& settings, const MarkupConditions& conditions,
                          const MarkupPolicy& policy);

// The Stat column's text for a STAT rate and operator (in-patient): the
// operator, a blank, then the rate with a blank before a value that is not
// negative and no zero before a leading decimal point.
QString statText(const MarkupRate& rate);
// The Stat column as the clerk reads it: a STAT text ("*  .5", "+  100")
// as what it adds ("Stat (+50%)", "Stat (+100.00)"); "Stat", "Routine" and
// a text of an operator the engine does not know as they are kept.
QString statInWords(const QString& kept);

// One run over a request's lines, as every form runs it after a change: each
// line is marked up with the settings of its own department, read once per
// run. `settingsOf` gives a department's settings, nothing when it has no
// setup row: such a line (a doctor's fee or a supply of a department without
// mark-ups) is charged its base amount, never another line's mark-ups, so
// that the amounts do not depend on the order of the lines. A line's base is
// its price times its quantity; a fee typed as an amount is entered as its
// price, so that a second run gives the same amounts as the first.
struct MarkupRunLine {
    QString department;
    MarkupLine line;
};
std::vector<MarkupResult> runMarkups(const std::vector<MarkupRunLine>& lines,
                                     const std::function<std::optional<MarkupSettings>(const QString&)>& settingsOf,
                                     const MarkupConditions& conditions, const MarkupPolicy& policy);

// --- Triggers -----------------------------------------------------------------

// A time of day as the setup keeps a bound of the regular hours: its first
// eight characters "hh:mm:ss" (24-hour clock), or the whole text as "h:mm",
// "h:mm:ss" or with AM/PM. Nothing when it holds no time of day.
std::optional<QTime> readTimeOfDay(const QString& setting);

// The beyond-regular-hours test of every form that prices: From and To are the
// start and the end of the section's regular hours. A request is beyond them
// when the time is at or before From, or at or after To (From 08:00:00, To
// 17:00:00: 08:00:00 and 17:00:00 are beyond, 08:00:01 and 16:59:59 are not).
// When From is later than To the regular hours run past midnight, and beyond
// is from To to From, bounds included. Nothing when a bound holds no time.
std::optional<bool> isBeyondRegularHours(const QTime& now, const QString& from, const QString& to);

// Sundays are charged the holiday mark-up; the day of the week decides, not
// a language's name for it.
bool isSunday(const QDate& day);
// A fixed holiday falls on the same month and day every year: the day is one
// when any of the fixed holidays shares its month and day.
bool isFixedHoliday(const QDate& day, const QList<QDate>& fixedHolidays);

// --- Totals -------------------------------------------------------------------

// The request total of the entry forms: the amounts read by the value-of-text
// rule, the running sum rounded to the cent after each line (halves away from
// zero).
Money runningTotal(const QStringList& amounts);

} // namespace talvir::pricing
