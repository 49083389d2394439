/*
 * Reads items and their counts for one location and gives issued supplies back through the stock
 * card. The two lookups use the caller's connection and trim both keys, while the return goes
 * through ModFunc and takes no connection.
 */
#include "orders/stock.h"
#include "common/modfunc.h"
#include "platform/db/database.h"

namespace talvir::orders::stock {

namespace {

// The left join keeps an item that has no balance row, with a count of 0. Joining on the location
// as well stops another location's count for the same code from being used.
constexpr QLatin1String kFindItem(
    "SELECT m.ItemID, m.ItemName, COALESCE(m.Active, 0) AS Active, COALESCE(m.SellingPriceIn, 0) AS SellingPriceIn,"
    " COALESCE(m.SellingPriceOut, 0) AS SellingPriceOut, COALESCE(b.OnHand, 0) AS OnHand"
    " FROM BUILD_FILE..tbInvItem m LEFT JOIN INVENTORY..tbInvStockBalance b"
    " ON b.LocationID = m.LocationID AND b.ItemID = m.ItemID WHERE m.LocationID = ? AND m.ItemID = ?");
constexpr QLatin1String kOnHand("SELECT OnHand FROM INVENTORY..tbInvStockBalance WHERE LocationID = ? AND ItemID = ?");

} // namespace

std::optional<Item> findItem(db::Database& d, const QString& location, const QString& code)
{
    const db::Result r = d.query(kFindItem, {location.trimmed(), code.trimmed()});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    Item item;
    item.code = row.text(QStringLiteral("ItemID"));
    item.name = row.text(QStringLiteral("ItemName"));
    item.active = row.toDouble(QStringLiteral("Active")) != 0;
    item.priceIn = row.toDouble(QStringLiteral("SellingPriceIn"));
    item.priceOut = row.toDouble(QStringLiteral("SellingPriceOut"));
    item.onHand = row.toDouble(QStringLiteral("OnHand"));
    return item;
}

double onHand(db::Database& d, const QString& location, const QString& code)
{
    const db::Result r = d.query(kOnHand, {location.trimmed(), code.trimmed()});
    // A 0 can mean an empty shelf or no count kept; the caller cannot tell them apart.
    return r.empty() ? 0 : r.first().toDouble(QStringLiteral("OnHand"));
}

// Takes the figures as issued: a quantity of 3 and an amount of 150 are posted as -3 and -150. A
// caller that negates them first would post an issue instead.
void returnToStock(const Return& r)
{
    ModFunc::AppendDrugStockCardReversal(r.stockKind, r.hospNum, r.idNum, r.item, r.refNum, -r.quantity, -r.amount,
                                         QString(), r.location, r.room, QString(), 0);
}

} // namespace talvir::orders::stock
