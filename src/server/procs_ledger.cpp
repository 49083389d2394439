#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The patient's ledger and statement of account, and the daily section
// reports. Each preparation writes its rows under a print key of its own,
// drawn from the counter service, and answers that key: the report reads
// only the rows of its key, so two prints at once, by one clerk on two
// workstations or by two clerks, never mix. Rows older than a day are
// cleared by the next preparation.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

constexpr int kFilmSizes = 8;

void radiologyLedger(Database& d)
{
    // A ledger's lines: what was charged to the visit in the section
    // (debit) and what was cancelled since (credit), in the order they
    // happened (PrintLine).
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioLedgerPrint ("
          " PrintLine IDENTITY, PrintKey BIGINT NOT NULL, PreparedAt DATETIME, UserID CITEXT,"
          " PatientType TEXT, IdNum CITEXT, RevenueID CITEXT, TransDate DATETIME, RefNum CITEXT, ItemID CITEXT,"
          " Description TEXT, Quantity INTEGER, Debit MONEY, Credit MONEY)");
    d.createIndex("RADIOLOGY..tbRadioLedgerPrint", "ix_RadioLedgerPrint_Key", "PrintKey, PrintLine");
    d.createIndex("RADIOLOGY..tbRadioLedgerPrint", "ix_RadioLedgerPrint_Age", "PreparedAt");

    // The daily reports' lines: the census (a section's charges of one day
    // with the patient, the station and the doctor) and the X-ray films
    // used or wasted on one day, sizes 1 to 8.
    QString films;
    for (int i = 1; i <= kFilmSizes; ++i)
        films += QStringLiteral(" Film%1 INTEGER,").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbRadioDailyPrint ("
                         " PrintLine IDENTITY, PrintKey BIGINT NOT NULL, PreparedAt DATETIME, UserID CITEXT,"
                         " ReportDay DATETIME, PatientType TEXT, RevenueID CITEXT, TransDate DATETIME, RefNum CITEXT,"
                         " RequestNum CITEXT, HospNum CITEXT, IdNum CITEXT, PatientName TEXT, Station TEXT,"
                         " Doctor TEXT, ItemID CITEXT, Description TEXT, Quantity INTEGER, Amount MONEY,%1"
                         " Cause TEXT)")
              .arg(films));
    d.createIndex("RADIOLOGY..tbRadioDailyPrint", "ix_RadioDailyPrint_Key", "PrintKey, PrintLine");
    d.createIndex("RADIOLOGY..tbRadioDailyPrint", "ix_RadioDailyPrint_Age", "PreparedAt");

    // What the preparations read: the X-ray requests of a day (films used),
    // the films wasted on a day, a visit's doctors' fees (the statement).
    d.createIndex("RADIOLOGY..tbXRRequest", "ix_tbXRRequest_Day", "RequestDate");
    d.createIndex("RADIOLOGY..tbRadioRequestFilms", "ix_RadioRequestFilms_Waste", "RevenueID, WasteSaved");
    d.createIndex("RADIOLOGY..tbRadioDoctorFee", "ix_RadioDoctorFee_Visit", "IdNum, ChargeDate");
}

// A visit's charges in one section in date order, as the ledger reads them:
// by visit and date alone a planner may rather walk the section's days.
void radiologyLedgerVisit(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadioCharge", "ix_RadioCharge_VisitSection", "IdNum, SectionRevenueID, ChargeDate");
}

// A day as the procedures receive it: a date, or its text in month/day/year.
QDate dayOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QDateTime parsed = text::parseDate(v.toString().trimmed());
    if (!parsed.isValid())
        throw db::DbError(QStringLiteral("\"%1\" is not a date.").arg(v.toString()));
    return parsed.date();
}

