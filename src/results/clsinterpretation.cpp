/*
 * Copies the doctor found by a local radiologist look-up into the record; a failed look-up leaves
 * the earlier doctor untouched.
 */
#include "results/clsinterpretation.h"

namespace talvir {

bool clsInterpretation::Validate(const QString& criteria)
{
    clsRadiologist radiologist;
    if (!radiologist.Validate(criteria))
        return false;
    setDoctorID(radiologist.DoctorID());
    setLastName(radiologist.LastName());
    setFirstName(radiologist.FirstName());
    setMiddleName(radiologist.MiddleName());
    return true;
}

} // namespace talvir
