/*
 * Drives the report window and its viewer by clicks on named controls and checks what they leave
 * behind: exported files, printed PDFs, release requests, log phrases and messages. The Viewer
 * fixture opens a filled charge slip in a shown frmReport and sets hooks that record into its
 * members, so a test clicks and then compares. Answers for file and printer dialogs are set before
 * the click, because the dialog runs inside it. The zip reader at the top lets the tests look into
 * an exported workbook.
 */
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"
#include "platform/reports/runner.h"
#include "report_fixture.h"
#include "support/printhooks.h"
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <zlib.h>

using namespace talvir;
using namespace talvir::reports;
using talvir::reports::testing::ReportTest;

namespace {

// Reads a little-endian number of up to four bytes, starting with the highest: 34 12 gives 0x12
// first, then 0x1234. The cast to an unsigned byte keeps values from 0x80 up from being extended
// with their sign. All bytes must lie within the array.
quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(b[at + i]);
    return v;
}

// One member of a zip file (an .xlsx workbook is one), inflated.
QByteArray zipEntry(const QString& path, const QString& name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    // This signature marks the record that ends a zip file and tells where its directory is. It is
    // searched from the back because the record stands at the end. The length is given explicitly
    // since the bytes are not ordinary text.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // The end record holds the offset of the directory at byte 16 and the number of entries at
    // byte 10.
    qsizetype at = le(zip, end + 16, 4);
    const int entries = static_cast<int>(le(zip, end + 10, 2));
    for (int i = 0; i < entries; ++i) {
        const int method = static_cast<int>(le(zip, at + 10, 2));
        // The sizes are taken from the directory, since the header in front of the data may hold
        // zeros when the file was written as a stream.
        const quint32 packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const int nameLen = static_cast<int>(le(zip, at + 28, 2));
        const qsizetype local = le(zip, at + 42, 4);
        const QString entry = QString::fromUtf8(zip.mid(at + 46, nameLen));
        // Moves on to the next directory entry: 46 fixed bytes, then the name, extra field and
        // comment, each of its own length. The right side still uses the old position, so name and
        // local offset have to be read before this line.
        at += 46 + nameLen + le(zip, at + 30, 2) + le(zip, at + 32, 2);
        if (entry != name)
            continue;
        // The header in front of the data has 30 fixed bytes and its own name and extra lengths.
        // These are read again here because its extra field may differ in length from the one in
        // the directory.
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        // Method 0 means stored without compression, so the bytes are returned as they are.
        if (method == 0)
            return zip.mid(data, size);
        // The buffer has the full unpacked size from the start, which lets a single inflate call
        // with Z_FINISH do the whole member.
        QByteArray out(static_cast<qsizetype>(size), '\0');
        z_stream s{};
        // Negative window bits tell zlib to expect raw deflate data, which is what a zip member
        // holds; with the positive value it would look for a zlib header and fail.
        inflateInit2(&s, -MAX_WBITS);
        // zlib may declare this pointer without const; inflate only reads from it.
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
        s.avail_in = packed;
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = size;
        inflate(&s, Z_FINISH);
        inflateEnd(&s);
        return out;
    }
    return {};
}

