/*
 * Tests the ModFunc calls through which a report is opened, filled, pointed at a database,
 * previewed and printed. They share one open report, ModFunc::gReport: OpenReport puts it there,
 * OpenReportWithCompany then works on one of its subreports, and PreviewReport and ShowReport
 * empty it when they are done, while OpenReportWithCompanyAddress prints and keeps it. Refusals
 * come back as false and a message, which the tests read from the recording user interface.
 * Windows are driven by handlers set before the call, because the call returns only once the
 * window has closed.
 */
#include "common/modfunc_reports.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"
#include "platform/reports/render.h"
#include "platform/reports/runner.h"
#include "report_fixture.h"
#include <QPrinter>

using namespace talvir;
using namespace talvir::reports;
using talvir::reports::testing::ReportTest;

namespace {

// A report with a string, a date and a number parameter, a table read from
// whatever database it is pointed at, and a subreport.
const char* kForm = R"(<report name="Form" title="Request Form">
  <page size="a5" margins="10"/>
  <parameters>
    <parameter name="SlipNo"/>
    <parameter name="From" type="date"/>
    <parameter name="Copies" type="number"/>
  </parameters>
  <data><query name="Hospital">SELECT Company FROM ..tbHospitalInfo</query></data>
  <layout>
    <reportHeader height="30">
      <text x="0" y="0" w="120" h="5">Name [{@HospitalName}] Address [{@HospitalAddress}]</text>
      <text x="0" y="5" w="120" h="5">Slip [{?SlipNo}] From [{?From|mm/dd/yyyy}] Copies [{?Copies}]</text>
      <text x="0" y="10" w="120" h="5">Read from [{Hospital.Company}]</text>
    </reportHeader>
    <reportFooter height="6"><place subreport="ItemCharged" x="5" w="100"/></reportFooter>
  </layout>
  <subreport name="ItemCharged">
    <parameters><parameter name="SlipNo"/><parameter name="RevenueId"/><parameter name="HospNum"/></parameters>
    <data><query name="Items">SELECT ItemID, Exam FROM ..tbRadiologyRequests
                               WHERE ChargeSlipNum = {?SlipNo} AND RevenueID = {?RevenueId} AND HospNum = {?HospNum}
                               ORDER BY ItemID</query></data>
    <layout>
      <reportHeader height="5"><text x="0" y="0" w="100" h="5">Items of [{@HospitalName}] [{@HospitalAddress}]</text></reportHeader>
      <detail data="Items" height="5"><text x="0" y="0" w="100" h="5">- {ItemID} {Exam}</text></detail>
    </layout>
  </subreport>
</report>)";

// Gives each test a logged-in session, the form definition on disk, and a printer that writes
// numbered PDF files.
class Runner : public ReportTest {
  protected:
    // The session's hospital name and the name in the hospital table differ on purpose, so a text
    // on the page tells which of the two it was taken from.
    void SetUp() override
    {
        ReportTest::SetUp();
        logIn();
        session().gHospitalName = "TALVIR GENERAL HOSPITAL";
        session().gHospitalAddress = "123 Rizal Avenue";
        givenHospital("HOSPITAL ROW NAME", "HOSPITAL ROW ADDRESS", "DEMO");
        form = writeDefinition("Form.rpt", kForm);
        // Prints go to PDF files the test can read.
        setPrinterSetup([this](QPrinter& p) {
            // Each printer setup takes the next number, so the first print goes to print1.pdf. The
            // counter moves when a printer is set up, before it is known whether anything will be
            // printed.
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir.path() + QString("/print%1.pdf").arg(++prints));
        });
    }
    void TearDown() override
    {
        // The setup function holds this fixture's pointer, and release hooks hold variables of a
        // test. All are cleared, and the shared report is dropped, before the base class takes its
        // own things down.
        setPrinterSetup({});
        frmReport::setReleaseHook({});
        ModFunc::gReport.reset();
        ReportTest::TearDown();
    }

    // Needs an open report: gReport is dereferenced without a check, so call this before a preview
    // or print empties it.
    QString shown() { return plainText(ModFunc::gReport->document()); }

    QString form;
    int prints = 0;
};

} // namespace

// Callers may write backslashes and any mixture of upper and lower case; both have to find the
// file on a system where neither would match by itself. An empty path counts as no file.
TEST_F(Runner, FileExistsAnswersOnlyForAFileAndMatchesNamesAsCallersWriteThem)
{
    const QString slip = reportPath("ChargeSlip_NewFormat.rpt");
    struct Case {
        QString path;
        bool exists;
    } cases[] = {
        {slip, true},
        {programDir() + "\\Reports\\ChargeSlip_NewFormat.rpt", true},
        {programDir() + "/REPORTS/chargeslip_newformat.RPT", true},
        {programDir() + "/Reports/NoSuchReport.rpt", false},
        {programDir() + "/Reports", false}, // a folder is no file
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModFunc::FileExists(c.path), c.exists) << c.path.toStdString();
}

