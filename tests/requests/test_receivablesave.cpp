/*
 * Checks and saves receivable entries against a database and reads back what was written: charge
 * rows, section requests, doctor fees, stock card lines, the billing note and the slip counters. A
 * test builds an entry from the fixture's ready-made admission or out-patient visit, gives it
 * lines, and passes it to `checkReceivableEntry`, to `saveReceivableCharges`, or to both. Counters
 * and row counts are read before the save, because the slip number and the "nothing was written"
 * checks are worked out from those earlier values. The concurrency and locking tests open
 * connections of their own, and two of them run on PostgreSQL alone.
 */
#include "platform/db/procedures.h"
#include "requests/receivablesave.h"
#include "requests/receivablescreens.h"
#include "support/accountrules.h"
#include "requests_fixture.h"
#include "support/otherwriters.h"
#include "support/refusal.h"
#include "support/waiting.h"
#include <set>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

// The entry builders are static and return a fresh value on every call, so a test may alter its
// entry freely, and the two-workstation test can call them from inside its workers.
class ReceivableSave : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        givenTheClerkPostsReceivables();
    }
    // The admitted demo patient SANTOS, JUAN, or the out-patient visit of
    // DELA CRUZ, ROSARIO.
    static ReceivableEntry admitted()
    {
        ReceivableEntry e;
        e.admNo = "260001";
        e.hospNo = "H000001";
        e.roomNo = "301-A";
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        e.clinical.reason = "Cough for two weeks";
        e.clinical.surgical = "NONE";
        return e;
    }
    // Starts from the admission and replaces only the account, the hospital number and the room,
    // so the doctor and the clinical text stay the same. A field added to `admitted()` reaches the
    // out-patient's entry too.
    static ReceivableEntry outPatient()
    {
        ReceivableEntry e = admitted();
        e.admNo = "O260001";
        e.hospNo = "H000002";
        e.roomNo = "OPD";
        return e;
    }
    // Quantity 3 for an amount of 75.00, that is 25.00 each. The location is what makes a CS line
    // a supply: without one the same department is classed as unpostable.
    static ReceivableLine supply(int row, const char* code = "SUP01")
    {
        ReceivableLine l = line(row, "CS", code, "SYRINGE 10CC", "3", "75.00");
        l.location = "CSR";
        l.inventoryCode = "CS";
        return l;
    }
    // The table name is put into the SQL text, since a table cannot be a bound value. Pass only
    // literals written in the tests.
    qint64 rows(const char* table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    QString billingNote(const char* idNum)
    {
        return db()
            .scalar("SELECT OtherInfo FROM BILLING..tbReceivableOtherInfo WHERE IdNum = ?", {QLatin1String(idNum)})
            .toString();
    }
};

// Each line is posted by its own kind: the department decides, the section
// mode widening what counts as an exam.
TEST_F(ReceivableSave, EachRowIsClassedByItsOwnDepartmentInBothModes)
{
    struct Case {
        const char* dept;
        const char* location;
        ReceivableRowKind oneSection, allSections;
    };
    using K = ReceivableRowKind;
    // CT, US and NU are exams only when the sections are unified; the fee departments and the
    // supplies are classed alike in both modes. The department is matched exactly: " xr ", with
    // its blanks and small letters, is not taken for XR. A supply needs its location as well as
    // its department, so CS with an empty location is unpostable.
    const Case cases[] = {
        {"XR", "", K::Exam, K::Exam},         {"CT", "", K::Unpostable, K::Exam},
        {"US", "", K::Unpostable, K::Exam},   {"NU", "", K::Unpostable, K::Exam},
        {"MD", "", K::DoctorFee, K::DoctorFee}, {"RS", "", K::DoctorFee, K::DoctorFee},
        {"RD", "", K::DoctorFee, K::DoctorFee}, {"SN", "", K::DoctorFee, K::DoctorFee},
        {"CS", "CSR", K::Supply, K::Supply},  {"PH", "PHA", K::Supply, K::Supply},
        {"CS", "", K::Unpostable, K::Unpostable}, {" xr ", "", K::Unpostable, K::Unpostable},
        {"", "", K::Unpostable, K::Unpostable},
    };
    for (const Case& c : cases) {
        ReceivableLine l = line(1, c.dept, "X1", "ITEM", "1", "10.00");
        l.location = QLatin1String(c.location);
        // The mode is read from the session at each call, so the same line is judged twice with
        // nothing but this flag changed.
        session().gUnifiedSections = false;
        EXPECT_EQ(receivableRowKind(l, session()), c.oneSection) << c.dept << " one section";
        session().gUnifiedSections = true;
        EXPECT_EQ(receivableRowKind(l, session()), c.allSections) << c.dept << " all sections";
    }
}

