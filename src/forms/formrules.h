#pragma once
#include "forms/formdescription.h"
#include "forms/valuestore.h"
#include "platform/base/failure.h"
#include "resultentry/resultrepository.h"
#include <QDateTime>
#include <QMap>
#include <optional>

namespace talvir::db {
class Database;
}

// The widget-free core of the structured forms: a request opened for a form
// (its header through the result core, the form's stored values through its
// store) and the one save of the three commands. A save is one transaction:
// the result core's draft or verification (status, interpretation, business
// log line), the form's values with its code, the form-type letter; any
// failure leaves all of it unwritten.
namespace talvir::forms {

// A save the engine refuses: the sentence says why, for the user.
class FormRefused : public Failure {
  public:
    explicit FormRefused(const QString& sentence) : Failure(sentence) {}
    const QString& sentence() const { return technical(); }
};

// A request opened for a form.
struct OpenedForm {
    // The section the request is read, saved and printed in: the request's
    // own among the form's sections (FormDescription::alsoSections).
    FormSection section;
    std::optional<resultentry::OpenedRequest> request; // none: the request is unknown
    resultentry::ClinicalHistory history;
    // This form's stored values; none when the request has none, or when
    // what is stored belongs to another form.
    std::optional<StoredValues> stored;
    // Whose result the request holds when it is not this form's: another
    // form's code, or "RESULT ENTRY" for a result written there; empty
    // when the result is this form's own or there is none.
    QString otherOwner;
    int storeVersion = 0; // the stored row's version, whichever form wrote it
    QString sonologistId, sonologistName; // as stored with the result
    // The requesting physician the window shows: the one saved with this
    // form's result, else the request's.
    QString doctorId, doctorName;
    // The request's result format (trimmed), for a form that serves several
    // (OlderFrameOptions::resultFormats); empty otherwise.
    QString resultFormat;
    bool verified() const { return request && request->verified(); }
};

OpenedForm openForm(db::Database& d, const FormDescription& form, const QString& requestNum);

// The form's section a request belongs to: the one of the request's revenue
// id among the form's sections, else the form's own.
FormSection requestSection(db::Database& d, const FormDescription& form, const QString& requestNum);

// Who wrote the result of a request another form (or result entry) owns, as
// a sentence names it: "result entry" or the form's caption.
QString ownerCaption(const OpenedForm& opened);

// What the window holds when a command saves.
struct FormEntry {
    QMap<int, QString> values; // every described number, as typed
    QString sonologistId;
    QDateTime examDate;
    resultentry::ResultText remarks; // the result's text (the older frame's impression)
    QString user; // the acting user
    // What the older frame shows beside: the sonologist's name as shown, the
    // co-sonologist, the result date, the remarks page (kept by the store),
    // the file number. A frame that does not show a value keeps it as stored.
    QString sonologistName;
    bool coSonologistShown = false;
    bool radTechShown = false;
    QString radTechId;
    QString coSonologistId, coSonologistName;
    QDateTime resultDate; // invalid: as stored
    QString notes;
    bool fileShown = false;
    QString fileNum;
    bool mammographyFileSeries = false;
    QString fileTakeoverApprover; // who let the patient take another patient's file number
    // The requesting physician as the older frame shows it (header value 6);
    // a frame that does not show it saves the request's.
    bool doctorShown = false;
    QString doctorId;
};

// Draft, Verify and Preview are the newer frame's; the older frame's Save,
// Save/Verify and Save/Print are the same three, and PrintVerify verifies
// under its own log text.
enum class FormCommand { Draft, Verify, Preview, PrintVerify };

// The result values the core saves: the entry's, over what the load did not
// show kept as stored (co-sonologists, dates, technologist, file number,
// codes).
resultentry::ResultValues resultValuesOf(const FormDescription& form, const OpenedForm& opened,
                                         const FormEntry& entry);

// A doctor's name as the forms show it: first, middle and last name, each
// trimmed, the empty ones left out.
QString joinName(const QString& first, const QString& middle, const QString& last);
// The names shown beside the stored codes of the second doctor and the
// technologist; empty for an unknown code.
QString doctorNameOf(db::Database& d, const QString& code);
QString radTechNameOf(db::Database& d, const QString& code);

// Why the requesting physician typed cannot be saved; empty when it can: the
// one shown at opening, "0" (none) or a doctor of the master.
QString requestingDoctorRefusal(db::Database& d, const OpenedForm& opened, const FormEntry& entry);

// Why the sonologist's code cannot sign this command; empty when it can.
// "0" saves a draft but never verifies; any other code must be a doctor of
// the master.
QString sonologistRefusal(db::Database& d, const QString& code, FormCommand command);

struct FormSaved {
    resultentry::SaveOutcome result;
    int storeVersion = 0;
};

// Saves the entry in one transaction. Verify needs the verification (the
// proven verifier and the section's rules); the core judges it. Throws
// FormRefused (no request, the sonologist), resultentry::ResultSaveRefused,
// StoreMovedOn or db::DbError; nothing is written then.
FormSaved saveForm(db::Database& d, const FormDescription& form, const OpenedForm& opened, const FormEntry& entry,
                   FormCommand command, const resultentry::Verification* verification = nullptr);

// The form's values as they were signed with a version of the request's
// result (packed as the store keeps them); none when that version holds no
// findings of this form.
std::optional<QMap<int, QString>> signedFindings(db::Database& d, const FormDescription& form,
                                                 const QString& requestNum, int version);

// The variant of the request's result format the form has; nullptr when it
// has none for it.
const ResultFormatVariant* resultFormatVariant(const FormDescription& form, const OpenedForm& opened);

// The values the printed report takes. The newer frame's: the user, the
// request, the admission, the revenue id, the sonologist's name; the older
// frame's as the command's option says.
// The entries of the database's code list of that number, in the order it
// answers them; none when the list is missing or cannot be read (the form
// still opens).
QStringList codeListEntries(db::Database& d, int list);

QVariantList reportValues(const FormDescription& form, const OpenedForm& opened, const QString& user,
                          const QString& sonologistName, FormCommand command = FormCommand::Preview);

} // namespace talvir::forms