QDateTime startOf(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

// Draws a print key and clears what earlier preparations left behind.
qint64 newPrintKey(Database& d, const QString& table)
{
    d.exec(QStringLiteral("DELETE FROM %1 WHERE PreparedAt < ?").arg(table), {d.serverNow().addDays(-1)});
    return d.nextNumber(QStringLiteral("RADIOLOGY.PrintKey"));
}

// Marks a preparation's lines with when and for whom they were prepared
// (the ledger and the census write these with their lines: a second pass over
// a day's thousand lines doubled the census's time).
void stamp(Database& d, const QString& table, qint64 key, const QString& user, const QString& kind,
           const QVariant& day = {})
{
    if (day.isValid())
        d.exec(QStringLiteral("UPDATE %1 SET PreparedAt = ?, UserID = ?, PatientType = ?, ReportDay = ?"
                              " WHERE PrintKey = ?")
                   .arg(table),
               {d.serverNow(), user, kind, day, key});
    else
        d.exec(QStringLiteral("UPDATE %1 SET PreparedAt = ?, UserID = ?, PatientType = ? WHERE PrintKey = ?").arg(table),
               {d.serverNow(), user, kind, key});
}

Result keyResult(qint64 key)
{
    return Result::make({QStringLiteral("PrintKey")}, {{key}});
}

QString dateText(const QDateTime& v)
{
    return v.isValid() ? v.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString timeText(const QDateTime& v)
{
    return v.isValid() ? v.toString(QStringLiteral("hh:mm AP")) : QString();
}

// Hospital number, admission or visit number: the patient's statement-of-
// account row (the account, the name as printed, the address in two parts,
// the company, the admission and discharge as dates and times, the room).
// No row when the number names no visit of that patient.
Result patientInfoForSoa(Database& d, const ProcArgs& a)
{
    const QString hospNum = a.text(0).trimmed();
    const QString idNum = a.text(1).trimmed();
    const Result found = d.query(
        QStringLiteral(
            "SELECT v.AccountNum, TRIM(m.LastName || ', ' || COALESCE(m.FirstName, '') || ' ' ||"
            " COALESCE(m.MiddleName, '')) AS PatientName, m.HouseStreet, m.Town, m.Province, c.Company,"
            " m.HospNum, v.AdmDate, v.DcrDate, v.RoomID"
            " FROM (SELECT IdNum, HospNum, AccountNum, AdmDate, DcrDate, RoomID FROM PATIENT_DATA..tbPatient"
            "        WHERE IdNum = ? AND HospNum = ?"
            "       UNION ALL SELECT IdNum, HospNum, AccountNum, AdmDate, NULL, NULL FROM PATIENT_DATA..tbOutPatient"
            "        WHERE IdNum = ? AND HospNum = ?) v"
            " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum"
            " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = v.AccountNum"),
        {idNum, hospNum, idNum, hospNum});
    std::vector<QVariantList> rows;
    if (!found.empty()) {
        const db::Row& r = found.first();
        const QDateTime adm = r.dateTime(QStringLiteral("AdmDate"));
        const QDateTime dcr = r.dateTime(QStringLiteral("DcrDate"));
        QStringList town;
        for (const char* part : {"Town", "Province"})
            if (!r.text(QLatin1String(part)).trimmed().isEmpty())
                town << r.text(QLatin1String(part)).trimmed();
        const QVariant address2 =
            town.isEmpty() ? QVariant() : QVariant(town.join(QStringLiteral(", ")));
        rows.push_back({r.value(QStringLiteral("AccountNum")), r.text(QStringLiteral("PatientName")),
                        r.value(QStringLiteral("HouseStreet")), address2, r.value(QStringLiteral("Company")),
                        r.text(QStringLiteral("HospNum")), dateText(adm), timeText(adm), dateText(dcr), timeText(dcr),
                        r.value(QStringLiteral("RoomID")), QVariant()});
    }
    return Result::make({QStringLiteral("AccountNum"), QStringLiteral("PatientName"), QStringLiteral("Address1"),
                         QStringLiteral("Address2"), QStringLiteral("company"), QStringLiteral("HospNum"),
                         QStringLiteral("AdmDate"), QStringLiteral("AdmTime"), QStringLiteral("DcrDate"),
                         QStringLiteral("DcrTime"), QStringLiteral("RoomID"), QStringLiteral("RoomRate")},
                        rows);
}

// Patient kind ("I" admitted, "O" otherwise), admission or visit number,
// section revenue id, employee code: prepares the section's ledger of the
// visit and answers its print key (column PrintKey).
Result ledger(Database& d, const ProcArgs& a)
{
    db::Transaction tx(d);
    const qint64 key = newPrintKey(d, QStringLiteral("RADIOLOGY..tbRadioLedgerPrint"));
    const QString idNum = a.text(1).trimmed();
    const QString revenueId = a.text(2).trimmed();
    // Each line charged is a debit on its day; a line cancelled since is a
    // credit of the same amount on the day it was cancelled.
    d.exec(QStringLiteral(
               "INSERT INTO RADIOLOGY..tbRadioLedgerPrint (PrintKey, PreparedAt, UserID, PatientType, IdNum, RevenueID,"
               " TransDate, RefNum, ItemID, Description, Quantity, Debit, Credit)"
               " SELECT CAST(? AS BIGINT), ?, ?, ?, IdNum, SectionRevenueID, TransDate, RefNum, ItemID, Description,"
               " Quantity, Debit, Credit FROM ("
               "  SELECT IdNum, SectionRevenueID, ChargeDate AS TransDate, RefNum, ItemID, Description, Quantity,"
               "  Amount AS Debit, NULL AS Credit, ChargeID, 0 AS Side FROM RADIOLOGY..tbRadioCharge"
               "  WHERE IdNum = ? AND SectionRevenueID = ?"
               "  UNION ALL SELECT IdNum, SectionRevenueID, CancelDate, RefNum, ItemID, Description, Quantity, NULL,"
               "  Amount, ChargeID, 1 FROM RADIOLOGY..tbRadioCharge"
               "  WHERE IdNum = ? AND SectionRevenueID = ? AND CancelDate IS NOT NULL) l"
               " ORDER BY TransDate, ChargeID, Side"),
           {key, d.serverNow(), a.text(3).trimmed(), a.text(0).trimmed().left(1).toUpper(), idNum, revenueId, idNum,
            revenueId});
    tx.commit();
    return keyResult(key);
}

// The daily census of a section: kind "I" admitted patients, "O" every
// other; section number, day, employee code.
Result dailyCensus(Database& d, const ProcArgs& a, const QString& kind)
{
    const SectionTables* section = sectionOfNumber(a.text(0).trimmed());
    const QString revenueId = section ? revenueIdOfSection(d, *section) : QString();
    const QDate day = dayOf(a.value(1));
    db::Transaction tx(d);
    const qint64 key = newPrintKey(d, QStringLiteral("RADIOLOGY..tbRadioDailyPrint"));
    const QString typeTest = kind == QLatin1String("I") ? QStringLiteral("c.PatientType = 'I'")
                                                        : QStringLiteral("COALESCE(c.PatientType, '') <> 'I'");
    // The patient is the visit's (a fee's line names no hospital number);
    // the station of an admitted patient is the room's; a line's doctor is
    // the charge's, else the admission's attending doctor or the visit's.
    // The admission and the visit are read only for what a line lacks: a
    // day's lines mostly name all three, and joining both visit tables to
    // each of them probed two keys a line for nothing. PostgreSQL is kept
    // from flattening the lines' read (OFFSET 0), which would put those reads
    // into the join conditions and leave it no way but hashing whole tables.
    const QString lines = QStringLiteral(
        "SELECT c.ChargeID, c.SectionRevenueID, c.ChargeDate, c.RefNum, c.RequestNum, c.IdNum, c.RoomID, c.ItemID,"
        " c.Description, c.Quantity, c.Amount,"
        " COALESCE(c.HospNum, (SELECT p.HospNum FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = c.IdNum),"
        "  (SELECT o.HospNum FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = c.IdNum)) AS VisitHospNum,"
        " COALESCE(c.RoomID, (SELECT p.RoomID FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = c.IdNum)) AS VisitRoomID,"
        " COALESCE(c.DoctorID, (SELECT p.AttendingDr FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = c.IdNum),"
        "  (SELECT o.DoctorID FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = c.IdNum)) AS VisitDoctorID"
        " FROM RADIOLOGY..tbRadioCharge c"
        " WHERE c.SectionRevenueID = ? AND c.ChargeDate >= ? AND c.ChargeDate < ? AND c.CancelDate IS NULL AND %1%2")
                              .arg(typeTest, d.backend() == db::Backend::PostgreSQL ? QStringLiteral(" OFFSET 0")
                                                                                      : QString());
    d.exec(QStringLiteral(
               "INSERT INTO RADIOLOGY..tbRadioDailyPrint (PrintKey, PreparedAt, UserID, PatientType, ReportDay,"
               " RevenueID, TransDate, RefNum, RequestNum, HospNum, IdNum, PatientName, Station, Doctor, ItemID,"
               " Description, Quantity, Amount)"
               " SELECT CAST(? AS BIGINT), ?, ?, ?, ?, c.SectionRevenueID, c.ChargeDate, c.RefNum, c.RequestNum,"
               " m.HospNum, c.IdNum,"
               " TRIM(COALESCE(m.LastName, w.LastName, '') || ', ' || COALESCE(m.FirstName, w.FirstName, '') || ' ' ||"
               " COALESCE(m.MiddleName, w.MiddleName, '')),"
               " COALESCE(r.StationID, c.RoomID, ''), COALESCE(dr.LastName || ', ' || dr.FirstName, ''),"
               " c.ItemID, c.Description, c.Quantity, c.Amount"
               " FROM (%1) c"
               " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = c.VisitHospNum"
               " LEFT JOIN PATIENT_DATA..tbCashPatient w ON w.IdNum = c.IdNum"
               " LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = c.VisitRoomID"
               " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = c.VisitDoctorID"
               " ORDER BY c.ChargeDate, c.ChargeID")
               .arg(lines),
           {key, d.serverNow(), a.text(2).trimmed(), kind, startOf(day), revenueId, startOf(day),
            startOf(day.addDays(1))});
    tx.commit();
    return keyResult(key);
}

Result dailyIn(Database& d, const ProcArgs& a)
{
    return dailyCensus(d, a, QStringLiteral("I"));
}

Result dailyOut(Database& d, const ProcArgs& a)
{
    return dailyCensus(d, a, QStringLiteral("O"));
}

QString filmColumns(const QString& prefix, const QString& source)
{
    QStringList columns;
    for (int i = 1; i <= kFilmSizes; ++i)
        columns << source + QStringLiteral("%1%2").arg(prefix).arg(i);
    return columns.join(QStringLiteral(", "));
}

// Writes film lines (the query's columns TransDate, RequestNum, HospNum,
// IdNum, PatientName, ItemID, Description, Film1..Film8, Cause, its first
// placeholder the print key) under a new key.
Result prepareFilmLines(Database& d, const QString& sql, const QVariantList& params, const QDate& day,
                        const QString& user, const QString& revenueId)
{
    db::Transaction tx(d);
    const qint64 key = newPrintKey(d, QStringLiteral("RADIOLOGY..tbRadioDailyPrint"));
    const QString columns = QStringLiteral("TransDate, RequestNum, HospNum, IdNum, PatientName, ItemID, Description, %1,"
                                           " Cause")
                                .arg(filmColumns(QStringLiteral("Film"), QString()));
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDailyPrint (PrintKey, %1) SELECT CAST(? AS BIGINT), %1"
                          " FROM (%2) f ORDER BY TransDate, RequestNum")
               .arg(columns, sql),
           QVariantList{key} + params);
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioDailyPrint SET RevenueID = ? WHERE PrintKey = ?"),
           {revenueId, key});
    stamp(d, QStringLiteral("RADIOLOGY..tbRadioDailyPrint"), key, user, QString(), startOf(day));
    tx.commit();
    return keyResult(key);
}

