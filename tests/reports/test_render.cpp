/*
 * Checks what a reader gets out of a report: the charge slip and two small definitions are opened
 * against the fixture's database, laid out as pages, and read back as plain text, PDF text, single
 * page items and exported files. The slip tests insert charges first, then go through openSlip(),
 * which opens the report and fills its parameters from kSlipValues, and only then ask for the
 * document. A charge therefore reaches the page only if it carries the slip number and section
 * given there. The last test formats single values and needs no database.
 */
#include "platform/reports/export.h"
#include "platform/reports/layout.h"
#include "platform/reports/print.h"
#include "platform/reports/render.h"
#include "platform/reports/runner.h"
#include "report_fixture.h"
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <sys/stat.h>

using namespace talvir;
using namespace talvir::reports;
using talvir::reports::testing::ReportTest;

namespace {

// Parameters are filled by position, so the order here is part of the contract with the slip
// definition. The tests' rows have to match the first three: slip C100X, admission 260001, section
// XR.
const QStringList kSlipValues = {
    "C100X", "260001", "XR", "123 Rizal Avenue, Quezon City", "TALVIR GENERAL HOSPITAL", "DELA CRUZ, ANA"};

// The pattern may match anywhere in the text. Multiline matching is not set, so ^ and $ mean the
// ends of the whole text, while \s also matches a line break.
bool has(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern).match(text).hasMatch();
}

QVariantList variants(const QStringList& l)
{
    QVariantList out;
    for (const auto& s : l)
        out << s;
    return out;
}

} // namespace

// Every slip test starts with one patient, whose number H000001 its charges carry, and one clerk.
// The charges themselves are left to each test, since their number and content are what varies.
class ChargeSlip : public ReportTest {
  protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addPatient("H000001", "SANTOS", "JUAN", "PEREZ");
        // The clerk who saved the slip's lines (it names her as its issuer).
        db().exec("INSERT INTO PASSWORD..tbEmployeeLogin (EmployeeID, LoginName, LastName, FirstName, PasswordHash,"
                  " PasswordSalt, Iterations) VALUES ('E9001', 'ana', 'DELA CRUZ', 'ANA', 'x', 'x', 1)");
    }

    // Opens a new Report on each call, so a test that changes rows calls it again to see the
    // change. The caller holds the pointer for as long as it uses the document.
    std::shared_ptr<Report> openSlip()
    {
        auto report = Report::open(reportPath("ChargeSlip_NewFormat.rpt"), db());
        fillParameters(*report, variants(kSlipValues), false);
        return report;
    }
};

