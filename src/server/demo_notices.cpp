/*
 * Fills the waiting lists straight through SQL inserts, one table after another, with fixed
 * patient and request numbers. One server time is read first and the request and notice times are
 * counted back from it, so the rows look recent whenever the demo is built. No insert reads back
 * an earlier one.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// Waiting work of the demo department, so that the main window's notices and
// section counts show at once: ward requests for X-ray and ultrasound, a
// prepaid request, a package request, a discharge notice, an ultrasound
// appointment, and a few sayings of the day.

namespace talvir::server {

// Nothing here looks for rows already present, so a second run on the same database would attempt
// every insert again.
void createDemoNotices(db::Database& d)
{
    const QDateTime now = d.serverNow();
    struct Ward {
        const char *request, *idNum, *hospNum, *revenueId, *item, *station, *stat, *reason;
    };
    const Ward wards[] = {
        {"XR260101", "260001", "H000001", "XR", "XR001", "3F", "N", "Cough for two weeks"},
        {"XR260102", "260002", "H000005", "XR", "XR002", "ICU", "Y", "Post-intubation check"},
        {"US260101", "260001", "H000001", "US", "US001", "3F", "N", "Abdominal pain"},
    };
    // The request number is bound twice, as RequestNum and as ReferenceNum, so XR260101 refers to
    // itself. All three rows share one request time, an hour before now.
    for (const auto& w : wards)
        d.exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
               " ReferenceNum, StationID, Stat, Reason, RequestDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {w.request, w.idNum, w.hospNum, w.revenueId, w.item, w.request, w.station, w.stat, w.reason,
                now.addSecs(-3600)});
    d.exec("INSERT INTO RADIOLOGY..tbRadioPrepaidRequest (RefNum, HospNum, IdNum, RevenueID, ItemID, RequestDate)"
           " VALUES ('PP260001', 'H000007', 'O260003', 'XR', 'XR001', ?)",
           {now.addSecs(-7200)});
    d.exec(
        "INSERT INTO STATION..tbNurseLogBook (IdNum, HospNum, ItemID, RevenueID, RequestDate, RequestNum,"
        " ReferenceNum, PackageCode) VALUES ('O260002', 'H000003', 'US001', 'US', ?, 'US260201', 'PK260001', 'EXEC-A')",
        {now.addSecs(-5400)});
    // The order is timed 90 minutes back and the notice 30, so the notice follows the order by an
    // hour.
    d.exec("INSERT INTO STATION..tbDischargeNotice (IdNum, HospNum, RoomID, DischargeNurse, NoticeDate, OrderedDate)"
           " VALUES ('260002', 'H000005', 'ICU-2', 'N. SANTOS', ?, ?)",
           {now.addSecs(-1800), now.addSecs(-5400)});
    // The day and the hour are stored apart: AppDate gets tomorrow at midnight, and the hour
    // stands only in the AppTime text.
    d.exec("INSERT INTO RADIOLOGY..tbUltraAppointment (PatientName, Procedure, Doctor, AppDate, AppTime, ContactNo,"
           " RecordedBy, RevenueID) VALUES ('VILLANUEVA, GRACE M.', 'PELVIC ULTRASOUND', 'DR. TAN', ?, '09:30 AM',"
           " '0917 555 0101', 'E1005', 'US')",
           {QDateTime(now.date().addDays(1), QTime(0, 0))});
    const char* sayings[][2] = {
        {"Kindness is the language which the deaf can hear and the blind can see.", "Mark Twain"},
        {"The good physician treats the disease; the great physician treats the patient.", "William Osler"},
        {"Wherever the art of medicine is loved, there is also a love of humanity.", "Hippocrates"},
    };
    for (const auto& s : sayings)
        d.exec("INSERT INTO BUILD_FILE..tbSayingOfTheDay (Saying, Verse) VALUES (?, ?)", {s[0], s[1]});
}

} // namespace talvir::server