QString xrayRevenue(Database& d)
{
    const SectionTables* xray = sectionOfCode(QStringLiteral("XRAY"));
    return xray ? revenueIdOfSection(d, *xray) : QString();
}

const QString kFilmPatient = QStringLiteral(
    "TRIM(COALESCE(m.LastName, w.LastName, '') || ', ' || COALESCE(m.FirstName, w.FirstName, '') || ' ' ||"
    " COALESCE(m.MiddleName, w.MiddleName, '')) AS PatientName");

// The X-ray requests from one day's start up to the next's that used films,
// one line per request (the columns prepareFilmLines writes).
QString filmsUsedSql()
{
    QStringList used;
    for (int i = 1; i <= kFilmSizes; ++i)
        used << QStringLiteral("COALESCE(x.Film%1, 0) > 0").arg(i);
    const QString sql =
        QStringLiteral("SELECT x.RequestDate AS TransDate, x.RequestNum, x.HospNum, x.IdNum, %1, x.Code AS ItemID,"
                       " x.Description, %2, NULL AS Cause FROM RADIOLOGY..tbXRRequest x"
                       " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum"
                       " LEFT JOIN PATIENT_DATA..tbCashPatient w ON w.IdNum = x.IdNum"
                       " WHERE x.RequestDate >= ? AND x.RequestDate < ? AND COALESCE(x.swfin, '') <> 'C' AND (%3)"
                       " ORDER BY x.RequestDate, x.RequestNum")
            .arg(kFilmPatient, filmColumns(QStringLiteral("Film"), QStringLiteral("x.")),
                 used.join(QStringLiteral(" OR ")));
    return sql;
}

