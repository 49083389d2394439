#include "platform/db/database.h"
#include "server/demo_formrequests.h"
#include "server/schema.h"

// The fetal studies of the revenue "NY" in the demo department: three
// out-patients' requests in the master tables, the last of them with a draft
// of the fetal form. The revenue is not among the department's sections, so
// that no section list offers it.

namespace talvir::server {

using db::Database;

void createDemoFetal(Database& d)
{
    const QDateTime now = d.serverNow();
    struct Request {
        const char *hosp, *id, *last, *first, *birth, *reason;
    };
    const Request requests[] = {
        {"H000580", "269400", "PANGANIBAN", "ROSARIO", "1992-04-09", "Fetal neurosonography, 24 weeks"},
        {"H000581", "269401", "VILLANUEVA", "CONCEPCION", "1988-09-27", "Fetal brain, ventriculomegaly on scan"},
        {"H000582", "269402", "SALAZAR", "MILAGROS", "1995-01-15", "Fetal middle cerebral artery Doppler"},
    };
    QString last;
    int minutes = 100;
    for (const auto& r : requests) {
        demoforms::insertPatient(d,
                                 {r.hosp, r.last, r.first, "", r.birth, "8 Luna Street", "Marikina", "F", "2", "1800"});
        const QDateTime at = now.addSecs(-60LL * minutes);
        minutes -= 10;
        demoforms::insertOutPatient(d, r.id, r.hosp, at.addSecs(-1800));
        const QString num = demoforms::insertRequest(
            d, {"NY", "NY", r.hosp, r.id, "NY001", "FETAL NEURO COLOR DOPPLER", at, 1800, r.reason, "NY"});
        demoforms::insertHistory(d, r.id, r.reason, "", r.reason, QVariant(), at);
        last = num;
    }

    // The last study was begun: a draft of the fetal form.
    const QString remarks = QStringLiteral("Middle cerebral artery Doppler within normal limits for age.");
    demoforms::insertDraft(
        d, {"NY", last, "H000582", "269402", "NY001", "FETAL NEURO COLOR DOPPLER", now.addSecs(-600), remarks});
    demoforms::insertPositionalValues(d, last, "NY", "NY", now.addSecs(-600),
                                      {{1, "24"}, {2, "3"}, {37, "1"}, {38, "0"}});
}

} // namespace talvir::server
