#pragma once
#include "platform/db/row.h"
#include <QString>
#include <QVariantList>
#include <optional>

namespace talvir::db {
class Database;
}
namespace talvir::suite {
struct RadioPatientRecord;
struct RadioFileNumRecord;
} // namespace talvir::suite

namespace talvir {

// One patient's record and the patient's film-folder (file) numbers in every
// section, by hospital number. A search that finds nobody leaves every value
// empty; Town and Province read in capitals.
class clsPatientInfo {
  public:
    bool Search(const QString& hospNum);
    // The hospital number of an admission or visit number; "CASH" when there
    // is none (a cash patient without an admission record).
    QString getHospNum(const QString& idNum);

    QString HospNum() const { return hospNum_; }
    QString LastName() const { return lastName_; }
    QString FirstName() const { return firstName_; }
    QString MiddleName() const { return middleName_; }
    QString CivilStatus() const { return civilStatus_; }
    QString Sex() const { return sex_; }
    QString BirthDate() const { return birthDate_; }
    QString Age() const { return age_; }
    QString XRayNum() const { return xRayNum_; }
    QString UltraNum() const { return ultraNum_; }
    QString CTNum() const { return ctNum_; }
    QString MRINum() const { return mriNum_; }
    QString MAMMONum() const { return mammoNum_; }
    QString OBNum() const { return obNum_; }
    QString NucNum() const { return nucNum_; }
    QString TelNum() const { return telNum_; }
    QString HouseStreet() const { return houseStreet_; }
    QString Barangay() const { return barangay_; }
    QString ZipCode() const { return zipCode_; }
    QString Town() const { return town_.toUpper(); }
    QString Province() const { return province_.toUpper(); }

  private:
    QString hospNum_, lastName_, firstName_, middleName_, civilStatus_, sex_, birthDate_, age_, xRayNum_, ultraNum_,
        ctNum_, mriNum_, mammoNum_, obNum_, telNum_, houseStreet_, barangay_, zipCode_, town_, province_, nucNum_;
};

// What the patient pickers use of the cash assessment's look-up: the patient
// lists by kind (1 walk-ins, 2 every patient, 3 admitted patients still in,
// 4 and 5 out-patients, 6 every admission), by name (mode 1) or number (2).
class clsAssessInfo {
  public:
    // The list's rows (a page at most); empty when nothing matches.
    db::Result PatientList(int patientType, int searchMode, const QString& searchText);
    // True when exactly one patient matches; the members then describe it
    // and are empty otherwise.
    bool PatientInformationFound(int patientType, int searchMode, const QString& searchText);
    QString Idnumber, Hospnumber, FirstName, LastName, MiddleName, ZipCode, Barangay, Sex, BirthDate, CivilStatus, Age,
        ReqDocID, ReqDocName;
};
clsAssessInfo& gAssessInfo();

namespace patients {

// The field of the cash-basis row that decides for a section code ("XRAY"
// OkeyXRay ... "NUCLEAR" OkeyNu); empty for another code.
QString cashBasisField(const QString& sectionCode);

// Whether an admitted patient may be taken on a cash basis by the section:
// the admission's cash-basis row is read and the section's flag decides; a
// false flag refuses, a true or empty one accepts. No row (an unknown
// admission) and a section without a flag refuse too.
enum class CashBasis { Allowed, NotUnderCashBasis, NoRecord };
CashBasis cashBasisOf(const QString& idNum, const QString& sectionCode);

// Whether an admission or visit number belongs to a patient of either table.
bool visitExists(const QString& idNum);

// "LAST, FIRST MIDDLE" with trailing blanks removed.
QString displayName(const QString& last, const QString& first, const QString& middle);

// The patient searches of the patient-search component: a kind (204
// out-patient visits, 205 admissions, 206 the section's file numbers), the
// section's revenue id, and a text tried as a number. The record is filled
// when a visit or file number matches, and emptied when none does.
bool findPatient(db::Database& d, int kind, const QString& revenueId, const QString& text,
                 suite::RadioPatientRecord& record);
bool findFileNum(db::Database& d, const QString& revenueId, const QString& fileNum, suite::RadioFileNumRecord& record);

// The registered-patient list of a kind: its captions and its statement
// for the list's choices (current registrations only, search by last name
// (0) or number (1), the text without its outer blanks).
struct RegisteredList {
    QString caption, currentCaption;
};
RegisteredList registeredListOf(int kind);
db::Result registeredPatients(db::Database& d, int kind, const QString& revenueId, bool currentOnly, int searchBy,
                              const QString& text);

// The radiologist record (DoctorID, LastName, FirstName) linked to the
// employee's user code; no row when the employee is no radiologist.
db::Result loggedInRadiologist(db::Database& d, const QString& employeeCode);

} // namespace patients

} // namespace talvir
