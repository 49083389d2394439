#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's cashier: the two registered walk-ins paid their
// assessments today, an X-ray of two exams and an ultrasound, so the cash
// list has lines to hand over; a credit memo given earlier for a third
// receipt prints again.

namespace talvir::server {

using db::Database;

void createDemoCashier(Database& d)
{
    const QDateTime now = Clock::now();
    struct Line {
        const char *number, *section, *sectionNumber, *name, *walkIn, *item, *description, *amount, *receipt;
    };
    const Line lines[] = {
        {"XR4", "XR", "2", "O'BRIEN, LUCIA REYES", "W260001", "XR001", "CHEST PA", "350.00", "OR260002"},
        {"XR4", "XR", "2", "O'BRIEN, LUCIA REYES", "W260001", "XR004", "LUMBOSACRAL APL", "610.00", "OR260002"},
        {"US5", "US", "3", "DIMAGIBA, RAMON TORRES", "W260002", "US001", "WHOLE ABDOMEN ULTRASOUND", "1800.00",
         "OR260003"},
        {"XR6", "XR", "2", "DIMAGIBA, RAMON TORRES", "W260002", "XR001", "CHEST PA", "350.00", "OR260004"},
    };
    for (const Line& l : lines) {
        QVariantList v{QLatin1String(l.sectionNumber), QString::fromUtf8(l.name), now, QLatin1String(l.section),
                       QLatin1String(l.item), QStringLiteral("1"), QLatin1String(l.amount), QStringLiteral("E1002"),
                       QLatin1String(l.number), QLatin1String(l.walkIn), QLatin1String(l.walkIn),
                       QStringLiteral("DR005"), demoDoctorName(d, QStringLiteral("DR005")), QLatin1String(l.section)};
        for (int i = 0; i < 7; ++i)
            v << QString();
        v << QStringLiteral("Routine check") << QStringLiteral("NONE") << QString() << QLatin1String(l.description);
        d.call(QStringLiteral("RADIOLOGY..spRadio_AssessmentEntry"), v);
        d.exec("UPDATE BILLING..tbCashAssessment SET ORNumber = ?, PaidDate = ? WHERE refnum = ? AND ItemID = ?",
               {QLatin1String(l.receipt), now, QLatin1String(l.number), QLatin1String(l.item)});
        d.exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
               " Amount, PaidDate) VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
               {QLatin1String(l.receipt), QLatin1String(l.walkIn), QLatin1String(l.walkIn), QLatin1String(l.section),
                QLatin1String(l.item), QLatin1String(l.amount), now});
    }
    d.exec("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = 7, CMAdvisenum = 2");
    // The X-ray of XR6 was cancelled and its money given back by memo XR1,
    // which the administrator approved: the paid item is no longer offered.
    d.exec("UPDATE BILLING..tbCashAssessment SET CreditMemoNo = 'XR1' WHERE refnum = 'XR6'");
    d.exec("UPDATE RADIOLOGY..tbRadioCashCommunication SET CreditMemoNo = 'XR1' WHERE ORNum = 'OR260004'");
    d.exec("INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, RevenueID, ORNumber, PatientName, ItemID, Amount,"
           " Quantity, NetAmount, UserID, AdviseDate, AssessLine, ApproverID)"
           " SELECT 'XR1', SectionRevenueID, ORNumber, PatientName, ItemID, Amount, Quantity, Amount, 'E1002', ?,"
           " TransNum, 'E1001' FROM BILLING..tbCashAssessment WHERE refnum = 'XR6'",
           {now});
    d.exec("INSERT INTO RADIOLOGY..tbRadCreditMemo (UserID, CsNum, ItemID, Itemdesc, RevenueID, Amount, Quantity, ORNum,"
           " CmNo, PatientName, IssuedDate, ApproverID)"
           " SELECT 'E1002', refnum, ItemID, Description, SectionRevenueID, Amount, Quantity, ORNumber, CreditMemoNo,"
           " PatientName, ?, 'E1001' FROM BILLING..tbCashAssessment WHERE refnum = 'XR6'",
           {now});
}

} // namespace talvir::server
