/*
 * Loads, checks and saves one exam's turnaround target within a section. The four time values stay
 * text from the boxes to the database; storedKind fills in the zeros at the moment of saving.
 * targetRefusal works on its arguments alone and opens no database, so a caller runs it before
 * saveTurnaroundTarget, which checks the exam again but not the numbers.
 */
#include "setup/turnaround.h"
#include "lookups/exammasters.h"
#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "suite/components.h"

namespace talvir::setup {

namespace {
constexpr QLatin1String kSelectTarget("SELECT InHours, InMinutes, OutHours, OutMinutes, Status FROM RADIOLOGY..tbBuildTAT"
                                      " WHERE itemid = ? AND revenueid = ?");
constexpr QLatin1String kSaveTarget("Radiology..Radio_Save_TAT");

// What a kind's two boxes store: both empty, no target; one empty, 0.
std::pair<QString, QString> storedKind(const QString& hours, const QString& minutes)
{
    // Each In or Out pair is judged as a whole: hours "2" with blank minutes give {"2", "0"},
    // while two blank boxes give two empty strings and no zeros.
    const QString h = hours.trimmed(), m = minutes.trimmed();
    if (h.isEmpty() && m.isEmpty())
        return {};
    return {h.isEmpty() ? QStringLiteral("0") : h, m.isEmpty() ? QStringLiteral("0") : m};
}

bool isWholeNumber(const QString& text, int highest)
{
    // An empty box is a legal entry, and toInt would report it as a failure, so it is let through
    // before the conversion.
    if (text.trimmed().isEmpty())
        return true;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // toInt reads "+5" as 5, hence the separate test that keeps a plus sign out of the stored
    // text. Letters, fractions and numbers too large for an int leave ok false.
    return ok && n >= 0 && n <= highest && !text.trimmed().startsWith(u'+');
}
} // namespace

int examSearchKind(const QString& sectionCode)
{
    using K = suite::clsCodeSearch;
    if (sectionCode == u"CTSCAN")
        return K::kCTExam;
    if (sectionCode == u"XRAY")
        return K::kXRayExam;
    if (sectionCode == u"ULTRA")
        return K::kUltraSound;
    // These three sections share one search kind, so the kind alone does not tell which of them
    // was meant.
    if (sectionCode == u"MRI" || sectionCode == u"MAMMO" || sectionCode == u"OBULTRA")
        return K::kOtherRevenue;
    if (sectionCode == u"NUCLEAR")
        return K::kNuclearExam;
    return 0;
}

TurnaroundTarget loadTurnaroundTarget(db::Database& d, const QString& revenueId, const QString& examCode)
{
    TurnaroundTarget t;
    // The values bind by position: the exam code goes to itemid first and then the revenue id, the
    // reverse of this function's parameter order.
    const db::Result r = d.query(kSelectTarget, {examCode.trimmed(), revenueId});
    if (r.empty())
        return t;
    const db::Row& row = r.first();
    t.inHours = row.text(QStringLiteral("InHours"));
    t.inMinutes = row.text(QStringLiteral("InMinutes"));
    t.outHours = row.text(QStringLiteral("OutHours"));
    t.outMinutes = row.text(QStringLiteral("OutMinutes"));
    // A row saved without the flag counts as active, as the reports read it.
    t.active = row.text(QStringLiteral("Status")).trimmed() != u"0";
    return t;
}

std::optional<TargetRefusal> targetRefusal(const QString& examCode, const QString& lookedUpCode,
                                           const TurnaroundTarget& target)
{
    if (examCode.trimmed().isEmpty())
        return TargetRefusal{QStringLiteral("No Data to be saved!"), "txtExamID"};
    // Without this test, a code retyped after the look-up would save the boxes filled for one exam
    // under another.
    if (examCode.trimmed() != lookedUpCode.trimmed())
        return TargetRefusal{QStringLiteral("Look the exam up first: press Enter in the exam code."), "txtExamID"};
    const struct {
        const QString* text;
        bool minutes;
        const char* control;
    } boxes[] = {{&target.outHours, false, "txtOutHours"},
                 {&target.outMinutes, true, "txtOutMinutes"},
                 {&target.inHours, false, "txtInHours"},
                 {&target.inMinutes, true, "txtInMinutes"}};
    // The first bad box in the order of the array decides the message, so Out is reported before
    // In when both are wrong.
    for (const auto& b : boxes) {
        if (b.minutes && !isWholeNumber(*b.text, 59))
            return TargetRefusal{QStringLiteral("Minutes are a whole number from 0 to 59."), b.control};
        // Hours run from 0 to 32767; 32768 gets the same message as letters do.
        if (!b.minutes && !isWholeNumber(*b.text, 32767))
            return TargetRefusal{QStringLiteral("Hours are a whole number."), b.control};
    }
    return std::nullopt;
}

void saveTurnaroundTarget(db::Database& d, const Session& s, const QString& revenueId, const QString& examCode,
                          const TurnaroundTarget& target, bool active, const QString& user)
{
    db::Transaction t(d);
    const auto exam =
        readExamMaster(d, s, revenueId, examCode.trimmed(), QStringLiteral("1 AS Found"), OtherSections::Nothing);
    // A missing result and an empty one both mean that the section lacks the exam. The throw
    // leaves before anything is written and before the commit.
    if (!exam || exam->empty())
        throw Failure(QStringLiteral("The exam %1 is not an exam of this section.").arg(examCode.trimmed()));
    const auto [inHours, inMinutes] = storedKind(target.inHours, target.inMinutes);
    const auto [outHours, outMinutes] = storedKind(target.outHours, target.outMinutes);
    d.call(kSaveTarget, {revenueId, examCode.trimmed(), inHours, inMinutes, outHours, outMinutes,
                         active ? QStringLiteral("1") : QStringLiteral("0"), user});
    t.commit();
}

} // namespace talvir::setup
