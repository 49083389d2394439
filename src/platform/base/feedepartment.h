#pragma once
#include <QString>

namespace talvir {

// The one rule of what a line's department makes it: a doctor's fee under
// "RD" (reader's fee), "MD" (professional fee), "SN" (sonologist's fee) or
// "RS" (resident's fee), whose item is the doctor charged. The code is
// compared as the database compares department codes (without case, blanks
// around left out), so that a line the procedures write as a fee is the
// line every query counts as one, and none that they count as a fee is
// written as an exam or a supply.
bool isFeeDepartment(const QString& dept);

} // namespace talvir
