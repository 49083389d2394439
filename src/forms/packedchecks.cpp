/*
 * Turns each group of check boxes into one text and back. Packing gathers the members' values in
 * part order and files the joined text under the group's number; unpacking splits that text and
 * returns each named state to its box's own number. Both directions take their grouping from one
 * helper.
 */
#include "forms/packedchecks.h"
#include <QRegularExpression>
#include <cmath>

namespace talvir::forms {

QString packChecks(const QList<int>& states, const QString& separator)
{
    QStringList parts;
    for (int s : states)
        parts << QString::number(s);
    return parts.join(separator);
}

QList<std::optional<int>> unpackChecks(const QString& packed, int count, const QString& separator)
{
    QList<std::optional<int>> states(count);
    if (packed.isEmpty())
        return states;
    // The number a part starts with, blanks skipped, to the nearest whole
    // number; a part without one counts as 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    QStringList parts;
    if (separator.isEmpty())
        for (QChar c : packed)
            parts << QString(c);
    else
        parts = packed.split(separator);
    for (int i = 0; i < count && i < parts.size(); ++i) {
        const QRegularExpressionMatch m = leading.match(parts[i]);
        const double number = m.hasMatch() ? m.captured(1).toDouble() : 0.0;
        const double whole = std::round(number);
        // Halves round away from zero: "1.5" gives 2 and counts as greyed, while "2.5" gives 3 and
        // names no state.
        if (whole == 0.0 || whole == 1.0 || whole == 2.0)
            states[i] = static_cast<int>(whole);
    }
    return states;
}

namespace {

// The members of each packed group by part.
QMap<int, QMap<int, const FieldDescription*>> packedGroups(const FormDescription& form)
{
    // The inner maps sort by part, which sets the packing order. Their pointers reach into
    // form.fields, so form must outlive the result.
    QMap<int, QMap<int, const FieldDescription*>> groups;
    for (const FieldDescription& f : form.fields)
        if (f.packedInto)
            groups[f.packedInto].insert(f.packedAt, &f);
    return groups;
}

} // namespace

QMap<int, QString> packedValues(const FormDescription& form, const QMap<int, QString>& entered)
{
    QMap<int, QString> out = entered;
    const auto groups = packedGroups(form);
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        QList<int> states;
        for (const FieldDescription* member : g.value()) {
            // Reading also removes the box's own entry. Blank, missing or other text packs as 0,
            // so "1", "" and "2" become "1|0|2".
            const QString v = out.take(member->number).trimmed();
            states << (v == u"1" ? 1 : v == u"2" ? 2 : 0);
        }
        out.insert(g.key(), packChecks(states));
    }
    return out;
}

QMap<int, QString> unpackedValues(const FormDescription& form, const QMap<int, QString>& stored)
{
    QMap<int, QString> out = stored;
    const auto groups = packedGroups(form);
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        const QList<std::optional<int>> states = unpackChecks(stored.value(g.key()), g.value().size());
        for (auto m = g.value().cbegin(); m != g.value().cend(); ++m) {
            out.remove(m.value()->number); // never stored under its own number
            // Indexing by part needs parts numbered from 0 without gaps, since just as many states
            // are unpacked as the group has members.
            if (states[m.key()])
                out.insert(m.value()->number, QString::number(*states[m.key()]));
        }
    }
    return out;
}

} // namespace talvir::forms
