#include "forms/formreportlines.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/packedchecks.h"
#include "forms/valuestore.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"

// The printed lines of a stored structured form, laid out from the
// description of the form that stored it: the report files that print any
// member's result read them (RADIOLOGY..spForms_ResultLines), so that a
// report prints the values of the form that wrote them under that form's
// captions.

namespace talvir::forms {

namespace {

QString withoutAccelerator(QString caption)
{
    return caption.remove(u'&').trimmed();
}

// A value as printed: a tick box as its caption when ticked, a tick group as
// its ticked boxes' captions, any other value as typed with its unit.
QString printed(const FieldDescription& f, const QString& value)
{
    switch (f.kind) {
    case FieldKind::Check:
        return value.trimmed() == u"1" ? f.label.trimmed() : QString();
    case FieldKind::Ticks: {
        QStringList ticked;
        const QList<bool> on = unpackTicks(value, f.codes.size());
        for (int i = 0; i < on.size(); ++i)
            if (on[i])
                ticked << f.codes[i].trimmed();
        return ticked.join(QStringLiteral(", "));
    }
    default:
        break;
    }
    if (value.trimmed().isEmpty())
        return {};
    return f.unit.trimmed().isEmpty() ? value : value + u' ' + f.unit.trimmed();
}

// Request number: the lines of the stored result of the form the request
// names (its FormType), in the form's reading order: Ord, Page, Section,
// Label, Finding. A line joins the inputs sharing it; a line without any
// value is left out; the remarks, when the form keeps them, come last. No
// line when the stored values are another form's.
db::Result resultLines(db::Database& d, const db::ProcArgs& a)
{
    const QStringList columns{QStringLiteral("Ord"), QStringLiteral("Page"), QStringLiteral("Section"),
                              QStringLiteral("Label"), QStringLiteral("Finding")};
    std::vector<QVariantList> rows;
    const QString request = a.text(0).trimmed();
    const db::Result r = d.query(QStringLiteral("SELECT FormType FROM RADIOLOGY..tbRadiologyRequests WHERE"
                                                " RequestNum = ? AND FormType IS NOT NULL"),
                                 {request});
    const FormDescription* form = r.empty() ? nullptr : formOfCode(r.first().text(QStringLiteral("FormType")));
    if (!form)
        return db::Result::make(columns, rows);
    const FormSection own = requestSection(d, *form, request);
    const std::optional<StoredValues> stored = valueStore(form->store).load(d, request, {own.code, own.revenueId});
    if (!stored || stored->header.formCode != form->formCode)
        return db::Result::make(columns, rows);
    // Boxes of a packed group print from their part of the group's text.
    const QMap<int, QString> values = unpackedValues(*form, stored->values);
    QString label, finding, page, section;
    auto close = [&] {
        if (!finding.trimmed().isEmpty())
            rows.push_back({static_cast<int>(rows.size()) + 1, page, section, label, finding});
        label.clear();
        finding.clear();
    };
    for (const FieldDescription& f : form->fields) {
        if (f.hidden)
            continue;
        const QString value = printed(f, values.value(f.number));
        if (!f.sameLine) {
            close();
            page = withoutAccelerator(form->pages.value(f.page).caption);
            section = f.group.trimmed().isEmpty() ? page : f.group.trimmed();
            label = (f.rowLabel.isEmpty() ? f.label : f.rowLabel).trimmed();
            if (!f.rowLabel.isEmpty() && !value.isEmpty() && f.kind != FieldKind::Check)
                finding = f.label.trimmed() + u' ' + value;
            else
                finding = value;
            continue;
        }
        if (value.isEmpty())
            continue;
        const QString own = f.kind == FieldKind::Check ? QString() : f.label.trimmed();
        finding += (finding.isEmpty() ? QString() : QStringLiteral("   ")) + (own.isEmpty() ? value : own + u' ' + value);
    }
    close();
    // The remarks of a form that keeps them print after its findings, under their page's caption.
    if (form->frame == Frame::Older && form->older.remarks && !stored->header.remarks.trimmed().isEmpty()) {
        const QString caption = withoutAccelerator(form->remarksPage);
        rows.push_back({static_cast<int>(rows.size()) + 1, caption, caption, QString(), stored->header.remarks});
    }
    return db::Result::make(columns, rows);
}

} // namespace

void registerFormReportLines()
{
    db::Procedures::add(QStringLiteral("RADIOLOGY..spForms_ResultLines"), db::Need::reads(), resultLines);
}

} // namespace talvir::forms