// One line of each postable kind, with all four fee departments, goes through a single save. In
// one-section mode they share the X-ray slip, so every count below can be looked up by that one
// reference number.
TEST_F(ReceivableSave, AnAdmissionsRowsArePostedOnOneSlipWithTheBillingNote)
{
    ReceivableEntry e = admitted();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "MD", "DR006", "DR. CRUZ, JOSE", "1", "500.00"),
               line(3, "RD", "DR002", "DR. CRUZ, JOSE", "1", "250.00"), line(4, "SN", "DR005", "DR. REYES", "1", "150.00"),
               line(5, "RS", "DR006", "DR. CRUZ, JOSE", "1", "120.00"), supply(6)};
    e.lines[0].films = {"2", "", "", "", "", "", "", ""};
    e.lines[0].classification = "B"; // films travel with the exam whatever its class
    // The check returns an empty optional when the entry can be saved, so a false result here
    // means there is no refusal.
    ASSERT_FALSE(checkReceivableEntry(e, session()));
    const qint64 before = slipCounter("XRAY");

    const SaveOutcome out = saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest);

    // The slip carries the counter's value from before the save, and the save then moves the
    // counter on by one. With a counter at 120 the slip would be C120X and the counter would end
    // at 121.
    const QString slip = QStringLiteral("C%1X").arg(before);
    EXPECT_EQ(out.lastSlip, slip);
    EXPECT_EQ(slipCounter("XRAY"), before + 1);
    QStringList charged;
    for (const db::Row& r : db().query("SELECT ItemID, RevenueID, PatientType FROM RADIOLOGY..tbRadioCharge"
                                       " WHERE RefNum = ? ORDER BY ChargeID",
                                       {slip}))
        charged << r.text("ItemID") + u'/' + r.text("RevenueID") + u'/' + r.text("PatientType");
    EXPECT_EQ(charged.join(u' '), "XR001/XR/I DR006/MD/I DR002/RD/I DR005/SN/I DR006/RS/I SUP01/CS/I");
    // Four fee rows for the MD, RD, SN and RS lines; the exam and the supply add none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ?", {slip}), 4);
    // This reads the value of Film1 rather than a number of rows: the 2 is the first film count
    // given to the exam line above.
    EXPECT_EQ(count("SELECT Film1 FROM RADIOLOGY..tbXRRequest WHERE RefNum = ?", {slip}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard WHERE RefNum = ? AND ItemID = 'SUP01'", {slip}), 1);
    EXPECT_EQ(billingNote("260001"), "0");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID DESC").toString(),
              "SAVE OPD REQUEST; HOSPNUM:H000001; IDNUM:260001");
}

// An exam line handed without its price, its amount the STAT mark-up alone
// ("+ 100"), is charged to neither an admission nor an out-patient's visit:
// the check and the save itself refuse it, naming the exam, and nothing is
// written, no number drawn.
TEST_F(ReceivableSave, AnExamHandedWithoutItsPriceIsNotChargedItsMarkUpAlone)
{
    const QString told = "Cannot process Zero Amount. LUMBOSACRAL APL (line 1) has no price: enter its code again to "
                         "price it, or remove the line.";
    for (ReceivableEntry e : {admitted(), outPatient()}) {
        SCOPED_TRACE(e.admNo.toStdString());
        ReceivableLine l = line(1, "XR", "XR004", "LUMBOSACRAL APL", "1", "100.00");
        // The amount stays at 100.00, so a check for a zero amount alone would let this line
        // through. It is the empty price that has to stop it.
        l.price.clear();
        l.stat = "Stat";
        e.lines = {l};
        const auto refusal = checkReceivableEntry(e, session());
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->kind, ReceivableRefusal::Kind::Unpriced);
        EXPECT_EQ(refusal->message, told);
        const qint64 charges = rows("RADIOLOGY..tbRadioCharge"), slip = slipCounter("XRAY");
        // The save is called although the check has already refused the entry: it must refuse by
        // itself, in the same words, and not rely on its caller having checked.
        EXPECT_EQ(refusalOf([&] { saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest); }),
                  told);
        EXPECT_EQ(rows("RADIOLOGY..tbRadioCharge"), charges);
        EXPECT_EQ(slipCounter("XRAY"), slip);
    }
}

