#include "requests/walkinscreens.h"
#include "platform/ui/screens.h"
#include "requests/frmwalkin.h"
#include "requests/frmwalkinupdate.h"

namespace talvir {

void registerWalkInScreens()
{
    // A new form for every opening: nothing of an earlier registration stays.
    ui::registerScreen(QStringLiteral("frmWalkIn"),
                       ui::modalScreen([](QWidget* owner) { return new frmWalkIn(owner); }));
    ui::registerScreen(QStringLiteral("frmWalkInUpdate"),
                       ui::modalScreen([](QWidget* owner) { return new frmWalkInUpdate(owner); }));
}

} // namespace talvir
