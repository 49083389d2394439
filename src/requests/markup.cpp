#include "requests/markup.h"
#include <cmath>
#include "lookups/sectionsetup.h"
#include "platform/db/row.h"
#include <map>
#include <optional>
#include <stdexcept>

namespace talvir::pricing {

namespace {

// The setup row's field of each kind's rate and operator, by MarkupKind.
struct KindFields {
    const char* rate;
    const char* op;
    const char* exempt;
};
constexpr KindFields kKindFields[kMarkupKinds] = {
    {"Markup", "MarkUpOperator", "ExStat"},
    {"BeyondRegHrsMarkUp", "BeyondRegHrsMarkUpOperator", "ExBeyond"},
    {"ERPatientMarkUp", "ERPatientOperator", "ExER"},
    {"HolidayMarkUp", "HolidayOperator", "ExHoliday"},
    {"PMarkUp", "operator", "ExPortable"},
};

Decimal rateField(const db::Row& row, const char* field, const QString& revenueId)
{
    const QString name = QLatin1String(field);
    if (!row.has(name))
        return {};
    std::optional<Decimal> value;
    try {
        value = Decimal::fromVariant(row.value(name));
    } catch (const std::overflow_error&) {
        // A stored rate beyond what pricing holds is as unusable as text.
    }
    if (!value)
        throw MarkupSetupError(revenueId, name);
    return *value;
}

QString textField(const db::Row& row, const char* field)
{
    const QString name = QLatin1String(field);
    return row.has(name) ? row.text(name) : QString();
}

bool flagField(const db::Row& row, const char* field)
{
    const QString name = QLatin1String(field);
    return row.has(name) && setupFlag(row.value(name)).value_or(false);
}

// The unit price with the portable mark-up on it, by the portable operator:
// a portable "*" rate multiplies the price, it is never an amount added to
// it. An unrecognised operator leaves the price as it is.
Decimal portablePrice(const Decimal& p, const MarkupRate& portable)
{
    const QString& op = portable.op;
    const Decimal& v = portable.value;
    if (op == u"+")
        return p + v;
    if (op == u"-")
        return p - v;
    if (op == u"*")
        return p + p * v;
    if (op == u"/")
        return p + p / v;
    return p;
}

// One mark-up by its rate and operator; nothing for an operator that is not
// one of the four. `portableItself`: the mark-up is the portable one, which
// works on the plain price.
std::optional<Decimal> markupOf(const MarkupRate& rate, const MarkupLine& line, Money base,
                                const MarkupSettings& settings, const MarkupConditions& conditions,
                                const MarkupPolicy& policy, bool portableItself = false)
{
    const QString& op = rate.op;
    const Decimal r = rate.value;
    if (policy.scale == MarkupPolicy::Scale::PerLine) {
        const Decimal a = Decimal::fromMoney(base);
        if (op == u"+")
            return r;
        if (op == u"-")
            return -r;
        if (op == u"*")
            return a * r;
        if (op == u"/")
            return a / r;
        return std::nullopt;
    }
    const Decimal q = line.quantity;
    Decimal p = line.price;
    if (op == u"*" && policy.starOnPortablePrice && conditions.portable && !portableItself)
        p = portablePrice(p, settings.rate(MarkupKind::Portable));
    if (op == u"+")
        return q * r;
    if (op == u"-")
        return q * -r;
    if (op == u"*")
        return q * (p * r);
    if (op == u"/")
        return q * (p / r);
    return std::nullopt;
}

} // namespace

MarkupSetupError::MarkupSetupError(const QString& revenueId, const QString& field)
    : std::runtime_error(
          QStringLiteral("The mark-up setting %1 of section %2 is not a number.").arg(field, revenueId).toStdString()),
      revenueId(revenueId), field(field)
{}

MarkupSettings MarkupSettings::fromSetupRow(const db::Row& row, const QString& revenueId)
{
    MarkupSettings s;
    s.limit = {rateField(row, "HighestMarkUpLimit", revenueId), textField(row, "HMarkUpLimitOperator")};
    for (int k = 0; k < kMarkupKinds; ++k) {
        s.kinds[size_t(k)] = {rateField(row, kKindFields[k].rate, revenueId), textField(row, kKindFields[k].op)};
        s.exempt[size_t(k)] = flagField(row, kKindFields[k].exempt);
    }
    s.beyondFrom = textField(row, "BeyondRegHrsFrom");
    s.beyondTo = textField(row, "BeyondRegHrsTo");
    return s;
}

bool MarkupConditions::applies(MarkupKind k) const
{
    switch (k) {
    case MarkupKind::Stat:
        return stat;
    case MarkupKind::BeyondHours:
        return beyondHours;
    case MarkupKind::ERPatient:
        return erPatient;
    case MarkupKind::Holiday:
        return holiday;
    case MarkupKind::Portable:
        return portable;
    }
    return false;
}

MarkupPolicy inPatientMarkupPolicy()
{
    MarkupPolicy p;
    p.scale = MarkupPolicy::Scale::PerLine;
    p.writesStatText = true;
    return p;
}

MarkupPolicy outPatientMarkupPolicy()
{
    MarkupPolicy p;
    p.scale = MarkupPolicy::Scale::PerUnit;
    p.exemptions = true;
    p.exemptStatOnTopNeedsBox = true;
    return p;
}

MarkupPolicy assessmentMarkupPolicy()
{
    MarkupPolicy p;
    p.scale = MarkupPolicy::Scale::PerUnit;
    p.exemptions = true;
    p.lineStatFlag = false;
    p.starOnPortablePrice = true;
    p.zeroRateKindsCount = false;
    p.order = {MarkupKind::Portable, MarkupKind::BeyondHours, MarkupKind::ERPatient, MarkupKind::Holiday,
               MarkupKind::Stat};
    return p;
}

MarkupPolicy receivableMarkupPolicy()
{
    MarkupPolicy p;
    p.scale = MarkupPolicy::Scale::PerUnit;
    p.exemptions = true;
    p.exemptStatOnTopNeedsBox = true;
    // An empty mark-up value hides its box: the kind is off, so it cannot
    // bring the limit in either.
    p.zeroRateKindsCount = false;
    p.order = {MarkupKind::BeyondHours, MarkupKind::ERPatient, MarkupKind::Holiday, MarkupKind::Portable,
               MarkupKind::Stat};
    return p;
}

MarkupTerm termOf(MarkupKind k)
{
    return static_cast<MarkupTerm>(int(k) + 1);
}

QString statText(const MarkupRate& rate)
{
    QString number = rate.value.toString();
    if (number.startsWith(QStringLiteral("0.")))
        number.remove(0, 1);
    else if (number.startsWith(QStringLiteral("-0.")))
        number.remove(1, 1);
    if (!number.startsWith(u'-'))
        number.prepend(u' ');
    return rate.op + u' ' + number;
}

QString statInWords(const QString& kept)
{
    const QString t = kept.trimmed();
    if (t.isEmpty() || !QStringLiteral("+-*/").contains(t.front()))
        return kept;
    bool ok = false;
    const double rate = t.mid(1).trimmed().toDouble(&ok);
    if (!ok || (t.front() == u'/' && rate == 0))
        return kept;
    // "+" and "-" add an amount once a line; "*" and "/" a share of its amount.
    const bool share = t.front() == u'*' || t.front() == u'/';
    const double added = t.front() == u'+' ? rate : t.front() == u'-' ? -rate : t.front() == u'*' ? rate * 100 : 100 / rate;
    QString number = QString::number(std::abs(added), 'f', 2);
    if (share) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return QStringLiteral("Stat (") + (added < 0 ? u'-' : u'+') + number + (share ? QStringLiteral("%)") : QStringLiteral(")"));
}

MarkupResult applyMarkups(const MarkupLine& line, const MarkupSettings& settings, const MarkupConditions& conditions,
                          const MarkupPolicy& policy)
{
    MarkupResult out;
    out.base = (line.price * line.quantity).toMoney();

    std::array<bool, kMarkupKinds> applies{};
    int counted = 0;
    for (MarkupKind k : kAllMarkupKinds) {
        const bool a = conditions.applies(k) || (k == MarkupKind::Stat && policy.lineStatFlag && line.statFlag);
        applies[size_t(k)] = a;
        if (a && !(policy.exemptions && settings.isExempt(k)) &&
            (policy.zeroRateKindsCount || !settings.rate(k).value.isZero()))
            ++counted;
    }

    // The highest mark-up limit replaces the kinds when two or more of them
    // apply; rates play no part in the count, except in the forms where a
    // rate of 0 switches its kind off.
    const MarkupRate& limit = settings.limit;
    if (counted >= 2 && !limit.value.isZero()) {
        out.limit = markupOf(limit, line, out.base, settings, conditions, policy);
        if (!out.limit)
            out.unrecognised << MarkupTerm::Limit;
    }

    for (MarkupKind k : policy.order) {
        if (!applies[size_t(k)])
            continue;
        const MarkupRate& rate = settings.rate(k);
        if (rate.value.isZero())
            continue;
        out.kinds[size_t(k)] = markupOf(rate, line, out.base, settings, conditions, policy, k == MarkupKind::Portable);
        if (!out.kinds[size_t(k)])
            out.unrecognised << termOf(k);
    }

    Decimal total = Decimal::fromMoney(out.base);
    const Decimal limitAmount = out.limit.value_or(Decimal());
    if (!limitAmount.isZero()) {
        total += limitAmount;
        if (policy.exemptions)
            for (MarkupKind k : kAllMarkupKinds) {
                if (!applies[size_t(k)] || !settings.isExempt(k) || !out.kinds[size_t(k)])
                    continue;
                if (k == MarkupKind::Stat && policy.exemptStatOnTopNeedsBox && !conditions.stat)
                    continue;
                total += *out.kinds[size_t(k)];
            }
    } else {
        for (const auto& m : out.kinds)
            total += m.value_or(Decimal());
    }
    out.amount = total.toMoney();

    // The Stat column follows whether the line is STAT, so that its priority
    // is saved with it: the rate's text, "Stat" when the rate is 0.
    if (policy.writesStatText) {
        const MarkupRate& stat = settings.rate(MarkupKind::Stat);
        if (!applies[size_t(MarkupKind::Stat)])
            out.statText = QStringLiteral("Routine");
        else
            out.statText = stat.value.isZero() ? QStringLiteral("Stat") : statText(stat);
    }
    return out;
}

std::vector<MarkupResult> runMarkups(const std::vector<MarkupRunLine>& lines,
                                     const std::function<std::optional<MarkupSettings>(const QString&)>& settingsOf,
                                     const MarkupConditions& conditions, const MarkupPolicy& policy)
{
    std::map<QString, std::optional<MarkupSettings>> read;
    const MarkupSettings none;
    std::vector<MarkupResult> out;
    out.reserve(lines.size());
    for (const auto& l : lines) {
        const QString dept = l.department.trimmed();
        auto at = read.find(dept);
        if (at == read.end())
            at = read.emplace(dept, settingsOf ? settingsOf(dept) : std::nullopt).first;
        out.push_back(applyMarkups(l.line, at->second ? *at->second : none, conditions, policy));
    }
    return out;
}

std::optional<QTime> readTimeOfDay(const QString& setting)
{
    const QString t = setting.trimmed();
    if (t.size() >= 8) {
        const QTime first = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
        if (first.isValid())
            return first;
    }
    for (const char* format : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP"}) {
        const QTime time = QTime::fromString(t.toUpper(), QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<bool> isBeyondRegularHours(const QTime& now, const QString& from, const QString& to)
{
    const auto start = readTimeOfDay(from);
    const auto end = readTimeOfDay(to);
    if (!start || !end || !now.isValid())
        return std::nullopt;
    // Compared to the second, as the server's clock gives the time.
    const QTime t(now.hour(), now.minute(), now.second());
    if (*start <= *end)
        return t <= *start || t >= *end;
    return t >= *end && t <= *start;
}

bool isSunday(const QDate& day)
{
    return day.isValid() && day.dayOfWeek() == Qt::Sunday;
}

bool isFixedHoliday(const QDate& day, const QList<QDate>& fixedHolidays)
{
    for (const QDate& h : fixedHolidays)
        if (h.isValid() && h.month() == day.month() && h.day() == day.day())
            return true;
    return false;
}

Money runningTotal(const QStringList& amounts)
{
    Decimal total;
    for (const QString& a : amounts)
        total = (total + valueOfText(a)).rounded(2);
    return total.toMoney();
}

} // namespace talvir::pricing
