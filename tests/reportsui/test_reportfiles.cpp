/*
 * Prints reports of the reports UI against the demo database and checks the text on the paper,
 * mostly against figures the tests query from the tables themselves. The fixture works out the
 * month of the server's date, and print() carries a report code through launch values, a plan and
 * runPlan, with the modal report window answered by a handler that captures the document's text.
 * Tests change the shared session, such as section, site or department, before they print or build
 * a form, because the code under test reads it from there. Rows a test inserts are dated inside
 * that month so that the reports' date range takes them in.
 */
#include "platform/db/database.h"
#include "platform/base/text.h"
#include "reports_fixture.h"
#include "reportsui/dispatch.h"
#include "platform/reports/definition.h"
#include "platform/reports/export.h"
#include "platform/reports/render.h"
#include "reportsui/frmcensus.h"
#include "reportsui/frmdaterange.h"
#include "reportsui/frmreportbrowser.h"
#include "reportsui/screens.h"
#include <QApplication>
#include <algorithm>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace talvir;
using namespace talvir::reportsui;
using namespace talvir::test;

namespace {

// The report files over the demo department, for the month of the server's
// date, as a manager prints them.
class ReportFiles : public ReportsFixture {
  protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        registerReportsScreens();
        const QDate today = db().serverNow().date();
        // Both ends are inclusive days. One month on and one day back gives the right length for
        // any month: 1 February 2024 becomes 1 March, then 29 February.
        first_ = QDate(today.year(), today.month(), 1);
        last_ = first_.addMonths(1).addDays(-1);
    }

    QString start() const { return first_.toString("MM/dd/yyyy"); }
    QString end() const { return last_.toString("MM/dd/yyyy"); }

    // The text the code prints in the current section, and the window's title.
    QString print(const QString& code, const QString& revId = {}, const QString& patientType = {},
                  QString* title = nullptr)
    {
        LaunchValues v = sessionLaunchValues(code, revId, patientType, start(), end());
        DispatchMemory memory;
        // The callback answers DR001 at once, whatever flag it is given, so planning needs no
        // input from a user.
        const PlanOutcome o = planReport(v, memory, [](bool) { return std::optional<QString>("DR001"); });
        EXPECT_TRUE(o.plan) << code.toStdString();
        // EXPECT_TRUE lets the function run on, and ASSERT_TRUE cannot be used where a value is
        // returned, so this return keeps the missing plan from being dereferenced below.
        if (!o.plan)
            return {};
        QString text;
        capturePrint(&text, title);
        // This handler for the same window is registered after capturePrint's, and it fills the
        // text itself besides writing the PDF, so the caller gets the text either way. It does not
        // set the title.
        if (!pdf_.isEmpty())
            ui_->onModal("frmReport", [this, &text](QWidget*) {
                text = reports::plainText(ModFunc::gReport->document());
                reports::writePdf(ModFunc::gReport->document(), pdf_);
                return 0;
            });
        // Messages recorded by an earlier print must go first, since the checks below would put
        // them down to this report. Tests that print several reports in a row depend on it.
        ui_->clear();
        runPlan(*o.plan, QCoreApplication::applicationDirPath() + "/Reports", v, memory,
                [&v]() -> QVariant { return prepareWasteRows(userDb(), v); },
                [] {});
        // A recorded error fails the test under its report's code, yet the text is still returned,
        // so the caller's own checks run too. A test that expects an error must therefore call
        // runPlan itself.
        for (const auto& e : ui_->errors())
            ADD_FAILURE() << code.toStdString() << ": " << e.text.toStdString() << " " << e.details.toStdString();
        if (const auto m = ui_->lastMessage(); m && m->kind == "msgBox")
            ADD_FAILURE() << code.toStdString() << ": " << m->text.toStdString();
        return text;
    }

    // The line of the text that starts with the label, its blanks folded.
    static QString lineOf(const QString& text, const QString& label)
    {
        // simplified() trims the ends and folds runs of blanks, so "  GRAND TOTAL    12   18" is
        // compared as "GRAND TOTAL 12 18". The first matching line wins. Without a match the
        // result is empty, and a caller's check for a figure then fails.
        for (const QString& line : text.split('\n'))
            if (line.simplified().startsWith(label))
                return line.simplified();
        return {};
    }

