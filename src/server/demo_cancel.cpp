#include "platform/db/database.h"
#include "server/schema.h"
#include "server/stockcard.h"

// The demo department's requests to cancel: CT scan slips of two admitted
// patients, one on an open account (an exam, the radiologist's fee and the
// contrast medium issued from the pharmacy's stock) and one whose account
// was billed yesterday, and the right to cancel charges on a billed account,
// which the administrator holds.

namespace talvir::server {

using db::Database;

namespace {

// The right to cancel charges on an account that billing has closed.
constexpr int kCancelBilledRight = 40;

void admit(Database& d, const char* admission, const char* hospNum, const char* last, const char* first,
           const char* middle, const char* sex, const QDate& birth, const char* room, const QVariant& billingDate,
           int lateCharges)
{
    d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus,"
           " HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, ?, ?, '2', '14 Sampaguita St.',"
           " 'San Roque', 'Marikina', 'Metro Manila', '1800', '')",
           {hospNum, last, first, middle, sex, birth});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass,"
           " BillingDate, Latecharges) VALUES (?, ?, ?, ?, ?, 'DR005', 'A', ?, ?)",
           {admission, hospNum, d.serverNow().addDays(-4), room, QStringLiteral("A") + QLatin1String(admission),
            billingDate, lateCharges});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum) VALUES (?)", {admission});
}

void chargeCtExam(Database& d, const QString& slip, const char* admission, const char* hospNum, const char* room,
                  const char* code, const char* name, const char* amount)
{
    QVariantList args{QStringLiteral("1"),   QLatin1String(admission), QLatin1String(code),
                      QLatin1String(name),   QStringLiteral("1"),      QLatin1String(amount),
                      QLatin1String(hospNum), QStringLiteral("DR005"), QLatin1String(room),
                      QStringLiteral("E1003"), slip};
    for (int i = 0; i < 7; ++i)
        args << QString();
    args << QStringLiteral("A") << QStringLiteral("GARCIA, ANA") << QStringLiteral("CT") << QStringLiteral("0")
         << QStringLiteral("CT") << QString();
    for (int i = 0; i < 9; ++i)
        args << QString();
    args << QStringLiteral("0") << QStringLiteral("0") << QString();
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveInCharge"), args);
}

} // namespace

void createDemoCancel(Database& d)
{
    for (const char* table : {"RADIOLOGY..tbDuvidAdovRights", "RADIOLOGY..tbradiouserrights"})
        d.exec(QStringLiteral("UPDATE %1 SET EmployeeRights = EmployeeRights || ? WHERE EmployeeID = 'E1001'")
                   .arg(QLatin1String(table)),
               {QStringLiteral("|%1").arg(kCancelBilledRight)});

    // PASCUAL's cranial CT with contrast: the exam, the radiologist's fee
    // and the contrast medium issued from the pharmacy, all on one slip.
    admit(d, "262001", "H000121", "PASCUAL", "BENITO", "O'NEIL", "M", QDate(1961, 8, 19), "412-B", QVariant(), 1);
    const QString slip = drawDemoSlip(d, "RADIOLOGY..tbCTOPD", "S");
    chargeCtExam(d, slip, "262001", "H000121", "412-B", "CT002", "CRANIAL CT SCAN WITH CONTRAST", "6800.00");
    d.call(QStringLiteral("RADIOLOGY..spRadio_DoctorCharge"),
           {QStringLiteral("I"), slip, QStringLiteral("262001"), QStringLiteral("DR001"), QStringLiteral("1200.00"),
            QStringLiteral("E1003"), QStringLiteral("MD"), QStringLiteral("1")});
    QVariantList supply{QStringLiteral("CT"),    QStringLiteral("H000121"), QStringLiteral("262001"),
                        QStringLiteral("200201"), QStringLiteral("DR005"),  QStringLiteral("1"),
                        QStringLiteral("2100.00"), QStringLiteral("412-B"), slip,
                        QStringLiteral("CTC"),   QStringLiteral("E1003")};
    for (int i = 0; i < 11; ++i)
        supply << (i < 9 ? QString() : QStringLiteral("0"));
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveRequestOnly"), supply);
    const QString when = d.serverNow().toString(QStringLiteral("MM/dd/yyyy hh:mm"));
    stockcard::append(d, {QStringLiteral("H000121"), QStringLiteral("262001"), QStringLiteral("200201"), when, slip,
                          1.0, QVariant(qint16(0)), 2100.0, QStringLiteral("E1003"), QStringLiteral("PRN"),
                          QString(), QStringLiteral("PHR"), QString(), QStringLiteral("412-B"), QVariant(qint16(0)),
                          QStringLiteral("CTC01"), QStringLiteral("CTC01"), QString(), std::nullopt, std::nullopt,
                          std::nullopt, QStringLiteral("O")});

    // QUIMPO's chest CT, on an account billing closed yesterday.
    admit(d, "262002", "H000122", "QUIMPO", "LUZ", "DIMAANO", "F", QDate(1979, 2, 3), "415-A",
          d.serverNow().addDays(-1), 0);
    chargeCtExam(d, drawDemoSlip(d, "RADIOLOGY..tbCTOPD", "S"), "262002", "H000122", "415-A", "CT003", "CHEST CT SCAN",
                 "7500.00");
}

} // namespace talvir::server
