/*
 * Runs the cash assessment code against the demo database: checking an entry, saving it under
 * numbers drawn from one counter, revoking, listing, file numbers and printed papers. A case takes
 * the entry from walkIn(), gives it lines with item(), passes it to the code under test and then
 * reads the tables back through lines(), counter(), logged() or stockLines(). The global session()
 * steers the checks and saves, so cases set its switches before the call. The cases about waiting
 * need PostgreSQL, because a second connection must hold a row or a turn while the save runs.
 */
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "requests/assessment.h"
#include <QRegularExpression>
#include "requests_fixture.h"
#include "common/businesslog.h"
#include "support/otherwriters.h"
#include <optional>
#include <set>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

// Cases here count rows of the whole assessment table, which works because SetUp empties it. The
// number counter is not reset with it, so a case either sets the counter itself or compares with a
// value read beforehand.
class Assessment : public RequestsFixture {
  protected:
    void SetUp() override
    {
        // The base step comes first because it builds the demo and logs the X-ray clerk in; the
        // deletes below would otherwise run before the rows they are meant to remove exist.
        RequestsFixture::SetUp();
        // Each case counts its own assessments, not the demo's.
        db().exec("DELETE FROM BILLING..tbCashAssessment");
        // With this receipt gone, the counts in the cash communication case (four by name, one by
        // receipt) rest on the rows that case inserts.
        db().exec("DELETE FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR260001'");
    }

    // The revoke is the status list's (right 29): the cashier's, who assesses too.
    void asCashier()
    {
        ASSERT_TRUE(logIn("cashier", "demo"));
        // SetUp connected the stock card under the X-ray clerk's login. It is connected again here
        // so that it works with what userDb() returns after the cashier has logged in.
        session().gDrugStockCard->InitConnect(&userDb());
    }

    // Quantity and amount stay text, as typed in a cell, so a case can pass "two", "1.5" or
    // nothing at all. The amount is that of the whole line, not of one piece: two LUMBOSACRAL APL
    // at 610.00 are given as "2" and "1220.00". The row is what a refusal reports back.
    static AssessmentLine item(int row, const char* dept, const char* code, const char* particular,
                               const char* quantity, const char* amount, const char* location = "")
    {
        AssessmentLine l;
        l.row = row;
        l.dept = QLatin1String(dept);
        l.code = QLatin1String(code);
        l.particular = QLatin1String(particular);
        l.quantity = QLatin1String(quantity);
        l.amount = QLatin1String(amount);
        l.location = QLatin1String(location);
        return l;
    }

    // The walk-in O'NEIL, ANNA, sent by Dr. Reyes.
    static AssessmentEntry walkIn()
    {
        // The entry has no lines yet, and the check refuses it like that; each case adds its own.
        AssessmentEntry e;
        // The apostrophe travels through the save and the list searches, so a statement that
        // pasted the name into its text instead of binding it would break here.
        e.lastName = "O'NEIL";
        e.firstName = "ANNA";
        e.middleName = "CRUZ";
        e.hospNum = "W000001";
        e.idNum = "CASH";
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        e.reason = "Fall";
        return e;
    }

