/*
 * Checks how a report code becomes a plan (table row, file, ordered values and caption) and what
 * comes of running it. The plain tests call planReport on hand-made LaunchValues; the
 * DispatchMemory they pass carries a title and a section number from one plan to the next, so it
 * is shared or made fresh on purpose. The DispatchRun tests go on to the report files, where the
 * open report is the global ModFunc::gReport. The database tests insert rows under codes of their
 * own, call the reports' stored procedures and pick those rows out again, so that the demo data
 * does not disturb the result.
 */
#include "platform/reports/runner.h"
#include "reports_fixture.h"
#include "reportsui/dispatch.h"
#include "reportsui/frmdaterange.h"
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace talvir;
using namespace talvir::reportsui;
using namespace talvir::test;

namespace {

// Builds what the launcher would hand over for December 2026. The revenue id is WC for OBULTRA, CT
// for CTSCAN and XR for any other section, so MAMMO and an empty section also get XR. revId and
// patientType are left unset, and a test that needs them sets them itself.
LaunchValues values(const QString& code, const QString& section = "XRAY")
{
    LaunchValues v;
    v.reportCode = code;
    v.start = "12/01/2026";
    v.end = "12/31/2026";
    v.sectionCode = section;
    v.sectionRevenueId = section == "OBULTRA" ? "WC" : section == "CTSCAN" ? "CT" : "XR";
    // The same title whatever the section. A plan that shows "C.T. SCAN SECTION" or "MRI SECTION"
    // has therefore worked it out from the section code.
    v.sectionTitle = "X-RAY SECTION";
    v.hospitalName = "HOSPITAL";
    v.hospitalAddress = "ADDRESS";
    v.siteCode = "DEMO";
    v.revenueIdXR = "XR";
    v.revenueIdCT = "CT";
    v.revenueIdUS = "US";
    v.revenueIdOB = "WC";
    v.employeeCode = "E1001";
    v.employeeName = "ADMIN";
    return v;
}

// Puts a plan's values into one comparable line. A trailing bar means a last value that is empty,
// and an empty list gives an empty string.
QString joined(const QVariantList& list)
{
    QStringList parts;
    // A bool is written out as "True" or "False", since QVariant's own text for it is in small
    // letters.
    for (const QVariant& v : list)
        parts << (v.typeId() == QMetaType::Bool ? (v.toBool() ? "True" : "False") : v.toString());
    return parts.join('|');
}

// Plans a report that is expected to succeed, with a doctor picker that answers DR001 whoever is
// asked for. On a refusal it records the failure with the refusal's text and returns an empty
// plan, so the caller's checks can go on. The memory is the caller's, and the plan may change it.
ReportPlan planOf(const LaunchValues& v, DispatchMemory& memory)
{
    const PlanOutcome o = planReport(v, memory, [](bool) { return std::optional<QString>("DR001"); });
    EXPECT_TRUE(o.plan) << v.reportCode.toStdString() << ": " << (o.refusal ? o.refusal->message.toStdString() : "");
    return o.plan.value_or(ReportPlan{});
}

} // namespace

