/*
 * Adds six nurse requests to the ward's communication file, names a nurse on rows that have none,
 * and then copies the file into the log book. Both later statements work on the whole table and
 * not just on the six new rows, so requests already there are included. The copy has to follow the
 * inserts, or the new requests would be absent from the log.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's ward traffic beyond the requests the main window's
// notices show from the start: admitted and out-patient orders in several
// sections, STAT rows, a credit-memo request (item "00"), the requesting
// nurses, and the brief histories of the visits.

namespace talvir::server {

void createDemoWard(db::Database& d)
{
    const QDateTime now = d.serverNow();
    // Only remarks may be null; it is tested before it is bound, the other texts are not.
    struct Ward {
        const char *request, *idNum, *hospNum, *revenueId, *item, *station, *stat, *reason, *remarks;
        int minutesAgo;
    };
    // Listed from oldest to newest, 50 to 10 minutes ago. The request number is also stored as the
    // reference number.
    const Ward wards[] = {
        {"CT260101", "260002", "H000005", "CT", "CT001", "ICU", "Y", "Sudden loss of consciousness", "Bring oxygen", 50},
        {"XR260103", "O260002", "H000003", "XR", "XR004", "OPD", "N", "Low back pain", nullptr, 40},
        {"US260102", "O260001", "H000002", "US", "US003", "OPD", "N", "Pelvic mass", "Full bladder", 35},
        {"XR260104", "260001", "H000001", "XR", "00", "3F", "N", "Credit memo: cancelled chest film, paid", nullptr, 30},
        {"MM260101", "O260003", "H000007", "MM", "MM001", "OPD", "N", "Breast lump", nullptr, 20},
        {"XR260105", "260002", "H000005", "XR", "XR005", "ICU", "Y", "Abdominal distension", nullptr, 10},
    };
    for (const auto& w : wards)
        d.exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
               " ReferenceNum, StationID, Stat, Reason, Remarks, RequestedBy, RequestDate)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N1001', ?)",
               {w.request, w.idNum, w.hospNum, w.revenueId, w.item, w.request, w.station, w.stat, w.reason,
                w.remarks ? QVariant(QString::fromLatin1(w.remarks)) : QVariant(), now.addSecs(-60 * w.minutesAgo)});
    // The six rows above name N1001, so this reaches only rows that were in the table before. The
    // log book does not take over the nurse.
    d.exec("UPDATE STATION..tbNurseCommunicationFile SET RequestedBy = 'N1002' WHERE RequestedBy IS NULL");
    // Each ward request's row in the log book.
    d.exec("INSERT INTO STATION..tbNurseLogBook (IdNum, HospNum, ItemID, RevenueID, RequestDate, RequestNum,"
           " ReferenceNum) SELECT IDNum, HospNum, ItemID, RevenueID, RequestDate, RequestNum, ReferenceNum"
           " FROM STATION..tbNurseCommunicationFile");

    d.exec("INSERT INTO PATIENT_DATA..tbPatientHistory (IDNum, ChiefComplaint, AdmDiagnosis, BriefHistory)"
           " VALUES ('260001', 'Cough and fever', 'Community-acquired pneumonia', 'Smoker, 40 pack-years'),"
           " ('260002', 'Loss of consciousness', 'Cerebrovascular accident', NULL)");
    // O260003, the visit of the mammography request, gets no history.
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatientHistory (IDNum, ChiefComplaints, BriefHistory)"
           " VALUES ('O260001', 'Pelvic pain', NULL), ('O260002', 'Low back pain', 'Lifts heavy loads at work')");
}

} // namespace talvir::server
