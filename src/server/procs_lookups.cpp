#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchtext.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// The doctors of one kind (a flag column set to 'Y', or every active doctor
// when the column is empty) by mode: a list by leading letters of the last
// name or of the code, the count of that list, and one doctor by code.
struct DoctorModes {
    const char* exact;
    const char* count;
    const char* list;
    const char* kindColumn; // nullptr: every active doctor
};

// Codes shared by this many pages of doctors of a kind, or more, are paged
// by walking the name key's index in order and keeping the doctors whose
// code matches: the walk finds a page within a few pages' worth of doctors.
// Fewer codes are read by their code key and sorted.
constexpr int kDenseCodePages = 4;

// The first doctors in name order whose code key lies in the range, when many
// share it: the name key's index walked in order, stopping at the page. The
// code's condition is written as a CASE, which no index serves and whose share
// of the rows neither backend can estimate (both take a large one), so that
// the walk is taken whatever values a kept plan was made for; the walk's range
// leaves out the doctors without a name key, which are read apart.
struct Part {
    QString sql;
    QVariantList args;
};
Part manyCodes(const QString& columns, const QString& active, const QVariantList& starts, const QVariant& page)
{
    const QString code =
        QStringLiteral("CASE WHEN %1 THEN TRUE ELSE FALSE END").arg(KeyPrefix::inside(QStringLiteral("DoctorIDKey")));
    return {QStringLiteral("SELECT * FROM (%1%2 AND LastNameKey >= '' AND %3"
                           " ORDER BY LastNameKey, FirstName, DoctorID LIMIT ?) AS w"
                           " UNION SELECT * FROM (%1%2 AND LastNameKey IS NULL AND %3"
                           " ORDER BY LastNameKey, FirstName, DoctorID LIMIT ?) AS z")
                .arg(columns, active, code),
            starts + QVariantList{page} + starts + QVariantList{page}};
}

Result searchDoctors(Database& d, const ProcArgs& a, const QList<DoctorModes>& groups)
{
    const QString mode = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    for (const DoctorModes& g : groups) {
        // The column names come from the fixed table above, never from input.
        const QString kind =
            g.kindColumn ? QStringLiteral(" AND %1 = 'Y'").arg(QLatin1String(g.kindColumn)) : QString();
        const QString active = QStringLiteral("COALESCE(Active, '1') <> '0'") + kind;
        // The conditions are fixed text with placeholders; the values are bound.
        // Names and codes by their folded keys, which compare bytes.
        const QVariantList starts = KeyPrefix(d.backend(), text).args();
        const QString nameStarts = KeyPrefix::inside(QStringLiteral("LastNameKey"));
        const QString codeStarts = KeyPrefix::inside(QStringLiteral("DoctorIDKey"));
        if (mode == QLatin1String(g.exact))
            return d.query(QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName, Title"
                                          " FROM BUILD_FILE..tbCoDoctor WHERE %1 AND DoctorID = ?")
                               .arg(active),
                           {text});
        if (mode == QLatin1String(g.count))
            // The doctors by code, read from the kind's code index alone, and
            // those by name whose code does not start with the text, from the
            // name key's index alone (it carries the kinds and the code key),
            // so that each is counted once.
            return countResult(
                d.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor WHERE %1 AND %2)"
                                        " + (SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor WHERE %1 AND %3 AND %4)")
                             .arg(active, codeStarts, nameStarts, KeyPrefix::outside(QStringLiteral("DoctorIDKey"))),
                         starts + starts + starts)
                    .toLongLong());
        if (mode == QLatin1String(g.list)) {
            // A page in the order of the name key's index: the first rows by
            // name and the first by code, each stopping at the page, merged.
            // The key sorts as the name does. The doctor whose code is the
            // text itself comes first, so that a re-query by a chosen code
            // finds that doctor.
            const QString columns =
                QStringLiteral("SELECT LastName || ', ' || COALESCE(FirstName, '') || ' ' || COALESCE(MiddleName, '')"
                               " AS Name, DoctorID, LastName, FirstName, MiddleName, Title, LastNameKey, DoctorIDKey"
                               " FROM BUILD_FILE..tbCoDoctor WHERE ");
            const QVariant page = a.rowsWanted();
            // How many codes match, counted up to the point where walking the
            // names in order finds the page sooner than sorting the codes.
            bool many = false;
            if (a.rowLimit() > 0) {
                const qint64 enough = qint64(a.rowLimit()) * kDenseCodePages;
                many = d.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM BUILD_FILE..tbCoDoctor"
                                               " WHERE %1 AND %2 LIMIT ?) AS k")
                                    .arg(active, codeStarts),
                                starts + QVariantList{enough})
                           .toLongLong() >= enough;
            }
            // A few codes: read by the code key and sorted, the order written
            // as an expression so that no backend walks the name index for them.
            const Part codes =
                many ? manyCodes(columns, active, starts, page)
                     : Part{QStringLiteral("%1%2 AND %3 ORDER BY LastNameKey || '', FirstName, DoctorID LIMIT ?")
                                .arg(columns, active, codeStarts),
                            starts + QVariantList{page}};
            return d.query(
                QStringLiteral("SELECT Name, DoctorID, LastName, FirstName, MiddleName, Title FROM ("
                               "SELECT * FROM (%1%2 AND %3 ORDER BY LastNameKey, FirstName, DoctorID LIMIT ?)"
                               " AS n UNION SELECT * FROM (%4) AS c"
                               " UNION %1%2 AND DoctorID = ?) AS p"
                               " ORDER BY CASE WHEN DoctorID = ? THEN 0 ELSE 1 END, LastNameKey, FirstName,"
                               " DoctorID LIMIT ?")
                    .arg(columns, active, nameStarts, codes.sql),
                starts + QVariantList{page} + codes.args + QVariantList{text, text, page});
        }
    }
    throw db::DbError(QStringLiteral("Unknown search mode of the doctor look-up"));
}