// A row's number is its position plus one, so the row numbers expected in the tests below each
// name one exact line of the table. Inserting a row means renumbering those after it.
TEST(Dispatch, TheTableHoldsSixtyFourRowsInTheOrderCodesAreCompared)
{
    const auto& rows = dispatchTable();
    ASSERT_EQ(rows.size(), 64u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
}

// The same code can lead to different files by section or by site, so the row number is checked
// along with the file.
TEST(Dispatch, EachCodeRunsItsFileWithItsValuesInTheFilesOrder)
{
    struct Case {
        const char* code;
        const char* section;
        const char* site;
        int row;
        const char* file;
        const char* values;
        const char* caption;
    };
    // Codes match in any case: "audit" and "AUDIT" both reach row 7. MONTH goes to row 3, 4 or 5
    // by section, and STATREPORTPERCLASS to row 19 at ZELKAN but row 20 at DEMO, where the revenue
    // id comes last instead of third. Empty values, as for RadioTrans.rpt, expect a plan that
    // hands over no ordered values. RADLOGBOOK has six values at QRM and a seventh at DEMO, which
    // is empty here because no patient type is set.
    const Case cases[] = {
        {"month", "MAMMO", "DEMO", 1, "MammoTrans.rpt", "12/01/2026|12/31/2026|HOSPITAL|ADDRESS", "Monthly Report"},
        {"MONTH", "XRAY", "DEMO", 3, "XRMonth.rpt", "December|12/01/2026|12/31/2026|XR|HOSPITAL|ADDRESS|E1001", "Monthly Report"},
        {"MONTH", "CTSCAN", "DEMO", 4, "RadioTrans.rpt", "", "MONTHLY REPORT"},
        {"MONTH", "MRI", "DEMO", 5, "MonthlyReport.rpt", "MRI SECTION|12/01/2026|12/31/2026|HOSPITAL|ADDRESS", "Monthly Report"},
        {"audit", "OBULTRA", "DEMO", 7, "RadioAudit.rpt", "HOSPITAL|ADDRESS|Women's Center Audit Report|WC|12/01/2026|12/31/2026", "Audit Report"},
        {"AUDIT", "", "DEMO", 7, "RadioAudit.rpt", "HOSPITAL|ADDRESS|Radiology Audit Report|XR|12/01/2026|12/31/2026", "Audit Report"},
        {"income", "XRAY", "DEMO", 10, "IncomeReport_Newer.rpt", "HOSPITAL|ADDRESS|X-RAY SECTION|XR|12/01/2026|12/31/2026", "Income  Report"},
        {"Procedure", "CTSCAN", "DEMO", 11, "RadioProcedure.rpt", "HOSPITAL|ADDRESS|C.T. SCAN SECTION|CT|12/01/2026|12/31/2026", "Procedure Report"},
        {"TURN AROUND TIME - SUMMARY", "XRAY", "DEMO", 14, "Report_TurnAroundTime_Summary.rpt", "XR|12/01/2026|12/31/2026|1|HOSPITAL|ADDRESS", "TURN AROUND TIME - SUMMARY"},
        {"UNPAIDASSESSMENT", "XRAY", "DEMO", 17, "ReportAssessmentUnPaid.rpt", "X|12/01/2026|12/31/2026|XR|HOSPITAL|ADDRESS", "LIST OF ASSESSMENTS"},
        {"STATREPORTPERCLASS", "XRAY", "ZELKAN", 19, "RadioStatisticalNew.rpt", "12/01/2026|12/31/2026|XR|HOSPITAL|ADDRESS", "Statistical Report"},
        {"STATREPORTPERCLASS", "XRAY", "DEMO", 20, "StatisticalReport_perRoomClass.rpt", "12/01/2026|12/31/2026|HOSPITAL|ADDRESS|XR", "Statistical Report per room Report"},
        {"us_paidcommission", "XRAY", "DEMO", 22, "UltrasoundProfessionalFeeReportWomenCentre.rpt", "12/01/2026|12/31/2026|HOSPITAL|ADDRESS|XR", "X-RAY SECTION Commission Report"},
        {"FILMINVENT", "XRAY", "DEMO", 30, "FilmInventory.rpt", "12/01/2026|12/31/2026|ADDRESS|HOSPITAL|RADIOLOGY DEPARTMENT|XR", "Film Inventory Report"},
        {"FILMWASTE", "XRAY", "DEMO", 37, "RadioSpoilageReport.rpt", "Spoilage Report|False|12/01/2026|12/31/2026|HOSPITAL|ADDRESS", "Spoilage Report"},
        {"XRAY-WASTE", "XRAY", "DEMO", 42, "RadioDaily.rpt", "XRAY-FILM WASTAGE REPORT|As of December 01, 2026|HOSPITAL|ADDRESS|E1001|ADMIN|", "Daily Report"},
        {"RadiologistPatientList", "XRAY", "DEMO", 45, "RadiologistPatientList.rpt", "DR001|12/01/2026|12/31/2026|XR|HOSPITAL|ADDRESS", "Radiologist Patient List REPORT"},
        {"RADLOGBOOK", "XRAY", "QRM", 49, "LogbookReport.rpt", "12/01/2026|12/31/2026|XR|HOSPITAL|ADDRESS|X-Ray Logbook Report", "Logbook Report"},
        {"RADLOGBOOK", "XRAY", "DEMO", 50, "LogbookReport.rpt", "12/01/2026|12/31/2026|XR|HOSPITAL|ADDRESS|X-Ray Logbook Report|", "Logbook Report"},
        {"audit_mammo", "MAMMO", "DEMO", 51, "RadioAudit_MM.rpt", "", "Audit Report"},
        {"INCOME_MAMMO", "MAMMO", "DEMO", 52, "ReportIncome_Mammo.rpt", "12/01/2026|12/31/2026|XR|ADDRESS|HOSPITAL", "Income Report"},
        {"NUCREQDOC", "NUCLEAR", "DEMO", 62, "NucRequestingDoctorReport.rpt", "12/01/2026|12/31/2026", "Nuclear Medicine Monthly Report"},
    };
    for (const auto& c : cases) {
        LaunchValues v = values(c.code, c.section);
        v.siteCode = c.site;
        // A fresh memory for each case, so that no title or section number of an earlier report
        // can slip into this one.
        DispatchMemory memory;
        const ReportPlan p = planOf(v, memory);
        EXPECT_EQ(p.row, c.row) << c.code << " " << c.section;
        EXPECT_EQ(p.file, c.file) << c.code;
        EXPECT_EQ(joined(p.values), c.values) << c.code;
        EXPECT_EQ(p.caption, c.caption) << c.code;
    }
}

// The older menu's "In-Patient Logbook" and "Out-Patient Logbook" hand the
// file the patient type it lists, beside the title named after it.
TEST(Dispatch, TheLogbookOfAPatientTypeHandsTheFileThatType)
{
    for (const char* type : {"I", "O"}) {
        LaunchValues v = values("LOGBOOK");
        v.patientType = type;
        DispatchMemory memory;
        const ReportPlan p = planOf(v, memory);
        EXPECT_EQ(p.row, 13);
        EXPECT_EQ(p.file, "LogbookReport.rpt");
        // Checked before the type is read: without a type of its own the list would be shorter,
        // and value(6) would give only an invalid variant.
        EXPECT_EQ(p.values.size(), 7) << joined(p.values).toStdString();
        EXPECT_EQ(p.values.value(6).toString(), type);
    }
}

TEST(Dispatch, TitlesFollowTheSectionAndStandWhereTheSectionHasNone)
{
    // Shared by all the plans below on purpose: a section without a title of its own must keep the
    // one the last plan left here.
    DispatchMemory memory;
    LaunchValues v = values("LOGBOOK");
    v.revId = "XR";
    v.patientType = "O";
    // The title is put together from the revenue id and the patient type. The two spaces after
    // "X-Ray" are part of the expected text.
    EXPECT_EQ(planOf(v, memory).values.value(5), "X-Ray  Out Patient Logbook Report");
    v.revId = "ZZ"; // none of the three: the title stays
    EXPECT_EQ(planOf(v, memory).values.value(5), "X-Ray  Out Patient Logbook Report");
    v = values("CENSUS", "NUCLEAR");
    EXPECT_EQ(planOf(v, memory).values.value(5), "Nuclear Section Patient Census");
    // An empty section gives no title, so the one left by the nuclear census still stands.
    v = values("CENSUSPERSECTION", "");
    EXPECT_EQ(planOf(v, memory).values.value(5), "Nuclear Section Patient Census");
    v = values("weeklyrads", "OBULTRA");
    v.patientType = "NC";
    const ReportPlan weekly = planOf(v, memory);
    // In this report the title is the third value and the patient type the seventh, unlike the
    // census, whose title is the sixth.
    EXPECT_EQ(weekly.values.value(2), "Women's Center Radiologists Report");
    EXPECT_EQ(weekly.values.value(6), "NC");
    // The last plan was for OBULTRA and leaves 6 in the memory.
    EXPECT_EQ(memory.sectionNumber, 6);
}

TEST(Dispatch, WhatCannotRunSaysWhy)
{
    DispatchMemory memory;
    // Plans a report that must be refused and returns the reason. The doctor is what the picker
    // answers, with nullopt for a pick that was given up. If there is no refusal either, the empty
    // text makes the caller's comparison fail.
    const auto refusal = [&memory](const LaunchValues& v, std::optional<QString> doctor = "DR001") {
        const PlanOutcome o = planReport(v, memory, [doctor](bool) { return doctor; });
        EXPECT_FALSE(o.plan) << v.reportCode.toStdString();
        return o.refusal ? o.refusal->message : QString();
    };
    EXPECT_EQ(refusal(values("NOSUCH")), "There is no report of the code \"NOSUCH\".");
    EXPECT_EQ(refusal(values("")), "No report was chosen.");
    // The code is known here but the section has no such report, so the message differs from that
    // for an unknown code.
    EXPECT_TRUE(refusal(values("MONTH", "OBULTRA")).startsWith("The monthly report is not available"));
    EXPECT_EQ(refusal(values("RADIOLOGISTPATIENTLIST"), std::nullopt),
              "Please choose the radiologist whose patients are listed.");
    // In OB ultrasound the pick is among the sonologists.
    bool askedSonologist = false;
    // The outcome is not looked at: the picker only notes which kind of doctor it was asked for,
    // then gives none.
    planReport(values("RADIOLOGISTPATIENTLIST", "OBULTRA"), memory, [&](bool sonologist) {
        askedSonologist = sonologist;
        return std::optional<QString>();
    });
    EXPECT_TRUE(askedSonologist);
}

TEST(Dispatch, TheRangeMustRunForward)
{
    // An empty result means that the range is good, and a range of a single day is.
    EXPECT_FALSE(rangeProblem("12/01/2026", "12/01/2026"));
    EXPECT_EQ(rangeProblem("12/02/2026", "12/01/2026"), kRangeMessage);
    // A start that is no date is named as such, and not reported as a backward range.
    EXPECT_EQ(rangeProblem("13/45/2026", "12/01/2026"), "Invalid date 13/45/2026.");
    EXPECT_EQ(kRangeMessage, "The ending date must be equal or greater than beginning date.");
}

// Adds nothing to the fixture; it gives the tests of runPlan, fillByName and namedFields a suite
// name of their own.
class DispatchRun : public ReportsFixture {};

TEST_F(DispatchRun, AMissingFileIsSaidForEveryRowThatOpensOne)
{
    QTemporaryDir empty;
    for (const auto& row : dispatchTable()) {
        // Such a row opens no file, so there is no missing file to report.
        if (row.runner == Runner::Nothing)
            continue;
        // Uses the row's own first section and site, with XRAY and DEMO where it names none, so
        // that the plan is steered to this very row.
        LaunchValues v = values(row.code, row.sections.value(0, "XRAY"));
        v.siteCode = row.sites.value(0, "DEMO");
        DispatchMemory memory;
        const ReportPlan p = planOf(v, memory);
        // Stops the test if another row was chosen, since the message checked below would then be
        // about another file.
        ASSERT_EQ(p.row, row.number) << row.code;
        ui_->clear();
        // The directory is empty, so whatever file the plan names is missing. The two callbacks
        // only fill their places: one gives 7, the other does nothing.
        runPlan(p, empty.path(), v, memory, [] { return QVariant(7); }, [] {});
        const auto shown = ui_->lastMessage();
        ASSERT_TRUE(shown) << row.number;
        EXPECT_EQ(shown->text, reports::missingFileMessage(reportPath(empty.path(), p.file))) << row.number;
        EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    }
}

TEST_F(DispatchRun, NamedParametersMatchAsTheProcedureCompares)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Named.rpt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A small report with parameters in mixed spelling. The layout prints three of them in
    // brackets, so that an unfilled one would show, and "Other" is a parameter that no call below
    // names.
    f.write(R"(<report name="Named" title="Named">
  <page size="letter" orientation="portrait" margins="10"/>
  <parameters>
    <parameter name="Hospital" type="string"/>
    <parameter name="address" type="string"/>
    <parameter name="StrFrom" type="string"/>
    <parameter name="Other" type="string"/>
  </parameters>
  <layout><reportHeader height="6"><text x="0" y="0" w="150" h="5">[{?Hospital}] [{?address}] [{?StrFrom}]</text></reportHeader></layout>
</report>)");
    // Closed before it is opened as a report, so that the whole text has reached the disk.
    f.close();
    // Opened without ordered values, which leaves the parameters to be filled by name. It must
    // succeed, because the calls below work on the global report it opens.
    ASSERT_TRUE(ModFunc::OpenReport(path, "RADIOLOGY", {}));
    // Exactly as spelt: "Address" does not match "address".
    EXPECT_EQ(fillByName({{"Hospital", "H"}, {"Address", "A"}}, false), 1);
    // Upper-cased: "address" and "StrFrom" match.
    EXPECT_EQ(fillByName({{"ADDRESS", "A"}, {"STRFROM", "12/01/2026"}}, true), 2);
    // "H" comes from the first call and the other two from the second, so a later fill keeps what
    // an earlier one set.
    EXPECT_TRUE(reports::plainText(ModFunc::gReport->document()).contains("[H] [A] [12/01/2026]"));
    // The open report is global, so it is let go here and not left for a later test.
    ModFunc::gReport.reset();

    LaunchValues v = values("MONTH", "CTSCAN");
    DispatchMemory memory;
    // With section number 1 in the memory, the department is named "CT-Scan Department".
    memory.sectionNumber = 1;
    const auto monthly = namedFields("MonthlyTransaction", v, memory);
    EXPECT_EQ(monthly.first().first, "STRDEPARTMENT");
    EXPECT_EQ(monthly.first().second, "CT-Scan Department");
    v.end = "01/15/2027";
    // The start is still in December, so the month's name is taken from the end date.
    EXPECT_EQ(namedFields("MonthlyTransaction", v, memory).value(1).second, "January");
    // The fifth field is the title, and it follows the section: OBULTRA gives the Women's
    // Center's.
    EXPECT_EQ(namedFields("MammographyAudit", values("AUDIT_MAMMO", "OBULTRA"), memory).value(4).second,
              "Women's Center Audit Report");
}

