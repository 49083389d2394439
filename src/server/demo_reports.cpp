/*
 * Stores a fixed set of procedures, one insert for each entry of a local list. The entries carry
 * just the department's code; its name is worked out from the code while the row is bound. Nothing
 * looks for rows already there, so a second run would insert them all again.
 */
#include "platform/db/database.h"
#include "server/schema.h"

namespace talvir::server {

// The demo department's standard operating procedures: a few per department
// (11 X-ray, 23 CT scan, 13 the other sections).
void createDemoReports(db::Database& d)
{
    struct Sop {
        const char* code;
        const char* department;
        const char* title;
        const char* qpNumber;
        const char* description;
    };
    const Sop sops[] = {
        {"SOP-XR-001", "11", "Patient identification before an X-ray examination", "QP-RAD-011",
         "Ask the patient's full name and birth date and compare them with the request form and the wrist band. "
         "Never examine a patient whose identity does not match; call the ward or the clerk."},
        {"SOP-XR-002", "11", "Portable X-ray at the bedside", "QP-RAD-012",
         "Confirm the ward request, bring the portable unit with a lead apron for the patient and the staff, and "
         "record the films used on return."},
        {"SOP-XR-003", "11", "Pregnancy screening of female patients", "QP-RAD-013",
         "Ask every female patient from 10 to 55 years about a possible pregnancy and note the answer on the request."},
        {"SOP-CT-001", "23", "Contrast media and creatinine", "QP-RAD-231",
         "A contrast examination needs a creatinine result of the last 30 days; ask for allergies and note them."},
        {"SOP-CT-002", "23", "Sedation of children for CT", "QP-RAD-232",
         "Sedation is ordered by the attending physician and given under the anaesthesiologist's care."},
        {"SOP-US-001", "13", "Preparation for an abdominal ultrasound", "QP-RAD-131",
         "The patient fasts for 6 to 8 hours; a pelvic scan needs a full bladder."},
        {"SOP-US-002", "13", "Releasing results to patients", "QP-RAD-132",
         "Results are released to the patient or an authorised person with an ID and the official receipt."},
    };
    // The department name follows from the code: "11" gives X-RAY, "23" gives CT-SCAN and the
    // rest, here "13", gives ULTRASOUND. A procedure for a new department therefore needs a branch
    // of its own, or it is stored under ULTRASOUND. The codes are wrapped in QLatin1String because
    // == on two const char pointers would compare addresses, not text.
    for (const auto& s : sops)
        d.exec("INSERT INTO RADIOLOGY..tbRadioSOP (SOPCode, DepartmentID, SOPTitle, QPNumber, SOPDescription,"
               " Department) VALUES (?, ?, ?, ?, ?, ?)",
               {s.code, s.department, s.title, s.qpNumber, s.description,
                QLatin1String(s.department) == QLatin1String("11")   ? "X-RAY"
                : QLatin1String(s.department) == QLatin1String("23") ? "CT-SCAN"
                                                                     : "ULTRASOUND"});
}

} // namespace talvir::server
