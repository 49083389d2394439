// The department's reports on the ten-year department: the date-range
// reports (requests, charge lines, doctors' fees, turnaround, assessments,
// films, nuclear medicine) for a month and for a year, the in-patient census
// of a day in both layouts and the SOP list. The reports read what the other
// topics filled; this topic adds the doctors' fees (a reading fee for each
// slip of the in-patient fill) and gives the look-ups' admissions their
// stays, which the census counts: a few days each, spread over the ten years.
#include "platform/db/database.h"
#include "scale.h"
#include "server/reportprocs.h"

namespace talvir::bench {

namespace {

// As the in-patient fill makes them: four lines a slip, the fourth the
// reading fee, spread over the ten years.
const qint64 kCharges = sized(5'000'000);
constexpr qint64 kLinesPerSlip = 4;
const qint64 kSlips = kCharges / kLinesPerSlip;
// As the look-ups' fill numbers them; the in-patient fill leaves the last
// ones in the hospital.
const qint64 kAdmissions = sized(300'000);
const qint64 kAdmittedNow = sized(600);
constexpr int kStayDays = 4;

QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

const QDateTime& tenYearsStart()
{
    static const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    return start;
}

void fill(db::Database&, Native& n)
{
    n.bulk("RADIOLOGY..tbRadioDoctorFee",
           {"PatientType", "RefNum", "IdNum", "DoctorID", "RevenueID", "Quantity", "Amount", "UserID", "ChargeDate"},
           kSlips, [](qint64 s, QVariantList& r) {
               const qint64 k = s * kLinesPerSlip + kLinesPerSlip - 1;
               r << "I" << QStringLiteral("C%1X").arg(s) << pad("A", s % kAdmissions, 8) << doctorId(s % 5000) << "XR" << 1 << 1500
                 << "E1002"
                 << tenYearsStart().addSecs(k * (10LL * 365 * 86400) / kCharges).toString(
                        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
           });
    // The admissions of a day, by their numbers, admitted that day and
    // discharged some days later.
    const qint64 discharged = kAdmissions - kAdmittedNow;
    const qint64 days = 3650;
    n.beginWrite();
    for (qint64 day = 0; day < days; ++day) {
        const QDateTime admitted = tenYearsStart().addDays(day);
        n.run("UPDATE PATIENT_DATA..tbPatient SET AdmDate = ?, DcrDate = ? WHERE IdNum >= ? AND IdNum < ?",
              {admitted.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
               admitted.addDays(kStayDays).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
               pad("A", day * discharged / days, 8), pad("A", (day + 1) * discharged / days, 8)});
    }
    n.commit();
}

// Run i's month and year, spread over the ten years.
QDate monthOf(int i)
{
    return tenYearsStart().date().addDays(spread(i, 3620));
}
QDate yearOf(int i)
{
    return tenYearsStart().date().addDays(spread(i, 3650 - 366));
}

struct Range {
    QString first, last;    // as the launcher hands them, "mm/dd/yyyy"
    QString from, to;       // the bare statement's bounds, the end excluded
};

Range rangeOf(const QDate& first, const QDate& last)
{
    return {first.toString(QStringLiteral("MM/dd/yyyy")), last.toString(QStringLiteral("MM/dd/yyyy")),
            first.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
            last.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))};
}
Range month(int i)
{
    return rangeOf(monthOf(i), monthOf(i).addMonths(1).addDays(-1));
}
Range year(int i)
{
    return rangeOf(yearOf(i), yearOf(i).addYears(1).addDays(-1));
}

// Each report is run over a month and over a year: a month's report is what
// the counter waits on, a year's is judged only against its bare statement.
struct Span {
    const char* span;
    Range (*range)(int);
    Kind kind;
};
const Span kSpans[] = {{"a month", month, Kind::Report}, {"a year", year, Kind::YearReport}};

QString section(int i)
{
    return sectionIds()[spread(i, 7)];
}

const char* const kName = "TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, ''))";

// The reports' own columns: the patient's whole name, a doctor's name.
const char* const kFullName =
    "TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, ''))";
QString doctorName(const char* alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LastName, '') || CASE WHEN %1.LastName IS NULL THEN '' ELSE ', ' END ||"
                          " COALESCE(%1.FirstName, ''))")
        .arg(QLatin1String(alias));
}

