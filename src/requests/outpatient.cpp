#include "requests/outpatient.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"

namespace talvir::requests {

namespace {
constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");
}

bool isCashRequest(const QString& orNumber)
{
    return orNumber.startsWith(QStringLiteral("OR"));
}

std::optional<pricing::PricingFacts> outPatientFacts(const QString& opdNumber, const Session& s)
{
    const QString opd = opdNumber.trimmed();
    pricing::PricingFacts f;
    f.sectionCode = s.gSectionCode;
    const auto factor = StoredProcs::GetInternationalRateFactor(StoredProcs::GetAccountNum(opd));
    if (!factor)
        return std::nullopt;
    f.internationalFactor = pricing::Decimal::fromDouble(*factor);
    f.erPatient = StoredProcs::IsERPatient(opd);
    f.hmoClass = StoredProcs::GetHmoClass(opd);
    f.velmora = StoredProcs::IsVelmoraPatient(opd);
    f.allowErRate = s.gAllowERRate;
    f.companyBasis3 = s.gCompanyBasis3;
    f.companyRates = s.gCompanyRates;
    f.erOut = s.gEROut;
    f.velmoraOut = s.gVelmoraOut;
    if (f.companyRates)
        f.specialHmo = StoredProcs::IsSpecialHmo(opd);
    return f;
}

Money priceOutPatientExam(pricing::ExamRates rates, const QString& itemCode, pricing::PricingFacts facts)
{
    if (facts.erPatient && facts.allowErRate)
        rates.er = Money::fromDouble(StoredProcs::GetExamErRate(itemCode, QStringLiteral("RateI")));
    if (facts.companyRates && !facts.specialHmo.isEmpty())
        facts.specialHmoRate = Money::fromDouble(StoredProcs::GetSpecialHmoRate(itemCode, facts.specialHmo));
    return pricing::priceExam(rates, facts, pricing::outPatientPricePolicy());
}

RowDiscount rowDiscount(Money unitDiscount, Money unitNet, const QString& quantityText)
{
    const pricing::Decimal q = pricing::valueOfText(quantityText);
    return {(pricing::Decimal::fromMoney(unitDiscount) * q).toMoney(),
            (pricing::Decimal::fromMoney(unitNet) * q).toMoney()};
}

OutPatientTotals computeTotals(const std::vector<TotalsRow>& rows)
{
    pricing::Decimal total, discount, net;
    for (const TotalsRow& r : rows) {
        total += pricing::valueOfText(r.amount);
        discount += pricing::valueOfText(r.discount);
        net += pricing::valueOfText(r.net);
    }
    return {total.toMoney(), discount.toMoney(), net.toMoney()};
}

PatientClassLabels patientClassLabels(const QString& patientClass, const QString& mssClassification,
                                      const QString& discountName)
{
    PatientClassLabels l;
    if (patientClass == u"P") {
        l.patientClass = QStringLiteral("Pay Patient");
        l.discount = discountName;
    } else if (patientClass == u"S") {
        l.patientClass = QStringLiteral("Service Patient");
        const QString head = mssClassification.isEmpty() ? QString() : QStringLiteral("Class: ") + mssClassification;
        l.discount = head + u' ' + discountName;
        l.showAccountName = false;
    }
    return l;
}

bool isAssistanceFundOn(const QString& sectionRevenueId)
{
    const db::Result r = userDb().call(kSetup, {QStringLiteral("1"), sectionRevenueId});
    if (r.empty() || !r.first().has(QStringLiteral("CDFEnabled")))
        return false;
    return setupFlag(r.first().value(QStringLiteral("CDFEnabled"))).value_or(false);
}

FundPlan planFundPayment(Money amount, std::optional<Money> registeredBalance,
                         const std::vector<FundAllocation>& allocations)
{
    FundPlan plan;
    if (amount.cents() <= 0 || allocations.empty()) {
        plan.unpaid = amount.cents() > 0 ? amount : Money();
        return plan;
    }
    Money remainder = amount;
    const Money first = registeredBalance.value_or(Money());
    if (first.cents() > 0) {
        const Money paid = first.cents() > amount.cents() ? amount : first;
        plan.payments.push_back({0, paid});
        remainder = remainder - paid;
    }
    for (size_t i = 1; i < allocations.size() && remainder.cents() > 0; ++i) {
        const FundAllocation& a = allocations[i];
        if (a.accountNum.trimmed().isEmpty())
            break;
        if (a.balance.cents() <= 0)
            continue;
        const Money paid = a.balance.cents() < remainder.cents() ? a.balance : remainder;
        plan.payments.push_back({int(i), paid});
        remainder = remainder - paid;
    }
    plan.unpaid = remainder;
    return plan;
}

} // namespace talvir::requests