// A range across the year's end prints December before January: the reports
// group by the day's text ("MM/dd/yyyy") and order by the day itself.
TEST_F(ReportsFixture, ARangeAcrossTheYearsEndKeepsTheDaysInTheirOrder)
{
    // The last day is inserted first, so rows that merely came back as stored would fail. Ordered
    // by the day's text, "01/02/2027" would also come before "12/30/2026" and put YE-3 first.
    const struct {
        const char* number;
        QDateTime at;
    } requests[] = {
        {"YE-3", QDateTime(QDate(2027, 1, 2), QTime(8, 0))},
        {"YE-1", QDateTime(QDate(2026, 12, 30), QTime(9, 0))},
        {"YE-2", QDateTime(QDate(2026, 12, 31), QTime(23, 50))},
    };
    for (const auto& r : requests)
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, ItemID, Exam,"
                  " RequestDate, PatientType, swfin) VALUES (?, 'XR', 'YE-HOSP', 'XR001', 'CHEST PA', ?, 'O', NULL)",
                  {r.number, r.at});
    // Both orders go by day and must keep the days in sequence; the trace names the one that
    // failed.
    for (const char* order : {"DATE", "DOCTORDATE"}) {
        SCOPED_TRACE(order);
        QStringList numbers;
        // YE-3 lies at 8:00 on the range's last day, so the end date has to take in that whole day
        // and not stop at its midnight.
        for (const auto& row : db().call("RADIOLOGY..spRadio_RptRequests",
                                         {"12/30/2026", "01/02/2027", "XR", "", order, "", ""}))
            if (row.text("HospNum") == "YE-HOSP")
                numbers << row.text("RequestNum");
        EXPECT_EQ(numbers, QStringList({"YE-1", "YE-2", "YE-3"}));
    }
}