// Day, employee code: the films the X-ray section used on its requests of
// the day.
Result inOutDailyRep(Database& d, const ProcArgs& a)
{
    const QDate day = dayOf(a.value(0));
    return prepareFilmLines(d, filmsUsedSql(), {startOf(day), startOf(day.addDays(1))}, day, a.text(1).trimmed(),
                            xrayRevenue(d));
}

// First day, last day: the films used from the first day's start to the
// end of the last, read as they stand (the 24-hour film report).
Result filmsUsed(Database& d, const ProcArgs& a)
{
    return d.query(filmsUsedSql(), {startOf(dayOf(a.value(0))), startOf(dayOf(a.value(1)).addDays(1))});
}

// First day, last day, section revenue id: the section's exams charged from
// the first day's start to the end of the last, per item: how many lines,
// of admitted and of other patients, the quantity and the amount.
Result dipsReport(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT ItemID, MAX(Description) AS Description, COUNT(*) AS Lines,"
                                  " SUM(CASE WHEN PatientType = 'I' THEN 1 ELSE 0 END) AS InPatients,"
                                  " SUM(CASE WHEN COALESCE(PatientType, '') <> 'I' THEN 1 ELSE 0 END) AS OutPatients,"
                                  " SUM(Quantity) AS Quantity, SUM(Amount) AS Amount FROM RADIOLOGY..tbRadioCharge"
                                  " WHERE SectionRevenueID = ? AND ChargeDate >= ? AND ChargeDate < ?"
                                  " AND CancelDate IS NULL GROUP BY ItemID ORDER BY ItemID"),
                   {a.text(2).trimmed(), startOf(dayOf(a.value(0))), startOf(dayOf(a.value(1)).addDays(1))});
}