TEST_F(ChargeSlip, ReadsAsPrintedOnTheSlipAndInThePdf)
{
    addCharge("1001", "C100X", "XR", "H000001", "XR001", "CHEST PA", 350);
    // The amount is given with one decimal so that the slip's own format has to add the thousands
    // comma and the second decimal: 1200.5 must read 1,200.50.
    addCharge("1002", "C100X", "XR", "H000001", "XR004", "LUMBOSACRAL APL", 1200.5);
    addCharge("1003", "C100X", "XR", "H000001", "XR010", "SKULL SERIES", 75);
    // Shares the section but not the slip number; the charge after it shares the slip number but
    // not the section. Together they show that the slip selects its rows by both.
    addCharge("1004", "C101X", "XR", "H000001", "XR099", "EXAM OF ANOTHER SLIP", 999);
    addCharge("1005", "C100X", "US", "H000001", "US001", "EXAM OF ANOTHER SECTION", 888);
    auto report = openSlip();
    // A reference into the report, not a copy, so the shared pointer above has to outlive each use
    // of doc.
    const Document& doc = report->document();
    ASSERT_EQ(doc.pageCount(), 1);

    const QString pdf = dir.path() + "/slip.pdf";
    writePdf(doc, pdf);
    const QString pdfRead = pdfText(pdf);
    // Without the tool the test fails instead of passing with the PDF unread. The failure does not
    // end the test, so the plain text is still checked.
    if (pdfRead.isEmpty())
        ADD_FAILURE() << "pdftotext (poppler-utils) is needed to read the PDF back";

    // The same expectations run on the laid-out text and on the text read back from the PDF, so a
    // value lost or altered while the PDF is written shows up in the second pass only.
    for (const QString& text : {plainText(doc), pdfRead}) {
        SCOPED_TRACE(text.toStdString());
        // The clerk is expected with the first name first, as the fields of her login row give it,
        // while the parameter value has the form "DELA CRUZ, ANA".
        for (const char* expected :
             {"TALVIR GENERAL HOSPITAL", "123 Rizal Avenue, Quezon City", "CHARGE SLIP", "X-RAY SECTION",
              "SANTOS, JUAN PEREZ", "C100X", "03/15/2026", "260001", "ANA DELA CRUZ", "Page 1 of 1"})
            EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
        // Each item on one line: code, examination, quantity, amount as "#,##0.00".
        EXPECT_TRUE(has(text, R"(XR001\s+CHEST PA\s+1\s+350\.00)"));
        EXPECT_TRUE(has(text, R"(XR004\s+LUMBOSACRAL APL\s+1\s+1,200\.50)"));
        EXPECT_TRUE(has(text, R"(XR010\s+SKULL SERIES\s+1\s+75\.00)"));
        // 350 + 1200.5 + 75 = 1625.5. With the 999 of the other slip or the 888 of the other
        // section included, the sum would differ.
        EXPECT_TRUE(has(text, R"(TOTAL\s+1,625\.50)"));
        // Rows of another slip or another section's slip of the same number stay off.
        EXPECT_FALSE(text.contains("ANOTHER"));
        EXPECT_FALSE(text.contains("999") || text.contains("888"));
    }
    // The printed date is the server's today (the fixture's clock).
    EXPECT_TRUE(plainText(doc).contains("Printed 12/12/2026"));
}

// A filed PDF is searched and copied from: its text reads as typed, with no
// ligature glyph standing for "fi" or "ff". Every export holds a patient's
// data and is readable by its owner only, a file written over included, and
// so is a print to a PDF file (what a print dialog's "Print to File" makes),
// whatever the files made by the user's programs are usually readable by.
// The slip names the room its rows keep: an admission charged through
// out-patient entry keeps OPD there, whatever room the admission lies in;
// rows that keep none show the admission's room.
TEST_F(ChargeSlip, NamesTheRoomItsRowsKeep)
{
    // The admission number equals the second slip value, which is what ties this room to the slip.
    db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES ('260001', 'H000001', '401-D')");
    addCharge("1001", "C100X", "XR", "H000001", "XR001", "CHEST PA", 350);
    const QString none = plainText(openSlip()->document());
    EXPECT_TRUE(has(none, R"(Room:\s+401-D)")) << none.toStdString();
    db().exec("UPDATE RADIOLOGY..tbRadioCharge SET RoomID = 'OPD' WHERE RefNum = 'C100X'");
    // The slip is opened afresh, so this text is made after the update. The admission still lies
    // in 401-D, and the row's own OPD has to win over it.
    const QString kept = plainText(openSlip()->document());
    EXPECT_TRUE(has(kept, R"(Room:\s+OPD)")) << kept.toStdString();
}