// Its charges are 350 and 1200.5, so the tests look for a total of 1550.5. The window is shown for
// real, because the tests check which controls are visible.
class Viewer : public ReportTest {
  protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addPatient("H000001", "SANTOS", "JUAN", "PEREZ");
        addCharge("1001", "C100X", "XR", "H000001", "XR001", "CHEST PA", 350);
        addCharge("1002", "C100X", "XR", "H000001", "XR004", "LUMBOSACRAL APL", 1200.5);
        report = Report::open(reportPath("ChargeSlip_NewFormat.rpt"), db());
        fillParameters(*report, {"C100X", "260001", "XR", "123 Rizal Avenue", "TALVIR GENERAL HOSPITAL", "ANA"}, false);
        frm = std::make_unique<frmReport>();
        frm->setWindowTitle("Radiology Request Form");
        // The source is set before viewReport(), which lays it out; the assertion stops the set-up
        // if that fails.
        frm->crvReport()->setReportSource(report);
        ASSERT_TRUE(frm->crvReport()->viewReport());
        frm->show();
        frmReport::setReleaseHook([this](const ReleaseRequest& r) {
            released.push_back(r);
            // The printout is complete by the time the release is asked for.
            releasedAfterPrint = QFile::exists(dir.path() + QString("/print%1.pdf").arg(prints));
        });
        frmReport::setActionLogHook([this](const QString& phrase) { logged << phrase; });
        setPrinterSetup([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            // Counts printer setups, so a cancelled print uses up a number too and the next one
            // goes to the following file.
            p.setOutputFileName(dir.path() + QString("/print%1.pdf").arg(++prints));
        });
    }
    void TearDown() override
    {
        // The window goes first, while the database and the hooks it may call are still in place.
        frm.reset();
        test::forgetPrintHooks();
        ReportTest::TearDown();
    }

    // Finds a control of the report window by its object name, so renaming a control in the form
    // breaks the tests that use it.
    template <class T = QWidget> T* control(const char* name) { return test::child<T>(frm.get(), name); }

    std::shared_ptr<Report> report;
    std::unique_ptr<frmReport> frm;
    std::vector<ReleaseRequest> released;
    QStringList logged;
    int prints = 0;
    bool releasedAfterPrint = false;
};

} // namespace

TEST_F(Viewer, TheMorePanelsExportButtonsWriteASpreadsheetAndRichText)
{
    auto* more = control<QFrame>("pctMore");
    ASSERT_TRUE(more);
    // The panel has to start hidden, or the check after the click would prove nothing.
    EXPECT_FALSE(more->isVisible());
    QTest::mouseClick(control("cmdMore"), Qt::LeftButton);
    EXPECT_TRUE(more->isVisible());
    for (const char* name : {"imgPrint", "imgExcel", "imgRTF", "lblPrint", "lblExcel", "lblRTF"})
        EXPECT_TRUE(control(name)->isVisible()) << name;
    EXPECT_EQ(control<QLabel>("lblExcel")->text(), "Export Report to Microsoft Excel Document");
    ASSERT_TRUE(frm->findChild<CommonDialog*>("dlgOpen"));

    const QString xlsx = dir.path() + "/slip"; // the extension is added
    ui_->answerFile(xlsx);
    QTest::mouseClick(control("imgExcel"), Qt::LeftButton);
    EXPECT_EQ(ui_->calls().back().kind, "saveFile");
    EXPECT_EQ(ui_->calls().back().text, "Microsoft Excel (*.xlsx)");
    // A workbook keeps its texts in a shared table and its numbers in the sheet, so the two are
    // read from separate members.
    const QByteArray strings = zipEntry(xlsx + ".xlsx", "xl/sharedStrings.xml");
    const QByteArray sheet = zipEntry(xlsx + ".xlsx", "xl/worksheets/sheet1.xml");
    for (const char* s : {"TALVIR GENERAL HOSPITAL", "CHARGE SLIP", "SANTOS, JUAN PEREZ", "LUMBOSACRAL APL", "TOTAL"})
        EXPECT_TRUE(strings.contains(s)) << s;
    // Amounts are numbers in the sheet, not text.
    EXPECT_TRUE(sheet.contains("<v>1200.5</v>")) << sheet.left(2000).toStdString();
    // The total, 350 + 1200.5, is a plain number as well. The rich text further down has the
    // printed form, 1,550.50.
    EXPECT_TRUE(sheet.contains("<v>1550.5</v>"));

    const QString rtf = dir.path() + "/slip.rtf";
    ui_->answerFile(rtf);
    QTest::mouseClick(control("imgRTF"), Qt::LeftButton);
    EXPECT_EQ(ui_->calls().back().text, "Rich Text Format (*.rtf)");
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("{\\rtf1"));
    for (const char* s : {"TALVIR GENERAL HOSPITAL", "CHARGE SLIP", "LUMBOSACRAL APL", "1,200.50", "1,550.50"})
        EXPECT_TRUE(text.contains(s)) << s;

    // A dialog closed without a name exports nothing and says nothing.
    const int before = static_cast<int>(ui_->calls().size());
    // No file name has been set for this click, so the dialog comes back empty.
    QTest::mouseClick(control("imgRTF"), Qt::LeftButton);
    // Just one more recorded call, the file dialog itself; a message after it would make it two.
    EXPECT_EQ(static_cast<int>(ui_->calls().size()), before + 1);
    EXPECT_TRUE(ui_->messages().isEmpty());
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(Viewer, AnExportThatCannotBeWrittenIsReported)
{
    // The folder does not exist, so writing fails only after the dialog has been answered.
    ui_->answerFile(dir.path() + "/no/such/folder/slip.rtf");
    QTest::mouseClick(control("cmdMore"), Qt::LeftButton);
    QTest::mouseClick(control("imgRTF"), Qt::LeftButton);
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages()[0].contains("slip.rtf"));
}

