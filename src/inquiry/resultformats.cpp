#include "inquiry/resultformats.h"
#include "platform/db/database.h"

namespace talvir::inquiry {

namespace {

using Kind = FormatTarget::Kind;

constexpr const char* kOlder = "ResultRequestNum";
constexpr const char* kRequest = "RequestNum";

FormatTarget targetOf(const FormatEntry& e)
{
    return {e.kind, QString::fromLatin1(e.screen), QString::fromLatin1(e.property), e.nuclear};
}

} // namespace

const QList<FormatEntry>& dispatcherFormats()
{
    static const QList<FormatEntry> table = {
        {"2", Kind::Form, "frmSonohysterogram", kOlder},
        {"3", Kind::Form, "frmCongenitalAnomaly", kOlder},
        {"4", Kind::Nothing, "", ""},
        {"5", Kind::Form, "frmFirstTrimesterV2", kOlder},
        {"6", Kind::Form, "frmGynecologicUS", kOlder},
        {"7", Kind::Form, "frmHSSG", kOlder},
        {"8", Kind::Form, "frmTwin", kOlder},
        {"9", Kind::Form, "frmTwinFirstTri", kOlder},
        {"10", Kind::Form, "frmBiophysicalScoring", kOlder},
        {"11", Kind::Form, "frmFetoPlacentalDopplerVelocimetry", kOlder},
        {"12", Kind::Nothing, "", ""},
        {"13", Kind::Form, "frmSecondThirdTriUS_V1", kOlder},
        {"14", Kind::Nothing, "", ""},
        {"15", Kind::Form, "frmBPSDoppler", kOlder},
        {"T", Kind::Form, "frmTVS_V1", kOlder},
        {"O", Kind::Form, "frmObstetrics", kOlder},
        {"F", Kind::Form, "frmFetalAnomalies", kOlder},
        {"B", Kind::Form, "frmBiophysical", kOlder},
        {"16", Kind::Form, "frmGynecologicWithColorFlow", kOlder},
        {"P", Kind::Form, "frmPelvis", kOlder},
        {"A", Kind::Form, "frmCoronaryAngiogram", kOlder},
        {"E", Kind::Form, "frmCoronaryAngiogram", kOlder},
        {"D", Kind::Form, "frmDopplerVelocity", kOlder},
        {"C", Kind::Form, "frmCongenitalAnomality", kOlder},
        {"1N", Kind::Form, "frmNucResultEntryNarrative", kRequest, true},
        {"2N", Kind::Form, "frmNucResultEntryGFR", kRequest, true},
        {"3N", Kind::Form, "frmNucResultEntryMPI", kRequest, true},
        {"4N", Kind::Form, "frmNucResultRadioImmuno", kRequest, true},
    };
    return table;
}

const QList<FormatEntry>& chooserFormats()
{
    static const QList<FormatEntry> table = {
        {"2", Kind::Form, "frmObstetrics", kOlder},
        {"3", Kind::Form, "frmCongenitalAnomaly", kOlder},
        {"4", Kind::Form, "frmBiophysical", kOlder},
        {"5", Kind::Form, "frmFirstTrimesterV1", kOlder},
        {"6", Kind::Form, "frmGynecologicUS", kOlder},
        {"7", Kind::Form, "frmHSSG", kOlder},
        {"8", Kind::Form, "frmTwin", kOlder},
        {"9", Kind::Form, "frmTwinFirstTri", kOlder},
        {"10", Kind::Form, "frmBiophysicalScoring", kOlder},
        {"11", Kind::Form, "frmFetoPlacentalDopplerVelocimetry", kOlder},
        {"12", Kind::Form, "frmFetalAnomalies", kOlder},
        {"13", Kind::Form, "frmSecondThirdTriUS_V1", kOlder},
        {"14", Kind::Form, "frmBiophysicalProfileScoring", kOlder},
        {"15", Kind::Form, "frmBPSDoppler", kOlder},
    };
    return table;
}

bool isCongenitalScan(const QString& revenueId, const QString& itemCode)
{
    return revenueId.trimmed() == QLatin1String(kCongenitalRevenueId) &&
           itemCode.trimmed() == QLatin1String(kCongenitalItemCode);
}

FormatTarget dispatchTarget(const QString& formType, const QString& itemCode, const QString& revenueId,
                            const QString& siteCode)
{
    if (isCongenitalScan(revenueId, itemCode))
        return {Kind::Form, QStringLiteral("frmCongenital"), QStringLiteral("pubRequestnum")};
    const QString type = formType.trimmed();
    for (const FormatEntry& e : dispatcherFormats())
        if (type == QLatin1String(e.code))
            return targetOf(e);
    return {Kind::ResultEntry,
            siteCode.trimmed() == u"QUOLT" ? QStringLiteral("frmResultEntry_QUOLT") : QStringLiteral("frmResultEntry"),
            QStringLiteral("RequestNum")};
}

std::optional<FormatTarget> chooserTarget(const QString& code)
{
    for (const FormatEntry& e : chooserFormats())
        if (code == QLatin1String(e.code))
            return targetOf(e);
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
    for (const db::Row& r : d.query(QStringLiteral("SELECT Format, Description FROM RADIOLOGY..tbRadioResultFormat"
                                                   " ORDER BY LENGTH(Format), Format")))
        lines << ChooserLine{r.text(QStringLiteral("Format")).trimmed(), r.text(QStringLiteral("Description"))};
    return lines;
}

} // namespace talvir::inquiry
