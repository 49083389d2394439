#include "shell/frmmain.h"

// The main window's appearance: the colour scheme and the section's
// background picture.

namespace talvir {

void frmMain::ApplyColorScheme() {}
void frmMain::LoadSectionBackground() {}

} // namespace talvir
