#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's out-patients to try out-patient and cash entry on:
// a pay patient entitled to the senior citizens' discount, a service patient
// of the social service, a foundation patient with assistance-fund
// allocations, the department's discounts, and a cash receipt waiting to be
// entered.

namespace talvir::server {

using db::Database;

void createDemoOutPatient(Database& d)
{
    // Every section's mark-ups, so that a newcomer sees a line marked up:
    // STAT half the price again, a quarter beyond regular hours, 300.00 for an
    // ER patient, 30% on a holiday or Sunday, 500.00 for a portable exam, and
    // in place of two or more of them the highest limit of 60%.
    d.exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 0.5, MarkUpOperator = '*', BeyondRegHrsMarkUp = 0.25,"
           " BeyondRegHrsMarkUpOperator = '*', ERPatientMarkUp = 300, ERPatientOperator = '+', HolidayMarkUp = 0.3,"
           " HolidayOperator = '*', PMarkUp = 500, operator = '+', HighestMarkUpLimit = 0.6,"
           " HMarkUpLimitOperator = '*'");
    d.exec("UPDATE PATIENT_DATA..tbOutPatient SET PatientClass = 'P' WHERE IdNum = 'O260001'");
    d.exec("UPDATE PATIENT_DATA..tbOutPatient SET PatientClass = 'S' WHERE IdNum = 'O260002'");
    d.exec("UPDATE PATIENT_DATA..tbOutPatient SET PatientClass = 'S', Velmora = 1 WHERE IdNum = 'O260003'");
    d.exec("UPDATE PATIENT_DATA..tbMaster SET MSSClassification = 'C2' WHERE HospNum = 'H000003'");
    d.exec("UPDATE PATIENT_DATA..tbMaster SET MSSClassification = 'D' WHERE HospNum = 'H000007'");

    for (const auto& [hosp, type] : {std::pair{"H000002", "SM"}, std::pair{"H000003", "QF"}})
        d.exec("INSERT INTO RADIOLOGY..tbRadioPatientDiscount (HospNum, DiscType) VALUES (?, ?)", {hosp, type});

    struct Discount {
        const char *type, *mss, *revenue, *item;
        QVariant percentage, amount;
    };
    const Discount discounts[] = {
        {"SM", "", "XR", "", 20, QVariant()},   {"SM", "", "CT", "", 20, QVariant()},
        {"SM", "", "US", "", 20, QVariant()},   {"SM", "", "CS", "", 20, QVariant()},
        {"QF", "", "XR", "", 25, QVariant()},   {"QF", "C2", "XR", "", 50, QVariant()},
        {"QF", "C2", "US", "", 50, QVariant()}, {"QF", "", "XR", "XR001", QVariant(), 100},
        {"KE", "", "XR", "", 30, QVariant()},   {"GE", "", "XR", "", 10, QVariant()},
    };
    const QDateTime now = d.serverNow();
    for (const auto& x : discounts)
        d.exec("INSERT INTO RADIOLOGY..tbRadioDiscount (DiscType, MSSClassification, RevenueID, ItemID, Percentage,"
               " Amount, ValidFrom, ValidTo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {x.type, x.mss, x.revenue, x.item, x.percentage, x.amount, now.addYears(-1), now.addYears(2)});

    // A walk-in who paid at the cashier for a chest X-ray.
    d.exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
           " Amount, PaidDate) VALUES ('OR100231', 'H000004', 'C260001', 'XR', 'XR001', 1, 350, ?)",
           {now});

    // The foundation's account is covered by the assistance fund.
    d.exec("INSERT INTO BILLING..tbParsCompany (AccountNum, Company) VALUES ('P260003', 'VELMORA FOUNDATION')");
    // The foundation patient's two allocations of the assistance fund.
    d.exec("INSERT INTO BILLING..tbPDAFAllocation (SeqNum, HospNum, IdNum, RevenueID, AccountNum, CompanyID,"
           " AllocatedFund, FundBalance) VALUES ('PDAF000001', 'H000007', 'O260003', NULL, 'P260003', 'VELMORA',"
           " 5000, 5000)");
    d.exec("INSERT INTO BILLING..tbPDAFAllocation (SeqNum, HospNum, IdNum, RevenueID, AccountNum, CompanyID,"
           " AllocatedFund, FundBalance) VALUES ('PDAF000002', 'H000007', NULL, NULL, 'P260003', 'VELMORA', 2000,"
           " 2000)");
}

} // namespace talvir::server
