/*
 * Checks the rules of the result window that need no database: who may verify, which buttons open,
 * how rights, names, addresses and ages read, and how result text is stored. Each test calls free
 * functions and compares what they return, so the tests share no state and may run in any order.
 * Where a rule has many combinations, a table of cases runs through one loop, and a new
 * combination is added as a row.
 */
#include "resultentry/resultgrid.h"
#include "resultentry/resultpolicy.h"
#include "resultentry/resultrepository.h"
#include "resultentry/resultsections.h"
#include "resultentry/resulttext.h"
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace talvir::resultentry;

namespace {

TEST(ResultPolicy, VerificationTruthTable)
{
    struct Case {
        bool right, radiologistOnly;
        const char *verifierDoctor, *radiologist;
        bool verified;
        int editCount, limit;
        VerifyRefusal expected;
    };
    // The two doctors are compared only when radiologistOnly is set, and without regard to case:
    // "dr001" passes for "DR001", while with the flag off an empty verifier passes too. A limit of
    // 0 does not stop the verification of a draft.
    const Case cases[] = {
        {false, false, "DR001", "DR001", false, 0, 2, VerifyRefusal::NoVerifyRight},
        {false, true, "", "DR001", true, 9, 2, VerifyRefusal::NoVerifyRight}, // the right is judged first
        {true, false, "", "DR001", false, 0, 0, VerifyRefusal::None},
        {true, false, "", "DR001", true, 2, 2, VerifyRefusal::None}, // a count equal to the limit still edits
        {true, false, "", "DR001", true, 3, 2, VerifyRefusal::EditLimitReached},
        {true, false, "", "DR001", false, 7, 2, VerifyRefusal::None}, // the limit binds verified results only
        {true, true, "", "DR001", false, 0, 2, VerifyRefusal::VerifierNotDoctor},
        {true, true, "DR002", "DR001", false, 0, 2, VerifyRefusal::NotTheRadiologist},
        {true, true, "dr001", "DR001", false, 0, 2, VerifyRefusal::None},
        {true, true, "DR001", "DR001", true, 3, 2, VerifyRefusal::EditLimitReached},
    };
    for (const auto& c : cases) {
        // The facts start fresh for each row, so nothing set for one case reaches the next.
        VerifyFacts f;
        f.verifierHoldsVerifyRight = c.right;
        f.radiologistOnly = c.radiologistOnly;
        f.verifierDoctorId = QLatin1String(c.verifierDoctor);
        f.resultRadiologistId = QLatin1String(c.radiologist);
        f.resultVerified = c.verified;
        f.editCount = c.editCount;
        f.editLimit = c.limit;
        EXPECT_EQ(verificationRefusal(f), c.expected)
            << c.right << c.radiologistOnly << c.verifierDoctor << c.verified << c.editCount << "/" << c.limit;
    }
    EXPECT_EQ(refusalMessage(VerifyRefusal::EditLimitReached, {}, 2), "Cannot edit verified result more than 2 times.");
    EXPECT_EQ(refusalMessage(VerifyRefusal::NotTheRadiologist, "JOSE CRUZ", 0),
              "You are about to verify JOSE CRUZ's findings. Unable to continue.");
}

TEST(ResultPolicy, ButtonsAtOpening)
{
    struct Case {
        bool right37, right6;
        const char* status;
        bool verified;
        ResultButtons expected;
    };
    // The flags are given by position, so a change in the field order of ResultButtons changes
    // what these sets mean while the code still compiles.
    const ResultButtons all{true, true, true, true, true}, verifyOnly{false, false, true, true, true}, none{};
    // Without right 37 nothing opens, even with right 6. Right 6 adds the first two buttons, and
    // only until the result is verified: with both rights and status "Y", the verified flag alone
    // turns all into verifyOnly.
    const Case cases[] = {
        {false, true, "X", false, none},       {true, true, "X", false, all},
        {true, true, "Y", false, all},         {true, true, "Y", true, verifyOnly},
        {true, false, "X", false, verifyOnly}, {true, false, "Y", false, verifyOnly},
        {true, true, "V", true, verifyOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultButtons(c.right37, c.right6, QLatin1String(c.status), c.verified), c.expected)
            << c.right37 << c.right6 << c.status << c.verified;
}

TEST(ResultPolicy, RightsCompareAsNumbers)
{
    // A leading zero does not matter, and a list of one right needs no bar.
    EXPECT_TRUE(holdsRight("|06|37", 6));
    EXPECT_TRUE(holdsRight("37", 37));
    // A plain search of the text would find 6 inside 16 and 37 inside 370, and so grant both
    // rights.
    EXPECT_FALSE(holdsRight("|16|370", 6));
    EXPECT_FALSE(holdsRight("|16|370", 37));
    EXPECT_FALSE(holdsRight("", 6));
}

TEST(ResultSections, EachProcedureNumbersTheSectionsItsOwnWay)
{
    struct Case {
        const char *code, *number, *fileIndex, *fileColumn;
    };
    // In each row the file index is the section number less one: XRAY is number 2 with index 1,
    // CTSCAN number 1 with index 0.
    const Case cases[] = {{"XRAY", "2", "1", "XRayNum"},   {"CTSCAN", "1", "0", "CTNum"},
                          {"ULTRA", "3", "2", "UltraNum"}, {"MRI", "4", "3", "MRINum"},
                          {"MAMMO", "5", "4", "MAMMONum"}, {"OBULTRA", "6", "5", "OBNum"},
                          {"NUCLEAR", "7", "6", "NucNum"}};
    for (const auto& c : cases) {
        const ResultSection* s = resultSection(QLatin1String(c.code));
        // The pointer is read on the next lines, so a null one must end the test here.
        ASSERT_NE(s, nullptr) << c.code;
        EXPECT_STREQ(s->number, c.number);
        EXPECT_STREQ(s->fileNumberIndex, c.fileIndex);
        EXPECT_STREQ(s->patientFileColumn, c.fileColumn);
    }
    // A code without a section gives null, which callers must check before use.
    EXPECT_EQ(resultSection("PET"), nullptr);
}

TEST(ResultHeader, NamesAddressAgeAndSex)
{
    EXPECT_EQ(patientName("SANTOS", "JUAN", "PEREZ"), "SANTOS, JUAN PEREZ");
    // An empty middle name leaves no blank at the end.
    EXPECT_EQ(patientName("REYES", "ANA", ""), "REYES, ANA");
    RequestHeader r;
    r.houseStreet = "45 Mabini St.";
    r.barangay = "Bagong Pag-asa";
    r.town = "Quezon City";
    r.province = "Metro Manila";
    r.zipCode = "1100";
    EXPECT_EQ(patientAddress(r), "45 Mabini St., Bagong Pag-asa, Quezon City, Metro Manila");
    r.zipCode.clear(); // the town and province the row holds, with or without a zip code
    EXPECT_EQ(patientAddress(r), "45 Mabini St., Bagong Pag-asa, Quezon City, Metro Manila");
    r.town = "Quezon City  "; // a part padded by its column
    r.province = " Metro Manila";
    EXPECT_EQ(patientAddress(r), "45 Mabini St., Bagong Pag-asa, Quezon City, Metro Manila");
    // An empty part takes its comma with it, so no ", ," is left in the middle.
    r.barangay.clear();
    r.town.clear();
    EXPECT_EQ(patientAddress(r), "45 Mabini St., Metro Manila");
    EXPECT_EQ(ageSex("67", "M"), "67 / M");
    // A sex left empty reads as F.
    EXPECT_EQ(ageSex("35", ""), "35 / F");
    // The year counts only from the birthday itself: on 13 March the patient is still 67, a day
    // later 68.
    EXPECT_EQ(ageInYears(QDate(1958, 3, 14), QDate(2026, 3, 13)), 67);
    EXPECT_EQ(ageInYears(QDate(1958, 3, 14), QDate(2026, 3, 14)), 68);
    EXPECT_EQ(ageInYears(QDate(), QDate(2026, 3, 14)), 0);
}

// An infant's age is never "0": months under a year, days under a month.
TEST(ResultHeader, AnInfantsAgeShowsMonthsOrDays)
{
    const QDate today(2026, 3, 14);
    // One day decides each step: born on 15 March 2025 the child is a day short of a year and
    // shows 11 months, and born on 15 February it is 27 days old, not yet a month. A null birth
    // date or one in the future shows nothing.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(1958, 3, 14), "68"},      {QDate(2025, 3, 14), "1"},     {QDate(2025, 3, 15), "11 months"},
        {QDate(2026, 2, 14), "1 month"}, {QDate(2026, 2, 15), "27 days"}, {QDate(2026, 3, 13), "1 day"},
        {QDate(2026, 3, 14), "0 days"},  {QDate(), ""},                 {QDate(2026, 3, 15), ""},
    };
    for (const auto& [born, shown] : cases)
        EXPECT_EQ(ageText(born, today), shown) << born.toString(Qt::ISODate).toStdString();
}

TEST(ResultGridLayout, CellsRunRowByRowLeftToRight)
{
    // Rows and columns count from 1, cells from 0, with four cells to a row: row 4, column 3 is 3
    // * 4 + 2 = 14.
    EXPECT_EQ(gridCell(1, 1), 0);
    EXPECT_EQ(gridCell(1, 4), 3);
    EXPECT_EQ(gridCell(2, 1), 4);
    EXPECT_EQ(gridCell(4, 3), 14);
    EXPECT_EQ(gridCell(7, 4), 27);
    const ResultGrid k = kidneyGrid();
    EXPECT_EQ(k.titles[0], "LEFT KIDNEY");
    EXPECT_EQ(k.titles[1], "RIGHT KIDNEY");
    EXPECT_EQ(k.titles[2], "Patient (mm)");
    EXPECT_EQ(k.titles[5], "Normal Value");
    EXPECT_EQ(k.titles[9], "Cort. Thickness");
    EXPECT_TRUE(k.titles[10].isEmpty() && k.titles[12].isEmpty());
}

TEST(ResultText, RichTextRoundTripsAndOldPlainTextReadsWithApostrophes)
{
    QTextDocument doc;
    doc.setHtml("<p><b>IMPRESSION:</b> the patient's chest is normal.</p>");
    const ResultText t = textOf(doc);
    EXPECT_EQ(t.plain, "IMPRESSION: the patient's chest is normal.");
    QTextDocument again;
    // The stored text goes into a second, empty document, so what is read back can come only from
    // the stored form.
    showStored(t.stored, again);
    EXPECT_EQ(again.toPlainText(), t.plain);
    // Qt releases differ in the number they write for bold, so either weight will do.
    EXPECT_TRUE(again.toHtml().contains("font-weight:700") || again.toHtml().contains("font-weight:600"));
    // Text written before rich text kept apostrophes as backquotes.
    EXPECT_EQ(plainOf("No effusion; the patient`s heart is normal <2 cm>."),
              "No effusion; the patient's heart is normal <2 cm>.");
    // Characters that mean something in markup must come back as typed, not be read as a tag or an
    // entity.
    EXPECT_EQ(plainOf(storedOfPlain("a < b & c")), "a < b & c");
}

} // namespace