Result searchRadiologists(Database& d, const ProcArgs& a)
{
    return searchDoctors(d, a, {{"1", "2", "0", "Radiologist"}, {"8", "9", "7", nullptr}, {"4", "6", "5", "Resident"}});
}

Result searchSonologists(Database& d, const ProcArgs& a)
{
    return searchDoctors(d, a, {{"1", "2", "0", "Sonologist"}});
}

Result searchResidentDoctors(Database& d, const ProcArgs& a)
{
    return searchDoctors(d, a, {{"1", "2", "0", "Resident"}});
}

// The revenue codes of one section (or of every section) by mode: '1' one
// code, '2' the count of the list, '0' the list by leading letters of the
// description or of the code.
Result searchRevenueCodes(Database& d, const ProcArgs& a, bool allSections)
{
    const QString section = a.text(0).trimmed();
    const QString mode = a.text(1).trimmed();
    const QString text = a.text(2).trimmed();
    const QString scope = allSections ? QStringLiteral("1 = 1") : QStringLiteral("SectionRevenueID = ?");
    QVariantList scopeArgs;
    if (!allSections)
        scopeArgs << section;
    const QString matches = QStringLiteral(" WHERE %1 AND (%2 OR %3)")
                                .arg(scope, db::StartsWith::condition(QStringLiteral("Revenue")),
                                     db::StartsWith::condition(QStringLiteral("RevenueID")));
    const QVariantList starts = db::StartsWith(text).args();
    if (mode == QLatin1String("1") && allSections)
        // A code every section has (a doctor's fee) is one code: the current
        // section's row, else the first section's.
        return d.query(QStringLiteral("SELECT RevenueID, Revenue, WithItems, AccountCode, GroupCode, SearchInventory,"
                                      " LocationID, CashCommunication, InvCode, SectionRevenueID"
                                      " FROM BUILD_FILE..tbCoRevenueCode WHERE RevenueID = ?"
                                      " ORDER BY CASE WHEN SectionRevenueID = ? THEN 0 ELSE 1 END, SectionRevenueID"
                                      " LIMIT 1"),
                       {text, section});
    if (mode == QLatin1String("1"))
        return d.query(QStringLiteral("SELECT RevenueID, Revenue, WithItems, AccountCode, GroupCode, SearchInventory,"
                                      " LocationID, CashCommunication, InvCode, SectionRevenueID"
                                      " FROM BUILD_FILE..tbCoRevenueCode WHERE %1 AND RevenueID = ?")
                           .arg(scope),
                       scopeArgs + QVariantList{text});
    if (mode == QLatin1String("2"))
        return countResult(d.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoRevenueCode%1").arg(matches),
                                    scopeArgs + starts + starts)
                               .toLongLong());
    if (mode == QLatin1String("0")) {
        // A page: the first codes by description and the first by code, each
        // read in its index's order and stopping at the page, merged.
        const QString columns =
            QStringLiteral("SELECT Revenue, RevenueID, SectionRevenueID FROM BUILD_FILE..tbCoRevenueCode WHERE %1 AND ")
                .arg(scope);
        // The codes' part sorts by the same order written as an expression,
        // so that no backend walks a description index for it.
        const QVariant page = a.rowsWanted();
        return d.query(
            QStringLiteral("SELECT * FROM (SELECT * FROM (%1%2 ORDER BY Revenue, RevenueID LIMIT ?) AS n"
                           " UNION SELECT * FROM (%1%3 ORDER BY LOWER(Revenue), RevenueID LIMIT ?) AS c) AS p"
                           " ORDER BY Revenue, RevenueID LIMIT ?")
                .arg(columns, db::StartsWith::condition(QStringLiteral("Revenue")),
                     db::StartsWith::condition(QStringLiteral("RevenueID"))),
            scopeArgs + starts + QVariantList{page} + scopeArgs + starts + QVariantList{page, page});
    }
    throw db::DbError(QStringLiteral("Unknown search mode of the revenue-code look-up"));
}

