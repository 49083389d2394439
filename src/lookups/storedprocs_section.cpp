#include "common/sections.h"
#include "common/session.h"
#include "common/version.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"

namespace talvir::StoredProcs {

namespace {
constexpr QLatin1String kRadioSetup("Radiology..Sp_RadioSetup");
constexpr QLatin1String kMainWindow("frmMain");
} // namespace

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

void ShowSectionInMainWindow(const QString& captionTitle)
{
    auto& s = session();
    if (s.gUnifiedSections)
        ui::setFormCaption(kMainWindow, QStringLiteral("Quindo Radiology: ") + s.gHospitalName +
                                            QStringLiteral(" ver.") + appVersion());
    else
        ui::setFormCaption(kMainWindow, captionTitle + QStringLiteral(": ") + s.gHospitalName +
                                            QStringLiteral(" ver.") + appVersion());
    ui::setTimerEnabled(kMainWindow, QStringLiteral("tmrIdle"), s.gAutoLock);

    const SectionInfo* sec = sectionByCode(s.gSectionCode);
    if (!sec)
        return; // no section yet: title, timer, buttons and gSectionKnown stay
    s.gSectionTitle = QString::fromLatin1(sec->title);
    ui::setTimerEnabled(kMainWindow, QStringLiteral("tmrAppointment"), true);
    const bool xray = s.gSectionCode == QLatin1String("XRAY");
    ui::setControlEnabled(kMainWindow, QStringLiteral("btnAdjust"), xray);
    ui::setControlEnabled(kMainWindow, QStringLiteral("btnWaste"), xray);
    s.gSectionKnown = true;
}

void LoadSectionSetup(const QString& revenueId, MissingSetup missing)
{
    auto& s = session();
    // Mode 3 reads the values a section switch reloads, not the whole row.
    const db::Result r = userDb().call(kRadioSetup, {QStringLiteral("3"), revenueId});
    if (r.size() == 1) {
        SectionSetupValues values;
        try {
            values = SectionSetupValues::fromRow(r.first());
        } catch (...) {
            // Nothing of this section's row is usable, and nothing of the
            // section before it may stay.
            SectionSetupValues().applyTo(s);
            throw;
        }
        values.applyTo(s);
    } else {
        // Without its row the section has no settings of its own: nothing is
        // priced or saved under another section's.
        SectionSetupValues().applyTo(s);
        if (missing == MissingSetup::Say)
            ui::MsgBox(QStringLiteral("Settings for Revenue Code has not yet been set."), ui::Buttons::OK,
                       ui::Icon::Information);
    }
    // The caption carries the title held when the load starts; the title is set after it.
    ShowSectionInMainWindow(s.gSectionTitle);
}

QString GetCashBasisSetting(const QString& revenueId)
{
    const db::Result r = userDb().call(kRadioSetup, {QStringLiteral("1"), revenueId});
    // A section without a setup row has no cash-basis setting: the one of
    // the section asked before does not carry over.
    session().gCashBasis = r.empty() ? QString() : r.first().text(QStringLiteral("CashBasis"));
    return {};
}

} // namespace talvir::StoredProcs