// Day, employee code and, from the report launcher, the last day: the X-ray
// films recorded wasted from the day to the last (that day alone without
// one), one line per request, with the cause.
Result inOutDailyRepWaste(Database& d, const ProcArgs& a)
{
    const QDate day = dayOf(a.value(0));
    const QDate last = a.text(2).trimmed().isEmpty() ? day : dayOf(a.value(2));
    if (last < day)
        throw db::RefusalError(QStringLiteral("The last day of the film wastage comes before its first."));
    QStringList columns;
    for (int i = 1; i <= kFilmSizes; ++i)
        columns << QStringLiteral("f.FilmWaste%1 AS Film%1").arg(i);
    const QString sql =
        QStringLiteral("SELECT f.WasteSaved AS TransDate, f.RequestNum, x.HospNum, x.IdNum, %1, x.Code AS ItemID,"
                       " x.Description, %2, f.WastageCause AS Cause FROM RADIOLOGY..tbRadioRequestFilms f"
                       " LEFT JOIN RADIOLOGY..tbXRRequest x ON x.RequestNum = f.RequestNum"
                       " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum"
                       " LEFT JOIN PATIENT_DATA..tbCashPatient w ON w.IdNum = x.IdNum"
                       " WHERE f.RevenueID = ? AND f.WasteSaved >= ? AND f.WasteSaved < ?"
                       " ORDER BY f.WasteSaved, f.RequestNum")
            .arg(kFilmPatient, columns.join(QStringLiteral(", ")));
    const QString revenueId = xrayRevenue(d);
    return prepareFilmLines(d, sql, {revenueId, startOf(day), startOf(last.addDays(1))}, day, a.text(1).trimmed(),
                            revenueId);
}

} // namespace

