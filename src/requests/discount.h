#pragma once
#include "platform/base/money.h"
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

namespace talvir::requests {

// The patient's discount on one item, as the database's discount rule gives
// it (RADIOLOGY..spRadio_GetDiscount): the patient's discount type and
// social-service classification are looked up by the visit's number, and
// handed with the item to the rule, which prices the item itself. The
// calculator keeps no patient between calls: every computation looks the
// patient up again, and what a patient has not (no type, no class, no
// discount for the item) is empty or zero, never the previous patient's.
class clsComputeDiscount {
  public:
    explicit clsComputeDiscount(db::Database& d) : db_(&d) {}

    // An admission's number (all digits) or an out-patient visit's.
    QString IdNum;
    QString RevenueID; // the item's department
    QString ItemCode;
    bool WithMarkUp = false;
    // The price of one piece as the line charges it (the rate of the
    // patient's class): the discount is worked out from it. Without it the
    // rule takes the item's regular rate.
    std::optional<Money> Price;

    // One piece of the item: its price, the discount and what is left.
    struct Item {
        Money price, discount, net;
    };
    Item compute();
    double NetAmount() { return compute().net.toDouble(); }
    double DiscountAmount() { return compute().discount.toDouble(); }
    double ItemPrice() { return compute().price.toDouble(); }

    // Looks the patient's discount type up (empty without one).
    void getDiscountType();
    // Looks the patient's social-service classification up.
    void getMSSClassification();
    const QString& DiscountType() const { return discountType_; }
    const QString& MSSClassification() const { return mss_; }
    // The label of the patient's discount type (looked up again).
    QString DiscountName();

  private:
    QString hospNum();
    void readDiscountType(const QString& hosp);
    void readMSSClassification(const QString& hosp);
    db::Database* db_;
    QString discountType_, mss_;
};

// A line's discount and what is left to pay: the discount of its pieces,
// never more than the line's amount, and the amount (mark-ups included)
// less the discount, so that the total less the discount is always the net.
struct LineNet {
    Money discount, net;
};
LineNet lineNet(Money amount, Money discount);

// The label of a discount type: "SM" "Senior Citizen" ... ; empty for any
// other code (compared exactly).
QString discountLabel(const QString& discountType);

} // namespace talvir::requests