    // The counter holds the next number to be given, not the last one given: after a save that
    // took XR42 it reads 43.
    qint64 counter() { return count("SELECT AssessmentNum FROM BILLING..tbAssessmentNum"); }
    // The condition is pasted into the statement, so it should be fixed text with ? marks, and
    // values such as a slip number go through args. Without arguments it counts the whole table.
    qint64 lines(const QString& where = "1 = 1", const QVariantList& args = {})
    {
        return count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE " + where, args);
    }
    // The log is not emptied by SetUp, so the count is only meaningful as a difference from one
    // taken before the save. The same holds for stockLines().
    qint64 logged() { return count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'ASSESSMENT%'"); }
    qint64 stockLines() { return count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard"); }
};

// Each case spoils one otherwise valid entry in a single respect and expects the check to name the
// kind, the row, the title and the exact message. Only checkAssessment is called here; nothing is
// saved.
TEST_F(Assessment, RefusalsComeBeforeAnythingIsWritten)
{
    using K = AssessmentRefusal::Kind;
    // The row is the number of the line at fault, or 0 when the refusal concerns the entry as a
    // whole, such as a missing name or doctor.
    struct Case {
        const char* what;
        std::function<void(AssessmentEntry&)> given;
        K kind;
        int row;
        const char* message;
    };
    const Case cases[] = {
        {"no line with a code", [](AssessmentEntry& e) { e.lines = {item(1, "XR", "", "", "", "")}; }, K::NoEntries, 0,
         "There are no entries to be saved."},
        {"no name at all", [](AssessmentEntry& e) { e.lastName = e.firstName = e.middleName = " "; }, K::NoName, 0,
         "Please enter the patient's lastname."},
        {"no doctor's code", [](AssessmentEntry& e) { e.doctorId = ""; }, K::NoDoctor, 0,
         "Please enter patient's requesting doctor"},
        {"an unknown doctor's code", [](AssessmentEntry& e) { e.doctorId = "DR999"; }, K::UnknownDoctor, 0,
         "The requesting doctor's code DR999 is not on file. Enter the doctor again."},
        {"doctor 0 without a name, not on file",
         [](AssessmentEntry& e) {
             // Code 0 goes with a doctor typed by name, so without a name there is nothing to
             // identify him. The kind is then UnknownDoctor although the message is the one used
             // for a missing code.
             e.doctorId = "0";
             e.doctorName = "";
         },
         K::UnknownDoctor, 0, "Please enter patient's requesting doctor"},
        {"a quantity of 0", [](AssessmentEntry& e) { e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "0", "610.00")); },
         K::Quantity, 2, "Please enter the quantity for the exam LUMBOSACRAL APL."},
        {"an amount of 0", [](AssessmentEntry& e) { e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "0.00")); },
         K::ZeroAmount, 2,
         "Cannot process Zero Amount. LUMBOSACRAL APL. Contact EDP Department for further instruction."},
        {"a fractional quantity",
         [](AssessmentEntry& e) { e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "1.5", "915.00")); },
         K::Quantity, 2, "The quantity of LUMBOSACRAL APL (line 2) must be a whole number from 1 to 32767."},
        {"a negative quantity",
         [](AssessmentEntry& e) { e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "-1", "610.00")); },
         K::Quantity, 2, "The quantity of LUMBOSACRAL APL (line 2) must be a whole number from 1 to 32767."},
        {"a pasted quantity",
         [](AssessmentEntry& e) { e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "two", "610.00")); },
         K::Quantity, 2, "The quantity of LUMBOSACRAL APL (line 2) must be a whole number from 1 to 32767."},
        {"a negative amount",
         [](AssessmentEntry& e) { e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "-610.00")); },
         K::Amount, 2,
         "The amount of LUMBOSACRAL APL (line 2) cannot be charged: it must be a number from 0.00 to "
         "9,999,999,999.99."},
        {"lines whose total lies beyond what a charge holds",
         [](AssessmentEntry& e) {
             // Each amount is within range by itself, but 350.00 + 9,999,999,999.99 =
             // 10,000,000,349.99 is not. The fee of quantity 0 adds nothing, or the message would
             // end in 849.99. Row 2 is the line that carries the total past the limit.
             e.lines.push_back(item(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "9999999999.99"));
             e.lines.push_back(item(3, "MD", "DR006", "DR. CRUZ", "0", "500.00"));
         },
         K::Amount, 2,
         "The total of this assessment, 10,000,000,349.99, cannot be charged: it must be no more than "
         "9,999,999,999.99."},
        {"a supply at 0.00 where supplies are charged",
         [](AssessmentEntry& e) { e.lines.push_back(item(2, "CSR", "100104", "GLOVES", "1", "0.00", "CSR")); },
         K::ZeroAmount, 2, "Cannot process Zero Amount. GLOVES. Contact EDP Department for further instruction."},
    };
    for (const Case& c : cases) {
        AssessmentEntry e = walkIn();
        // The valid line is set before the case's change is applied, so a case can either replace
        // the lines or append a faulty one as row 2.
        e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        c.given(e);
        const auto refusal = checkAssessment(e, session());
        // This has to be an ASSERT, since the optional is dereferenced in the checks that follow.
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->kind, c.kind) << c.what;
        EXPECT_EQ(refusal->row, c.row) << c.what;
        EXPECT_EQ(refusal->message, QLatin1String(c.message)) << c.what;
        EXPECT_EQ(refusal->title, "Assessment") << c.what;
    }
    // What passes: a blank last name with a first name, doctor 0 typed by
    // name, a fee of quantity 0, a free supply where supplies are not charged.
    AssessmentEntry e = walkIn();
    e.lastName = "";
    e.doctorId = "0";
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"), item(2, "MD", "DR006", "DR. CRUZ", "0", "500.00"),
               item(3, "CSR", "100104", "GLOVES", "2", "0.00", "CSR")};
    // Set only after the loop: the last case above needs the same kind of GLOVES line at 0.00 to
    // be refused, which holds only while supplies are charged.
    session().gSupplyNoPrice = true;
    EXPECT_FALSE(checkAssessment(e, session()));
}

TEST_F(Assessment, EachSectionWithLinesGetsOneNumberFromTheSharedCounter)
{
    // Counter 41 with XR41 already on file: XR42, and the counter ends at 43.
    db().exec("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = 41");
    // Without this row the save would take XR41 and leave the counter at 42. With it, the draw has
    // to step over a number that is already in use.
    db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, ItemID) VALUES ('XR41', 'XR', 'X')");
    AssessmentEntry e = walkIn();
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    SaveOutcome out = saveAssessment(user(), e, session());
    EXPECT_EQ(out.lastSlip, "XR42");
    EXPECT_EQ(counter(), 43);

    // All sections: X-ray, CT, a fee (with the CT line before it), X-ray again.
    session().gUnifiedSections = true;
    chooseSection("ULTRA"); // the clerk's section has no line: it gets no number
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
               item(2, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00"),
               item(3, "MD", "DR006", "DR. CRUZ, JOSE", "1", "500.00"),
               item(4, "XR", "XR004", "LUMBOSACRAL APL", "2", "1220.00")};
    e.lines[0].films = {"1", "", "", "", "", "", ""};
    // A film count on a CT line is given on purpose: it must not be stored, and Film1 is expected
    // to be null on both lines of CT44.
    e.lines[1].films = {"2", "", "", "", "", "", ""};
    out = saveAssessment(user(), e, session());
    ASSERT_EQ(out.slips.size(), size_t(2));
    EXPECT_EQ(out.slips[0].slip, "XR43");
    EXPECT_EQ(out.slips[1].slip, "CT44");
    EXPECT_EQ(counter(), 45);
    EXPECT_EQ(lines("refnum = 'XR43'"), 2);
    EXPECT_EQ(lines("refnum = 'CT44' AND ItemID IN ('CT001', 'DR006')"), 2);
    EXPECT_EQ(lines("refnum LIKE 'US%'"), 0);
    // The films go with the X-ray lines only; the name as typed.
    EXPECT_EQ(lines("refnum = 'XR43' AND ItemID = 'XR001' AND Film1 = 1"), 1);
    EXPECT_EQ(lines("refnum = 'CT44' AND Film1 IS NULL"), 2);
    // Five lines carry the name: one from the first save and four from the second.
    EXPECT_EQ(lines("PatientName = ?", {"O'NEIL, ANNA CRUZ"}), 5);
    // One time for the save's lines.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT AssessDate) FROM BILLING..tbCashAssessment WHERE refnum IN ('XR43', 'CT44')"),
              1);
    // Saving does not need to touch the session's slip numbers; this separate step copies the
    // outcome into them. Ultrasound stays empty even though it is the clerk's chosen section,
    // because it had no line and drew no number.
    recordIssuedAssessments(session(), out);
    EXPECT_EQ(session().gSlipNumXR, "XR43");
    EXPECT_EQ(session().gSlipNumCT, "CT44");
    EXPECT_TRUE(session().gSlipNumUS.isEmpty());
}