void registerLedger()
{
    db::Migrations::add({"RADIOLOGY", 30, "ledger and daily-report lines by print key; what they read, indexed",
                         radiologyLedger});
    db::Migrations::add({"RADIOLOGY", 31, "a visit's charges of one section by date", radiologyLedgerVisit});
    // The radiology copy serves the statement of account, the hemodialysis
    // copy the ledger and the discharge clearance; both answer alike.
    db::Procedures::add("Radiology..sp_Hemo_PatientInfoForSOA", db::Need::reads(), patientInfoForSoa);
    db::Procedures::add("HEMODIALYSIS..sp_Hemo_PatientInfoForSOA", db::Need::reads(), patientInfoForSoa);
    // The preparations write the lines a report prints, stamped with the
    // user who prepared them: the right of the screen or report panel that
    // prints them ("Patient's Ledger", the census reports, the statistical
    // reports' film reports).
    db::Procedures::add("RADIOLOGY..spRadio_Ledger", db::Need::right(21).actorAt(3), ledger);
    db::Procedures::add("RADIOLOGY..spRadio_DailyIn_ZELKAN", db::Need::right(9).actorAt(2), dailyIn);
    db::Procedures::add("RADIOLOGY..spRadio_DailyOut_ZELKAN", db::Need::right(9).actorAt(2), dailyOut);
    db::Procedures::add("RADIOLOGY..spRadio_InOutDailyRep", db::Need::right(10).actorAt(1), inOutDailyRep);
    db::Procedures::add("RADIOLOGY..spRadio_InOutDailyRep_Waste", db::Need::right(10).actorAt(1), inOutDailyRepWaste);
    // What the D.I.P.S. and 24-hour film reports read, for a range of days.
    db::Procedures::add("RADIOLOGY..spRadio_DipsReport", db::Need::reads(), dipsReport);
    db::Procedures::add("RADIOLOGY..spRadio_FilmsUsed", db::Need::reads(), filmsUsed);
}

} // namespace talvir::server

namespace talvir::server {

// The demo department's ledger and daily reports: charges of today and
// yesterday to an admitted patient (one of them cancelled since) and an
// out-patient, and an X-ray request whose films were used and wasted today.
void createDemoLedger(Database& d)
{
    const QDateTime now = d.serverNow();
    const SectionTables* xray = sectionOfCode(QStringLiteral("XRAY"));
    const QString xr = xray ? revenueIdOfSection(d, *xray) : QString();
    if (xr.isEmpty())
        return;
    struct C {
        int slip; // which of the three X-ray slips drawn below
        const char *type, *id, *hosp, *item, *description, *room;
        double amount;
        int hoursAgo;
        bool cancelled;
    };
    const C charges[] = {
        {0, "I", "260001", "H000001", "XR001", "CHEST PA", "301-A", 350, 26, false},
        {0, "I", "260001", "H000001", "XR010", "SKULL SERIES", "301-A", 75, 26, true},
        {1, "I", "260001", "H000001", "XR004", "LUMBOSACRAL APL", "301-A", 1200.5, 2, false},
        {2, "O", "O260003", "H000007", "XR004", "LUMBOSACRAL APL", nullptr, 610, 5, false},
    };
    QStringList slips;
    for (int i = 0; i < 3; ++i)
        slips << drawDemoSlip(d, "RADIOLOGY..tbXROPD", "X");
    for (const auto& c : charges) {
        const QDateTime at = now.addSecs(-3600LL * c.hoursAgo);
        d.exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum,"
               " ItemID, Description, Quantity, Amount, DoctorID, RoomID, UserID, ChargeDate, CancelDate)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 'DR005', ?, 'E1002', ?, ?)",
               {slips[c.slip], xr, xr, c.type, c.id, c.hosp, c.item, c.description, c.amount,
                c.room ? QVariant(QLatin1String(c.room)) : QVariant(), at,
                c.cancelled ? QVariant(now.addSecs(-3600)) : QVariant()});
    }
    const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
    d.exec(
        "INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, Quantity, Amount,"
        " RequestDate, Film1, Film5, swfin) VALUES (?, ?, 'XR004', 'LUMBOSACRAL APL', 'H000001', '260001', 1,"
        " 1200.5, ?, 1, 2, 'Y')",
        {num, slips[1], now.addSecs(-7200)});
    d.exec("INSERT INTO RADIOLOGY..tbRadioRequestFilms (RevenueID, RequestNum, FilmWaste5, WastageCause, WasteUserCode,"
           " WasteSaved) VALUES (?, ?, 1, 'PATIENT MOVED', 'E1002', ?)",
           {xr, num, now.addSecs(-3600)});
}

} // namespace talvir::server
