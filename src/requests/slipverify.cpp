/*
 * Reads the lines of one charge slip and turns each stored field into the text a grid cell shows.
 * The names slipLineFields returns are the ones slipLineCell compares against, so renaming a field
 * in one place only would drop its special format.
 */
#include "requests/slipverify.h"
#include "platform/db/database.h"

namespace talvir {

db::Result verifySlipLines(db::Database& d, const QString& typedNumber)
{
    return d.call(QStringLiteral("RADIOLOGY..spRadio_VerifySlip"), {typedNumber});
}

QStringList slipLineFields()
{
    return {"IdNum",   "ItemID",  "Description",      "Quantity",  "Amount", "ChargeDate",
            "HospNum", "Patient", "SectionRevenueID", "RevenueID", "UserID", "Cancelled"};
}

QString slipLineCell(const db::Row& row, const QString& field)
{
    // A null amount stays blank instead of turning into 0.00; a stored 1234.5 shows as 1234.50.
    if (field == u"Amount")
        return row.isNull(field) ? QString() : QString::number(row.toDouble(field), 'f', 2);
    if (field == u"ChargeDate") {
        const QDateTime at = row.dateTime(field);
        return at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy hh:mmAP")) : QString();
    }
    return row.text(field);
}

QString slipNotFoundMessage(const QString& typedNumber)
{
    return QStringLiteral("Charge Slip # ") + typedNumber + QStringLiteral(" does not exists.");
}

} // namespace talvir
