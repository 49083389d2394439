#include "requests/receivablescreens.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/screens.h"
#include "requests/frmreceivableentry.h"
#include "requests/frmreceivablesearch.h"
#include "requests/inpatient.h"
#include "requests/receivable.h"

namespace talvir {

void registerReceivableScreens()
{
    // The search stays open under each entry it hands a patient to; each
    // entry is a new form, so that nothing of an earlier patient stays.
    ui::registerScreen(QStringLiteral("frmReceivableSearch"),
                       ui::modalScreen([](QWidget* owner) { return new frmReceivableSearch(owner); }));
    ui::registerScreen(QStringLiteral("frmReceivableEntry"),
                       ui::modalScreen([](QWidget* owner) { return new frmReceivableEntry(owner); }));
}

} // namespace talvir

namespace talvir::requests {

namespace {
constexpr QLatin1String kBilledPatients("RADIOLOGY..spGlobal_BilledPatients");

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}
} // namespace

db::Result billedPatients(const QString& typed)
{
    return userDb().call(kBilledPatients, {typed});
}

AccountVerdict lateChargesBar(const QString& idNum, const QString& sectionCode)
{
    const QString id = idNum.trimmed();
    db::Database& d = userDb();
    if (isNumber(id)) {
        // An admission number on no admission takes nothing either.
        const AccountFacts facts = readAccount(d, id, false);
        return facts.admission ? judgeAccount(facts, ChargeRoad::LateCharges, {sectionCode}, d.serverNow().date())
                               : AccountVerdict{AccountBar::LateChargesOff, {}, {}};
    }
    return visitLateChargesBar(d, id, false);
}

QString ageOn(const QString& birthDate)
{
    const QDate born = text::parseDate(birthDate).date();
    if (!born.isValid())
        return QStringLiteral("0");
    const QDate today = StoredProcs::GetServerDate().date();
    int years = today.year() - born.year();
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --years;
    return QString::number(std::max(0, years));
}

pricing::PricingFacts receivableFacts(const QString& admissionNo, const QString& opdNo, const QString& roomClass,
                                      const Session& s)
{
    // The in-patient facts hold the section's company mode and mark-up, the
    // admission's HMO class and the foundation flag; the receivable rules add
    // the OPD account's HMO class and read the rate letter of the room.
    pricing::PricingFacts f = inPatientFacts(admissionNo, roomClass, s);
    f.visitHmoClass = StoredProcs::GetHmoClass(opdNo.trimmed());
    f.companyBasis3 = s.gCompanyBasis3;
    f.admissionType9 = isAdmissionType9(userDb(), admissionNo, s.gSiteCode);
    return f;
}

} // namespace talvir::requests
