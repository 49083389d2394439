// Receivable charge entry over the in-patient topic's ten years of charge
// lines (5,000,000): the billed-patient search of the entry's first window
// (by name, and by admission or out-patient number) and the save of three
// exams charged to a current admission under one slip, with the billing
// side's note. The look-ups' admissions are numbered "A...", which the form
// takes for out-patient visits; the fill adds the current admissions a clerk
// charges, numbered with digits alone.
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "requests/receivablesave.h"
#include "scale.h"
#include <algorithm>

namespace talvir::bench {

namespace {

const qint64 kCurrent = sized(600); // current admissions numbered with digits alone
constexpr qint64 kFirstCurrent = 40'000'000;

QString current(qint64 i)
{
    return QString::number(kFirstCurrent + i);
}
// What a clerk types in the search box: a surname's first letters, a surname
// and a first name's, or the leading digits of an admission.
QString typed(int i)
{
    static const char* const texts[] = {"SANT", "REY", "GARC", "MEND", "TORR", "SANTOS, MA", "REYES, JO", "A0012"};
    return QLatin1String(texts[(i % 8 + 8) % 8]);
}

void fill(db::Database&, Native& n)
{
    n.bulk("PATIENT_DATA..tbPatient", {"IdNum", "HospNum", "RoomID", "AccountNum", "ERPatient"}, kCurrent,
           [](qint64 i, QVariantList& r) { r << current(i) << patientNum(i * 499 % tenYears::patients) << "R1" << QVariant() << 0; });
}

requests::ReceivableEntry entryOf(int i)
{
    const qint64 a = spread(i, kCurrent);
    requests::ReceivableEntry e;
    e.admNo = current(a);
    e.hospNo = patientNum(a * 499 % tenYears::patients);
    e.doctorId = doctorId(a % 5000);
    e.doctorName = "DOCTOR";
    e.roomNo = "R1";
    e.clinical.reason = "Fever";
    e.lines = threeXrayExams(i);
    return e;
}

// The search's bare statements: a page of the patients of the name who have
// an account, then a page of their admissions and out-patient visits; by number, the
// accounts whose number starts with the text, a page read from each table's key.
// A visit row that is no admission's: an admission whose visit row was also
// written is listed once.
const QString kNotAdmitted =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient x WHERE x.IdNum = a.IdNum)");

void bareSearch(Native& n, const QString& text)
{
    const QString columns = QStringLiteral(
        "SELECT m.HospNum, a.IdNum, m.LastName, m.FirstName, m.MiddleName, %1 AS RoomID, a.AdmDate, m.BirthDate,"
        " a.AccountNum, c.HMOClass");
    const QString joins = QStringLiteral(" JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum"
                                         " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = a.AccountNum");
    if (std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); }) && !text.contains(u',')) {
        // Each table's first page of numbers, then those accounts.
        const QString firstPage =
            QStringLiteral("(SELECT k.IdNum FROM %1 k WHERE k.IdNum >= ? AND k.IdNum < ? ORDER BY k.IdNum LIMIT 200)");
        n.run("WITH adm AS " + firstPage.arg("PATIENT_DATA..tbPatient") + ", opd AS " +
                  firstPage.arg("PATIENT_DATA..tbOutPatient") + ' ' + columns.arg("a.RoomID") +
                  " FROM adm p JOIN PATIENT_DATA..tbPatient a ON a.IdNum = p.IdNum" + joins + " UNION ALL " +
                  columns.arg("NULL") + " FROM opd p JOIN PATIENT_DATA..tbOutPatient a ON a.IdNum = p.IdNum" + joins +
                  " WHERE " + kNotAdmitted + " ORDER BY 2 LIMIT 200",
              {text, text + QChar(0xFFFF), text, text + QChar(0xFFFF)});
        return;
    }
    const QString surname = text.section(u',', 0, 0).trimmed();
    const QString first = text.section(u',', 1).trimmed();
    QString where = QStringLiteral("pm.LastName >= ? AND pm.LastName < ?");
    QVariantList params{surname, surname + QChar(0xFFFF)};
    if (!first.isEmpty()) {
        where += QStringLiteral(" AND pm.FirstName >= ? AND pm.FirstName < ?");
        params << first << first + QChar(0xFFFF);
    }
    // The first page of their accounts, then those accounts' patients and companies.
    const QString accounts = QStringLiteral("SELECT n.HospNum, a.IdNum, n.LastName, n.FirstName, %1 AS RoomID, a.AdmDate,"
                                            " a.AccountNum FROM n JOIN %2 a ON a.HospNum = n.HospNum");
    n.run("WITH n AS MATERIALIZED (SELECT pm.HospNum, pm.LastName, pm.FirstName FROM PATIENT_DATA..tbMaster pm WHERE " +
              where +
              " AND EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient v WHERE v.HospNum = pm.HospNum UNION ALL"
              " SELECT 1 FROM PATIENT_DATA..tbOutPatient w WHERE w.HospNum = pm.HospNum)"
              " ORDER BY pm.LastName, pm.FirstName, pm.HospNum LIMIT 200), k AS (" +
              accounts.arg("a.RoomID", "PATIENT_DATA..tbPatient") + " UNION ALL " +
              accounts.arg("NULL", "PATIENT_DATA..tbOutPatient") + " WHERE " + kNotAdmitted +
              " ORDER BY 3, 4, 1, 6 DESC, 2 LIMIT 200) SELECT m.HospNum, k.IdNum, m.LastName, m.FirstName,"
              " m.MiddleName, k.RoomID, k.AdmDate, m.BirthDate, k.AccountNum, c.HMOClass FROM k"
              " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = k.HospNum"
              " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = k.AccountNum ORDER BY 3, 4, 1, 7 DESC, 2",
          params);
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"billed-patient search, name or number", Kind::List,
                   [](Database& d, int i) { d.call("RADIOLOGY..spGlobal_BilledPatients", {typed(i)}); },
                   [](Native& n, int i) { bareSearch(n, typed(i)); }});
    ops.push_back({"billed-patient search, admission number", Kind::List,
                   [](Database& d, int i) { d.call("RADIOLOGY..spGlobal_BilledPatients", {current(spread(i, kCurrent))}); },
                   [](Native& n, int i) {
                       const QString a = current(spread(i, kCurrent));
                       n.run("SELECT m.HospNum, a.IdNum, m.LastName, m.FirstName, a.RoomID, a.AccountNum, c.HMOClass"
                             " FROM PATIENT_DATA..tbPatient a JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = a.AccountNum"
                             " WHERE a.IdNum >= ? AND a.IdNum < ? UNION ALL"
                             " SELECT m.HospNum, a.IdNum, m.LastName, m.FirstName, NULL, a.AccountNum, c.HMOClass"
                             " FROM PATIENT_DATA..tbOutPatient a JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = a.AccountNum"
                             " WHERE a.IdNum >= ? AND a.IdNum < ? AND " + kNotAdmitted + " ORDER BY 2 LIMIT 200",
                             {a, a + QChar(0xFFFF), a, a + QChar(0xFFFF)});
                   }});
    // Each operation's bare requests under keys of its own.
    const auto bareSave = [](const char* keys) {
        return [keys](Native& n, int i) {
            // The same writes as bare statements in one transaction.
            const requests::ReceivableEntry e = entryOf(i);
            n.beginWrite();
            // The admission's account judged first.
            bareAccountJudged(n, e.admNo);
            bareSlipWrites(n, runKey(keys, i), e.hospNo, e.admNo, e.doctorId, e.lines,
                           "SAVE OPD REQUEST");
            n.run("INSERT INTO BILLING..tbReceivableOtherInfo (IdNum, LastPosted, OtherInfo)"
                  " VALUES (?, '2026-12-12 10:00:00', '0') ON CONFLICT (IdNum) DO UPDATE"
                  " SET LastPosted = excluded.LastPosted, OtherInfo = excluded.OtherInfo",
                  {e.admNo});
            n.commit();
        };
    };
    const auto save = [](Database& d, int i) {
        enterXraySection();
        requests::saveReceivableCharges(d, entryOf(i), session(), BusinessAction::SaveOpdRequest);
    };
    ops.push_back({"receivable save, three exams charged to an admission", Kind::Save, save, bareSave("NR")});
    // The account's first note of charges: billing took up and removed the
    // one before (untimed), so the save inserts it before taking the rows.
    ops.push_back({"receivable save, three exams charged to an admission, its first note", Kind::Save, save,
                   bareSave("NF"),
                   [](Database& d, int i) {
                       d.exec("DELETE FROM BILLING..tbReceivableOtherInfo WHERE IdNum = ?", {entryOf(i).admNo});
                   }});
    return ops;
}

} // namespace

Topic receivableTopic()
{
    Topic t{QStringLiteral("receivable"), fill, 1, operations()};
    // The current admissions take late charges and the X-ray section's
    // charges, as an account receivable entry charges does (kept out of the
    // fill, whose rows the runs before it were timed on).
    t.before = [](db::Database&, Native& n) {
        n.run("UPDATE PATIENT_DATA..tbPatient SET Latecharges = 1 WHERE IdNum >= ? AND IdNum < ?",
              {current(0), current(kCurrent)});
        n.run("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT, OkeyUltra) SELECT p.IdNum, 1, 1, 1"
              " FROM PATIENT_DATA..tbPatient p WHERE p.IdNum >= ? AND p.IdNum < ? AND NOT EXISTS"
              " (SELECT 1 FROM PATIENT_DATA..tbPatient2 x WHERE x.IdNum = p.IdNum)",
              {current(0), current(kCurrent)});
    };
    return t;
}

} // namespace talvir::bench
