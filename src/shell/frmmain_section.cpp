#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "common/version.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "shell/frmmain.h"
#include "shell/sectionsettings.h"
#include "suite/currentuser.h"
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Section choice: the window's state before the user picks a section, the
// pick itself, and the section's settings that it loads.

namespace talvir {

void frmMain::SetMainCaption()
{
    const auto& s = session();
    const QString title = s.gUnifiedSections ? QString() : s.gSectionTitle;
    setWindowTitle(QStringLiteral("TALVIR Radiology Information System ") + title + QStringLiteral(" v.") +
                   appVersion());
}

void frmMain::InitSectionDisplay()
{
    session().gSectionKnown = false;
    tmrAppointment->stop();
    SetMainCaption();
    cmdPendingReq->setVisible(false);
    mnuPendingRequest->setEnabled(false);
}

void frmMain::optRevenueID_Click(int index)
{
    auto& s = session();
    const SectionInfo& sec = sections().at(static_cast<size_t>(index));
    s.gSectionTitle = QString::fromLatin1(sec.title);
    s.gSectionDeptId = QString::fromLatin1(sec.deptId);
    s.gSectionCode = QString::fromLatin1(sec.code);
    s.gSectionRevenueId = s.*sec.revenueId;
    s.gSectionNumber = QString::fromLatin1(sec.number);
    optRevenueID[index]->setChecked(true);

    // Each step goes on when an earlier one failed: the section is chosen
    // whatever could be read; what failed is shown.
    const auto step = [](const QString& what, auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ui::ui().showError(what, e);
        }
    };
    // A section without settings is reported by LoadSectionSettings below,
    // which opens the setup editor.
    step(QStringLiteral("The section's setup could not be read."),
         [&] { StoredProcs::LoadSectionSetup(s.gSectionRevenueId, StoredProcs::MissingSetup::LeaveToCaller); });
    if (s.gDefaultModalityOnMainMenu)
        step(QStringLiteral("The default modalities could not be saved."),
             [] { ModFunc::SaveCurrentSectionAsDefaultModality(); });
    lblDefault->setText(s.gSectionTitle);
    lblDefault->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    step(QStringLiteral("The section's settings could not all be read."), [this] { LoadSectionSettings(); });
    // Access given to this workstation while a user is logged in here (the
    // set-up tool's --grant-access) counts from the next choice of section.
    step(QStringLiteral("The workstation's access could not be read."), [this] {
        LoadWorkstationAccess();
        ModFunc::ApplyUserRights();
    });
    CheckTimers();
    // The four main buttons are offered whatever the user's rights: Results
    // itself refuses a user without its right, or a workstation without
    // result entry.
    for (auto* b : cmdMain)
        b->setEnabled(true);
    if (lblHint)
        lblHint->setText(QStringLiteral("Choose Results, Request, Maintenance or Reports below."));
}

void frmMain::LoadSectionSettings()
{
    auto& s = session();
    bool asked = false;
    for (;;) {
        SetupRow row = SetupRow::None;
        try {
            row = readSectionSettings(userDb(), s.gSectionRevenueId, s);
        } catch (const std::exception& e) {
            // The section goes on without settings; the workstation's own
            // options and the idle lock still follow.
            ui::ui().showError(QStringLiteral("The section's settings could not be read; the section works without "
                                              "them until its setup is corrected."),
                               e);
            break;
        }
        if (row != SetupRow::None)
            break;
        // The user may leave the section without settings rather than be asked for ever.
        if (asked && ui::MsgBox(QStringLiteral("The section still has no settings. Open the setup again?"),
                                ui::Buttons::YesNo, ui::Icon::Question, QString(), ui::Answer::No) != ui::Answer::Yes)
            break;
        ui::MsgBox(QStringLiteral("Settings for Revenue Code has not yet been set."), ui::Buttons::OK,
                   ui::Icon::Information);
        ui::ScreenCall setup;
        setup.owner = this;
        ui::openScreen(QStringLiteral("frmSetup"), setup);
        asked = true;
    }
    s.gEnableRadioPF = false;
    readWorkstationOptions(s);
    if (s.gAutoLock)
        tmrIdle->start();
    else
        tmrIdle->stop();
}

} // namespace talvir
