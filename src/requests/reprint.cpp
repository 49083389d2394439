#include "requests/reprint.h"
#include "platform/db/database.h"
#include "server/users.h"

namespace talvir {

std::vector<ReprintLine> reprintLines(db::Database& d, const QString& sectionRevenueId, const QString& admission)
{
    std::vector<ReprintLine> lines;
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_ChargesbyPatient"), {sectionRevenueId, admission});
    for (const db::Row& row : r) {
        const QDateTime at = row.dateTime(QStringLiteral("TransDate"));
        const double quantity = row.toDouble(QStringLiteral("Quantity"));
        const double amount = row.toDouble(QStringLiteral("Amount"));
        lines.push_back({row.text(QStringLiteral("RefNum")),
                         at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy hh:mmAP")) : QString(),
                         row.text(QStringLiteral("ItemID")), row.text(QStringLiteral("Description")),
                         quantity == 0 ? QString() : QString::number(quantity, 'f', 0),
                         amount == 0 ? QString() : QString::number(amount, 'f', 2),
                         row.text(QStringLiteral("UserID"))});
    }
    return lines;
}

QString GetRequestingDoctor(db::Database& d, const QString& refNum, const QString& patientType)
{
    const db::Result r = d.call(QStringLiteral("Radiology..spRadio_GetRequestingDoctor"), {refNum, patientType});
    return r.empty() ? QString() : r.first().text(QStringLiteral("DoctorName"));
}

QString reprintSlipTitle(const QString& sectionCode)
{
    static const char* const titles[][2] = {
        {"XRAY", "RADIOLOGY COST CENTER SLIP"},          {"CTSCAN", "CT SCAN COST CENTER SLIP"},
        {"ULTRA", "ULTRASOUND COST CENTER SLIP"},        {"MRI", "MRI COST CENTER SLIP"},
        {"MAMMO", "MAMMOGRAPHY COST CENTER SLIP"},       {"OBULTRA", "WOMEN`S CARE COST CENTER SLIP"},
        {"NUCLEAR", "NUCLEAR SECTION COST CENTER SLIP"},
    };
    for (const auto& t : titles)
        if (sectionCode == QLatin1String(t[0]))
            return QLatin1String(t[1]);
    return {};
}

QString GetEmployeeName(db::Database& d, const QString& employeeId)
{
    return server::employeeName(d, employeeId);
}

} // namespace talvir