// The census and doctors' reports name a requesting doctor from outside (the
// code 0) by the name typed with the request, not with an empty name.
TEST_F(ReportsFixture, AnOutsideDoctorIsNamedAsTyped)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, ItemID, Exam, RequestDate,"
              " PatientType, DoctorID, DoctorName, swfin) VALUES ('OD-1', 'XR', 'OD-HOSP', 'XR001', 'CHEST PA', ?, 'O',"
              " '0', 'DR. ELENA GARCIA', NULL)",
              {QDateTime(QDate(2026, 12, 30), QTime(9, 0))});
    // A list and not a single text, so the check also fails if the request is missing or comes
    // back twice.
    QStringList doctors;
    for (const auto& row :
         db().call("RADIOLOGY..spRadio_RptRequests", {"12/30/2026", "12/30/2026", "XR", "", "DOCTOR", "", ""}))
        if (row.text("HospNum") == "OD-HOSP")
            doctors << row.text("RequestingDoctor");
    EXPECT_EQ(doctors, QStringList{"DR. ELENA GARCIA"});
}

// The report per room class files an admission's request under the rate
// letter that priced it on every form: the class of the room it lies in,
// its own class only where its room is not on file or has none there; with
// no letter at all, "WARD".
TEST_F(ReportsFixture, TheReportPerRoomClassFilesARequestUnderTheLetterThatPricedIt)
{
    // This room is on file with an empty class, a different case from ICU-9 below, which has no
    // room row at all. Both must fall back to the admission's own class.
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('RC-NEW', '', '3W', 'A ROOM WITHOUT ITS CLASS YET')");
    // Where room and admission disagree the room wins: 269101 was admitted as B but lies in ICU-2,
    // and is filed under CLASS C. With RC-NEW there is no room class, so 269104 takes its own B,
    // while 269105 has no letter of its own either and ends as WARD.
    const struct {
        const char *admission, *room, *ownClass, *filed;
    } cases[] = {
        {"269101", "ICU-2", "B", "CLASS C"}, // admitted as B, lying in the ICU (class C)
        {"269102", "205-B", "C", "CLASS B"}, // moved to a room of class B
        {"269103", "ICU-9", "D", "CLASS D"}, // a room not on file
        {"269104", "RC-NEW", "B", "CLASS B"}, // a room on file without a class
        {"269105", "RC-NEW", "", "WARD"},     // no letter at all
    };
    for (const auto& c : cases) {
        db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, RoomClass)"
                  " VALUES (?, 'RC-HOSP', ?, ?, ?)",
                  {c.admission, QDateTime(QDate(2026, 12, 28), QTime(8, 0)), c.room, c.ownClass});
        // The request is stored without a room, so its class can only be reached through the
        // admission it names.
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
                  " RequestDate, PatientType, Amount, swfin) VALUES (?, 'XR', 'RC-HOSP', ?, 'XR001', 'CHEST PA', ?,"
                  " 'I', 350, NULL)",
                  {QStringLiteral("RC-%1").arg(c.admission), c.admission, QDateTime(QDate(2026, 12, 30), QTime(9, 0))});
    }
    // Keyed by admission, since each has one request. A request the report leaves out reads as an
    // empty text and fails its comparison.
    QMap<QString, QString> filed;
    for (const auto& row :
         db().call("RADIOLOGY..spRadio_RptRequests", {"12/30/2026", "12/30/2026", "XR", "", "ROOMCLASS", "", ""}))
        if (row.text("HospNum") == "RC-HOSP")
            filed[row.text("IdNum")] = row.text("RoomClassText");
    for (const auto& c : cases)
        EXPECT_EQ(filed.value(c.admission).toStdString(), c.filed) << c.admission << " in " << c.room;
}

