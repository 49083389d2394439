#include "platform/db/database.h"
#include "server/schema.h"

// Discharges, prepaid and package requests and emergency-room admissions of
// the demo department, beside the notices' first rows: a patient ready to be
// cleared, one cleared yesterday, one with an X-ray request still pending;
// more prepaid and package requests; a patient seen in the emergency room
// today and admitted from it.

namespace talvir::server {

void createDemoDischarges(db::Database& d)
{
    const QDateTime now = d.serverNow();
    const QDateTime today(now.date(), QTime(0, 0));
    struct Admission {
        const char *idNum, *hospNum, *room, *account, *doctor, *roomClass;
        int daysAgo;
    };
    const Admission admissions[] = {
        {"260003", "H000008", "205-B", "A260003", "DR006", "B", 0},
        {"260004", "H000006", "PICU-1", "A260004", "DR005", "C", 4},
        {"260005", "H000007", "401-S", "A260005", "DR005", "D", 6},
    };
    for (const auto& a : admissions)
        d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr,"
               " RoomClass) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {a.idNum, a.hospNum, now.addDays(-a.daysAgo).addSecs(a.daysAgo == 0 ? -600 : 0), a.room, a.account,
                a.doctor, a.roomClass});

    // Seen in the emergency room this morning, X-rayed there, then admitted.
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID, ERPatient)"
           " VALUES ('O260004', 'H000008', ?, 'P260004', 'DR004', 1)",
           {today.addSecs(60)});
    d.exec("UPDATE PATIENT_DATA..tbPatient SET ERNum = 'O260004' WHERE IdNum = '260003'");
    struct ErRequest {
        const char *revenue, *item, *exam, *priority;
        double amount;
    };
    for (const auto& r : {ErRequest{"XR", "XR001", "CHEST PA", "STAT", 350},
                          ErRequest{"XR", "XR005", "ABDOMEN SUPINE/UPRIGHT", "", 575.5}}) {
        const qint64 num = d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum"));
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
               " Exam, RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, Priority)"
               " VALUES (?, ?, 'H000008', 'O260004', ?, ?, ?, ?, 'DR004', 'O', ?, 'E1002', 'Y', 'Y', ?)",
               {QString::number(num), r.revenue, QString::number(num), r.item, r.exam, today.addSecs(120), r.amount,
                r.priority});
    }

    // Discharge notices: the pending X-ray request of 260001 stops its
    // clearance; 260004 may be cleared; 260005 was cleared yesterday.
    struct Notice {
        const char *idNum, *hospNum, *room, *nurse, *remarks;
        int minutesAgo;
    };
    for (const auto& n : {Notice{"260001", "H000001", "301-A", "R. DIZON", "MAY GO HOME", 45},
                          Notice{"260004", "H000006", "PICU-1", "L. MERCADO", "FOR DISCHARGE AFTER LUNCH", 20},
                          Notice{"260005", "H000007", "401-S", "N. SANTOS", "", 60 * 26}})
        d.exec("INSERT INTO STATION..tbDischargeNotice (IdNum, HospNum, RoomID, DischargeNurse, NoticeDate,"
               " OrderedDate, Remarks) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {n.idNum, n.hospNum, n.room, n.nurse, now.addSecs(-60 * n.minutesAgo),
                now.addSecs(-60 * (n.minutesAgo + 30)), n.remarks});
    for (const char* code : {"XR", "CT", "US"})
        d.exec("INSERT INTO RADIOLOGY..tbDischargeClearance (IdNum, RevenueID, UserID, ClearDate, ClearRemarks)"
               " VALUES ('260005', ?, 'E1002', ?, 'NO PENDING EXAMS')",
               {code, now.addSecs(-60 * 25 * 60)});

    // Prepaid requests waiting in X-ray and CT.
    struct Prepaid {
        const char *ref, *hospNum, *idNum, *revenue, *item;
        int minutesAgo;
    };
    for (const auto& p : {Prepaid{"PP260002", "H000003", "O260002", "XR", "XR002", 100},
                          Prepaid{"PP260003", "H000002", "O260001", "CT", "CT003", 80}})
        d.exec("INSERT INTO RADIOLOGY..tbRadioPrepaidRequest (RefNum, HospNum, IdNum, RevenueID, ItemID, RequestDate)"
               " VALUES (?, ?, ?, ?, ?, ?)",
               {p.ref, p.hospNum, p.idNum, p.revenue, p.item, now.addSecs(-60 * p.minutesAgo)});

    // Package requests of an executive check-up: two named packages, one
    // whose code the package list does not know (it shows the exam), and
    // one printed already.
    struct Package {
        const char *idNum, *hospNum, *item, *revenue, *request, *reference, *code;
        bool printed;
    };
    for (const auto& p : {Package{"260003", "H000008", "XR001", "XR", "XR260301", "PK260002", "PKG01", false},
                          Package{"260003", "H000008", "US001", "US", "US260301", "PK260003", "PKG01", false},
                          Package{"260004", "H000006", "XR002", "XR", "XR260302", "PK260004", "PKG09", false},
                          Package{"260001", "H000001", "XR003", "XR", "XR260303", "PK260005", "PKG02", true}})
        d.exec("INSERT INTO STATION..tbNurseLogBook (IdNum, HospNum, ItemID, RevenueID, RequestDate, RequestNum,"
               " ReferenceNum, PackageCode, RequestPrintDate, RequestPrintedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {p.idNum, p.hospNum, p.item, p.revenue, now.addSecs(-3000), p.request, p.reference, p.code,
                p.printed ? QVariant(now.addSecs(-600)) : QVariant(),
                p.printed ? QVariant(QStringLiteral("E1002")) : QVariant()});
}

} // namespace talvir::server
