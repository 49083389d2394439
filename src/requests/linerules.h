#pragma once
#include "requests/pricing.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

// The rules that judge one line of a request, asked by every save that
// charges lines (in-patient, out-patient and receivable entry, and their
// checks before a save): what kind of line it is, whether an exam line has a
// price of its own, the priority it is saved with, and the schedules it
// closes. Widget-free: a form hands its lines in, as the save reads them.
namespace talvir::requests {

// The films of sizes 1 to 8 sit in the same columns of both entry grids:
// sizes 1 to 7 from column 12, size 8 in column 29.
constexpr int kFilmSizes = 8;
constexpr int filmColumn(int size)
{
    return size < kFilmSizes ? 11 + size : 29;
}

// One line of the exam grid that carries a code, as the grid holds it.
struct EntryLine {
    int row = 0; // the grid row, for messages and the cursor
    QString dept, code, exam, quantity, amount, classification;
    // An exam's unit price before its mark-ups, as the grid holds it: an
    // exam line priced 0, or handed without its price, is never charged
    // (unpricedExamLine). Other lines need none.
    QString price;
    std::array<QString, kFilmSizes> films;
    QString location, inventoryCode, wardRef;
    QString stat = QStringLiteral("Routine"); // the Stat column
};

// The line kinds of the save, against the section current when the line is
// reached.
enum class LineKind { Exam, DoctorFee, Supply };
LineKind lineKindOf(const QString& dept, const QString& sectionRevenueId);
// A doctor's fee line: the one rule isFeeDepartment (platform/base/
// feedepartment.h), which the procedures judge by too.
bool isDoctorFeeCode(const QString& dept);

// The priority pair sent with every charge and request: "0", "0" for a
// Routine line, else "1" and the Stat column's text.
std::pair<QString, QString> priorityPair(const QString& stat);

// The lines of any kind built on EntryLine, as the rules below read them.
template <class Lines> std::vector<const EntryLine*> linesOf(const Lines& lines)
{
    std::vector<const EntryLine*> judged;
    for (const auto& l : lines)
        judged.push_back(&l);
    return judged;
}

// The revenue id of the section each line is charged to, as every save
// charges it: in all-sections mode the section of the last exam reached by a
// line that carries a code, else the clerk's.
QStringList lineSectionIds(const std::vector<const EntryLine*>& lines, const Session& s);

// The first exam line whose price before its mark-ups is 0
// (pricing::isUnpricedExam) or not handed in at all, whatever a mark-up such
// as STAT added to its amount: its grid row, its exam's name and what the
// clerk is told at Save. Lines without a code are not judged here. Nothing
// when every exam line has a price. Every save asks it, whoever calls.
struct UnpricedLine {
    int row = 0;
    QString exam;
    QString message;
};
std::optional<UnpricedLine> unpricedExamLine(const std::vector<const EntryLine*>& lines, const Session& s,
                                             pricing::RateOf rate);

// The first line a save cannot charge as handed: a line of any kind whose
// amount no charge holds (a negative one, one beyond what a charge holds,
// more exact than the cent, or a text that is no number; outOfRangeAmount,
// in the forms' words); else the first exam line it would charge less than
// its price: one without a price of its own (unpricedExamLine), or one
// priced whose amount is empty or 0.00, which would be stored as a charge of
// nothing. A doctor's fee or a supply of 0.00 is charged as handed (a free
// supply of a section that charges none). Every save asks it before it
// writes anything, whoever calls it; the checks before a save tell the clerk
// first, in the words of each form.
std::optional<UnpricedLine> unchargedExamLine(const std::vector<const EntryLine*>& lines, const Session& s,
                                              pricing::RateOf rate);
// The refusal of an exam line without an amount: a ward or scheduled line
// priced but not charged, in every entry and at every save.
QString noAmountMessage(const QString& exam, const QString& code, int row);

// Marks processed the schedules a scheduled entry's lines came from, each by
// its sequence number (the lines' ward-request column): a schedule of
// another patient, one already processed, and a line typed by hand (no
// number) mark nothing, and the patient's other schedules stay waiting.
// Called by the entry saves inside their transaction.
void markSchedulesDone(db::Database& d, const QString& idNum, const QStringList& sequenceNumbers);

} // namespace talvir::requests
