#pragma once
#include "ward/wardqueue.h"
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace talvir::ward {

// --- Processing ----------------------------------------------------------

// What request entry gets for a ward request, in the order it gets it: the
// request (before the form loads, so that its load finds the ward request),
// the patient's boxes and options (after the load), the last values, the
// boxes locked, and then the form shows. Keys are as ui::applyHandOver takes
// them ("Name" a property of the form, "control.property" one of a control).
struct HandOver {
    QString form; // "frmInPatient" or "frmOutPatient"
    QVariantMap request;
    QVariantMap fill;
    QVariantMap last;
    QStringList locked;
    QString nurseRevenueId; // gNurseRequestRevenueId while the entry form is open
    QString switchTo;       // the section to switch to first; empty: none
    // The revenue id made current for the entry alone (an out-patient's OB
    // ultrasound request is entered under OB ultrasound); empty: none.
    QString revenueFirst;
};

// What processing looks up about the row's patient before it hands over.
struct PatientLookups {
    QString roomClass; // the admission's rate letter (in-patients); empty where it has none
    QString accountDisplay, accountNum, accountCompany, philHealth;
    QString fileNumber; // the patient's file number in the section, as the typed road shows it
};
// On the user's connection, through the shared look-ups.
PatientLookups lookUpPatient(const QueueRow& row);
// The same for a visit of the patient of `hospNum`: an admission's
// (in-patient, with its rate letter, the one every form prices it by) or an
// out-patient visit's.
PatientLookups lookUpVisit(const QString& visit, const QString& hospNum, bool inPatient);

HandOver handOverOf(const QueueRow& row, const Session& s, const PatientLookups& found);

// The site whose ward requests need a reason.
inline constexpr char kReasonSite[] = "ZTP";
// The ward's reason for the row's own request ("" when it gave none or the
// request is not on file).
QString wardReasonOf(db::Database& d, const QueueRow& row);
// At the reason site, why the row cannot be processed: the ward gave no
// reason of at least two characters. Nothing elsewhere or with a reason.
std::optional<QString> reasonRefusal(db::Database& d, const QueueRow& row, const Session& s);
// Why the row cannot be processed yet: the requests that request entry
// would load with it (the patient's waiting requests of the section, or of
// every section) hold a credit memo, a line that is never charged but
// recognised here ("Recognize Credit Memo"). The memo's request number and
// the message; nothing when none is in the way. Read with the session the
// entry opens under (the hand-over's section and revenue id set).
struct CreditMemoInTheWay {
    QString requestNum;
    QString message;
};
std::optional<CreditMemoInTheWay> creditMemoInTheWay(const QueueRow& row, const Session& s);

// --- Revoke and credit-memo recognition ------------------------------------

// The right that lets a clerk revoke a ward request without an administrator.
inline constexpr int kRevokeRight = 15;

// Who acts: the logged-in user's employee code, and the administrator who
// confirmed it when the user lacked the right (empty when nobody was asked).
struct Actor {
    QString employee;
    QString approver;
};

enum class HandlingOutcome { Done, NotWaiting };

// Revokes the row's ward request: its record and its log-book row get the
// user (and the approver) and "Revoke Reason: " + the reason after their
// remarks (the reason alone when there were none), in one transaction. A
// request no longer waiting (processed or revoked meanwhile) changes nothing.
// Throws a refusal for an empty reason.
HandlingOutcome revokeWardRequest(db::Database& d, const QueueRow& row, const QString& reason, const Actor& who);

// Marks a credit-memo request processed (the one procedure that closes ward
// requests, with all five values) and records who recognised it, in one
// transaction. Refuses a row that is not a credit-memo request.
HandlingOutcome recognizeCreditMemo(db::Database& d, const QueueRow& row, const Actor& who);

// The user action log's phrases of the two.
QString revokePhrase(const QueueRow& row, const Actor& who);
QString creditMemoPhrase(const QueueRow& row, const Actor& who);

// --- Request forms and brief history ---------------------------------------

inline constexpr char kNotValidForPrinting[] = "Request not valid for printing.";

// The request form of a queue row's patient: the parameter values by
// position. Nothing for a row without a visit or request number.
std::optional<QVariantList> requestFormValues(const QueueRow& row, const Session& s);
// The request form of one request by number: its parameters by name.
std::optional<QVariantMap> requestFormByNumberValues(const QString& requestNum, const Session& s);

// Writes the chief complaint of a visit's brief history: an admission's
// (numeric numbers) or an out-patient visit's. A visit without a history row
// is left alone. Answers the rows changed.
int updateChiefComplaint(db::Database& d, const QString& idNum, const QString& complaint);

} // namespace talvir::ward