    // First and last day of the server's month, both inclusive. The queries turn them into a
    // half-open range that ends at the midnight after last_.
    QDate first_, last_;
    QString pdf_; // where print() also writes the paper, when set
};

} // namespace

// Walks the dispatch table itself, so a newly added report is covered without a change here. Rows
// whose runner is Nothing have no report to print. A failed row does not stop the loop, and its
// number and code are in the message.
TEST_F(ReportFiles, EveryRowPrintsItsFileOverTheDemoDepartment)
{
    for (const auto& row : dispatchTable()) {
        if (row.runner == Runner::Nothing)
            continue;
        // A row that names no section is printed in XRAY, and one that names several is printed in
        // its first.
        const QString section = row.sections.value(0, "XRAY");
        static const QHash<QString, QStringList> sections = {
            {"XRAY", {"2", "XR", "X-RAY SECTION"}},     {"CTSCAN", {"1", "CT", "C.T. SCAN SECTION"}},
            {"MAMMO", {"5", "MM", "MAMMOGRAPHY SECTION"}}, {"NUCLEAR", {"7", "NU", "NUCLEAR SECTION"}},
            {"MRI", {"4", "MR", "MRI SECTION"}},       {"ULTRA", {"3", "US", "ULTRASOUND SECTION"}},
        };
        // The three values go to chooseSection in this order. They are indexed without a check, so
        // a section that stands first in a row of the dispatch table must have an entry above.
        const QStringList s = sections.value(section);
        chooseSection(section, s[0], s[1], s[2]);
        // Set anew for each row, so a site needed by one report does not carry over to the next.
        session().gSiteCode = row.sites.value(0, "DEMO");
        const QString text = print(QString::fromLatin1(row.code), "XR", "I");
        EXPECT_TRUE(text.contains("TALVIR DEMO GENERAL HOSPITAL")) << row.number << " " << row.code;
        EXPECT_TRUE(text.contains("123 Rizal Avenue")) << row.number << " " << row.code;
    }
}

