#pragma once
#include "platform/db/row.h"
#include <QStringList>

namespace talvir::db {
class Database;
}

// The out-patient department's requests waiting for their radiology request
// form ("Printing of Request"), without the window.
namespace talvir::tracking {

enum OpdColumn {
    ColOpdHospNum = 1,
    ColOpdAdmNo = 2,
    ColOpdPatientName = 3,
    ColOpdRevenueID = 4,
    ColOpdItemCode = 5,
    ColOpdExam = 6,
    ColOpdQuantity = 7,
    ColOpdAmount = 8,
    ColOpdPrinted = 9,
    ColOpdRequestNum = 10,
    OpdColumnCount = 11
};

// One request of the list, its cells by column number.
struct OpdRequest {
    QStringList cells;
    QString cell(int column) const { return cells.value(column); }
    bool printed() const { return cell(ColOpdPrinted).trimmed() == QLatin1String("Y"); }
};

// The search categories of the list, as the box lists them.
QStringList opdSearchCategories();
// The category digit of the box's text ("1" to "3"); empty for another text.
QString opdSearchCategory(const QString& boxText);

// The section's list (category "0": the requests waiting for their form and
// those printed today) or a search (printed and waiting alike), a page at most.
std::vector<OpdRequest> listOpdRequests(db::Database& d, const QString& category, const QString& revenueId,
                                        const QString& text);

// What the request form is printed with.
struct OpdFormValues {
    QString hospitalName, hospitalAddress, hospitalTitle, revenueId, requestNum, user, chargeSlipNum;
    QDateTime serverTime;
};
// Opens OPDRequestPrinting.rpt with its eight values and shows it; true only
// when the clerk printed it from the report window. Failures have been shown.
bool printOpdRequestForm(const OpdFormValues& values);
// Marks the request printed, by whom and when; false when no waiting row of
// that patient and request was there to mark.
bool markOpdRequestPrinted(db::Database& d, const QString& idNum, const QString& requestNum, const QString& user);

} // namespace talvir::tracking