// Four lines give two slips: the X-ray exam stands alone on the first, while the CT exam, the fee
// and the supply make the three charges of the second.
TEST_F(ReceivableSave, AllSectionsModeGivesEachSectionItsSlipForAnOutPatient)
{
    session().gUnifiedSections = true;
    ReceivableEntry e = outPatient();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "CT", "CT001", "CRANIAL CT SCAN", "1", "4200.00"),
               line(3, "MD", "DR006", "DR. CRUZ, JOSE", "1", "300.00"), supply(4)};
    ASSERT_FALSE(checkReceivableEntry(e, session()));
    const qint64 xr = slipCounter("XRAY");
    const qint64 ct = slipCounter("CTSCAN");

    const SaveOutcome out = saveReceivableCharges(user(), e, session(), BusinessAction::SavePrintOpdRequest);

    // Each section draws from its own counter and has its own closing letter, X for the X-ray slip
    // and S for the CT one, so both counters are read before the save.
    const QString xrSlip = QStringLiteral("C%1X").arg(xr);
    const QString ctSlip = QStringLiteral("C%1S").arg(ct);
    ASSERT_EQ(out.slips.size(), 2u);
    EXPECT_EQ(out.slips[0].slip, xrSlip);
    EXPECT_EQ(out.slips[1].slip, ctSlip);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest WHERE RefNum = ?", {xrSlip}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbCTRequest WHERE RefNum = ?", {ctSlip}), 1);
    // A fee and a supply go with the section reached last; the visit's lines are an out-patient's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ? AND PatientType = 'O'", {ctSlip}), 3);
    EXPECT_EQ(billingNote("O260001"), "0");
    // The save does not write to the caller's session; the issued numbers reach it only through
    // this call, which files each slip under its own section.
    recordIssuedSlips(session(), out);
    EXPECT_EQ(session().gSlipNumXR, xrSlip);
    EXPECT_EQ(session().gSlipNumCT, ctSlip);
}

