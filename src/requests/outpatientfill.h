#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace talvir {

namespace db {
class Database;
}

// What out-patient entry is filled with when an opener hands it a patient:
// the main window's Charge button, and the cashier's cash request.

// The out-patient as the patient search hands it back.
struct OutPatient {
    QString HospitalNumber, Idnumber, LastName, FirstName, MiddleName, BirthDate, Age, Sex, CivilStatus, HouseStreet,
        Barangay, Town, Province, AccountNum, company, CompanyClassID, BillingDate;
    static QStringList fieldNames();
    static OutPatient fromValues(const QVariantMap& values);
};

// The patient's account as the account look-ups give it.
struct AccountInfo {
    QString display;    // "account number - company", or empty
    QString number;     // account number
    QString company;    // company
    QString philHealth; // health-insurance membership
};
AccountInfo lookUpAccount(db::Database& d, const QString& opdNumber);

// The doctor the visit's registration names, where he is on the doctors'
// file: his code and "LAST, FIRST MIDDLE"; empty for any other visit.
struct VisitDoctor {
    QString id, name;
};
VisitDoctor lookUpVisitDoctor(db::Database& d, const QString& opdNumber);

// What out-patient entry is filled with before it shows: "control.property"
// for its boxes, labels and option buttons, plain names for its properties.
// The requesting doctor is the visit's where it names one, else none ("0"
// where doctors from outside are typed).
QVariantMap outPatientFill(const OutPatient& p, const AccountInfo& account, bool outsideDoctors,
                           const QString& fileNumber, const VisitDoctor& doctor = {});

} // namespace talvir
