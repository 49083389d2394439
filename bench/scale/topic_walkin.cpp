// Walk-in patients and the registered out-patient look-up: ten years of
// walk-ins in the walk-in master, the searches of the master file form, a
// walk-in's load, its registration, and the registered out-patients that the
// pharmacy, supply and laboratory request forms find.
#include "platform/db/database.h"
#include "requests/walkin.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The fill and the look-ups both take their range from this one count. A separate figure in either
// place could send a search to numbers that were never written.
const qint64 kWalkIns = sized(300'000);
const qint64 kVisits = tenYears::requests / 3; // the out-patient visits as the look-ups' topic fills them

// Numbers above the demo department's walk-ins.
QString walkInNum(qint64 i)
{
    // Starting at 1,000,000 keeps the number at seven digits for any i below 9,000,000, so text
    // order equals numeric order. The prefix search by hospital number depends on that fixed
    // width.
    return QStringLiteral("W%1").arg(1'000'000 + i);
}
// Pads the index with zeros to eight digits, so 42 becomes O00000042. The width has to match the
// stored admission numbers, since the search compares text.
QString visit(qint64 i)
{
    return QStringLiteral("O%1").arg(i, 8, 10, QChar(u'0'));
}
// The text a user would type: the start of a surname, or surname and first name parted by a comma.
// The entry with an apostrophe takes that character through the searches too.
QString typedName(int i)
{
    static const char* const names[] = {"SANT", "REY",  "GARC", "MEND", "TORR",
                                        "O'BR", "RAMI", "GON",  "DELA", "CRUZ, MA"};
    // In C++ the remainder of a negative number is negative, so 10 is added before the second
    // remainder. A run number of -3 gives index 7 instead of reading before the array.
    return QLatin1String(names[(i % 10 + 10) % 10]);
}
// Joins one of ten names to a number below 997: index 1234 gives TORRES237. As 10 and 997 share no
// factor, the pairs repeat only after 9,970 rows, so 300,000 walk-ins hold each surname about 30
// times. The index must not be negative, unlike the one in typedName.
QString surnameOf(qint64 i)
{
    static const char* const names[] = {"SANTOS",  "REYES",   "GARCIA",   "MENDOZA",   "TORRES",
                                        "O'BRIEN", "RAMIREZ", "GONZALES", "DELA CRUZ", "CRUZ"};
    return QLatin1String(names[i % 10]) + QString::number(i % 997);
}

// Writes the walk-ins first and then moves the last-number record up to the highest one, so that
// the record agrees with the rows.
void fill(db::Database&, Native& n)
{
    n.bulk("PATIENT_DATA..tbCashPatient",
           {"IdNum", "HospNum", "LastName", "FirstName", "MiddleName", "Sex", "BirthDate", "HouseStreet", "Barangay",
            "ZipCode", "CivilStatus", "Age", "Address", "VisitDate"},
           kWalkIns, [](qint64 i, QVariantList& r) {
               // The walk-in number goes into both IdNum and HospNum. The values follow the column
               // list by position, so a new column needs its value at the same place here.
               r << walkInNum(i) << walkInNum(i) << surnameOf(i) << (i % 3 ? "MARIA" : "JOSE") << "LOPEZ"
                 << (i % 2 ? "F" : "M") << "1980-01-01 00:00:00"
                 << "1 MAIN ST."
                 << "POBLACION"
                 << "1600" << QString::number(i % 6) << "46"
                 << "1 MAIN ST. POBLACION"
                 << "2020-01-01 08:00:00";
           });
    // Index 0 has the number 1,000,000, so the last of 300,000 rows is 1,299,999, hence the - 1.
    // The record keeps it twice, as W1299999 and as bare digits. The update has no WHERE and
    // changes whatever row is there; it does not create one.
    const QString last = QString::number(1'000'000 + kWalkIns - 1);
    n.run("UPDATE PATIENT_DATA..tbLastWalkInNum SET lastopd = ?, transnum = ?", {"W" + last, last});
}

// Each operation sets a call of the program's own routine or stored procedure beside native SQL.
// Searches and loads derive their key from the run number alike on both sides.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"walk-in search, last name", Kind::List, [](Database& d, int i) { listWalkIns(d, 0, typedName(i)); },
                   [](Native& n, int i) {
                       // Only the part before the comma is a surname, so "CRUZ, MA" searches for
                       // CRUZ and the native side leaves the first name out. The range from SANT
                       // up to SANT followed by U+FFFF works as a prefix match, taking in SANTOS0
                       // and SANTOS996, and as a plain range it can use an index on LastName.
                       const QString s = typedName(i).section(u',', 0, 0);
                       n.run("SELECT HospNum, LastName, FirstName, MiddleName FROM PATIENT_DATA..tbCashPatient"
                             " WHERE LastName >= ? AND LastName < ? ORDER BY LastName, FirstName LIMIT 200",
                             {s, s + QChar(0xFFFF)});
                   }});
    ops.push_back({"walk-in search, hospital number", Kind::List,
                   [](Database& d, int i) { listWalkIns(d, 1, walkInNum(spread(i, kWalkIns)).left(6)); },
                   [](Native& n, int i) {
                       // Six characters keep the W and five of the seven digits, so a prefix spans
                       // a hundred numbers: W1012345 becomes W10123, which covers W1012300 to
                       // W1012399. That is below the limit of 200.
                       const QString s = walkInNum(spread(i, kWalkIns)).left(6);
                       n.run("SELECT HospNum, LastName, FirstName, MiddleName FROM PATIENT_DATA..tbCashPatient"
                             " WHERE HospNum >= ? AND HospNum < ? ORDER BY HospNum LIMIT 200",
                             {s, s + QChar(0xFFFF)});
                   }});
    ops.push_back({"walk-in load", Kind::LookUp,
                   [](Database& d, int i) { loadWalkInPatient(d, walkInNum(spread(i, kWalkIns))); },
                   [](Native& n, int i) {
                       // The left join still returns a walk-in whose zip code has no address row,
                       // with town and province null.
                       n.run("SELECT c.*, a.Town, a.Province FROM PATIENT_DATA..tbCashPatient c"
                             " LEFT JOIN PATIENT_DATA..tbAddress a ON a.ZipCode = c.ZipCode WHERE c.HospNum = ?",
                             {walkInNum(spread(i, kWalkIns))});
                   }});
    ops.push_back({"walk-in registration", Kind::Save,
                   [](Database& d, int) {
                       // The entry carries no walk-in number and ignores the run number, so each
                       // run registers the same person again under the same name and birth date.
                       WalkInEntry e;
                       e.lastName = "BENCH";
                       e.firstName = "MARIA";
                       e.birthDate = QDate(1990, 1, 1);
                       registerWalkIn(d, e);
                   },
                   [](Native& n, int i) {
                       // The number's counter, the check for an existing number, the master row
                       // and the log entry share one write transaction, so nobody sees a walk-in
                       // without its record. The row's key comes from runKey, not from the
                       // counter's value.
                       n.beginWrite();
                       n.run("UPDATE RADIOLOGY..tbCounters SET Value = Value + 1 WHERE CounterName = ? RETURNING Value",
                             {"bench.native.walkin"});
                       n.run("SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?", {runKey("N", i)});
                       n.run("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, BirthDate)"
                             " VALUES (?, ?, 'BENCH', 'MARIA', '1990-01-01 00:00:00')",
                             {runKey("N", i), runKey("N", i)});
                       n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
                             " VALUES ('', '', 'SAVE WALK-IN MASTERFILE; WALKINNUM:', '2026-01-01 08:00:00')");
                       n.commit();
                   }});
    ops.push_back({"registered out-patient by admission number", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spGlobal_RegisteredOPD", {"0", "1", visit(spread(i, kVisits))});
                   },
                   [](Native& n, int i) {
                       // A full admission number is searched as a prefix. Since the numbers have a
                       // fixed width, the range holds just the one visit, though the statement is
                       // shaped like a list.
                       const QString s = visit(spread(i, kVisits));
                       n.run("SELECT * FROM PATIENT_DATA..tbOutPatient WHERE IdNum >= ? AND IdNum < ? ORDER BY IdNum"
                             " LIMIT 200",
                             {s, s + QChar(0xFFFF)});
                   }});
    ops.push_back({"registered out-patients by name", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spGlobal_RegisteredOPD", {"0", "0", typedName(i)});
                   },
                   // The same fetch: the first patients of the name who have a visit.
                   [](Native& n, int i) {
                       const QString s = typedName(i).section(u',', 0, 0);
                       // EXISTS yields a patient once however many visits there are. A join would
                       // repeat the patient and let one person use up several of the 200 places.
                       n.run("SELECT pm.HospNum, pm.LastName, pm.FirstName FROM PATIENT_DATA..tbMaster pm"
                             " WHERE pm.LastName >= ? AND pm.LastName < ? AND EXISTS (SELECT 1 FROM"
                             " PATIENT_DATA..tbOutPatient v WHERE v.HospNum = pm.HospNum)"
                             " ORDER BY pm.LastName, pm.FirstName LIMIT 200",
                             {s, s + QChar(0xFFFF)});
                   }});
    ops.push_back({"today's registered out-patients by name", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spGlobal_RegisteredOPD", {"1", "0", typedName(i)});
                   },
                   [](Native& n, int) {
                       // The native side filters on the day alone and leaves out the typed name,
                       // so it ignores the run number. The bound is local midnight of the current
                       // date, read at each run, so the rows found depend on the day the benchmark
                       // is run.
                       n.run("SELECT * FROM PATIENT_DATA..tbOutPatient WHERE AdmDate >= ? ORDER BY AdmDate LIMIT 200",
                             {QDateTime(QDate::currentDate(), QTime(0, 0))});
                   }});
    return ops;
}

} // namespace

// Hands over the fill unrun, next to the finished list of operations. The look-ups of filled
// walk-ins find their rows only after that fill has run.
Topic walkInTopic()
{
    return {QStringLiteral("walk-ins"), fill, 1, operations()};
}

} // namespace talvir::bench
