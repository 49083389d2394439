#include "requests/outpatientscreens.h"
#include "platform/ui/screens.h"
#include "requests/frmoutpatient.h"
#include "requests/frmpdaf.h"

namespace talvir {

void registerOutPatientScreens()
{
    // A new form for every opening: nothing of an earlier patient stays.
    ui::registerScreen(QStringLiteral("frmOutPatient"),
                       ui::modalScreen([](QWidget* owner) { return new frmOutPatient(owner); }));
    ui::registerScreen(QStringLiteral("frmPDAF"), ui::modalScreen([](QWidget* owner) { return new frmPDAF(owner); }));
    ui::registerScreen(QStringLiteral("frmCdfViewing"),
                       ui::modalScreen([](QWidget* owner) { return new frmCdfViewing(owner); }));
}

} // namespace talvir