TEST_F(ReceivableSave, ARowThatCannotBePostedRefusesTheSaveAndNamesIt)
{
    struct Case {
        const char* what;
        // Alters an entry that already holds one good X-ray line, so that what is refused is what
        // the case added or replaced.
        std::function<void(ReceivableEntry&)> given;
        ReceivableRefusal::Kind kind;
        int row;
        const char* message;
    };
    using K = ReceivableRefusal::Kind;
    const Case cases[] = {
        {"no entries", [](ReceivableEntry& e) { e.lines = {line(1, "XR", "XR001", "", "1", "350.00")}; }, K::NoEntries,
         0, "There are no entries to be saved."},
        {"a zero amount",
         [](ReceivableEntry& e) {
             // The price is filled in separately, so the line is at fault for its amount and not
             // for a missing price.
             e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL ", "1", "0"));
             e.lines.back().price = "610.00";
         },
         K::ZeroAmount, 2, "Please indicate the quantity for the exam 'LUMBOSACRAL APL'."},
        {"a quantity beyond 32767",
         [](ReceivableEntry& e) { e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "40000", "610.00")); },
         K::ZeroAmount, 2, "Please indicate the quantity for the exam 'LUMBOSACRAL APL'."},
        {"another section's exam in one-section mode",
         [](ReceivableEntry& e) { e.lines.push_back(line(2, "CT", "CT001", "CRANIAL CT SCAN", "1", "4200.00")); },
         K::Unpostable, 2, nullptr},
        {"a supply without its stock location",
         [](ReceivableEntry& e) { e.lines.push_back(line(2, "CS", "SUP01", "SYRINGE 10CC", "1", "25.00")); },
         K::Unpostable, 2, nullptr},
        {"a name without a code",
         [](ReceivableEntry& e) { e.lines.push_back(line(2, "CS", "", "CENTRAL SUPPLY", "", "")); }, K::NoCode, 2,
         "CENTRAL SUPPLY (line 2) has no code and cannot be charged: enter its code, or remove the line."},
        {"a fee on a receipt",
         [](ReceivableEntry& e) {
             e.orNumber = "OR5501";
             e.lines.push_back(line(2, "RD", "DR002", "DR. CRUZ", "1", "250.00"));
         },
         K::FeeOnReceipt, 2, nullptr},
        {"an amount beyond what a charge holds",
         [](ReceivableEntry& e) {
             e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "99999999999"));
             e.lines.back().price = "610.00";
         },
         K::AmountOutOfRange, 2, nullptr},
        {"lines whose total lies beyond what a charge holds",
         [](ReceivableEntry& e) {
             e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "9999999999.99"));
             e.lines.push_back(line(3, "XR", "XR005", "ABDOMEN", "1", "575.50"));
         },
         K::AmountOutOfRange, 2,
         "The total of this request, 10,000,000,349.99, cannot be charged: it must be no more than 9,999,999,999.99."},
    };
    // Read once for all the cases and compared at the end: checking an entry, whether it is
    // refused or accepted, draws no slip number.
    const qint64 before = slipCounter("XRAY");
    for (const Case& c : cases) {
        ReceivableEntry e = admitted();
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        c.given(e);
        const auto refusal = checkReceivableEntry(e, session());
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->kind, c.kind) << c.what;
        EXPECT_EQ(refusal->row, c.row) << c.what;
        if (c.message)
            EXPECT_EQ(refusal->message, QLatin1String(c.message)) << c.what;
        else
            EXPECT_TRUE(refusal->message.contains(QStringLiteral("(line 2)"))) << c.what << ": " << refusal->message.toStdString();
    }
    // An empty line at the foot of the grid is no entry; a receipt takes no amount.
    ReceivableEntry e = admitted();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "", "", "", "", "")};
    EXPECT_FALSE(checkReceivableEntry(e, session()));
    e.orNumber = "OR5501";
    e.lines[0].amount = "0.00";
    EXPECT_FALSE(checkReceivableEntry(e, session()));
    EXPECT_EQ(slipCounter("XRAY"), before);
}

// The billing call is the last write: when it fails, the charges, the stock
// card's line of the supply and the slip number are all undone.
TEST_F(ReceivableSave, AFailureRollsBackTheStockLineAndConsumesNoNumber)
{
    ReceivableEntry e = admitted();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), supply(2)};
    const qint64 before = slipCounter("XRAY");
    const qint64 stock = rows("INVENTORY..tbInvStockCard");
    const qint64 charges = rows("RADIOLOGY..tbRadioCharge");
    const qint64 requests = rows("RADIOLOGY..tbRadiologyRequests");
    const qint64 logs = rows("BUILD_FILE..tbLogUserUpdate");
    const char* billing = "Billing..sp_Pars_UpdateReceivableOtherInfo";
    // Copied by value, because the next statement replaces the registered procedure and this copy
    // is needed to put it back.
    const db::Procedure keep = *db::Procedures::find(billing);
    db::Procedures::add(billing, db::Procedures::need(billing), [](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError("disk full"); });

    // An EXPECT and not an ASSERT, so that the test goes on to restore the procedure even when
    // this fails. The registry is reached through static calls, and a stub left there would make
    // later saves in the same process fail too.
    EXPECT_THROW(saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest), db::DbError);
    db::Procedures::addRowLocked(billing, db::Procedures::need(billing), keep);

    EXPECT_EQ(slipCounter("XRAY"), before);
    EXPECT_EQ(rows("INVENTORY..tbInvStockCard"), stock);
    EXPECT_EQ(rows("RADIOLOGY..tbRadioCharge"), charges);
    EXPECT_EQ(rows("RADIOLOGY..tbRadiologyRequests"), requests);
    EXPECT_EQ(rows("BUILD_FILE..tbLogUserUpdate"), logs);
    EXPECT_EQ(billingNote("260001"), "");
    // The next save takes the number the failed one left.
    EXPECT_EQ(saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest).lastSlip,
              QStringLiteral("C%1X").arg(before));
    // Two saves were tried and only one stock line was added, so the failed one left nothing
    // behind.
    EXPECT_EQ(rows("INVENTORY..tbInvStockCard"), stock + 1);
}

