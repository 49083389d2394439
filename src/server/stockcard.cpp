#include "server/stockcard.h"
#include "platform/db/database.h"

namespace talvir::server::stockcard {

namespace {

// The card's column of each position, 1 to 31.
const char* const kColumns[kPositions] = {
    "HospNum",    "IdNum",     "ItemID",    "TransDate",  "RefNum",     "Quantity", "Pos07", "Amount",
    "EmployeeID", "TransType", "Requester", "LocationID", "Pos13",      "RoomID",   "Pos15", "StockKind",
    "StockKind2", "Mark",      "Pos19",     "Pos20",      "RequestNum", "Pos22",    "Pos23", "Pos24",
    "Pos25",      "Pos26",     "Pos27",     "Pos28",      "Pos29",      "Pos30",    "Pos31"};

QString insertSql()
{
    QString columns, marks;
    for (const char* c : kColumns) {
        columns += QLatin1String(c) + QStringLiteral(", ");
        marks += QStringLiteral("?, ");
    }
    return QStringLiteral("INSERT INTO INVENTORY..tbInvStockCard (%1ArgCount, PostedAt) VALUES (%2?, ?)")
        .arg(columns, marks);
}

constexpr int kItemPosition = 3, kQuantityPosition = 6, kLocationPosition = 12;

} // namespace

void append(db::Database& d, const Values& values)
{
    if (values.size() > size_t(kPositions))
        throw db::DbError(QStringLiteral("The stock card takes at most %1 values; %2 were given.")
                              .arg(kPositions)
                              .arg(values.size()));
    static const QString sql = insertSql();
    QVariantList bound;
    bound.reserve(kPositions + 2);
    for (int i = 0; i < kPositions; ++i) {
        const bool given = size_t(i) < values.size() && values[size_t(i)].has_value();
        QVariant v = given ? *values[size_t(i)] : QVariant();
        // A text that was passed holds text, even an empty one; only an
        // omitted position holds none.
        if (given && v.metaType().id() == QMetaType::QString && v.toString().isNull())
            v = QStringLiteral("");
        bound << v;
    }
    bound << int(values.size()) << d.serverNow();
    d.exec(sql, bound);
    // The line moves what its location holds of the item, in the same
    // statement order and transaction: one update that adds to the stored
    // count, never a count read and written back.
    const QVariant& location = bound[kLocationPosition - 1];
    const QVariant& item = bound[kItemPosition - 1];
    const double quantity = bound[kQuantityPosition - 1].toDouble();
    if (!location.isNull() && !item.isNull() && quantity != 0)
        d.exec(QStringLiteral("UPDATE INVENTORY..tbInvStockBalance SET OnHand = OnHand - ?"
                              " WHERE LocationID = ? AND ItemID = ?"),
               {quantity, location.toString().trimmed(), item.toString().trimmed()});
}

} // namespace talvir::server::stockcard