// A request is filed under the class of the room it was priced in, as the
// request row keeps it: a patient moved mid-stay has his earlier request
// under the room he lay in then, his later one under his new room.
TEST_F(ReportsFixture, TheReportPerRoomClassFilesARequestUnderTheRoomItWasPricedIn)
{
    // The admission now lies in 205-B, a room of class B, while its own class is C. A request that
    // falls back to the admission is therefore filed under B, by the admission's room first.
    db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, RoomClass)"
              " VALUES ('269201', 'RM-HOSP', ?, '205-B', 'C')",
              {QDateTime(QDate(2026, 12, 28), QTime(8, 0))});
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('RM-NEW', '', '3W', 'A ROOM WITHOUT ITS CLASS YET')");
    // RM-1 keeps the ICU's class C although the patient now lies in a class B room. RM-3 has no
    // room and RM-4 a room without a class, so both take the class of the admission's room, B.
    const struct {
        const char *request, *room, *filed;
    } cases[] = {
        {"RM-1", "ICU-2", "CLASS C"}, // priced in the ICU before the move
        {"RM-2", "205-B", "CLASS B"}, // after it
        {"RM-3", "", "CLASS B"},      // a row without its room: the admission's
        {"RM-4", "RM-NEW", "CLASS B"}, // a room on file without a class: the admission's, never none
    };
    // All four requests share one admission, day and amount, and differ only in the room stored
    // with them.
    for (const auto& c : cases)
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
                  " RequestDate, PatientType, Amount, RoomID, swfin) VALUES (?, 'XR', 'RM-HOSP', '269201', 'XR001',"
                  " 'CHEST PA', ?, 'I', 437.50, ?, NULL)",
                  {c.request, QDateTime(QDate(2026, 12, 30), QTime(9, 0)), c.room});
    // Keyed by request this time, because all of them belong to the same admission.
    QMap<QString, QString> filed;
    for (const auto& row :
         db().call("RADIOLOGY..spRadio_RptRequests", {"12/30/2026", "12/30/2026", "XR", "", "ROOMCLASS", "", ""}))
        if (row.text("HospNum") == "RM-HOSP")
            filed[row.text("RequestNum")] = row.text("RoomClassText");
    for (const auto& c : cases)
        EXPECT_EQ(filed.value(c.request).toStdString(), c.filed) << c.request << " priced in " << c.room;
}

