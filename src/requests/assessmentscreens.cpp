/*
 * Ties four screen names to factories that build the matching assessment window for a given owner,
 * so that code opening a screen by name needs none of these window headers.
 */
#include "requests/assessmentscreens.h"
#include "platform/ui/screens.h"
#include "requests/frmassess.h"
#include "requests/frmassessmentstatus.h"
#include "requests/frmassessstatus.h"
#include "requests/frmcashcommunication.h"

namespace talvir {

void registerAssessmentScreens()
{
    // A new window for every opening, loaded as it shows.
    ui::registerScreen(QStringLiteral("frmAssess"),
                       ui::modalScreen([](QWidget* owner) { return new frmAssess(owner); }));
    ui::registerScreen(QStringLiteral("frmAssessStatus"),
                       ui::modalScreen([](QWidget* owner) { return new frmAssessStatus(owner); }));
    // Differs from the name above only by "ment" and is a separate class: a mix-up of the two
    // still compiles, since the name is plain text and either window fits the factory.
    ui::registerScreen(QStringLiteral("frmAssessmentStatus"),
                       ui::modalScreen([](QWidget* owner) { return new frmAssessmentStatus(owner); }));
    ui::registerScreen(QStringLiteral("frmCashCommunication"),
                       ui::modalScreen([](QWidget* owner) { return new frmCashCommunication(owner); }));
}

} // namespace talvir