// The bare statements: the same rows and columns through the same indexes,
// in the report's order, sorted by the server; what the procedures compute
// from each row in the program (the day as text, the kinds, the counts) is
// left out. Each row's patient, doctor, admission and result are read by key
// as the program reads them (on PostgreSQL a lateral read per row, which
// the planner would otherwise replace by hashing the ten-year tables).
enum class RequestOrder { Date, Exam, None };
// A section's requests, or every section's (`revenue` empty).
void bareRequests(Native& n, const Range& r, const QString& revenue, RequestOrder order)
{
    QVariantList params;
    if (!revenue.isEmpty())
        params << revenue;
    params << r.from << r.to;
    // A section's own results (nuclear medicine keeps none here); every
    // section's requests are read without.
    const QString results = !revenue.isEmpty() && revenue != u"NU" ? resultTableOf(revenue) : QString();
    const db::Backend b = n.backend();
    QString joins = server::keyedJoin(b, "PATIENT_DATA..tbMaster", "m", "LastName, FirstName, MiddleName, Sex",
                                      "HospNum", "r.HospNum") +
                    u' ' +
                    server::keyedJoin(b, "BUILD_FILE..tbCoDoctor", "rd", "LastName, FirstName, Title", "DoctorID",
                                      "r.DoctorID") +
                    u' ' + server::keyedJoin(b, "PATIENT_DATA..tbPatient", "p", "RoomClass, RoomID", "IdNum", "r.IdNum") +
                    QStringLiteral(" LEFT JOIN BUILD_FILE..tbCoroom rl ON rl.RoomID = p.RoomID ") +
                    server::keyedJoin(b, "BUILD_FILE..tbCoroom", "rq", "RoomClassID", "RoomID", "r.RoomID");
    QString resultColumns = QStringLiteral("'' AS RadiologistID, '' AS Radiologist, '' AS RadTech, '' AS Equipment");
    if (!results.isEmpty()) {
        joins += u' ' +
                 server::keyedJoin(b, results, "res", "RadiologistID, RadTech, EquipmentUsed", "RequestNum",
                                   "r.RequestNum") +
                 u' ' +
                 server::keyedJoin(b, "BUILD_FILE..tbCoDoctor", "rad", "LastName, FirstName", "DoctorID",
                                   "res.RadiologistID");
        resultColumns = QStringLiteral("COALESCE(res.RadiologistID, '') AS RadiologistID, %1 AS Radiologist,"
                                       " COALESCE(res.RadTech, '') AS RadTech, COALESCE(res.EquipmentUsed, '') AS Equipment")
                            .arg(doctorName("rad"));
    }
    // Every section's requests are the month's of the department's sections,
    // read by the index of days as the program reads them.
    const QString sections = !revenue.isEmpty() ? QStringLiteral("r.RevenueID = ?")
                                                : QStringLiteral("EXISTS (SELECT 1 FROM RADIOLOGY..tbRadiologyRevenues v"
                                                                 " WHERE v.RevenueID = r.RevenueID)");
    n.run(QStringLiteral(
              "SELECT r.RequestDate, r.RequestNum, r.RefNum, r.HospNum, r.IdNum, %1 AS PatientName,"
              " COALESCE(m.Sex, '') AS Sex, COALESCE(r.PatientType, '') AS PatientType, r.ItemID,"
              " COALESCE(r.Exam, '') AS Exam, COALESCE(r.DoctorID, '') AS DoctorID, %2 AS RequestingDoctor,"
              " COALESCE(rd.Title, '') AS Specialty, COALESCE(r.Amount, 0) AS Amount, COALESCE(r.Status, 'X') AS Status,"
              " r.VerifyDate, COALESCE(NULLIF(TRIM(rq.RoomClassID), ''), NULLIF(TRIM(rl.RoomClassID), ''),"
              " p.RoomClass, '') AS RoomClass,"
              " COALESCE(r.UserID, '') AS EnteredBy, %3"
              " FROM RADIOLOGY..tbRadiologyRequests r %4"
              " WHERE %5 AND r.RequestDate >= ? AND r.RequestDate < ? AND COALESCE(r.swfin, '') <> 'C'%6")
              .arg(QLatin1String(kFullName), doctorName("rd"), resultColumns, joins, sections,
                   order == RequestOrder::Date   ? QStringLiteral(" ORDER BY r.RequestDate, r.RequestNum")
                   : order == RequestOrder::Exam ? QStringLiteral(" ORDER BY 10, r.RequestDate")
                                                 : QString()),
          params);
}

