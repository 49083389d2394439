#include "films/screens.h"
#include "films/frmfilms.h"
#include "platform/ui/screens.h"

namespace talvir {

void registerFilmsScreens()
{
    // One window for the run: its counts are handed in and read back by name
    // (Film1 .. Film8).
    ui::registerScreen(QStringLiteral("frmFilms"), [](ui::ScreenCall& c) {
        frmFilms& form = frmFilms::instance();
        ui::applyHandOver(&form, c.handOver);
        c.result = form.showDialog(c.owner);
        ui::readReply(&form, c);
    });
}

} // namespace talvir