TEST_F(Runner, AMissingFileIsReportedWithTheMessageCallersShow)
{
    // The message has to repeat the path as the caller wrote it, backslashes and upper-case ending
    // included, not in the form used for the search.
    const QString path = programDir() + "\\Reports\\NoSuchReport.RPT";
    EXPECT_FALSE(ModFunc::OpenReport(path, "RADIOLOGY", {"x"}));
    EXPECT_FALSE(ModFunc::gReport);
    const auto m = ui_->lastMessage();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "The file " + path + " does not exist. Please inform Technical Support.");
    EXPECT_EQ(m->icon, ui::Icon::Critical);
    // The title is put together from the version numbers the build defines, so the test need not
    // change with a new version.
    EXPECT_EQ(m->title, QString("%1 %2.%3").arg(ui::appTitle()).arg(TALVIR_VERSION_MAJOR).arg(TALVIR_VERSION_MINOR));

    ModFunc::ShowMissingReportFile(path);
    EXPECT_EQ(ui_->lastMessage()->text, m->text);

    // A faulty file is shown with its name and line, and nothing is left open.
    const QString broken = writeDefinition("Broken.rpt", "<report name=\"B\">\n  <layout>\n    <detail/>\n"
                                                         "  </layout>\n</report>\n");
    EXPECT_FALSE(ModFunc::OpenReport(broken, "RADIOLOGY", {}));
    // The detail element stands on the third line of the text written above, and the message has
    // to give that number so the faulty place can be found.
    EXPECT_EQ(ui_->lastMessage()->text, broken + ", line 3: <detail> needs the attribute \"height\"");
    EXPECT_FALSE(ModFunc::gReport);
}

TEST_F(Runner, ParametersAreFilledByPositionSurplusIgnoredMissingLeftWithoutValue)
{
    // Five values for three parameters: the last two are dropped without a message. The database
    // name is given in lower case and is accepted.
    ASSERT_TRUE(ModFunc::OpenReport(form, "patient_data", {"C100X", "03/15/2026", 2, "surplus", "values"}));
    EXPECT_EQ(ModFunc::gReport->parameterValue(0), QVariant("C100X"));
    EXPECT_EQ(ModFunc::gReport->parameterValue(2), QVariant(2));
    // OpenReport hands the value over unchanged: a date text stays text.
    EXPECT_EQ(ModFunc::gReport->parameterValue(1), QVariant("03/15/2026"));
    // The text date and its mm/dd/yyyy pattern give the same characters, so here the page does not
    // tell a text from a date; the parameter check above does.
    EXPECT_TRUE(shown().contains("Slip [C100X] From [03/15/2026] Copies [2]"));

    ASSERT_TRUE(ModFunc::OpenReport(form, "patient_data", {"C7"}));
    // A parameter that got nothing holds no value at all, which differs from holding an empty
    // text. Opening again also shows that values of the earlier opening do not stay behind.
    EXPECT_FALSE(ModFunc::gReport->parameterValue(1).has_value());
    EXPECT_FALSE(ModFunc::gReport->parameterValue(2).has_value());
    EXPECT_TRUE(shown().contains("Slip [C7] From [] Copies []"));

    ASSERT_TRUE(ModFunc::OpenReport(form, "patient_data", {}));
    EXPECT_TRUE(shown().contains("Slip [] From [] Copies []"));
    // Values left out are normal use, so none of the three openings may show a message.
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(Runner, PreviewSetsTheHospitalTextsAndReadsDateParametersAsDates)
{
    // The handler runs while the preview is open, the only time when both the window and gReport
    // can be looked at.
    ui_->onModal("frmReport", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Request Form Preview");
        auto* frm = static_cast<frmReport*>(w);
        EXPECT_EQ(frm->crvReport()->reportSource(), ModFunc::gReport);
        EXPECT_TRUE(frm->crvReport()->displayGroupTree());
        // Unlike OpenReport, the preview turns the text into a date, month first: "3/15/2026"
        // becomes 15 March 2026 and prints as 03/15/2026, with the zero added by the pattern.
        EXPECT_EQ(ModFunc::gReport->parameterValue(1), QVariant(QDate(2026, 3, 15)));
        const QString text = shown();
        EXPECT_TRUE(text.contains("Name [TALVIR GENERAL HOSPITAL] Address [123 Rizal Avenue]")) << text.toStdString();
        EXPECT_TRUE(text.contains("From [03/15/2026]"));
        return 0;
    });
    ModFunc::PreviewReport("PATIENT_DATA", form, "Request Form Preview", true, {"C1", "3/15/2026", 1});
    // Shows that the window was really opened; without it the expectations in the handler could be
    // skipped unnoticed.
    ASSERT_EQ(ui_->calls().back().kind, "modal");
    EXPECT_FALSE(ModFunc::gReport); // emptied when the window closed

    // A text that is no date is refused, naming the parameter.
    ModFunc::PreviewReport("PATIENT_DATA", form, "Request Form Preview", false, {"C1", "15/03/2026"});
    EXPECT_TRUE(ui_->lastMessage()->text.contains("the value \"15/03/2026\" of the parameter \"From\" is not a date"));
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith(form));
    EXPECT_FALSE(ModFunc::gReport);
}

