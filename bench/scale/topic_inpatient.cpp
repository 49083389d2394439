// In-patient request entry: ten years of charge lines of the slips
// (5,000,000) over the admissions of the look-ups' fill, all discharged but
// the last few hundred, with the save of an admitted patient's three exams
// under one slip (typed, and from the ward's queue), the lines a slip prints, and the admitted-patient search of
// the entry form's last-name box.
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "requests/inpatientsave.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Times the entry, printing and searching of in-patient charges, each as the product's call beside
// bare statements for the same work. The fill discharges older admissions and loads the charge
// lines; the operations then derive their admission, slip and exams from the run's number alone,
// so both sides of a run agree without passing anything along. The saves share two pieces of
// state: the session, which has to be set before the product's save, and oneAdmission, which
// steers every save to a single admission. The ward's save also needs its queue rows inserted
// beforehand, which its third function does.
const qint64 kAdmissions = sized(300'000); // the look-ups' fill
// These are the highest numbers: of 300,000 admissions, 299,400 to 299,999 stay admitted. The
// searches and saves below count back from the end to hit them.
const qint64 kAdmittedNow = sized(600);    // the last admissions, not yet discharged
const qint64 kCharges = sized(5'000'000);
// With 5,000,000 lines this makes 1,250,000 slips, and the slip look-ups divide by it to stay
// within them.
constexpr qint64 kLinesPerSlip = 4;
const qint64 kExams = tenYears::exams / 5; // X-ray exams of the core fill

QString pad(const char* prefix, qint64 n, int width)
{
    // Pads with zeros to at least the width: pad("A", 42, 8) gives "A00000042". A longer number is
    // not cut. Equal lengths make text order the same as number order, which the discharge in fill
    // relies on.
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}
QString admission(qint64 i)
{
    return pad("A", i, 8);
}
QString admissionPatient(qint64 i)
{
    // The remainder keeps the patient within the filled ones, so where admissions outnumber
    // patients, one patient has several.
    return patientNum(i % tenYears::patients);
}
QString slip(qint64 i)
{
    // Not padded, unlike the other keys: slip 7 is "C7X". The fill and the slip look-ups both
    // build the number here, so they must change together.
    return QStringLiteral("C%1X").arg(i);
}
QString exam(qint64 i)
{
    return pad("XE", i, 6);
}
// Leading letters of the core fill's last names.
QString letters(int i)
{
    static const char* const kLetters[] = {"DEL", "VIL", "CAS", "AQU", "NAV", "PAS", "LIM", "TAN", "OCA", "YAP"};
    // The 10 has to equal the number of entries above, as the spread is used directly as the
    // index.
    return QLatin1String(kLetters[spread(i, 10)]);
}
QString at(qint64 i, qint64 count)
{
    static const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    return start.addSecs(i * (10LL * 365 * 86400) / count).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Needs the look-ups' admissions in place, since the update only changes existing rows. It
// compares admission numbers as text, which works because they are zero-padded: with the full
// counts everything below A00299400 is discharged and the last 600 keep their empty discharge
// date.
void fill(db::Database& d, Native& n)
{
    // The look-ups' admissions were never discharged: all but the last ones are now.
    d.exec("UPDATE PATIENT_DATA..tbPatient SET DcrDate = '2026-01-01 00:00:00' WHERE IdNum < ? AND IdNum LIKE 'A%'",
           {admission(kAdmissions - kAdmittedNow)});
    // Each slip's lines: three exams of its section and a reading fee.
    n.bulk("RADIOLOGY..tbRadioCharge",
           {"RefNum", "SectionRevenueID", "RevenueID", "PatientType", "IdNum", "HospNum", "ItemID", "Description",
            "Quantity", "Amount", "DoctorID", "RoomID", "RequestNum", "Priority", "UserID", "ChargeDate"},
           kCharges, [](qint64 k, QVariantList& r) {
               const qint64 s = k / kLinesPerSlip;
               // Slips wrap around the admissions: with the full counts slip 300,000 is admission
               // 0's second, and each admission ends with four or five slips.
               const qint64 a = s % kAdmissions;
               const bool fee = k % kLinesPerSlip == kLinesPerSlip - 1;
               // The values follow the column list above, so a column added there needs its value
               // at the same place here. The fee keeps the section "XR" and differs in its own
               // revenue id, which is why a look-up by slip and section returns all four lines.
               r << slip(s) << "XR" << (fee ? "RD" : "XR") << "I" << admission(a) << admissionPatient(a)
                 << (fee ? doctorId(s % 5000) : exam(k % kExams)) << (fee ? "DR. READER" : "EXAMINATION") << 1
                 << (fee ? 1500 : 610) << doctorId(a % 5000) << "R1" << QVariant() << "0"
                 << "E1002" << at(k, kCharges);
           });
}

} // namespace

// Reads the account's billing columns and section flags; a visit without a row in tbPatient2 still
// comes back, with null flags. Call it inside the write transaction, since the share locks last
// only until that ends.
void bareAccountJudged(Native& n, const QString& visit)
{
    // PostgreSQL refuses a row lock on the nullable side of an outer join. The flags' row is
    // therefore locked inside the subquery and the outer lock names only p. Elsewhere both markers
    // become empty text, leaving a plain question mark.
    const bool server = n.backend() == db::Backend::PostgreSQL;
    n.run(QStringLiteral("SELECT p.BillingDate, p.Latecharges, x.IdNum, x.OkeyXRay, x.OkeyCT, x.OkeyUltra, x.OkeyMRI,"
                         " x.OkeyMammo, x.OkeyOB, x.OkeyNu FROM PATIENT_DATA..tbPatient p LEFT JOIN"
                         " (SELECT IdNum, OkeyXRay, OkeyCT, OkeyUltra, OkeyMRI, OkeyMammo, OkeyOB, OkeyNu"
                         " FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?%1) x ON x.IdNum = p.IdNum WHERE p.IdNum = ?%2")
              .arg(server ? QStringLiteral(" FOR SHARE") : QString(),
                   server ? QStringLiteral(" FOR SHARE OF p") : QString()),
          {visit, visit});
}

// Writes one slip's rows for the given lines, inside a transaction that the caller begins and
// commits. There must be at least one line, because an INSERT with an empty VALUES list is not
// valid SQL, and requestKey has to be new for each run, since the request numbers are built from
// it.
void bareSlipWrites(Native& n, const QString& requestKey, const QString& hospNo, const QString& admNo,
                    const QString& doctorId, const std::vector<requests::EntryLine>& lines, const char* logRemark)
{
    // The update stores the next number and returns the one before: a counter at 41 becomes 42 and
    // answers 41. On a server with row locks, other slips then wait here until this transaction
    // ends.
    n.run("UPDATE RADIOLOGY..tbXROPD SET CSlip = CSlip + 1 WHERE CounterKey = 1 RETURNING CSlip - 1");
    // The exams' rows, each table's in one statement, as the save writes them.
    QStringList requestRows, sectionRows, chargeRows;
    // Each list binds to the statement built beside it. Three lines give 15, 12 and 9 values, at
    // five, four and three question marks a row.
    QVariantList requestValues, sectionValues, chargeValues;
    for (const auto& l : lines) {
        // The row number makes the requests of one slip distinct: key K gives K-1, K-2 and K-3.
        const QString request = requestKey + QStringLiteral("-%1").arg(l.row);
        requestRows << "(?, 'XR', ?, ?, 'CBENCH', ?, 'EXAMINATION', '2026-12-12 10:00:00', ?, 'I',"
                       " 'CBENCH', 610, 'E1002', 'X', 'X', 1, 'R1', 'Fever')";
        requestValues << request << hospNo << admNo << l.code << doctorId;
        sectionRows << "(?, 'CBENCH', ?, 'EXAMINATION', ?, ?, 1, 610, '2026-12-12 10:00:00', 'X', 'E1002')";
        sectionValues << request << l.code << hospNo << admNo;
        chargeRows << "('CBENCH', 'XR', 'XR', 'I', ?, ?, ?, 'EXAMINATION', 1, 610, 'E1002', '2026-12-12 10:00:00')";
        // The admission precedes the hospital number here, the reverse of the two lists above,
        // following this table's column list.
        chargeValues << admNo << hospNo << l.code;
    }
    n.run("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
          " RequestDate, DoctorID, PatientType, ChargeSlipNum, Amount, UserID, Status, swfin, Quantity, RoomID,"
          " ImagingReason) VALUES " +
              requestRows.join(", "),
          requestValues);
    n.run("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, Quantity, Amount,"
          " RequestDate, swfin, By) VALUES " +
              sectionRows.join(", "),
          sectionValues);
    n.run("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum,"
          " ItemID, Description, Quantity, Amount, UserID, ChargeDate) VALUES " +
              chargeRows.join(", "),
          chargeValues);
    n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
          " VALUES ('E1002', 'XRAY', ?, '2026-12-12 10:00:00')",
          {QLatin1String(logRemark)});
}

