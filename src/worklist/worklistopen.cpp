#include "worklist/worklistopen.h"
#include "forms/congenitalexams.h"
#include "forms/fetalform.h"
#include "forms/formatregistry.h"
#include "platform/base/text.h"
#include <algorithm>

namespace talvir::worklist {

RowRefusal rowRefusal(int selectedRow, const QString& statusLetter)
{
    if (selectedRow < 0)
        return RowRefusal::NoSelection;
    if (statusLetter.trimmed() == u"R")
        return RowRefusal::Cancelled;
    return RowRefusal::None;
}

QString refusalMessage(RowRefusal refusal)
{
    switch (refusal) {
    case RowRefusal::Cancelled:
        return QStringLiteral("This Request is Cancelled.");
    case RowRefusal::NoSelection:
        return QStringLiteral("No data selected.");
    case RowRefusal::None:
        break;
    }
    return QString();
}

TemplateChoice chooseTemplate(const QString& itemCode, const QDateTime& transDate, const QString& siteCode,
                              const QString& templateCode, const QString& ultrasoundFormType, const QString& revenueId)
{
    using Kind = TemplateChoice::Kind;
    if (revenueId.trimmed() == QLatin1String(forms::kFetalRevenueId))
        return {Kind::Structured, forms::formatEntry(forms::Numbering::Template, revenueId.trimmed())->screen};
    if (forms::opensCongenitalScan(itemCode))
        return {Kind::Structured, QStringLiteral("frmCongenital")};
    if (!transDate.isValid())
        return {Kind::ResultEntry, QStringLiteral("frmResultEntry")};
    const QDate d = transDate.date();
    if (d.year() * 10000 + d.month() * 100 + d.day() < kTemplateCutOver)
        return {Kind::ResultEntry, QStringLiteral("frmResultEntry")};
    if (siteCode == u"QUOLT")
        return {Kind::SiteResultEntry, QStringLiteral("frmResultEntry_QUOLT")};
    // The template code names the form in the format registry; the OB-GYN
    // chooser's road is taken only while none of its forms has saved.
    const forms::FormatEntry* e = forms::formatEntry(forms::Numbering::Template, templateCode.trimmed());
    if (e && e->opens == forms::Opens::Form) {
        if (e->screen != u"frm_QPLV_sel")
            return {Kind::Structured, e->screen};
        const QString saved = ultrasoundFormType.trimmed();
        if (saved.isEmpty())
            return {Kind::Chooser, e->screen};
        const forms::FormatEntry* chosen = forms::formatEntry(forms::Numbering::TemplateChoice, saved);
        // Any other letter is the chooser's last form.
        return {Kind::Structured, chosen ? chosen->screen : chooserForm(2)};
    }
    // A format of the older template opens its form here too, once the form
    // is described; the older worklist's dispatcher reads the same registry.
    if (const forms::FormDescription* older = forms::formOfCode(templateCode.trimmed());
        older && older->frame == forms::Frame::Older && templateCode.trimmed() == older->formCode)
        return {Kind::Structured, older->formName};
    return {Kind::ResultEntry, QStringLiteral("frmResultEntry")};
}

QString chooserForm(int index)
{
    const QList<forms::FormatEntry> buttons = forms::formatEntries(forms::Numbering::TemplateChoice);
    return buttons.value(std::clamp(index, 0, int(buttons.size()) - 1)).screen;
}

} // namespace talvir::worklist
