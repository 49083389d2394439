/*
 * Loads what the order forms pick from and the patients they are tried on. Each block declares a
 * small local struct, lists its rows and binds them one by one to an insert. The order counts in
 * the stock part: the listed balances go in first, then one statement gives a balance to the items
 * still without one. The admissions and the flag rows that go with them are linked by their IdNum,
 * repeated as literals.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's side of the ward's orders: the pharmacy's and
// central supply's items with what their shelves hold, the dosages, the
// laboratory's exam rates and specimens, and the patients the order forms
// are tried on: an admitted patient, a registered out-patient with an
// apostrophe in the surname, an admission under cash basis and a revoked
// out-patient registration.

namespace talvir::server {

using db::Database;

void createDemoOrders(Database& d)
{
    const QDateTime now = d.serverNow();
    struct Item {
        const char *location, *id, *name, *kind;
        double priceIn, priceOut, onHand;
        int active;
    };
    // The rows cover the awkward cases: 21003 is inactive although 40 are on hand, and 21004 is
    // active with an empty shelf.
    const Item items[] = {
        {"PHR", "21001", "PARACETAMOL 500 MG TABLET", "D", 5, 6, 500, 1},
        {"PHR", "21002", "AMOXICILLIN 500 MG CAPSULE", "D", 12, 14, 200, 1},
        {"PHR", "21003", "CEFUROXIME 750 MG VIAL", "D", 350, 420, 40, 0},
        {"PHR", "21004", "OMEPRAZOLE 40 MG VIAL", "D", 280, 330, 0, 1},
        {"CSR", "31001", "DISPOSABLE SYRINGE 5 ML", "S", 8, 10, 1000, 1},
        {"CSR", "31002", "IV CANNULA GAUGE 22", "S", 45, 55, 300, 1},
        {"CSR", "31003", "GAUZE PAD 4 X 4", "S", 3, 4, 2000, 1},
    };
    for (const auto& i : items) {
        d.exec("INSERT INTO BUILD_FILE..tbInvItem (LocationID, ItemID, ItemName, Kind, SellingPriceIn, SellingPriceOut,"
               " Active) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {i.location, i.id, i.name, i.kind, i.priceIn, i.priceOut, i.active});
        // A balance is written even when it is zero. The statement after this loop gives 100 to
        // items that have no balance row, so without its row of 0 item 21004 would end up with 100
        // on hand.
        d.exec("INSERT INTO INVENTORY..tbInvStockBalance (LocationID, ItemID, OnHand) VALUES (?, ?, ?)",
               {i.location, i.id, i.onHand});
    }
    // The shelves of the supplies the sections' exams use.
    d.exec("INSERT INTO INVENTORY..tbInvStockBalance (LocationID, ItemID, OnHand)"
           " SELECT LocationID, ItemID, 100 FROM BUILD_FILE..tbInvItem m WHERE NOT EXISTS"
           " (SELECT 1 FROM INVENTORY..tbInvStockBalance b WHERE b.LocationID = m.LocationID AND b.ItemID = m.ItemID)");

    struct Dosage {
        const char *id, *description, *frequency;
    };
    // Frequency is the number of doses a day, kept as text: every six hours makes 24 / 6 = 4, the
    // same as QID. PRN has no fixed count and is entered as 1.
    const Dosage dosages[] = {
        {"OD", "ONCE A DAY", "1"},       {"BID", "TWICE A DAY", "2"},     {"TID", "THREE TIMES A DAY", "3"},
        {"QID", "FOUR TIMES A DAY", "4"}, {"Q6H", "EVERY SIX HOURS", "4"}, {"PRN", "AS NEEDED", "1"},
    };
    for (const auto& x : dosages)
        d.exec("INSERT INTO INVENTORY..tbInvDosage (DosageID, Description, Frequency) VALUES (?, ?, ?)",
               {x.id, x.description, x.frequency});

    // The laboratory's exams: two more beside those of the look-ups, their
    // rates per room class (the blood gas has none for class F) and specimens.
    d.exec("INSERT INTO BUILD_FILE..tbCoLabExam (LabexamID, LabExam, Isprocedure, Openquantity, MaxQty, stat)"
           " VALUES ('L005', 'URINALYSIS', 0, 0, 1, ''), ('L006', 'SERUM CREATININE', 0, 0, 1, '')");
    // The rates of classes A to E are plain numbers and must be given; f is text so that a null
    // pointer can say that class F has no rate.
    struct Rate {
        const char *id, *section;
        double a, b, c, d, e;
        const char* f;
    };
    // A row reads across the classes: LB001 costs 250 in class A, 280 in B and 380 in F. L005 and
    // L006 are the exams inserted just above; the LB exams are not created in this function.
    const Rate rates[] = {
        {"LB001", "HEM", 250, 280, 300, 320, 350, "380"}, {"LB002", "MIC", 900, 950, 1000, 1050, 1100, "1150"},
        {"LB003", "CHE", 150, 160, 170, 180, 190, "200"}, {"LB004", "BGS", 1200, 1300, 1400, 1500, 1600, nullptr},
        {"L005", "CLM", 120, 130, 140, 150, 160, "170"},  {"L006", "CHE", 220, 240, 260, 280, 300, "320"},
    };
    // The null test comes before the conversion because a missing text would convert to 0, which
    // is a rate of nothing instead of no rate. "380" is bound as 380.0, the blood gas's null as an
    // empty QVariant.
    for (const auto& r : rates)
        d.exec("INSERT INTO LABORATORY..tbLabExamRate (LabexamID, LabSectionID, RateA, RateB, RateC, RateD, RateE,"
               " RateF) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {r.id, r.section, r.a, r.b, r.c, r.d, r.e, r.f ? QVariant(QString::fromLatin1(r.f).toDouble()) : QVariant()});
    // Each element is spelled std::pair so that the literals, whatever their length, decay to
    // const char* and the braces hold a single type, which the range-for needs to deduce the list.
    for (const auto& [code, description] :
         {std::pair{"S01", "WHOLE BLOOD (EDTA)"}, std::pair{"S02", "SERUM"}, std::pair{"S03", "BLOOD CULTURE BOTTLE"},
          std::pair{"S04", "ARTERIAL BLOOD"}, std::pair{"S05", "RANDOM URINE"}})
        d.exec("INSERT INTO LABORATORY..tbLabSpecimen (Code, Description) VALUES (?, ?)", {code, description});
    // Blood culture takes one of two specimens; the urinalysis none of its own.
    for (const auto& [exam, code] :
         {std::pair{"LB001", "S01"}, std::pair{"LB002", "S01"}, std::pair{"LB002", "S03"}, std::pair{"LB003", "S02"},
          std::pair{"LB004", "S04"}, std::pair{"L006", "S02"}})
        d.exec("INSERT INTO LABORATORY..tbLabExamSpecimen (LabexamID, Code) VALUES (?, ?)", {exam, code});

    struct Patient {
        const char *hosp, *last, *first, *middle, *sex, *birth;
    };
    const Patient patients[] = {
        {"H000101", "ESPIRITU", "ROLANDO", "BAUTISTA", "M", "1966-02-11"},
        {"H000102", "D'ANGELO", "MARIA", "CRUZ", "F", "1988-08-23"},
        {"H000103", "PASCUAL", "ERNESTO", "LAUREL", "M", "1951-05-02"},
        {"H000104", "SORIANO", "LUZ", "MERCADO", "F", "1979-10-15"},
    };
    // Names are bound as parameters, so the apostrophe in D'ANGELO needs no escaping. Birth dates
    // must be written as yyyy-MM-dd, since other text parses to an invalid QDate.
    for (const auto& p : patients)
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum)"
               " VALUES (?, ?, ?, ?, ?, ?, '2', '9 Kalaw St.', '', 'Manila', 'Metro Manila', '1000', '')",
               {p.hosp, p.last, p.first, p.middle, p.sex, QDate::fromString(QLatin1String(p.birth), Qt::ISODate)});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass)"
           " VALUES ('261001', 'H000101', ?, '402-B', 'A261001', 'DR005', 'B'),"
           " ('261002', 'H000103', ?, '405-C', 'A261002', 'DR006', 'C')",
           {now.addDays(-2), now.addDays(-4)});
    // One row for each admission above, under the same IdNum. 261002 is the account with
    // AskCashBasis set; 261001 differs from it in OkeyLab as well, which is 0 there.
    d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyLab, OkeyPH, AskCashBasis, transplantID, dialysisID)"
           " VALUES ('261001', 0, 1, 0, '0', '0'), ('261002', 1, 1, 1, '0', '1')");
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID, OPDStatus)"
           " VALUES ('O261001', 'H000102', ?, 'P261001', 'DR005', 'A'), ('O261002', 'H000104', ?, 'P261002', 'DR005',"
           " 'R')",
           {now, now});
}

} // namespace talvir::server
