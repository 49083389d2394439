#pragma once
#include "worklist/worklistopen.h"

class QWidget;

// Opening a request's form from the worklist. One window per request: a
// result entry window already open for the request comes forward instead of
// a second; a structured form (one window of its kind) open for another
// request is never pointed at a new one: the user is told to close it first.
namespace talvir::worklist {

// The open window of a form for a request (property RequestNum, or
// pubRequestnum of the one-window forms); null when none.
QWidget* openWindowOf(const QString& form, const QString& requestNum);
// Any open window of a form; null when none.
QWidget* openWindowOf(const QString& form);

// Opens the chosen form for the request; false when refused (the reason
// shown). `status` is the line's status letter, handed over as it stands.
bool openForRequest(const TemplateChoice& choice, const QString& requestNum, const QString& status);

// Refreshes the open worklist when automatic search is on (what the forms
// opened from it do when they close).
void refreshWorklistIfAutoSearch();

} // namespace talvir::worklist
