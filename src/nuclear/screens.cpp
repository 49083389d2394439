/*
 * Registers one modal screen per nuclear form; opening one builds the dialog, loads the
 * handed-over request, shows it and reads the reply back into the call.
 */
#include "nuclear/screens.h"
#include "nuclear/frmnuclearresult.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"

namespace talvir::nuclear {

void registerNuclearScreens()
{
    for (const NuclearForm& form : nuclearForms()) {
        const QString name = form.formName;
        ui::setScreenTitle(name, form.caption.isEmpty() ? QStringLiteral("Nuclear result entry") : form.caption);
        // Only the name is captured, so the form is looked up again at each opening.
        ui::registerScreen(name, [name](ui::ScreenCall& c) {
            frmNuclearResult w(*nuclearFormNamed(name), c.owner);
            const QString request = c.handOver.value(QStringLiteral("RequestNum")).toString();
            if (!w.LoadRequest(request))
                return;
            c.result = ui::ui().showModal(&w);
            ui::readReply(&w, c);
        });
    }
}

} // namespace talvir::nuclear
