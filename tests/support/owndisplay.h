#pragma once
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

// A test program whose cases look at the real window stack (which window a
// window manager keeps above which, which one holds the keyboard) runs on an
// X server of its own with a window manager, not headless: Xvfb and openbox,
// started before the application object and ended with the program. The
// program asks for it from a static initialiser of one of its sources:
//
//     const bool onOwnDisplay = talvir::test::useOwnDisplay();
//
// When either cannot be started, the program fails with the reason: it
// skips nothing.
namespace talvir::test {

bool useOwnDisplay();
bool ownDisplayWanted();
// Starts the server and the window manager and points the program at them
// (DISPLAY, QT_QPA_PLATFORM=xcb). Empty on success, else what failed.
QString startOwnDisplay();
void stopOwnDisplay();

// What the X server says, read on a connection of the test's own: not the
// toolkit's idea of the windows, the server's.
using XWindow = std::uint32_t;
// The top-level windows, bottom to top, as the server stacks them (the
// window manager's frames where it puts the programs' windows into frames).
std::vector<XWindow> serverStacking();
// The top-level window (a frame, or the window itself) that holds `window`.
XWindow topLevelOf(XWindow window);
// Where `window` stands in serverStacking(), bottom 0; -1 when it is not there.
int stackingIndexOf(XWindow window);
// The window the window manager names active (_NET_ACTIVE_WINDOW), 0 for none.
XWindow activeWindow();
// The window that holds the keyboard.
XWindow inputFocus();
// Whether the window is mapped and every window above it in its tree is too.
bool isViewable(XWindow window);
// The window's native id as the server knows it.
XWindow xWindowOf(const QWidget* widget);
// The share of the widget's own pixels that the screen shows where the
// widget is (0 to 1): 1 when nothing covers it.
double shareOnScreen(QWidget* widget);

} // namespace talvir::test