// The table of each section's default radiologist, by section code: the
// only names the statements below take.
const char* defaultRadiologistTable(const QString& sectionCode)
{
    static const char* const kTables[][2] = {
        {"XRAY", "RADIOLOGY..tbXRDefaultRadiologist"},     {"CTSCAN", "RADIOLOGY..tbCTDefaultRadiologist"},
        {"ULTRA", "RADIOLOGY..tbULDefaultRadiologist"},    {"MRI", "RADIOLOGY..tbMRIDefaultRadiologist"},
        {"MAMMO", "RADIOLOGY..tbMammoDefaultRadiologist"}, {"OBULTRA", "RADIOLOGY..tbOBDefaultRadiologist"},
        {"NUCLEAR", "RADIOLOGY..tbNUDefaultRadiologist"},
    };
    for (const auto& t : kTables)
        if (sectionCode.trimmed().compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0)
            return t[1];
    throw db::DbError(QStringLiteral("No section has the code %1.").arg(sectionCode));
}

// Section code, doctor code, last, first and middle name: the section's one
// default radiologist row, added where the table has none.
Result saveDefaultRadiologist(Database& d, const ProcArgs& a)
{
    const QString table = QLatin1String(defaultRadiologistTable(a.text(0)));
    const QVariantList values{a.text(1), a.text(2), a.text(3), a.text(4)};
    db::Transaction t(d);
    if (d.exec(QStringLiteral("UPDATE %1 SET Code = ?, LastName = ?, FirstName = ?, MiddleName = ?").arg(table),
               values) == 0)
        d.exec(QStringLiteral("INSERT INTO %1 (Code, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)").arg(table),
               values);
    t.commit();
    return {};
}

// Doctor code, radiologist flag ("Y" or "N"), employee code: tags the
// doctor. Answers how many doctors were tagged (0 for an unknown code).
Result tagRadiologist(Database& d, const ProcArgs& a)
{
    const int changed = d.exec(QStringLiteral("UPDATE Build_File..tbCoDoctor SET Radiologist = ?, UserID = ?"
                                              " WHERE DoctorID = ?"),
                               {a.text(1), a.text(2), a.text(0)});
    return Result::make({QStringLiteral("Changed")}, {{changed}});
}

} // namespace

void registerLookupProcedures()
{
    // The default radiologist's screen (right 14) and the radiologist tag
    // (right 34).
    Procedures::add("RADIOLOGY..spRadio_SaveDefaultRadiologist", db::Need::right(14), saveDefaultRadiologist);
    Procedures::add("Build_File..spBuild_TagRadiologist", db::Need::right(34), tagRadiologist);
    Procedures::add("radiology..spRadio_SearchRadiologists", db::Need::reads(), searchRadiologists);
    Procedures::add("radiology..spRadio_SearchSonologists", db::Need::reads(), searchSonologists);
    Procedures::add("radiology..spRadio_SearchResidentDoctor", db::Need::reads(), searchResidentDoctors);
    Procedures::add("radiology..spRadio_SearchRevenueCodes", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return searchRevenueCodes(d, a, false); });
    Procedures::add("radiology..spRadio_SearchRevenueCodes_AllSecs", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return searchRevenueCodes(d, a, true); });
    // The cash side reads one known code the same way.
    Procedures::add("radiology..spCash_SearchRevenueCodes", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return searchRevenueCodes(d, a, false); });
}

} // namespace talvir::server
