#pragma once
#include <QApplication>

namespace talvir::ui {

// The program's application object, the last guard of its event loop. Each
// screen catches what its own commands meet and says it in its own words;
// an exception that still leaves a button, key, timer or poll handler ends
// here instead of ending the program: it is written to the log file with
// where it was met and shown through the error display (its advice after a
// sentence saying that the last step may not have been finished), and the
// event loop goes on. One met while that display is open is only logged.
// Before the application object is made (Qt writes its warnings as it
// starts), a write past the user's file-size limit is made to fail as a full
// disk's does rather than end the program (paths::failWritesPastTheFileLimit).
namespace detail {
struct WritesFailPastTheFileLimit {
    WritesFailPastTheFileLimit();
};
} // namespace detail

class GuardedApplication : private detail::WritesFailPastTheFileLimit, public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions reached the guard in this run.
    static int caught();

  private:
    void escaped(QObject* receiver, QEvent* event, const std::exception* error);
    bool showing_ = false;
};

} // namespace talvir::ui