// Sets the whole X-ray session every time: another topic may have left the
// section code without its revenue ids.
void enterXraySection()
{
    // A reference, so the settings stay in the shared session after the return. Call this before
    // handing session() to a save.
    auto& s = session();
    s.gRevenueIdXR = "XR", s.gRevenueIdCT = "CT", s.gRevenueIdUS = "US", s.gRevenueIdMR = "MR";
    s.gRevenueIdMM = "MM", s.gRevenueIdOB = "WC", s.gRevenueIdNU = "NU";
    s.gSectionCode = "XRAY", s.gSectionRevenueId = "XR", s.gSectionNumber = "2", s.gSectionDeptId = "11";
    s.gUnifiedSections = false;
}

// Builds the lines that both the product's save and the bare one write, so a change here reaches
// the two alike.
std::vector<requests::EntryLine> threeXrayExams(int i)
{
    std::vector<requests::EntryLine> lines;
    for (int line = 1; line <= 3; ++line) {
        requests::EntryLine l;
        l.row = line;
        l.dept = "XR";
        // Three inputs for each run, with none shared between runs: run 0 spreads 1, 2 and 3, run
        // 1 spreads 4, 5 and 6.
        l.code = exam(spread(i * 3 + line, kExams));
        l.exam = "EXAMINATION";
        l.quantity = "1";
        l.price = "610.00";
        l.amount = "610.00";
        l.classification = "A";
        lines.push_back(l);
    }
    return lines;
}