// The window goes through a cancelled print first and a completed one next, so the same request
// data show both outcomes.
TEST_F(Viewer, PrintReleasesAResultOnlyOnceItIsPrintedThenCloses)
{
    frm->setRequestNum("R1");
    frm->setHospNum("H000001");
    frm->setREsultTable("tbXRResult");

    // With the print option on, a cancelled printer dialog prints nothing,
    // releases nothing, and leaves the window open.
    frmReport::setPrintOptionsHook([] { return true; });
    ui_->answerPrint(false);
    QTest::mouseClick(control("cmdPrint"), Qt::LeftButton);
    EXPECT_EQ(prints, 1);                                    // the printer was set up ...
    EXPECT_FALSE(QFile::exists(dir.path() + "/print1.pdf")); // ... and never printed on
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(frm->isVisible());

    // No answer is set this time, and the print goes through. It is the second printer setup,
    // hence print2.pdf.
    QTest::mouseClick(control("cmdPrint"), Qt::LeftButton);
    EXPECT_TRUE(pdfText(dir.path() + "/print2.pdf").contains("LUMBOSACRAL APL"));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].requestNum, "R1");
    EXPECT_EQ(released[0].hospNum, "H000001");
    EXPECT_EQ(released[0].resultTable, "tbXRResult");
    EXPECT_TRUE(releasedAfterPrint);
    EXPECT_FALSE(frm->isVisible());
    // A single phrase after two clicks: the cancelled print, which left the window open, wrote
    // none.
    EXPECT_EQ(logged, QStringList{"Exit Verification of Result; "});
}

// Without a printer every print button says so and the window stays, with
// its PDF copy at hand; nothing is released.
TEST_F(Viewer, WithoutAPrinterPrintSaysSoKeepsTheWindowAndSavesAPdf)
{
    // What a workstation without any printer gives: a PDF printer with no file.
    setPrinterSetup([](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString());
    });
    for (const char* print : {"cmdPrint", "imgPrint", "btnPrintReport"}) {
        // Forgets the messages of the button before, so each button has to show its own and
        // exactly one.
        ui_->clear();
        QTest::mouseClick(control(print), Qt::LeftButton);
        EXPECT_EQ(ui_->messages(), QStringList{noPrinterMessage()}) << print;
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
        EXPECT_TRUE(frm->isVisible()) << print;
        // The dialog result is still 0, so the refused print has not ended the window as accepted.
        EXPECT_EQ(frm->result(), 0);
    }
    EXPECT_TRUE(released.empty());
    // The panel is open although cmdMore was not clicked in this test: the refused print opened it
    // to put the PDF button in view.
    EXPECT_TRUE(control("pctMore")->isVisible());
    EXPECT_EQ(control<QLabel>("lblPDF")->text(), "Save as PDF");
    const QString pdf = dir.path() + "/slip"; // the extension is added
    ui_->answerFile(pdf);
    // The caption beside an icon is pressed as the icon is.
    QTest::mouseClick(control("lblPDF"), Qt::LeftButton);
    EXPECT_EQ(ui_->calls().back().text, "PDF Document (*.pdf)");
    const QString text = pdfText(pdf + ".pdf");
    EXPECT_TRUE(text.contains("LUMBOSACRAL APL")) << text.toStdString();
}

