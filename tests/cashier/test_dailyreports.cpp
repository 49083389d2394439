/*
 * Checks the daily census, film, DIPS and 24-hour reports from the choice of a report kind to the
 * printed text. Some tests go through the form: the kind is put in the session, the form is filled
 * and confirmed, and the captured print is searched for expected and unwanted lines. Others go
 * below the form, calling the path and print functions directly, or running a census procedure
 * that stores its lines under a print key and reading those lines back. Expected values come from
 * the demo data, from rows a test inserts, or from a query over the same charges.
 */
#include "cashier/dailyreports.h"
#include "cashier/frmdaily.h"
#include "cashier_fixture.h"
#include "platform/reports/report.h"
#include "platform/reports/runner.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace talvir;
using namespace talvir::test;
using cashier::DailyReport;

namespace {

class DailyReports : public CashierFixture {
  protected:
    // The census reports and the statistical reports' film reports are
    // printed by a holder of their panels' rights (9 and 10), which the
    // X-ray technologist holds neither of.
    void SetUp() override
    {
        CashierFixture::SetUp();
        // Googletest skips the test body after a fatal failure here, so a failed login is reported
        // once instead of as a row of missing reports.
        ASSERT_TRUE(logIn("admin", "demo")); // employee E1001
        session().gUserCode = "E1001";
    }
    // The day comes from the database's clock, not the workstation's, so it is the date the server
    // itself would stamp on a charge.
    QDate today() { return db().serverNow().date(); }

