#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace talvir {

struct Session;
namespace db {
class Database;
}

// The older road to results: a request's result format decides which form
// opens it.

// The request's result format (its FormType, trimmed), or nothing when the
// request has no format row.
std::optional<QString> resultFormType(db::Database& d, const QString& revenueId, const QString& requestNum);

struct ResultForm {
    QString name;     // the form
    QString property; // what takes the request number
};
// The structured form of a format letter; any other letter (or none) opens
// result entry, the site variant at the site that has one.
ResultForm resultFormFor(const QString& formType, const QString& siteCode);

// The report shortcuts of the main window: the date-range launcher with a
// report code and, for some, a revenue id.
struct ReportShortcut {
    QString reportCode;
    QString Session::*revenueId = nullptr; // none: no revenue id is handed over
};
const std::vector<ReportShortcut>& reportShortcuts();

} // namespace talvir
