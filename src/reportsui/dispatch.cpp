/*
 * Turns a report code into a plan a runner can carry out: which file, which values in which order,
 * which database, window caption and runner. sessionLaunchValues gathers launcher and session
 * values, rangeProblem tests the two dates, and planReport takes the first row of kRows that fits
 * the code, section and site, then resolves the row's value names against those values. kSections
 * gives headings, numbers and titles by section. The DispatchMemory handed to planReport outlives
 * one run, so a title may come from an earlier report. planReport does not test the dates itself,
 * so rangeProblem belongs before it.
 */
#include "reportsui/dispatch.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include <QDir>

namespace talvir::reportsui {

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets other files link to this one.
const QString kRangeMessage = QStringLiteral("The ending date must be equal or greater than beginning date.");

namespace {

using L = QStringList;

// Value names: start, end, startF/endF (the dates written "mm/dd/yyyy"),
// hospital, address, revenue, sectionTitle, employeeCode, employeeName,
// heading ("RADIOLOGY DEPARTMENT"), sectionHeading, title, month,
// patientType, asOf, doctor, printKey, false, and "=text" for a literal.
const std::vector<DispatchRow> kRows = {
    {1, "MONTH", {"MAMMO"}, {}, {}, "MammoTrans.rpt", L{"start", "end", "hospital", "address"}, Runner::Open, "RADIOLOGY", "Monthly Report"},
    {2, "MONTH", {"NUCLEAR"}, {}, {}, "NuclearTrans.rpt", L{"start", "end", "hospital", "address"}, Runner::Open, "NUCLEAR", "Monthly Report"},
    {3, "MONTH", {"XRAY"}, {}, {}, "XRMonth.rpt", L{"month", "start", "end", "revenue", "hospital", "address", "employeeCode"}, Runner::Open, "RADIOLOGY", "Monthly Report"},
    {4, "MONTH", {"ULTRA", "CTSCAN"}, {}, {}, "RadioTrans.rpt", {}, Runner::Procedure, "RADIOLOGY", "MONTHLY REPORT", TitleRule::None, Special::None, "MonthlyTransaction"},
    {5, "MONTH", {"MRI"}, {}, {}, "MonthlyReport.rpt", L{"sectionHeading", "start", "end", "hospital", "address"}, Runner::Open, "RADIOLOGY", "Monthly Report"},
    {6, "MONTH", {}, {}, {}, "", {}, Runner::Nothing, "", ""},
    {7, "AUDIT", {}, {}, {}, "RadioAudit.rpt", L{"hospital", "address", "title", "revenue", "start", "end"}, Runner::Open, "RADIOLOGY", "Audit Report", TitleRule::Audit},
    {8, "BMDAUDIT", {}, {}, {}, "BMDAudit.rpt", {}, Runner::Procedure, "RADIOLOGY", "Audit Report", TitleRule::None, Special::None, "BmdAudit"},
    {9, "MAMMO", {}, {}, {}, "MammographyReport.rpt", {}, Runner::Procedure, "RADIOLOGY", "Audit Report", TitleRule::None, Special::None, "Mammography"},
    {10, "INCOME", {}, {}, {}, "IncomeReport_Newer.rpt", L{"hospital", "address", "sectionHeading", "revenue", "start", "end"}, Runner::Open, "RADIOLOGY", "Income  Report"},
    {11, "PROCEDURE", {}, {}, {}, "RadioProcedure.rpt", L{"hospital", "address", "title", "revenue", "start", "end"}, Runner::Open, "RADIOLOGY", "Procedure Report", TitleRule::SectionHeading},
    {12, "ADJUSTMENT", {}, {}, {}, "CancellationReport.rpt", L{"start", "end", "hospital", "address", "title", "revenue"}, Runner::Open, "RADIOLOGY", "Cancellation Report", TitleRule::Adjustment},
    // The patient type too, as row 50 hands it: the file lists by it, and the title is named after it.
    {13, "LOGBOOK", {}, {}, {}, "LogbookReport.rpt", L{"start", "end", "revenue", "hospital", "address", "title", "patientType"}, Runner::Open, "RADIOLOGY", "Logbook Report", TitleRule::LogbookByPatientType},
    {14, "TURN AROUND TIME - SUMMARY", {}, {}, {}, "Report_TurnAroundTime_Summary.rpt", L{"revenue", "start", "end", "=1", "hospital", "address"}, Runner::Open, "RADIOLOGY", "TURN AROUND TIME - SUMMARY", TitleRule::None, Special::SubReports},
    {15, "TURN AROUND TIME - DETAILED", {}, {}, {}, "Report_TurnAroundTime_detailed.rpt", L{"revenue", "start", "end", "=1", "hospital", "address"}, Runner::Open, "RADIOLOGY", "TURN AROUND TIME - DETAILED"},
    {16, "PAIDASSESSMENT", {}, {}, {}, "ReportAssessmentPaid.rpt", L{"=1", "start", "end", "revenue", "hospital", "address"}, Runner::Open, "RADIOLOGY", "LIST OF ASSESSMENTS"},
    {17, "UNPAIDASSESSMENT", {}, {}, {}, "ReportAssessmentUnPaid.rpt", L{"=X", "start", "end", "revenue", "hospital", "address"}, Runner::Open, "RADIOLOGY", "LIST OF ASSESSMENTS"},
    {18, "STAT", {}, {}, {}, "Report_inventory.rpt", L{"revenue", "start", "end", "hospital", "address"}, Runner::Open, "RADIOLOGY", "Inventory Report"},
    {19, "STATREPORTPERCLASS", {}, {"ZELKAN"}, {}, "RadioStatisticalNew.rpt", L{"start", "end", "revenue", "hospital", "address"}, Runner::Preview, "RADIOLOGY", "Statistical Report"},
    {20, "STATREPORTPERCLASS", {}, {}, {}, "StatisticalReport_perRoomClass.rpt", L{"start", "end", "hospital", "address", "revenue"}, Runner::Open, "RADIOLOGY", "Statistical Report per room Report"},
    // The same file as rows 22 and 27, so it gets their order.
    {21, "WOMEN_COMMISSION", {}, {}, {}, "UltrasoundProfessionalFeeReportWomenCentre.rpt", L{"start", "end", "hospital", "address", "revenue", "employeeName"}, Runner::Open, "Radiology", "Monthly Commission Census of Doctors"},
    {22, "US_PAIDCOMMISSION", {}, {}, {}, "UltrasoundProfessionalFeeReportWomenCentre.rpt", L{"start", "end", "hospital", "address", "revenue"}, Runner::Open, "Radiology", "", TitleRule::None, Special::None, "", true},
    {23, "US_UNPAIDCOMMISSION", {}, {}, {}, "UltrasoundProfessionalFeeReportUnpaid.rpt", L{"start", "end", "hospital", "heading", "address"}, Runner::Open, "Radiology", "Monthly Commission Census of Doctors"},
    {24, "US_COMMISSION", {}, {}, {}, "UltrasoundProfessionalFeeReport.rpt", L{"start", "end", "hospital", "heading", "address"}, Runner::Open, "Radiology", "Monthly Commission Census of Doctors"},
    {25, "COMMISSION_TD", {}, {}, {}, "DoctorsCommisionReport.rpt", L{"start", "end", "revenue", "hospital", "address", "employeeName"}, Runner::Open, "RADIOLOGY", "Monthly Commission Census of Doctors"},
    {26, "COMMISSION_PD", {}, {}, {}, "DoctorsCommisionPaid.rpt", L{"start", "end", "revenue", "hospital", "address", "employeeName"}, Runner::Open, "RADIOLOGY", "Monthly Commission Census of Doctors"},
    {27, "COMMISSION_DETAILED", {}, {}, {}, "UltrasoundProfessionalFeeReportWomenCentre.rpt", L{"start", "end", "hospital", "address", "revenue", "employeeName"}, Runner::Open, "RADIOLOGY", "Monthly Commission Census of Doctors"},
    {28, "COMMISSION_SUMMARY", {}, {}, {}, "UltrasoundProfessionalFeeReportWomenCentre_Summary.rpt", L{"start", "end", "revenue", "hospital", "address", "employeeName"}, Runner::Open, "RADIOLOGY", "Monthly Commission Census of Doctors"},
    {29, "STATDOC", {}, {}, {}, "RadioStatDoc.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Statistical Report by Referring Doctor"},
    {30, "FILMINVENT", {}, {}, {}, "FilmInventory.rpt", L{"start", "end", "address", "hospital", "heading", "revenue"}, Runner::Open, "RADIOLOGY", "Film Inventory Report"},
    {31, "DOCCONTRIBUTION", {}, {}, {}, "Report_DoctorsContribution.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Doctors Contribution"},
    {32, "DOCCONTRIBUTIONBYPROC", {}, {}, {}, "Report_DoctorsContribution_ByProcedure.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Doctors Contribution"},
    {33, "DOCCONTRIBUTIONBYGENDER", {}, {}, {}, "Report_DoctorsContribution_ByGender.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Doctors Contribution By Gender"},
    {34, "DOCCONTRIBUTIONBYDATE", {}, {}, {}, "Report_DoctorsContribution_ByDate.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Doctors Contribution By Date"},
    {35, "BYSPECIALTY", {}, {}, {}, "Report_DoctorsContribution_Specialty.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Doctors Contribution By Specialty"},
    {36, "SUMMARY", {}, {}, {}, "Report_DoctorsContribution_SUMMARY.rpt", L{"hospital", "address", "start", "end", "revenue"}, Runner::Open, "RADIOLOGY", "Doctors Contribution"},
    {37, "FILMWASTE", {}, {}, {}, "RadioSpoilageReport.rpt", L{"=Spoilage Report", "false", "start", "end", "hospital", "address"}, Runner::Open, "RADIOLOGY", "Spoilage Report"},
    {38, "XRAY-FILM", {}, {}, {}, "RadioDailyFilm.rpt", L{"hospital", "address", "employeeName", "startF", "endF"}, Runner::Open, "RADIOLOGY", "Radio Daily Film"},
    {39, "CENSUS", {}, {}, {}, "Radiology_CensusReport.rpt", L{"start", "end", "revenue", "hospital", "address", "title"}, Runner::Open, "RADIOLOGY", "Census Report", TitleRule::Census},
    {40, "CENSUSPERSECTION", {}, {}, {}, "Radiology_CensusReportPerSection.rpt", L{"start", "end", "revenue", "hospital", "address", "title"}, Runner::Open, "RADIOLOGY", "Census Report", TitleRule::Census},
    {41, "TOPDOCHMO", {}, {}, {}, "Report_DoctorsContribution_HMOType.rpt", L{"start", "end", "revenue", "hospital", "address"}, Runner::Open, "RADIOLOGY", "Doctors' Contribution Report"},
    {42, "XRAY-WASTE", {}, {}, {}, "RadioDaily.rpt", L{"=XRAY-FILM WASTAGE REPORT", "asOf", "hospital", "address", "employeeCode", "employeeName", "printKey"}, Runner::Open, "RADIOLOGY", "Daily Report", TitleRule::None, Special::WorkTable},
    {43, "WEEKLYRADS", {}, {}, {}, "RadioWeeklyRadiologists.rpt", L{"hospital", "address", "title", "revenue", "start", "end", "patientType"}, Runner::Open, "RADIOLOGY", "Audit Report", TitleRule::Radiologists},
    {44, "REQNORES", {}, {}, {}, "RadioCanceledRequests.rpt", L{"=Requests With No Results", "asOf", "hospital", "address", "employeeCode", "employeeName", "start", "end", "revenue", "sectionTitle"}, Runner::Open, "RADIOLOGY", "Procedures Without Results"},
    {45, "RADIOLOGISTPATIENTLIST", {}, {}, {}, "RadiologistPatientList.rpt", L{"doctor", "startF", "endF", "revenue", "hospital", "address"}, Runner::Open, "RADIOLOGY", "Radiologist Patient List REPORT", TitleRule::None, Special::DoctorPick},
    {46, "ALLRADIOLOGISTSPATIENTLIST", {}, {}, {}, "Radio_ReportRadiologistsResults.rpt", L{"startF", "endF", "revenue", "hospital", "address", "sectionTitle"}, Runner::Open, "RADIOLOGY", "Radiologist Patient List REPORT"},
    {47, "DAILY CENSUS REPORT", {}, {}, {}, "DailyCensus.rpt", L{"start", "end", "revenue", "hospital", "address", "title", "="}, Runner::Open, "RADIOLOGY", "DAILY CENSUS REPORT", TitleRule::DailyCensus},
    {48, "RAD-TECH ON CALL REPORT", {}, {}, {}, "OnCallReports.rpt", L{"start", "end", "=", "hospital", "address", "title", "="}, Runner::Open, "RADIOLOGY", "RAD-TECH ON CALL REPORT", TitleRule::OnCall},
    {49, "RADLOGBOOK", {}, {"ZELKAN", "QRM"}, {}, "LogbookReport.rpt", L{"start", "end", "revenue", "hospital", "address", "title"}, Runner::Open, "RADIOLOGY", "Logbook Report", TitleRule::SectionLogbook},
    {50, "RADLOGBOOK", {}, {}, {}, "LogbookReport.rpt", L{"start", "end", "revenue", "hospital", "address", "title", "patientType"}, Runner::Open, "RADIOLOGY", "Logbook Report", TitleRule::SectionLogbook},
    {51, "AUDIT_MAMMO", {}, {}, {}, "RadioAudit_MM.rpt", {}, Runner::Procedure, "RADIOLOGY", "Audit Report", TitleRule::None, Special::None, "MammographyAudit"},
    {52, "INCOME_MAMMO", {}, {}, {}, "ReportIncome_Mammo.rpt", L{"start", "end", "revenue", "address", "hospital"}, Runner::Preview, "Radiology", "Income Report"},
    {53, "MONTHLY_MAMMO", {}, {}, {}, "ReportStatistical_Mammo.rpt", L{"start", "end", "revenue", "address", "hospital"}, Runner::Preview, "Radiology", "Statistical Report"},
    {54, "PF_REPORT_MAMMO", {}, {}, {}, "ReportRadioPF_Mammo.rpt", L{"start", "end", "revenue", "address", "hospital"}, Runner::Preview, "Radiology", "PF Report"},
    {55, "INCOME_NEW", {}, {}, {}, "ReportIncome.rpt", L{"start", "end", "revenue", "address", "hospital"}, Runner::Preview, "Radiology", "Statistical Report"},
    {56, "PF_REPORT", {}, {}, {}, "ReportRadioPF.rpt", L{"start", "end", "revenue", "address", "hospital"}, Runner::Preview, "Radiology", "PF Report"},
    {57, "MONTHLY", {}, {}, {}, "ReportStatistical.rpt", L{"start", "end", "revenue", "address", "hospital"}, Runner::Preview, "Radiology", "Statistical Report"},
    {58, "STATGROUPED", {}, {}, {}, "RadioStatisticalGrouped.rpt", L{"revenue", "start", "end", "hospital", "address", "employeeName"}, Runner::Preview, "RADIOLOGY", "Statistical Report"},
    {59, "STATGROUPEDEXAMS", {}, {}, {}, "RadioStatisticalGroupedExams.rpt", L{"revenue", "start", "end", "hospital", "address", "employeeName"}, Runner::Preview, "RADIOLOGY", "Statistical Report"},
    {60, "STATVELMORA", {}, {}, {}, "RadioStatVelmora.rpt", L{"start", "end", "revenue", "employeeName"}, Runner::Preview, "RADIOLOGY", "Statistical Report (VELMORA)"},
    {61, "NUCMONTH", {}, {}, {}, "NucMonthlyReportPerExam.rpt", L{"hospital", "address", "start", "end"}, Runner::Preview, "NUCLEAR", "Nuclear Medicine Monthly Report"},
    {62, "NUCREQDOC", {}, {}, {}, "NucRequestingDoctorReport.rpt", L{"start", "end"}, Runner::Preview, "NUCLEAR", "Nuclear Medicine Monthly Report"},
    {63, "NUCMONTHTRANSDATE", {}, {}, {}, "NucMonthlyReport.rpt", L{"start", "end"}, Runner::Preview, "NUCLEAR", "Nuclear Medicine Monthly Report"},
    {64, "NUCEQUIPMENT", {}, {}, {}, "NuclearTransbyMachine.rpt", L{"hospital", "address", "start", "end"}, Runner::Preview, "NUCLEAR", "Nuclear Medicine Monthly Report"},
};

// kSections fills these fields by position and all but the number are plain strings, so two
// swapped texts would still compile and show only as a wrong title on a report.
struct SectionTitles {
    const char* code;
    const char* heading;
    // Runs from 1 to 7 and is not the position in kSections: XRAY stands first but has 2. It must
    // not be 0, which sectionNumberOf answers for an unknown section.
    int number;
    const char* audit;
    const char* adjustment;
    const char* census;
    const char* radiologists;
    const char* logbook;
};

const SectionTitles kSections[] = {
    {"XRAY", "X-RAY SECTION", 2, "X-Ray Audit Report", "X-Ray Adjustment Report", "X-Ray Section Patient Census",
     "X-Ray Radiologists Report", "X-Ray Logbook Report"},
    {"CTSCAN", "C.T. SCAN SECTION", 1, "CT-Scan Audit Report", "CT-Scan Adjustment Report",
     "CT-Scan Section Patient Census", "CT-Scan Radiologists Report", "CT-Scan Logbook Report"},
    {"ULTRA", "ULTRASOUND SECTION", 3, "Ultrasound Audit Report", "Ultrasound Adjustment Report",
     "Ultrasound Section Patient Census", "Ultrasound Radiologists Report", "Ultrasound Logbook Report"},
    {"MRI", "MRI SECTION", 4, "MRI Audit Report", "MRI Adjustment Report", "MRI Section Patient Census",
     "MRI Radiologists Report", "MRI Logbook Report"},
    {"MAMMO", "MAMMOGRAPHY SECTION", 5, "Mammography Audit Report", "Mammography Adjustment Report",
     "Mammography Section Patient Census", "Mammography Radiologists Report", "Mammography Logbook Report"},
    {"OBULTRA", "WOMEN`S CARE SECTION", 6, "Women's Center Audit Report", "Women`s Care Adjustment Report",
     "Women`s Care Section Patient Census", "Women's Center Radiologists Report", "Women`s Care Logbook Report"},
    {"NUCLEAR", "NUCLEAR SECTION", 7, "Nuclear Audit Report", "Nuclear Section Adjustment Report",
     "Nuclear Section Patient Census", "Nuclear Radiologists Report", "Nuclear Section Logbook Report"},
};

// Answers a pointer into the static table, valid for the whole run and not to be freed, or null
// for a code outside it. Callers must test it before reading a field.
const SectionTitles* sectionOf(const QString& code)
{
    for (const auto& s : kSections)
        if (code == QLatin1String(s.code))
            return &s;
    return nullptr;
}

// Tests the section and the site; planReport compares the code itself. Row 4, for ULTRA and
// CTSCAN, fails for MRI at the first test, while row 6 has empty lists and fits everywhere, so it
// has to stand after the other MONTH rows.
bool applies(const DispatchRow& row, const LaunchValues& v)
{
    // An empty list means no condition, so it must be tested before contains, which would answer
    // false for it.
    if (!row.sections.isEmpty() && !row.sections.contains(v.sectionCode))
        return false;
    if (!row.sites.isEmpty() && !row.sites.contains(v.siteCode))
        return false;
    // An empty list needs no test of its own here: it contains nothing, so the row stays in.
    return !row.notSites.contains(v.siteCode);
}

// The title a rule gives; nothing when the section has no entry, so the
// previous title stands.
std::optional<QString> titleOf(TitleRule rule, const LaunchValues& v)
{
    // Null outside the table. The rules below then either use a general title or, through pick,
    // give none.
    const SectionTitles* s = sectionOf(v.sectionCode);
    const auto pick = [s](const char* SectionTitles::*field) -> std::optional<QString> {
        if (!s)
            return std::nullopt;
        return QString::fromUtf8(s->*field);
    };
    switch (rule) {
    case TitleRule::None:
        return std::nullopt;
    // This rule and Radiologists give a title in any case: outside the table it is the general
    // one, so the title of an earlier report cannot show through.
    case TitleRule::Audit:
        return s ? QString::fromUtf8(s->audit) : QStringLiteral("Radiology Audit Report");
    case TitleRule::Radiologists:
        return s ? QString::fromUtf8(s->radiologists) : QStringLiteral("Radiologists Report");
    case TitleRule::Adjustment:
        return pick(&SectionTitles::adjustment);
    case TitleRule::Census:
        return pick(&SectionTitles::census);
    case TitleRule::SectionLogbook:
        return pick(&SectionTitles::logbook);
    case TitleRule::SectionHeading:
        return pick(&SectionTitles::heading);
    case TitleRule::DailyCensus:
        return QStringLiteral("DAILY CENSUS REPORT");
    case TitleRule::OnCall:
        return QStringLiteral("Rad-Tech On-Call Report");
    case TitleRule::LogbookByPatientType: {
        const bool in = v.patientType == QLatin1String("I");
        // The out-patient titles have two blanks before "Out".
        if (v.revId == v.revenueIdXR)
            return in ? QStringLiteral("X-Ray In Patient Logbook Report") : QStringLiteral("X-Ray  Out Patient Logbook Report");
        if (v.revId == v.revenueIdCT)
            return in ? QStringLiteral("CT-Scan In Patient Logbook Report")
                      : QStringLiteral("CT-Scan  Out Patient Logbook Report");
        if (v.revId == v.revenueIdUS)
            return in ? QStringLiteral("Ultrasound In Patient Logbook Report")
                      : QStringLiteral("Ultrasound  Out Patient Logbook Report");
        return std::nullopt;
    }
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new rule is left out of the switch.
    return std::nullopt;
}

QDate dateOf(const QString& text)
{
    return text::parseDate(text).date();
}

} // namespace

// Hands out the table itself, not a copy. It is built during static initialization, so another
// file's static initializers must not rely on it yet.
const std::vector<DispatchRow>& dispatchTable()
{
    return kRows;
}

// Takes one snapshot for a report. The texts are copied, so a later change of section or user in
// the session does not reach it. The dates are taken as typed, without checks.
LaunchValues sessionLaunchValues(const QString& reportCode, const QString& revId, const QString& patientType,
                                 const QString& start, const QString& end)
{
    const auto& s = session();
    LaunchValues v;
    v.reportCode = reportCode;
    v.revId = revId;
    v.patientType = patientType;
    v.start = start;
    v.end = end;
    v.sectionCode = s.gSectionCode;
    v.sectionRevenueId = s.gSectionRevenueId;
    v.sectionTitle = s.gSectionTitle;
    v.hospitalName = s.gHospitalName;
    v.hospitalAddress = s.gHospitalAddress;
    v.siteCode = s.gSiteCode;
    v.revenueIdXR = s.gRevenueIdXR;
    v.revenueIdCT = s.gRevenueIdCT;
    v.revenueIdUS = s.gRevenueIdUS;
    v.revenueIdOB = s.gRevenueIdOB;
    // With no current user both employee fields stay empty, and rows that hand employeeCode or
    // employeeName then pass empty texts.
    if (s.gCurrentUser) {
        v.employeeCode = s.gCurrentUser->employeecode();
        v.employeeName = s.gCurrentUser->employeename();
    }
    return v;
}

// One object for the whole run, created on the first call. It is handed out by reference so that
// what planReport writes is still there at the next report.
DispatchMemory& dispatchMemory()
{
    static DispatchMemory memory;
    return memory;
}

QString sectionHeading(const QString& sectionCode)
{
    const SectionTitles* s = sectionOf(sectionCode);
    return s ? QString::fromUtf8(s->heading) : QString();
}

// The 0 for an unknown section reads as false in planReport, which then keeps the number it had.
int sectionNumberOf(const QString& sectionCode)
{
    const SectionTitles* s = sectionOf(sectionCode);
    return s ? s->number : 0;
}

// Both boxes are tested for a date before the two are compared, since an unreadable text has no
// day to compare. The first bad box, start before end, is the one named in the message.
std::optional<QString> rangeProblem(const QString& start, const QString& end)
{
    for (const QString& box : {start, end})
        if (!text::IsDate(box))
            return QStringLiteral("Invalid date %1.").arg(box);
    // Only a later start is refused, so a single day is a good range: 03/05/2024 to 03/05/2024
    // passes, while 03/06/2024 to 03/05/2024 gets kRangeMessage.
    if (dateOf(start) > dateOf(end))
        return kRangeMessage;
    return std::nullopt;
}

// Works in a fixed order: remember the section number, find the row, refuse what cannot run,
// update the title and month, ask for a doctor, then fill the plan. Each return sets either the
// plan or the refusal, never both. No report is opened and no file is looked for here.
PlanOutcome planReport(const LaunchValues& v, DispatchMemory& memory, const DoctorPicker& pickDoctor)
{
    // Done before the code is looked up, so even a refused report leaves the current section's
    // number behind. An unknown section leaves the older number alone.
    if (const int n = sectionNumberOf(v.sectionCode))
        memory.sectionNumber = n;
    // Spaces around the code and its case do not matter, so " month " finds MONTH. The codes in
    // kRows must therefore be written in upper case, or they would never match.
    const QString code = v.reportCode.trimmed().toUpper();
    const DispatchRow* row = nullptr;
    // The first fit wins, so rows with conditions must come before the open row of the same code.
    // MONTH in the MRI section passes over rows 1 to 4 and stops at row 5; in OBULTRA it falls to
    // row 6. STATREPORTPERCLASS gives row 19 at site ZELKAN and row 20 elsewhere.
    for (const auto& r : kRows)
        if (code == QLatin1String(r.code) && applies(r, v)) {
            row = &r;
            break;
        }
    if (!row)
        return {std::nullopt, PlanRefusal{code.isEmpty() ? QStringLiteral("No report was chosen.")
                                                         : QStringLiteral("There is no report of the code \"%1\".")
                                                               .arg(v.reportCode.trimmed())}};
    // Row 6 is the one with this runner. Through it, MONTH in an unlisted section is refused with
    // the section's name rather than as an unknown code, before the title is touched.
    if (row->runner == Runner::Nothing)
        return {std::nullopt, PlanRefusal{QStringLiteral("The monthly report is not available for the %1.")
                                              .arg(v.sectionTitle.isEmpty() ? QStringLiteral("current section")
                                                                            : v.sectionTitle)}};
    // Must come before the values are filled, because the title value is read from memory. A rule
    // without an entry for the section hands on the title of an earlier report, or an empty one if
    // there was none.
    if (const auto t = titleOf(row->title, v))
        memory.title = *t;
    // Row 3 is the only row that hands the month value. It is the month of the ending date: a
    // range from 01/28/2024 to 02/03/2024 is named February.
    if (row->number == 3)
        memory.monthName = text::formatDate(QDateTime(dateOf(v.end), QTime()), QStringLiteral("mmmm"));

    QString doctor;
    if (row->special == Special::DoctorPick) {
        // The test for an empty id matters: if neither id were set, two empty texts would be equal
        // and the user would be asked for a sonologist instead of a radiologist.
        const bool sonologist = !v.revenueIdOB.isEmpty() && v.sectionRevenueId == v.revenueIdOB;
        // An empty std::function throws when called, so a missing pickDoctor counts as no choice.
        const auto picked = pickDoctor ? pickDoctor(sonologist) : std::nullopt;
        if (!picked || picked->trimmed().isEmpty())
            return {std::nullopt,
                    PlanRefusal{sonologist ? QStringLiteral("Please choose the sonologist whose patients are listed.")
                                           : QStringLiteral("Please choose the radiologist whose patients are listed.")}};
        doctor = picked->trimmed();
    }

    ReportPlan plan;
    plan.row = row->number;
    plan.code = code;
    plan.file = QString::fromUtf8(row->file);
    plan.database = QString::fromUtf8(row->database);
    plan.runner = row->runner;
    // Row 22 has an empty caption in the table because its window is named after the section: a
    // section title of Ultrasound gives "Ultrasound Commission Report".
    plan.caption = row->number == 22 ? v.sectionTitle + QStringLiteral(" Commission Report")
                                     : QString::fromUtf8(row->caption);
    plan.special = row->special;
    // Set for the Runner::Procedure rows, whose values list is empty because those reports get
    // their parameters by name.
    plan.procedure = QString::fromUtf8(row->procedure);
    plan.viewerOption = row->viewerOption;
    // Handed over only by rows 42 and 44. The day is the beginning date, not today. The invalid
    // QTime() makes QDateTime take midnight, which the date-only format does not show.
    const QString asOf = QStringLiteral("As of ") +
                         text::formatDate(QDateTime(dateOf(v.start), QTime()), QStringLiteral("mmmm dd, yyyy"));
    // The list's order is the order of the report's parameters, so one name must add just one
    // value; an extra or missing one would shift the rest. Row 62 yields two values, start and
    // end.
    for (const QString& name : row->values) {
        QVariant value;
        // The literal stays text: =1 hands over the text 1, not a number. This branch comes first,
        // so a literal that spells a value name, such as =start, would not be replaced by the
        // date.
        if (name.startsWith(u'='))
            value = name.mid(1);
        else if (name == QLatin1String("start"))
            value = v.start;
        else if (name == QLatin1String("end"))
            value = v.end;
        else if (name == QLatin1String("startF"))
            value = text::formatDate(QDateTime(dateOf(v.start), QTime()), QStringLiteral("mm/dd/yyyy"));
        else if (name == QLatin1String("endF"))
            value = text::formatDate(QDateTime(dateOf(v.end), QTime()), QStringLiteral("mm/dd/yyyy"));
        else if (name == QLatin1String("hospital"))
            value = v.hospitalName;
        else if (name == QLatin1String("address"))
            value = v.hospitalAddress;
        else if (name == QLatin1String("revenue"))
            value = v.sectionRevenueId;
        else if (name == QLatin1String("sectionTitle"))
            value = v.sectionTitle;
        else if (name == QLatin1String("employeeCode"))
            value = v.employeeCode;
        else if (name == QLatin1String("employeeName"))
            value = v.employeeName;
        else if (name == QLatin1String("heading"))
            value = QStringLiteral("RADIOLOGY DEPARTMENT");
        else if (name == QLatin1String("sectionHeading"))
            value = sectionHeading(v.sectionCode);
        else if (name == QLatin1String("title"))
            value = memory.title;
        else if (name == QLatin1String("month"))
            value = memory.monthName;
        else if (name == QLatin1String("patientType"))
            value = v.patientType;
        else if (name == QLatin1String("asOf"))
            value = asOf;
        else if (name == QLatin1String("doctor"))
            value = doctor;
        else if (name == QLatin1String("false"))
            value = false;
        else if (name == QLatin1String("printKey"))
            value = QVariant(); // filled by the work-table call when the row runs
        // Runs for printKey as well, whose empty variant keeps the seventh and last place in row
        // 42 until the key is known.
        plan.values << value;
    }
    return {plan, std::nullopt};
}

// Leaves an absolute file name as it is, and does not look whether the file exists.
QString reportPath(const QString& folder, const QString& file)
{
    return QDir(folder).filePath(file);
}

// The arguments go by position, with the employee code between the two dates. All three are texts,
// so the compiler would not notice a swap.
QVariant prepareWasteRows(db::Database& d, const LaunchValues& v)
{
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_InOutDailyRep_Waste"), {v.start, v.employeeCode, v.end});
    // The first row is read only when there is one. Without rows the answer is an invalid
    // QVariant, which isValid() tells from a key.
    return r.empty() ? QVariant() : r.first().value(QStringLiteral("PrintKey"));
}

} // namespace talvir::reportsui