// The logbook's columns stand apart on the paper: a patient's, an exam's or
// a doctor's name too long for its column is cut short of the next one, so
// a PDF reader (and a clerk) reads each column on its own.
TEST_F(ReportFiles, TheLogbooksColumnsStandApart)
{
    db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES"
              " ('H000901', 'MONTENEGRO-VILLACORTA', 'MARIA ESPERANZA', 'DE LOS SANTOS')");
    // The request falls on the second day of the month at 10:45, inside the printed range, and the
    // pattern below looks for that time. Type O and status V are expected on paper as OUT-PATIENT
    // and Verified.
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
              " RequestDate, PatientType, Status, DoctorID, DoctorName) VALUES ('LOG901', 'XR', 'H000901', '',"
              " 'XR002', 'CHEST PA AND LATERAL WITH BILATERAL OBLIQUE VIEWS', ?, 'O', 'V', '0',"
              " 'DR. MAXIMILIANO BUENAVENTURA-SANTIAGO')",
              {QDateTime(first_.addDays(1), QTime(10, 45))});
    const QString reader = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(reader.isEmpty()) << "pdftotext reads the printed logbook";
    QTemporaryDir dir;
    // Must be set before print(), which writes the PDF only when this path is filled. The
    // temporary directory removes the file when the test ends.
    pdf_ = dir.filePath("logbook.pdf");
    print("LOGBOOK", "XR", "");
    QProcess p;
    // The -layout option keeps the text of one printed row on one line, and the final dash sends
    // the result to standard output, where it is read below.
    p.start(reader, {"-layout", pdf_, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    QString line;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.contains("LOG901"))
            line = l;
    // Date and time, request, hospital number, patient, exam, type, doctor,
    // status: each begins after a blank, never glued to the cut end of the
    // column before it.
    const QRegularExpression apart("10:45 AM\\s+LOG901\\s+H000901\\s+MONTENEGRO.*\\sCHEST PA .*\\sOUT-PATIENT\\s+"
                                   "DR\\. MAXIMILIANO .*\\sVerified");
    // The pattern lets the patient, exam and doctor be cut at any length, but asks for a blank
    // before the column that follows each of them.
    EXPECT_TRUE(apart.match(line).hasMatch()) << line.toStdString();

    // Whatever the names, each column's text stops short of the next column:
    // a text cut at its width never touches the column after it.
    const auto logbook = reports::loadDefinition(QCoreApplication::applicationDirPath() + "/Reports/LogbookReport.rpt");
    for (const reports::BandDef* band : {&logbook->layout.pageHeader, &logbook->layout.detail}) {
        // The page header's column captions stand below its titles.
        const double top = band == &logbook->layout.pageHeader ? 20 : 0;
        std::vector<QRectF> columns;
        for (const reports::ElementDef& e : band->elements)
            if (e.kind == reports::ElementDef::Kind::Text && e.rect.y() >= top)
                columns.push_back(e.rect);
        // The elements need not be defined from left to right, so they are sorted by their left
        // edge before neighbours are compared.
        std::sort(columns.begin(), columns.end(), [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
        // Eight captions and eight detail fields, one for each column listed above. An assertion,
        // because comparing too few columns would prove nothing.
        ASSERT_EQ(columns.size(), 8u);
        // A column whose right edge is at 100 needs its neighbour to start at 101.5 or later. The
        // message counts columns from 1.
        for (size_t i = 0; i + 1 < columns.size(); ++i)
            EXPECT_GE(columns[i + 1].left() - columns[i].right(), 1.5) << "column " << i + 1;
    }
}

TEST_F(ReportFiles, TheCensusEqualsTheRequestsAndTheIncomeTheSlipsPosted)
{
    // The upper bound is midnight after the last day and is compared with "<", so a request at
    // 23:59 on the last day counts and one at the following midnight does not.
    const QDateTime from(first_, QTime(0, 0)), to(last_.addDays(1), QTime(0, 0));
    // COALESCE keeps requests whose swfin is NULL. A bare comparison with 'C' would give NULL for
    // them and drop them from the count.
    const int requests = db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'XR'"
                                     " AND RequestDate >= ? AND RequestDate < ? AND COALESCE(swfin, '') <> 'C'",
                                     {from, to})
                             .toInt();
    const int admitted = db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'XR'"
                                     " AND RequestDate >= ? AND RequestDate < ? AND COALESCE(swfin, '') <> 'C'"
                                     " AND PatientType = 'I'",
                                     {from, to})
                             .toInt();
    // With no requests in the month, the census could match on zeros and the test would show
    // nothing.
    ASSERT_GT(requests, 0);
    const QString census = print("CENSUS");
    EXPECT_TRUE(census.contains("X-Ray Section Patient Census"));
    const QString total = lineOf(census, "GRAND TOTAL");
    // The figures are admitted, the rest, and both together: 12 admitted out of 30 requests reads
    // "GRAND TOTAL 12 18 30". Text may follow them on the line, hence startsWith.
    EXPECT_TRUE(total.startsWith(QStringLiteral("GRAND TOTAL %1 %2 %3").arg(admitted).arg(requests - admitted).arg(requests)))
        << total.toStdString();

    const double posted = db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM RADIOLOGY..tbRadioCharge"
                                      " WHERE SectionRevenueID = 'XR' AND ChargeDate >= ? AND ChargeDate < ?"
                                      " AND CancelDate IS NULL",
                                      {from, to})
                                .toDouble();
    ASSERT_GT(posted, 0);
    // The amount is compared as printed, so 1234.5 is looked for as "1,234.50" at the end of the
    // total line. Three separate reports must all end on this one sum.
    const QString amount = text::formatNumber(posted, "#,##0.00");
    EXPECT_TRUE(lineOf(print("INCOME_NEW"), "GRAND TOTAL").endsWith(amount));
    EXPECT_TRUE(lineOf(print("AUDIT"), "GRAND TOTAL").endsWith(amount));
    EXPECT_TRUE(lineOf(print("INCOME"), "GRAND TOTAL").endsWith(amount));
}

