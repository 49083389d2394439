#pragma once
#include "common/businesslog.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace talvir::db {
class Database;
}

// The save-and-print road of the request-entry kit, the one every form that
// prices a request takes from its Save and Save/Print buttons: the form's own
// checks, the save in one transaction, the papers of each saved section, the
// click logged and the issued slips forgotten. The form closes only when the
// road says the save committed; a refused or failed save keeps it open with
// everything typed.
namespace talvir::requests {

class EntryGrid;

struct EntrySaveRoad {
    // The form's checks before anything is written, each showing its own
    // message; `printing` tells Save/Print from Save. False stops the road.
    std::function<bool(bool printing)> check;
    // Writes the entry in one transaction and gives the last slip it issued
    // (empty where the save was written but its answer was lost, so its
    // numbers are not known), or shows why not and gives nothing: then
    // nothing of it was written.
    std::function<std::optional<QString>(BusinessAction action)> save;
    // The papers of one saved slip: the section's request form, or at a site
    // with client forms their second version.
    std::function<void(const QString& slip)> printForm;
    std::function<void(const QString& slip)> printFormVersion2;
    // Whether Save logs its click when nothing was saved too.
    bool logUnsavedClick = false;
    // The form's grid: a cell showing what its line does not hold refuses
    // the save before anything else (EntryGrid::refuseUnconfirmed).
    EntryGrid* grid = nullptr;
};

// Save: true when the entry was saved and the form may close. A failure of
// the checks or the save (a look-up, the write, the server away) is said
// once, as not saved with its reason and advice, and leaves the form as
// typed.
bool saveEntry(const EntrySaveRoad& road, BusinessAction action);
// Save/Print: the save, then each saved section's papers under that
// section's setup; true when saved (papers that fail to print are said so and
// leave the save as it is).
bool saveAndPrintEntry(const EntrySaveRoad& road, BusinessAction action);

struct CodedLine;
// A form's save refused for a code the look-up did not find, left on a line
// (unknownExamLine): the message names the code ("XR999 is not an exam of
// X-Ray.") and the cursor goes to the line's code. True when refused, or
// when the exams could not be looked up (said so); nothing was written.
bool refuseUnknownExamLine(EntryGrid& grid, int codeColumn, const std::vector<CodedLine>& lines,
                           const QString& title);

// What a form's write came to.
enum class EntryWrite {
    Written,
    // A failure, shown: nothing of the entry was written (or, where the
    // connection ended at the commit and the server could not be asked,
    // the message says that it may have been: see CommitOutcomeUnknownError).
    NotWritten,
    // Written, but the server's answer was lost with the connection, so
    // its numbers are not known: shown so, and the form is done with it.
    WrittenAnswerLost,
};
// While it lives, a save on `d` that waits for another's transaction (see
// db::RowsFirst) says so over the form (ui::UiService::showWaiting); gone,
// the connection's own observer is back and the notice is off, however the
// save ended (refused, failed, its connection lost). writeEntry holds one;
// a form saving without it (the laboratory orders) holds its own.
class WaitNotice {
  public:
    explicit WaitNotice(db::Database* d);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

  private:
    db::Database* d_;
    std::function<void(const QString&)> before_;
};

// Runs a form's write under the busy cursor; a failure is shown. The write
// saves `form`'s entry, described as `what` ("the out-patient request of
// DELA CRUZ, ROSARIO (O260001)"): where an earlier Save of the same entry
// lost its answer and turns out written, the entry is saved and this write
// writes nothing (WrittenAnswerLost), however often Save is pressed.
EntryWrite writeEntry(QObject* form, const QString& what, const std::function<void()>& write);
// The question before a form's typed request is left unsaved: where a Save
// of the form's entry lost its answer and its outcome is not known yet, it
// says so, and that the clerk will be told what became of it, asking
// `leave` ("Exit anyway?"); otherwise the form's own question (`notSaved`).
QString leaveUnsavedQuestion(QObject* form, const QString& notSaved = QStringLiteral("Request not saved. Exit anyway?"),
                             const QString& leave = QStringLiteral("Exit anyway?"));
// "the <kind> of <LAST, FIRST> (<number>)", for writeEntry.
QString entryWhat(const QString& kind, const QString& lastName, const QString& firstName, const QString& number);

// The papers of one saved slip of an entry that charges a visit's account:
// the charge slip and, where the section prints it, the request form (with
// the issuer and the hospital number), to the printer where the section
// prints forms straight away, else in the viewer.
void printChargeSlipAndRequestForm(const QString& slip, const QString& visitNo, const QString& hospNo);

// One phrase of the clerk's action log.
void logEntryPhrase(const QString& phrase);

} // namespace talvir::requests