// The slips' lines charged in the range, or those cancelled in it.
void bareCharges(Native& n, const Range& r, bool cancelled = false)
{
    n.run(QStringLiteral("SELECT c.ChargeDate, c.CancelDate, c.RefNum, c.HospNum, c.IdNum, %1 AS PatientName,"
                         " COALESCE(c.PatientType, '') AS PatientType, c.RevenueID, c.ItemID,"
                         " COALESCE(c.Description, '') AS Description, COALESCE(c.Quantity, 0) AS Quantity,"
                         " COALESCE(c.Amount, 0) AS Amount, COALESCE(c.UserID, '') AS UserID"
                         " FROM RADIOLOGY..tbRadioCharge c %3"
                         " WHERE c.SectionRevenueID = ? AND %2 ORDER BY c.ChargeDate, c.RefNum")
              .arg(QLatin1String(kFullName),
                   cancelled ? QStringLiteral("c.CancelDate >= ? AND c.CancelDate < ?")
                             : QStringLiteral("c.ChargeDate >= ? AND c.ChargeDate < ? AND c.CancelDate IS NULL"),
                   server::keyedJoin(n.backend(), "PATIENT_DATA..tbMaster", "m", "LastName, FirstName, MiddleName",
                                     "HospNum", "c.HospNum")),
          {"XR", r.from, r.to});
}

void bareFees(Native& n, const Range& r)
{
    n.run(QStringLiteral("SELECT f.ChargeDate, f.RefNum, f.IdNum, f.DoctorID, %1 AS DoctorName,"
                         " COALESCE(f.PatientType, '') AS PatientType, COALESCE(f.Amount, 0) AS Amount,"
                         " (SELECT MAX(ca.PaidDate) FROM BILLING..tbCashAssessment ca WHERE ca.refnum = f.RefNum"
                         " AND ca.ORNumber IS NOT NULL AND ca.RecordStatus <> 'R' AND ca.CreditMemoNo IS NULL) AS PaidDate,"
                         " COALESCE((SELECT MAX(%2) FROM (SELECT DISTINCT HospNum FROM RADIOLOGY..tbRadioCharge"
                         " WHERE RefNum = f.RefNum) c %3), '') AS PatientName"
                         " FROM RADIOLOGY..tbRadioDoctorFee f %4"
                         " WHERE f.RevenueID = ? AND f.ChargeDate >= ? AND f.ChargeDate < ? ORDER BY 5, f.ChargeDate")
              .arg(doctorName("dr"), QLatin1String(kFullName),
                   server::keyedJoin(n.backend(), "PATIENT_DATA..tbMaster", "m", "LastName, FirstName, MiddleName",
                                     "HospNum", "c.HospNum"),
                   server::keyedJoin(n.backend(), "BUILD_FILE..tbCoDoctor", "dr", "LastName, FirstName", "DoctorID",
                                     "f.DoctorID")),
          {"XR", r.from, r.to});
}

