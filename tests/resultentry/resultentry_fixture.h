/*
 * Seeds a test database with one X-ray section and gives tests the means to fill in, save and read
 * back results. SetUp builds the rows in order: employees, the login, the session's section,
 * doctors, patients, then requests, so a test starts with nothing saved. write() fills a window's
 * boxes, while valuesFor() and stampOf() go to the repository and need no window. The remaining
 * helpers add coded texts or read the tables directly, so a test can check what was stored and not
 * just what a window shows.
 */
#pragma once
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/resultrepository.h"
#include "support/fixture.h"
#include <QLineEdit>
#include <QTextEdit>

namespace talvir::test {

// An X-ray section with two patients and three requests without results, a
// radiologist (E4001, doctor DR001) and a second one (E4002, DR002) who may
// verify, a technologist (RT001) and a clerk (E1001) without the verify right,
// the clerk logged in.
class ResultEntryFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        givenRevenueCodes();
        // The clerk's list lacks the 6 that both radiologists have, written once as 6 and once as
        // 06.
        givenEmployee("E1001", "clerk", "secret", {11}, "|37");
        givenEmployee("E4001", "drcruz", "secret", {11}, "|6|37");
        givenEmployee("E4002", "drlim", "secret", {11}, "|06|37");
        // The login needs the employees inserted above. If it fails, SetUp returns here and
        // GoogleTest skips the test body.
        ASSERT_TRUE(logIn("clerk", "secret"));
        auto& s = session();
        // These must agree with the rows below and with the helpers: the requests carry RevenueID
        // XR, and valuesFor and stampOf open them under section number 2.
        s.gUserCode = "E1001";
        s.gSectionCode = "XRAY";
        s.gSectionNumber = "2";
        s.gSectionRevenueId = "XR";
        // DR005 has neither a user nor the radiologist mark; givenRequest names this doctor as the
        // one who asked for the exam.
        db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, UserID, Radiologist)"
                  " VALUES ('DR001', 'CRUZ', 'JOSE', 'LIM', 'E4001', 'Y'), ('DR002', 'LIM', 'ANA', 'GO', 'E4002', 'Y'),"
                  " ('DR005', 'GARCIA', 'ANA', 'VILLA', '', '')");
        db().exec("INSERT INTO RADIOLOGY..tbRadTech (RadTechID, LastName, FirstName, RevenueID) VALUES ('RT001',"
                  " 'SALAZAR', 'JOSEPH', 'XR')");
        givenPatient("H0001", "SANTOS", "JUAN", "PEREZ", "M", QDate(1958, 3, 14));
        givenPatient("H0002", "REYES", "ANA", "", "F", QDate(1990, 6, 21));
        givenRequest("1001", "H0001", "A100", "XR001", "CHEST PA");
        givenRequest("1002", "H0001", "A100", "XR004", "LUMBOSACRAL APL");
        givenRequest("1003", "H0002", "O200", "XR001", "CHEST PA");
        // Drops what the set-up itself caused to be recorded, so messages() starts empty for the
        // test.
        ui_->clear();
    }

    void givenPatient(const QString& hosp, const QString& last, const QString& first, const QString& middle,
                      const QString& sex, const QDate& birth)
    {
        db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
                  " HouseStreet, Town, Province, ZipCode) VALUES (?, ?, ?, ?, ?, ?, '45 Mabini St.', 'Quezon City',"
                  " 'Metro Manila', '1100')",
                  {hosp, last, first, middle, sex, birth});
    }

    // A request is two rows, one in each table, that must agree on number, patient and item.
    // RefNum is derived from the number: 1001 gives C1001.
    void givenRequest(const QString& num, const QString& hosp, const QString& idNum, const QString& item,
                      const QString& exam)
    {
        const QDateTime at(QDate(2026, 3, 2), QTime(9, 15));
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
                  " Exam, RequestDate, DoctorID, Status) VALUES (?, 'XR', ?, ?, ?, ?, ?, ?, 'DR005', 'X')",
                  {num, hosp, idNum, "C" + num, item, exam, at});
        db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum,"
                  " DoctorID, RequestDate) VALUES (?, ?, ?, ?, ?, ?, 'DR005', ?)",
                  {num, "C" + num, item, exam, hosp, idNum, at});
    }

    // A result typed into a window with its radiologist and technologist.
    static void write(frmResultEntry* f, const QString& text, const QString& radiologist = "DR001")
    {
        // The argument changes the id alone; the name in the next box is the same for any
        // radiologist.
        f->txtRadioID->setText(radiologist);
        f->txtRadiologist->setText("JOSE LIM CRUZ");
        f->txtRadTechID->setText("RT001");
        f->txtRadTech->setText("SALAZAR, JOSEPH");
        f->txtInterpretation->setPlainText(text);
    }

    // The values a window saves for a request, as the form fills them.
    resultentry::ResultValues valuesFor(const QString& requestNum, const QString& text)
    {
        // EXPECT and not ASSERT, because ASSERT works only in functions that return void. The
        // request must exist, as opened is read right after.
        const auto opened = resultentry::openRequest(db(), "2", requestNum);
        EXPECT_TRUE(opened.has_value());
        resultentry::ResultValues v;
        v.sectionCode = "XRAY";
        v.sectionNumber = "2";
        v.revenueId = "XR";
        v.requestNum = requestNum;
        v.hospNum = opened->request.hospNum;
        v.idNum = opened->request.idNum;
        v.examId = opened->request.examId;
        v.examName = opened->request.examName;
        v.lastName = opened->request.lastName;
        v.firstName = opened->request.firstName;
        v.transDate = opened->request.transDate;
        v.resultDate = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
        v.examDate = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
        v.doctorId = "DR005";
        v.radiologistId = "DR001";
        v.radTechId = "RT001";
        // Stored and plain form come from the same text, so the two always match.
        v.text = {resultentry::storedOfPlain(text), text};
        // The user logged in, as a window without confirmation names.
        v.user = businessLogUser(LogUser::LoggedIn);
        if (opened->saved)
            v.loadedFileNum = opened->saved->fileNum;
        return v;
    }

    // Read anew on each call. A test that keeps a stamp from before another save can play a window
    // that has fallen behind.
    resultentry::ResultStamp stampOf(const QString& requestNum)
    {
        return resultentry::openRequest(db(), "2", requestNum)->stamp;
    }

    // The section's coded interpretations: normal chests (for either sex, for
    // women, for Dr. Lim alone), a normal spine and a pneumonia.
    void givenCodedTexts()
    {
        // Code 4 is tied to DR002 and to no exam; code 5 is the one row not marked normal.
        db().exec("INSERT INTO RADIOLOGY..tbXRInterpretation (Code, Description, Interpretation, Normal, ExamCode,"
                  " Gender, RadCode) VALUES"
                  " ('1', 'NORMAL CHEST', 'The lungs are clear. The heart`s size is normal.', '1', 'XR001', 'N', ''),"
                  " ('2', 'NORMAL CHEST FEMALE', 'Normal female chest.', '1', 'XR001', 'F', ''),"
                  " ('3', 'NORMAL SPINE', 'Normal spine.', '1', 'XR004', 'N', ''),"
                  " ('4', 'NORMAL CHEST DR LIM', 'Lim`s normal chest.', '1', '', 'N', 'DR002'),"
                  " ('5', 'PNEUMONIA', 'Pneumonia.', '0', 'XR001', 'N', '')");
    }

    // The release marks of the result and of its request: "1/1" when released.
    QString released(const QString& request)
    {
        // COALESCE keeps one NULL mark from turning the whole string NULL: with neither mark set
        // the answer is "/".
        return db()
            .scalar("SELECT COALESCE(r.isReleased, '') || '/' || COALESCE(q.isReleased, '') FROM"
                    " RADIOLOGY..tbXRResult r JOIN RADIOLOGY..tbRadiologyRequests q ON q.RequestNum = r.RequestNum"
                    " WHERE r.RequestNum = ?",
                    {request})
            .toString();
    }

    // A placeholder cannot stand for a column, so the name is put into the SQL text and must be a
    // literal of the test. Tests read a null PlainText as no result saved.
    QVariant resultValue(const QString& requestNum, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?").arg(column),
                           {requestNum});
    }
    int count(const QString& table, const QString& requestNum)
    {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE RequestNum = ?").arg(table), {requestNum})
            .toInt();
    }
};

} // namespace talvir::test