// All sections: the clerk's section takes the first number, whichever
// section's line comes first.
TEST_F(Assessment, TheClerksSectionIsNumberedFirst)
{
    db().exec("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = 100");
    session().gUnifiedSections = true;
    chooseSection("XRAY");
    AssessmentEntry e = walkIn();
    // The ultrasound line stands first although the clerk sits in X-ray. Numbering by line order
    // would give US100 and XR101, so the expected XR100 and US101 show that the clerk's section
    // goes ahead.
    e.lines = {item(1, "US", "US001", "WHOLE ABDOMEN ULTRASOUND", "1", "1500.00"),
               item(2, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const SaveOutcome out = saveAssessment(user(), e, session());
    ASSERT_EQ(out.slips.size(), size_t(2));
    EXPECT_EQ(out.slips[0].slip, "XR100");
    EXPECT_EQ(out.slips[1].slip, "US101");
    // The saved message names every number drawn, in that order.
    EXPECT_EQ(savedNumbers(out), "XR100, US101");
    EXPECT_EQ(lines("refnum = 'XR100' AND ItemID = 'XR001'"), 1);
    EXPECT_EQ(lines("refnum = 'US101' AND ItemID = 'US001'"), 1);
}

// Both workstations save an entry with two sections, so every save draws two numbers from the
// counter while the other workstation competes for it.
TEST_F(Assessment, TwoWorkstationsSavingAtOnceNeverShareANumber)
{
    AssessmentEntry e = walkIn();
    session().gUnifiedSections = true;
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
               item(2, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00")};
    // The session is copied before the threads start, so both workstations read a value that
    // nothing changes during the run instead of the global one.
    const Session s = session();
    const qint64 before = counter();
    constexpr int kSaves = 10;
    // One list per workstation: each thread appends only to its own, so no lock is needed, and the
    // lists are read after atOnce has waited for the threads.
    std::vector<QString> numbers[2];
    // The numbers are appended only after saveAssessment has returned. A save that ends in
    // BusyError and is repeated by atOnce therefore leaves no number from the failed attempt in
    // the list.
    atOnce(2, kSaves, [&](db::Database& d, int w) {
        for (const SavedSlip& saved : saveAssessment(d, e, s).slips)
            numbers[w].push_back(saved.slip);
    });
    std::set<QString> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    // Two workstations times 10 saves times 2 sections gives 40 numbers. The set drops duplicates,
    // so a shared number would make it smaller.
    EXPECT_EQ(all.size(), size_t(4 * kSaves));
    // The counter moves by exactly 40 as well, so an attempt that had to be repeated used up no
    // numbers.
    EXPECT_EQ(counter(), before + 4 * kSaves);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT refnum) FROM BILLING..tbCashAssessment"), 4 * kSaves);
}

TEST_F(Assessment, AFailureMidwayWritesNothingAndConsumesNoNumber)
{
    session().gUnifiedSections = true;
    // Lets the GLOVES line go through at 0.00. The failure must come from the last line alone,
    // after the supply has posted its stock line, or the undoing of that line would not be tested.
    session().gSupplyNoPrice = true;
    AssessmentEntry e = walkIn();
    // The last line fails at the server, after two sections were numbered,
    // a supply's stock line was posted and the first lines were written.
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"), item(2, "CSR", "100104", "GLOVES", "1", "0.00", "CSR"),
               item(3, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00"),
               item(4, "CT", "CT002", "CT WITH CONTRAST", "x", "5200.00")};
    // All three are read just before the failing save, so that the counter, the stock card and the
    // log can each be shown to stand where they stood.
    const qint64 number = counter(), stock = stockLines(), log = logged();
    // The save is called without checkAssessment, which would refuse the quantity "x" beforehand;
    // that way the bad value gets as far as the server.
    EXPECT_THROW(saveAssessment(user(), e, session()), db::DbError);
    EXPECT_EQ(counter(), number);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(stockLines(), stock);
    EXPECT_EQ(logged(), log);

    // Without the failing line it saves whole: the free supply at 0.00 with
    // its stock line, the business log's record.
    e.lines.pop_back();
    saveAssessment(user(), e, session());
    // Two sections have lines, X-ray and CT, so two numbers are drawn although three lines are
    // written: the supply shares the X-ray number, as it follows the X-ray line.
    EXPECT_EQ(counter(), number + 2);
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(lines("ItemID = '100104' AND Amount = 0"), 1);
    EXPECT_EQ(stockLines(), stock + 1);
    // The stock line carries XR and the very number read before the failed attempt, which shows
    // both that the number was given back and which section the supply was put under.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard WHERE ItemID = '100104' AND RefNum = ?",
                    {QStringLiteral("XR%1").arg(number)}),
              1);
    // One save leaves one record in the log, however many sections it numbered.
    EXPECT_EQ(logged(), log + 1);
}

