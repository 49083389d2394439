#include "shell/sectionsettings.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "platform/base/failure.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/settings/setting.h"
#include <memory>

namespace talvir {

namespace {

constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");

// The row's flags and texts and the session values they go into.
struct FlagField {
    const char* field;
    bool Session::*value;
};
struct TextField {
    const char* field;
    QString Session::*value;
};
const FlagField kFlags[] = {
    {"Dictation", &Session::gDictation},
    {"ResultUpdateOnlyByRadiologist", &Session::gResultUpdateOnlyByRadiologist},
    {"VerifyByFingerPrint", &Session::gVerifyByFingerPrint},
    {"ResultDLL", &Session::gResultDLL},
    {"ResultFormatted", &Session::gResultFormatted},
    {"ImagingReason", &Session::gImagingReason},
    {"AddNurseRequests", &Session::gAddNurseRequests},
    {"CompanyRates", &Session::gCompanyRates},
    {"OPDRequestForm", &Session::gOPDRequestForm},
    {"CashRequestForm", &Session::gCashRequestForm},
    {"AdmRequestForm", &Session::gAdmRequestForm},
    {"AutoPrintForms", &Session::gAutoPrintForms},
    {"MultipleFormat", &Session::gMultipleFormat},
    {"SelectFormat", &Session::gSelectFormat},
    {"Film", &Session::gFilm},
    {"FilmStockCard", &Session::gFilmStockCard},
    {"VelmoraIn", &Session::gVelmoraIn},
    {"VelmoraOut", &Session::gVelmoraOut},
    {"VelmoraCash", &Session::gVelmoraCash},
    {"ERIn", &Session::gERIn},
    {"EROut", &Session::gEROut},
    {"ERCash", &Session::gERCash},
    {"OutsideDoctors", &Session::gOutsideDoctors},
    {"SupplyNoPrice", &Session::gSupplyNoPrice},
    {"ColorScheme", &Session::gColorScheme},
    {"WalkIn", &Session::gWalkIn},
    {"ClientForm", &Session::gClientForm},
    {"LoginID", &Session::gLoginID},
    {"isAllowChargePersonal", &Session::gAllowChargePersonal},
    {"AutoLock", &Session::gAutoLock},
};
const TextField kTexts[] = {
    {"HMOFileNum", &Session::gHMOFileNum},       {"CashFileNum", &Session::gCashFileNum},
    {"VelmoraFileNum", &Session::gVelmoraFileNum}, {"AutoLockTime", &Session::gAutoLockTime},
    {"ResultFont", &Session::gResultFont},       {"ResultFontSize", &Session::gResultFontSize},
};

// Every value this reader keeps, as before any section was chosen.
void clearSectionSettings(Session& s)
{
    for (const auto& f : kFlags)
        s.*f.value = false;
    for (const auto& t : kTexts)
        (s.*t.value).clear();
    s.gCompanyBasis3 = false;
    s.gResultEdit = 0;
}

[[noreturn]] void unreadable(const char* field, const QVariant& value)
{
    throw Failure(QStringLiteral("The section setting %1 holds \"%2\", which is not a valid value.")
                      .arg(QLatin1String(field), value.isNull() ? QStringLiteral("(nothing)") : value.toString()));
}

// The row's values, all of them or none: throws at the first that cannot be
// read.
void readRow(const db::Row& row, Session& into)
{
    for (const auto& f : kFlags) {
        const QVariant v = row.value(QString::fromLatin1(f.field));
        const auto truth = setupFlag(v);
        if (!truth)
            unreadable(f.field, v);
        into.*f.value = *truth;
    }
    for (const auto& t : kTexts)
        into.*t.value = row.text(QString::fromLatin1(t.field));
    into.gCompanyBasis3 = row.text(QStringLiteral("company")) == QLatin1String("3");
    const QVariant v = row.value(QStringLiteral("ResultEdit"));
    bool ok = false;
    const int n = v.isNull() ? 0 : v.toString().trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        unreadable("ResultEdit", v);
    into.gResultEdit = n;
}

// Copies the values this reader keeps from one session to another.
void copySectionSettings(const Session& from, Session& to)
{
    for (const auto& f : kFlags)
        to.*f.value = from.*f.value;
    for (const auto& t : kTexts)
        to.*t.value = from.*t.value;
    to.gCompanyBasis3 = from.gCompanyBasis3;
    to.gResultEdit = from.gResultEdit;
}

} // namespace

SetupRow readSectionSettings(db::Database& d, const QString& revenueId, Session& s)
{
    try {
        const db::Result r = d.call(kSetup, {QStringLiteral("1"), revenueId});
        if (r.size() > 1)
            return SetupRow::Several;
        // Without its row the section has no settings: nothing of the
        // section chosen before may stay.
        if (r.empty()) {
            clearSectionSettings(s);
            return SetupRow::None;
        }
        // Read aside first: the session gets the whole row or nothing of it.
        auto read = std::make_unique<Session>();
        readRow(r.first(), *read);
        copySectionSettings(*read, s);
        return SetupRow::One;
    } catch (...) {
        clearSectionSettings(s);
        throw;
    }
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
