#include "requests/inpatientscreens.h"
#include "platform/ui/screens.h"
#include "requests/frminpatient.h"

namespace talvir {

void registerInPatientScreens()
{
    // A new form for every opening: nothing of an earlier patient stays.
    ui::registerScreen(QStringLiteral("frmInPatient"),
                       ui::modalScreen([](QWidget* owner) { return new frmInPatient(owner); }));
}

} // namespace talvir