TEST_F(Assessment, RevokeIsRefusedWhenAnyLineIsPaidAndStoresTheApproverAndReason)
{
    asCashier();
    AssessmentEntry e = walkIn();
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"), item(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00")};
    // The same entry is saved twice to get two assessments of two lines each, one to be partly
    // paid and one to stay unpaid.
    const QString partlyPaid = saveAssessment(user(), e, session()).lastSlip;
    const QString unpaid = saveAssessment(user(), e, session()).lastSlip;
    // The payment is put on only one of the two lines, because a single paid line must be enough
    // to block the whole assessment.
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR5001' WHERE refnum = ? AND ItemID = 'XR004'",
              {partlyPaid});

    EXPECT_FALSE(canRevokeAssessment(user(), partlyPaid));
    EXPECT_EQ(revokeAssessment(user(), "", partlyPaid, "XR", "wrong patient", session()), RevokeOutcome::Paid);
    EXPECT_EQ(lines("refnum = ? AND RecordStatus = 'R'", {partlyPaid}), 0);
    EXPECT_EQ(revokeRefusal(RevokeOutcome::Paid, partlyPaid),
              QStringLiteral("Assessment %1 has been paid at the cashier: it cannot be revoked.").arg(partlyPaid));

    // Where the section confirms saves, the approver whose password was
    // given here is kept with the revocation.
    session().gLoginID = true;
    // The session names the approver while the connection separately holds that the approval was
    // given, so both are set before the revocation that must succeed.
    session().gApproverCode = "E1001";
    user().setProvedApprover("E1001");
    EXPECT_TRUE(canRevokeAssessment(user(), unpaid));
    // The blanks around the reason are there to be trimmed: the row is looked up below with
    // "patient's request" alone.
    EXPECT_EQ(revokeAssessment(user(), "", unpaid, "XR", "  patient's request  ", session()), RevokeOutcome::Revoked);
    // A revocation marks every line of the assessment, so both must carry the status, approver,
    // user, reason and time.
    EXPECT_EQ(lines("refnum = ? AND RecordStatus = 'R' AND RevokeApprover = 'E1001' AND RevokedBy = ?"
                    " AND RevokeReason = ? AND RevokeDate IS NOT NULL",
                    {unpaid, businessLogUser(LogUser::LoggedIn), "patient's request"}),
              2);
    EXPECT_FALSE(canRevokeAssessment(user(), unpaid));
    // Each revocation is confirmed anew: an approval serves one change.
    user().setProvedApprover("E1001");
    // The approval given before the successful revocation is spent, so a fresh one precedes this
    // call and the next. The outcome then depends on the assessment itself: already revoked here,
    // not on file in the next call.
    EXPECT_EQ(revokeAssessment(user(), "", unpaid, "XR", "again", session()), RevokeOutcome::AlreadyRevoked);
    user().setProvedApprover("E1001");
    EXPECT_EQ(revokeAssessment(user(), "", "XR999999", "XR", "none", session()), RevokeOutcome::NotFound);
    EXPECT_FALSE(canRevokeAssessment(user(), "XR999999"));
}

// The cashier takes the payment of an assessment's line while a clerk
// revokes the assessment: the revocation waits holding nothing, told that
// the cashier writes it; another patient's assessment is saved meanwhile
// (with a lock wait of its own far under the revocation's wait); once the
// cashier commits, the revocation is judged on what it wrote: refused where
// the line was paid, revoked where the cashier undid the payment.
TEST_F(Assessment, ARevocationWaitsForTheCashierHoldingNothing)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    asCashier();
    const QString actor = businessLogUser(LogUser::LoggedIn);
    const Session s = session();
    AssessmentEntry e = walkIn();
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"), item(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00")};
    AssessmentEntry other = walkIn();
    other.lastName = "REYES";
    other.firstName = "ANA";
    other.hospNum = "W000002";
    other.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    // Where undo is null, the cashier's transaction has one statement and the payment stands. The
    // revoked field is the number of lines expected to carry status R, 2 being the whole
    // assessment.
    struct Case {
        const char* name;
        const char* undo; // the cashier's second write: the payment undone, or none
        RevokeOutcome outcome;
        qint64 revoked;
    };
    const Case cases[] = {{"the cashier takes the payment", nullptr, RevokeOutcome::Paid, 0},
                          {"the cashier undoes the payment", "UPDATE billing.tbcashassessment SET ornumber = NULL"
                                                             " WHERE refnum = '%1'",
                           RevokeOutcome::Revoked, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs its own assessment, since the one from the round before is paid or
        // revoked by then.
        const QString slip = saveAssessment(user(), e, s).lastSlip;
        // The cashier's statements name tables in the server's own schema.table form, not in the
        // BILLING..table form used elsewhere in these cases.
        QStringList cashier{QStringLiteral("UPDATE billing.tbcashassessment SET ornumber = 'OR7001'"
                                           " WHERE refnum = '%1' AND itemid = 'XR004'")
                                .arg(slip)};
        if (c.undo)
            cashier << QString::fromLatin1(c.undo).arg(slip);
        const qint64 othersBefore = lines("HospNum = 'W000002'");
        // Stays empty if the revocation throws, so the comparison with the expected outcome fails
        // instead of passing on a default value.
        std::optional<RevokeOutcome> outcome;
        // The first callback is the save that has to wait, the second is work done while it waits.
        // The second returns an error text, empty on success, which comes back as meanwhileFailed.
        const BesideAHold b = saveBesideAHold(
            db(), actor, cashier,
            [&](db::Database& d) { outcome = revokeAssessment(d, "", slip, "XR", "wrong patient", s); },
            [&] {
                // An exception is turned into text here, so that the case can report what stopped
                // the other patient's save.
                try {
                    db::ConnectionConfig briefly = db().config();
                    // Three seconds on a connection of its own: if the waiting revocation held
                    // something this save needs, the save would give up and show an error rather
                    // than wait it out.
                    briefly.lockWaitMs = 3000;
                    auto d = db::Database::open(briefly);
                    d->setActingUser(actor);
                    saveAssessment(*d, other, s);
                } catch (const std::exception& ex) {
                    return QString::fromUtf8(ex.what());
                }
                return QString();
            });
        EXPECT_FALSE(b.queued) << "the revocation waited in the server's queue for the cashier's line";
        EXPECT_TRUE(b.words.startsWith(QStringLiteral("The cashier's record of assessment %1 is being written by the "
                                                      "cashier: the revocation waits")
                                           .arg(slip)))
            << b.words.toStdString();
        EXPECT_EQ(b.meanwhileFailed.toStdString(), "") << "another patient's save waited for the revocation";
        EXPECT_EQ(lines("HospNum = 'W000002'"), othersBefore + 1);
        EXPECT_EQ(b.holderFailed.toStdString(), "") << "the cashier's transaction was ended";
        EXPECT_EQ(b.saveFailed.toStdString(), "");
        EXPECT_EQ(outcome, c.outcome);
        // After the undone payment both lines are revoked, including the one the cashier had been
        // writing. After a payment that stands neither is, although XR001 itself was never paid.
        EXPECT_EQ(lines("refnum = ? AND RecordStatus = 'R'", {slip}), c.revoked);
    }
}

