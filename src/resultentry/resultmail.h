#pragma once
#include "common/modfunc_reports.h"
#include <optional>

namespace talvir::db {
class Database;
}

// What result entry gives the result e-mail (ModFunc::EmailResultAsPdf): the
// patient, result and address look-ups with the print log the mailed report
// reads, and the release mark after the mail was sent.
namespace talvir::resultentry {

// The look-ups of a mail of the request's result, and its print row under
// "AdminEmail" keyed by the ID number. A missing patient or result, a result
// of another patient and a result not verified yet are refused with a
// message (shown here) and none is answered. No address is not a refusal:
// the mail's own message says so.
std::optional<ModFunc::ResultEmail> lookUpResultEmail(db::Database& d, const QString& sectionNumber,
                                                      const QString& hospNum, const QString& requestNum,
                                                      const QString& idNum);

// Hands the look-ups and the release mark to the result e-mail. Called once
// at start-up.
void installResultEmail();

} // namespace talvir::resultentry
