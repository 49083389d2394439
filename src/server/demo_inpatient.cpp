/*
 * Saves charged requests for two admitted patients through the stored procedures, not by inserting
 * the request rows directly. For each patient a slip number is drawn from the section's counter
 * first, then passed to each call that belongs on that slip, so the draw has to come before the
 * charges. Each admission is also given its tbPatient2 row if it has none.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's admitted patients as in-patient request entry needs
// them (every section may charge their accounts), and requests already saved
// with their charge slips, so that a slip can be printed at once.

namespace talvir::server {

using db::Database;

namespace {

// The amount is text such as "480.00" and is handed to the procedure in that form.
struct Exam {
    const char *code, *name, *amount;
};

// Makes one procedure call for each exam, all with the same slip, so the exams of one list share a
// charge slip.
void saveExams(Database& d, const char* sectionNumber, const char* dept, const QString& slip, const char* admission,
               const char* hospNum, const char* room, std::initializer_list<Exam> exams)
{
    for (const Exam& e : exams) {
        // The arguments are positional: these eleven come first, and their order must not change.
        QVariantList args{QLatin1String(sectionNumber),
                          QLatin1String(admission),
                          QLatin1String(e.code),
                          QLatin1String(e.name),
                          QStringLiteral("1"),
                          QLatin1String(e.amount),
                          QLatin1String(hospNum),
                          QStringLiteral("DR005"),
                          QLatin1String(room),
                          QStringLiteral("E1002"),
                          slip};
        // Blanks for positions 12 to 18; they hold the places so that the later arguments land
        // where they belong.
        for (int i = 0; i < 7; ++i)
            args << QString();
        // The doctor's name must be that of the id "DR005" given above. The department code is
        // passed twice, on either side of the "0".
        args << QStringLiteral("A") << demoDoctorName(d, QStringLiteral("DR005")) << QLatin1String(dept) << QStringLiteral("0")
             << QLatin1String(dept) << QString() << QString() << QString() << QString() << QString() << QString()
             << QString() << QString() << QStringLiteral("Cough and fever for two weeks") << QStringLiteral("NONE")
             << QStringLiteral("0") << QStringLiteral("0") << QString();
        d.call(QStringLiteral("RADIOLOGY..spRadio_SaveInCharge"), args);
    }
}

} // namespace

QString demoDoctorName(Database& d, const QString& doctorId)
{
    const db::Result r = d.query(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM BUILD_FILE..tbCoDoctor"
                                                " WHERE DoctorID = ?"),
                                 {doctorId});
    // An unknown doctor gives an empty string, not an error.
    if (r.empty())
        return {};
    const db::Row& doctor = r.first();
    // Gives "LAST, FIRST MIDDLE"; trimming removes the space left at the end when the middle name
    // is empty.
    return (doctor.text(QStringLiteral("LastName")) + QStringLiteral(", ") + doctor.text(QStringLiteral("FirstName")) +
            u' ' + doctor.text(QStringLiteral("MiddleName")))
        .trimmed();
}

QString drawDemoSlip(Database& d, const char* counterTable, const char* letter)
{
    // Raises the counter and reads it in one statement, so no second draw can come between.
    // RETURNING sees the raised value, hence the minus one: a counter at 41 becomes 42 and issues
    // 41, which with the letter "X" makes "C41X". The row with CounterKey 1 has to exist, as the
    // first result row is read without a test.
    const db::Result r =
        d.query(QStringLiteral("UPDATE %1 SET CSlip = CSlip + 1 WHERE CounterKey = 1 RETURNING CSlip - 1 AS Issued")
                    .arg(QLatin1String(counterTable)));
    return QStringLiteral("C") + QString::number(r.first().toLongLong(QStringLiteral("Issued"))) +
           QLatin1String(letter);
}

void createDemoInPatient(Database& d)
{
    // Inserted only when missing, because createDemoLookups makes the same rows under the same
    // test; the two can run in either order.
    for (const char* admission : {"260001", "260002"})
        if (d.scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?", {admission}).toInt() == 0)
            d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum) VALUES (?)", {admission});

    // SANTOS's skull and abdomen films with the radiologist's reading fee, on one X-ray slip.
    const QString xray = drawDemoSlip(d, "RADIOLOGY..tbXROPD", "X");
    saveExams(d, "2", "XR", xray, "260001", "H000001", "301-A",
              {{"XR003", "SKULL APL", "480.00"}, {"XR005", "ABDOMEN SUPINE/UPRIGHT", "575.50"}});
    // The reading fee goes on the slip drawn above, for the same admission and doctor as the
    // films.
    d.call(QStringLiteral("RADIOLOGY..spRadio_DoctorCharge"),
           {QStringLiteral("I"), xray, QStringLiteral("260001"), QStringLiteral("DR005"), QStringLiteral("1500.00"),
            QStringLiteral("E1002"), QStringLiteral("RD"), QStringLiteral("1")});
    // The ICU patient's abdominal ultrasound.
    const QString ultrasound = drawDemoSlip(d, "RADIOLOGY..tbULOPD", "U");
    // A separate counter and the letter "U" keep this slip's number apart from the X-ray one.
    saveExams(d, "3", "US", ultrasound, "260002", "H000005", "ICU-2",
              {{"US001", "WHOLE ABDOMEN ULTRASOUND", "2312.50"}});
}

} // namespace talvir::server
