#include "requests/reprint.h"
#include "platform/db/database.h"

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

} // namespace talvir
