#pragma once
#include <QString>

class QWidget;

namespace talvir {

// Registers every screen of the program under its form name: one line per
// subsystem that has screens. A screen that nobody registers opens as a
// placeholder that says it is not available yet.
void registerAllScreens();

// Gives the screens the main window opens their plain names, which the
// placeholder of a screen not built yet shows.
void describeScreens();

// The pickers that commands of the main window start from, opened through
// the screen registry under their original names. Each answers the chosen
// request (or result) number, or empty text when nothing was chosen.
QString pickRequestFile(QWidget* owner);            // ModFunc.PickRequestFile
QString pickRequestForCancellation(QWidget* owner); // clsRequestSearch in cancellation mode
QString pickRequestForResult(QWidget* owner);       // clsRequestSearch for result entry
QString pickResultCode(QWidget* owner);             // ModFunc.PickResultCode

} // namespace talvir
