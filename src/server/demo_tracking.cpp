/*
 * Fills the tables with five patients, their visits and a spread of requests whose times are all
 * counted back from one reading of the server's clock. Visits are entered under fixed numbers,
 * which the histories, requests and out-patient orders then repeat. The request loop draws slips
 * and request numbers and keeps the latter in a list; the statements after it pick single requests
 * from that list by position to add times, a reason or clinical details. The order of the request
 * table therefore matters to the code below it.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's traffic for following requests: a day's requests of
// several sections in every state on the status board, the out-patient
// department's requests waiting for their form, a procedure's times, a
// request's clinical details and a reason for an examination without result.

namespace talvir::server {

void createDemoTracking(db::Database& d)
{
    const QDateTime now = d.serverNow();
    struct P {
        const char *hosp, *last, *first, *middle, *sex, *birth, *tel;
    };
    const P patients[] = {
        {"H000141", "BAUTISTA", "LORENZO", "CRUZ", "M", "1966-05-11", "0917 555 0141"},
        {"H000142", "MENDOZA", "CARMELA", "DIAZ", "F", "1988-02-23", "0917 555 0142"},
        {"H000143", "TORRES", "ANTONIO", "GARCIA", "M", "1951-10-07", ""},
        {"H000144", "CASTILLO", "ISABEL", "RAMOS", "F", "1979-08-15", "0918 555 0144"},
        {"H000145", "DOMINGO", "RAFAEL", "SANTIAGO", "M", "2003-12-01", ""},
    };
    for (const P& p : patients)
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum)"
               " VALUES (?, ?, ?, ?, ?, ?, '2', '', '', 'Quezon City', 'Metro Manila', '1100', ?)",
               {p.hosp, p.last, p.first, p.middle, p.sex, QDate::fromString(QLatin1String(p.birth), Qt::ISODate),
                p.tel});
    // Two admissions and three out-patient visits.
    for (const auto& [id, hosp, room] : {std::tuple{"263001", "H000141", "402-B"}, std::tuple{"263002", "H000143", "ICU-4"}})
        d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr,"
               " RoomClass) VALUES (?, ?, ?, ?, ?, 'DR005', 'B')",
               {id, hosp, now.addDays(-2), room, QStringLiteral("A") + QLatin1String(id)});
    // The account number is the visit number with its O turned into P: O263010 gets P263010.
    // In-patients get an A in front instead.
    for (const auto& [id, hosp] : {std::pair{"O263010", "H000142"}, std::pair{"O263011", "H000144"},
                                   std::pair{"O263012", "H000145"}})
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID)"
               " VALUES (?, ?, ?, ?, 'DR005')",
               {id, hosp, now, QString::fromLatin1(id).replace(u'O', u'P')});
    // The two history tables differ: this one has a diagnosis column and ChiefComplaint in the
    // singular, the out-patient one has no diagnosis here and uses the plural.
    d.exec("INSERT INTO PATIENT_DATA..tbPatientHistory (IDNum, ChiefComplaint, AdmDiagnosis, BriefHistory)"
           " VALUES ('263001', 'Chest pain on exertion', 'Unstable angina', 'Hypertensive for 10 years'),"
           " ('263002', 'Fall from a ladder', 'Head injury', NULL)");
    // Visit O263012 gets no history row, so one out-patient is without a complaint.
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatientHistory (IDNum, ChiefComplaints, BriefHistory)"
           " VALUES ('O263010', 'Right flank pain', NULL), ('O263011', 'Headache for two weeks', NULL)");

    // The day's requests on the board: every state, two sections, a cash one.
    struct R {
        // A null slip means that one is drawn from the section's counter. The status and the two
        // flags are independent fields, so a row must be given values that fit together: here
        // verified is true just where the status is 'V'.
        const char *revenue, *hosp, *id, *slip, *item, *exam, *type, *status, *swfin;
        bool verified, released;
        int minutesAgo;
    };
    // A slip of its section's counter, or the cash patient's receipt.
    const R requests[] = {
        {"XR", "H000141", "263001", nullptr, "XR001", "CHEST PA", "I", "X", "X", false, false, 150},
        {"XR", "H000142", "O263010", nullptr, "XR004", "LUMBOSACRAL APL", "O", "Y", "Y", false, false, 130},
        {"XR", "H000143", "263002", nullptr, "XR002", "CHEST PA/LATERAL", "I", "V", "Y", true, false, 110},
        {"XR", "H000144", "O263011", nullptr, "XR005", "ABDOMEN", "O", "V", "Y", true, true, 90},
        {"XR", "H000145", "O263012", nullptr, "XR001", "CHEST PA", "O", "X", "C", false, false, 70},
        {"XR", "H000145", "O263012", "OR91001", "XR004", "LUMBOSACRAL APL", "O", "X", "X", false, false, 50},
        {"CT", "H000143", "263002", nullptr, "CT001", "CRANIAL CT SCAN PLAIN", "I", "X", "X", false, false, 40},
        {"CT", "H000144", "O263011", nullptr, "CT001", "CRANIAL CT SCAN PLAIN", "O", "Y", "Y", false, false, 30},
    };
    // Holds the request numbers in the order of the table above, counted from 0. Below, 2 is the
    // verified chest film of H000143, 4 the film with swfin 'C' and 6 the CT of H000143. A row put
    // in before these shifts them, and the statements using 2 and 6 also name the patient as a
    // literal.
    QStringList numbers;
    for (const R& r : requests) {
        // Decides the slip counter, the slip's letter and the section table together. Anything but
        // CT is treated as X-ray, so a row of a third section would need more than an entry in the
        // table.
        const bool ct = QLatin1String(r.revenue) == QLatin1String("CT");
        // The counter is touched only when the row has no slip, so the receipt OR91001 uses up no
        // number.
        const QString slip = r.slip ? QString::fromLatin1(r.slip)
                                    : drawDemoSlip(d, ct ? "RADIOLOGY..tbCTOPD" : "RADIOLOGY..tbXROPD", ct ? "S" : "X");
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        numbers << num;
        const QDateTime at = now.addSecs(-60LL * r.minutesAgo);
        // Verification comes 30 minutes after the request: the film asked for 110 minutes ago is
        // verified 80 minutes ago. A verified row less than 30 minutes old would get a time in the
        // future. Otherwise the value is a null that still has the type of a date and time. It
        // serves as both result and verify date, so the 'Y' rows have neither.
        const QVariant verifiedAt = r.verified ? QVariant(at.addSecs(1800)) : QVariant(QMetaType(QMetaType::QDateTime));
        // The slip fills both RefNum and ChargeSlipNum.
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
               " ChargeSlipNum, ItemID, Exam, RequestDate, DoctorID, PatientType, RoomID, UserID, Status, ResultDate,"
               " VerifyDate, isReleased, swfin) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'DR005', ?, ?, 'E1002', ?, ?, ?,"
               " ?, ?)",
               {num, r.revenue, r.hosp, r.id, slip, slip, r.item, r.exam, at, r.type,
                QLatin1String(r.type) == QLatin1String("I") ? "402-B" : "OPD", r.status, verifiedAt, verifiedAt,
                r.released ? "1" : "", r.swfin});
        // The section's row repeats number, slip and swfin from the common row, so the two agree
        // from the start; status and verification are kept in the common row alone.
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..%1 (RequestNum, RefNum, Code, Description, HospNum, IdNum,"
                              " RequestDate, swfin) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(ct ? QLatin1String("tbCTRequest") : QLatin1String("tbXRRequest")),
               {num, slip, r.item, r.exam, r.hosp, r.id, at, r.swfin});
    }
    // The verified chest film's procedure times, the cancelled film's reason,
    // and the CT request's corrected clinical details.
    d.exec("INSERT INTO RADIOLOGY..tbRadioDateofProcedureDone (RequestNum, deptid, HospNum, StartDate, DateandTime)"
           " VALUES (?, '2', 'H000143', ?, ?)",
           {numbers[2], now.addSecs(-60 * 105), now.addSecs(-60 * 95)});
    // Only the reason is added here; the 'C' in swfin was already written to both rows by the
    // loop.
    d.exec("UPDATE RADIOLOGY..tbXRRequest SET CancelReason = 'Patient left before the examination'"
           " WHERE RequestNum = ?",
           {numbers[4]});
    // Updated 35 minutes ago, five minutes after the request itself, which is 40 minutes old.
    d.exec("INSERT INTO RADIOLOGY..tbRadioRequestFormDiag (RequestNum, HospNum, ContrastMedia, Creatinine, EKGMonitor,"
           " PulseOximeter, ParticularAttention, RelevantData, Precaution, ContactNum, UpdatedBy, UpdatedAt)"
           " VALUES (?, 'H000143', 'None', '1.1 mg/dL', 'No', 'Yes', 'R/O intracranial bleed', 'Fall from a ladder',"
           " 'Cervical collar on', '0917 555 0143', 'E1002', ?)",
           {numbers[6], now.addSecs(-60 * 35)});

    // The out-patient department's requests: two waiting for their X-ray
    // form, one printed this morning, one waiting in CT.
    struct C {
        // These order numbers are fixed text and do not come from the request counter; the orders
        // add nothing to the radiology request tables.
        const char *id, *hosp, *request, *revenue, *item, *exam;
        double amount;
        bool printed;
        int minutesAgo;
    };
    const C comms[] = {
        {"O263010", "H000142", "OPD263101", "XR", "XR001", "CHEST PA", 350, false, 45},
        {"O263011", "H000144", "OPD263102", "XR", "XR004", "LUMBOSACRAL APL", 610, false, 25},
        {"O263012", "H000145", "OPD263103", "XR", "XR002", "CHEST PA/LATERAL", 450, true, 120},
        {"O263011", "H000144", "OPD263104", "CT", "CT001", "CRANIAL CT SCAN PLAIN", 4200, false, 20},
    };
    // The printed flag sets three columns together: mark, user and time, or typed nulls in all
    // three. Printing is put ten minutes after the order, so the one placed 120 minutes ago was
    // printed 110 minutes ago; a printed order needs a minutesAgo of at least 10 to stay in the
    // past.
    for (const C& c : comms)
        d.exec("INSERT INTO PATIENT_DATA..tbOPDCommunicationFile (IdNum, HospNum, RequestNum, RevenueID, ItemID,"
               " Description, Quantity, Amount, CommDate, Printed, PrintedBy, PrintedDate)"
               " VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
               {c.id, c.hosp, c.request, c.revenue, c.item, c.exam, c.amount, now.addSecs(-60LL * c.minutesAgo),
                c.printed ? QVariant(QStringLiteral("Y")) : QVariant(QMetaType(QMetaType::QString)),
                c.printed ? QVariant(QStringLiteral("E1002")) : QVariant(QMetaType(QMetaType::QString)),
                c.printed ? QVariant(now.addSecs(-60LL * (c.minutesAgo - 10))) : QVariant(QMetaType(QMetaType::QDateTime))});
}

} // namespace talvir::server
