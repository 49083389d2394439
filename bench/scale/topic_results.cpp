// The master data of the result forms: coded interpretations with their exam
// links, the exams' default supplies and listings, stock items and result
// formats, with the lists and look-ups of the exam build, the coded
// interpretation maintenance, the result form formats and the pickers, and
// the saves of an exam and of an interpretation.
#include "platform/db/prefix.h"
#include "results/exambuildrules.h"
#include "results/interpretationrules.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The interpretations and the links are sized alike on purpose of the data: link i points to
// interpretation code 1000 + i. If kLinks grew past kInterpretations, the extra links would name
// codes that this fill doesn't create.
const qint64 kInterpretations = sized(50'000); // coded texts of the X-ray section
const qint64 kLinks = sized(50'000);
const qint64 kStockItems = sized(200'000);
// Keep this no larger than kXrayExams. xrayExam wraps at that count, so a larger number would give
// some exams a second listing and a second pair of supply lines.
const qint64 kSupplyExams = sized(40'000); // X-ray exams with two default supplies each
const qint64 kFormats = sized(2'000);
const qint64 kXrayExams = tenYears::exams / 5; // as the core's fill makes them

// description picks a word with % 14, the length of this list. Adding or removing a word means
// changing that divisor too. The letter searches below also depend on these words and on their
// order.
const char* const kWords[] = {"NORMAL", "PNEUMONIA", "FRACTURE", "EFFUSION", "NODULE", "MASS",   "CYST",
                              "STONE",  "ATELECT",   "FIBROSIS", "OEDEMA",   "HERNIA", "LESION", "DEGENER"};

// Fills with zeros up to the width, so pad("XE", 42, 6) gives XE000042. A number with more digits
// than the width is kept whole, which makes the code longer.
QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}
// The modulo lets callers pass multiples such as i * 11 and still get the code of an exam within
// kXrayExams.
QString xrayExam(qint64 i)
{
    return pad("XE", i % kXrayExams, 6);
}
// Warm-up runs count below zero: their names are those of the rows' own.
QString description(qint64 i)
{
    // The sign is dropped because the remainder of a negative number is negative in C++, and
    // kWords would then be read before its start. Run -5 gives the same text as 5, "MASS 000005";
    // 29 gives 29 % 14 = 1, so "PNEUMONIA 000029".
    const qint64 k = i < 0 ? -i : i;
    return QStringLiteral("%1 %2").arg(QLatin1String(kWords[k % 14])).arg(k, 6, 10, QChar(u'0'));
}

void fill(db::Database&, Native& n)
{
    // Each bulk call takes a row count and a function that appends the values of row i. The values
    // must come in the order of the column list, one for each column.
    n.bulk("RADIOLOGY..tbXRInterpretation",
           {"Code", "Description", "SectionID", "Interpretation", "Normal", "ExamCode", "Gender", "RadCode"},
           kInterpretations, [](qint64 i, QVariantList& r) {
               // The remainders mix restricted and open rows for the picker. Row 12 gets code 1012
               // and "LESION 000012", is marked normal (12 % 4 is 0), has no exam code (12 % 3 is
               // 0), has gender N and is tied to a doctor. Every third row has no exam, every
               // fifth is for F, and every seventh has no doctor.
               r << QString::number(1000 + i) << description(i) << "XR"
                 << "The findings of the examination, as the radiologist reads them." << (i % 4 ? "0" : "1")
                 << (i % 3 ? xrayExam(i * 11) : QString()) << (i % 5 == 0 ? "F" : "N")
                 << (i % 7 ? doctorId(i % tenYears::doctors) : QString());
           });
    // The exam linked here comes from i * 13 + 5, while the interpretation's own exam code comes
    // from i * 11, so the links mostly open a text to a further exam. Row 1 links code 1001 to
    // exam number 18, whereas its own exam is number 11.
    n.bulk(
        "RADIOLOGY..tbBuildInterpretExamCode", {"ItemID", "Description", "InterpretCode", "RevenueID"}, kLinks,
        [](qint64 i, QVariantList& r) { r << xrayExam(i * 13 + 5) << "LINKED" << QString::number(1000 + i) << "XR"; });
    n.bulk("BUILD_FILE..tbInvItem",
           {"LocationID", "ItemID", "ItemName", "Kind", "SellingPriceIn", "SellingPriceOut", "Active"}, kStockItems,
           [](qint64 i, QVariantList& r) {
               // Odd rows go to CSR and even rows to PHR, so CSR items have odd codes from 300001
               // on. The supply lines, the look-up by code and the exam save rely on this. Row 11
               // is item 300011 in CSR, named from 33 as "MASS 000033", which the supply list
               // search finds.
               r << (i % 2 ? "CSR" : "PHR") << QString::number(300000 + i) << description(i * 3) << "S" << 50 << 60
                 << 1;
           });
    n.bulk(
        "RADIOLOGY..tbBuildSupplies",
        {"RevenueID", "ExamID", "LineNo", "Department", "ItemID", "ItemDesc", "Quantity", "Location", "InventoryCode"},
        kSupplyExams * 2, [](qint64 i, QVariantList& r) {
            r << "XR" << xrayExam(i / 2) << 1 + i % 2 << "XRS" << QString::number(300001 + 2 * (i % 1000)) << "SUPPLY"
              << 1 << "CSR"
              << "XRS01";
        });
    n.bulk("RADIOLOGY..tbBillExamListing", {"ItemID", "RevenueID", "FormType", "OpenQuantity", "MaxQty"}, kSupplyExams,
           [](qint64 i, QVariantList& r) {
               // Only odd rows name a format; the others leave it empty, so the look-up of the
               // further settings meets both cases. The modulo keeps the name within the formats
               // filled below.
               r << xrayExam(i) << "XR" << (i % 2 ? QStringLiteral("F%1").arg(i % kFormats) : QString()) << i % 2 << 3;
           });
    n.bulk("RADIOLOGY..tbRadioFormFormats", {"FormType", "FormDescription", "Active", "RevenueID"}, kFormats,
           [](qint64 i, QVariantList& r) {
               // Odd formats belong to US and even ones to XR, and every ninth is inactive. With
               // 2,000 formats, F1 begins 1,111 names (F1, F10 to F19, F100 to F199 and F1000 to
               // F1999), of which the 556 odd ones are in US.
               r << QStringLiteral("F%1").arg(i) << description(i) << (i % 9 ? "1" : "0") << (i % 2 ? "US" : "XR");
           });
}

// A leading-letters search on the native client: the range of the folded
// text that the index serves, and the LIKE on top.
QVariantList starts(const QString& text)
{
    // Gives the three values that one searched column needs, in the order of its placeholders:
    // lower bound, upper bound, LIKE pattern. A query that searches two columns for the same
    // letters binds the list twice, as s + s.
    return db::StartsWith(text).args();
}

// Placeholders are bound by position: three for the name, then three for the code. A change to the
// conditions here needs the same change in the argument list of the operation that runs it.
const char* kExamList = "SELECT m.XrayExamID AS Code, m.Exam AS Examination FROM BUILD_FILE..tbCoXrayExam m"
                        " WHERE ((m.Exam >= ? AND m.Exam < ? AND m.Exam LIKE ? ESCAPE '!') OR"
                        " (m.XrayExamID >= ? AND m.XrayExamID < ? AND m.XrayExamID LIKE ? ESCAPE '!'))"
                        " AND COALESCE(m.Status, '') = 'A' ORDER BY m.Exam, m.XrayExamID";
// The section's placeholder follows the six search values, so the caller adds it after s + s.
const char* kBillingList = "SELECT m.ItemID AS Code, m.Exam AS Examination FROM BILLING..tbBillExamListing m"
                           " WHERE ((m.Exam >= ? AND m.Exam < ? AND m.Exam LIKE ? ESCAPE '!') OR"
                           " (m.ItemID >= ? AND m.ItemID < ? AND m.ItemID LIKE ? ESCAPE '!'))"
                           " AND COALESCE(m.Status, '') = 'A' AND m.RevenueID = ? ORDER BY m.Exam, m.ItemID";
const char* kInterpretationList = "SELECT i.Code, i.Description FROM RADIOLOGY..tbXRInterpretation i"
                                  " WHERE ((i.Code >= ? AND i.Code < ? AND i.Code LIKE ? ESCAPE '!') OR"
                                  " (i.Description >= ? AND i.Description < ? AND i.Description LIKE ? ESCAPE '!'))"
                                  " ORDER BY i.Description, i.Code";
// Seven values: three for the letters, the exam twice, the doctor and the gender. A NULL or empty
// exam, doctor or gender in a row means no restriction, and gender N counts the same way. The
// links are tested with EXISTS rather than joined, so an interpretation with several matching
// links is still listed once.
const char* kPickerList =
    "SELECT i.Description, i.Code FROM RADIOLOGY..tbXRInterpretation i"
    " WHERE (i.Description >= ? AND i.Description < ? AND i.Description LIKE ? ESCAPE '!')"
    " AND (COALESCE(i.ExamCode, '') = '' OR i.ExamCode = ? OR EXISTS (SELECT 1 FROM"
    " RADIOLOGY..tbBuildInterpretExamCode l WHERE l.RevenueID = 'XR' AND l.ItemID = ? AND l.InterpretCode = i.Code))"
    " AND (COALESCE(i.RadCode, '') = '' OR i.RadCode = ?) AND (COALESCE(i.Gender, '') IN ('', 'N') OR i.Gender = ?)"
    " ORDER BY i.Description, i.Code";
// The location comes before the search values here, unlike in the other lists, so the caller puts
// "CSR" in front of s + s.
const char* kStockList =
    "SELECT m.ItemName, m.ItemID FROM BUILD_FILE..tbInvItem m WHERE m.LocationID = ? AND m.Active = 1"
    " AND m.Kind = 'S' AND ((m.ItemName >= ? AND m.ItemName < ? AND m.ItemName LIKE ? ESCAPE '!') OR"
    " (m.ItemID >= ? AND m.ItemID < ? AND m.ItemID LIKE ? ESCAPE '!')) ORDER BY LOWER(m.ItemName), m.ItemID";

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // Lists: the exam build's, the maintenance form's and the pickers'.
    ops.push_back({"exams of a section, letters", Kind::List,
                   [](Database& d, int) {
                       d.call("RADIOLOGY..spRadio_ViewExams", {"XR", "A", "KNEE 00"});
                   },
                   [](Native& n, int) {
                       const QVariantList s = starts("KNEE 00");
                       n.run(kExamList, s + s);
                   }});
    ops.push_back({"billing-list exams of a section, letters", Kind::List,
                   [](Database& d, int) {
                       d.call("RADIOLOGY..spRadio_ViewExams", {"MR", "A", "BRAIN 0"});
                   },
                   [](Native& n, int) {
                       const QVariantList s = starts("BRAIN 0");
                       n.run(kBillingList, s + s + QVariantList{"MR"});
                   }});
    ops.push_back({"coded interpretations, letters", Kind::List,
                   [](Database& d, int) {
                       d.call("RADIOLOGY..spRadio_ViewInterpretation", {"XR", "NODULE 00", "", ""});
                   },
                   [](Native& n, int) {
                       const QVariantList s = starts("NODULE 00");
                       n.run(kInterpretationList, s + s);
                   }});
    // The letters, doctor and gender stay fixed and only the exam changes with the run. Rows tied
    // to another doctor or exam are dropped after the letters have matched, so the number of rows
    // returned says little about the number examined.
    ops.push_back({"coded interpretation picker, letters", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_ViewInterpretationByRadio",
                              {"XR", "CYST 0", xrayExam(spread(i, kXrayExams)), doctorId(7), "F"});
                   },
                   [](Native& n, int i) {
                       const QString exam = xrayExam(spread(i, kXrayExams));
                       n.run(kPickerList, starts("CYST 0") + QVariantList{exam, exam, doctorId(7), "F"});
                   }});
    ops.push_back({"supply list of a location, letters", Kind::List,
                   [](Database& d, int) {
                       // The operation's time covers both calls, while the native side runs one
                       // statement for the list.
                       d.call("BUILD_FILE..spSearch_StockItems", {"CSR", "S", "2", "MASS 00"});
                       d.call("BUILD_FILE..spSearch_StockItems", {"CSR", "S", "0", "MASS 00"});
                   },
                   [](Native& n, int) {
                       const QVariantList s = starts("MASS 00");
                       n.run(kStockList, QVariantList{"CSR"} + s + s);
                   }});
    ops.push_back({"result formats of a section", Kind::List,
                   [](Database& d, int) {
                       d.call("RADIOLOGY..spRadio_SearchFormFormats", {"US", "F1", "0"});
                   },
                   [](Native& n, int) {
                       // The same letters are tried on the format's name and on its description,
                       // so s is bound twice after the section.
                       const QVariantList s = starts("F1");
                       n.run("SELECT f.RevenueID, f.FormType, f.FormDescription, f.Active FROM"
                             " RADIOLOGY..tbRadioFormFormats f WHERE f.RevenueID = ? AND"
                             " ((f.FormType >= ? AND f.FormType < ? AND f.FormType LIKE ? ESCAPE '!') OR"
                             " (f.FormDescription >= ? AND f.FormDescription < ? AND f.FormDescription LIKE ?"
                             " ESCAPE '!')) ORDER BY f.FormType",
                             QVariantList{"US"} + s + s);
                   }});
    // Look-ups: one exam's settings and supplies, one interpretation, one item.
    ops.push_back({"exam's further settings and supplies", Kind::LookUp,
                   [](Database& d, int i) {
                       // Spread over kSupplyExams rather than all X-ray exams, because the fill
                       // gives a listing and supply lines to just those. Both sides compute the
                       // same exam from i.
                       const QString exam = xrayExam(spread(i, kSupplyExams));
                       d.call("Radiology..spRadio_SearchExamSub", {"XRAY", "XR", exam});
                       d.call("Radiology..Radio_SaveBuildSupplies", {"0", "XR", exam});
                   },
                   [](Native& n, int i) {
                       const QString exam = xrayExam(spread(i, kSupplyExams));
                       // The listing with its format's name, the default film
                       // with its film's name: what the further settings show.
                       n.run("SELECT l.OpenQuantity, l.MaxQty, l.FormType, f.FormDescription"
                             " FROM RADIOLOGY..tbBillExamListing l"
                             " LEFT JOIN RADIOLOGY..tbRadioFormFormats f ON f.FormType = l.FormType"
                             " WHERE l.ItemID = ? AND l.RevenueID = 'XR'",
                             {exam});
                       // The film's name is fetched by a subquery, so a default film whose code
                       // has no match still gives its row, with a NULL name.
                       n.run("SELECT f.FilmCode, (SELECT t.Description FROM RADIOLOGY..tbXRFilm t"
                             " WHERE t.Code = f.FilmCode) AS FilmDesc FROM RADIOLOGY..tbBuildInvDefaultFilm f"
                             " WHERE f.RevenueID = 'XR' AND f.ExamID = ?",
                             {exam});
                       n.run("SELECT Department, ItemID, ItemDesc, Quantity, Location, InventoryCode FROM"
                             " RADIOLOGY..tbBuildSupplies WHERE RevenueID = 'XR' AND ExamID = ? ORDER BY LineNo",
                             {exam});
                   }});
    ops.push_back({"coded interpretation by code", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("Radiology..spRadio_CheckExistInterpretation",
                              {"XR", QString::number(1000 + spread(i, kInterpretations))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT * FROM RADIOLOGY..tbXRInterpretation WHERE Code = ?",
                             {QString::number(1000 + spread(i, kInterpretations))});
                   }});
    ops.push_back({"stock item by code", Kind::LookUp,
                   [](Database& d, int i) {
                       // Half the items are in CSR, and they have the odd codes: index 4 gives
                       // 300009. An even code would belong to PHR and find nothing in this
                       // location.
                       d.call("BUILD_FILE..spSearch_StockItems",
                              {"CSR", "S", "1", QString::number(300001 + 2 * spread(i, kStockItems / 2))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT ItemID, ItemName, SellingPriceIn, SellingPriceOut, LocationID FROM"
                             " BUILD_FILE..tbInvItem WHERE LocationID = 'CSR' AND Active = 1 AND Kind = 'S'"
                             " AND ItemID = ?",
                             {QString::number(300001 + 2 * spread(i, kStockItems / 2))});
                   }});
    // Saves: an exam with two supplies, an interpretation.
    ops.push_back({"exam with its supplies", Kind::Save,
                   [](Database& d, int i) {
                       // The exam is taken from those that have supplies and a listing, so the
                       // save replaces existing rows. It also renames the exam to description(i),
                       // which means that a search by name run afterwards sees the changed names.
                       // Both supply items have odd codes and so exist in CSR.
                       results::ExamEntry e;
                       e.examCode = xrayExam(spread(i, kSupplyExams));
                       e.examName = description(i);
                       e.sectionId = "XR";
                       e.rates = {"500", "550", "600", "650", "700"};
                       e.maxQty = "1";
                       e.classLetter = "A";
                       e.supplies = {{"XRS", "300001", "SUPPLY", "1", "CSR", "XRS01"},
                                     {"XRS", "300003", "SUPPLY", "2", "CSR", "XRS01"}};
                       results::saveExam(d, e, {"XR", "XRAY", "E1001"});
                   },
                   [](Native& n, int i) {
                       const QString exam = xrayExam(spread(i, kSupplyExams));
                       // The exam, its supply lines and its listing are written between one
                       // beginWrite and one commit, so they take effect together.
                       n.beginWrite();
                       n.run("UPDATE BUILD_FILE..tbCoXrayExam SET Exam = ?, SectionID = 'XR', RateA = 500, RateB = 550,"
                             " RateC = 600, RateD = 650, RateE = 700, Status = 'A', Classification = 'A'"
                             " WHERE XrayExamID = ?",
                             {description(i), exam});
                       // The old lines go first; otherwise the two inserted below would stand
                       // beside the filled lines with the same numbers 1 and 2.
                       n.run("DELETE FROM RADIOLOGY..tbBuildSupplies WHERE RevenueID = 'XR' AND ExamID = ?", {exam});
                       for (int line = 1; line <= 2; ++line)
                           n.run("INSERT INTO RADIOLOGY..tbBuildSupplies (RevenueID, ExamID, LineNo, Department,"
                                 " ItemID, ItemDesc, Quantity, Location, InventoryCode) VALUES ('XR', ?, ?, 'XRS',"
                                 " '300001', 'SUPPLY', 1, 'CSR', 'XRS01')",
                                 {exam, line});
                       n.run("UPDATE RADIOLOGY..tbBillExamListing SET OpenQuantity = 0, MaxQty = 1"
                             " WHERE ItemID = ? AND RevenueID = 'XR'",
                             {exam});
                       n.commit();
                   }});
    ops.push_back(
        {"coded interpretation", Kind::Save,
         [](Database& d, int i) {
             results::InterpretationEntry e;
             // The code comes from the filled range, so the edit meets an existing row. The same
             // code is passed in the entry and as a separate argument, which leaves the row's code
             // as it was. The description does change, so later letter searches can find a
             // different set of rows.
             e.code = QString::number(1000 + spread(i, kInterpretations));
             e.description = description(i);
             e.text = "The findings, edited.";
             results::saveInterpretation(d, e, results::EntryMode::Edit, e.code, {"XR", "XRAY", "E1001"});
         },
         [](Native& n, int i) {
             n.beginWrite();
             n.run("UPDATE RADIOLOGY..tbXRInterpretation SET Description = ?, Interpretation = ?"
                   " WHERE Code = ?",
                   {description(i), "The findings, edited.", QString::number(1000 + spread(i, kInterpretations))});
             n.commit();
         }});
    return ops;
}

} // namespace

Topic resultsTopic()
{
    // The fill is handed over as a function for the caller to run, while the list of operations is
    // built here at once.
    return {"results", fill, 1, operations()};
}

} // namespace talvir::bench
