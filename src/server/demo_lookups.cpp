#include "platform/db/database.h"
#include "server/schema.h"

// What the demo department needs to try the look-ups and checks: the
// companies behind the visits' accounts (an HMO with special rates, an
// international company, the foundation), ICU and ER rates, rooms with their
// nursing stations, the visits' health insurance and an emergency-room visit,
// radiologic technologists, laboratory exams, admission packages, a ward's
// clearance, remarks on a ward request and the verifiers of the verified
// results.
namespace talvir::server {

using db::Database;

void createDemoLookups(Database& d)
{
    struct Company {
        const char *account, *name, *hmoClass, *specialHmo, *international, *velmora;
    };
    const Company companies[] = {
        {"A260002", "MEDICARD PHILIPPINES", "P", "MEDI", "N", "0"},
        {"P260001", "MAXICARE HEALTHCARE", "C", "", "N", "0"},
        {"P260002", "GLOBAL SHIPPING INTERNATIONAL", "", "", "Y", "0"},
        {"P260003", "VELMORA FOUNDATION", "", "", "N", "1"},
    };
    for (const auto& c : companies)
        d.exec("INSERT INTO BUILD_FILE..tbCoCompany (AccountNum, Company, HMOClass, SpecialHMO, InterNational, Velmora)"
               " VALUES (?, ?, ?, ?, ?, ?)",
               {c.account, c.name, c.hmoClass, c.specialHmo, c.international, c.velmora});
    struct SpecialRate {
        const char *revenue, *item;
        double rate;
    };
    for (const auto& r : {SpecialRate{"XR", "XR001", 300}, SpecialRate{"XR", "XR002", 450},
                          SpecialRate{"CT", "CT001", 3900}, SpecialRate{"US", "US001", 1600}})
        d.exec("INSERT INTO BUILD_FILE..tbCoSpecialHMORate (HMOCode, RevenueID, ItemID, Rate) VALUES ('MEDI', ?, ?, ?)",
               {r.revenue, r.item, r.rate});

    // Intensive care costs a third more, an emergency-room patient a fifth.
    for (const char* t : {"BUILD_FILE..tbCoXrayExam", "BUILD_FILE..tbCoCTExam", "BUILD_FILE..tbCoUltraExam",
                          "BUILD_FILE..tbCoNucExam", "BILLING..tbBillExamListing"})
        d.exec(QStringLiteral("UPDATE %1 SET ICURate = RateA * 1.3, RateI = RateA * 1.2").arg(QLatin1String(t)));

    struct Room {
        const char *room, *roomClass, *station, *description;
    };
    const Room rooms[] = {
        {"301-A", "A", "3W", "WARD 3 WEST, ROOM 301-A"},
        {"205-B", "B", "2W", "WARD 2 WEST, ROOM 205-B"},
        {"ICU-2", "C", "ICU", "INTENSIVE CARE UNIT, BED 2"},
        {"PICU-1", "C", "PICU", "PEDIATRIC ICU, BED 1"},
        {"401-S", "D", "4E", "SUITE 401"},
    };
    for (const auto& r : rooms)
        d.exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description) VALUES (?, ?, ?, ?)",
               {r.room, r.roomClass, r.station, r.description});

    d.exec("UPDATE PATIENT_DATA..tbOutPatient SET ERPatient = 1 WHERE IdNum = 'O260001'");
    for (const auto& [visit, membership] :
         {std::pair{"260001", "PHILHEALTH - EMPLOYED (PRIVATE)"}, std::pair{"260002", "PHILHEALTH - SENIOR CITIZEN"},
          std::pair{"O260002", "PHILHEALTH - INDIVIDUALLY PAYING"}})
        d.exec("INSERT INTO PATIENT_DATA..tbPatientPHIC (IdNum, PHICDescription) VALUES (?, ?)", {visit, membership});

    struct RadTech {
        const char *id, *last, *first, *middle, *section, *active;
    };
    const RadTech techs[] = {
        {"RT001", "SALAZAR", "JOSEPH", "DIMAANO", "XR", "1"}, {"RT002", "SANTIAGO", "ELENA", "CRUZ", "XR", "1"},
        {"RT003", "PASCUAL", "RODEL", "MENDEZ", "XR", "0"},   {"RT004", "DE LEON", "MARISSA", "TAN", "CT", "1"},
        {"RT005", "ESPIRITU", "ARNEL", "GO", "CT", "1"},      {"RT006", "VILLAR", "JANINE", "ONG", "US", "1"},
        {"RT007", "MACARAEG", "NOEL", "RAMOS", "MR", "1"},    {"RT008", "AQUINO", "BEA", "LIM", "MM", "1"},
        {"RT009", "SORIANO", "KARLA", "YU", "NU", "1"},
    };
    for (const auto& t : techs)
        d.exec("INSERT INTO RADIOLOGY..tbRadTech (RadTechID, LastName, FirstName, MiddleName, RevenueID, Active)"
               " VALUES (?, ?, ?, ?, ?, ?)",
               {t.id, t.last, t.first, t.middle, t.section, t.active});

    struct LabExam {
        const char *id, *name;
        int procedure, openQuantity;
        double maxQty;
        const char* stat;
    };
    const LabExam labExams[] = {
        {"LB001", "COMPLETE BLOOD COUNT", 0, 0, 1, ""},
        {"LB002", "BLOOD CULTURE AND SENSITIVITY", 0, 0, 1, "Y"},
        {"LB003", "FASTING BLOOD SUGAR", 0, 0, 1, "N"},
        {"LB004", "ARTERIAL BLOOD GAS", 1, 1, 3, ""},
    };
    for (const auto& e : labExams)
        d.exec("INSERT INTO BUILD_FILE..tbCoLabExam (LabexamID, LabExam, Isprocedure, Openquantity, MaxQty, stat)"
               " VALUES (?, ?, ?, ?, ?, ?)",
               {e.id, e.name, e.procedure, e.openQuantity, e.maxQty, e.stat});
    for (const auto& [id, name] : {std::pair{"PKG01", "EXECUTIVE CHECK-UP A"}, std::pair{"PKG02", "MATERNITY PACKAGE"}})
        d.exec("INSERT INTO BUILD_FILE..tbCoAdmPackage (PackageID, Package) VALUES (?, ?)", {id, name});

    // JUAN SANTOS is on pre-dialysis and came in under the executive check-up;
    // PEDRO NAVARRO had a transplant and is a VIP.
    struct Flags {
        const char *admission, *transplant, *dialysis, *package;
        int vip;
    };
    for (const auto& f : {Flags{"260001", "0", "1", "PKG01", 0}, Flags{"260002", "1", "0", nullptr, 1}}) {
        if (d.scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?", {f.admission}).toInt() == 0)
            d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum) VALUES (?)", {f.admission});
        d.exec("UPDATE PATIENT_DATA..tbPatient2 SET transplantID = ?, dialysisID = ?, PackageId = ?, VIP = ?"
               " WHERE IdNum = ?",
               {f.transplant, f.dialysis, f.package ? QVariant(QString::fromLatin1(f.package)) : QVariant(), f.vip,
                f.admission});
    }

    // The ward cleared JUAN SANTOS for the laboratory; PEDRO NAVARRO not yet.
    d.exec("INSERT INTO STATION..tbNurseClearedDepartment (IdNum, DepartmentID, ClearDate) VALUES ('260001', 'LB', ?)",
           {d.serverNow().addSecs(-3600)});
    d.exec(
        "INSERT INTO STATION..tbNurseClearedDepartment (IdNum, DepartmentID, ClearDate) VALUES ('260002', 'LB', NULL)");

    // The ward's remarks on the ICU patient's X-ray request.
    d.exec("UPDATE STATION..tbNurseCommunicationFile SET Remarks = ? WHERE RequestNum = 'XR260102'",
           {QStringLiteral("Patient on a ventilator: portable film at the bedside, please.")});

    // Who verified the verified results.
    d.exec("UPDATE RADIOLOGY..tbCTResult SET VerifyByID = 'DR001' WHERE ResultDate IS NOT NULL");
    d.exec("UPDATE RADIOLOGY..tbULResult SET VerifyByID = 'DR003' WHERE ResultDate IS NOT NULL");
}

} // namespace talvir::server
