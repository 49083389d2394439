#include "forms/screens.h"
#include "forms/formdescription.h"
#include "forms/formreportlines.h"
#include "forms/frmstructuredform.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include <QPointer>

namespace talvir::forms {

void registerFormsScreens()
{
    registerFormReportLines();
    // Each described form opens by its name: a new window for the request
    // handed over in pubRequestnum (the worklist keeps one per form), modal
    // when the opener asks (the older road's dispatcher and chooser wait
    // for the form, as its section is the request's only while it is open).
    for (const FormDescription& form : formDescriptions()) {
        const QString name = form.formName;
        ui::registerScreen(name, [name](ui::ScreenCall& c) {
            auto* w = new frmStructuredForm(*describedForm(name));
            ui::applyHandOver(w, c.handOver);
            w->Form_Load();
            if (!c.modal) {
                ui::ui().showModeless(w);
                c.result = 1;
                return;
            }
            const QPointer<frmStructuredForm> open(w);
            c.result = ui::ui().showModal(w);
            if (open && !open->isVisible())
                open->deleteLater();
        });
    }
}

} // namespace talvir::forms
