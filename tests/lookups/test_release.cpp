/*
 * Checks when a radiology result counts as released and what is written then. A release has two
 * steps: GetResultReleaseInfo says whether the request may be released, and MarkResultReleased
 * stamps the flag and time on the result row and on the request row. The first fixture calls these
 * steps directly; the second prints a report window to PDF and lets the installed hooks release
 * the result. The outcome depends on the session's current section and on the test clock. The
 * hooks and the printer setup belong to no single test, so the second fixture takes them down
 * again.
 */
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "lookups/storedprocs.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace talvir;
using namespace talvir::test;

namespace {

// Serves as the result date and also as the expected release time. The tests compare ReleasedDate
// with it without setting the clock first, so the clock must stand at this moment when a test
// starts.
const QDateTime kFirst(QDate(2026, 12, 12), QTime(9, 30, 0));
// The next day, so that a repeated release that wrote again would show up as a changed date.
const QDateTime kLater(QDate(2026, 12, 13), QTime(8, 0, 0));

// Requests of two sections with their results, and a logged-in user whose
// connection the release reads and writes through.
class Release : public DbFixture {
  protected:
    // The login comes before any release, because the release works through the user's connection.
    // Messages are cleared last so that the tests see only their own.
    void SetUp() override
    {
        DbFixture::SetUp();
        givenEmployee("E1", "clerk", "pw", {11});
        ASSERT_TRUE(logIn("clerk", "pw"));
        ModFunc::LoadRevenueCodes(nullptr); // XR, CT, US, MR, WC, NU, MM
        session().gSectionRevenueId = "XR";
        ui_->clear();
    }

    // A null resultDate stands for a request whose result is not saved yet. Leaving released out
    // stores a null flag, which reads back as empty text and not as "0".
    void givenRequest(const QString& requestNum, const QString& revenueId, const QString& hospNum,
                      const QVariant& resultDate, const QString& released = QString())
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, Exam, ResultDate,"
                  " isReleased) VALUES (?, ?, ?, 'CHEST PA', ?, ?)",
                  {requestNum, revenueId, hospNum, resultDate, released});
    }
    // A table name cannot be a bound parameter, so it is put into the statement text while the
    // values are bound. The result is dated 08:30, an hour before kFirst, and so cannot be
    // mistaken for the release time.
    void givenResult(const QString& table, const QString& requestNum, const QString& hospNum)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (RequestNum, HospNum, ResultDate) VALUES (?, ?, ?)").arg(table),
                  {requestNum, hospNum, kFirst.addSecs(-3600)});
    }

    // isReleased and ReleasedDate of the request row, and of each result row
    // of the request in the table.
    QStringList requestState(const QString& requestNum)
    {
        // The row must exist, as the first one is read without a check. A null date formats to an
        // empty string, so an unreleased request reads as two empty strings.
        const auto r = db().query("SELECT isReleased, ReleasedDate FROM RADIOLOGY..tbRadiologyRequests"
                                  " WHERE RequestNum = ?",
                                  {requestNum});
        return {r.first().text("isReleased"), r.first().dateTime("ReleasedDate").toString(Qt::ISODate)};
    }
    // Gives each row as hospital number, flag and time joined by bars: "H1|1|2026-12-12T09:30:00"
    // once released, "H1||" before. The ordering makes the list comparable when a request number
    // has rows of several patients.
    QStringList resultState(const QString& table, const QString& requestNum)
    {
        QStringList out;
        for (const auto& row :
             db().query(QStringLiteral(
                            "SELECT HospNum, isReleased, ReleasedDate FROM %1 WHERE RequestNum = ? ORDER BY HospNum")
                            .arg(table),
                        {requestNum}))
            out << row.text("HospNum") + "|" + row.text("isReleased") + "|" +
                       row.dateTime("ReleasedDate").toString(Qt::ISODate);
        return out;
    }

    // What the report window's Print button does once the print is out.
    void releaseAsPrinted(const QString& requestNum, const QString& hospNum, const QString& table)
    {
        // The check is asked for the session's section, and a refusal means the mark is not even
        // tried. Tests that want to see the mark refuse by itself call it directly.
        if (StoredProcs::GetResultReleaseInfo(requestNum, session().gSectionRevenueId))
            StoredProcs::MarkResultReleased(requestNum, hospNum, table);
    }

    // kFirst in the same text form that requestState and resultState return.
    const QString first = kFirst.toString(Qt::ISODate);
};

} // namespace

