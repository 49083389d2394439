/*
 * Builds the statements that read and save a result row, found by its request number and one
 * further key column. A caller's arguments are gathered into a Row by header and setValues, and
 * replace then writes that Row over the stored one or inserts it. Table and column names become
 * part of the SQL text, while values are bound by position, so the order of columns and of values
 * must agree throughout.
 */
#include "server/resultrows.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"

namespace talvir::server::resultrows {

QStringList valueColumns(int from, int to)
{
    QStringList columns;
    for (int k = from; k <= to; ++k)
        columns << QStringLiteral("Value%1").arg(k);
    return columns;
}

QString reader(const QString& table, const QString& keyColumn, const QStringList& columns)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE RequestNum = ? AND %3 = ?")
        .arg(columns.join(QStringLiteral(", ")), table, keyColumn);
}

QVariant dateOrNull(const db::ProcArgs& a, int i)
{
    // Blank text becomes a null value, so the column holds no date rather than an empty text;
    // anything else passes on unchanged.
    const QVariant v = a.value(i);
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

Row header(const db::ProcArgs& a, const std::function<QVariant(int)>& date)
{
    // Arguments 3, 12 and 14 are not put in the row here. The three dates go through the caller's
    // function, which receives the argument's position.
    Row row;
    row.set(QStringLiteral("SectionNumber"), a.value(0));
    row.set(QStringLiteral("HospNum"), a.value(1));
    row.set(QStringLiteral("IdNum"), a.value(2));
    row.set(QStringLiteral("ExamCode"), a.value(4));
    row.set(QStringLiteral("DoctorID"), a.value(5));
    row.set(QStringLiteral("SONOLOGISTID"), a.value(6));
    row.set(QStringLiteral("CoSonologistID"), a.value(7));
    row.set(QStringLiteral("SONOLOGIST"), a.value(8));
    row.set(QStringLiteral("CoSonologist"), a.value(9));
    row.set(QStringLiteral("ExamDate"), date(10));
    row.set(QStringLiteral("EncodeDate"), date(11));
    row.set(QStringLiteral("ResultDate"), date(13));
    row.set(QStringLiteral("SavedBy"), a.value(15));
    return row;
}

void setValues(Row& row, const db::ProcArgs& a, int first, int sent, int stored)
{
    // With first 16, sent 2 and stored 4, Value1 and Value2 take arguments 16 and 17, and Value3
    // and Value4 are set to null, which clears what an earlier save left there.
    for (int k = 1; k <= stored; ++k)
        row.set(QStringLiteral("Value%1").arg(k), k <= sent ? a.value(first + k - 1) : QVariant());
}

void replace(db::Database& d, const QString& table, const QString& keyColumn, const QString& request,
             const QString& key, const QVariant& firstSaver, Row row)
{
    row.set(QStringLiteral("SavedAt"), d.serverNow());
    QStringList assignments;
    for (const QString& c : row.columns)
        assignments << c + QStringLiteral(" = ?");
    // UserID is not assigned, so an update keeps the first saver.
    const int updated = d.exec(QStringLiteral("UPDATE %1 SET %2, SaveCount = SaveCount + 1 WHERE RequestNum = ? AND %3 = ?")
                                   .arg(table, assignments.join(QStringLiteral(", ")), keyColumn),
                               row.values + QVariantList{request, key});
    if (updated > 0)
        return;
    // These four names must stand in the order of the four values bound ahead of row.values below.
    const QStringList names =
        QStringList{QStringLiteral("RequestNum"), keyColumn, QStringLiteral("UserID"), QStringLiteral("SaveCount")} +
        row.columns;
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
           QVariantList{request, key, firstSaver, 1} + row.values);
}

} // namespace talvir::server::resultrows