TEST_F(ChargeSlip, ExportsReadAsTypedAndOnlyTheirOwnerReadsThem)
{
    // The description is chosen for its letter pairs: "Verified" holds fi, "effusion" ff and
    // "office" ffi, the places where a font may put one ligature glyph for several letters.
    addCharge("1001", "C100X", "XR", "H000001", "XR001", "Verified: no effusion, office", 350);
    auto report = openSlip();
    const Document& doc = report->document();

    const QString pdf = dir.path() + "/slip.pdf";
    exportDocument(doc, ExportFormat::Pdf, pdf);
    const QString text = pdfText(pdf);
    if (text.isEmpty())
        ADD_FAILURE() << "pdftotext (poppler-utils) is needed to read the PDF back";
    for (const char* typed : {"Verified", "effusion", "office"})
        EXPECT_TRUE(text.contains(QLatin1String(typed))) << typed << "\n" << text.toStdString();
    // These are the Unicode characters for the ligatures ff, fi and ffi. A PDF text holding one of
    // them would not be found by searching for the typed word.
    EXPECT_FALSE(text.contains(QChar(0xFB00)) || text.contains(QChar(0xFB01)) || text.contains(QChar(0xFB03)));

    // Gives the permission bits alone, without the file type. A file that cannot be looked up
    // gives -1, which equals no permission value, so a write that made no file fails the
    // comparison too.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // The format is captured by value because the returned function outlives this call's
    // parameter; doc is captured by reference and lives until the test ends.
    const auto exportAs = [&doc](ExportFormat format) {
        return [&doc, format](const QString& path) { exportDocument(doc, format, path); };
    };
    // Prints to the given file through the printer setup, and clears the setup afterwards so that
    // this path is not used by a later print.
    const auto print = [&doc](const QString& path) {
        setPrinterSetup([path](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
        });
        EXPECT_EQ(printReport(doc, false), PrintOutcome::Printed);
        setPrinterSetup({});
    };
    const std::pair<const char*, std::function<void(const QString&)>> writes[] = {
        {"slip.pdf", exportAs(ExportFormat::Pdf)},
        {"slip.xlsx", exportAs(ExportFormat::Excel)},
        {"slip.rtf", exportAs(ExportFormat::RichText)},
        {"printed.pdf", print},
    };
    // Files the user's programs make are readable by everyone.
    const mode_t umaskBefore = ::umask(022);
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        const QString path = dir.path() + "/" + name;
        // The first write has to create the file, and slip.pdf is already there from the export
        // above. Creating a file and writing over one are checked as separate cases.
        QFile::remove(path);
        write(path);
        EXPECT_EQ(mode(path), 0600);
        // One left readable by others is written over and made private.
        ::chmod(QFile::encodeName(path).constData(), 0644);
        write(path);
        EXPECT_EQ(mode(path), 0600);
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    ::umask(umaskBefore);
}

