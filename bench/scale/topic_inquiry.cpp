// The older road to results on the ten-year department: the older request
// list (a section's day in every state, the pending and the drafts of every date, a
// patient's name over every date), the verification list (a verifier's
// waiting and verified results), and the two result pick-lists (the result
// master by last name, a patient's results file). The topic adds no rows: the
// core fill's requests and results are its rows.
#include "inquiry/olderworklist.h"
#include "scale.h"

namespace talvir::bench {

namespace {

using inquiry::OlderWorklistFilters;
using inquiry::StatusFilter;

// The operations below pick a name with a literal i % 8, so the number of entries and that 8 have
// to change together; a shorter list would be read past its end.
const char* const kNames[] = {"SANTOS", "CRUZ", "REYES", "GARCIA", "MENDOZA", "TORRES", "VILLANUEVA", "RAMIREZ"};

// Turns a run's number into a day counted from 1 January 2016: offset 0 is that day itself, and
// offset 3649 is 28 December 2025, still before the today set in context().
QDate dayOf(int i)
{
    return QDate(2016, 1, 1).addDays(spread(i, 3650));
}

worklist::WorklistContext context()
{
    worklist::WorklistContext c;
    c.siteCode = QStringLiteral("ANY");
    c.allPrevious = true;
    // A fixed date keeps the lists from shifting with the day on which the bench is run.
    c.today = QDate(2026, 1, 1);
    // Ties the first three section ids to their result tables by position. The last branch takes
    // every index above 1, so raising the loop's bound alone would send a further section to
    // tbULResult as well.
    for (int s = 0; s < 3; ++s)
        c.resultTables.insert(sectionIds()[s], QLatin1String(s == 0   ? "RADIOLOGY..tbXRResult"
                                                             : s == 1 ? "RADIOLOGY..tbCTResult"
                                                                      : "RADIOLOGY..tbULResult"));
    return c;
}

// Builds the filters for one run over the same three sections that the native statements bind. The
// search text is left at its default, and the surname operation sets it afterwards.
OlderWorklistFilters filters(StatusFilter status, bool allDates, int i)
{
    OlderWorklistFilters f;
    f.status = status;
    f.allDates = allDates;
    // Both ends are the same day, so a dated list covers a single day. They are filled in even
    // when allDates is true, though the native statements for those lists bind no date.
    f.from = f.to = dayOf(i);
    f.sections = {sectionIds()[0], sectionIds()[1], sectionIds()[2]};
    return f;
}

// The five placeholders are filled by position from dayArgs: three sections, then the day's start
// and the next day's start. The upper bound is exclusive, so a request at any time of the day
// counts and one at the following midnight does not. The left join keeps a request whose patient
// has no master row.
const char* kBareDay = "SELECT A.RequestNum, A.Status, A.RequestDate, A.IdNum, A.HospNum, M.LastName, M.FirstName,"
                       " A.Exam FROM RADIOLOGY..tbRadiologyRequests A"
                       " LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum"
                       " WHERE A.RevenueID IN (?, ?, ?) AND A.RequestDate >= ? AND A.RequestDate < ?"
                       " ORDER BY A.RequestDate DESC LIMIT 100";

// The verification list's rows with their request, patient, admission and
// radiologist, as the list shows them.
const char* kBareVerification =
    "SELECT r.HospNum, r.RequestNum, m.LastName, m.FirstName, m.MiddleName, q.ItemID, q.Exam, q.IdNum,"
    " q.RequestDate, q.Quantity, q.RoomID, q.DoctorName, m.Sex, m.BirthDate, m.CivilStatus, p.AdmDate,"
    " r.VerifyDate, r.ResultDate, doc.LastName, doc.FirstName FROM RADIOLOGY..tbXRResult r"
    " JOIN RADIOLOGY..tbRadiologyRequests q ON q.RequestNum = r.RequestNum"
    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
    " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = q.IdNum"
    " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = r.RadiologistID WHERE %1 ORDER BY %2 LIMIT 500";

// Gives the bounds as text, with the zeros as literal characters of the format because a QDate
// carries no time. For 1 January 2016 they are 2016-01-01 00:00:00 and 2016-01-02 00:00:00. The
// order must follow the placeholders of kBareDay.
QVariantList dayArgs(int i)
{
    const QDate d = dayOf(i);
    return {sectionIds()[0], sectionIds()[1], sectionIds()[2], d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
            d.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))};
}