// If one of caption and title contains the other, whatever the case, the fuller one is shown, and
// the caption when they are equal. Otherwise both are joined with a dash.
TEST(ReportWindow, TheTitleNamesTheDocument)
{
    // "Result" is part of "Radiology Result", so the title wins. "Charge Slip " shares too little
    // with "Cost Center Slip" and is joined to it with its trailing blank removed. With both empty
    // a fixed text is used.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "Cost Center Slip", "Cost Center Slip"},
        {"", "", "Report Window"},
        {"RADIOLOGY RESULT", "Radiology Result", "RADIOLOGY RESULT"},
        {"Request Form Preview", "Request Form", "Request Form Preview"},
        {"Result", "Radiology Result", "Radiology Result"},
        {"Charge Slip ", "Cost Center Slip", "Charge Slip - Cost Center Slip"},
        {"Print Result", "", "Print Result"},
    };
    for (const auto& [caption, title, shown] : cases)
        EXPECT_EQ(reportWindowTitle(caption, title), shown) << caption << " / " << title;
}

// The request number is set so that a release would be possible; neither of these buttons may ask
// for one, though both print.
TEST_F(Viewer, PrintWithoutClosingAndTheViewersOwnPrintButtonReleaseNothing)
{
    frm->setRequestNum("R1");
    QTest::mouseClick(control("cmdMore"), Qt::LeftButton);
    QTest::mouseClick(control("imgPrint"), Qt::LeftButton);
    QTest::mouseClick(control("imgPrint"), Qt::LeftButton);
    EXPECT_EQ(prints, 2);
    EXPECT_TRUE(frm->isVisible());

    // This button prints as well but closes the window, and only that closing writes the log
    // phrase; the two prints before it wrote none.
    QTest::mouseClick(control("btnPrintReport"), Qt::LeftButton);
    EXPECT_EQ(prints, 3);
    EXPECT_TRUE(QFile::exists(dir.path() + "/print3.pdf"));
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(logged, QStringList{"Exit Verification of Result; "});
}

TEST_F(Viewer, ClosingAnyReportWindowWritesTheLogPhraseOnce)
{
    frm->close();
    EXPECT_EQ(logged, QStringList{"Exit Verification of Result; "});

    // A log that fails is shown, and the window closes all the same.
    frmReport other;
    // Replaces the fixture's recording hook, so the second window meets a log that throws.
    frmReport::setActionLogHook([](const QString&) { throw std::runtime_error("log row is locked"); });
    other.show();
    // Closes the window by another way than close() above; both have to lead to the log.
    other.reject();
    EXPECT_FALSE(other.isVisible());
    // The user gets a plain sentence, and the exception's own text goes into the details.
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_EQ(ui_->errors()[0].text, "The action log could not be written.");
    EXPECT_EQ(ui_->errors()[0].details, "log row is locked");
}

TEST_F(ReportTest, TheViewerPagesThroughALongReport)
{
    addPatient("H1", "A", "B", "C");
    db().begin();
    for (int i = 0; i < 120; ++i)
        addCharge(QString::number(i), "S", "XR", "H1", QString::asprintf("E%03d", i), "EXAM", 1);
    db().commit();
    auto report = Report::open(reportPath("ChargeSlip_NewFormat.rpt"), db());
    // Only three of the slip's six parameters are given; the rest stay without a value, and the
    // report can still be shown.
    fillParameters(*report, {"S", "", "XR"}, false);
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReportSource(report);
    ASSERT_TRUE(viewer.viewReport());
    ASSERT_GT(viewer.pageCount(), 2);
    auto* page = test::child<QLabel>(&viewer, "lblPage");
    EXPECT_EQ(page->text(), QString("1 of %1").arg(viewer.pageCount()));
    QTest::mouseClick(test::child(&viewer, "btnNextPage"), Qt::LeftButton);
    // currentPage() counts from 0 while the label counts from 1, so the second page is 1 here.
    EXPECT_EQ(viewer.currentPage(), 1);
    QTest::mouseClick(test::child(&viewer, "btnLastPage"), Qt::LeftButton);
    // arg() replaces both marks with the same number, which gives a text such as "4 of 4".
    EXPECT_EQ(page->text(), QString("%1 of %1").arg(viewer.pageCount()));
    EXPECT_FALSE(test::child(&viewer, "btnNextPage")->isEnabled());

    const int width100 = test::child<QLabel>(&viewer, "imgPage")->width();
    viewer.zoom(200);
    // Twice the first width, with two pixels allowed for rounding the page to whole pixels at each
    // zoom.
    EXPECT_NEAR(test::child<QLabel>(&viewer, "imgPage")->width(), 2 * width100, 2);
}
