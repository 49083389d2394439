/*
 * Runs a private X server and window manager as child processes and asks that server directly
 * about stacking, focus and what is really on screen. startOwnDisplay has to run before the Qt
 * application is constructed, because it sets the environment variables Qt reads then. The queries
 * share one xcb connection, opened on first use, and expect the server to be up. stopOwnDisplay
 * closes that connection and ends both processes.
 */
#include "support/owndisplay.h"
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace talvir::test {

namespace {

// A function-local static is initialised on first use, so the flag can be set even from another
// file's static initialiser.
bool& wanted()
{
    static bool w = false;
    return w;
}

pid_t serverPid = 0;
pid_t managerPid = 0;
xcb_connection_t* connection = nullptr;

// xcb hands out replies allocated with malloc, which the caller must free. A failed request gives
// an empty pointer, so callers test it first.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

// Runs `program` with its output gone (the descriptor `keep` stays open in
// it); the child ends with the test program, however that ends.
pid_t spawn(const std::vector<std::string>& args, int keep = -1)
{
    // The parent returns here with the child's pid, or -1 when fork failed, which end() ignores.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The setting survives execvp. Linux takes the forking thread as the parent, so the child is
    // signalled when that thread ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        dup2(quiet, STDIN_FILENO);
        // A pipe can be given descriptor 1 when standard output was closed; redirecting it then
        // would cut the pipe.
        if (keep != STDOUT_FILENO)
            dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed. _exit skips the exit handlers and stdio buffers copied from
    // the test program.
    _exit(127);
}

void end(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// A true answer has also reaped the child, so the caller must clear its pid before end() could
// signal or wait for it.
bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

xcb_connection_t* x()
{
    if (!connection) {
        // xcb_connect returns an object even on failure, which still has to be disconnected.
        // Resetting the pointer lets the next call try again.
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
        }
    }
    return connection;
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(x())).data->root;
}

xcb_atom_t atom(const char* name)
{
    const auto r =
        reply(xcb_intern_atom_reply(x(), xcb_intern_atom(x(), 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first window a window property of the root holds, 0 when unset.
xcb_window_t rootWindowProperty(const char* name)
{
    const auto r = reply(
        xcb_get_property_reply(x(), xcb_get_property(x(), 0, root(), atom(name), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!r || xcb_get_property_value_length(r.get()) < int(sizeof(xcb_window_t)))
        return 0;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
}

} // namespace

bool useOwnDisplay()
{
    wanted() = true;
    return true;
}

bool ownDisplayWanted()
{
    return wanted();
}

QString startOwnDisplay()
{
    // The server picks a free display and writes its number to the pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return QStringLiteral("no pipe for the X server's display number");
    serverPid = spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                       "tcp", "-noreset"},
                      pipeFds[1]);
    // With the parent's copy of the write end closed, read sees the end of the pipe if the server
    // dies, instead of waiting out the timeout.
    close(pipeFds[1]);
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char c = 0;
    // The 20 seconds apply to each byte. "12" and a newline leave number as "12", which makes
    // DISPLAY ":12".
    while (poll(&wait, 1, 20000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (number.empty()) {
        end(serverPid);
        return QStringLiteral("Xvfb could not be started (Debian's package xvfb)");
    }
    // Set before the window manager is spawned, since it inherits DISPLAY from here.
    qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
    qputenv("QT_QPA_PLATFORM", "xcb");

    managerPid = spawn({"openbox", "--sm-disable"});
    // Ready once it has claimed the screen: its check window on the root.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (exited(managerPid)) {
            // exited() has already reaped it, so stopOwnDisplay must find no pid to end.
            managerPid = 0;
            stopOwnDisplay();
            return QStringLiteral("openbox could not be started (Debian's package openbox)");
        }
        // x() is tested first because root() dereferences the connection's setup data.
        if (x() && rootWindowProperty("_NET_SUPPORTING_WM_CHECK") != 0)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stopOwnDisplay();
    return QStringLiteral("openbox did not take the screen within 20 seconds");
}

void stopOwnDisplay()
{
    if (connection) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
    end(managerPid);
    end(serverPid);
}

// X lists the root's children from bottom to top, so the last entry is the uppermost.
std::vector<XWindow> serverStacking()
{
    const auto r = reply(xcb_query_tree_reply(x(), xcb_query_tree(x(), root()), nullptr));
    if (!r)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(r.get());
    return std::vector<XWindow>(children, children + xcb_query_tree_children_length(r.get()));
}

// A window manager may put a client window inside a frame, so this climbs to the ancestor directly
// below the root: client 30 in frame 20 gives 20. The root itself has parent 0 and gives 0.
XWindow topLevelOf(XWindow window)
{
    const xcb_window_t top = root();
    while (window) {
        const auto r = reply(xcb_query_tree_reply(x(), xcb_query_tree(x(), window), nullptr));
        if (!r)
            return 0;
        if (r->parent == top)
            return window;
        window = r->parent;
    }
    return 0;
}

// A higher index is nearer the top. The index counts frames, not client windows; -1 means the
// window was not found.
int stackingIndexOf(XWindow window)
{
    const XWindow top = topLevelOf(window);
    const std::vector<XWindow> stack = serverStacking();
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == top)
            return int(i);
    return -1;
}

XWindow activeWindow()
{
    return rootWindowProperty("_NET_ACTIVE_WINDOW");
}

XWindow inputFocus()
{
    const auto r = reply(xcb_get_input_focus_reply(x(), xcb_get_input_focus(x()), nullptr));
    return r ? r->focus : 0;
}

// Viewable means that the window and its ancestors are mapped; it may still be covered by others.
bool isViewable(XWindow window)
{
    const auto r = reply(xcb_get_window_attributes_reply(x(), xcb_get_window_attributes(x(), window), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

XWindow xWindowOf(const QWidget* widget)
{
    return widget ? XWindow(widget->winId()) : 0;
}

// Compares the screen's pixels at the widget's place with the widget's own rendering. A 200 by 100
// widget with 5000 differing pixels gives 15000 / 20000 = 0.75. A hidden widget or images of
// unequal size give 0.
double shareOnScreen(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return 0;
    // Where the server has the window: a window manager that does not say
    // how wide its frames are leaves the toolkit guessing.
    const auto at = reply(
        xcb_translate_coordinates_reply(x(), xcb_translate_coordinates(x(), xWindowOf(widget), root(), 0, 0), nullptr));
    if (!at)
        return 0;
    const QRect place(QPoint(at->dst_x, at->dst_y), widget->size());
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shown = screen->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != own.size() || own.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(own.constScanLine(y));
        // The mask leaves out the top byte, which carries no colour in this format.
        for (int i = 0; i < own.width(); ++i)
            same += (a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF);
    }
    return double(same) / double(qint64(own.width()) * own.height());
}

} // namespace talvir::test