namespace {

// Read whenever an entry is built, so set it before the runs it is meant for; a change midway
// would move later runs to other admissions.
bool oneAdmission = false;

// An admitted patient the X-ray section charges: one admission in three
// has its sections' flags, and three in four of those take X-ray charges
// (the patients' fill); without them the patient is under cash basis.
qint64 admissionOf(int i)
{
    // Counts back from the last admission, then down to a multiple of three. With the full counts
    // a spread of 0 gives 299,999 and then 299,997, whose third, 99,999, leaves remainder 3 and is
    // kept.
    qint64 a = kAdmissions - 1 - spread(oneAdmission ? 0 : i, kAdmittedNow);
    a -= a % 3;
    // A third divisible by four marks an admission without X-ray charges, so the one three below
    // is taken. A spread of 11 gives 299,988, whose third is 99,996, and moves to 299,985.
    if ((a / 3) % 4 == 0)
        a -= 3;
    // The step down can leave the admitted range: 299,400 becomes 299,397, which is discharged.
    // Adding 12 brings it to 299,409 and keeps both remainders, so the flags still hold.
    if (a < kAdmissions - kAdmittedNow)
        a += 12;
    return a;
}

// Everything comes from the run's number and oneAdmission, so repeated calls for one run give the
// same entry. The patient and doctor are derived from the admission just as fill derives them for
// its charge lines.
requests::InPatientEntry entryOf(int i)
{
    const qint64 a = admissionOf(i);
    requests::InPatientEntry e;
    e.admNo = admission(a);
    e.hospNo = admissionPatient(a);
    e.doctorId = doctorId(a % 5000);
    e.doctorName = "DOCTOR";
    e.roomNo = "R1";
    e.clinical.reason = "Fever";
    e.lines = threeXrayExams(i);
    return e;
}

} // namespace

