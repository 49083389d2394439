#pragma once
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace talvir {

namespace db {
class Database;
}
namespace requests {
struct CostCenterSlipPaper;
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

// The cost-centre slip of a saved slip of the section for the visit, as its
// Save/Print printed it: the title of an admission's or a visit's slip, the
// room, the user and the time its rows keep, the requesting doctor and the
// ward's nurse of its requests, the patient with his age on the day it was
// charged, the issuer named by the code the rows keep (first name first).
// Nothing when the visit has no such slip in the section.
std::optional<requests::CostCenterSlipPaper> savedSlipPaper(db::Database& d, const QString& slip,
                                                            const QString& sectionRevenueId, const QString& visit);

// An employee's name as "last, first"; empty when no employee has the code.
QString GetEmployeeName(db::Database& d, const QString& employeeId);

} // namespace talvir
