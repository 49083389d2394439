#include "worklist/worklistopen.h"
#include "platform/base/text.h"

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
                              const QString& templateCode, const QString& ultrasoundFormType)
{
    using Kind = TemplateChoice::Kind;
    if (text::Val(itemCode) == 154)
        return {Kind::Structured, QStringLiteral("frmCongenital")};
    if (!transDate.isValid())
        return {Kind::ResultEntry, QStringLiteral("frmResultEntry")};
    const QDate d = transDate.date();
    if (d.year() * 10000 + d.month() * 100 + d.day() < kTemplateCutOver)
        return {Kind::ResultEntry, QStringLiteral("frmResultEntry")};
    if (siteCode == u"QUOLT")
        return {Kind::SiteResultEntry, QStringLiteral("frmResultEntry_QUOLT")};
    static const struct {
        const char* code;
        const char* form;
    } kForms[] = {{"AA", "frmCongenital"},
                  {"AB", "frmGYNECOLOGIC"},
                  {"AC", "frmFetalDoppler"},
                  {"AD", "frmGynWithColor"},
                  {"AE", "frmPlacentalDopplers"},
                  {"AF", "frmFirstTrimesterScan"},
                  {"AG", "frmSecondAndThirdTrimesterScan"},
                  {"AH", "frmGYNECOLOGIC_ver2"},
                  {"AI", "frmGynecologicWithColorFlow_Ver2"}};
    const QString code = templateCode.trimmed();
    for (const auto& f : kForms)
        if (code == QLatin1String(f.code))
            return {Kind::Structured, QLatin1String(f.form)};
    if (code == u"AJ") {
        const QString saved = ultrasoundFormType.trimmed();
        if (saved.isEmpty())
            return {Kind::Chooser, QStringLiteral("frm_QPLV_sel")};
        if (saved == u"A")
            return {Kind::Structured, chooserForm(0)};
        if (saved == u"B")
            return {Kind::Structured, chooserForm(1)};
        return {Kind::Structured, chooserForm(2)};
    }
    return {Kind::ResultEntry, QStringLiteral("frmResultEntry")};
}

QString chooserForm(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("frmGynecologicWithColorFlow_Ver2");
    case 1:
        return QStringLiteral("frmFirstTrimesterScan");
    default:
        return QStringLiteral("frmSecondAndThirdTrimesterScan");
    }
}

} // namespace talvir::worklist