    // The report of a kind for a day, printed from the form as a clerk
    // would: its text and the report window's title.
    QString printFromForm(const QString& kind, const QDate& day, bool grouped = true, QString* title = nullptr)
    {
        // The kind reaches the form through the session, not as an argument, so it has to be set
        // before OK is clicked.
        session().gDailyReportKind = kind;
        frmDaily form;
        child<QDateEdit>(&form, "mskRange1")->setDate(day);
        child<QCheckBox>(&form, "chkGroup")->setChecked(grouped);
        QString printed;
        // The capture must be in place before the click, because the report window opens during
        // the click. When no report opens, the returned text stays empty.
        capturePrint(&printed, title);
        click(child<QPushButton>(&form, "cmdOk"));
        return printed;
    }
};

// The first table goes from kind to report, the second from kind and grouping to file name. Both
// call the mapping functions directly, without form or printing.
TEST_F(DailyReports, TheKindChoosesTheReport)
{
    // Kinds that match nothing fall through to the out-patient census instead of failing. That is
    // how the empty kind and the lower-case xray-waste end up there, while xray-film still finds
    // its own report.
    const std::pair<const char*, DailyReport> cases[] = {
        {"IN", DailyReport::InPatientCensus},
        {"in", DailyReport::OutPatientCensus}, // only the exact IN is the in-patient census
        {"OUT", DailyReport::OutPatientCensus},
        {"", DailyReport::OutPatientCensus},
        {"XRAY-FILM", DailyReport::FilmConsumption},
        {"xray-film", DailyReport::FilmConsumption}, // the one test that ignores case
        {"XRAY-WASTE", DailyReport::FilmWastage},
        {"xray-waste", DailyReport::OutPatientCensus},
        {"DIPS-REPORT", DailyReport::Dips},
        {"24HOURS", DailyReport::TwentyFourHours},
    };
    for (const auto& [kind, report] : cases)
        EXPECT_EQ(cashier::dailyReportOfKind(kind), report) << kind;
    // Grouping picks between two files for the census: IN with true gives DailyReport.rpt, OUT
    // with false gives DailyReportUngroup.rpt. The film kinds share one file whatever the flag, as
    // XRAY-FILM with false and XRAY-WASTE with true both give RadioDaily.rpt.
    const std::tuple<const char*, bool, const char*> files[] = {
        {"IN", true, "DailyReport.rpt"},          {"OUT", false, "DailyReportUngroup.rpt"},
        {"XRAY-FILM", false, "RadioDaily.rpt"},   {"XRAY-WASTE", true, "RadioDaily.rpt"},
        {"DIPS-REPORT", false, "RadioDailyDIPSReport.rpt"}, {"24HOURS", true, "RadioFilm.rpt"},
    };
    // Paths are compared as text, so the folder need not exist: 24HOURS in /r must give
    // /r/RadioFilm.rpt.
    for (const auto& [kind, grouped, file] : files)
        EXPECT_EQ(cashier::dailyReportPath({kind, today(), grouped, "/r"}), QStringLiteral("/r/") + file) << kind;
}

TEST_F(DailyReports, AMissingReportFileGivesTheMissingFileMessageForEveryKind)
{
    // The folder exists but holds no report files, so the message is about the missing report and
    // not a missing folder.
    QTemporaryDir empty;
    for (const char* kind : {"IN", "OUT", "XRAY-FILM", "XRAY-WASTE", "DIPS-REPORT", "24HOURS"}) {
        // Without clearing, the message left by the previous kind could satisfy the check for this
        // one.
        ui_->clear();
        const cashier::DailyReportRequest request{kind, today(), true, empty.path()};
        cashier::printDailyReport(db(), request);
        const auto shown = ui_->lastMessage();
        // Fatal on purpose, since the next line dereferences the message.
        ASSERT_TRUE(shown) << kind;
        EXPECT_EQ(shown->text, reports::missingFileMessage(cashier::dailyReportPath(request))) << kind;
        // The message must replace the report window, not come before an empty one.
        EXPECT_EQ(ui_->modalCount("frmReport"), 0) << kind;
    }
}

TEST_F(DailyReports, TheCensusPrintsTheChosenDaysChargesOfItsKind)
{
    QString title;
    // This print shows that the chosen text is there before the absence checks below are made; on
    // an empty print those would pass by themselves.
    const QString in = printFromForm("IN", today(), true, &title);
    EXPECT_TRUE(title.startsWith("Audit Report")) << title.toStdString();
    EXPECT_TRUE(in.contains("IN-PATIENT DAILY CENSUS")) << in.toStdString();
    EXPECT_TRUE(in.contains("LUMBOSACRAL APL"));
    EXPECT_TRUE(in.contains("1,200.50"));
    EXPECT_TRUE(in.contains("Station:")); // grouped by station and doctor
    EXPECT_FALSE(in.contains("CHEST PA")) << "yesterday's charge";
    EXPECT_FALSE(in.contains("610.00")) << "an out-patient's";

    // The day before, ungrouped, turns two expectations round: CHEST PA now belongs to the day,
    // and the station heading must be gone.
    const QString yesterday = printFromForm("IN", today().addDays(-1), false);
    EXPECT_TRUE(yesterday.contains("CHEST PA")) << yesterday.toStdString();
    EXPECT_FALSE(yesterday.contains("SKULL SERIES")) << "cancelled since";
    EXPECT_FALSE(yesterday.contains("Station:"));

    const QString out = printFromForm("OUT", today());
    EXPECT_TRUE(out.contains("OUT-PATIENT DAILY CENSUS")) << out.toStdString();
    EXPECT_TRUE(out.contains("RAMIREZ, TERESA UY"));
    EXPECT_TRUE(out.contains("610.00"));
}

// Both preparations are made before either is printed, and for the same user. If the procedure
// cleared or read lines by user instead of by print key, the second call would spoil the first
// print.
TEST_F(DailyReports, TwoCensusPreparationsInterleavedEachPrintOnlyTheirOwnLines)
{
    // Runs the in-patient census procedure for a day and returns the print key under which it has
    // stored its lines.
    const auto key = [this](const QDate& day) {
        return db().call("RADIOLOGY..spRadio_DailyIn_ZELKAN", {"2", day, "E1002"}).first().toLongLong("PrintKey");
    };
    const qint64 todays = key(today());
    const qint64 yesterdays = key(today().addDays(-1));
    // Prints whatever is stored under a key, without preparing anything again. Parameters are set
    // by looking up their index by name, so their order in the report does not matter.
    const auto text = [this](qint64 k) {
        auto report = reports::Report::open(QCoreApplication::applicationDirPath() + "/Reports/DailyReport.rpt", db());
        report->setParameterValue(report->parameterIndex("PatientType"), "I");
        report->setParameterValue(report->parameterIndex("PrintKey"), k);
        return reports::plainText(report->document());
    };
    EXPECT_TRUE(text(todays).contains("LUMBOSACRAL APL"));
    EXPECT_FALSE(text(todays).contains("CHEST PA"));
    EXPECT_TRUE(text(yesterdays).contains("CHEST PA"));
    EXPECT_FALSE(text(yesterdays).contains("LUMBOSACRAL APL"));
}

// A line that names no patient, room or doctor takes them from its
// admission or visit; a line that names them keeps its own.
TEST_F(DailyReports, TheCensusTakesWhatALineLacksFromItsAdmissionOrVisit)
{
    // A fixed day far in the past keeps these lines away from charges dated around the server's
    // today. The procedures below are asked for the same day.
    const QDateTime at(QDate(2020, 3, 2), QTime(10, 0));
    const struct {
        const char* refNum;
        const char* idNum;
        QVariant hospNum, roomId, doctorId;
        const char* type;
        const char* procedure;
        const char* hospital, *station, *doctor;
    } cases[] = {
        {"CEN001", "260001", {}, {}, {}, "I", "RADIOLOGY..spRadio_DailyIn_ZELKAN", "H000001", "3W", "GARCIA, ANA"},
        {"CEN002", "260001", "H000005", "ICU-2", "DR006", "I", "RADIOLOGY..spRadio_DailyIn_ZELKAN", "H000005", "ICU",
         "MENDOZA, RAMON"},
        {"CEN003", "O260002", {}, {}, {}, "O", "RADIOLOGY..spRadio_DailyOut_ZELKAN", "H000003", "", "GARCIA, ANA"},
    };
    for (const auto& c : cases)
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, RoomID,"
                  " DoctorID, PatientType, ItemID, Description, Quantity, Amount, ChargeDate)"
                  " VALUES (?, 'XR', 'XR', ?, ?, ?, ?, ?, 'XR001', 'CHEST PA', 1, 350, ?)",
                  {c.refNum, c.idNum, c.hospNum, c.roomId, c.doctorId, c.type, at});
    // The lines are inserted before the first procedure runs, so CEN001 and CEN002 land under the
    // same key and the query needs RefNum as well to pick one out.
    for (const auto& c : cases) {
        const qint64 key =
            db().call(QLatin1String(c.procedure), {"2", at.date(), "E1001"}).first().toLongLong("PrintKey");
        const db::Result line = db().query("SELECT HospNum, Station, Doctor FROM RADIOLOGY..tbRadioDailyPrint"
                                           " WHERE PrintKey = ? AND RefNum = ?",
                                           {key, c.refNum});
        // Exactly one row is required: none would mean the charge was dropped, two that a lookup
        // had multiplied it.
        ASSERT_EQ(line.size(), 1u) << c.refNum;
        EXPECT_EQ(line.first().text("HospNum"), c.hospital) << c.refNum;
        EXPECT_EQ(line.first().text("Station"), c.station) << c.refNum;
        EXPECT_EQ(line.first().text("Doctor"), c.doctor) << c.refNum;
    }
}

