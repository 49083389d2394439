#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's cash assessment: the fixed holidays the mark-ups
// tick the holiday box on, a foundation-sponsored rate for cash patients in
// ultrasound (its setup's cash basis 1 charges Rate G), and a few of today's
// assessments of a walk-in, an out-patient and an admitted patient, one of
// them paid at the cashier.

namespace talvir::server {

using db::Database;

void createDemoAssessments(Database& d)
{
    for (const auto& [month, day, name] : {std::tuple{1, 1, "New Year's Day"}, std::tuple{6, 12, "Independence Day"},
                                           std::tuple{12, 30, "Rizal Day"}})
        d.exec("INSERT INTO BUILD_FILE..tbCoHolidays (HolidayDate, Description, isFixed) VALUES (?, ?, '1')",
               {QDateTime(QDate(2026, month, day), QTime(0, 0)), QLatin1String(name)});
    // Ultrasound charges walk-in and admitted cash patients Rate G.
    d.exec("UPDATE RADIOLOGY..tbRadioSetup SET CashBasis = '1' WHERE RevenueID = 'US'");

    const QDateTime now = Clock::now();
    struct Line {
        const char *number, *section, *sectionNumber, *name, *adm, *hosp, *dept, *item, *description, *amount;
    };
    const Line lines[] = {
        {"XR1", "XR", "2", "VILLANUEVA, GRACE MORALES", "CASH", "H000004", "XR", "XR001", "CHEST PA", "350.00"},
        {"XR1", "XR", "2", "VILLANUEVA, GRACE MORALES", "CASH", "H000004", "MD", "DR006", "DR. CRUZ, JOSE", "500.00"},
        {"XR2", "XR", "2", "DELA CRUZ, MARIA LOPEZ", "O260001", "H000002", "XR", "XR004", "LUMBOSACRAL APL", "610.00"},
        {"US3", "US", "3", "SANTOS, JUAN PEREZ", "260001", "H000001", "US", "US001", "WHOLE ABDOMEN ULTRASOUND",
         "1800.00"},
    };
    for (const Line& l : lines) {
        QVariantList v{QLatin1String(l.sectionNumber), QLatin1String(l.name), now, QLatin1String(l.dept),
                       QLatin1String(l.item), QStringLiteral("1"), QLatin1String(l.amount), QStringLiteral("E1002"),
                       QLatin1String(l.number), QLatin1String(l.adm), QLatin1String(l.hosp), QStringLiteral("DR005"),
                       demoDoctorName(d, QStringLiteral("DR005")), QLatin1String(l.section)};
        for (int i = 0; i < 7; ++i)
            v << QString();
        v << QStringLiteral("Routine check") << QStringLiteral("NONE") << QString() << QLatin1String(l.description);
        d.call(QStringLiteral("RADIOLOGY..spRadio_AssessmentEntry"), v);
    }
    d.exec("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = 4");
    // The walk-in paid hers at the cashier.
    d.exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR260001', PaidDate = ? WHERE refnum = 'XR1'", {now});
    for (const auto& [item, amount] : {std::pair{"XR001", 350.0}, std::pair{"DR006", 500.0}})
        d.exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
               " Amount, PaidDate) VALUES ('OR260001', 'H000004', 'C260001', 'XR', ?, 1, ?, ?)",
               {QLatin1String(item), amount, now});
}

} // namespace talvir::server
