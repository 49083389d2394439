/*
 * Maps result format codes to the forms they open and reads the tables the codes come from. The
 * dispatcher goes from readFormatRow to dispatchTarget, the chooser from readChooserList and
 * chooserLinesFor to chooserTarget. Each side looks its codes up under its own numbering, so a
 * code of one must not be given to the other.
 */
#include "inquiry/resultformats.h"
#include "forms/congenitalexams.h"
#include "forms/formdescription.h"
#include "forms/formatregistry.h"
#include "nuclear/nuclearform.h"
#include "platform/db/database.h"

namespace talvir::inquiry {

namespace {

using Kind = FormatTarget::Kind;

// What a registry entry opens: an older form takes ResultRequestNum, a
// nuclear form RequestNum.
FormatTarget targetOf(const forms::FormatEntry& e)
{
    switch (e.opens) {
    case forms::Opens::Nothing:
        return {Kind::Nothing, {}, {}};
    case forms::Opens::NuclearLoader: {
        const nuclear::NuclearForm* form = nuclear::nuclearFormOfFormat(e.code);
        // A nuclear format without a form of its own falls back to the screen of its registry
        // entry.
        return {Kind::Form, form ? form->formName : e.screen, QStringLiteral("RequestNum"), true};
    }
    case forms::Opens::Form:
        break;
    }
    return {Kind::Form, e.screen, QStringLiteral("ResultRequestNum")};
}

} // namespace

bool isCongenitalScan(const QString& revenueId, const QString& itemCode)
{
    return revenueId.trimmed() == QLatin1String(kCongenitalRevenueId) && forms::opensCongenitalScan(itemCode);
}

FormatTarget dispatchTarget(const QString& formType, const QString& itemCode, const QString& revenueId,
                            const QString& siteCode)
{
    // Comes before the registry, so a congenital exam gets its form whatever format type is stored
    // for it.
    if (isCongenitalScan(revenueId, itemCode))
        return {Kind::Form, QStringLiteral("frmCongenital"), QStringLiteral("pubRequestnum")};
    const QString type = formType.trimmed();
    if (const forms::FormatEntry* e = forms::formatEntry(forms::Numbering::Dispatch, type))
        return targetOf(*e);
    // A type the registry does not list is no error and gets result entry, unlike a listed type
    // that opens nothing.
    return {Kind::ResultEntry,
            siteCode.trimmed() == u"QUOLT" ? QStringLiteral("frmResultEntry_QUOLT") : QStringLiteral("frmResultEntry"),
            QStringLiteral("RequestNum")};
}

// Has no fallback: an unlisted code gives nullopt, while a listed code without a form gives a
// target of kind Nothing.
std::optional<FormatTarget> chooserTarget(const QString& code)
{
    if (const forms::FormatEntry* e = forms::formatEntry(forms::Numbering::FormatList, code))
        return targetOf(*e);
    return std::nullopt;
}

QString opensNothingMessage(const QString& code)
{
    return QStringLiteral("The result format \"%1\" has no result form. Nothing was opened.").arg(code.trimmed());
}

std::optional<FormatRow> readFormatRow(db::Database& d, const QString& revenueId, const QString& requestNum)
{
    const db::Result r =
        d.call(QStringLiteral("RADIOLOGY..spRadio_GetResultFormat"), {revenueId.trimmed(), requestNum.trimmed()});
    if (r.empty())
        return std::nullopt;
    return FormatRow{r.first().text(QStringLiteral("FormType")).trimmed(),
                     r.first().text(QStringLiteral("Code")).trimmed()};
}

QList<ChooserLine> readChooserList(db::Database& d)
{
    QList<ChooserLine> lines;
    // Length sorts first because the codes are text: "2" then precedes "10", which plain text
    // order would reverse.
    for (const db::Row& r : d.query(QStringLiteral("SELECT Format, Description FROM RADIOLOGY..tbRadioResultFormat"
                                                   " ORDER BY LENGTH(Format), Format")))
        lines << ChooserLine{r.text(QStringLiteral("Format")).trimmed(), r.text(QStringLiteral("Description"))};
    return lines;
}

QList<ChooserLine> chooserLinesFor(const QList<ChooserLine>& lines, const QString& sectionCode)
{
    QList<ChooserLine> offered;
    for (const ChooserLine& l : lines) {
        const std::optional<FormatTarget> target = chooserTarget(l.code);
        const forms::FormDescription* form =
            target && target->kind == Kind::Form ? forms::describedForm(target->screen) : nullptr;
        // A line is left out only when its form has a description that rules out the section.
        // Unlisted codes, codes that open nothing and forms without a description stay on offer,
        // so the caller must still handle them when picked.
        if (!form || forms::opensInSection(*form, sectionCode.trimmed()))
            offered << l;
    }
    return offered;
}

} // namespace talvir::inquiry
