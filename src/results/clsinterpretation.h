#pragma once
#include "lookups/doctorlookups.h"
#include "platform/db/row.h"
#include <QString>

namespace talvir {

// The record of a coded interpretation joined to the radiologist look-up:
// the doctor members are filled by Validate; the interpretation members read
// as empty text, and the result rows are never read.
class clsInterpretation : public DoctorRecord {
  public:
    // The radiologist look-up: by code, or through the pick list
    // "Radiologists"; "Item \"ZZZ\" does not exist." when nothing matches.
    bool Validate(const QString& criteria);

    void setRevenueID(const QString& revenueId) { revenueId_ = revenueId; }
    QString SectionID() const { return sectionId_; }
    void setSectionID(const QString& sectionId) { sectionId_ = sectionId; }
    QString Code() const { return {}; }
    QString Description() const { return {}; }
    QString ExamCode() const { return {}; }
    QString Normal() const { return {}; }
    QString SectionName() const { return {}; }
    const db::Result& result() const { return result_; }

  private:
    QString revenueId_, sectionId_;
    db::Result result_;
};

} // namespace talvir
