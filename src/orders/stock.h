#pragma once
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// The stock of the hospital's drugs and supplies as the order forms and the
// cancellation of charged items see it: a location's item with its prices,
// whether it is still active, and what the location holds of it. The stock
// card keeps the movements (every line moves the count on hand in the
// transaction that writes it); what is read here is read on the connection
// given, so a save or a cancellation sees its own lines.
namespace talvir::orders::stock {

// The pharmacy's and central supply's stock locations.
inline const QString kPharmacyLocation = QStringLiteral("PHR");
inline const QString kSupplyLocation = QStringLiteral("CSR");

struct Item {
    QString code, name;
    bool active = true;
    double priceIn = 0, priceOut = 0;
    double onHand = 0; // 0 for an item the location keeps no count of
};

// The location's item of exactly this code (an inactive one too); nothing
// when the location has none.
std::optional<Item> findItem(db::Database& d, const QString& location, const QString& code);

// What the location holds of the item; 0 when it keeps no count of it.
double onHand(db::Database& d, const QString& location, const QString& code);

// A supply given back to stock: the reversing line of an issue, posted
// through the stock card under the logged-in user at the server's time, with
// the quantity and amount negated so that the count on hand rises by
// the quantity. Runs on the stock card's connection, inside the caller's
// transaction when one is open; errors reach the caller.
struct Return {
    QString stockKind;  // the inventory code
    QString hospNum, idNum, item, refNum;
    double quantity = 0, amount = 0; // as issued (positive)
    QString location;
    QString room;
};
void returnToStock(const Return& r);

} // namespace talvir::orders::stock