// The demo's memo XR1 refunded the chest PA paid under OR260004: the Paid
// Assessment Report no longer lists or counts it.
TEST_F(ReportFiles, ThePaidAssessmentReportLeavesOutWhatAMemoRefunded)
{
    const QDateTime from(first_, QTime(0, 0)), to(last_.addDays(1), QTime(0, 0));
    // The expected total leaves out assessments that carry a credit memo number, the same rule the
    // report is held to.
    const double paid = db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbCashAssessment"
                                    " WHERE SectionRevenueID = 'XR' AND AssessDate >= ? AND AssessDate < ?"
                                    " AND ORNumber IS NOT NULL AND RecordStatus = '' AND CreditMemoNo IS NULL",
                                    {from, to})
                            .toDouble();
    ASSERT_GT(paid, 0);
    const QString text = print("PAIDASSESSMENT");
    // A receipt that must still be listed, so that the check for the missing one cannot pass on an
    // empty report.
    EXPECT_TRUE(text.contains("OR260002")) << text.toStdString();
    EXPECT_FALSE(text.contains("OR260004")) << text.toStdString();
    EXPECT_TRUE(lineOf(text, "GRAND TOTAL").endsWith(text::formatNumber(paid, "#,##0.00")))
        << lineOf(text, "GRAND TOTAL").toStdString();
}

TEST_F(ReportFiles, TurnaroundCountsFollowTheTargets)
{
    // Two verified requests of one exam: one within its target, one after it.
    const QDateTime now = db().serverNow();
    const QDateTime day(first_.addDays(1), QTime(8, 0));
    // The target is one hour for in-patients and two for out-patients. The requests below are of
    // type O, so 120 minutes applies to them.
    db().exec("INSERT INTO RADIOLOGY..tbBuildTAT (itemid, revenueid, InHours, InMinutes, OutHours, OutMinutes)"
              " VALUES ('XTAT', 'XR', 1, 0, 2, 0)");
    int n = 0;
    // From 08:00, TAT1 is verified at 08:45 and TAT2 at 11:20, on either side of the two-hour
    // target.
    for (int minutes : {45, 200}) {
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
                  " RequestDate, PatientType, Status, VerifyDate, FirstVerifyDate) VALUES (?, 'XR', 'H000401', '',"
                  " 'XTAT', 'TAT TEST EXAM', ?, 'O', 'V', ?, ?)",
                  {QStringLiteral("TAT%1").arg(++n), day, day.addSecs(minutes * 60), day.addSecs(minutes * 60)});
    }
    Q_UNUSED(now);
    const QString summary = print("TURN AROUND TIME - SUMMARY", "XR", "I");
    // Out-patients: a target of two hours; 45 minutes is on time, 200 late.
    EXPECT_TRUE(summary.contains("TAT TEST EXAM"));
    const int at = summary.indexOf("TAT TEST EXAM");
    // Section 1 is the line right after the one with the exam's name. One request on time and one
    // late, two in all, give "1 1 2".
    EXPECT_TRUE(summary.mid(at).section('\n', 1, 1).simplified().startsWith("OUT-PATIENT 1 1 2"))
        << summary.mid(at, 300).toStdString();
    EXPECT_TRUE(summary.contains("LATE RESULTS"));
    EXPECT_TRUE(summary.contains("TAT2"));
}

// The CT and ultrasound monthly report readies the month's rows before it
// opens: a section the report cannot print is refused there, and no report
// opens.
TEST_F(ReportFiles, TheMonthlyReportIsPreparedBeforeItOpens)
{
    chooseSection("CTSCAN", "1", "CT", "C.T. SCAN SECTION");
    // Printed first with a proper section, to show that the refusal below comes from the changed
    // revenue and not from the report.
    EXPECT_TRUE(print("MONTH").contains("CT-Scan Department - MONTHLY REPORT")) << "the section's own report prints";

    LaunchValues v = sessionLaunchValues("MONTH", {}, {}, start(), end());
    DispatchMemory memory;
    const PlanOutcome o = planReport(v, memory, [](bool) { return std::optional<QString>("DR001"); });
    ASSERT_TRUE(o.plan);
    // Changed after the plan was made, so the refusal has to come from runPlan. print() is not
    // used here because it would turn the expected error into a failure.
    v.sectionRevenueId = "ZZ"; // a revenue no section holds
    QString text;
    // The handler would fill the text if a report window opened, so text that stays empty shows
    // that none did.
    capturePrint(&text, nullptr);
    ui_->clear();
    runPlan(*o.plan, QCoreApplication::applicationDirPath() + "/Reports", v, memory, [] { return QVariant(); },
            [] {});
    ASSERT_EQ(ui_->errors().size(), 1);
    EXPECT_EQ(ui_->errors().front().text, "The monthly report could not be prepared.");
    EXPECT_TRUE(ui_->errors().front().details.contains("ZZ")) << ui_->errors().front().details.toStdString();
    EXPECT_TRUE(text.isEmpty()) << "no report opened";
}