TEST_F(ChargeSlip, HundredsOfRowsPageWithTheHeaderOnEveryPageAndTheTotalAtTheEnd)
{
    // Enough rows for a sum above a thousand and for many pages. The numbering is padded with
    // zeros, which gives each row a code of fixed width that can be recognised and put in order.
    const int rows = 320;
    double total = 0;
    db().begin();
    for (int i = 1; i <= rows; ++i) {
        // A quarter is exact in binary, so adding it 320 times brings no rounding error: the total
        // is 513,600 + 80 = 513,680.00.
        const double amount = i * 10 + 0.25;
        total += amount;
        addCharge(QString::asprintf("R%04d", i), "C100X", "XR", "H000001", QString::asprintf("E%03d", i),
                  QString::asprintf("EXAMINATION NUMBER %d", i), amount);
    }
    db().commit();
    auto report = openSlip();
    const Document& doc = report->document();
    // The division gives 36.4, cut to 36 whole rows a page. The page count is rounded up: (320 +
    // 35) / 36 = 9, with 32 rows on the last page. These measures must follow the slip definition
    // if its layout changes.
    const int perPage = static_cast<int>((279.4 - 12 - 12 - 8 - 47) / 5.5);
    EXPECT_EQ(doc.pageCount(), (rows + perPage - 1) / perPage); // the total fits under the last rows
    ASSERT_GT(doc.pageCount(), 5);

    const double footerTop = (279.4 - 12 - 8) * kTwipsPerMm;
    QStringList seen;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // A copy of the document cut down to one page lets plainText() show what stands on that
        // page alone. The "of N" in its text still counts all pages, being laid out before the
        // cut.
        Document one = doc;
        one.pages = {doc.pages[p]};
        const QString text = plainText(one);
        SCOPED_TRACE(QString("page %1\n%2").arg(p + 1).arg(text).toStdString());
        const QStringList lines = text.split('\n');
        ASSERT_GE(lines.size(), 8);
        EXPECT_TRUE(lines[0].contains("TALVIR GENERAL HOSPITAL"));
        EXPECT_TRUE(has(text, R"(Code\s+Examination\s+Qty\s+Amount)"));
        EXPECT_TRUE(text.contains("SANTOS, JUAN PEREZ"));
        EXPECT_TRUE(text.contains(QString("Page %1 of %2").arg(p + 1).arg(doc.pageCount())));
        // One comparison checks both sides: the total is on the last page and on no earlier one.
        EXPECT_EQ(text.contains("TOTAL"), p == doc.pageCount() - 1);
        // Picks the code cells by their exact form, so "EXAMINATION NUMBER 7" is passed over.
        // Collecting them page by page keeps the printed order, and a row dropped or repeated at a
        // page break changes the list.
        for (const Item& it : doc.pages[p].items)
            if (it.kind == Item::Kind::Text && has(it.text, "^E\\d{3}$")) {
                seen << it.text;
                EXPECT_LE(it.rect.bottom(), footerTop) << it.text.toStdString(); // never under the page footer
            }
    }
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected << QString::asprintf("E%03d", i);
    EXPECT_EQ(seen, expected); // every row once, in order
    EXPECT_TRUE(has(plainText(doc), QString(R"(TOTAL\s+%1)").arg(QLocale(QLocale::English).toString(total, 'f', 2))));
}

