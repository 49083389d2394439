#include "forms/screens.h"
#include "forms/formdescription.h"
#include "forms/formreportlines.h"
#include "forms/frmstructuredform.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"

namespace talvir::forms {

void registerFormsScreens()
{
    registerFormReportLines();
    // Each described form opens by its name: a new window for the request
    // handed over in pubRequestnum (the worklist keeps one per form).
    for (const FormDescription& form : formDescriptions()) {
        const QString name = form.formName;
        ui::registerScreen(name, [name](ui::ScreenCall& c) {
            auto* w = new frmStructuredForm(*describedForm(name));
            ui::applyHandOver(w, c.handOver);
            w->Form_Load();
            ui::ui().showModeless(w);
            c.result = 1;
        });
    }
}

} // namespace talvir::forms
