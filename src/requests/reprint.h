#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

namespace talvir {

namespace db {
class Database;
}

// One charged line as the reprint list shows it: the slip, when, the item,
// and who posted it; a quantity or amount of 0 shows as an empty cell.
struct ReprintLine {
    QString refNum, date, itemId, description, quantity, amount, encoder;
};

// Every line charged to the visit under the section's slips, in the order
// they were charged.
std::vector<ReprintLine> reprintLines(db::Database& d, const QString& sectionRevenueId, const QString& admission);

// The doctor who requested the slip's exams ("last, first"); empty when the
// slip names none. Patient type "I" admitted, "O" otherwise.
QString GetRequestingDoctor(db::Database& d, const QString& refNum, const QString& patientType);

// The title of a section's slip as the reprint's older print shows it
// ("RADIOLOGY COST CENTER SLIP" for X-ray); empty for any other section code.
QString reprintSlipTitle(const QString& sectionCode);

// An employee's name as "last, first"; empty when no employee has the code.
QString GetEmployeeName(db::Database& d, const QString& employeeId);

} // namespace talvir