TEST_F(Release, TheCheckAnswersOnlyForAnUnreleasedResultOfTheCurrentSection)
{
    // R1 is the plain releasable request. R2 to R5 each differ from it in one point: no result
    // date, already released, a flag of "0", another section.
    givenRequest("R1", "XR", "H1", kFirst);
    givenRequest("R2", "XR", "H1", QVariant());
    givenRequest("R3", "XR", "H1", kFirst, "1");
    givenRequest("R4", "XR", "H1", kFirst, "0");
    givenRequest("R5", "US", "H1", kFirst);
    struct Case {
        const char* request;
        bool answer;
    };
    // "r1" has to find R1, so the number is matched without regard to case. A flag of "0" counts
    // as unreleased, just like a null one. R9 does not exist and, like the empty number, answers
    // false.
    for (const Case& c : {Case{"R1", true}, Case{"r1", true}, Case{"R2", false}, Case{"R3", false}, Case{"R4", true},
                          Case{"R5", false}, Case{"R9", false}, Case{"", false}})
        EXPECT_EQ(StoredProcs::GetResultReleaseInfo(c.request, "XR"), c.answer) << c.request;
}

TEST_F(Release, MarksTheResultAndTheRequestTogetherOnceKeepingTheFirstTime)
{
    givenRequest("R1", "XR", "H1", kFirst);
    givenResult("RADIOLOGY..tbXRResult", "R1", "H1");
    givenResult("RADIOLOGY..tbXRResult", "R1", "H2"); // another patient's row under the same number
    releaseAsPrinted("R1", "H1", "tbXRResult");
    EXPECT_EQ(requestState("R1"), (QStringList{"1", first}));
    // H2 stays unmarked because the mark goes by request number and hospital number together.
    EXPECT_EQ(resultState("RADIOLOGY..tbXRResult", "R1"), (QStringList{"H1|1|" + first, "H2||"}));

    // Printed again the next day: already released, nothing changes.
    Clock::fix(kLater);
    releaseAsPrinted("R1", "H1", "tbXRResult");
    StoredProcs::MarkResultReleased("R1", "H1", "tbXRResult"); // even when asked without the check
    // The clock now reads kLater, so a second write would have replaced the first time here.
    EXPECT_EQ(requestState("R1"), (QStringList{"1", first}));
    EXPECT_EQ(resultState("RADIOLOGY..tbXRResult", "R1"), (QStringList{"H1|1|" + first, "H2||"}));
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(Release, NothingIsReleasedWithoutAResultOrOutsideTheCurrentSection)
{
    givenRequest("R2", "XR", "H1", QVariant()); // no result saved yet
    givenResult("RADIOLOGY..tbXRResult", "R2", "H1");
    givenRequest("R5", "US", "H1", kFirst); // the ultrasound section's request
    givenResult("RADIOLOGY..tbULResult", "R5", "H1");
    givenRequest("R6", "XR", "H1", kFirst); // a result date but no result row
    // R2 and R5 stop at the check, one for its missing result date and the other for its section.
    // R6 passes the check, having a date and the current section, and is stopped in the mark
    // because tbXRResult has no row for it. Its request row must then stay unmarked too.
    releaseAsPrinted("R2", "H1", "tbXRResult");
    releaseAsPrinted("R5", "H1", "tbULResult");
    releaseAsPrinted("R6", "H1", "tbXRResult");
    // Now without the check. R2 does have a result row, so what holds the mark back here is the
    // missing result date on the request.
    StoredProcs::MarkResultReleased("R2", "H1", "tbXRResult");
    for (const char* r : {"R2", "R5", "R6"})
        EXPECT_EQ(requestState(r), (QStringList{"", ""})) << r;
    EXPECT_EQ(resultState("RADIOLOGY..tbXRResult", "R2"), QStringList{"H1||"});
    EXPECT_EQ(resultState("RADIOLOGY..tbULResult", "R5"), QStringList{"H1||"});
    // Having nothing to release is silent, unlike the failures tested further down.
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(Release, NuclearResultsAreMarkedInTheNuclearDatabase)
{
    session().gSectionRevenueId = "NU";
    givenRequest("N1", "NU", "H1", kFirst);
    givenResult("NUCLEAR..tbNucLogBook", "N1", "H1");
    // The table is given without a database. The result row is in NUCLEAR while the request row is
    // in RADIOLOGY, so this one release writes to two databases.
    releaseAsPrinted("N1", "H1", "TBNUCLOGBOOK"); // names are matched as the server matches them
    EXPECT_EQ(requestState("N1"), (QStringList{"1", first}));
    EXPECT_EQ(resultState("NUCLEAR..tbNucLogBook", "N1"), QStringList{"H1|1|" + first});
}

TEST_F(Release, ATableOutsideTheResultTablesOrAFailedMarkIsShownAndWritesNothing)
{
    givenRequest("R1", "XR", "H1", kFirst);
    givenResult("RADIOLOGY..tbXRResult", "R1", "H1");
    givenRequest("R7", "CT", "H1", kFirst);
    givenResult("RADIOLOGY..tbCTResult", "R7", "H1");
    // R7 names a genuine result table, so it gets past the check of the name and fails only when
    // the statement runs.
    db().ddl("DROP TABLE RADIOLOGY..tbCTResult"); // the mark itself fails

    // The first three names must be turned down as names: a real table that holds no results, a
    // result table followed by more SQL, and an empty string. The fourth is the dropped table.
    const struct {
        const char *request, *table;
    } cases[] = {
        {"R1", "tbRadiologyRequests"}, {"R1", "tbXRResult SET HospNum = 'X' --"}, {"R1", ""}, {"R7", "tbCTResult"}};
    for (const auto& c : cases) {
        // Cleared on each turn, so that the comparison below sees exactly the one message of this
        // case.
        ui_->clear();
        StoredProcs::MarkResultReleased(c.request, "H1", c.table); // returns normally
        // An ASSERT, because the next lines dereference the last message.
        ASSERT_EQ(ui_->messages(), QStringList{"unable to update as isReleased."}) << c.table;
        EXPECT_EQ(ui_->lastMessage()->title, "Diagnostic Imaging System");
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
        EXPECT_EQ(requestState(c.request), (QStringList{"", ""})) << c.table;
    }
    // Still H1 and unmarked, so the SET text that followed the table name changed nothing.
    EXPECT_EQ(resultState("RADIOLOGY..tbXRResult", "R1"), QStringList{"H1||"});
}

// The result printout printed from the report window, as a result screen shows it.
class ReleaseOnPrint : public Release {
  protected:
    // The base fixture goes first, since the rows added at the end need its database and login.
    void SetUp() override
    {
        Release::SetUp();
        ASSERT_TRUE(dir.isValid());
        ModFunc::InstallReportWindowHooks();
        StoredProcs::InstallReleaseOnPrint();
        // Each print gets its own file, numbered from 1. The callback captures this, so it must be
        // removed before the fixture is destroyed.
        reports::setPrinterSetup([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir.path() + QString("/print%1.pdf").arg(++prints));
        });
        definition = dir.path() + "/Result.rpt";
        QFile f(definition);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A minimal report with one parameter, one query and one line of text. With the exam
        // stored by givenRequest it prints "Result of [CHEST PA]". The local QFile closes when
        // SetUp ends, so the definition is written out before a test opens it.
        f.write(R"(<report name="Result" title="Result">
  <parameters><parameter name="RequestNum"/></parameters>
  <data><query name="Request">SELECT Exam FROM ..tbRadiologyRequests WHERE RequestNum = {?RequestNum}</query></data>
  <layout><reportHeader height="10"><text x="0" y="0" w="120" h="5">Result of [{Request.Exam}]</text></reportHeader></layout>
</report>)");
        givenRequest("R1", "XR", "H1", kFirst);
        givenResult("RADIOLOGY..tbXRResult", "R1", "H1");
    }
    // The printer setup, the hooks and gReport outlive the fixture object. They are emptied before
    // the base is torn down, so that no later test prints or releases through this one.
    void TearDown() override
    {
        reports::setPrinterSetup({});
        reports::frmReport::setReleaseHook({});
        reports::frmReport::setActionLogHook({});
        reports::frmReport::setPrintOptionsHook({});
        ModFunc::gReport.reset();
        Release::TearDown();
    }

    // The handler is registered first, because it presses Print while ShowReport has the window
    // up. The report takes only the request number as its parameter; ShowReport is also given the
    // table and hospital number that a release needs.
    void showAndPrint(const QString& request = "R1", const QString& table = "tbXRResult")
    {
        ui_->onModal("frmReport", [](QWidget* w) {
            click(child(w, "cmdPrint"));
            return 0;
        });
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(ModFunc::OpenReport(definition, "RADIOLOGY", {request}));
        ModFunc::ShowReport(false, "RADIOLOGY RESULT", false, request, table, "H1");
    }

    // Runs pdftotext with "-" as its output, so that the text comes back on standard output, and
    // waits up to 30 seconds. If the tool is not installed the result is empty and the caller's
    // search for the text fails.
    static QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir;
    QString definition;
    // Counts calls of the printer setup, not finished prints, so a cancelled print uses up a
    // number as well.
    int prints = 0;
};

TEST_F(ReleaseOnPrint, PrintingTheResultReleasesItWhileACancelledPrintReleasesNothing)
{
    session().gPrintOptions = true;
    // Answers one dialog only: the second showAndPrint below goes through without a new answer.
    // The cancelled attempt took number 1, so the finished print is print2.pdf.
    ui_->answerPrint(false); // the user cancels the printer dialog
    showAndPrint();
    EXPECT_FALSE(QFile::exists(dir.path() + "/print1.pdf"));
    EXPECT_EQ(requestState("R1"), (QStringList{"", ""}));
    EXPECT_EQ(resultState("RADIOLOGY..tbXRResult", "R1"), QStringList{"H1||"});

    showAndPrint();
    EXPECT_TRUE(pdfText(dir.path() + "/print2.pdf").contains("Result of [CHEST PA]"));
    EXPECT_EQ(requestState("R1"), (QStringList{"1", first}));
    EXPECT_EQ(resultState("RADIOLOGY..tbXRResult", "R1"), QStringList{"H1|1|" + first});
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(ReleaseOnPrint, AResultOfAnotherSectionIsReleasedUnderItsOwnSection)
{
    // Printed while the X-ray section is current: the ultrasound result is
    // still found and released as the ultrasound section's.
    givenRequest("R5", "US", "H1", kFirst);
    givenResult("RADIOLOGY..tbULResult", "R5", "H1");
    ASSERT_EQ(session().gSectionRevenueId, "XR");
    // releaseAsPrinted refuses this same combination, because it asks with the session's section.
    // The print path must take the section from the request instead.
    showAndPrint("R5", "tbULResult");
    EXPECT_EQ(requestState("R5"), (QStringList{"1", first}));
    EXPECT_EQ(resultState("RADIOLOGY..tbULResult", "R5"), QStringList{"H1|1|" + first});
    // R1 belongs to the current section and could be released, but it was not printed.
    EXPECT_EQ(requestState("R1"), (QStringList{"", ""}));
}