// The definition writes its tables without a database name, as "..tbHospitalInfo", which leaves
// the database to be set when the report is opened.
TEST_F(Runner, TablesReadFromTheDatabaseTheyArePointedAt)
{
    ASSERT_TRUE(ModFunc::OpenReport(form, "Patient_Data", {}));
    // The caller's "Patient_Data" has to arrive in upper case on each of the report's tables.
    for (const auto& t : ModFunc::gReport->tables())
        EXPECT_EQ(t.database, "PATIENT_DATA");
    EXPECT_TRUE(shown().contains("Read from [HOSPITAL ROW NAME]"));

    // Pointed at the radiology database, the hospital table is not there.
    ModFunc::SetReportTableLogOn(ModFunc::gReport->tables().front(), "RADIOLOGY");
    // The report was laid out successfully just above. The error shows that the tables are read
    // again after being pointed elsewhere and the earlier pages are not handed out.
    EXPECT_THROW(ModFunc::gReport->document(), ReportError);

    // A name that is no hospital database is refused.
    EXPECT_FALSE(ModFunc::OpenReport(form, "MASTER", {}));
    EXPECT_TRUE(ui_->lastMessage()->text.contains("there is no such database"));
}

// The main report is opened first, because a subreport is found by name in the open report. Each
// then has its own database and its own values by position; both have a parameter SlipNo, filled
// separately.
TEST_F(Runner, SubreportsTakeTheirOwnParametersAndTheHospitalName)
{
    addPatient("H1", "SANTOS", "JUAN", "PEREZ");
    addCharge("1", "C100X", "XR", "H1", "XR001", "CHEST PA", 350);
    addCharge("2", "C100X", "XR", "H1", "XR002", "SKULL", 75);
    // Same slip and section as the other two rows but another patient, so only the subreport's
    // third parameter can keep it off.
    addCharge("3", "C100X", "XR", "H2", "XR003", "OTHER PATIENT", 75);
    ASSERT_TRUE(ModFunc::OpenReport(form, "PATIENT_DATA", {"C100X"}));
    ASSERT_TRUE(ModFunc::OpenReportWithCompany("ItemCharged", "RADIOLOGY", {"C100X", "XR", "H1"}));
    const QString text = shown();
    EXPECT_TRUE(text.contains("Name [] Address []")) << text.toStdString(); // the main report gets no texts
    // This call sets the hospital name alone; the address stays empty, which the second pair of
    // brackets shows.
    EXPECT_TRUE(text.contains("Items of [TALVIR GENERAL HOSPITAL] []"));
    EXPECT_TRUE(text.contains("- XR001 CHEST PA"));
    EXPECT_TRUE(text.contains("- XR002 SKULL"));
    EXPECT_FALSE(text.contains("OTHER PATIENT"));

    EXPECT_FALSE(ModFunc::OpenReportWithCompany("HospitalBill", "RADIOLOGY", {}));
    EXPECT_TRUE(ui_->lastMessage()->text.contains("the report has no subreport \"HospitalBill\""));
}

// With the third argument true, ShowReport prints without opening the report window. Whether the
// printer dialog comes first depends on the session's gPrintOptions.
TEST_F(Runner, DirectPrintAsksForThePrinterOnlyWhenThePrintOptionIsOn)
{
    ASSERT_TRUE(ModFunc::OpenReport(form, "PATIENT_DATA", {"C100X"}));
    ModFunc::ShowReport(false, "Radiology Request Form", true, "", "", "");
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(pdfText(dir.path() + "/print1.pdf").contains("Slip [C100X]"));
    EXPECT_FALSE(ModFunc::gReport);
    // Neither a printer dialog nor, as checked below, a report window may be among the recorded
    // calls.
    for (const auto& c : ui_->calls())
        EXPECT_NE(c.kind, "print");
    EXPECT_FALSE(std::any_of(ui_->calls().begin(), ui_->calls().end(),
                             [](auto& c) { return c.kind == "modal" && c.text == "frmReport"; }));

    session().gPrintOptions = true;
    // The answer is set beforehand, as the dialog appears and is answered inside ShowReport.
    ui_->answerPrint(false); // the user cancels the printer dialog
    ASSERT_TRUE(ModFunc::OpenReport(form, "PATIENT_DATA", {"C101X"}));
    ModFunc::ShowReport(false, "Radiology Request Form", true, "", "", "");
    EXPECT_EQ(ui_->calls().back().kind, "print");
    EXPECT_FALSE(QFile::exists(dir.path() + "/print2.pdf"));
    // A cancelled print also ends with the shared report emptied, just as a completed one does.
    EXPECT_FALSE(ModFunc::gReport);
}