void bareTurnaround(Native& n, const Range& r, const QString& revenue)
{
    n.run(QStringLiteral("SELECT r.RequestNum, r.RequestDate, r.FirstVerifyDate AS VerifyDate, r.HospNum,"
                         " %1 AS PatientName, COALESCE(r.PatientType, '') AS PatientType, r.ItemID,"
                         " COALESCE(r.Exam, '') AS Exam, t.InHours, t.InMinutes, t.OutHours, t.OutMinutes"
                         " FROM RADIOLOGY..tbRadiologyRequests r %2 LEFT JOIN RADIOLOGY..tbBuildTAT t ON t.itemid = r.ItemID"
                         " AND t.revenueid = r.RevenueID AND COALESCE(t.Status, '1') <> '0'"
                         " WHERE r.RevenueID = ? AND r.FirstVerifyDate >= ? AND r.FirstVerifyDate < ?"
                         " AND COALESCE(r.swfin, '') <> 'C'"
                         " ORDER BY 8, CASE WHEN r.PatientType = 'I' THEN 0 ELSE 1 END, r.RequestDate")
              .arg(QLatin1String(kFullName),
                   server::keyedJoin(n.backend(), "PATIENT_DATA..tbMaster", "m", "LastName, FirstName, MiddleName",
                                     "HospNum", "r.HospNum")),
          {revenue, r.from, r.to});
}

void bareAssessments(Native& n, const Range& r)
{
    n.run("SELECT refnum AS AssessmentNum, AssessDate, HospNum, COALESCE(PatientName, '') AS PatientName, ItemID,"
          " COALESCE(Description, '') AS Description, COALESCE(Quantity, 0) AS Quantity, COALESCE(Amount, 0) AS Amount,"
          " COALESCE(ORNumber, '') AS ORNumber, PaidDate FROM BILLING..tbCashAssessment"
          " WHERE SectionRevenueID = ? AND AssessDate >= ? AND AssessDate < ? AND RecordStatus <> 'R'"
          " AND ORNumber IS NOT NULL AND CreditMemoNo IS NULL ORDER BY AssessDate, refnum, TransNum",
          {"XR", r.from, r.to});
}

void bareFilms(Native& n, const Range& r)
{
    QStringList columns, total;
    for (int i = 1; i <= 8; ++i) {
        columns << QStringLiteral("COALESCE(x.Film%1, 0)").arg(i) << QStringLiteral("COALESCE(f.FilmWaste%1, 0)").arg(i);
        total << QStringLiteral("COALESCE(x.Film%1, 0)").arg(i) << QStringLiteral("COALESCE(f.FilmWaste%1, 0)").arg(i);
    }
    QStringList films, wastes;
    for (int i = 1; i <= 8; ++i) {
        films << QStringLiteral("Film%1").arg(i);
        wastes << QStringLiteral("FilmWaste%1").arg(i);
    }
    n.run(QStringLiteral("SELECT x.RequestDate, x.RequestNum, x.HospNum, %1 AS PatientName,"
                         " COALESCE(x.Description, '') AS Exam, %2, COALESCE(f.WastageCause, '') AS Cause"
                         " FROM RADIOLOGY..tbRadiologyRequests r %4 %6 %5"
                         " WHERE r.RevenueID = ? AND r.RequestDate >= ? AND r.RequestDate < ?"
                         " AND COALESCE(x.swfin, '') <> 'C' AND (%3) > 0 ORDER BY x.RequestDate, x.RequestNum")
              .arg(QLatin1String(kFullName), columns.join(QStringLiteral(", ")), total.join(QStringLiteral(" + ")),
                   server::keyedJoin(n.backend(), "RADIOLOGY..tbXRRequest", "x",
                                     "RequestDate, RequestNum, HospNum, Description, swfin, " +
                                         films.join(QStringLiteral(", ")),
                                     "RequestNum", "r.RequestNum", true),
                   server::keyedJoin(n.backend(), "PATIENT_DATA..tbMaster", "m", "LastName, FirstName, MiddleName",
                                     "HospNum", "x.HospNum"),
                   server::keyedJoin(n.backend(), "RADIOLOGY..tbRadioRequestFilms", "f",
                                     wastes.join(QStringLiteral(", ")) + QStringLiteral(", WastageCause"),
                                     {{"RevenueID", "r.RevenueID"}, {"RequestNum", "x.RequestNum"}})),
          {"XR", r.from, r.to});
}

