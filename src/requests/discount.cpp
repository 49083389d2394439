/*
 * Works out a patient's discount on one item through the database. compute() turns the visit's
 * number into a hospital number, refills discountType_ and mss_ with it, then hands both to the
 * pricing procedure together with the item. The public lookups refill the same two members one at
 * a time, so each accessor shows what the latest lookup found.
 */
#include "requests/discount.h"
#include "platform/db/database.h"

namespace talvir::requests {

namespace {

constexpr QLatin1String kHospNumOfAdmission("SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ?");
constexpr QLatin1String kHospNumOfVisit("SELECT HospNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?");
constexpr QLatin1String kMssClassification("SELECT MSSClassification FROM PATIENT_DATA..tbMaster WHERE HospNum = ?");
constexpr QLatin1String kGetDiscountType("RADIOLOGY..spRadio_GetDiscountType");
constexpr QLatin1String kGetDiscount("RADIOLOGY..spRadio_GetDiscount");

// Picks the table hospNum() reads: " 3012 " is digits once trimmed and goes to the admissions,
// "3012A" goes to the out-patient visits.
bool isAdmissionNumber(const QString& id)
{
    const QString t = id.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

QString discountLabel(const QString& discountType)
{
    static const std::pair<const char*, const char*> kLabels[] = {
        {"SM", "Senior Citizen"},           {"QF", "Med.Social Service Discount"},
        {"GE", "Gov`t Employees Discount"}, {"GD", "Gov`t Employees Dependent Discount"},
        {"KE", "TOVA Employees Discount"},  {"KD", "TOVA Employees Dependent Discount"},
    };
    for (const auto& [code, label] : kLabels)
        if (discountType == QLatin1String(code))
            return QLatin1String(label);
    return {};
}

LineNet lineNet(Money amount, Money discount)
{
    // A discount of 120 on an amount of 100 is cut to 100 and leaves 0. A negative amount is no
    // cap: -50 with a discount of 0 stays -50, where capping would make the discount -50 and the
    // net 0.
    if (amount >= Money() && discount > amount)
        discount = amount;
    return {discount, amount - discount};
}

QString clsComputeDiscount::hospNum()
{
    const QString id = IdNum.trimmed();
    if (id.isEmpty())
        return {};
    return db_->scalar(isAdmissionNumber(id) ? QString(kHospNumOfAdmission) : QString(kHospNumOfVisit), {id})
        .toString();
}

void clsComputeDiscount::getDiscountType()
{
    readDiscountType(hospNum());
}

void clsComputeDiscount::getMSSClassification()
{
    readMSSClassification(hospNum());
}

void clsComputeDiscount::readDiscountType(const QString& hosp)
{
    // Cleared before the early return, so that a visit without a hospital number keeps no type
    // from an earlier lookup.
    discountType_.clear();
    if (hosp.isEmpty())
        return;
    const db::Result r = db_->call(kGetDiscountType, {hosp, IdNum.trimmed()});
    if (!r.empty())
        discountType_ = r.first().text(QStringLiteral("DiscType"));
}

void clsComputeDiscount::readMSSClassification(const QString& hosp)
{
    mss_.clear();
    if (!hosp.isEmpty())
        mss_ = db_->scalar(kMssClassification, {hosp.trimmed()}).toString();
}

QString clsComputeDiscount::DiscountName()
{
    getDiscountType();
    return discountLabel(discountType_);
}

clsComputeDiscount::Item clsComputeDiscount::compute()
{
    // The patient is looked up once for both: each computation still reads
    // the visit afresh, never a previous patient's.
    const QString hosp = hospNum();
    readDiscountType(hosp);
    readMSSClassification(hosp);
    // The arguments go by position, and the type and class are what the two reads above have just
    // left, so this call must follow them.
    const db::Result r = db_->call(kGetDiscount, {RevenueID.trimmed(), ItemCode.trimmed(), discountType_, mss_,
                                                  WithMarkUp ? QStringLiteral("-1") : QStringLiteral("0"),
                                                  Price ? Price->toString() : QString()});
    if (r.empty())
        return {};
    const db::Row& row = r.first();
    return {Money::fromDouble(row.toDouble(QStringLiteral("Price"))),
            Money::fromDouble(row.toDouble(QStringLiteral("Discount"))),
            Money::fromDouble(row.toDouble(QStringLiteral("NetAmount")))};
}

} // namespace talvir::requests
