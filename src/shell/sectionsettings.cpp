#include "shell/sectionsettings.h"
#include "common/session.h"
#include "platform/base/failure.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/settings/settings.h"

namespace talvir {

namespace {

constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");

[[noreturn]] void unreadable(const char* field, const QVariant& value)
{
    throw Failure(QStringLiteral("The section setting %1 holds \"%2\", which is not a valid value.")
                      .arg(QLatin1String(field), value.isNull() ? QStringLiteral("(nothing)") : value.toString()));
}

} // namespace

std::optional<bool> setupFlag(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

SetupRow readSectionSettings(db::Database& d, const QString& revenueId, Session& s)
{
    const db::Result r = d.call(kSetup, {QStringLiteral("1"), revenueId});
    if (r.empty())
        return SetupRow::None;
    if (r.size() > 1)
        return SetupRow::Several;
    const db::Row& row = r.first();
    const auto flag = [&row](const char* field, bool& target) {
        const QVariant v = row.value(QString::fromLatin1(field));
        const auto f = setupFlag(v);
        if (!f)
            unreadable(field, v);
        target = *f;
    };
    const auto text = [&row](const char* field, QString& target) { target = row.text(QString::fromLatin1(field)); };

    flag("Dictation", s.gDictation);
    flag("ResultUpdateOnlyByRadiologist", s.gResultUpdateOnlyByRadiologist);
    flag("VerifyByFingerPrint", s.gVerifyByFingerPrint);
    flag("ResultDLL", s.gResultDLL);
    flag("ResultFormatted", s.gResultFormatted);
    flag("ImagingReason", s.gImagingReason);
    flag("AddNurseRequests", s.gAddNurseRequests);
    flag("CompanyRates", s.gCompanyRates);
    flag("OPDRequestForm", s.gOPDRequestForm);
    flag("CashRequestForm", s.gCashRequestForm);
    flag("AdmRequestForm", s.gAdmRequestForm);
    flag("AutoPrintForms", s.gAutoPrintForms);
    flag("MultipleFormat", s.gMultipleFormat);
    flag("SelectFormat", s.gSelectFormat);
    flag("Film", s.gFilm);
    flag("FilmStockCard", s.gFilmStockCard);
    flag("VelmoraIn", s.gVelmoraIn);
    flag("VelmoraOut", s.gVelmoraOut);
    flag("VelmoraCash", s.gVelmoraCash);
    flag("ERIn", s.gERIn);
    flag("EROut", s.gEROut);
    flag("ERCash", s.gERCash);
    flag("OutsideDoctors", s.gOutsideDoctors);
    flag("SupplyNoPrice", s.gSupplyNoPrice);
    flag("ColorScheme", s.gColorScheme);
    flag("WalkIn", s.gWalkIn);
    flag("ClientForm", s.gClientForm);
    flag("LoginID", s.gLoginID);
    s.gCompanyBasis3 = row.text(QStringLiteral("company")) == QLatin1String("3");
    text("HMOFileNum", s.gHMOFileNum);
    text("CashFileNum", s.gCashFileNum);
    text("VelmoraFileNum", s.gVelmoraFileNum);
    {
        const QVariant v = row.value(QStringLiteral("ResultEdit"));
        bool ok = false;
        const int n = v.isNull() ? 0 : v.toString().trimmed().toInt(&ok);
        if (!ok || n < -32768 || n > 32767)
            unreadable("ResultEdit", v);
        s.gResultEdit = n;
    }
    flag("isAllowChargePersonal", s.gAllowChargePersonal);
    flag("AutoLock", s.gAutoLock);
    text("AutoLockTime", s.gAutoLockTime);
    text("ResultFont", s.gResultFont);
    text("ResultFontSize", s.gResultFontSize);
    return SetupRow::One;
}

void readWorkstationOptions(Session& s)
{
    const auto option = [](const char* section, const char* key, const char* def) {
        return settings::GetSetting(QStringLiteral("ZEZAZIVOVIVUVOR"), QString::fromLatin1(section),
                                    QString::fromLatin1(key), QString::fromLatin1(def)) == QLatin1String("1");
    };
    s.gShowBonzi = option("Notifications", "ShowBonzi", "1");
    s.gShowMerlin = option("Notifications", "ShowMerlin", "1");
    s.gDirectPrint = option("Result", "DirectPrint", "0");
    s.gInsertExam = option("Result", "InsertExam", "0");
    s.gPrintOptions = option("Result", "PrintOptions", "0");
    s.gReceiveRequestsByModality = option("Request", "ReceiveRequestsByModality", "0");
}

} // namespace talvir
