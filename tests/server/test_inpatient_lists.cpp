#include "platform/db/database.h"
#include "support/fixture.h"

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class InPatientLists : public DbFixture {
  protected:
    void SetUp() override { setUpDemo(); }

    void admit(const QString& idNum, const QString& hospNum, const QVariant& admitted, const QVariant& discharged,
               const QString& erNum = QString())
    {
        db().exec(
            "INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, RoomID, AttendingDr, RoomClass,"
            " ERNum) VALUES (?, ?, ?, ?, '205-B', 'DR006', 'B', ?)",
            {idNum, hospNum, admitted, discharged, erNum.isEmpty() ? QVariant() : QVariant(erNum)});
    }

    // The rows' values of a column, of the rows whose admission starts "T".
    static QStringList column(const db::Result& rows, const QString& name, const QString& idColumn = "IdNum")
    {
        QStringList values;
        for (const db::Row& r : rows)
            if (r.text(idColumn).startsWith(u'T'))
                values << r.text(name);
        return values;
    }
};

QDateTime at(const QDate& day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

// The census of a day holds the admissions in the hospital at some time of
// it: admitted by its end, not discharged before it starts. An admission
// whose patient or doctor has no row of its own is listed all the same.
TEST_F(InPatientLists, TheCensusOfADayHoldsThoseInAtSomeTimeOfIt)
{
    const QDate day(2026, 11, 10);
    admit("T1", "H000008", at(day.addDays(-3), 9), {});                          // still in
    admit("T2", "H000006", at(day.addDays(-3), 9), at(day, 8));                  // out that morning
    admit("T3", "H000007", at(day.addDays(-3), 9), at(day.addDays(-1), 23, 59)); // out the night before
    admit("T4", "H000008", at(day, 23), {});                                     // in that night
    admit("T5", "H000006", at(day.addDays(1), 0), {});                           // in the next day
    admit("T6", "H000007", at(day.addDays(-30), 9), at(day.addDays(20), 9));     // a long stay
    admit("T7", "H999999", at(day.addDays(-2), 9), {});                          // no patient record
    admit("T8", "H000008", {}, {});                                              // no admission date
    db().exec("UPDATE PATIENT_DATA..tbPatient SET AttendingDr = 'NODOCTOR' WHERE IdNum = 'T7'");

    for (const char* procedure : {"PATIENT_DATA..sp_adm_censusallpatient", "PATIENT_DATA..sp_adm_censusbystation"}) {
        const db::Result rows = db().call(QLatin1String(procedure), {day.toString("yyyy/MM/dd"), ""});
        QStringList ids = column(rows, "IdNum");
        ids.sort();
        EXPECT_EQ(ids, QStringList({"T1", "T2", "T4", "T6", "T7"})) << procedure;
        for (const db::Row& r : rows) {
            if (r.text("IdNum") == u"T1") {
                EXPECT_EQ(r.text("PatientName"), "AGUILAR, MARK SALVADOR");
                EXPECT_NE(r.text("AttendingDoctor"), ",");
            }
            if (r.text("IdNum") == u"T7") {
                EXPECT_EQ(r.text("PatientName"), ",");
                EXPECT_EQ(r.text("AttendingDoctor"), ",");
            }
        }
    }
}

// The admitted-ER list gives a request once for each admission made from its
// visit, and an admission whose patient has no record of its own too; the
// requesting doctor is the request's own name, else the doctor's record.
TEST_F(InPatientLists, TheAdmittedErListGivesARequestForEachAdmissionOfItsVisit)
{
    const QDate today(2026, 12, 12);
    const auto list = [&] { return db().call("Radiology..Radio_CheckAdmittedER", {"", today.addDays(-3), today, ""}); };
    const int before = list().size();
    ASSERT_EQ(before, 3); // the demo's visit O260004, admitted as 260003
    admit("T1", "H999999", at(today, 1), {}, "O260004");
    admit("T2", "H000006", at(today, 2), {}, "O999999"); // a visit without requests
    const db::Result after = list();
    EXPECT_EQ(after.size(), 2 * before);
    QStringList admissions;
    for (const db::Row& r : after)
        admissions << r.text("Admission #");
    EXPECT_EQ(admissions.count("260003"), before);
    EXPECT_EQ(admissions.count("T1"), before);

    const QString doctor = db().scalar("SELECT TRIM(LastName || ', ' || FirstName) FROM BUILD_FILE..tbCoDoctor"
                                       " WHERE DoctorID = 'DR004'")
                               .toString();
    const auto doctors = [&] {
        QStringList names;
        for (const db::Row& r : list())
            names << r.text("DRName");
        names.removeDuplicates();
        names.sort();
        return names;
    };
    db().exec(
        "UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorID = 'DR004', DoctorName = NULL WHERE IdNum = 'O260004'");
    EXPECT_EQ(doctors(), QStringList({doctor}));
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorName = 'DR. WALK-IN' WHERE IdNum = 'O260004'"
              " AND Priority = 'STAT'");
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorID = 'NODOCTOR' WHERE IdNum = 'O260004'"
              " AND COALESCE(Priority, '') <> 'STAT'");
    EXPECT_EQ(doctors(), QStringList({",", "DR. WALK-IN"}));
}

} // namespace
