/*
 * Keeps one speech recogniser for the whole process and switches it on or off at each press of a
 * button. setDictationEngine takes ownership and destroys the engine it replaces, so a pointer
 * from dictationEngine must not be kept; toggle asks for it anew each time.
 */
#include "resultentry/dictation.h"

namespace talvir::resultentry {

namespace {

std::unique_ptr<DictationEngine>& engine()
{
    static std::unique_ptr<DictationEngine> e;
    return e;
}

} // namespace

DictationEngine* dictationEngine()
{
    return engine().get();
}

void setDictationEngine(std::unique_ptr<DictationEngine> e)
{
    engine() = std::move(e);
}

QString dictationNotAvailableMessage()
{
    return QStringLiteral("Dictation is not available: no speech recogniser is installed on this workstation.");
}

bool Dictation::toggle(QString* message)
{
    DictationEngine* e = dictationEngine();
    if (!e) {
        if (message)
            *message = dictationNotAvailableMessage();
        return false;
    }
    QString error;
    if (!e->setListening(!dictating_, &error)) {
        if (message)
            *message = error;
        return false;
    }
    dictating_ = !dictating_;
    return true;
}

} // namespace talvir::resultentry