TEST_F(ReportFiles, TheInPatientCensusPrintsInBothLayouts)
{
    // Counts patients admitted by the end of today who have not left before today began. One
    // discharged at 09:00 today still counts; one discharged at 23:00 yesterday does not.
    const int inHouse = db().scalar("SELECT count(*) FROM PATIENT_DATA..tbPatient WHERE AdmDate < ? AND"
                                    " (DcrDate IS NULL OR DcrDate >= ?)",
                                    {QDateTime(db().serverNow().date().addDays(1), QTime(0, 0)),
                                     QDateTime(db().serverNow().date(), QTime(0, 0))})
                            .toInt();
    ASSERT_GT(inHouse, 0);
    frmCensus form;
    QString title, text;
    // One registration serves both clicks on cmdView, and the second print overwrites the title
    // and text of the first. The differing titles show which layout was printed.
    capturePrint(&text, &title);
    click(child<QPushButton>(&form, "cmdView"));
    EXPECT_TRUE(title.startsWith("InPatient Census")) << title.toStdString();
    EXPECT_TRUE(lineOf(text, "GRAND TOTAL").endsWith(QStringLiteral("%1 patient(s)").arg(inHouse)));
    child<QRadioButton>(&form, "optCensus_1")->setChecked(true);
    click(child<QPushButton>(&form, "cmdView"));
    EXPECT_TRUE(title.startsWith("Census Report")) << title.toStdString();
    EXPECT_TRUE(text.contains("Station:"));
    EXPECT_TRUE(lineOf(text, "GRAND TOTAL").endsWith(QStringLiteral("%1 patient(s)").arg(inHouse)));
}

TEST_F(ReportFiles, AClerkFindsAndPrintsAnSop)
{
    // The department is set before the form is built, and the three rows expected below are those
    // listed for it.
    session().gSectionDeptId = "11";
    frmSOP list;
    auto* grid = child<QTableWidget>(&list, "grid1");
    EXPECT_EQ(grid->rowCount(), 3);
    typeInto(child<QLineEdit>(&list, "txtSearch"), "portable");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), "SOP-XR-002");
    // A search that finds nothing keeps the rows; an apostrophe is searched as typed.
    QTest::keyClicks(child<QLineEdit>(&list, "txtSearch"), "x' OR '1'='1");
    EXPECT_EQ(grid->rowCount(), 1);
    // Registered before cmdSelect is clicked, because that click opens the details and runs this
    // handler before it returns. The print happens inside it too. The value 1 is
    // QDialog::Accepted.
    ui_->onModal("frmSOPDetails", [](QWidget* details) {
        EXPECT_EQ(child<QLineEdit>(details, "txtSOPCode")->text(), "SOP-XR-002");
        click(child<QPushButton>(details, "cmdPrint"));
        return 1;
    });
    click(child<QPushButton>(&list, "cmdSelect"));
    EXPECT_TRUE(ui_->errors().empty());
    // An assertion, since the next line reads the document through this pointer.
    ASSERT_TRUE(ModFunc::gReport);
    const QString printed = reports::plainText(ModFunc::gReport->document());
    EXPECT_TRUE(printed.contains("Portable X-ray at the bedside"));
    EXPECT_TRUE(printed.contains("TALVIR DEMO GENERAL HOSPITAL"));
    EXPECT_EQ(list.result(), QDialog::Accepted); // the list closed with the details
}