// The income report's lines in each of its orders: by day, time and slip,
// and by item then time, the texts compared without case (accented ones
// too, after the plain letters), on either server however it spells the
// columns' names.
TEST_F(ReportsFixture, TheIncomeReportOrdersItsLinesByEachOfItsKeys)
{
    // The lines are made to tie: C11X and C15X share one time, and c9x, C10X and C14X another, so
    // the next key has to decide. C12X is a minute earlier than the second group, and C13X falls
    // on midnight of the range's last day.
    const struct {
        const char *slip, *item;
        QDateTime at;
    } lines[] = {
        {"c9x", "abdomen", QDateTime(QDate(2026, 12, 31), QTime(8, 0))},
        {"C10X", "CHEST", QDateTime(QDate(2026, 12, 31), QTime(8, 0))},
        {"C11X", "Chest", QDateTime(QDate(2026, 12, 30), QTime(17, 0))},
        {"C12X", "ABDOMEN", QDateTime(QDate(2026, 12, 31), QTime(7, 59))},
        {"C13X", "chest", QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
        {"C14X", "ÉBAUCHE", QDateTime(QDate(2026, 12, 31), QTime(8, 0))},
        {"C15X", "ébauche", QDateTime(QDate(2026, 12, 30), QTime(17, 0))},
    };
    for (const auto& l : lines)
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum,"
                  " HospNum, ItemID, Description, Quantity, Amount, UserID, ChargeDate) VALUES (?, 'XR', 'XR', 'O',"
                  " 'ORD-1', 'ORD-HOSP', 'XR001', ?, 1, 100, 'E1001', ?)",
                  {l.slip, l.item, l.at});
    // Returns the slips in the order the procedure gives them, leaving out lines of other
    // patients.
    auto slips = [&](const char* order) {
        QStringList out;
        for (const auto& row : db().call("RADIOLOGY..spRadio_RptCharges", {"12/30/2026", "01/01/2027", "XR", order, "", ""}))
            if (row.text("HospNum") == "ORD-HOSP")
                out << row.text("RefNum");
        return out;
    };
    // At 8:00 on December 31 the slip decides. Slips compare as text, so C10X and C14X come before
    // c9x: "1" sorts before "9", whatever the number as a whole.
    EXPECT_EQ(slips("DATE"), QStringList({"C11X", "C15X", "C12X", "C10X", "C14X", "c9x", "C13X"}));
    // All spellings of an item form one group, ordered by time within it: "ABDOMEN" at 7:59, then
    // "abdomen" at 8:00. The accented item comes after CHEST, though a plain E would come after it
    // as well; its capital and small forms stay together.
    EXPECT_EQ(slips("ITEM"), QStringList({"C12X", "c9x", "C11X", "C10X", "C13X", "C15X", "C14X"}));
}

// The income reports total the lines as charged: a slip's discount is no
// line of it, and each paper says that its amounts are gross, before such
// discounts, in the same words, so that its total is never read as what was
// taken in.
TEST_F(ReportsFixture, EveryIncomeReportSaysItsAmountsAreGrossOfTheSlipsDiscounts)
{
    // One slip of 950 with a discount of 190 saved against it. A net total would be 760, so a
    // printed 950.00 shows that the discount was left out of the sum.
    const QDateTime at(QDate(2026, 12, 30), QTime(9, 0));
    db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum,"
              " ItemID, Description, Quantity, Amount, UserID, ChargeDate) VALUES ('GR1X', 'XR', 'XR', 'O', 'O260001',"
              " 'H000002', 'XR004', 'LUMBOSACRAL APL', 1, 950, 'E1002', ?)",
              {at});
    db().exec("INSERT INTO RADIOLOGY..tbRadioDiscountSaved (IdNum, HospNum, DiscType, RevenueID, RefNum, Amount, UserID,"
              " SavedAt) VALUES ('O260001', 'H000002', 'SC', 'XR', 'GR1X', 190, 'E1002', ?)",
              {at});
    struct Paper {
        const char* file;
        QVariantList values;
        const char* total;
    };
    // These two files take their values in one order, with the address before the hospital; the
    // first file below has an order of its own.
    const QVariantList byDay{"12/30/2026", "12/30/2026", "XR", "ADDRESS", "HOSPITAL"};
    // The totals are compared as whole lines, so the slip above has to be the only X-ray charge of
    // December 30, 2026.
    const Paper papers[] = {
        {"IncomeReport_Newer.rpt", {"HOSPITAL", "ADDRESS", "X-RAY SECTION", "XR", "12/30/2026", "12/30/2026"},
         "GRAND TOTAL (GROSS) 1 1 950.00"},
        {"ReportIncome.rpt", byDay, "GRAND TOTAL (GROSS) 0.00 950.00 950.00"},
        {"ReportIncome_Mammo.rpt", byDay, "GRAND TOTAL (GROSS) 0.00 950.00 950.00"},
    };
    for (const Paper& p : papers) {
        SCOPED_TRACE(p.file);
        // The report files are looked for in a Reports folder beside the test program. A file that
        // does not open ends the test here, before the report is used.
        ASSERT_TRUE(ModFunc::OpenReport(QCoreApplication::applicationDirPath() + "/Reports/" + p.file, "RADIOLOGY",
                                        p.values));
        // simplified() turns each run of spaces and line breaks into one space, so that a sentence
        // wrapped on the paper can be matched as one line.
        const QString text = reports::plainText(ModFunc::gReport->document()).simplified();
        // The text is already taken, so the global report can go before the checks, and the next
        // file starts without it.
        ModFunc::gReport.reset();
        EXPECT_TRUE(text.contains(p.total)) << text.toStdString();
        EXPECT_TRUE(text.contains("The amounts are gross, as the lines were charged: the discounts deducted on the "
                                  "slips (a senior citizen's, for one) are not subtracted."))
            << text.toStdString();
    }
}

