#include "common/session.h"
#include "common/version.h"
#include "shell/frmmain.h"

// Section choice: the window's state before and after the user picks a
// section.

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
    SetMainCaption();
}
} // namespace talvir
