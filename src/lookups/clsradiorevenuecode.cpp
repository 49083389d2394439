/*
 * Finds a revenue code and keeps its fields for the callers to read. Validate starts from typed
 * text and goes through lookupQueries and the shared look-up, while FillUpProperty starts from a
 * known code; both fill the members through copyFields. The session decides the section, the
 * search procedure and the shared instance.
 */
#include "lookups/clsradiorevenuecode.h"
#include "common/session.h"
#include "platform/db/dberror.h"

namespace talvir {

namespace {

QString searchProcedure()
{
    return session().gUnifiedSections ? QStringLiteral("radiology..spRadio_SearchRevenueCodes_AllSecs")
                                      : QStringLiteral("radiology..spRadio_SearchRevenueCodes");
}

// A Null flag has no truth value: the copy stops there.
bool truthOf(const db::Row& row, const QString& field)
{
    if (row.isNull(field))
        throw db::DbError(QStringLiteral("Invalid use of Null: %1").arg(field));
    return row.flag(field);
}

} // namespace

lookup::LookupQueries clsRadioRevenueCode::lookupQueries() const
{
    lookup::LookupQueries s;
    // The procedure and the leading argument are handed over as functions, so each reads the
    // session when it is called, not when this description is built.
    s.procedure = searchProcedure;
    s.leading = [] { return QStringList{session().gSectionRevenueId}; };
    // Exact search and requery share mode "1"; the count is "2" and the list "0".
    s.exactMode = QStringLiteral("1");
    s.countMode = QStringLiteral("2");
    s.listMode = QStringLiteral("0");
    s.requeryMode = QStringLiteral("1");
    s.caption = SearchCaption();
    return s;
}

void clsRadioRevenueCode::copyFields(const db::Row& row)
{
    revenueId_ = row.text(QStringLiteral("RevenueID"));
    revenue_ = row.text(QStringLiteral("Revenue"));
    withItems_ = row.text(QStringLiteral("WithItems"));
    accountCode_ = row.text(QStringLiteral("AccountCode"));
    groupCode_ = row.text(QStringLiteral("GroupCode"));
    // A Null here throws after the five texts above are replaced and before the location is, so
    // the order of these lines decides which members are new after the error.
    searchInventory_ = truthOf(row, QStringLiteral("SearchInventory"));
    locationId_ = row.text(QStringLiteral("LocationID"));
    cashCommunication_ = truthOf(row, QStringLiteral("CashCommunication"));
}

bool clsRadioRevenueCode::Validate(const QString& searchText)
{
    const auto row = lookup::runLookup(lookupQueries(), searchText);
    // Nothing has been copied yet, so the members keep the code found before.
    if (!row)
        return false;
    copyFields(*row);
    // Read here and not in copyFields, because FillUpProperty shares that method and has to leave
    // the inventory code as it was.
    inventoryCode_ = row->text(QStringLiteral("InvCode"));
    return true;
}

void clsRadioRevenueCode::FillUpProperty(const QString& revenueCode)
{
    // Uses its own procedure with the current section, whether or not the sections are unified.
    const db::Result r = lookup::open({QStringLiteral("radiology..spCash_SearchRevenueCodes"),
                                       {session().gSectionRevenueId, QStringLiteral("1"), revenueCode}});
    copyFields(r.first());
}

lookup::Statement clsRadioRevenueCode::SearchCount() const
{
    // The "2" is the countMode set in lookupQueries; change both together.
    return lookupQueries().statement(QStringLiteral("2"), searchCriteria_);
}

lookup::ListQuery clsRadioRevenueCode::SearchQuery() const
{
    return lookupQueries().listQuery();
}

QString clsRadioRevenueCode::SearchCaption() const
{
    return QStringLiteral("Revenue Codes");
}

clsRadioRevenueCode& RadioRevenueCode()
{
    // A reference to the session's own pointer, so the object made below stays in the session and
    // later calls return the same one.
    auto& shared = session().gRadioRevenueCode;
    if (!shared)
        shared = std::make_shared<clsRadioRevenueCode>();
    return *shared;
}

} // namespace talvir