// The browser's panels, the launcher, the older menu, the census, the SOP
// list and a sample of printouts (as PNGs of their windows and as PDFs) in
// TALVIR_SCREENSHOT_DIR, on a 1366x768 screen.
TEST_F(ReportFiles, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto shoot = [&](QWidget* w, const QString& name) {
        w->show();
        settleForGrab();
        w->grab().save(dir + "/reports-" + name + ".png");
    };
    frmReportBrowser browser;
    browser.resize(1366, 740);
    const char* menus[] = {"radiology", "census", "statistical", "financial"};
    // Paired by index with the menus above. A null entry means the menu is shot without opening a
    // panel.
    const char* subPanels[] = {"cmdRadReport_5", nullptr, "cmdStatisticalReports", "cmdRadReport_15"};
    for (int i = 0; i < 4; ++i) {
        browser.chooseMenu(i);
        if (subPanels[i]) {
            // No mouse moves over the button here, so the Enter event is sent by hand. The
            // statistical button is clicked as well before its picture is taken.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(child<QPushButton>(&browser, subPanels[i]), &enter);
            if (i == 2)
                click(child<QPushButton>(&browser, subPanels[i]));
        }
        shoot(&browser, QStringLiteral("0%1-browser-%2").arg(i + 1).arg(menus[i]));
    }
    browser.hide();
    frmDateRange launcher;
    launcher.ReportCode = "income";
    shoot(&launcher, "05-launcher");
    launcher.hide();
    frmMammoRep older;
    shoot(&older, "06-older-menu");
    older.hide();
    frmCensus census;
    shoot(&census, "07-census");
    census.hide();
    session().gSectionDeptId = "11";
    frmSOP sops;
    shoot(&sops, "08-sop");
    sops.hide();

    // The windows above took the numbers up to 08, and n is raised before use, so the five
    // printouts run from 09 to 13.
    int n = 8;
    for (const char* code : {"income", "CENSUS", "TURN AROUND TIME - SUMMARY", "audit", "DocContribution"}) {
        LaunchValues v = sessionLaunchValues(code, "XR", "I", start(), end());
        DispatchMemory memory;
        const PlanOutcome o = planReport(v, memory, [](bool) { return std::optional<QString>("DR001"); });
        ASSERT_TRUE(o.plan) << code;
        ++n;
        // The number is padded to two digits and blanks become dashes: "income" gives
        // "09-printout-income".
        const QString name = QStringLiteral("%1-printout-%2")
                                 .arg(n, 2, 10, QChar('0'))
                                 .arg(QString::fromLatin1(code).toLower().replace(' ', '-'));
        // Registered anew for each printout, as the handler holds a reference to this round's
        // name. It runs within runPlan below, while that name still exists.
        ui_->onModal("frmReport", [&](QWidget* viewer) {
            viewer->resize(1000, 740);
            shoot(viewer, name);
            reports::exportDocument(ModFunc::gReport->document(), reports::ExportFormat::Pdf,
                                    dir + "/reports-" + name + ".pdf");
            return 0;
        });
        runPlan(*o.plan, QCoreApplication::applicationDirPath() + "/Reports", v, memory, [] { return QVariant(); },
                [] {});
    }
}

// The film wastage report over a range lists every film wasted in it, not
// the first day's alone.
TEST_F(ReportFiles, FilmWastageOverARangeListsEveryDayOfIt)
{
    // The films fall on the first and fifth day of the month, so a report that took only the first
    // day would miss WASTE-5.
    for (const auto& [request, day] : {std::pair{"WASTE-1", 0}, std::pair{"WASTE-5", 4}})
        db().exec("INSERT INTO RADIOLOGY..tbRadioRequestFilms (RevenueID, RequestNum, FilmWaste1, WastageCause,"
                  " WasteSaved) VALUES ('XR', ?, 1, 'FOGGED', ?)",
                  {request, QDateTime(first_.addDays(day), QTime(10, 0))});
    const LaunchValues v = sessionLaunchValues("XRAY-WASTE", "", "", start(), end());
    const QVariant key = prepareWasteRows(userDb(), v);
    ASSERT_TRUE(key.isValid());
    QStringList requests;
    // prepareWasteRows leaves its rows in this table under the key it returned. The key and the
    // WASTE- prefix keep other rows out, and the ordering makes the list comparable.
    for (const auto& r : db().query("SELECT RequestNum FROM RADIOLOGY..tbRadioDailyPrint WHERE PrintKey = ?"
                                    " AND RequestNum LIKE 'WASTE-%' ORDER BY RequestNum",
                                    {key}))
        requests << r.text("RequestNum");
    EXPECT_EQ(requests, QStringList({"WASTE-1", "WASTE-5"}));
}
