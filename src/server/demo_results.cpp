/*
 * Builds the reference data behind result entry: supplies and what an exam uses of them, film
 * sizes, report formats and ready-made interpretations. Four helpers each fill their own tables,
 * and rows refer to one another by codes typed out in the lists, so a code changed in one place
 * must be changed wherever it recurs. The inserts do not look for existing rows, so the whole is
 * meant for a single run on a fresh database.
 */
#include "server/demo_results.h"
#include "platform/db/database.h"

namespace talvir::server {

using db::Database;

namespace {

void stock(Database& d)
{
    // The X-ray supplies and the CT contrast media are issued from the stock card.
    d.exec("UPDATE BUILD_FILE..tbCoRevenueCode SET StockCardRevenueID = 'CS' WHERE RevenueID IN ('XRS', 'CTC')");
    struct Item {
        const char *location, *id, *name;
        double priceIn, priceOut;
    };
    const Item items[] = {
        {"CSR", "100101", "X-RAY FILM 14 X 17", 95, 110},
        {"CSR", "100102", "X-RAY FILM 10 X 12", 70, 82},
        {"CSR", "100103", "X-RAY FILM 8 X 10", 55, 64},
        {"CSR", "100104", "EXAMINATION GLOVES (PAIR)", 12, 15},
        {"CSR", "100105", "GAUZE PAD 4 X 4", 4.5, 6},
        {"CSR", "100106", "BARIUM SULFATE 340 G", 480, 560},
        {"PHR", "200201", "IOHEXOL 350 MG/ML 50 ML", 1850, 2100},
        {"PHR", "200202", "SODIUM CHLORIDE 0.9% 100 ML", 65, 78},
        {"PHR", "200203", "DISPOSABLE SYRINGE 10 CC", 9, 12},
    };
    // Only the item and its prices are stored here, with no balance. The statement in
    // createDemoOrders that gives 100 to items without a balance reaches these too, provided it
    // runs later.
    for (const auto& i : items)
        d.exec("INSERT INTO BUILD_FILE..tbInvItem (LocationID, ItemID, ItemName, Kind, SellingPriceIn, SellingPriceOut,"
               " Active) VALUES (?, ?, ?, 'S', ?, ?, 1)",
               {i.location, i.id, i.name, i.priceIn, i.priceOut});

    struct Supply {
        const char *revenue, *exam, *department, *item, *name;
        double quantity;
        const char *location, *inventory;
    };
    // Location and item together must name an entry of the list above, such as PHR with 200201,
    // and the description is a second copy of that item's name. The departments XRS and CTC are
    // the two pointed at stock card 'CS' at the start.
    const Supply supplies[] = {
        {"XR", "XR001", "XRS", "100101", "X-RAY FILM 14 X 17", 1, "CSR", "XRS01"},
        {"XR", "XR002", "XRS", "100101", "X-RAY FILM 14 X 17", 2, "CSR", "XRS01"},
        {"CT", "CT002", "CTC", "200201", "IOHEXOL 350 MG/ML 50 ML", 1, "PHR", "CTC01"},
        {"CT", "CT002", "CTC", "200203", "DISPOSABLE SYRINGE 10 CC", 2, "PHR", "CTC01"},
    };
    int line = 0;
    // The line number runs on through the whole list and does not restart for each exam: the two
    // rows of CT002 get 3 and 4.
    for (const auto& s : supplies)
        d.exec("INSERT INTO RADIOLOGY..tbBuildSupplies (RevenueID, ExamID, LineNo, Department, ItemID, ItemDesc,"
               " Quantity, Location, InventoryCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {s.revenue, s.exam, ++line, s.department, s.item, s.name, s.quantity, s.location, s.inventory});
}

void films(Database& d)
{
    struct Film {
        const char *table, *code, *description;
    };
    // A code is unique only within its table: "1" is a different film in each of the four. The
    // names stand without the database, which the insert puts in front.
    const Film list[] = {
        {"tbXRFilm", "1", "14 X 17"},
        {"tbXRFilm", "2", "14 X 14"},
        {"tbXRFilm", "3", "10 X 12"},
        {"tbXRFilm", "4", "8 X 10"},
        {"tbCTFilm", "1", "14 X 17 LASER"},
        {"tbCTFilm", "2", "11 X 14 LASER"},
        {"tbMRblnfilm", "1", "14 X 17 LASER"},
        {"tbMAMMOFilm", "1", "8 X 10 MAMMOGRAPHY"},
        {"tbMAMMOFilm", "2", "10 X 12 MAMMOGRAPHY"},
    };
    for (const auto& f : list)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..%1 (Code, Description, Active) VALUES (?, ?, '1')")
                   .arg(QLatin1String(f.table)),
               {f.code, f.description});
    // Film code '1' is the 14 X 17 of tbXRFilm, the same size as the supply built for XR001 above,
    // and the inventory code and location repeat that supply's.
    d.exec("INSERT INTO RADIOLOGY..tbBuildInvDefaultFilm (RevenueID, ExamID, FilmCode, StockRevenueID, InventoryCode,"
           " LocationID) VALUES ('XR', 'XR001', '1', 'XRS', 'XRS01', 'CSR')");
}

void formats(Database& d)
{
    struct Format {
        const char *code, *description, *revenue;
    };
    const Format list[] = {
        {"WA", "WHOLE ABDOMEN REPORT", "US"},        {"GY", "GYNECOLOGIC ULTRASOUND", "US"},
        {"KU", "KIDNEYS AND URINARY BLADDER", "US"}, {"7", "HYSTERO-SALPINGO-SONOGRAPHY", "WC"},
        {"T", "TRANSVAGINAL ULTRASOUND", "WC"},      {"A", "CORONARY CT ANGIOGRAM", "CT"},
    };
    for (const auto& f : list)
        d.exec("INSERT INTO RADIOLOGY..tbRadioFormFormats (FormType, FormDescription, Active, RevenueID)"
               " VALUES (?, ?, '1', ?)",
               {f.code, f.description, f.revenue});
    // A format's code shares the request's format column with the template
    // codes ("AA" to "AJ") and the older form types, which open structured
    // forms: the plain formats keep codes of their own.
    const std::pair<const char*, const char*> usLinks[] = {{"US001", "WA"}, {"US002", "KU"}, {"US003", "GY"}};
    // The ultrasound exams get new listing rows, while WC002 below is updated. Its row must
    // therefore exist beforehand; if it does not, the update matches nothing and the exam is left
    // without its format.
    for (const auto& [exam, format] : usLinks)
        d.exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES (?, 'US', ?)",
               {exam, format});
    d.exec("UPDATE RADIOLOGY..tbBillExamListing SET FormType = 'T' WHERE ItemID = 'WC002' AND RevenueID = 'WC'");
    // The sonologist reports gynecologic scans on the structured form.
    d.exec("INSERT INTO RADIOLOGY..tbTempMap (DoctorID, FormType, isEnabled) VALUES ('DR003', 'GY', 1)");
}

void interpretations(Database& d)
{
    struct Coded {
        const char *table, *code, *description, *section, *normal, *exam, *gender, *text;
    };
    // Codes count from 1 in each table. Normal is "1" for a normal finding and "0" for the
    // pneumonia and the gallstones; gender is "F" for the obstetric text and "N" for the others.
    const Coded list[] = {
        {"tbXRInterpretation", "1", "NORMAL CHEST", "XR", "1", "XR001", "N",
         "The lungs are clear. The heart is not enlarged. The diaphragm, sulci and visualized bones are intact.\n\n"
         "IMPRESSION: Normal chest."},
        {"tbXRInterpretation", "2", "PNEUMONIA, RIGHT LOWER LOBE", "XR", "0", "XR001", "N",
         "Hazy densities are seen in the right lower lung field. The heart is not enlarged. The diaphragm and "
         "sulci are intact.\n\nIMPRESSION: Pneumonia, right lower lobe."},
        {"tbXRInterpretation", "3", "NORMAL LUMBOSACRAL SPINE", "XR", "1", "XR004", "N",
         "The lumbosacral vertebrae are in normal alignment. The vertebral bodies and disc spaces are preserved. "
         "No fracture is seen.\n\nIMPRESSION: Normal lumbosacral spine."},
        {"tbCTInterpretation", "1", "NORMAL CRANIAL CT SCAN", "CT", "1", "CT001", "N",
         "No intra- or extra-axial hemorrhage or mass is seen. The ventricles and sulci are normal. The midline "
         "structures are not shifted.\n\nIMPRESSION: Normal cranial CT scan."},
        {"tbULInterpretation", "1", "NORMAL WHOLE ABDOMEN", "US", "1", "US001", "N",
         "The liver, gallbladder, pancreas, spleen and both kidneys are normal in size and echopattern.\n\n"
         "IMPRESSION: Normal whole abdominal ultrasound."},
        {"tbULInterpretation", "2", "CHOLELITHIASIS", "US", "0", "US001", "N",
         "The gallbladder contains echogenic foci with posterior acoustic shadowing. The wall is not "
         "thickened.\n\nIMPRESSION: Cholelithiasis."},
        {"tbULInterpretation", "3", "NORMAL KIDNEYS", "US", "1", "US002", "N",
         "Both kidneys are normal in size and echogenicity. No hydronephrosis or lithiasis is seen.\n\n"
         "IMPRESSION: Normal kidneys."},
        {"tbOBInterpretation", "1", "NORMAL BIOPHYSICAL PROFILE", "WC", "1", "WC001", "F",
         "Single live intrauterine fetus in cephalic presentation. Biophysical profile score 8/8.\n\n"
         "IMPRESSION: Normal biophysical profile."},
    };
    // The values follow the column list, not the struct: the text is bound before normal, exam and
    // gender although it is declared last.
    for (const auto& c : list)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..%1 (Code, Description, SectionID, Interpretation, Normal,"
                              " ExamCode, Gender, RadCode) VALUES (?, ?, ?, ?, ?, ?, ?, '')")
                   .arg(QLatin1String(c.table)),
               {c.code, c.description, c.section, c.text, c.normal, c.exam, c.gender});
    // XR002 has no text of its own and borrows code '1', the normal chest, which is filed under
    // XR001.
    d.exec("INSERT INTO RADIOLOGY..tbBuildInterpretExamCode (ItemID, Description, InterpretCode, RevenueID)"
           " VALUES ('XR002', 'CHEST PA/LATERAL', '1', 'XR')");