// The turnaround reports judge a request only by a target that is set: an
// inactive target, or one of 0 hours 0 minutes (what the editor shows and
// saves for a row nobody filled in), is none, and the request is on time.
TEST_F(ReportsFixture, TurnaroundJudgesOnlyByAnActiveTargetThatIsSet)
{
    // Each request is made at 8:00 and verified at 10:00, two hours later. Against a target of one
    // hour that is late, so only a target that does not count can leave a request on time.
    const QDateTime day(QDate(2026, 12, 10), QTime(8, 0));
    const struct {
        const char* exam;
        const char* status; // nullptr: a row saved before the flag existed
        int outHours, outMinutes;
        bool late;
    } cases[] = {
        {"TATA", "1", 1, 0, true},
        {"TATB", "0", 1, 0, false},
        {"TATC", "1", 0, 0, false},
        {"TATD", nullptr, 1, 0, true},
    };
    for (const auto& c : cases) {
        // The in-patient target is one hour in every row, but the requests are out-patients'.
        // TATC, with an out-patient target of 0:00, must therefore be on time and not judged by
        // the other pair. A missing status is bound as NULL.
        db().exec("INSERT INTO RADIOLOGY..tbBuildTAT (itemid, revenueid, InHours, InMinutes, OutHours, OutMinutes,"
                  " Status) VALUES (?, 'XR', 1, 0, ?, ?, ?)",
                  {c.exam, c.outHours, c.outMinutes, c.status ? QVariant(c.status) : QVariant()});
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
                  " RequestDate, PatientType, Status, VerifyDate, FirstVerifyDate, swfin) VALUES (?, 'XR', 'H000401',"
                  " '', ?, ?, ?, 'O', 'V', ?, ?, NULL)",
                  {QString(c.exam) + "-1", c.exam, c.exam, day, day.addSecs(2 * 3600), day.addSecs(2 * 3600)});
    }
    const auto rows = db().call("RADIOLOGY..spRadio_RptTurnaround", {"XR", "12/10/2026", "12/10/2026", "EXAM", ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exam);
        // Without this, a request missing from the report would pass unnoticed, since the checks
        // inside the loop would not run.
        bool found = false;
        for (const auto& r : rows)
            if (r.text("RequestNum") == QString(c.exam) + "-1") {
                found = true;
                EXPECT_EQ(r.value("Late").toInt(), c.late ? 1 : 0);
                // Each target that counts here is also exceeded, so a row has a target exactly
                // when it is late.
                EXPECT_EQ(r.value("Target").isNull(), !c.late);
            }
        EXPECT_TRUE(found);
    }
}

