/*
 * Reads the rows of two result pick-lists through stored procedures: a search across a section,
 * and one patient's results in it. Both readers copy columns by name into plain structs, keep the
 * order in which the rows come back, and let a database error reach the caller. The name and
 * colour helpers work on values already read and need no database.
 */
#include "inquiry/resultpicklists.h"
#include "platform/db/database.h"

namespace talvir::inquiry {

QStringList resultSearchCaptions()
{
    // A caption's position is the number of the ResultSearch value it stands for: index 1, "Last
    // Name", is ResultSearch::LastName. Reorder both together.
    return {QStringLiteral("Adm #"), QStringLiteral("Last Name"), QStringLiteral("Hosp #"), QStringLiteral("File #")};
}

QList<ResultMasterRow> searchResultMaster(db::Database& d, ResultSearch kind, const QString& revenueId,
                                          const QString& text)
{
    QList<ResultMasterRow> rows;
    // The kind travels as its number in text, so LastName is sent as "1"; renumbering the enum
    // would change what the procedure searches.
    for (const db::Row& r : d.call(QStringLiteral("RADIOLOGY..spRadio_ResultMaster"),
                                   {QString::number(static_cast<int>(kind)), revenueId.trimmed(), text.trimmed()}))
        rows << ResultMasterRow{r.text(QStringLiteral("RequestNum")), r.text(QStringLiteral("LastName")),
                                r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("MiddleName")),
                                r.text(QStringLiteral("Exam")), r.dateTime(QStringLiteral("ResultDate"))};
    return rows;
}

QString recordNameOf(const ResultMasterRow& row)
{
    QString name = row.lastName + QStringLiteral(", ") + row.firstName + QStringLiteral(" ") + row.middleName;
    // Without a middle name the joined text ends in a blank: "CRUZ, ANA " is cut to "CRUZ, ANA".
    // With all three names empty, only the comma is left.
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

QList<ResultFileRow> readResultFile(db::Database& d, const QString& hospNum, const QString& revenueId,
                                    const QString& radiologistCode)
{
    // An invalid date gives an empty cell.
    const auto when = [](const QDateTime& at) {
        return at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    };
    QList<ResultFileRow> rows;
    for (const db::Row& r : d.call(QStringLiteral("RADIOLOGY..spRadio_ResultFile"),
                                   {hospNum.trimmed(), revenueId.trimmed(), radiologistCode.trimmed()})) {
        ResultFileRow row;
        // The order is that of the shown columns, and requestNum() relies on the request number
        // being cell 0.
        row.cells = {r.text(QStringLiteral("RequestNum")),
                     when(r.dateTime(QStringLiteral("TransDate"))),
                     when(r.dateTime(QStringLiteral("ResultDate"))),
                     r.text(QStringLiteral("Exam")),
                     r.text(QStringLiteral("ItemID")),
                     r.text(QStringLiteral("FileNum")),
                     r.text(QStringLiteral("Radiologist")),
                     r.text(QStringLiteral("Status")),
                     r.text(QStringLiteral("Doctor")),
                     r.text(QStringLiteral("VerifiedBy")),
                     r.text(QStringLiteral("ColorCode")),
                     r.text(QStringLiteral("RadTech")),
                     r.text(QStringLiteral("RoomID"))};
        // Kept as a number beside its text in cell 10, so that rowColoursOf can compare it.
        row.colourCode = r.toInt(QStringLiteral("ColorCode"));
        rows << row;
    }
    return rows;
}

RowColours rowColoursOf(int colourCode)
{
    if (colourCode == 1)
        return {QColor(255, 224, 192), QColor()};
    if (colourCode == 2)
        return {QColor(255, 128, 0), QColor()};
    // Codes of 0 and below match no branch and get two invalid colours.
    if (colourCode >= 3)
        return {QColor(Qt::black), QColor(Qt::white)};
    return {};
}

} // namespace talvir::inquiry
