#pragma once
#include <QString>
#include <QTime>

namespace talvir {

namespace db {
class Database;
class Result;
class Row;
} // namespace db

// Finds one registered out-patient (a patient with an out-patient
// registration) for the pharmacy, central-supply and laboratory request
// forms: a text that names exactly one registration by its admission number
// settles it; anything else opens the pick list frmRegisteredOPD. Each
// instance is meant for one search; its properties describe the registration
// found and change only with a successful ValidatePatient.
class clsOutpatientSearch {
  public:
    // True when a registration was found or chosen; False when the user
    // closed the pick list (the properties then stay as they were) or the
    // chosen registration is no longer there. Database errors pass to the
    // caller.
    bool ValidatePatient(const QString& text);

    QString Idnumber() const { return idNumber_; }
    QString HospitalNumber() const { return hospitalNumber_; }
    QString LastName() const { return lastName_; }
    QString FirstName() const { return firstName_; }
    QString MiddleName() const { return middleName_; }
    QString AccountNum() const { return accountNum_; }
    QString company() const { return company_; }
    QString AdmDate() const { return admDate_; }
    QString AdmTime() const { return admTime_; }
    QString DcrDate() const { return dcrDate_; }
    QString DcrTime() const { return dcrTime_; }
    // Not empty: the account is closed.
    QString BillingDate() const { return billingDate_; }
    QString Sex() const { return sex_; }
    QString BirthDate() const { return birthDate_; }
    QString Age() const { return age_; }
    QString HouseStreet() const { return houseStreet_; }
    QString Barangay() const { return barangay_; }
    QString Town() const { return town_; }
    QString Province() const { return province_; }
    // The civil status code; "1" (Single) when none is stored.
    QString CivilStatus() const { return civilStatus_; }

  private:
    void fill(const db::Row& row);

    QString idNumber_, hospitalNumber_, lastName_, firstName_, middleName_, accountNum_, company_, admDate_, admTime_,
        dcrDate_, dcrTime_, billingDate_, sex_, birthDate_, age_, houseStreet_, barangay_, town_, province_,
        civilStatus_;
};

// The registered out-patients of the pick list: current registrations only
// (today's) or all, by last name as a clerk types it (0) or by the admission
// number's first characters (1), the text without its outer blanks.
db::Result registeredOutPatients(db::Database& d, bool currentOnly, int searchKind, const QString& text);

// A time of day as the registration's properties show it: "02:05PM", "12:00AM".
QString clockTime(const QTime& time);

} // namespace talvir