// Tells a caller which admission a run's save charges, under the current setting of
// saveOnOneAdmission.
QString inPatientSaveAdmission(int i)
{
    return admission(admissionOf(i));
}

// With true, every run's save goes to run 0's admission, so saves running together share one
// account's rows. The setting stays until it is called with false.
void saveOnOneAdmission(bool one)
{
    oneAdmission = one;
}

namespace {

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"in-patient save, three exams under one slip", Kind::Save,
                   [](Database& d, int i) {
                       // Set again on every run, since the session is shared and the save is given
                       // it as it stands.
                       enterXraySection();
                       requests::saveInPatientCharges(d, entryOf(i), session(), BusinessAction::SaveInPatientRequest);
                   },
                   [](Native& n, int i) {
                       // The same writes as bare statements in one transaction.
                       const requests::InPatientEntry e = entryOf(i);
                       // The account check, the slip's rows and the log entry all belong to this
                       // one transaction.
                       n.beginWrite();
                       // The admission's account judged first.
                       bareAccountJudged(n, e.admNo);
                       // The key's prefix differs from the ward operation's "NW", so the same run
                       // number in both does not give the same request numbers.
                       bareSlipWrites(n, runKey("NI", i), e.hospNo, e.admNo, e.doctorId, e.lines,
                                      "SAVE IN-PATIENT REQUEST");
                       n.commit();
                   }});
    // The ward's road: each exam a waiting request of the ward's, which the
    // save takes with the account's rows before the writer lock and marks
    // processed (the requests are put in the queue before the save's clock).
    const auto wardEntryOf = [](int i) {
        // Starts from the typed entry and gives each line its own queue reference: run key K gives
        // K0, K1 and K2. The references must come out the same on every call, because the rows are
        // inserted by one call and looked up by another. The operations capture this lambda by
        // value, as they outlive this function.
        requests::InPatientEntry e = entryOf(i);
        e.mode = requests::EntryMode::Ward;
        for (int line = 0; line < int(e.lines.size()); ++line)
            e.lines[size_t(line)].wardRef = runKey("W", i) + QString::number(line);
        return e;
    };
    ops.push_back({"in-patient save from the ward's queue, three exams of its requests", Kind::Save,
                   [wardEntryOf](Database& d, int i) {
                       enterXraySection();
                       // Marks the save as coming from the ward's queue. enterXraySection does not
                       // touch this flag, so it has to be put back to "0" on success and on
                       // failure alike; otherwise the next typed save would run with it set.
                       session().gFromPendingRequest = QStringLiteral("1");
                       try {
                           requests::saveInPatientCharges(d, wardEntryOf(i), session(),
                                                          BusinessAction::SaveInPatientRequest);
                       } catch (...) {
                           session().gFromPendingRequest = QStringLiteral("0");
                           throw;
                       }
                       session().gFromPendingRequest = QStringLiteral("0");
                   },
                   [wardEntryOf](Native& n, int i) {
                       const requests::InPatientEntry e = wardEntryOf(i);
                       n.beginWrite();
                       bareAccountJudged(n, e.admNo);
                       // The ward's rows locked first, where a server has row locks.
                       if (n.backend() == db::Backend::PostgreSQL)
                           for (const requests::EntryLine& l : e.lines)
                               n.run("SELECT 1 FROM STATION..tbNurseCommunicationFile WHERE IDNum = ? AND ItemID = ?"
                                     " AND RevenueID = ? AND RequestNum = ? FOR NO KEY UPDATE",
                                     {e.admNo, l.code, l.dept, l.wardRef});
                       // All four columns are matched, the same ones the queue rows are inserted
                       // with, so each line marks its own request.
                       for (const requests::EntryLine& l : e.lines)
                           n.run("UPDATE STATION..tbNurseCommunicationFile SET ProcessDate = CURRENT_TIMESTAMP"
                                 " WHERE IDNum = ? AND ItemID = ? AND RevenueID = ? AND RequestNum = ?",
                                 {e.admNo, l.code, l.dept, l.wardRef});
                       bareSlipWrites(n, runKey("NW", i), e.hospNo, e.admNo, e.doctorId, e.lines,
                                      "SAVE IN-PATIENT REQUEST");
                       n.commit();
                   },
                   [wardEntryOf](Database& d, int i) {
                       // Puts the run's three requests in the queue under the references its save
                       // will ask for. No process date is given, so they have yet to be marked.
                       const requests::InPatientEntry e = wardEntryOf(i);
                       for (const requests::EntryLine& l : e.lines)
                           d.exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum,"
                                  " RevenueID, ItemID) VALUES (?, ?, ?, ?, ?)",
                                  {l.wardRef, e.admNo, e.hospNo, l.dept, l.code});
                   }});
    // The spread covers the filled slips only, and each run finds a slip's three exams and its
    // fee. The left join keeps a line even when the patient has no master row.
    ops.push_back({"lines of a charge slip", Kind::List,
                   [](Database& d, int i) {
                       d.query("SELECT C.ChargeID, C.ItemID, C.Description, C.Quantity, C.Amount, C.ChargeDate,"
                               " M.LastName FROM RADIOLOGY..tbRadioCharge C LEFT JOIN PATIENT_DATA..tbMaster M"
                               " ON M.HospNum = C.HospNum WHERE C.RefNum = ? AND C.SectionRevenueID = 'XR'"
                               " AND C.CancelDate IS NULL ORDER BY C.ChargeID",
                               {slip(spread(i, kCharges / kLinesPerSlip))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT C.ChargeID, C.ItemID, C.Description, C.Quantity, C.Amount, C.ChargeDate,"
                             " M.LastName FROM RADIOLOGY..tbRadioCharge C LEFT JOIN PATIENT_DATA..tbMaster M"
                             " ON M.HospNum = C.HospNum WHERE C.RefNum = ? AND C.SectionRevenueID = 'XR'"
                             " ORDER BY C.ChargeID",
                             {slip(spread(i, kCharges / kLinesPerSlip))});
                   }});
    // The slip names as its issuer who saved its first line, on its first
    // print and on every reprint.
    ops.push_back({"issuer of a charge slip, for its reprint", Kind::LookUp,
                   [](Database& d, int i) {
                       // An employee without a name, or without a login row, joins to a single
                       // blank; trimming makes it empty, NULLIF turns it into null, and the user
                       // id is shown instead. A line saved by E1002 without a login row therefore
                       // answers "E1002". The order by charge puts the slip's first line on top.
                       d.query("SELECT COALESCE(NULLIF(TRIM(COALESCE(E.FirstName, '') || ' ' ||"
                               " COALESCE(E.LastName, '')), ''), TRIM(COALESCE(C.UserID, ''))) AS Name"
                               " FROM RADIOLOGY..tbRadioCharge C LEFT JOIN PASSWORD..tbEmployeeLogin E"
                               " ON E.EmployeeID = C.UserID WHERE C.RefNum = ? AND C.SectionRevenueID = 'XR'"
                               " ORDER BY C.ChargeID",
                               {slip(spread(i, kCharges / kLinesPerSlip))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT E.FirstName, E.LastName, C.UserID FROM RADIOLOGY..tbRadioCharge C"
                             " LEFT JOIN PASSWORD..tbEmployeeLogin E ON E.EmployeeID = C.UserID"
                             " WHERE C.RefNum = ? AND C.SectionRevenueID = 'XR' ORDER BY C.ChargeID",
                             {slip(spread(i, kCharges / kLinesPerSlip))});
                   }});
    // The bare side gathers the few admitted rows once, as MATERIALIZED keeps them from being
    // folded into the join, and then matches names by range. "TAN" takes names from "TAN" up to
    // "TAN~", as the tilde follows the letters in ASCII.
    ops.push_back({"admitted patients, last name letters", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_SearchAdmittedPatients", {QStringLiteral("0"), letters(i)});
                   },
                   [](Native& n, int i) {
                       // A page: the admitted first, then their names.
                       n.run("WITH a AS MATERIALIZED (SELECT IdNum, HospNum, RoomID FROM PATIENT_DATA..tbPatient"
                             " WHERE DcrDate IS NULL)"
                             " SELECT m.LastName, a.IdNum, a.RoomID, a.HospNum FROM a"
                             " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum"
                             " WHERE m.LastName >= ? AND m.LastName < ? ORDER BY m.LastName, m.FirstName, a.IdNum"
                             " LIMIT 200",
                             {letters(i), letters(i) + u'~'});
                   }});
    // An admission's rate letter is its room's class in the room master (the
    // admission's own without a room row): the entry form's patient check
    // and the assessment's look-up.
    ops.push_back({"an admitted patient by number, with the rate letter of the room", Kind::LookUp,
                   [](Database& d, int i) {
                       // Here "1" goes with an admission number, where "0" above goes with
                       // last-name letters. Counting back from the last admission stays among
                       // those not discharged, which the bare statement requires.
                       d.call("RADIOLOGY..spRadio_SearchAdmittedPatients",
                              {QStringLiteral("1"), admission(kAdmissions - 1 - spread(i, kAdmittedNow))});
                   },
                   [](Native& n, int i) {
                       // A blank room class becomes null and so falls back to the admission's own.
                       // The left joins keep the patient when the company or room row is absent.
                       n.run("SELECT p.IdNum, p.HospNum, m.LastName, p.RoomID,"
                             " COALESCE(NULLIF(TRIM(r.RoomClassID), ''), p.RoomClass) AS RoomClassID, c.Company"
                             " FROM PATIENT_DATA..tbPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = p.AccountNum"
                             " LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = p.RoomID"
                             " WHERE p.IdNum = ? AND p.DcrDate IS NULL",
                             {admission(kAdmissions - 1 - spread(i, kAdmittedNow))});
                   }});
    // The entry form's opening keeps the reason typed in the admission's
    // brief history and reads the history back (exchangeBriefHistory).
    ops.push_back({"the brief history of an admission, written and read at the form's opening", Kind::Save,
                   [](Database& d, int i) {
                       // One number serves both steps, so the read returns the row just written.
                       const QString adm = admission(kAdmissions - 1 - spread(i, kAdmittedNow));
                       d.call("RADIOLOGY..Radio_BriefHistory",
                              {QStringLiteral("1"), adm, QStringLiteral("Cough for two weeks"), QString()});
                       d.call("RADIOLOGY..Radio_BriefHistory", {QStringLiteral("0"), adm, QString(), QString()});
                   },
                   [](Native& n, int i) {
                       const QString adm = admission(kAdmissions - 1 - spread(i, kAdmittedNow));
                       // There are far fewer admitted patients than runs may ask for, so the same
                       // one can come round again. The conflict clause then updates its row, where
                       // a plain insert would fail on the duplicate number.
                       n.run("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ImagingReason, UpdatedAt)"
                             " VALUES (?, 'Cough for two weeks', ?) ON CONFLICT (IdNum) DO UPDATE SET"
                             " UpdatedAt = excluded.UpdatedAt, ImagingReason = excluded.ImagingReason",
                             {adm, n.serverNow()});
                       n.run("SELECT ChiefComplaint, AdmDiagnosis, ImagingReason, SurgicalReason"
                             " FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = ?",
                             {adm});
                   }});
    ops.push_back({"the rate letter of an admission (the cash assessment's)", Kind::LookUp,
                   [](Database& d, int i) {
                       // Draws from all admissions, discharged ones included; the bare statement
                       // accordingly has no condition on the discharge date.
                       d.call("Cardio.dbo.Cardio_GetRoomClass", {admission(spread(i, kAdmissions))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT COALESCE(NULLIF(TRIM(r.RoomClassID), ''), p.RoomClass) AS RoomClassID, p.RoomID"
                             " FROM PATIENT_DATA..tbPatient p LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = p.RoomID"
                             " WHERE p.IdNum = ?",
                             {admission(spread(i, kAdmissions))});
                   }});
    return ops;
}

} // namespace

Topic inPatientTopic()
{
    // Building the operations runs no statement; they only hold functions, to be called once the
    // fill's rows are there.
    return {QStringLiteral("inpatient"), fill, 1, operations()};
}

} // namespace talvir::bench