// Billing closes an out-patient visit to late charges while the form is
// open (its `Latecharges` 0, 2 or emptied after the patient was selected):
// the save judges the visit again as the selection did and charges
// nothing, in the selection's words; opened again, the visit is charged.
TEST_F(ReceivableSave, AVisitBillingClosedToLateChargesSinceItWasSelectedIsNotCharged)
{
    // The flag is a QVariant so that a null can be bound as well as a number: the "empty" case
    // below passes a null int, which stores NULL.
    const auto setLateCharges = [&](const QVariant& flag) {
        db().exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = ? WHERE IdNum = 'O260001'", {flag});
    };
    const auto charged = [&] { return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'O260001'"); };
    ReceivableEntry e = outPatient();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    for (const auto& [what, flag] : {std::pair{"0", QVariant(0)}, std::pair{"2", QVariant(2)},
                                     std::pair{"empty", QVariant(QMetaType::fromType<int>())}}) {
        SCOPED_TRACE(std::string("Latecharges ") + what);
        setLateCharges(1);
        // The visit must be open at this point, as it was when the patient was selected; otherwise
        // the refusal below would not show that the save looks at the flag again.
        ASSERT_FALSE(lateChargesBar("O260001", "XRAY").barred());
        setLateCharges(flag);
        const qint64 before = charged();
        const qint64 slip = slipCounter("XRAY");
        QString refused;
        try {
            saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
        } catch (const db::RefusalError& ex) {
            // If the save is not refused, the text stays empty and the comparison with
            // `kLateChargesOff` fails, so no separate failure is needed in the try block.
            refused = ex.advice();
        }
        EXPECT_EQ(refused.toStdString(), kLateChargesOff.toStdString());
        EXPECT_EQ(lateChargesBar("O260001", "XRAY").message().toStdString(), refused.toStdString()) << "not the selection's words";
        EXPECT_EQ(charged(), before);
        EXPECT_EQ(slipCounter("XRAY"), slip);
        EXPECT_EQ(billingNote("O260001"), "");
    }
    // The same entry is saved unchanged, which shows that the visit's flag alone was the reason
    // for the refusals.
    setLateCharges(1);
    const qint64 before = charged();
    saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(charged(), before + 1);
    EXPECT_EQ(billingNote("O260001"), "0");
}

// A receivable save on a receipt takes no admission's rows: billing's note
// of the account is the one row of billing's it takes. Billing inserts that
// first note and holds it past the clerk's wait: the clerk is refused in
// billing's words, nothing is charged, and the clerk's process leaves no
// ERROR in the server's log (the save never went on to write the note
// under the department's writer lock, waiting for billing in the server).
TEST_F(ReceivableSave, BillingsFirstNoteHeldPastTheWaitRefusesASaveOnAReceipt)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite: billing's note and the save never meet";
    // Started before the clerk connects, so that whatever the clerk's process logs falls within
    // the part being read.
    ServerLogFromNow log(config_);
    if (!log.available())
        GTEST_SKIP() << "the test server's log is not at hand here (" << log.name().toStdString() << ")";
    // With a note already there, billing's insert below would not be the account's first.
    db().exec("DELETE FROM BILLING..tbReceivableOtherInfo WHERE IdNum = 'O260001'");
    const char* chargedSql = "SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'O260001'";
    const qint64 charged = count(chargedSql);
    auto billing = otherSystemConnection(db());
    QSqlQuery b(billing->qt());
    // The transaction is left open on purpose: the uncommitted row is what the clerk's save runs
    // into, and it is held until the ROLLBACK after the save.
    ASSERT_TRUE(b.exec("BEGIN") && b.exec("INSERT INTO billing.tbreceivableotherinfo (idnum, lastposted, otherinfo)"
                                          " VALUES ('O260001', LOCALTIMESTAMP, '1')"))
        << b.lastError().text().toStdString();
    // A copy of the test's own settings with a lock wait of 2 seconds, so the clerk gives up soon
    // while billing still holds the row.
    db::ConnectionConfig briefly = db().config();
    briefly.lockWaitMs = 2000;
    auto clerk = db::Database::open(briefly);
    clerk->setActingUser(userDb().actingUser());
    // The server's process number is asked for while the connection is in use, as the log is later
    // searched for errors of this process alone.
    const QString pid = clerk->scalar("SELECT pg_backend_pid()").toString();
    QString refused;
    try {
        ReceivableEntry e = outPatient();
        e.orNumber = "OR5501";
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        saveReceivableCharges(*clerk, e, session(), BusinessAction::SaveOpdRequest);
        ADD_FAILURE() << "the save went through while billing held the account's first note";
    } catch (const db::DbError& ex) {
        refused = ex.advice();
    }
    b.exec("ROLLBACK");
    EXPECT_EQ(refused.toStdString(), "Billing is writing this patient's account and still holds it. Save again once "
                                     "billing has finished.");
    EXPECT_EQ(count(chargedSql), charged);
    const QStringList errors = log.errorsOf(pid);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Billing's first-note function (its lock-wait handling, the
// subtransaction its exception block opens) is called only where the
// account has no note yet: an account's later saves find the note by its
// key and call nothing. The server counts each session's calls, told as
// the session ends.
TEST_F(ReceivableSave, BillingsFirstNoteFunctionIsCalledOnlyForAnAccountsFirstNote)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the first note's function is the server's: SQLite has one writer at a time";
    QSqlQuery q(db().qt());
    ASSERT_TRUE(q.exec("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET track_functions = ''all''',"
                       " current_database()); END $$"))
        << q.lastError().text().toStdString();
    // A function not yet counted has no row in the view; COALESCE turns the empty sum into 0, so
    // the first difference can still be taken.
    const auto calls = [&] {
        return count("SELECT COALESCE(SUM(calls), 0) FROM pg_catalog.pg_stat_user_functions"
                     " WHERE schemaname = 'billing' AND funcname = 'fnnoteaccountfirst'");
    };
    const auto saveOnce = [&](const ReceivableEntry& e) {
        qint64 pid = 0;
        {
            // The inner block closes this connection before the wait below. The wait lasts until
            // the server no longer lists the process, since its calls are certain to be counted
            // only once the session has ended.
            auto d = connectAs(userDb().actingUser());
            pid = d->scalar("SELECT pg_backend_pid()").toLongLong();
            saveReceivableCharges(*d, e, session(), BusinessAction::SaveOpdRequest);
        }
        EXPECT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}) == 0; }));
    };
    for (ReceivableEntry e : {admitted(), outPatient()}) {
        SCOPED_TRACE(e.admNo.toStdString());
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        db().exec("DELETE FROM BILLING..tbReceivableOtherInfo WHERE IdNum = ?", {e.admNo});
        const qint64 before = calls();
        saveOnce(e);
        EXPECT_EQ(calls(), before + 1) << "the first note";
        EXPECT_EQ(billingNote(e.admNo.toLatin1().constData()), "0");
        saveOnce(e);
        // Still one more than at the start and not two: the second save found the note that the
        // first had written.
        EXPECT_EQ(calls(), before + 1) << "a later save of the account";
        EXPECT_EQ(billingNote(e.admNo.toLatin1().constData()), "0");
    }
}

// One worker saves for the admission and the other for the out-patient visit, so they meet at the
// X-ray slip counter and not on one account. Each worker adds only to its own list of slips.
TEST_F(ReceivableSave, TwoWorkstationsSavingAtOnceNeverShareASlip)
{
    const Session s = session();
    constexpr int kSaves = 12;
    std::vector<QString> slips[2];
    atOnce(2, kSaves, [&](db::Database& d, int w) {
        ReceivableEntry e = w == 0 ? admitted() : outPatient();
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "MD", "DR006", "DR. CRUZ", "1", "300.00")};
        slips[w].push_back(saveReceivableCharges(d, e, s, BusinessAction::SaveOpdRequest).lastSlip);
    });
    // The set drops duplicates, so 2 × 12 saves must leave 24 different slips; one shared number
    // would leave 23.
    std::set<QString> all(slips[0].begin(), slips[0].end());
    all.insert(slips[1].begin(), slips[1].end());
    EXPECT_EQ(all.size(), size_t(2 * kSaves));
    // Each save posts an exam and a fee, so a slip carries exactly two charges. More would mean
    // that two saves had written under one number, fewer that a line was lost.
    for (const QString& slip : all)
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}), 2) << slip.toStdString();
}

} // namespace
