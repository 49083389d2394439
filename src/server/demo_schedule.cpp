#include "platform/db/database.h"
#include "server/schema.h"

// Schedules and ultrasound appointments of the demo department: today's
// X-ray schedules of a registered out-patient, of an admitted patient and of
// a patient booked before registering ("TEMP", registered since, so that
// Verify Patient finds the number), a "TEMP" booking of a patient not yet
// registered tomorrow and an ultrasound schedule; appointments of today and
// the coming days, one already marked present.

namespace talvir::server {

void createDemoSchedules(db::Database& d)
{
    const QDateTime now = d.serverNow();
    const QDate today = now.date();
    struct Patient {
        const char *hospNum, *last, *first, *middle, *sex, *civil, *house, *barangay, *town;
        int born;
    };
    for (const auto& p : {Patient{"H000161", "ABELLERA", "MARCO", "DIZON", "M", "1", "12 Mabini St.", "San Roque",
                                  "Marikina", 1988},
                          Patient{"H000162", "BAUTISTA", "LIZA", "CRUZ", "F", "2", "8 Luna St.", "Poblacion",
                                  "Makati", 1979},
                          Patient{"H000163", "CORTEZ", "RAMON", "VILLA", "M", "2", "44 Rizal Ave.", "Bagumbayan",
                                  "Taguig", 1961}})
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {p.hospNum, p.last, p.first, p.middle, p.sex, QDateTime(QDate(p.born, 3, 14), QTime(0, 0)), p.civil,
                p.house, p.barangay, p.town});
    // CORTEZ was admitted yesterday; BAUTISTA registered as an out-patient
    // this morning, after her schedule was booked.
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass)"
           " VALUES ('264001', 'H000163', ?, '205-B', 'A264001', 'DR005', 'B')",
           {now.addDays(-1)});
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID)"
           " VALUES ('O264001', 'H000162', ?, 'P264001', 'DR004')",
           {QDateTime(today, QTime(7, 45))});

    struct Schedule {
        const char *idNum, *hospNum, *revenueId, *item, *exam;
        int days, hour, minute;
    };
    for (const auto& s : {Schedule{"O260001", "H000002", "XR", "XR001", "CHEST PA", 0, 9, 0},
                          Schedule{"264001", "H000163", "XR", "XR004", "LUMBOSACRAL APL", 0, 10, 30},
                          Schedule{"TEMP", "H000162", "XR", "XR002", "CHEST PA/LATERAL", 0, 14, 0},
                          Schedule{"TEMP", "H000161", "XR", "XR003", "SKULL APL", 1, 8, 30},
                          Schedule{"264001", "H000163", "US", "US001", "WHOLE ABDOMEN ULTRASOUND", 0, 13, 0}})
        d.exec("INSERT INTO RADIOLOGY..tbRadioSchedule (IDNum, HospNum, RevenueID, ItemID, Exam, SchedDate, UserID,"
               " SavedDate) VALUES (?, ?, ?, ?, ?, ?, 'E1002', ?)",
               {s.idNum, s.hospNum, s.revenueId, s.item, s.exam, QDateTime(today.addDays(s.days), QTime(s.hour, s.minute)),
                now.addDays(-2)});

    struct Appointment {
        const char *name, *procedure, *doctor, *time, *contact, *status;
        int days;
    };
    for (const auto& a : {Appointment{"GARCIA, ELENA", "PELVIC ULTRASOUND", "DR. REYES", "09:00 AM", "0917 555 0101",
                                      nullptr, 0},
                          Appointment{"MENDOZA, PAOLO", "KUB ULTRASOUND", "DR. REYES", "10:30 AM", "0918 555 0202",
                                      nullptr, 0},
                          Appointment{"GARCIA, TERESA", "BREAST ULTRASOUND", "DR. LIM", "02:00 PM", "0919 555 0303",
                                      nullptr, 1},
                          Appointment{"SANTIAGO, ROSA", "WHOLE ABDOMEN ULTRASOUND", "DR. LIM", "08:30 AM",
                                      "0920 555 0404", "P", 0}})
        d.exec("INSERT INTO RADIOLOGY..tbUltraAppointment (PatientName, Procedure, Doctor, AppDate, AppTime, ContactNo,"
               " RecordedBy, RevenueID, Status) VALUES (?, ?, ?, ?, ?, ?, 'E1005', 'US', ?)",
               {a.name, a.procedure, a.doctor, QDateTime(today.addDays(a.days), QTime(0, 0)), a.time, a.contact,
                a.status ? QVariant(QString::fromLatin1(a.status)) : QVariant()});
}

} // namespace talvir::server