TEST_F(Runner, OpenReportWithCompanyAddressPrintsOnceAndKeepsTheReport)
{
    session().gPrintOptions = true; // a print at opening never asks
    // Opening, setting the hospital texts and printing happen in this one call. The third
    // parameter gets no value, which does not stop the print.
    ASSERT_TRUE(ModFunc::OpenReportWithCompanyAddress(form, "PATIENT_DATA", {"C5", "12/01/2026"}));
    EXPECT_EQ(prints, 1);
    const QString text = pdfText(dir.path() + "/print1.pdf");
    EXPECT_TRUE(text.contains("Name [TALVIR GENERAL HOSPITAL]"));
    EXPECT_TRUE(text.contains("From [12/01/2026]"));
    // The report stays open here, unlike after ShowReport, so the caller can go on using it.
    ASSERT_TRUE(ModFunc::gReport);
    EXPECT_TRUE(ui_->calls().empty() || ui_->calls().back().kind != "print");
}

TEST_F(Runner, ShowReportHandsTheRequestDataToTheWindowForTheRelease)
{
    std::vector<ReleaseRequest> released;
    // The hook only records the request, so the test sees what would be released without any
    // release being carried out.
    frmReport::setReleaseHook([&](const ReleaseRequest& r) { released.push_back(r); });
    ui_->onModal("frmReport", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "RADIOLOGY RESULT - Request Form"); // the caller's caption and the document
        // The print button starts the release. Its request carries the three texts given to
        // ShowReport, which the window held until then.
        test::click(test::child(w, "cmdPrint"));
        return 1;
    });
    ASSERT_TRUE(ModFunc::OpenReport(form, "PATIENT_DATA", {"C1"}));
    ModFunc::ShowReport(false, "RADIOLOGY RESULT", false, "R77", "tbXRResult", "H1");
    // Asserted, as the lines below index the first entry; a count of two would mean one print
    // released twice.
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].requestNum, "R77");
    EXPECT_EQ(released[0].resultTable, "tbXRResult");
    EXPECT_EQ(released[0].hospNum, "H1");
    EXPECT_EQ(prints, 1);
    EXPECT_FALSE(ModFunc::gReport);
}

// A print at once on a workstation without a printer says so and shows the
// report in its window, where it can be saved as a PDF file; that window
// releases nothing, as the print at once would not have.
TEST_F(Runner, APrintAtOnceWithoutAPrinterSaysSoAndShowsTheReportToSaveAsPdf)
{
    // What a workstation without any printer gives: a PDF printer with no file.
    setPrinterSetup([](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString());
    });
    std::vector<ReleaseRequest> released;
    frmReport::setReleaseHook([&](const ReleaseRequest& r) { released.push_back(r); });
    const QString pdf = dir.path() + "/slip.pdf";
    QStringList shown;
    ui_->onModal("frmReport", [&](QWidget* w) {
        shown << w->windowTitle();
        // The message has to be there before the window opens, so the user knows why it appears.
        EXPECT_EQ(ui_->messages().last(), noPrinterMessage());
        ui_->answerFile(pdf);
        test::click(test::child(w, "imgPDF"));
        // The request data were passed to ShowReport, yet this click must neither print nor
        // release anything, and the PDF saved just before is not affected.
        test::click(test::child(w, "cmdPrint")); // still no printer: said again, the window stays
        EXPECT_EQ(ui_->messages().last(), noPrinterMessage());
        return 0;
    });
    ASSERT_TRUE(ModFunc::OpenReport(form, "PATIENT_DATA", {"C100X"}));
    ModFunc::ShowReport(false, "Radiology Request Form", true, "R77", "tbXRResult", "H1");
    // One entry means that the window opened once and was not opened again by the failed print
    // inside it.
    EXPECT_EQ(shown, QStringList{"Radiology Request Form"});
    EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
    EXPECT_TRUE(pdfText(pdf).contains("Slip [C100X]"));
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(ModFunc::gReport);

    // The print at opening does the same.
    ASSERT_TRUE(ModFunc::OpenReportWithCompanyAddress(form, "PATIENT_DATA", {"C5", "12/01/2026"}));
    // The handler is still set and has added a second title. No caption is passed at opening, so
    // the window takes the report's own title, "Request Form".
    EXPECT_EQ(shown, (QStringList{"Radiology Request Form", "Request Form"}));
}
