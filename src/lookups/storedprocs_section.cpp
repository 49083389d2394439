#include "common/sections.h"
#include "common/session.h"
#include "common/version.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"

namespace talvir::StoredProcs {

void SwitchSection(const QString& revenueId)
{
    auto& s = session();
    auto& saved = s.gSavedSection;
    if (revenueId.isEmpty()) {
        if (saved.revenueId.isEmpty())
            return;
        s.gSectionDeptId = saved.deptId;
        s.gSectionCode = saved.code;
        s.gSectionRevenueId = saved.revenueId;
        s.gSectionNumber = saved.number;
        return;
    }
    if (revenueId == s.gSectionRevenueId)
        return;
    saved = {s.gSectionDeptId, s.gSectionCode, s.gSectionRevenueId, s.gSectionNumber};
    // Revenue ids compare exactly, in the order of the section table.
    for (const auto& sec : sections()) {
        if (revenueId == s.*sec.revenueId) {
            s.gSectionDeptId = QString::fromLatin1(sec.deptId);
            s.gSectionCode = QString::fromLatin1(sec.code);
            s.gSectionRevenueId = s.*sec.revenueId;
            s.gSectionNumber = QString::fromLatin1(sec.number);
            return;
        }
    }
}

namespace {

// The 22 values, in the order the setup row is read.
void readSetup(const db::Row& row)
{
    auto& s = session();
    const auto flag = [&row](const char* field) { return row.flag(QString::fromLatin1(field)); };
    const auto text = [&row](const char* field) { return row.text(QString::fromLatin1(field)); };
    s.gDictation = flag("Dictation");
    s.gResultUpdateOnlyByRadiologist = flag("ResultUpdateOnlyByRadiologist");
    s.gVerifyByFingerPrint = flag("VerifyByFingerPrint");
    s.gResultDLL = flag("ResultDLL");
    s.gResultFormatted = flag("ResultFormatted");
    s.gImagingReason = flag("ImagingReason");
    s.gAddNurseRequests = flag("AddNurseRequests");
    s.gCompanyRates = flag("CompanyRates");
    s.gOPDRequestForm = flag("OPDRequestForm");
    s.gCashRequestForm = flag("CashRequestForm");
    s.gAdmRequestForm = flag("AdmRequestForm");
    s.gAutoPrintForms = flag("AutoPrintForms");
    s.gMultipleFormat = flag("MultipleFormat");
    s.gSelectFormat = flag("SelectFormat");
    s.gFilm = flag("Film");
    s.gFilmStockCard = flag("FilmStockCard");
    s.gAutoLock = flag("AutoLock");
    s.gAutoLockTime = text("AutoLockTime");
    s.gResultFont = text("ResultFont");
    s.gResultFontSize = text("ResultFontSize");
    s.gAllowICURate = flag("isAllowICURate");
    s.gAllowERRate = flag("isAllowERRate");
}

} // namespace

void LoadSectionSetup(const QString& revenueId)
{
    auto& s = session();
    const db::Result r = userDb().call(QStringLiteral("Radiology..Sp_RadioSetup"), {QStringLiteral("1"), revenueId});
    if (r.size() == 1)
        readSetup(r.first());

    const QString main = QStringLiteral("frmMain");
    // The caption carries the title held when the load starts; the title is set below.
    if (s.gUnifiedSections)
        ui::setFormCaption(main, QStringLiteral("Quindo Radiology: ") + s.gHospitalName + QStringLiteral(" ver.") +
                                     appVersion());
    else
        ui::setFormCaption(main, s.gSectionTitle + QStringLiteral(": ") + s.gHospitalName + QStringLiteral(" ver.") +
                                     appVersion());
    ui::setTimerEnabled(main, QStringLiteral("tmrIdle"), s.gAutoLock);

    const SectionInfo* sec = sectionByCode(s.gSectionCode);
    if (!sec)
        return; // no section yet: title, timer, buttons and gSectionKnown stay
    s.gSectionTitle = QString::fromLatin1(sec->title);
    ui::setTimerEnabled(main, QStringLiteral("tmrAppointment"), true);
    const bool xray = s.gSectionCode == QLatin1String("XRAY");
    ui::setControlEnabled(main, QStringLiteral("btnAdjust"), xray);
    ui::setControlEnabled(main, QStringLiteral("btnWaste"), xray);
    s.gSectionKnown = true;
}

QString GetCashBasisSetting(const QString& revenueId)
{
    const db::Result r = userDb().call(QStringLiteral("Radiology..Sp_RadioSetup"), {QStringLiteral("1"), revenueId});
    if (!r.empty())
        session().gCashBasis = r.first().text(QStringLiteral("CashBasis"));
    return {};
}

} // namespace talvir::StoredProcs