// Pairs each list as the application reads it with native SQL for the same question. Where a run's
// number chooses the day, name or patient, both sides derive it from the same i, so they ask for
// the same rows. The lambdas capture nothing and build their arguments when they run.
std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"older request list, three sections' day", Kind::List,
                   [](db::Database& d, int i) {
                       inquiry::readOlderWorklist(d, filters(StatusFilter::All, false, i), context());
                   },
                   [](Native& n, int i) { n.run(kBareDay, dayArgs(i)); }});
    // The run's number reaches only the filter's day here, and the native side ignores it, so its
    // statement is the same on every run.
    ops.push_back({"older request list, the pending of every date", Kind::List,
                   [](db::Database& d, int i) {
                       inquiry::readOlderWorklist(d, filters(StatusFilter::Pending, true, i), context());
                   },
                   [](Native& n, int) {
                       n.run("SELECT A.RequestNum FROM RADIOLOGY..tbRadiologyRequests A WHERE A.RevenueID IN"
                             " (?, ?, ?) AND A.Status = 'X' ORDER BY A.RequestDate DESC LIMIT 100",
                             {sectionIds()[0], sectionIds()[1], sectionIds()[2]});
                   }});
    ops.push_back({"older request list, the drafts of every date", Kind::List,
                   [](db::Database& d, int i) {
                       inquiry::readOlderWorklist(d, filters(StatusFilter::Drafts, true, i), context());
                   },
                   [](Native& n, int) {
                       // Status Y alone does not make a draft here: the row must also have no
                       // VerifyDate.
                       n.run("SELECT A.RequestNum FROM RADIOLOGY..tbRadiologyRequests A WHERE A.RevenueID IN"
                             " (?, ?, ?) AND A.Status = 'Y' AND A.VerifyDate IS NULL ORDER BY A.RequestDate DESC"
                             " LIMIT 100",
                             {sectionIds()[0], sectionIds()[1], sectionIds()[2]});
                   }});
    // Starts from the all-states, all-dates filters and narrows them by surname, with the eight
    // names taken in turn: runs 0 and 8 both search for SANTOS.
    ops.push_back({"older request list, a surname over every date", Kind::List,
                   [](db::Database& d, int i) {
                       OlderWorklistFilters f = filters(StatusFilter::All, true, i);
                       f.searchText = QLatin1String(kNames[i % 8]);
                       inquiry::readOlderWorklist(d, f, context());
                   },
                   [](Native& n, int i) {
                       // The range bounds are lower-cased while the LIKE pattern keeps its
                       // capitals. Under a plain binary comparison a stored SANTOS would sort
                       // below santos and be missed, so the range depends on how the column is
                       // stored or collated.
                       const QString name = QString::fromLatin1(kNames[i % 8]).toLower();
                       // The tilde sorts after the ASCII letters, so santos up to santos~ takes in
                       // santosa as well as santos, and LIKE then confirms the prefix. The CROSS
                       // JOIN has no condition of its own; without the HospNum test in WHERE,
                       // every matching patient would pair with every request.
                       n.run("SELECT A.RequestNum FROM PATIENT_DATA..tbMaster M CROSS JOIN"
                             " RADIOLOGY..tbRadiologyRequests A WHERE A.HospNum = M.HospNum AND M.LastName >= ? AND"
                             " M.LastName < ? AND M.LastName LIKE ? AND A.RevenueID IN"
                             " (?, ?, ?) ORDER BY A.RequestDate DESC LIMIT 100",
                             {name, name + QStringLiteral("~"), QString::fromLatin1(kNames[i % 8]) + QStringLiteral("%"),
                              sectionIds()[0], sectionIds()[1], sectionIds()[2]});
                   }});
    // The last argument selects the half of the list: 0 here for waiting results, 1 in the next
    // operation for verified ones.
    ops.push_back({"verification list, a verifier's waiting results", Kind::List,
                   [](db::Database& d, int) {
                       d.call("RADIOLOGY..spRadio_VerificationList", {"2", "", "E1004", "0"});
                   },
                   [](Native& n, int) {
                       // Waiting results are found by the radiologist's doctor id, not the user
                       // id, hence this extra look-up. The next statement binds DR001 directly
                       // instead of reading the answer, so E1004 and DR001 must stay the same
                       // person in the filled data.
                       n.run("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE UserID = ?", {"E1004"});
                       // The first text replaces %1 as the condition and the second %2 as the
                       // order, while the question mark stays in the SQL to be bound. Waiting
                       // results come oldest saved first.
                       n.run(QString::fromLatin1(kBareVerification)
                                 .arg("r.VerifyByID IS NULL AND r.RadiologistID = ?", "r.SavedDate"),
                             {"DR001"});
                   }});
    ops.push_back({"verification list, a verifier's verified results", Kind::List,
                   [](db::Database& d, int) {
                       d.call("RADIOLOGY..spRadio_VerificationList", {"2", "", "E1004", "1"});
                   },
                   [](Native& n, int) {
                       // Verified results are matched on VerifyByID, which holds the user id
                       // itself, so no doctor look-up comes first. The latest verified lead.
                       n.run(QString::fromLatin1(kBareVerification).arg("r.VerifyByID = ?", "r.VerifyDate DESC"),
                             {"E1004"});
                   }});
    ops.push_back({"result master, a surname's results", Kind::List,
                   [](db::Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_ResultMaster", {"1", sectionIds()[0], kNames[i % 8]});
                   },
                   [](Native& n, int i) {
                       const QString name = QString::fromLatin1(kNames[i % 8]).toLower();
                       // The inner query sorts and cuts to 500 keys, and only those are joined
                       // back to the requests for Exam and ResultDate. RequestNum settles ties, so
                       // the cut falls at a definite place. The outer ORDER BY repeats the sort
                       // because a join does not promise to keep a subquery's order. The join to
                       // tbXRResult leaves out requests without a result there.
                       n.run("SELECT K.RequestNum, K.LastName, K.FirstName, K.MiddleName, q.Exam, q.ResultDate FROM"
                             " (SELECT q.RequestNum, q.RequestDate, m.LastName, m.FirstName, m.MiddleName"
                             " FROM PATIENT_DATA..tbMaster m CROSS JOIN RADIOLOGY..tbRadiologyRequests q"
                             " CROSS JOIN RADIOLOGY..tbXRResult r WHERE q.HospNum = m.HospNum AND q.RevenueID = ?"
                             " AND r.RequestNum = q.RequestNum AND m.LastName >= ? AND m.LastName < ?"
                             " AND m.LastName LIKE ? ORDER BY m.LastName, m.FirstName, m.MiddleName,"
                             " q.RequestDate DESC, q.RequestNum DESC LIMIT 500) K"
                             " JOIN RADIOLOGY..tbRadiologyRequests q ON q.RequestNum = K.RequestNum"
                             " ORDER BY K.LastName, K.FirstName, K.MiddleName, K.RequestDate DESC, K.RequestNum DESC",
                             {sectionIds()[0], name, name + QStringLiteral("~"),
                              QString::fromLatin1(kNames[i % 8]) + QStringLiteral("%")});
                   }});
    // Both sides work out the patient from the same spread of i, so they read the same file; the
    // two expressions must change together.
    ops.push_back({"results file, a patient's results", Kind::List,
                   [](db::Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_ResultFile",
                              {patientNum(spread(i, tenYears::patients)), sectionIds()[0], ""});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT q.RequestNum FROM RADIOLOGY..tbRadiologyRequests q WHERE q.HospNum = ? AND"
                             " q.RevenueID = ? ORDER BY q.RequestDate DESC LIMIT 500",
                             {patientNum(spread(i, tenYears::patients)), sectionIds()[0]});
                   }});
    return ops;
}

} // namespace

// The fill does nothing, so the core fill must already have run or these lists have no rows to
// find. Every call builds the operations afresh.
Topic inquiryTopic()
{
    return {"inquiry", [](db::Database&, Native&) {}, 1, operations()};
}

} // namespace talvir::bench