    // The kidney table of the normal kidneys, as result entry offers it.
    QStringList columns{"Code", "RevenueID"};
    QVariantList values{"3", "US"};
    // FieldName1 and 2 name the kidneys, 3 to 6 head the four columns (patient and normal value
    // for each kidney), and 7 to 10 name the four rows. The order matters, as the position alone
    // decides the field.
    const char* headings[] = {"LEFT KIDNEY",  "RIGHT KIDNEY", "Patient (mm)", "Normal Value", "Patient (mm)",
                              "Normal Value", "Length",       "Width",        "Thickness",    "Cort. Thickness"};
    for (int i = 0; i < 10; ++i) {
        columns << QStringLiteral("FieldName%1").arg(i + 1);
        values << QString::fromLatin1(headings[i]);
    }
    const char* normals[] = {"90-120", "40-60", "30-50", "10-20"};
    for (int row = 0; row < 4; ++row)
        for (int column : {1, 3}) {
            // Cells are numbered from 1 along the rows, four to a row. Columns 1 and 3, counted
            // from 0, hold the normal values, so row 0 fills Cell2 and Cell4 and row 3 fills
            // Cell14 and Cell16. The patient's cells between them are left out of the insert.
            columns << QStringLiteral("Cell%1").arg(4 * row + column + 1);
            values << QString::fromLatin1(normals[row]);
        }
    // The placeholders are counted from the columns: 2 keys, 10 headings and 8 cells make 20, one
    // "?" and 19 times ", ?". Each name added above must have its value added in the same step, or
    // the two lists shift against each other.
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbInterpretationTable (%1) VALUES (?%2)")
               .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(int(columns.size()) - 1)),
           values);
}

} // namespace

void createDemoResults(Database& d)
{
    stock(d);
    films(d);
    formats(d);
    interpretations(d);
}

} // namespace talvir::server