// Every report names a row's patient and doctor whatever the case its codes
// are kept in, as the server compares codes: PostgreSQL reads them by their
// folded codes, through indexes of their own, where the tables' keys fold
// both sides at every comparison.
TEST_F(ReportsFixture, AReportNamesThePatientAndDoctorWhateverTheCaseOfTheirCodes)
{
    // The patient, the doctor, the admission and the room are stored under codes in small letters,
    // and the rows that refer to them use capitals. A report that compared the codes exactly would
    // lose the names.
    const QDateTime at(QDate(2026, 12, 9), QTime(9, 0));
    db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex)"
              " VALUES ('cf-hosp', 'CASEFOLD', 'ANA', 'M', 'F')");
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Title) VALUES ('cf-dr', 'FOLDER',"
              " 'JUAN', 'MD')");
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
              " RequestDate, PatientType, DoctorID, Status, FirstVerifyDate, swfin) VALUES ('CF-1', 'XR', 'CF-HOSP',"
              " '', 'XR001', 'CHEST PA', ?, 'O', 'CF-DR', 'V', ?, NULL)",
              {at, at.addSecs(3600)});
    db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, RequestDate, Film1)"
              " VALUES ('CF-1', 'CF-SLIP', 'XR001', 'CHEST PA', 'CF-HOSP', ?, 1)",
              {at});
    // The slip number CF-SLIP ties this charge to the film row above and to the doctor's fee
    // below.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum,"
              " ItemID, Description, Quantity, Amount, ChargeDate) VALUES ('CF-SLIP', 'XR', 'XR', 'O', '', 'CF-HOSP',"
              " 'XR001', 'CHEST PA', 1, 500, ?)",
              {at});
    db().exec("INSERT INTO RADIOLOGY..tbRadioDoctorFee (PatientType, RefNum, IdNum, DoctorID, RevenueID, Quantity,"
              " Amount, ChargeDate) VALUES ('O', 'CF-SLIP', '', 'CF-DR', 'XR', 1, 100, ?)",
              {at});
    db().exec("INSERT INTO NUCLEAR..tbNucMaster (RequestNum, HospNum, DoctorID, RequestDate, Code, Description)"
              " VALUES ('CF-N1', 'CF-HOSP', 'CF-DR', ?, 'NU001', 'BONE SCAN')",
              {at});
    // The admission's room is not on file, so its own class B is all that a request without a room
    // can be filed under.
    db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, RoomClass, AttendingDr)"
              " VALUES ('cf-adm', 'CF-HOSP', ?, 'CF-NOROOM', 'B', 'CF-DR')",
              {at.addDays(-1)});
    // A request filed under its room's class, and one without its room under
    // its admission's.
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID) VALUES ('cf-room', 'C', '3W')");
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
              " RequestDate, PatientType, RoomID, swfin) VALUES ('CF-2', 'XR', 'CF-HOSP', 'CF-ADM', 'XR001',"
              " 'CHEST PA', ?, 'I', 'CF-ROOM', NULL), ('CF-3', 'XR', 'CF-HOSP', 'CF-ADM', 'XR001', 'CHEST PA', ?,"
              " 'I', NULL, NULL)",
              {at, at});
    const QString day = QStringLiteral("12/09/2026");
    // Each line is one procedure with its arguments, the column and key that pick out the row, and
    // the column holding the doctor's name. The census procedures take the day as year/month/day,
    // unlike the others, and give back the admission's code as stored, in small letters.
    const struct {
        const char* procedure;
        QVariantList args;
        const char* keyColumn;
        const char* key;
        const char* doctorColumn; // nullptr: the report names no doctor
    } cases[] = {
        {"RADIOLOGY..spRadio_RptRequests", {day, day, "XR", "", "DATE", "", ""}, "RequestNum", "CF-1", "RequestingDoctor"},
        {"RADIOLOGY..spRadio_RptRequests", {day, day, "", "", "EXAM", "", ""}, "RequestNum", "CF-1", "RequestingDoctor"},
        {"RADIOLOGY..spRadio_RptCharges", {day, day, "XR", "DATE", "", ""}, "RefNum", "CF-SLIP", nullptr},
        {"RADIOLOGY..spRadio_RptFees", {day, day, "XR", "TD", "DOCTOR"}, "RefNum", "CF-SLIP", "DoctorName"},
        {"RADIOLOGY..spRadio_RptTurnaround", {"XR", day, day, "EXAM", ""}, "RequestNum", "CF-1", nullptr},
        {"RADIOLOGY..spRadio_RptFilms", {day, day, "XR", "USED"}, "RequestNum", "CF-1", nullptr},
        {"NUCLEAR..spNuc_RptRequests", {day, day, "DATE"}, "RequestNum", "CF-N1", "RequestingDoctor"},
        {"PATIENT_DATA..sp_adm_censusallpatient", {"2026/12/09", ""}, "IdNum", "cf-adm", "AttendingDoctor"},
        {"PATIENT_DATA..sp_adm_censusbystation", {"2026/12/09", ""}, "IdNum", "cf-adm", "AttendingDoctor"},
    };
    for (const auto& c : cases) {
        // The fifth argument tells the two runs of spRadio_RptRequests apart in a failure. value()
        // gives an empty variant where a procedure has fewer arguments, as the censuses do.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.procedure), c.args.value(4).toString()).toStdString());
        int found = 0;
        for (const auto& row : db().call(QLatin1String(c.procedure), c.args)) {
            // The key is compared exactly, case included, and rows of the demo data are passed
            // over.
            if (row.text(QLatin1String(c.keyColumn)) != QLatin1String(c.key))
                continue;
            ++found;
            EXPECT_EQ(row.text("PatientName"), "CASEFOLD, ANA M");
            if (c.doctorColumn) {
                EXPECT_EQ(row.text(QLatin1String(c.doctorColumn)), "FOLDER, JUAN");
            }
        }
        // Exactly one: a join that misses must not drop the row, and one that matches loosely must
        // not double it.
        EXPECT_EQ(found, 1);
    }
    QMap<QString, QString> classes;
    for (const auto& row :
         db().call("RADIOLOGY..spRadio_RptRequests", {day, day, "XR", "I", "ROOMCLASS", "", ""}))
        classes.insert(row.text("RequestNum"), row.text("RoomClassText"));
    // CF-2 names its room as CF-ROOM, kept as cf-room with class C, so the room's code is matched
    // without case too.
    EXPECT_EQ(classes.value("CF-2"), "CLASS C");
    // CF-3 has no room, so it goes by its admission, CF-ADM, kept as cf-adm, and takes that
    // admission's class B.
    EXPECT_EQ(classes.value("CF-3"), "CLASS B");
}

// The launcher opens on the month of the program's clock, as every other
// screen reads the day.
TEST_F(ReportsFixture, TheLauncherOpensOnTheMonthOfTheProgramsClock)
{
    // Set before the form is built, because the form fills its dates as it opens. A form that read
    // the computer's own clock would show the real month and not March 2027.
    FixedClock march(QDateTime(QDate(2027, 3, 5), QTime(9, 0)));
    frmDateRange f;
    EXPECT_EQ(child<QLineEdit>(&f, "mskRange1")->text(), "03/01/2027");
    EXPECT_EQ(child<QLineEdit>(&f, "mskRange2")->text(), "03/31/2027");
}
