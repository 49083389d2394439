#pragma once
#include <QString>
#include <stdexcept>

namespace talvir {

// A failure with technical text (a driver's message, the statement that
// failed) for the details of the error display and the log file, and
// possibly advice for the user: what to do about it. The error display shows
// the caller's sentence and the advice; the technical text never goes into
// the sentence.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const QString& technical) : std::runtime_error(technical.toStdString()), technical_(technical) {}
    const QString& technical() const { return technical_; }
    virtual QString advice() const { return {}; }
    // Whether the advice is the whole message: the caller's sentence was
    // written for a failure that wrote nothing ("... was not saved"), and
    // this one cannot say that (a save whose outcome is not known).
    virtual bool replacesSentence() const { return false; }
    // Whether the failure is the database server out of reach: its advice is
    // written for a command whose typed entry waits on the screen (try again
    // in a moment), which a place where nothing waits replaces with what
    // holds there (see UiService::showError).
    virtual bool serverOutOfReach() const { return false; }
    // Called once its message was shown to a user and closed (see
    // UiService::showError): a failure that tells what must stay kept until
    // someone saw it (a save's outcome) lets it go then.
    virtual void shown() const {}

  private:
    QString technical_;
};

} // namespace talvir
