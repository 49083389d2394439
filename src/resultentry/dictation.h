#pragma once
#include <QString>
#include <memory>

// Dictation into the result: an interface for a speech recogniser. Linux
// workstations have none by default, so the button says dictation is not
// available and nothing changes; a recogniser installed later plugs in here.
namespace talvir::resultentry {

class DictationEngine {
  public:
    virtual ~DictationEngine() = default;
    // Starts or stops listening; false with a reason when it cannot.
    virtual bool setListening(bool on, QString* error) = 0;
};

// The workstation's recogniser; none unless one was installed.
DictationEngine* dictationEngine();
void setDictationEngine(std::unique_ptr<DictationEngine> engine);

// The Dictate button's state: "Dictate" while off, "Stop" while on.
class Dictation {
  public:
    bool dictating() const { return dictating_; }
    QString caption() const { return dictating_ ? QStringLiteral("Stop") : QStringLiteral("Dictate"); }
    // One press of the button: starts or stops. The state changes only when
    // the recogniser did; otherwise the message says why.
    bool toggle(QString* message);

  private:
    bool dictating_ = false;
};

QString dictationNotAvailableMessage();

} // namespace talvir::resultentry