TEST_F(DailyReports, TheFilmReportsPrintTheDaysFilms)
{
    QString title;
    // The lower-case kind takes the case-insensitive match through the whole form, not just
    // through the mapping function.
    const QString used = printFromForm("xray-film", today(), true, &title);
    EXPECT_TRUE(title.startsWith("DAILY CENSUS REPORT ( " + today().toString("MM/dd/yyyy") + ")"))
        << title.toStdString();
    EXPECT_TRUE(used.contains("XRAY-FILM CONSUMPTION REPORTS")) << used.toStdString();
    // The C locale fixes English month names, so the comparison does not depend on the language of
    // the machine.
    EXPECT_TRUE(used.contains("As of " + QLocale::c().toString(today(), "MMMM dd, yyyy")));
    EXPECT_TRUE(used.contains("SANTOS, JUAN PEREZ"));
    EXPECT_TRUE(used.contains("TOTAL FILMS (")) << used.toStdString();

    const QString wasted = printFromForm("XRAY-WASTE", today());
    EXPECT_TRUE(wasted.contains("XRAY-FILM WASTAGE REPORT")) << wasted.toStdString();
    EXPECT_TRUE(wasted.contains("PATIENT MOVED"));

    // The 24-hour report prints a range, but the form gives it a single day, so the same date is
    // expected at both ends.
    const QString day = printFromForm("24HOURS", today(), true, &title);
    EXPECT_TRUE(title.startsWith("24 Hours Report")) << title.toStdString();
    const QString dayText = today().toString("MM/dd/yyyy");
    EXPECT_TRUE(day.contains(dayText + " to " + dayText)) << day.toStdString();
    EXPECT_TRUE(day.contains("LUMBOSACRAL APL"));
    EXPECT_FALSE(printFromForm("24HOURS", today().addDays(-1)).contains("LUMBOSACRAL APL"));
}

TEST_F(DailyReports, TheDipsReportSumsTheSectionsExamsOfTheDay)
{
    QString title;
    const QString dips = printFromForm("DIPS-REPORT", today(), true, &title);
    EXPECT_TRUE(title.startsWith("DIPS REPORT")) << title.toStdString();
    EXPECT_TRUE(dips.contains("RADIOLOGY D.I.P.S. REPORT")) << dips.toStdString();
    // The expected total is computed from the charges instead of written in, so it follows the
    // demo data. The query has a lower bound only, midnight today, which equals the day's total as
    // long as no charge is dated later.
    const double total = db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE SectionRevenueID = 'XR'"
                                     " AND ChargeDate >= ? AND CancelDate IS NULL",
                                     {QDateTime(today(), QTime(0, 0))})
                             .toDouble();
    // The total must be compared as printed, with thousands separators and two decimals: 1200.5
    // becomes 1,200.50.
    EXPECT_TRUE(dips.contains(QLocale(QLocale::English).toString(total, 'f', 2))) << dips.toStdString();
    EXPECT_TRUE(dips.contains("LUMBOSACRAL APL"));
    EXPECT_FALSE(dips.contains("SKULL SERIES")) << "yesterday's, cancelled";
}

} // namespace