void bareNuclear(Native& n, const Range& r)
{
    n.run(QStringLiteral("SELECT n.RequestDate, n.RequestNum, n.HospNum, %1 AS PatientName, COALESCE(n.Code, '') AS ItemID,"
                         " COALESCE(n.Description, '') AS Exam, COALESCE(n.Amount, 0) AS Amount,"
                         " %2 AS RequestingDoctor, COALESCE(n.RadTech, '') AS Equipment, r.PatientType"
                         " FROM NUCLEAR..tbNucMaster n %3 %4 %5"
                         " WHERE n.RequestDate >= ? AND n.RequestDate < ? AND COALESCE(n.swfin, '') <> 'C'"
                         " ORDER BY n.RequestDate")
              .arg(QLatin1String(kFullName), doctorName("rd"),
                   server::keyedJoin(n.backend(), "RADIOLOGY..tbRadiologyRequests", "r", "PatientType", "RequestNum",
                                     "n.RequestNum"),
                   server::keyedJoin(n.backend(), "PATIENT_DATA..tbMaster", "m", "LastName, FirstName, MiddleName",
                                     "HospNum", "n.HospNum"),
                   server::keyedJoin(n.backend(), "BUILD_FILE..tbCoDoctor", "rd", "LastName, FirstName", "DoctorID",
                                     "n.DoctorID")),
          {r.from, r.to});
}

// The census is printed for the day or the days just before: a day of the
// last two months of the ten years. (A day years back reads the index of
// discharges from that day on: the discharges of all the years after it.)
QDate censusDay(int i)
{
    return tenYearsStart().date().addDays(3650 - 60 + spread(i, 56));
}

