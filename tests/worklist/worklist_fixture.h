/*
 * Builds the small, fixed department that the worklist tests search and print. SetUp stops the
 * clock, fills the session and then inserts rows through three helpers that derived tests can also
 * call. The rows are tied together by plain text keys: HospNum joins patient, request and result,
 * and RequestNum joins a request to its result, so a changed number must be changed in each place.
 */
#pragma once
#include "common/session.h"
#include "platform/db/database.h"
#include "support/fixture.h"

namespace talvir::test {

// A department on 10 March 2026 with eight X-ray requests and a CT request
// in every state, three patients (one still admitted), and the results of
// three of them with their radiologists and words.
class WorklistFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Requests 1, 2, 5 and 6 fall on this day, 3, 4 and 8 on the day before, and 7 nine days
        // earlier. The latest is at 12:00, so none lies in the future.
        Clock::fix(QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
        givenRevenueCodes();
        auto& s = session();
        s.gSiteCode = "ANY";
        s.gSectionCode = "XRAY";
        s.gSectionNumber = "2";
        s.gSectionRevenueId = "XR";
        s.gRevenueIdXR = "XR";
        s.gRevenueIdCT = "CT";
        s.gRevenueIdUS = "US";
        givenPatient("H1", "SANTOS", "JUAN", "PEREZ", "M", QDate(1980, 5, 1));
        // H2 is 80 days old on the fixed date, while the other two are adults. SANTIAGO and SANTOS
        // share their first four letters, so a search for SANT can match both.
        givenPatient("H2", "SANTIAGO", "MARIA", "", "F", QDate(2025, 12, 20));
        // The apostrophe would end a quoted SQL text early if a query were put together by pasting
        // the name in.
        givenPatient("H3", "O'BRIEN", "ANA", "", "F", QDate(1990, 1, 1));
        // Requests 1 and 4 carry this visit number. The visits numbered with an O get no row here.
        db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate) VALUES ('1001', 'H1', ?)",
                  {QDateTime(QDate(2026, 3, 1), QTime(8, 0))});
        //         number rev   patient visit   type item     exam              when              status verified
        //         released swfin stat
        givenRequest("1", "XR", "H1", "1001", "I", "XR001", "CHEST PA", "2026-03-10 09:00", "X", "", "", "X", "0");
        givenRequest("2", "XR", "H2", "O200", "O", "XR002", "SKULL APL", "2026-03-10 10:00", "Y", "", "", "X", "1");
        givenRequest("3", "XR", "H3", "O300", "O", "XR001", "CHEST PA", "2026-03-09 08:00", "V", "2026-03-09 09:00", "",
                     "X", "0");
        givenRequest("4", "XR", "H1", "1001", "I", "XR003", "HAND AP", "2026-03-09 11:00", "V", "2026-03-09 12:00", "1",
                     "X", "0");
        // The only request whose swfin is C; the others have X.
        givenRequest("5", "XR", "H2", "O201", "O", "XR001", "CHEST PA", "2026-03-10 12:00", "X", "", "", "C", "0");
        givenRequest("6", "CT", "H3", "O300", "O", "CT001", "CT BRAIN", "2026-03-10 09:30", "X", "", "", "X", "0");
        givenRequest("7", "XR", "H3", "O301", "O", "XR001", "CHEST PA", "2026-03-01 08:00", "V", "2026-03-01 09:00",
                     "2", "X", "0");
        // Status V as in 3, 4 and 7, but without a verify time, so both VerifyDate and ResultDate
        // are NULL.
        givenRequest("8", "XR", "H2", "O202", "O", "XR004", "KNEE AP", "2026-03-09 07:00", "V", "", "", "X", "0");
        // givenRequest has no parameter for DoctorID or XrayNum, so these updates must follow the
        // inserts.
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorID = 'DR2' WHERE RequestNum = '1'");
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET XrayNum = '55' WHERE RequestNum = '3'");
        givenResult("RADIOLOGY..tbXRResult", "3", "H3", "DR1", "DR2", "No fracture seen.");
        givenResult("RADIOLOGY..tbXRResult", "4", "H1", "DR2", "", "Pneumonia of the right lower lobe.");
        // Request 6 is the CT one, so its result goes into the CT table. Request 7 is verified but
        // gets no result row.
        givenResult("RADIOLOGY..tbCTResult", "6", "H3", "DR1", "", "Normal brain.");
    }

    void givenPatient(const QString& hospNum, const QString& last, const QString& first, const QString& middle,
                      const QString& sex, const QDate& birth)
    {
        db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate)"
                  " VALUES (?, ?, ?, ?, ?, ?)",
                  {hospNum, last, first, middle.isEmpty() ? QVariant() : QVariant(middle), sex, birth});
    }

    void givenRequest(const QString& num, const QString& revenue, const QString& hospNum, const QString& idNum,
                      const QString& type, const QString& item, const QString& exam, const QString& at,
                      const QString& status, const QString& verified, const QString& released, const QString& swfin,
                      const QString& priority)
    {
        // An empty text becomes a typed null, stored as NULL. Other texts must match the pattern
        // exactly, as in 2026-03-10 09:00, or the date is invalid.
        const auto when = [](const QString& t) {
            return t.isEmpty() ? QVariant(QMetaType::fromType<QDateTime>())
                               : QVariant(QDateTime::fromString(t, "yyyy-MM-dd hh:mm"));
        };
        // RefNum is derived from the number, so request 3 gets C3. The one verified time fills
        // both VerifyDate and ResultDate.
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, PatientType,"
                  " RefNum, ItemID, Exam, RequestDate, Status, VerifyDate, ResultDate, isReleased, swfin, Priority)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {num, revenue, hospNum, idNum, type, "C" + num, item, exam, when(at), status, when(verified),
                   when(verified), released.isEmpty() ? QVariant() : QVariant(released), swfin, priority});
    }

    void givenResult(const QString& table, const QString& num, const QString& hospNum, const QString& radiologist,
                     const QString& coRadiologist, const QString& text)
    {
        // A table name cannot be a bound value, so it is put into the text; the values themselves
        // stay bound.
        db().exec(QStringLiteral("INSERT INTO %1 (RequestNum, HospNum, RadiologistID, CoRadiologistID, PlainText)"
                                 " VALUES (?, ?, ?, ?, ?)")
                      .arg(table),
                  {num, hospNum, radiologist, coRadiologist.isEmpty() ? QVariant() : QVariant(coRadiologist), text});
    }
};

} // namespace talvir::test
