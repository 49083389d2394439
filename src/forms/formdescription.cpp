/*
 * Keeps the list of described report forms and answers what callers ask of it: which form has a
 * screen name or code, which sections it opens in, which numbers a save writes. The lookups hand
 * out pointers into one shared list, and nullptr means no match. Tick groups are turned into text
 * and back by the shared packing rule. A separate check walks one description and returns its
 * mistakes as sentences, so one run shows them together.
 */
#include "forms/formdescription.h"
#include "forms/packedchecks.h"
#include <QSet>
#include <algorithm>

namespace talvir::forms {

const QList<FormDescription>& formDescriptions()
{
    // Built on the first call and kept until the program ends, so the pointers describedForm and
    // formOfCode return into it stay valid. Both take the first match: with a name or code listed
    // twice, the earlier entry wins.
    static const QList<FormDescription> forms{gynecologicForm(), gynWithColorForm(), gynecologicVer2Form(),
                                              gynecologicWithColorFlowVer2Form(), congenitalForm(), fetalDopplerForm(),
                                              placentalDopplersForm(), firstTrimesterScanForm(),
                                              secondAndThirdTrimesterScanForm(), secondThirdTrimesterForm(),
                                              firstTrimesterV2Form(), firstTrimesterV1Form(),
                                              biophysicalProfileScoringForm(), congenitalAnomalyForm(),
                                              biophysicalScoringForm(), fetoPlacentalDopplerForm(), bpsDopplerForm(),
                                              obstetricsForm(), fetalAnomaliesForm(), congenitalAnomalityForm(),
                                              biophysicalForm(), dopplerVelocityForm(), pelvisForm(),
                                              coronaryAngiogramForm(), hssgForm(), twinForm(), twinFirstTriForm(),
                                              fetalForm(), gynecologicUsForm(), gynecologicWithColorFlowForm(),
                                              tvsV1Form(), tvsV2Form(), sonohysterogramForm()};
    return forms;
}

const FormDescription* describedForm(const QString& formName)
{
    for (const FormDescription& f : formDescriptions())
        if (f.formName == formName)
            return &f;
    return nullptr;
}

const FormDescription* formOfCode(const QString& formCode)
{
    const QString code = formCode.trimmed();
    // A request without a form type gives an empty code; without this return it would match a
    // description whose own code was left empty.
    if (code.isEmpty())
        return nullptr;
    for (const FormDescription& f : formDescriptions())
        if (f.formCode == code)
            return &f;
    return nullptr;
}

bool opensInSection(const FormDescription& form, const QString& sectionCode)
{
    if (form.section.code == sectionCode)
        return true;
    for (const FormSection& s : form.alsoSections)
        if (s.code == sectionCode)
            return true;
    return false;
}

const FieldDescription* fieldOfNumber(const FormDescription& form, int number)
{
    for (const FieldDescription& f : form.fields)
        if (f.number == number)
            return &f;
    return nullptr;
}

OlderFrameOptions resultButtonsProfile()
{
    OlderFrameOptions o;
    o.actionLog = false;
    o.printValues = ReportValues::Request;
    o.printVerifyValues = ReportValues::Womens;
    return o;
}

// A tick group kept as one value is the one packing rule with one
// character per box.
QString packTicks(const QList<bool>& ticked)
{
    QList<int> states;
    for (bool t : ticked)
        states << (t ? 1 : 0);
    return packChecks(states, {});
}

QList<bool> unpackTicks(const QString& value, int boxes)
{
    QList<bool> ticked;
    // An empty optional never equals 1, so a box without a state comes out unticked with no test
    // of its own.
    for (const std::optional<int>& state : unpackChecks(value, boxes, {}))
        ticked << (state == 1);
    return ticked;
}

QList<int> storedNumbers(const FormDescription& form)
{
    QList<int> numbers;
    for (const FieldDescription& f : form.fields) {
        // Boxes 5, 6 and 7 with packedInto 12 add 12 once and their own numbers not at all. The
        // form's keptNumbers are not added either.
        const int n = f.packedInto ? f.packedInto : f.number;
        if (!numbers.contains(n))
            numbers << n;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList descriptionProblems(const FormDescription& form)
{
    QStringList problems;
    // Every number names one thing: an input, a packed group's text or a
    // value a sibling layout owns; together they run from 1.
    QList<int> numbers = form.keptNumbers;
    QSet<QString> controls;
    QHash<QString, int> groupSizes;
    QHash<int, QList<int>> packedParts;
    const FieldDescription* previous = nullptr;
    for (const FieldDescription& f : form.fields) {
        // A packed box's own number takes part in the numbering check although storedNumbers
        // leaves it out, so it may not clash with a stored one.
        numbers << f.number;
        if (f.packedInto) {
            if (f.kind != FieldKind::Check)
                problems << QStringLiteral("%1 is packed but is no check box").arg(f.control);
            // The group's number joins the list at its first box only; once per box would be
            // reported below as stored twice.
            if (!packedParts.contains(f.packedInto))
                numbers << f.packedInto;
            packedParts[f.packedInto] << f.packedAt;
        }
        if (f.sameLine && (!previous || previous->page != f.page || previous->group != f.group ||
                           previous->column != f.column || previous->hidden))
            problems << QStringLiteral("%1 is on the line of an input it does not follow").arg(f.control);
        // Hidden inputs are passed over: with A shown, B hidden and C on the same line, C is
        // measured against A.
        if (!f.hidden)
            previous = &f;
        if (controls.contains(f.control))
            problems << QStringLiteral("the control %1 is described twice").arg(f.control);
        controls.insert(f.control);
        if (f.page < 0 || f.page >= form.pages.size())
            problems << QStringLiteral("%1 lies on page %2, which the form does not have").arg(f.control).arg(f.page);
        if (!f.checkGroup.isEmpty()) {
            if (f.kind != FieldKind::Check)
                problems << QStringLiteral("%1 is in a check group but is no check box").arg(f.control);
            ++groupSizes[f.checkGroup];
        }
        if (f.kind == FieldKind::Choice && f.codes.isEmpty() && f.codeList <= 0)
            problems << QStringLiteral("the choice %1 has no code list").arg(f.control);
        if (f.kind == FieldKind::Ticks && f.codes.size() < 2)
            problems << QStringLiteral("the tick group %1 has fewer than two boxes").arg(f.control);
    }
    for (auto it = packedParts.begin(); it != packedParts.end(); ++it) {
        // Sorted parts must equal their index: 0, 1, 1 fails at index 2, and 0, 2, 3 gives two
        // problems, one for each part out of place.
        std::sort(it.value().begin(), it.value().end());
        for (int i = 0; i < it.value().size(); ++i)
            if (it.value()[i] != i)
                problems << QStringLiteral("the parts of the packed value %1 do not run from 0 once each").arg(it.key());
    }
    for (auto it = groupSizes.cbegin(); it != groupSizes.cend(); ++it)
        if (it.value() < 2)
            problems << QStringLiteral("the check group %1 has one box").arg(it.key());
    std::sort(numbers.begin(), numbers.end());
    // Each number is compared with the one before it: 1, 2, 2, 4 reports 2 as stored twice and a
    // skip to 4, and a list starting at 3 reports a skip to 3.
    for (int i = 0; i < numbers.size(); ++i) {
        if (i > 0 && numbers[i] == numbers[i - 1])
            problems << QStringLiteral("the value number %1 is stored twice").arg(numbers[i]);
        else if (numbers[i] != (i == 0 ? 1 : numbers[i - 1] + 1))
            problems << QStringLiteral("the value numbers skip to %1").arg(numbers[i]);
    }
    if (form.formCode.isEmpty())
        problems << QStringLiteral("the form has no code");
    return problems;
}

} // namespace talvir::forms