// The cashier side draws a credit memo's number from the one row the
// assessments draw theirs from, and keeps its transaction open. An
// assessment saved meanwhile waits holding nothing, told in the cashier
// side's words: another patient's revocation goes through at once (with a
// lock wait far under the assessment's), and the assessment is saved with
// the counter's next number once the cashier side commits. Held past the
// clerk's wait, the assessment is refused in the cashier side's words,
// nothing written, no number drawn, and the clerk's process leaves no
// ERROR in the server's log.
TEST_F(Assessment, ASaveWaitsForTheCashierSidesCounterHoldingNothing)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    ServerLogFromNow log(config_);
    if (!log.available())
        GTEST_SKIP() << "the test server's log is not at hand here (" << log.name().toStdString() << ")";
    asCashier();
    const QString actor = businessLogUser(LogUser::LoggedIn);
    const Session s = session();
    AssessmentEntry e = walkIn();
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    AssessmentEntry other = walkIn();
    other.lastName = "REYES";
    other.firstName = "ANA";
    other.hospNum = "W000002";
    other.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    // The work done during the hold must not draw a number, since the counter's row is taken. It
    // is therefore a revocation, and the assessment it revokes has to be saved beforehand.
    const QString othersSlip = saveAssessment(user(), other, s).lastSlip;
    // This changes only the credit memo's column, yet PostgreSQL locks the whole row, so an
    // assessment has to wait for it. The assessment's own number is left unchanged.
    const QString memoDrawn = QStringLiteral("UPDATE billing.tbassessmentnum SET cmadvisenum = cmadvisenum + 1");
    // Read after the other patient's save, so this is the number the waiting assessment must get
    // once the row is free.
    const qint64 number = counter();
    std::optional<SaveOutcome> saved;
    const BesideAHold b = saveBesideAHold(
        db(), actor, {memoDrawn}, [&](db::Database& d) { saved = saveAssessment(d, e, s); },
        [&] {
            try {
                db::ConnectionConfig briefly = db().config();
                briefly.lockWaitMs = 3000;
                auto d = db::Database::open(briefly);
                d->setActingUser(actor);
                revokeAssessment(*d, "", othersSlip, "XR", "wrong patient", s);
            } catch (const std::exception& ex) {
                return QString::fromUtf8(ex.what());
            }
            return QString();
        });
    EXPECT_FALSE(b.queued) << "the assessment waited in the server's queue for the counter";
    EXPECT_EQ(b.words.toStdString(), "The counter of assessment and credit-memo numbers is being written by the "
                                     "cashier side: the save waits until it has finished.");
    EXPECT_EQ(b.meanwhileFailed.toStdString(), "") << "another patient's revocation waited for the assessment";
    EXPECT_EQ(lines("refnum = ? AND RecordStatus = 'R'", {othersSlip}), 1);
    EXPECT_EQ(b.holderFailed.toStdString(), "") << "the cashier side's transaction was ended";
    EXPECT_EQ(b.saveFailed.toStdString(), "");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lastSlip, QStringLiteral("XR%1").arg(number));
    EXPECT_EQ(counter(), number + 1);

    // The second half makes the hold by hand: the transaction opened here stays open until the
    // ROLLBACK below, which comes only after the clerk's attempt has ended.
    auto cashierSide = otherSystemConnection(db());
    QSqlQuery h(cashierSide->qt());
    ASSERT_TRUE(h.exec("BEGIN") && h.exec(memoDrawn)) << h.lastError().text().toStdString();
    db::ConnectionConfig briefly = db().config();
    // With a wait of 1.5 seconds and a holder that does not finish in the meantime, the clerk's
    // save is bound to run out of time.
    briefly.lockWaitMs = 1500;
    auto clerk = db::Database::open(briefly);
    clerk->setActingUser(actor);
    // The number of the clerk's server process is kept so that its errors can be picked out of the
    // server's log at the end.
    const QString pid = clerk->scalar("SELECT pg_backend_pid()").toString();
    const qint64 before = lines();
    QString advice;
    try {
        saveAssessment(*clerk, e, s);
        // ADD_FAILURE does not leave the function, so the ROLLBACK below still runs and frees the
        // counter's row even when the save wrongly succeeds.
        ADD_FAILURE() << "the assessment was saved while the cashier side held the counter";
    } catch (const db::DbError& ex) {
        advice = ex.advice();
    }
    h.exec("ROLLBACK");
    EXPECT_EQ(advice.toStdString(), "The counter of assessment and credit-memo numbers is still being written by the "
                                    "cashier side. Save again once it has finished.");
    EXPECT_EQ(lines(), before);
    // Only the save from the first half has moved the counter; the refused one drew nothing.
    EXPECT_EQ(counter(), number + 1);
    const QStringList errors = log.errorsOf(pid);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Another save of the assessed patient's visit holds the visit's turn (its
// cash request being saved): a revocation of the assessment meanwhile takes
// its turn after it, told that another save of the patient's account is
// being written, and revokes once that save has committed.
TEST_F(Assessment, ARevocationTakesItsTurnAfterAnotherSaveOfTheVisit)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    asCashier();
    const QString actor = businessLogUser(LogUser::LoggedIn);
    const Session s = session();
    AssessmentEntry e = walkIn();
    // The walk-in's "CASH" is replaced by a real visit number, because the turn held below belongs
    // to visit O260001 and the revocation only meets it if the assessment is of the same visit.
    e.idNum = "O260001";
    e.hospNum = "H000002";
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const QString slip = saveAssessment(user(), e, s).lastSlip;
    // The lock taken in the hold below belongs to its transaction and has no unlock of its own, so
    // the turn passes on only when that transaction ends. The outcome stays empty if the
    // revocation throws.
    std::optional<RevokeOutcome> outcome;
    // The account's turn of visit O260001, as a save of the visit takes it.
    const BesideAHold b = saveBesideAHold(
        db(), actor, {"SELECT pg_advisory_xact_lock(1413565505, hashtext(upper('O260001')))"},
        [&](db::Database& d) { outcome = revokeAssessment(d, "", slip, "XR", "wrong patient", s); });
    EXPECT_EQ(b.words.toStdString(), "Another save of this patient's account is being written: the revocation waits "
                                     "until it has finished.");
    EXPECT_EQ(b.holderFailed.toStdString(), "");
    EXPECT_EQ(b.saveFailed.toStdString(), "");
    EXPECT_EQ(outcome, RevokeOutcome::Revoked);
    EXPECT_EQ(lines("refnum = ? AND RecordStatus = 'R'", {slip}), 1);
}

