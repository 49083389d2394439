/*
 * Turns a typed name into an OrderPatient, from either the admissions or the registered
 * out-patients. Each pick runs its search, copies the found record and adds the attending doctor;
 * an empty result tells the form to stop. Account checks are left to the form, which passes their
 * message to refusePick.
 */
#include "orders/patientpick.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "requests/outpatientsearch.h"
#include "suite/components.h"

namespace talvir::orders {

std::optional<OrderPatient> pickAdmission(const QString& text)
{
    auto& search = session().gPatientSearch;
    // The search object is shared through the session, so its Inpatient record is read only after
    // a listing that succeeded.
    if (!search || !search->PatientListing(text, suite::clsRadioSearch::kInpatient, true))
        return std::nullopt;
    const suite::RadioPatientRecord& r = search->Inpatient;
    OrderPatient p;
    p.hospNum = r.HospitalNumber;
    p.idNum = r.Idnumber;
    p.name = r.LastName + QStringLiteral(", ") + r.FirstName + QStringLiteral(" ") + r.MiddleName;
    p.room = r.RoomClassID;
    p.kind = QStringLiteral("I");
    p.attendingDoctor = r.AttendingDrID.trimmed();
    // The log book's own lookup is the fallback when the search record names no doctor. It picks
    // its table by kind, so kind is set first.
    if (p.attendingDoctor.isEmpty())
        p.attendingDoctor = attendingDoctorOf(userDb(), p.idNum, p.kind);
    return p;
}

std::optional<OrderPatient> pickRegisteredOutPatient(const QString& text)
{
    clsOutpatientSearch search;
    if (!search.ValidatePatient(text))
        return std::nullopt;
    // A billing date marks the account as closed, and the pick ends before any patient is built.
    if (!search.BillingDate().isEmpty()) {
        ui::MsgBox(QStringLiteral("Cannot post charges because the patient's account has already been closed. \r\n"
                                  "Please contact BILLING DEPARTMENT for further instructions."),
                   ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Closed Bill"));
        return std::nullopt;
    }
    OrderPatient p;
    p.hospNum = search.HospitalNumber();
    p.idNum = search.Idnumber();
    p.name = search.LastName() + QStringLiteral(" , ") + search.FirstName() + QStringLiteral(" ") + search.MiddleName();
    p.room = QStringLiteral("OPD");
    p.kind = QStringLiteral("O");
    p.attendingDoctor = attendingDoctorOf(userDb(), p.idNum, p.kind);
    return p;
}

// True means the pick must be dropped, so a caller can return on it at once.
bool refusePick(const QString& refusal)
{
    if (refusal.isEmpty())
        return false;
    ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    return true;
}

} // namespace talvir::orders
