#pragma once
#include <QString>
#include <functional>
#include <utility>

class QEvent;
class QObject;

class QLabel;
class QPushButton;
class QWidget;

// The clinical-reason panel of the request-entry kit: where the section asks
// for the imaging reason, leaving the reason or the surgical-history box
// empty shows the panel over the form with what is missing; the clinical and
// exam panels wait until its OK, which gives them back as they were and puts
// the focus into the box the message names. A box left for the exam grid
// shows the panel without taking the keyboard: the clerk types the lines on
// without looking, and his keys go into the grid as he meant, never into the
// box (nor answer the panel); OK then takes him to the box. It refuses
// nothing; the save checks the reason again.
namespace talvir::requests {

extern const char* const kReasonMessage;
extern const char* const kSurgicalMessage;

class ReasonPanel {
  public:
    // Which message leaving the surgical-history box shows when both boxes
    // are empty: in-patient entry asks for the reason first, out-patient
    // entry leaves the surgical history's message showing.
    enum class BothMissing { AskReason, AskSurgical };

    struct Controls {
        QWidget* form = nullptr;
        QWidget* panel = nullptr; // fraMsg
        QLabel* message = nullptr;
        QPushButton* ok = nullptr;
        QWidget* clinical = nullptr; // held while the panel shows
        QWidget* exams = nullptr;
        QWidget* reason = nullptr; // a line or a text box
        QWidget* surgical = nullptr;
    };

    void attach(const Controls& controls, BothMissing bothMissing);

    // Where the keyboard is while the panel shows: held on its OK, the
    // clinical and exam panels waiting; or left where it is, the panel a
    // notice beside the lines being typed.
    enum class Keyboard { Held, LeftWhereItIs };
    void show(const QString& text, Keyboard keyboard = Keyboard::Held);
    void ok();
    void reasonLeft();
    void surgicalLeft();

    // The boxes' keys and leaving, for the form's event filter (out-patient
    // and receivable entry): Enter in the reason box goes on to the surgical
    // history where the section asks for the reason; Enter in the surgical
    // history goes to the doctor's code while it is empty, else into the
    // grid; leaving either box checks it. True: the event is handled.
    bool filter(QObject* watched, QEvent* event, QWidget* doctorCode, const std::function<void()>& enterGrid);
    // Save's check: where the section asks for the reason (not for a cash
    // visit), the typed reason and history are kept with the visit, and an
    // empty reason shows the panel and refuses.
    bool reasonGiven(const QString& visitNo);

  private:
    bool asks() const;
    // How a box just left shows the panel: for the exam grid, leaving the
    // keyboard there.
    Keyboard leftFor() const;

    Controls c_;
    BothMissing bothMissing_ = BothMissing::AskReason;
    std::pair<bool, bool> enabled_{true, true}; // the clinical and exam panels before the panel held them
    bool held_ = false;                          // the panel holds the keyboard and the panels
};

// The text of a line or text box.
QString boxText(const QWidget* box);

} // namespace talvir::requests