// Three equal assessments are brought into three states: paid, revoked, and unpaid but dated
// yesterday. The lists are then compared by which of them they show and with what status.
TEST_F(Assessment, TheListsReadTheLinesByStatus)
{
    asCashier();
    AssessmentEntry e = walkIn();
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const QString paid = saveAssessment(user(), e, session()).lastSlip;
    const QString revoked = saveAssessment(user(), e, session()).lastSlip;
    const QString open = saveAssessment(user(), e, session()).lastSlip;
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR5002' WHERE refnum = ?", {paid});
    revokeAssessment(user(), "", revoked, "XR", "duplicate", session());
    // Yesterday's assessment of the same patient shows only with the previous ones.
    db().exec("UPDATE BILLING..tbCashAssessment SET AssessDate = ? WHERE refnum = ?",
              {db().serverNow().addDays(-1), open});

    // Turns a list into sorted "number=status" texts, so the comparison does not depend on the
    // order in which the list returns its rows.
    const auto statuses = [&](const db::Result& r) {
        QStringList out;
        for (const db::Row& row : r)
            out << row.text("Assess #") + u'=' + row.text("Status");
        out.sort();
        return out;
    };
    // The search text is in lower case, only the start of the last name and includes the
    // apostrophe, so one call covers all three. With the last argument false, yesterday's
    // assessment is left out; with true, all three appear.
    const QStringList today = statuses(assessmentStatusList(user(), "XR", "o'n", false));
    EXPECT_EQ(today, (QStringList{paid + "=1", revoked + "=R"}));
    EXPECT_EQ(statuses(assessmentStatusList(user(), "XR", "O'NEIL", true)).size(), 3);
    EXPECT_TRUE(assessmentStatusList(user(), "XR", "SANTOS", true).empty());
    EXPECT_TRUE(assessmentStatusList(user(), "CT", "O'NEIL", true).empty());
    // An empty search text does not narrow the list: it still returns both of today's assessments.
    const db::Result r = assessmentStatusList(user(), "XR", "", false);
    ASSERT_EQ(r.size(), size_t(2));
    // The positions the window relies on.
    const QStringList columns = r.first().columnNames();
    EXPECT_EQ(columns.indexOf("TransNum"), 0);
    EXPECT_EQ(columns.indexOf("Patient Name"), 1);
    EXPECT_EQ(columns.indexOf("Assess #"), 4);
    EXPECT_EQ(columns.indexOf("SectionRevenueID"), 7);
    EXPECT_EQ(columns.indexOf("IdNum"), 9);
    EXPECT_EQ(columns.indexOf("Status"), 11);

    // A blank status means unpaid, "1" paid and "R" revoked, with surrounding blanks ignored. A
    // status of any other kind gets no colour.
    EXPECT_EQ(lineStatusOf(" "), LineStatus::Unpaid);
    EXPECT_EQ(lineStatusOf("1"), LineStatus::Paid);
    EXPECT_EQ(lineStatusOf(" R "), LineStatus::Revoked);
    EXPECT_EQ(statusListColour(LineStatus::Other), std::nullopt);

    // The section's view: today's lines with their status word.
    QStringList words;
    // The status word is read by position, as the fifth column, so a column added before it would
    // change what is compared here.
    for (const db::Row& row : sectionAssessmentStatus(user(), "XR"))
        words << row.text(row.columnNames()[4]);
    words.sort();
    // This view answers with words instead of codes: the assessment listed above as R is
    // "Cancelled" here. Yesterday's is absent.
    EXPECT_EQ(words, (QStringList{"Cancelled", "Paid"}));
    EXPECT_EQ(statusWordColour(" Paid "), QColor(0, 0, 255));
    // The word is matched without its surrounding blanks but with its case, so "paid" gets no
    // colour although " Paid " does.
    EXPECT_EQ(statusWordColour("paid"), std::nullopt);

    const db::Result reprint = assessmentReprintLines(user(), paid);
    ASSERT_EQ(reprint.size(), size_t(1));
    EXPECT_EQ(reprint.first().text("Code"), "XR001");
    EXPECT_EQ(reprint.first().text("Description"), "CHEST PA");
}