// The rows come sorted by section in descending order, so XR has to precede US both on paper and
// in the group tree: groups follow the order of the rows and are not sorted again.
TEST_F(ReportTest, GroupsTotalTheirRowsAndListTheGroupTree)
{
    addPatient("H1", "A", "B", "C");
    addCharge("1", "S1", "XR", "H1", "XR001", "CHEST PA", 350);
    addCharge("2", "S1", "XR", "H1", "XR002", "SKULL", 75);
    addCharge("3", "S2", "US", "H1", "US001", "WHOLE ABDOMEN", 1850.5);
    const QString path = writeDefinition("groups.rpt", R"(<report name="Groups" title="Census">
  <page size="a5" margins="10"/>
  <data><query name="Rows">SELECT RevenueID, ItemID, Exam, Amount FROM ..tbRadiologyRequests
                              ORDER BY RevenueID DESC, ItemID</query></data>
  <layout>
    <group column="RevenueID">
      <header height="6"><text x="0" y="0" w="100" h="5" bold="true">Section {RevenueID}</text></header>
      <footer height="6"><text x="0" y="0" w="120" h="5">Subtotal {RevenueID}: {sum(Amount)|0.00} ({count()} exams)</text></footer>
    </group>
    <detail data="Rows" height="5"><text x="5" y="0" w="100" h="5">{@RecordNumber}. {ItemID} {Exam}</text></detail>
    <reportFooter height="6"><text x="0" y="0" w="120" h="5">Grand total {sum(Amount)|#,##0.00}</text></reportFooter>
  </layout>
</report>)");
    auto report = Report::open(path, db());
    const Document& doc = report->document();
    const QString text = plainText(doc);
    // The record number runs on through the groups (1 and 2, then 3), while sum and count start
    // again in each: 350 + 75 = 425.00 for two exams.
    EXPECT_TRUE(has(
        text, R"(Section XR\s*\n\s*1\. XR001 CHEST PA\s*\n\s*2\. XR002 SKULL\s*\n\s*Subtotal XR: 425\.00 \(2 exams\))"))
        << text.toStdString();
    EXPECT_TRUE(has(text, R"(Section US\s*\n\s*3\. US001 WHOLE ABDOMEN\s*\n\s*Subtotal US: 1850\.50 \(1 exams\))"))
        << text.toStdString();
    // The same sum(Amount) covers all rows when it stands in the report footer: 425 + 1850.5 =
    // 2275.5. The comma comes from this field's pattern; the subtotals' 0.00 gives none.
    EXPECT_TRUE(text.contains("Grand total 2,275.50"));
    ASSERT_EQ(doc.groups.size(), 2u);
    EXPECT_EQ(doc.groups[0].label, "XR");
    EXPECT_EQ(doc.groups[1].label, "US");
}

// The detail names no data, so it prints once, and its growing text has to be split between pages.
// The 150 numbered lines make a lost, repeated or misplaced line visible.
TEST_F(ReportTest, ATextLongerThanAPageContinuesOnTheNextPagesUnderTheirHeader)
{
    const QString path = writeDefinition("result.rpt", R"(<report name="Result">
  <page size="a5" margins="10"/>
  <parameters><parameter name="Findings"/></parameters>
  <layout>
    <pageHeader height="8"><text x="0" y="0" w="128" h="6" bold="true">RADIOLOGY RESULT</text></pageHeader>
    <detail height="10"><text x="0" y="2" w="128" h="6" grow="true">{?Findings}</text></detail>
    <reportFooter height="10"><text x="0" y="2" w="128" h="6">END OF REPORT</text></reportFooter>
  </layout>
</report>)");
    QStringList findings;
    for (int i = 1; i <= 150; ++i)
        findings << QString::asprintf("Finding %03d: the liver is normal in size and echo pattern.", i);
    auto report = Report::open(path, db());
    fillParameters(*report, {findings.join('\n')}, false);
    const Document& doc = report->document();
    ASSERT_GT(doc.pageCount(), 2);
    QStringList seen;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The header must be the first row on each page, those that only continue the text
        // included.
        const auto rows = textRows(doc.pages[p]);
        EXPECT_EQ(rows.front().front()->text, "RADIOLOGY RESULT") << "page " << p + 1;
        for (const auto& row : rows)
            for (const Item* it : row)
                if (it->text.startsWith("Finding"))
                    seen << it->text.left(11);
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QString::asprintf("Finding %03d", i);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(plainText(doc).trimmed().endsWith("END OF REPORT"));
}

// Covers the values a pattern does not fit as well as those it does: text that is no number or no
// date is shown unchanged, a null value shows as nothing, and an empty pattern leaves the value as
// it is.
TEST(ReportFormats, FieldsShowNumbersAndDatesThroughTheirPattern)
{
    struct Case {
        QVariant value;
        const char* format;
        const char* shown;
    };
    // A text holding a number is formatted as one. With # before the point no zero is put there,
    // so 0.5 reads .50. In date patterns mm is the month and nn the minutes: 14:05 becomes 02:05
    // PM.
    const Case cases[] = {
        {1625.5, "0.00", "1625.50"},
        {QString("1200.5"), "#####.00", "1200.50"},
        {0.5, "#####.00", ".50"},
        {QString("not a number"), "0.00", "not a number"},
        {QString("2026-03-15 09:30:00"), "mm/dd/yyyy", "03/15/2026"},
        {QDateTime(QDate(2026, 3, 15), QTime(14, 5)), "mm/dd/yyyy hh:nn AM/PM", "03/15/2026 02:05 PM"},
        {QString("no date"), "mm/dd/yyyy", "no date"},
        {QVariant(), "0.00", ""},
        {QString("as is"), "", "as is"},
    };
    for (const auto& c : cases) {
        // The kind is derived from the pattern alone, before a value is seen. It is asserted
        // because the next line dereferences it.
        const auto kind = classifyFormat(c.format);
        ASSERT_TRUE(kind.has_value()) << c.format;
        EXPECT_EQ(formatValue(c.value, c.format, *kind), QString(c.shown)) << c.format;
    }
}
