#include "requests/linerules.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/base/feedepartment.h"
#include "platform/db/database.h"
#include "requests/decimal.h"
#include "requests/inpatientsave.h"

namespace talvir::requests {

namespace {
constexpr QLatin1String kScheduleDone("RADIOLOGY..spRadio_ScheduleDone");
} // namespace

bool isDoctorFeeCode(const QString& dept)
{
    return isFeeDepartment(dept);
}

LineKind lineKindOf(const QString& dept, const QString& sectionRevenueId)
{
    if (dept.trimmed() == sectionRevenueId.trimmed() && !dept.trimmed().isEmpty())
        return LineKind::Exam;
    return isDoctorFeeCode(dept) ? LineKind::DoctorFee : LineKind::Supply;
}

std::pair<QString, QString> priorityPair(const QString& stat)
{
    if (stat == u"Routine")
        return {QStringLiteral("0"), QStringLiteral("0")};
    return {QStringLiteral("1"), stat};
}

QStringList lineSectionIds(const std::vector<const EntryLine*>& lines, const Session& s)
{
    QStringList ids;
    const SectionInfo* current = sectionByRevenueId(s, s.gSectionRevenueId);
    for (const EntryLine* l : lines) {
        if (s.gUnifiedSections && !l->code.trimmed().isEmpty())
            if (const SectionInfo* sec = sectionByRevenueId(s, l->dept))
                current = sec;
        ids << (current ? s.*current->revenueId : s.gSectionRevenueId);
    }
    return ids;
}

std::optional<UnpricedLine> unpricedExamLine(const std::vector<const EntryLine*>& lines, const Session& s,
                                             pricing::RateOf rate)
{
    const QStringList sections = lineSectionIds(lines, s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const EntryLine& l = *lines[i];
        if (l.code.trimmed().isEmpty() || lineKindOf(l.dept, sections[qsizetype(i)]) != LineKind::Exam)
            continue;
        const QString exam = l.exam.trimmed().isEmpty() ? l.code.trimmed() : l.exam.trimmed();
        // A line handed without its price says nothing of what its amount
        // holds: it may be a mark-up alone, so it is never charged either.
        if (l.price.trimmed().isEmpty())
            return UnpricedLine{l.row, exam,
                                QStringLiteral("Cannot process Zero Amount. %1 (line %2) has no price: enter its code "
                                               "again to price it, or remove the line.")
                                    .arg(exam)
                                    .arg(l.row)};
        // Whatever a mark-up adds to its amount, an exam without a price of
        // its own is not charged.
        if (pricing::isUnpricedExam(l.price))
            return UnpricedLine{l.row, exam,
                                pricing::unpricedExamMessage(exam, QString(), pricing::PricedBy::Save, l.row, rate)};
    }
    return std::nullopt;
}

std::optional<UnpricedLine> unchargedExamLine(const std::vector<const EntryLine*>& lines, const Session& s,
                                              pricing::RateOf rate)
{
    // An amount no charge holds, on a line of any kind, is refused as the
    // forms refuse it, before it is read as a number (a text that is none
    // reads as 0.00, one beyond what pricing holds cannot be read at all).
    for (const EntryLine* l : lines)
        if (const auto refusal = outOfRangeAmount(l->amount, QStringLiteral("amount"), *l))
            return UnpricedLine{l->row, l->exam.trimmed().isEmpty() ? l->code.trimmed() : l->exam.trimmed(),
                                *refusal};
    if (auto unpriced = unpricedExamLine(lines, s, rate))
        return unpriced;
    const QStringList sections = lineSectionIds(lines, s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const EntryLine& l = *lines[i];
        if (l.code.trimmed().isEmpty() || lineKindOf(l.dept, sections[qsizetype(i)]) != LineKind::Exam)
            continue;
        // Judged as the save stores it: to the cent.
        if (l.amount.trimmed().isEmpty() || pricing::valueOfText(l.amount).toMoney().isZero())
            return UnpricedLine{l.row, l.exam.trimmed().isEmpty() ? l.code.trimmed() : l.exam.trimmed(),
                                noAmountMessage(l.exam, l.code, l.row)};
    }
    return std::nullopt;
}

QString noAmountMessage(const QString& exam, const QString& code, int row)
{
    return QStringLiteral("%1 (line %2) has no amount: enter its code again to price it, or remove the line.")
        .arg(exam.trimmed().isEmpty() ? code.trimmed() : exam.trimmed())
        .arg(row);
}

void markSchedulesDone(db::Database& d, const QString& idNum, const QStringList& sequenceNumbers)
{
    for (const QString& text : sequenceNumbers) {
        bool numeric = false;
        const qint64 number = text.trimmed().toLongLong(&numeric);
        if (numeric)
            d.call(kScheduleDone, {number, idNum.trimmed()});
    }
}

} // namespace talvir::requests