TEST_F(Assessment, TheCashCommunicationListHandsOverTheItemsOfOneReceipt)
{
    // Three items go on one receipt and a fourth on another, all for the same patient, so
    // searching by patient must find four and by the second receipt only one.
    for (const char* item : {"A1", "B2", "C3"})
        db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, RevenueID, ItemID, Quantity, Amount)"
                  " VALUES ('OR7001', 'H000001', 'XR', ?, 1, 100)",
                  {item});
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, RevenueID, ItemID, Quantity, Amount)"
              " VALUES ('OR7002', 'H000001', 'XR', 'D4', 1, 100)");
    // The inserted rows hold no name, only the hospital number, so finding them by "sant" means
    // the list gets the name from the patient's own record.
    const db::Result byName = cashCommunicationList(user(), "XR", "sant");
    ASSERT_EQ(byName.size(), size_t(4));
    EXPECT_EQ(cashCommunicationList(user(), "XR", "OR7002").size(), size_t(1));
    EXPECT_EQ(cashCommunicationList(user(), "XR", "H000001").size(), size_t(4));
    EXPECT_TRUE(cashCommunicationList(user(), "CT", "sant").empty());
    for (const db::Row& r : byName) {
        // The hospital number is taken by position, the second column, whatever its heading.
        const QStringList c = r.columnNames();
        EXPECT_EQ(r.text(c[1]), "H000001");
    }
}

TEST_F(Assessment, TheFileNumberIsDrawnWhenStoredAndATypedOneMovesNoSeries)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 1234)");
    // This series holds the last number given, unlike the assessment counter: at 1234 the next
    // file number is 1235. Proposing one leaves the series where it is, which the case checks by
    // reading it after each step.
    const auto series = [&] { return count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"); };
    const FilePatient santos{"H000001", "SANTOS", "JUAN", "PEREZ"};
    EXPECT_EQ(proposeAssessmentFileNumber(user(), session()), "X-1235");
    session().gCashFileNum = "C";
    // The session's prefix for cash patients goes in front of the section's own: "C", then "X-",
    // then 1235.
    EXPECT_EQ(proposeAssessmentFileNumber(user(), session()), "CX-1235");
    EXPECT_EQ(series(), 1234);
    // The flag before the patient tells whether the number was proposed (true) or typed (false). A
    // typed number is stored as it stands and leaves the series at 1234.
    EXPECT_EQ(storeAssessmentFileNumber(user(), session(), "XR", "X-77", false, santos), "X-77");
    EXPECT_EQ(series(), 1234);
    // A proposal for a patient who holds a number keeps his own, drawing none.
    EXPECT_EQ(storeAssessmentFileNumber(user(), session(), "XR", "CX-1235", true, santos), "X-77");
    EXPECT_EQ(series(), 1234);
    // For one who has none it is drawn.
    const FilePatient lim{"H000003", "LIM", "", ""};
    // LIM holds no number, so storing the proposal draws it for real and the series moves from
    // 1234 to 1235.
    EXPECT_EQ(storeAssessmentFileNumber(user(), session(), "XR", "CX-1235", true, lim), "CX-1235");
    EXPECT_EQ(series(), 1235);
    // Another patient's number is refused, naming its holder.
    const FilePatient other{"H000002", "DELA CRUZ", "ANA", ""};
    // The number has just been given to LIM, so typing it for a different patient must throw
    // instead of giving two patients one number.
    EXPECT_THROW(storeAssessmentFileNumber(user(), session(), "XR", "CX-1235", false, other), FileNumberHeld);
}

