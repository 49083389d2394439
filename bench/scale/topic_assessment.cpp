// Cash assessment: ten years of assessment lines, the save of an assessment
// (its number from the shared counter, two lines, the business log), the
// status list by surname (today's and every date), the section's view of
// the day and the reprint's lines.
#include "common/session.h"
#include "platform/db/database.h"
#include "requests/assessment.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Used three ways: the number of rows the fill writes, the divisor that spreads those rows over
// the days, and the range the reprint look-ups draw from. Changing it moves all three together, so
// a drawn row is one that was written. It must not be zero.
const qint64 kLines = sized(600'000); // two lines an assessment, 300,000 assessments
constexpr qint64 kFirstNumber = 10'000'000;

// Halving the row index gives two neighbouring rows one number: rows 0 and 1 are XR10000000, rows
// 2 and 3 XR10000001. A look-up may therefore pass either row of a pair and reach the same
// assessment.
QString numberOf(qint64 i)
{
    return QStringLiteral("XR%1").arg(kFirstNumber + i / 2);
}
QString surnameOf(qint64 i)
{
    static const char* const names[] = {"SANTOS",  "REYES",   "GARCIA",   "MENDOZA",   "TORRES",
                                        "O'BRIEN", "RAMIREZ", "GONZALES", "DELA CRUZ", "CRUZ"};
    // Both remainders come from the assessment, so its two lines carry one surname: assessment 12
    // is GARCIA12. As 10 and 997 share no factor, a surname comes back only after 9,970
    // assessments, about thirty times in 300,000.
    return QLatin1String(names[(i / 2) % 10]) + QString::number((i / 2) % 997);
}
QString typedName(int i)
{
    static const char* const names[] = {"SANTOS1", "REYES2", "GARC", "MENDOZA4", "TORR", "O'BRIEN5", "RAMI", "GON"};
    // The double remainder keeps the index within 0 to 7 for a negative i too: -1 % 8 is -1 in
    // C++, and adding 8 before the second remainder gives 7. Some entries end in a digit and
    // narrow the search, others are only the start of a surname.
    return QLatin1String(names[(i % 8 + 8) % 8]);
}
// Ten years of days, the latest today.
QString dayOf(qint64 i)
{
    // The product comes before the division, or every row would fall on the first day. It needs 64
    // bits: 600,000 times 3650 is 2,190,000,000, beyond a 32-bit int. Row 300,000 gives 1825,
    // halfway through the span.
    const QDate day = QDate::currentDate().addDays(-3650 + (i * 3650) / kLines);
    return day.toString(Qt::ISODate) + QStringLiteral(" 09:30:00");
}

void fill(db::Database&, Native& n)
{
    // The values streamed for a row must keep the order of the column names, as nothing else ties
    // them together.
    n.bulk("BILLING..tbCashAssessment",
           {"refnum", "SectionRevenueID", "RevenueID", "ItemID", "Description", "Quantity", "Amount", "PatientName",
            "AssessDate", "UserID", "IdNum", "HospNum", "DoctorID", "ORNumber", "RecordStatus"},
           kLines, [](qint64 i, QVariantList& r) {
               // Even rows are the 350.00 chest line, odd rows the 610.00 one. The receipt depends
               // on the assessment: number 6 divides by 3 and gets none, number 7 gets OR7 on both
               // lines. Every fiftieth assessment has the record status R. The cashier topic
               // computes its receipts by the same rule, so the two must change together.
               r << numberOf(i) << "XR"
                 << "XR" << (i % 2 ? "XR004" : "XR001") << (i % 2 ? "LUMBOSACRAL APL" : "CHEST PA") << 1
                 << (i % 2 ? "610.00" : "350.00") << surnameOf(i) + ", MARIA LOPEZ" << dayOf(i) << "E1002"
                 << "CASH" << patientNum(i % tenYears::patients) << "DR005"
                 << ((i / 2) % 3 ? QStringLiteral("OR%1").arg(i / 2) : QString()) << ((i / 2) % 50 ? "" : "R");
           });
    // The counter moves to 10,600,000, past the fill's last number of 10,299,999, so that a save
    // drawing from it does not meet a number already filled.
    n.run("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = ?", {kFirstNumber + kLines});
}

// The session is one shared object, and what is set here stays set for the operations after it.
// The save therefore sets it again on each run instead of relying on what ran before.
void useXraySession()
{
    auto& s = session();
    s.gRevenueIdXR = "XR", s.gRevenueIdCT = "CT", s.gRevenueIdUS = "US", s.gRevenueIdMR = "MR";
    s.gRevenueIdMM = "MM", s.gRevenueIdOB = "WC", s.gRevenueIdNU = "NU";
    s.gSectionCode = "XRAY", s.gSectionRevenueId = "XR", s.gSectionNumber = "2", s.gSectionDeptId = "11";
    s.gUnifiedSections = false;
    s.gSupplyNoPrice = false;
}

// Builds what a clerk would have typed, with quantities and amounts as text. The patient varies
// with the run; the two lines are the fill's own items and prices, row 1 at 350.00 and row 2 at
// 610.00.
requests::AssessmentEntry entryOf(int i)
{
    requests::AssessmentEntry e;
    e.lastName = "BENCH";
    e.firstName = "ANNA";
    e.hospNum = patientNum(spread(i, tenYears::patients));
    e.idNum = "CASH";
    e.doctorId = "DR005";
    e.doctorName = "REYES, MARIA";
    for (int row = 1; row <= 2; ++row) {
        requests::AssessmentLine l;
        l.row = row;
        l.dept = "XR";
        l.code = row == 1 ? "XR001" : "XR004";
        l.particular = row == 1 ? "CHEST PA" : "LUMBOSACRAL APL";
        l.quantity = "1";
        l.amount = row == 1 ? "350.00" : "610.00";
        e.lines.push_back(l);
    }
    return e;
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"assessment save, two X-ray lines under one number", Kind::Save,
                   [](Database& d, int i) {
                       // Must come before the save, which is handed the session.
                       useXraySession();
                       requests::saveAssessment(d, entryOf(i), session());
                   },
                   [](Native& n, int i) {
                       // The write transaction opens before the counter is touched, so the number,
                       // the two lines and the log entry are committed together.
                       n.beginWrite();
                       // RETURNING sees the row after the update, hence the minus one: a counter
                       // at 10,600,000 becomes 10,600,001 and gives back 10,600,000. The rows
                       // below take the run's own key instead of this number.
                       n.run("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = AssessmentNum + 1"
                             " WHERE CounterKey = 1 RETURNING AssessmentNum - 1");
                       n.run("SELECT 1 FROM BILLING..tbCashAssessment WHERE refnum = ? LIMIT 1", {runKey("NA", i)});
                       for (const char* item : {"XR001", "XR004"})
                           n.run("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID,"
                                 " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, DoctorID)"
                                 " VALUES (?, 'XR', 'XR', ?, 1, 350, 'BENCH, ANNA ', '2026-12-12 10:00:00', 'E1002',"
                                 " 'CASH', 'H1', 'DR005')",
                                 {runKey("NA", i), QLatin1String(item)});
                       n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
                             " VALUES ('', '', 'ASSESSMENT ENTRY; HOSPNUM:', '2026-01-01 08:00:00')");
                       n.commit();
                   }});
    ops.push_back({"assessment status list by surname, every date", Kind::List,
                   [](Database& d, int i) { requests::assessmentStatusList(d, "XR", typedName(i), true); },
                   [](Native& n, int i) {
                       // The start of a surname is searched as a range: GARC becomes everything
                       // from "garc" up to "garc" followed by U+FFFF, which takes in garcia12.
                       // Unlike a function applied to the column, a range can be served by an
                       // index.
                       n.run("SELECT * FROM BILLING..tbCashAssessment WHERE SectionRevenueID = 'XR'"
                             " AND NameKey >= ? AND NameKey < ? ORDER BY NameKey, AssessDate LIMIT 200",
                             {typedName(i).toLower(), typedName(i).toLower() + QChar(0xFFFF)});
                   }});
    ops.push_back({"assessment status list by surname, today's", Kind::List,
                   [](Database& d, int i) { requests::assessmentStatusList(d, "XR", typedName(i), false); },
                   [](Native& n, int) {
                       // This side leaves the typed name out and reads the section's lines from
                       // midnight on, newest first, so its cost does not vary with the run.
                       n.run("SELECT * FROM BILLING..tbCashAssessment WHERE SectionRevenueID = 'XR'"
                             " AND AssessDate >= ? ORDER BY AssessDate DESC LIMIT 200",
                             {QDateTime(QDate::currentDate(), QTime(0, 0))});
                   }});
    ops.push_back({"assessment status list of the day, no name", Kind::List,
                   [](Database& d, int) { requests::assessmentStatusList(d, "XR", QString(), false); },
                   [](Native& n, int) {
                       n.run("SELECT * FROM BILLING..tbCashAssessment WHERE SectionRevenueID = 'XR'"
                             " AND AssessDate >= ? ORDER BY AssessDate DESC LIMIT 200",
                             {QDateTime(QDate::currentDate(), QTime(0, 0))});
                   }});
    ops.push_back({"section assessment view of the day", Kind::List,
                   [](Database& d, int) { requests::sectionAssessmentStatus(d, "XR"); },
                   [](Native& n, int) {
                       n.run("SELECT * FROM BILLING..tbCashAssessment WHERE SectionRevenueID = 'XR'"
                             " AND AssessDate >= ? ORDER BY AssessDate DESC LIMIT 200",
                             {QDateTime(QDate::currentDate(), QTime(0, 0))});
                   }});
    ops.push_back({"assessment reprint lines", Kind::LookUp,
                   [](Database& d, int i) { requests::assessmentReprintLines(d, numberOf(spread(i, kLines))); },
                   [](Native& n, int i) {
                       // Both sides derive the number from the same i, so they read the same
                       // assessment. TransNum order returns its lines as they were entered.
                       n.run("SELECT ItemID, Description, Quantity, Amount FROM BILLING..tbCashAssessment"
                             " WHERE refnum = ? ORDER BY TransNum",
                             {numberOf(spread(i, kLines))});
                   }});
    ops.push_back({"assessment slip as saved, for its reprint", Kind::LookUp,
                   [](Database& d, int i) { requests::assessmentSlipValues(d, numberOf(spread(i, kLines))); },
                   [](Native& n, int i) {
                       // The slip's heading is read from the assessment's first line alone, hence
                       // LIMIT 1 although two lines share the number.
                       n.run("SELECT PatientName, HospNum, IdNum, DoctorName, UserID, IssuerName, RoomID, Age,"
                             " Portable, AssessDate FROM BILLING..tbCashAssessment WHERE refnum = ?"
                             " ORDER BY TransNum LIMIT 1",
                             {numberOf(spread(i, kLines))});
                   }});
    return ops;
}

} // namespace

// The operations are only built here; their statements run later and expect the fill's rows to be
// in place.
Topic assessmentTopic()
{
    return {QStringLiteral("cash assessment"), fill, 1, operations()};
}

} // namespace talvir::bench
