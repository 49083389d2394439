#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/quantityargs.h"
#include "server/schema.h"
#include "server/searchtext.h"

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Exam code, section revenue id: the exam's result format and its
// description; no row when the exam has none.
Result ultraFormType(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT l.FormType, f.FormDescription FROM RADIOLOGY..tbBillExamListing l"
                                  " LEFT JOIN RADIOLOGY..tbRadioFormFormats f ON f.FormType = l.FormType"
                                  " WHERE l.ItemID = ? AND l.RevenueID = ? AND COALESCE(l.FormType, '') <> ''"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

// Section revenue id, exam code, format code: the exam's one result format.
Result saveExamFormFormats(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES (?, ?, ?)"
                          " ON CONFLICT (ItemID, RevenueID) DO UPDATE SET FormType = excluded.FormType"),
           {a.text(1).trimmed(), a.text(0).trimmed(), a.text(2).trimmed()});
    return {};
}

// Section revenue id, search text, and "0" for every format: without the
// third value only the active ones. The section's formats whose code or
// description starts with the text: section, code, description, status,
// active flag ("1" or "0"), section name.
Result searchFormFormats(Database& d, const ProcArgs& a)
{
    const QVariantList starts = db::StartsWith(a.text(1).trimmed()).args();
    const bool all = a.text(2).trimmed() == QLatin1String("0");
    return d.query(
        QStringLiteral("SELECT f.RevenueID, f.FormType, f.FormDescription,"
                       " CASE WHEN f.Active = '1' THEN 'Active' ELSE 'Inactive' END AS Status, f.Active,"
                       " r.SectionName FROM RADIOLOGY..tbRadioFormFormats f"
                       " LEFT JOIN RADIOLOGY..tbRadiologyRevenues r ON r.RevenueID = f.RevenueID"
                       " WHERE f.RevenueID = ?%1"
                       " AND ((f.FormType >= ? AND f.FormType < ? AND f.FormType LIKE ? ESCAPE '!') OR "
                       "(f.FormDescription >= ? AND f.FormDescription < ? AND f.FormDescription LIKE ? ESCAPE '!'))"
                       " ORDER BY f.FormType")
            .arg(all ? QString() : QStringLiteral(" AND f.Active = '1'")),
        QVariantList{a.text(0).trimmed()} + starts + starts);
}

// Code, description, section revenue id, active ("1" or "0"): a new format.
// A code that exists, in any section, is refused.
Result buildExamFormat(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    if (code.isEmpty())
        throw db::DbError(QStringLiteral("spRadio_BuildExamFormat: a format needs a code"));
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFormFormats (FormType, FormDescription, RevenueID, Active)"
                          " VALUES (?, ?, ?, ?)"),
           {code, a.text(1), a.text(2).trimmed(), a.text(3).trimmed() == QLatin1String("1") ? "1" : "0"});
    return {};
}

// Description, active flag ("1" offered), format code: an existing
// format's description and whether it is offered.
Result updateExamFormat(Database& d, const ProcArgs& a)
{
    const int n = d.exec(
        QStringLiteral("UPDATE Radiology..tbRadioFormFormats SET FormDescription = ?, Active = ? WHERE FormType = ?"),
        {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed()});
    return Result(nullptr, {}, n);
}

// Exam code, section revenue id, 1 when the exam takes an open quantity (0
// when not), its maximum: kept in the section's exam listing beside the
// exam's format. The flag is "0" or "1" and the maximum a whole count read
// as every quantity is (quantityArgument), so that both servers store the
// same value and nothing a grid could not compare with.
Result saveExamOpenQuantity(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    const QString section = a.text(1).trimmed();
    const QString open = a.text(2).trimmed();
    if (open != u"0" && open != u"1")
        throw db::DbError(QStringLiteral("The open-quantity flag \"%1\" of exam %2 is neither 0 nor 1: nothing was "
                                         "written.")
                              .arg(shownText(open), code));
    const int maximum = quantityArgument(a.text(3), QStringLiteral("maximum quantity"));
    d.exec(QStringLiteral(
               "INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, OpenQuantity, MaxQty) VALUES (?, ?, ?, ?)"
               " ON CONFLICT (ItemID, RevenueID) DO UPDATE SET OpenQuantity = excluded.OpenQuantity,"
               " MaxQty = excluded.MaxQty"),
           {code, section, open == u"1" ? 1 : 0, maximum});
    return {};
}

} // namespace

void registerFormatProcedures()
{
    // The result formats are edited in the format builder, which only the
    // rights editor opens: an administrator's.
    Procedures::add("RADIOLOGY..SpUltra_FormType", Need::reads(), ultraFormType);
    Procedures::add("RADIOLOGY..spRadio_SaveExamFormFormats", Need::administrator(), saveExamFormFormats);
    Procedures::add("RADIOLOGY..spRadio_SearchFormFormats", Need::reads(), searchFormFormats);
    Procedures::add("RADIOLOGY..spRadio_BuildExamFormat", Need::administrator(), buildExamFormat);
    Procedures::add("RADIOLOGY..spRadio_UpdateExamFormat", Need::administrator(), updateExamFormat);
    // The examination master's (right 12).
    Procedures::add("RADIOLOGY..spRadio_SaveExamOpenQuantity", Need::right(12), saveExamOpenQuantity);
}

} // namespace talvir::server