TEST_F(Assessment, ThePapersListTheAssessmentsLines)
{
    asCashier();
    session().gHospitalName = "TALVIR GENERAL HOSPITAL";
    AssessmentEntry e = walkIn();
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.00"), item(2, "XR", "XR004", "LUMBOSACRAL APL", "2", "1220.00")};
    // A requesting doctor from outside: the code 0 and the name typed.
    e.doctorId = "0";
    e.doctorName = "DR. ELENA GARCIA";
    const QString number = saveAssessment(user(), e, session()).lastSlip;
    // A second assessment with the same lines is saved and revoked, so that the daily list has one
    // of each kind to tell apart.
    const QString other = saveAssessment(user(), e, session()).lastSlip;
    revokeAssessment(user(), "", other, "XR", "duplicate", session());
    QStringList printed;
    // Stands in for the user at the report window: each time one opens, its title and its text are
    // kept and the window is answered with 0. The texts therefore lie in the order of the three
    // calls below.
    ui_->onModal("frmReport", [&](QWidget* w) {
        printed << w->windowTitle() + u'\n' + reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    ASSERT_TRUE(printAssessmentSlip(number,
                                    {{"TITLE", assessmentSlipTitle("XRAY", number)},
                                     {"PATIENT", e.patientName()},
                                     {"HOSPNUM", e.hospNum},
                                     {"DOCTOR", e.doctorName},
                                     {"REMARKS", "PORTABLE"},
                                     {"CHARGEDATE", QDateTime(QDate(2026, 12, 13), QTime(9, 30))}},
                                    false));
    // The form is given only the number and the section, so the patient's reason and the doctor's
    // name it prints must come from the stored assessment, unlike the slip above, which is handed
    // its header values.
    ASSERT_TRUE(printCashRequestForm(number, "XR", false));
    showDailyAssessments("XR", db().serverNow().date());
    // An ASSERT, because the checks below index into the list; a paper that never opened would
    // otherwise be read out of range.
    ASSERT_EQ(printed.size(), 3);
    SCOPED_TRACE(printed.join("\n=====\n").toStdString());
    EXPECT_TRUE(printed[0].startsWith("Assessment Slip " + number));
    EXPECT_TRUE(printed[0].contains("X-RAY ASSESSMENT NO. " + number));
    EXPECT_TRUE(printed[0].contains("O'NEIL, ANNA CRUZ"));
    EXPECT_TRUE(printed[0].contains(QRegularExpression(R"(XR004\s+LUMBOSACRAL APL\s+2\s+1,220\.00)")));
    // 350.00 + 1,220.00 = 1,570.00: the amount of a line already covers its quantity, so the two
    // pieces are not multiplied again.
    EXPECT_TRUE(printed[0].contains(QRegularExpression(R"(TOTAL\s+1,570\.00)")));
    EXPECT_TRUE(printed[0].contains("12/13/2026 09:30 AM"));
    EXPECT_TRUE(printed[1].contains("RADIOLOGY REQUEST FORM (CASH)"));
    EXPECT_TRUE(printed[1].contains(QRegularExpression(R"(XR001\s+CHEST PA\s+1)")));
    EXPECT_TRUE(printed[1].contains("Fall"));
    EXPECT_TRUE(printed[1].simplified().contains("Requested by: DR. ELENA GARCIA")) << "the code 0 is not printed";
    EXPECT_TRUE(printed[2].contains("LIST OF ASSESSMENTS"));
    // The dot does not match a line break in this pattern, so the number and REVOKED must stand on
    // the same printed line.
    EXPECT_TRUE(printed[2].contains(QRegularExpression(other + R"(.*REVOKED)")));
    // Both assessments come to 1,570.00, so each total proves that the other assessment was kept
    // out of it: a mixed sum would read 3,140.00.
    EXPECT_TRUE(printed[2].contains(QRegularExpression(R"(Assessed \(not revoked\)\s+1,570\.00)")));
    EXPECT_TRUE(printed[2].contains(QRegularExpression(R"(Revoked\s+1,570\.00)")));
}

// The save reads an amount as the cells do and refuses what the grid
// refuses, also when the line's procedure is called directly: a quantity
// from 1 to 32767 (0 only on a doctor's fee), an amount exact to the cent.
TEST_F(Assessment, TheSaveRefusesWhatTheGridRefuses)
{
    AssessmentEntry e = walkIn();
    // The comma as a thousands separator must be understood by the check and by the save alike, so
    // that 1000 is stored and not 1.
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "1,000.00")};
    ASSERT_FALSE(checkAssessment(e, session()));
    const QString slip = saveAssessment(user(), e, session()).lastSlip;
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Amount FROM BILLING..tbCashAssessment WHERE refnum = ?", {slip}).toDouble(),
                     1000);
    // Finer than a cent, so the check refuses it rather than rounding it to 350.00.
    e.lines = {item(1, "XR", "XR001", "CHEST PA", "1", "350.001")};
    const auto refusal = checkAssessment(e, session());
    EXPECT_TRUE(refusal && refusal->kind == AssessmentRefusal::Kind::Amount);

    // Calls the line's procedure directly, past checkAssessment and saveAssessment, to show that
    // the limits hold at that level too. The values go by position, 25 of them, so their order
    // here must match the procedure's parameters.
    const auto call = [&](const char* dept, const char* item, const char* quantity, const char* amount) {
        // Section number, name, time, department, item, quantity, amount, user, number, visit, hospital
        // number, doctor, section; the films; reason, surgical history, remarks, description.
        QVariantList v{"2", "O'NEIL, ANNA", QDateTime(), dept, item, quantity, amount, "E1002", "XR90"};
        for (const char* value : {"CASH", "W000001", "DR005", "REYES, MARIA", "XR"})
            v << value;
        // Seven blanks, one for each film count a line can carry.
        for (int i = 0; i < 7; ++i)
            v << QString();
        v << "Fall" << QString() << QString() << "LINE";
        user().call(QStringLiteral("RADIOLOGY..spRadio_AssessmentEntry"), v);
    };
    // 32768 is the first quantity above the limit, and "1,00" has its comma where no thousands
    // separator can stand. The supply shows that 0 is refused for it as for an exam, and the last
    // line that a fee, though allowed 0, keeps the upper limit.
    const struct {
        const char *dept, *item, *quantity, *amount;
    } refused[] = {
        {"XR", "XR001", "0", "350.00"},  {"XR", "XR001", "40000", "350.00"}, {"XR", "XR001", "32768", "350.00"},
        {"XR", "XR001", "-1", "350.00"}, {"CSR", "100104", "0", "12.00"},    {"XR", "XR001", "1", "350.001"},
        {"XR", "XR001", "1", "1,00"},    {"MD", "DR006", "40000", "500.00"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.item) + " " + r.quantity + " " + r.amount);
        EXPECT_THROW(call(r.dept, r.item, r.quantity, r.amount), db::DbError);
    }
    EXPECT_EQ(lines("refnum = 'XR90'"), 0);
    // The accepted side of the same limits: the largest quantity with an amount written with a
    // comma, and a fee of quantity 0.
    call("XR", "XR001", "32767", "1,000.00");
    call("MD", "DR006", "0", "500.00");
    EXPECT_EQ(lines("refnum = 'XR90'"), 2);
    EXPECT_EQ(lines("refnum = 'XR90' AND ItemID = 'XR001' AND Amount = 1000"), 1);
}

// Built on RequestsFixture itself, because the Assessment fixture deletes the demo's assessments
// that are counted here.
TEST_F(RequestsFixture, TheDemoDepartmentCarriesAssessmentsHolidaysAndACashBasis)
{
    // XR1, XR2 and US3, and the cashier's walk-ins' XR4, US5 and XR6.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT refnum) FROM BILLING..tbCashAssessment"), 6);
    // This counts paid lines, not assessments, so the 6 here is not the same 6 as above: XR2 can
    // still be revoked, and an assessment may have several lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE COALESCE(ORNumber, '') <> ''"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbCoHolidays WHERE isFixed = '1'"), 3);
    EXPECT_EQ(db().scalar("SELECT CashBasis FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'US'").toString(), "1");
    // The next assessment takes the counter's next number.
    EXPECT_EQ(drawAssessmentNumber(user(), "XR"), "XR7");
    // XR2 is still open to revocation while XR1 is not, so the demo offers both outcomes.
    EXPECT_TRUE(canRevokeAssessment(user(), "XR2"));
    EXPECT_FALSE(canRevokeAssessment(user(), "XR1"));
}

} // namespace
