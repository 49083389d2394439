#include "shell/sectionsettings.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "platform/base/failure.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/settings/setting.h"

namespace talvir {

namespace {

constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");

[[noreturn]] void unreadable(const char* field, const QVariant& value)
{
    throw Failure(QStringLiteral("The section setting %1 holds \"%2\", which is not a valid value.")
                      .arg(QLatin1String(field), value.isNull() ? QStringLiteral("(nothing)") : value.toString()));
}

} // namespace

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

namespace {
// The workstation's own options: the two characters are shown unless set off.
const settings::Section kNotifications{"ZEZAZIVOVIVUVOR", "Notifications"};
const settings::Section kResult{"ZEZAZIVOVIVUVOR", "Result"};
const settings::Section kRequest{"ZEZAZIVOVIVUVOR", "Request"};
const settings::Setting<bool> showBonzi{kNotifications, "ShowBonzi", true};
const settings::Setting<bool> showMerlin{kNotifications, "ShowMerlin", true};
const settings::Setting<bool> directPrint{kResult, "DirectPrint", false};
const settings::Setting<bool> insertExam{kResult, "InsertExam", false};
const settings::Setting<bool> printOptions{kResult, "PrintOptions", false};
const settings::Setting<bool> receiveRequestsByModality{kRequest, "ReceiveRequestsByModality", false};
} // namespace

void readWorkstationOptions(Session& s)
{
    s.gShowBonzi = showBonzi.get();
    s.gShowMerlin = showMerlin.get();
    s.gDirectPrint = directPrint.get();
    s.gInsertExam = insertExam.get();
    s.gPrintOptions = printOptions.get();
    s.gReceiveRequestsByModality = receiveRequestsByModality.get();
}

} // namespace talvir
