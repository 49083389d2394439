#pragma once
#include <QString>
#include <optional>

namespace talvir {

struct Session;
namespace db {
class Database;
}

// The statements behind the section exam rates, the admission look-ups and
// the laboratory checks of StoredProcs, each on a connection given: the
// StoredProcs procedures run them on the current user's connection. Errors
// pass to the caller.
namespace checks {

// A rate column ("ICURate", "RateI") of the exam in the master of the
// session's current section; 0 when Null or when the exam is not there.
double examRate(db::Database& d, const Session& s, const QString& examId, const char* column);
// The nursing station of the admission's room; nothing without a room row.
std::optional<QString> stationOfAdmission(db::Database& d, const QString& admissionNum);
// The company's international mark ("Y"); nothing without a company row.
std::optional<QString> internationalMark(db::Database& d, const QString& accountNum);
// The remarks of the admission's latest ward request of the section that has any.
std::optional<QString> latestNurseRequestRemarks(db::Database& d, const QString& admissionNum,
                                                 const QString& revenueId);

// The quantity limit of a laboratory exam (1 without a row or without an open
// quantity), and its stat flag (nothing without a row).
double labExamMaxQty(db::Database& d, const QString& labExamId);
std::optional<QString> labExamStat(db::Database& d, const QString& labExamId);
// The admission's transplant and dialysis ids ("0" for Null); nothing
// without an admission row.
struct ProgramFlags {
    QString transplantId, dialysisId;
};
std::optional<ProgramFlags> programFlags(db::Database& d, const QString& admissionNum);

} // namespace checks
} // namespace talvir
