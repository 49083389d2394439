#pragma once
#include "lookups/lookupprotocol.h"
#include "suite/components.h"
#include <QString>
#include <optional>

namespace talvir {

// A doctor's code and name parts, filled by a successful look-up and kept
// unchanged by one that finds nothing.
class DoctorRecord {
  public:
    QString MiddleName() const { return middleName_; }
    void setMiddleName(const QString& v) { middleName_ = v; }
    QString FirstName() const { return firstName_; }
    void setFirstName(const QString& v) { firstName_ = v; }
    QString LastName() const { return lastName_; }
    void setLastName(const QString& v) { lastName_ = v; }
    QString DoctorID() const { return doctorId_; }
    void setDoctorID(const QString& v) { doctorId_ = v; }

  protected:
    // Runs one look-up and copies the doctor it finds.
    bool lookUp(const lookup::LookupQueries& queries, const QString& searchText);

  private:
    QString middleName_, firstName_, lastName_, doctorId_;
};

// Radiologists; all doctors; resident doctors.
class clsRadiologist : public DoctorRecord {
  public:
    bool Validate(const QString& searchText);
    bool ValidateALL(const QString& searchText);
    bool ValidateResident(const QString& searchText);
};

class clsSonologist : public DoctorRecord {
  public:
    bool Validate(const QString& searchText);
};

class clsResidentDoctors : public DoctorRecord {
  public:
    bool Validate(const QString& searchText);
};

// The code search's doctor search: any active doctor, by exact code first,
// otherwise through the pick list by leading letters of the last name or the
// code. Nothing when no doctor matches or the user cancels.
std::optional<suite::CodeSearchDoctor> searchDoctorForCodeSearch(const QString& text);

} // namespace talvir
