// The cashier: ten years of paid assessment lines, nearly all entered as
// requests since (those of the last two days still waiting), one line in a
// hundred credited back by a memo; the cash list of a section (every waiting
// line, by surname), the walk-ins of the hand-over, an assessment's paid
// lines, a receipt's lines and last memo, and the issue of a memo.
#include "cashier/cashpatients.h"
#include "cashier/creditmemo.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The paid lines of the assessment topic: numbers XR10000000 on, two lines
// an assessment, paid under OR<assessment> for two assessments in three.
const qint64 kAssessments = sized(300'000);
// Must equal the assessment topic's first number, since the look-ups here rebuild that topic's
// numbers instead of reading them.
constexpr qint64 kFirstNumber = 10'000'000;

// Takes an assessment, not a line: assessment 5 is XR10000005, which the assessment topic gives to
// its rows 10 and 11.
QString assessmentOf(qint64 a)
{
    return QStringLiteral("XR%1").arg(kFirstNumber + a);
}
// An assessment that was paid.
qint64 paidAssessment(int i)
{
    const qint64 a = spread(i, kAssessments);
    // Multiples of 3 have no receipt, so they move on to the next assessment: 6 becomes 7, while 7
    // and 8 stay. With 300,000 assessments the highest draw is 299,999, not a multiple of 3, so
    // the step never leaves the range.
    return a % 3 ? a : a + 1;
}
// Written without padding, as the assessment topic writes it: assessment 7 was paid under OR7.
QString receiptOf(qint64 a)
{
    return QStringLiteral("OR%1").arg(a);
}
QString typedName(int i)
{
    static const char* const names[] = {"SANTOS1", "REY", "GARC", "MENDOZA4", "TORR", "O'BRIEN5", "RAMI", "GON"};
    return QLatin1String(names[(i % 8 + 8) % 8]);
}
// Nine entries, so the index wraps at 9 and -1 gives the last one. The bare search compares these
// in capitals as they are, while the cash list lowers its names first.
QString walkInName(int i)
{
    static const char* const names[] = {"SANT", "REY", "GARC", "MEND", "TORR", "O'BR", "RAMI", "GON", "DELA"};
    return QLatin1String(names[(i % 9 + 9) % 9]);
}

// A condition to append to a WHERE clause whose query calls the assessment table c. It drops the
// lines that already have an advice, so the fill adds no second memo for them.
const QString kNotAdvised = QStringLiteral(
    " AND NOT EXISTS (SELECT 1 FROM BILLING..tbCashCreditAdvise a WHERE a.AssessLine = c.TransNum)");

// The rule for a waiting line: paid, not yet entered as a request, not credited, with an empty
// record status and outside four revenue codes. A status of R fails it, and so does a NULL one, as
// NULL never equals the empty text. The text starts with a space because the callers end in AND.
constexpr QLatin1String kWaiting(" ORNumber IS NOT NULL AND ChargedDate IS NULL AND CreditMemoNo IS NULL"
                                 " AND RecordStatus = '' AND RevenueID NOT IN ('RD', 'MD', 'SN', 'RS')");

// Works on the lines the assessment topic wrote, so that topic's fill must come first. The order
// inside matters too: the memo numbers are set before the two inserts that select by them. Lines
// with TransNum 7, 107, 207 and so on are credited if they were paid, as XR7, XR107, XR207.
void fill(db::Database&, Native& n)
{
    // Every paid line before the last two days was entered as a request.
    n.run("UPDATE BILLING..tbCashAssessment SET ChargedDate = AssessDate WHERE ORNumber IS NOT NULL AND AssessDate < ?",
          {QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0))});
    // One line in a hundred was given back, each by a memo of its own.
    n.run("UPDATE BILLING..tbCashAssessment SET CreditMemoNo = 'XR' || CAST(TransNum AS TEXT)"
          " WHERE ORNumber IS NOT NULL AND TransNum % 100 = 7");
    // The demo department's memo is advised already; the fill's memos are added beside it.
    n.run("INSERT INTO RADIOLOGY..tbRadCreditMemo (UserID, CsNum, ItemID, Itemdesc, RevenueID, Amount, Quantity, ORNum,"
          " CmNo, PatientName, IssuedDate)"
          " SELECT 'E1002', refnum, ItemID, Description, SectionRevenueID, Amount, Quantity, ORNumber, CreditMemoNo,"
          " PatientName, AssessDate FROM BILLING..tbCashAssessment c WHERE CreditMemoNo IS NOT NULL" + kNotAdvised);
    // Has to follow the insert into tbRadCreditMemo. Both select with kNotAdvised, and this one
    // writes the very rows that condition looks for: run first, it would leave the other nothing
    // to select.
    n.run("INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, RevenueID, ORNumber, PatientName, ItemID, Amount,"
          " Quantity, NetAmount, UserID, AdviseDate, AssessLine)"
          " SELECT CreditMemoNo, SectionRevenueID, ORNumber, PatientName, ItemID, Amount, Quantity, Amount, 'E1002',"
          " AssessDate, TransNum FROM BILLING..tbCashAssessment c WHERE CreditMemoNo IS NOT NULL" + kNotAdvised);
    // The fill's memo numbers are built from TransNum, so the counter starts at 1,000,000, clear
    // of them while TransNum stays below that.
    n.run("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = 1000000");
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // The section is passed by its number, 2, which the other topics' sessions pair with XR; the
    // bare side names XR itself.
    ops.push_back({"cash list of a section, every waiting line", Kind::List,
                   [](Database& d, int) { cashier::cashListRows(d, "2", QString()); },
                   [](Native& n, int) {
                       // TransNum settles the order within one name, which an assessment's two
                       // lines always share.
                       n.run(QStringLiteral("SELECT refnum, PatientName, ItemID, Description, Amount, ORNumber, HospNum,"
                                            " AssessDate FROM BILLING..tbCashAssessment WHERE SectionRevenueID = 'XR'"
                                            " AND") +
                             kWaiting + QStringLiteral(" ORDER BY NameKey, TransNum LIMIT 200"));
                   }});
    ops.push_back({"cash list of a section by surname", Kind::List,
                   [](Database& d, int i) { cashier::cashListRows(d, "2", typedName(i)); },
                   [](Native& n, int i) {
                       // The typed name becomes a range on the lower-case key: REY reads from
                       // "rey" up to "rey" followed by U+FFFF. It is added to the waiting rule, so
                       // lines entered long ago are left out.
                       n.run(QStringLiteral("SELECT refnum, PatientName, ItemID, Description, Amount, ORNumber, HospNum,"
                                            " AssessDate FROM BILLING..tbCashAssessment WHERE SectionRevenueID = 'XR'"
                                            " AND") +
                                 kWaiting +
                                 QStringLiteral(" AND NameKey >= ? AND NameKey < ? ORDER BY NameKey, TransNum LIMIT 200"),
                             {typedName(i).toLower(), typedName(i).toLower() + QChar(0xFFFF)});
                   }});
    ops.push_back({"cash patient listing, walk-ins by name", Kind::List,
                   [](Database& d, int i) { cashier::walkInsNamed(d, walkInName(i)); },
                   [](Native& n, int i) {
                       // The left join keeps a walk-in whose zip code has no address; town and
                       // province are then empty.
                       n.run("SELECT c.*, a.Town, a.Province FROM PATIENT_DATA..tbCashPatient c"
                             " LEFT JOIN PATIENT_DATA..tbAddress a ON a.ZipCode = c.ZipCode"
                             " WHERE c.LastName >= ? AND c.LastName < ? ORDER BY c.LastName, c.FirstName LIMIT 200",
                             {walkInName(i), walkInName(i) + QChar(0xFFFF)});
                   }});
    ops.push_back({"paid lines of an assessment in a section", Kind::LookUp,
                   [](Database& d, int i) { cashier::paidItems(d, assessmentOf(paidAssessment(i)), "2"); },
                   [](Native& n, int i) {
                       n.run(QStringLiteral("SELECT ItemID, Description, Quantity, Amount, ORNumber, RevenueID"
                                            " FROM BILLING..tbCashAssessment WHERE refnum = ? AND SectionRevenueID = 'XR'"
                                            " AND") +
                                 kWaiting + QStringLiteral(" ORDER BY TransNum"),
                             {assessmentOf(paidAssessment(i))});
                   }});
    ops.push_back({"credit memo, a receipt's lines", Kind::LookUp,
                   [](Database& d, int i) { cashier::receiptLines(d, receiptOf(paidAssessment(i))); },
                   [](Native& n, int i) {
                       // A receipt covers both lines of its assessment. Credited lines are not
                       // left out here, unlike in the waiting rule.
                       n.run("SELECT * FROM BILLING..tbCashAssessment WHERE ORNumber = ? AND RecordStatus = ''"
                             " ORDER BY TransNum",
                             {receiptOf(paidAssessment(i))});
                   }});
    ops.push_back({"credit memo, the receipt's last memo", Kind::LookUp,
                   [](Database& d, int i) { cashier::reprintNumberOf(d, receiptOf(paidAssessment(i))); },
                   [](Native& n, int i) {
                       // The highest PrintID is the latest memo. With one line in a hundred
                       // credited, a drawn receipt often has none, and the look-up then returns no
                       // row.
                       n.run("SELECT CmNo FROM RADIOLOGY..tbRadCreditMemo WHERE ORNum = ? ORDER BY PrintID DESC LIMIT 1",
                             {receiptOf(paidAssessment(i))});
                   }});
    // Each run pays a line of its own and credits it: the line's insert and
    // read are on both sides.
    ops.push_back({"credit memo issue, one line", Kind::Save,
                   [](Database& d, int i) {
                       // One key serves as assessment number and receipt number, so the line can
                       // be found again by its receipt.
                       const QString receipt = runKey("ORCM", i);
                       d.exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID,"
                              " Description, Quantity, Amount, PatientName, AssessDate, ORNumber)"
                              " VALUES (?, 'XR', 'XR', 'XR001', 'CHEST PA', 1, 350, 'BENCH, ANNA', ?, ?)",
                              {receipt, d.serverNow(), receipt});
                       // The administrator issues it, approving it himself.
                       cashier::CreditMemoIssue issue{receipt, "BENCH, ANNA", "E1001", "E1001", {}};
                       // The lines to credit come from reading the receipt back, as the memo needs
                       // the stored rows and not the values just inserted.
                       for (const db::Row& r : cashier::receiptLines(d, receipt))
                           issue.marked.push_back(cashier::creditLineOf(r));
                       cashier::issueCreditMemo(d, issue);
                   },
                   [](Native& n, int i) {
                       // The bare side uses its key as assessment, receipt and memo number at
                       // once, which is why the statements below bind it repeatedly.
                       const QString receipt = runKey("NCM", i);
                       n.run("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID,"
                             " Description, Quantity, Amount, PatientName, AssessDate, ORNumber)"
                             " VALUES (?, 'XR', 'XR', 'XR001', 'CHEST PA', 1, 350, 'BENCH, ANNA',"
                             " '2026-12-12 10:00:00', ?)",
                             {receipt, receipt});
                       n.run("SELECT * FROM BILLING..tbCashAssessment WHERE ORNumber = ? AND RecordStatus = ''"
                             " ORDER BY TransNum",
                             {receipt});
                       // The insert and the read stay outside; from here the counter, the line,
                       // the charge, the advice and the memo are written as one.
                       n.beginWrite();
                       // The first issue after the fill raises the counter to 1,000,001 and gets
                       // 1,000,000 back.
                       n.run("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = CMAdvisenum + 1"
                             " WHERE CounterKey = 1 RETURNING CMAdvisenum - 1");
                       // The test for NULL lets a line be credited once only: a second memo would
                       // find nothing to mark.
                       n.run("UPDATE BILLING..tbCashAssessment SET CreditMemoNo = ? WHERE refnum = ?"
                             " AND CreditMemoNo IS NULL",
                             {receipt, receipt});
                       // This run inserts no charge under its key, so the update finds no row and
                       // costs only its search.
                       n.run("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = '2026-12-12 10:00:00'"
                             " WHERE RefNum = ? AND SectionRevenueID = 'XR' AND ItemID = 'XR001' AND CancelDate IS NULL",
                             {receipt});
                       // Selecting from the line itself supplies its TransNum as AssessLine, the
                       // link kNotAdvised tests. The memo number is bound first, the receipt
                       // second.
                       n.run("INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, RevenueID, ORNumber, PatientName,"
                             " ItemID, Amount, Quantity, NetAmount, UserID, AdviseDate, AssessLine)"
                             " SELECT ?, 'XR', ORNumber, 'BENCH, ANNA', 'XR001', 350, 1, 350, 'E1002',"
                             " '2026-12-12 10:00:00', TransNum FROM BILLING..tbCashAssessment WHERE ORNumber = ?",
                             {receipt, receipt});
                       n.run("INSERT INTO RADIOLOGY..tbRadCreditMemo (UserID, CsNum, ItemID, Itemdesc, RevenueID,"
                             " Amount, Quantity, ORNum, CmNo, PatientName, IssuedDate) VALUES ('E1002', ?, 'XR001',"
                             " 'CHEST PA', 'XR', 350, 1, ?, ?, 'BENCH, ANNA', '2026-12-12 10:00:00')",
                             {receipt, receipt, receipt});
                       n.commit();
                   }});
    return ops;
}

} // namespace

// The topic cannot stand alone: its fill updates the assessment lines and its look-ups count on
// their numbering.
Topic cashierTopic()
{
    return {QStringLiteral("cashier"), fill, 1, operations()};
}

} // namespace talvir::bench
