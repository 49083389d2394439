/*
 * Fills the test database and the session before each test of a class derived from it. SetUp logs
 * a clerk in, chooses a section, and then adds patients before the visits and requests that carry
 * their numbers. The helpers it uses are open to the tests too, for rows of their own or a change
 * of section.
 */
#pragma once
#include "common/session.h"
#include "platform/db/database.h"
#include "support/fixture.h"
#include <QDialog>

namespace talvir::test {

// A small department: four patients, two admissions (one with cash-basis
// flags of its own), an out-patient visit, a walk-in, and X-ray and CT
// requests under three charge slips; a clerk logged in; the X-ray section.
class PatientsFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        givenRevenueCodes();
        givenEmployee("E1001", "clerk", "secret", {11});
        // If the login fails, SetUp ends here and googletest does not run the test's body.
        ASSERT_TRUE(logIn("clerk", "secret"));
        auto& s = session();
        s.gRevenueIdXR = "XR";
        s.gRevenueIdCT = "CT";
        s.gRevenueIdUS = "US";
        s.gRevenueIdMR = "MR";
        s.gRevenueIdOB = "WC";
        s.gRevenueIdNU = "NU";
        s.gRevenueIdMM = "MM";
        chooseSection("XRAY");
        givenPatient("H0001", "SANTOS", "JUAN", "PEREZ", "Quezon City");
        // No middle name, which givenPatient stores as NULL. The town is in small letters, unlike
        // the others.
        givenPatient("H0002", "SANTIAGO", "MARIA", QString(), "manila");
        givenPatient("H0003", "REYES", "ANA", "LIM", "Pasig");
        // The apostrophe goes in as a bound value here; in the SQL text for the walk-in below it
        // has to be doubled.
        givenPatient("H0004", "O'BRIEN", "PAUL", QString(), "Makati");
        db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum) VALUES"
                  " ('A100', 'H0001', '2026-03-01 08:00:00', '301-A', 'ACC100'),"
                  " ('A200', 'H0002', '2026-03-02 08:00:00', '302-B', 'ACC200')");
        // Santos may not be taken on a cash basis by X-ray; CT may, the others say nothing.
        db().exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT) VALUES ('A100', 0, 1)");
        db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum) VALUES"
                  " ('O300', 'H0003', '2026-03-03 09:00:00', 'ACC300')");
        db().exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName) VALUES"
                  " ('W400', 'H0004', 'O''BRIEN', 'PAUL')");
        // Requests 1001 to 1003 share the slip C100X, so one slip stands for three exams. CHEST PA
        // comes again in 1005 for another patient.
        givenRequest("1001", "XR", "H0001", "A100", "C100X", "XR001", "CHEST PA", "2026-03-02 09:15:00");
        givenRequest("1002", "XR", "H0001", "A100", "C100X", "XR004", "LUMBOSACRAL APL", "2026-03-02 09:20:00");
        givenRequest("1003", "XR", "H0001", "A100", "C100X", "XR007", "SKULL APL", "2026-03-02 09:25:00");
        givenRequest("1004", "CT", "H0001", "A100", "C101S", "CT002", "CT BRAIN PLAIN", "2026-03-03 10:00:00");
        givenRequest("1005", "XR", "H0003", "O300", "OR0005", "XR001", "CHEST PA", "2026-03-04 11:00:00");
        // File numbers belong to a section: the same patient has X-0042 in X-ray and C-0007 in CT.
        db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('XR', 'H0001',"
                  " 'X-0042'), ('CT', 'H0001', 'C-0007')");
        // Drops whatever messages the setup caused, so a test sees only its own.
        ui_->clear();
    }

    void chooseSection(const QString& code)
    {
        auto& s = session();
        s.gSectionCode = code;
        // A code other than CTSCAN or XRAY counts as ultrasound, with number 3 and revenue US; a
        // misspelt one does so too.
        s.gSectionNumber = code == "CTSCAN" ? "1" : code == "XRAY" ? "2" : "3";
        s.gSectionRevenueId = code == "CTSCAN" ? "CT" : code == "XRAY" ? "XR" : "US";
    }

    void givenPatient(const QString& hospNum, const QString& last, const QString& first, const QString& middle,
                      const QString& town)
    {
        // Province, birth date and sex are the same for everyone, so these cannot tell patients
        // apart.
        db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Town, Province,"
                  " BirthDate, Sex) VALUES (?, ?, ?, ?, ?, 'Metro Manila', '1980-05-17', 'F')",
                  {hospNum, last, first, middle.isEmpty() ? QVariant() : QVariant(middle), town});
    }

    // The patient type comes from the first letter of idNum: A100 gives I, anything else, such as
    // O300, gives O. The time must be written as yyyy-MM-dd hh:mm:ss, or it will not parse.
    void givenRequest(const QString& num, const QString& revenue, const QString& hospNum, const QString& idNum,
                      const QString& refNum, const QString& item, const QString& exam, const QString& at)
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
                  " Exam, RequestDate, DoctorID, PatientType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'DR01', ?)",
                  {num, revenue, hospNum, idNum, refNum, item, exam, QDateTime::fromString(at, "yyyy-MM-dd hh:mm:ss"),
                   idNum.startsWith('A') ? "I" : "O"});
    }

    // The cast is not checked, so the widget passed must really be a QDialog.
    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }
};

} // namespace talvir::test
