#pragma once
#include "common/session.h"
#include "platform/db/database.h"
#include "suite/components.h"
#include "support/administrator.h"
#include "support/fixture.h"
#include <QDialog>

namespace talvir::test {

// A department with two patients and their X-ray and CT requests, a clerk
// logged in (E1001) who holds the film room's rights (result entry 4,
// lending 7, film types 11, film adjustment 16 and inventory 17) with an
// open login row for the action log, and the X-ray section chosen.
class FilmsFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        givenRevenueCodes();
        givenEmployee("E1001", "clerk", "secret", {11}, "|4|7|11|16|17");
        givenEmployee("E2002", "chief", "secret", {11});
        ASSERT_TRUE(logIn("clerk", "secret"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gSiteCode = "ANY";
        chooseSection("XRAY");
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate) VALUES (1, "
                  "'E1001', ?)",
                  {db().serverNow()});
        givenPatient("H0001", "SANTOS", "JUAN", "PEREZ");
        givenPatient("H0002", "REYES", "ANA", QString());
        givenRequest("1001", "XR", "H0001", "A100", "C100X", "XR001", "CHEST PA", "2026-03-02 09:15:00");
        givenRequest("1002", "XR", "H0001", "A100", "C100X", "XR004", "LUMBOSACRAL APL", "2026-03-02 09:20:00");
        givenRequest("1003", "CT", "H0001", "A100", "C101S", "CT002", "CT BRAIN PLAIN", "2026-03-03 10:00:00");
        givenRequest("1004", "XR", "H0002", "O200", "C102X", "XR001", "CHEST PA", "2026-03-04 11:00:00");
        db().exec(
            "INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('XR', 'H0001', 'X-0042')");
        db().exec("INSERT INTO RADIOLOGY..tbRadTech (RadTechID, LastName, FirstName, RevenueID) VALUES ('RT01', "
                  "'LIM', 'ROSA', 'XR')");
        // The chief, an administrator, confirms saves while the section asks for it.
        givenAdministrator(db(), "E2002");
        ui_->clear();
    }

    // Turns the section's log-in confirmation on, answered by the chief.
    void confirmedByChief()
    {
        session().gLoginID = true;
        ui_->onModal("frmAdminPassword", logInAs("chief", "secret"));
    }

    void chooseSection(const QString& code)
    {
        auto& s = session();
        s.gSectionCode = code;
        s.gSectionNumber = code == "CTSCAN" ? "1" : code == "XRAY" ? "2" : "3";
        s.gSectionRevenueId = code == "CTSCAN" ? "CT" : code == "XRAY" ? "XR" : "US";
    }

    void givenPatient(const QString& hospNum, const QString& last, const QString& first, const QString& middle)
    {
        db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)",
                  {hospNum, last, first, middle.isEmpty() ? QVariant() : QVariant(middle)});
    }

    void givenRequest(const QString& num, const QString& revenue, const QString& hospNum, const QString& idNum,
                      const QString& refNum, const QString& item, const QString& exam, const QString& at)
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
                  " Exam, RequestDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {num, revenue, hospNum, idNum, refNum, item, exam, QDateTime::fromString(at, "yyyy-MM-dd hh:mm:ss")});
        db().exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, RequestDate)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(requestTable(revenue)),
                  {num, refNum, item, exam, hospNum, idNum, QDateTime::fromString(at, "yyyy-MM-dd hh:mm:ss")});
    }

    static QString requestTable(const QString& revenue)
    {
        return revenue == "CT" ? "RADIOLOGY..tbCTRequest" : "RADIOLOGY..tbXRRequest";
    }

    // A film count stored with the request (null when none was entered).
    QVariant usedFilm(const QString& revenue, const QString& request, int code)
    {
        return db().scalar(
            QStringLiteral("SELECT Film%1 FROM %2 WHERE RequestNum = ?").arg(code).arg(requestTable(revenue)),
            {request});
    }

    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }

    // A value of the request's film-room row.
    QVariant filmRow(const QString& request, const QString& column)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioRequestFilms WHERE RequestNum = ?").arg(column),
            {request});
    }

    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }
};

} // namespace talvir::test
