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
class GuardedApplication : public QApplication {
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
