#pragma once
#include <QString>

namespace talvir::db {
class Database;
class Result;
} // namespace talvir::db

// The prepaid and package request lists, without windows: what they list,
// how a request is acknowledged, and the papers they print.
namespace talvir::ward {

// A report file beside the program ("Reports/<file>").
QString reportFilePath(const char* file);

// --- Prepaid requests ----------------------------------------------------

// The section's prepaid requests not recognised yet. Fields by position
// (from 1, after the list's fixed column): 1 hospital number, 8 reference.
db::Result loadPrepaidRequests(db::Database& d, const QString& revenueId);
// Records that the section recognised the request, under the employee's code.
void recognizePrepaidRequest(db::Database& d, const QString& refNum, const QString& employeeCode);

// The radiology request form of a request (reference and hospital number) in
// the common report window; at site QRM with its two item sub-reports.
void showRequestForm(const QString& refNum, const QString& hospNum);

// --- Package requests ----------------------------------------------------

// Fields of a package request by position.
enum PackageColumn {
    PkgHospNum = 0,
    PkgIdNum = 1,
    PkgLastName = 2,
    PkgFirstName = 3,
    PkgMiddleName = 4,
    PkgItemId = 5,
    PkgExam = 6,
    PkgRefNum = 7,
    PkgRoom = 10,
    PkgAge = 11,
    PkgBirthDate = 12,
    PkgPackage = 14,
    PkgRevenueId = 17,
};

// The package requests whose request form or charge slip was not printed yet.
db::Result loadPackageRequests(db::Database& d);

struct PackageRequest {
    QString refNum, revenueId, hospNum, itemId, idNum;
};

enum class PackagePaper { RequestForm, ChargeSlip };

// The report file of the paper, beside the program.
QString packagePaperPath(PackagePaper paper);

// Prints the paper of the request from the report file and, only once it was
// shown, stamps the request printed by the logged-in user, so that it leaves
// the list. A missing file is said and stamps nothing; so does a report that
// could not be opened or laid out (the reason has been shown). True when the
// request was stamped. In all-sections mode the section switches to the
// request's first.
bool printPackagePaper(db::Database& d, const PackageRequest& request, PackagePaper paper, const QString& reportPath);

// The message of a blank reference number.
QString notValidForPrintingMessage();
QString allAcknowledgedMessage();

} // namespace talvir::ward