// The day's admitted patients with their names, rooms' stations and doctors,
// each patient and doctor read by key as the report reads them (a hash of
// the ten-year patients' table took 85 ms of the bare statement's 100).
void bareCensus(Native& n, int i, const QStringList& folded, const char* last = nullptr)
{
    const QDate day = censusDay(i);
    const db::Backend b = n.backend();
    // Sorted by the folded names as the program sorts them.
    QStringList order;
    for (const QString& column : folded)
        order << server::foldedKey(b, column);
    if (last)
        order << QLatin1String(last);
    n.run(QStringLiteral("SELECT p.IdNum, p.HospNum, %1, p.AdmDate, p.RoomID, r.StationID, dr.LastName"
                         " FROM PATIENT_DATA..tbPatient p %3"
                         " LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = p.RoomID %4"
                         " WHERE p.AdmDate < ? AND (p.DcrDate IS NULL OR p.DcrDate >= ?) ORDER BY %2")
              .arg(QLatin1String(kName), order.join(QStringLiteral(", ")),
                   server::keyedJoin(b, "PATIENT_DATA..tbMaster", "m", "LastName, FirstName", "HospNum", "p.HospNum"),
                   server::keyedJoin(b, "BUILD_FILE..tbCoDoctor", "dr", "LastName", "DoctorID", "p.AttendingDr")),
          {day.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
           day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    for (const Span& s : kSpans) {
        const auto range = s.range;
        const Kind kind = s.kind;
        const QString span = QLatin1String(s.span);
        ops.push_back({QStringLiteral("report of requests, a section's requests of %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptRequests", {r.first, r.last, section(i), "", "DATE", "", ""});
                       },
                       [range](Native& n, int i) { bareRequests(n, range(i), section(i), RequestOrder::Date); }});
        ops.push_back({QStringLiteral("report of requests, every section's requests of %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptRequests", {r.first, r.last, "", "", "EXAM", "", ""});
                       },
                       [range](Native& n, int i) { bareRequests(n, range(i), QString(), RequestOrder::Exam); }});
        ops.push_back({QStringLiteral("report of requests, a section's ten requesting doctors of %1").arg(span),
                       kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptRequests", {r.first, r.last, section(i), "", "TOP", "", ""});
                       },
                       [range](Native& n, int i) { bareRequests(n, range(i), section(i), RequestOrder::None); }});
        ops.push_back({QStringLiteral("report of income, the X-ray slips' lines of %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptCharges", {r.first, r.last, "XR", "DATE", "", ""});
                       },
                       [range](Native& n, int i) { bareCharges(n, range(i)); }});
        ops.push_back({QStringLiteral("report of income, the X-ray lines cancelled in %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptCharges", {r.first, r.last, "XR", "DATE", "", "1"});
                       },
                       [range](Native& n, int i) { bareCharges(n, range(i), true); }});
        ops.push_back({QStringLiteral("report of doctors' fees, the X-ray fees charged in %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptFees", {r.first, r.last, "XR", "TD", "DOCTOR"});
                       },
                       [range](Native& n, int i) { bareFees(n, range(i)); }});
        ops.push_back({QStringLiteral("report of paid assessments, X-ray's of %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptAssessments", {"1", r.first, r.last, "XR"});
                       },
                       [range](Native& n, int i) { bareAssessments(n, range(i)); }});
        ops.push_back({QStringLiteral("report of films used, X-ray's of %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptFilms", {r.first, r.last, "XR", "USED"});
                       },
                       [range](Native& n, int i) { bareFilms(n, range(i)); }});
        ops.push_back({QStringLiteral("report of nuclear medicine, the requests of %1").arg(span), kind,
                       [range](Database& d, int i) {
                           const Range r = range(i);
                           d.call("NUCLEAR..spNuc_RptRequests", {r.first, r.last, "DATE"});
                       },
                       [range](Native& n, int i) { bareNuclear(n, range(i)); }});
    }
    ops.push_back({"report of the in-patient census, by name", Kind::List,
                   [](Database& d, int i) {
                       d.call("PATIENT_DATA..sp_adm_censusallpatient",
                              {censusDay(i).toString(QStringLiteral("yyyy/MM/dd")), ""});
                   },
                   [](Native& n, int i) { bareCensus(n, i, {"m.LastName", "m.FirstName"}, "p.IdNum"); }});
    ops.push_back({"report of the in-patient census, by station", Kind::List,
                   [](Database& d, int i) {
                       d.call("PATIENT_DATA..sp_adm_censusbystation",
                              {censusDay(i).toString(QStringLiteral("yyyy/MM/dd")), ""});
                   },
                   [](Native& n, int i) { bareCensus(n, i, {"r.StationID", "p.RoomID", "m.LastName", "m.FirstName"}); }});
    ops.push_back({"report of SOPs, a search by title", Kind::List,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_LoadSOP", {"XR", i % 2 ? "PAT" : "", "1"}); },
                   [](Native& n, int i) {
                       n.run("SELECT SOPTitle, SOPCode FROM RADIOLOGY..tbRadioSOP WHERE DepartmentID = ?"
                             " AND (SOPTitle LIKE ? OR SOPCode LIKE ?) ORDER BY SOPTitle",
                             {"XR", i % 2 ? "%PAT%" : "%", i % 2 ? "%PAT%" : "%"});
                   }});
    return ops;
}

} // namespace

Topic reportsTopic()
{
    return {"reports", fill, 1, operations()};
}

// The turnaround report reads each request's first verification, which the
// program writes as it marks a result verified and the upgrade wrote for the
// requests verified before it; the core topic writes the verified requests'
// with their rows, as the upgrade would have left them, and the topic adds
// none.
Topic turnaroundTopic()
{
    std::vector<Operation> ops;
    for (const Span& s : kSpans) {
        const auto range = s.range;
        ops.push_back({QStringLiteral("report of turnaround, a section's verified requests of %1").arg(QLatin1String(s.span)),
                       s.kind,
                       [range](db::Database& d, int i) {
                           const Range r = range(i);
                           d.call("RADIOLOGY..spRadio_RptTurnaround", {section(i), r.first, r.last, "EXAM", ""});
                       },
                       [range](Native& n, int i) { bareTurnaround(n, range(i), section(i)); }});
    }
    return {"turnaround", [](db::Database&, Native&) {}, 1, ops};
}

} // namespace talvir::bench
