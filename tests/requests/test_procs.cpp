#include "requests_fixture.h"
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <map>
#include <thread>

#include "support/otherwriters.h"
#include "support/refusal.h"

using namespace talvir;
using namespace talvir::test;

namespace {

// Without the demo's own waiting ward requests.
class RequestProcedures : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        db().exec("DELETE FROM STATION..tbNurseCommunicationFile");
    }
};

TEST_F(RequestProcedures, WaitingWardRequestsLineUpWithTheEntryGrid)
{
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, Stat,"
              " isPortable, RequestDate) VALUES ('XR0001', '260001', 'H000001', 'XR', 'XR001', 'Y', 1, ?),"
              " ('XR0002', '260001', 'H000001', 'XR', 'XR004', NULL, 0, ?),"
              " ('CT0001', '260001', 'H000001', 'CT', 'CT001', NULL, 0, ?),"
              " ('XR0003', '260001', 'H000001', 'XR', 'XR005', NULL, 0, ?)",
              {QDateTime(QDate(2026, 12, 12), QTime(7, 0)), QDateTime(QDate(2026, 12, 12), QTime(7, 5)),
               QDateTime(QDate(2026, 12, 12), QTime(7, 10)), QDateTime(QDate(2026, 12, 12), QTime(7, 15))});
    // Processed and revoked requests no longer wait.
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R' WHERE RequestNum = 'XR0003'");

    const db::Result r = db().call("RADIOLOGY..spRadio_NurseRequestByIdNum", {"2", "260001", "XR"});
    ASSERT_EQ(r.size(), 2);
    const QStringList columns = r.columnNames();
    ASSERT_GE(columns.size(), 44);
    // Field k fills grid column k + 1.
    EXPECT_EQ(r[0].at(0).toString(), "XR");
    EXPECT_EQ(r[0].at(1).toString(), "XR001");
    EXPECT_EQ(r[0].at(2).toString(), "CHEST PA");
    EXPECT_EQ(r[0].at(4).toString(), "1");
    EXPECT_EQ(r[0].at(27).toString(), "Y");      // the STAT mark of column 28
    EXPECT_EQ(r[0].at(29).toString(), "XR0001"); // the ward reference of column 30
    EXPECT_EQ(r[0].at(39).toString(), "Stat");
    EXPECT_EQ(r[1].at(39).toString(), "Routine");
    EXPECT_EQ(r[0].text("RequestNum"), "XR0001");
    EXPECT_EQ(r[0].text("DoctorID"), "DR005");
    EXPECT_TRUE(r[0].flag("isportable"));
    // Priced at the rate of the admission's room class.
    EXPECT_FALSE(r[0].at(3).toString().isEmpty());

    EXPECT_EQ(db().call("RADIOLOGY..spRadio_NurseRequestByIdNum_AllSecs", {"260001"}).size(), 3);
    // The site that sends the item as well.
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_NurseRequestByIdNum", {"2", "260001", "XR", "XR004"}).size(), 1);
}

TEST_F(RequestProcedures, ScheduledExamsUntilARequestIsEntered)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadioSchedule (IDNum, RevenueID, ItemID, SchedDate, Status)"
              " VALUES ('260001', 'XR', 'XR001', ?, NULL), ('260001', 'US', 'US001', ?, NULL),"
              " ('260001', 'XR', 'XR004', ?, 'X')",
              {QDateTime(QDate(2026, 12, 12), QTime(8, 0)), QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
               QDateTime(QDate(2026, 12, 12), QTime(10, 0))});
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_SchedRequestByIdNum", {"260001", "XR"}).size(), 1);
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_SchedRequestByIdNum_AllSecs", {"260001"}).size(), 2);
}

// Each opening keeps the boxes it was given and leaves a stored text where
// its box is empty, whichever of the two it leaves empty.
TEST_F(RequestProcedures, BriefHistoryKeepsWhatAnEmptyBoxDoesNotReplace)
{
    const struct {
        const char *reason, *surgical;
        const char *keptReason, *keptSurgical;
    } openings[] = {
        {"Fever", "Appendectomy 2010", "Fever", "Appendectomy 2010"},
        {"", "", "Fever", "Appendectomy 2010"}, // a form opened with empty boxes asks again
        {"Cough", "", "Cough", "Appendectomy 2010"},
        {"", "Cholecystectomy 2015", "Cough", "Cholecystectomy 2015"},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(std::string(o.reason) + " / " + o.surgical);
        db().call("RADIOLOGY..Radio_BriefHistory", {"1", "260001", o.reason, o.surgical});
        const db::Result r = db().call("RADIOLOGY..Radio_BriefHistory", {"0", "260001", "", ""});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.first().text("ImagingReason"), o.keptReason);
        EXPECT_EQ(r.first().text("SurgicalReason"), o.keptSurgical);
    }
    EXPECT_TRUE(db().call("RADIOLOGY..Radio_BriefHistory", {"0", "999999", "", ""}).empty());
}

// Two workstations open the same admission at once, its brief history not
// kept yet: the second's opening writes it while the first's write is not
// committed. Neither fails; the history is one row with the last one's words.
TEST_F(RequestProcedures, TwoOpeningsOfOneAdmissionAtOnceBothWriteItsBriefHistory)
{
    db().exec("DELETE FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = '260001'");
    const QString actor = userDb().actingUser();
    auto first = connectAs(actor);
    // The first opening's write held uncommitted while the second runs.
    db::Transaction held(*first, db::Writers::Rows);
    first->call("RADIOLOGY..Radio_BriefHistory", {"1", "260001", "Fever", "Appendectomy 2010"});
    const QVariant firstPid =
        first->backend() == db::Backend::PostgreSQL ? first->scalar("SELECT pg_backend_pid()") : QVariant();
    std::atomic<bool> started{false}, done{false};
    QVariant secondPid;
    std::string failed;
    std::thread second([&] {
        try {
            auto d = connectAs(actor);
            if (d->backend() == db::Backend::PostgreSQL)
                secondPid = d->scalar("SELECT pg_backend_pid()");
            started = true;
            d->call("RADIOLOGY..Radio_BriefHistory", {"1", "260001", "Cough", ""});
        } catch (const std::exception& e) {
            failed = e.what();
        }
        done = true;
    });
    // On PostgreSQL the second waits for the first's key in the server;
    // SQLite's one writer at a time makes it wait for the whole first write.
    QDeadlineTimer deadline(60000);
    while (!started && !deadline.hasExpired())
        QThread::msleep(5);
    if (firstPid.isValid()) {
        auto watcher = connectAs(actor);
        while (!done && !deadline.hasExpired() &&
               watcher->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'",
                               {secondPid})
                       .toLongLong() == 0)
            QThread::msleep(5);
    }
    held.commit();
    second.join();
    EXPECT_EQ(failed, "");
    const db::Result r = db().call("RADIOLOGY..Radio_BriefHistory", {"0", "260001", "", ""});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().text("ImagingReason"), "Cough");
    EXPECT_EQ(r.first().text("SurgicalReason"), "Appendectomy 2010");
}

// A writer called alone writes in a transaction of its own, which on
// PostgreSQL begins with its first statement, in the same round trip: the
// call costs its statements and the commit. The brief history's write of a
// form's opening, first and again.
TEST_F(RequestProcedures, AWriterCalledAloneBeginsItsTransactionWithItsFirstStatement)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite's file is in the program's own process: no round trips";
    db().exec("DELETE FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = '260001'");
    for (const char* reason : {"Fever", "Cough", "Cough"}) {
        SCOPED_TRACE(reason);
        int statements = 0;
        db().setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
        const quint64 before = db().roundTrips();
        db().call("RADIOLOGY..Radio_BriefHistory", {"1", "260001", reason, ""});
        const quint64 trips = db().roundTrips() - before;
        db().setStatementObserver({});
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(trips, quint64(statements) + 1) << "the statements, and the commit";
    }
    EXPECT_EQ(db().call("RADIOLOGY..Radio_BriefHistory", {"0", "260001", "", ""}).first().text("ImagingReason"),
              "Cough");
}

TEST_F(RequestProcedures, FileNumbersAndTheirSeries)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('US', 'U-', 41)");
    db::Result r = db().call("Radiology..Sp_RadioFileNoSetup", {"US"});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().text("FileNoPrefix"), "U-");
    EXPECT_EQ(r.first().toLongLong("FileNumber"), 41);
    db().call("Radiology..Sp_RadioFileNoSetup", {"US", "1"});
    EXPECT_EQ(db().call("Radiology..Sp_RadioFileNoSetup", {"US"}).first().toLongLong("FileNumber"), 42);

    db().call("RADIOLOGY..spRadio_FileNumUpdate", {"US", " U-42 ", "H000001", "SANTOS", "JUAN", "PEREZ"});
    db().call("RADIOLOGY..spRadio_FileNumUpdate", {"US", "U-43", "H000001", "SANTOS", "JUAN", "PEREZ"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'US'").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'US'").toString(), "U-43");
}

TEST_F(RequestProcedures, RevokingAWardRequestNamesWhoDidIt)
{
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID)"
              " VALUES ('XR0001', '260001', 'H000001', 'XR', 'XR001')");
    test::callTakingOthersFirst(db(), "Radiology..spRadio_RevokedStatusNurse", {"XR", "XR001", "260001", "E1002"});
    const db::Result r = db().query("SELECT RECORDSTATUS, Revoke_UserID FROM STATION..tbNurseCommunicationFile");
    EXPECT_EQ(r.first().text("RECORDSTATUS"), "R");
    EXPECT_EQ(r.first().text("Revoke_UserID"), "E1002");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_NurseRequestByIdNum_AllSecs", {"260001"}).empty());
}

} // namespace

namespace {

// The arguments of one exam line of an in-patient charge, as the entry grid
// passes them.
QVariantList chargeArgs(const char* code, const char* amount, const char* slip)
{
    QVariantList args{"2", "O260001", code, "CHEST PA", "1", amount, "H000002", "DR005", "OPD", "E1002", slip};
    for (int i = 0; i < 7; ++i)
        args << QString();
    args << "A"
         << ""
         << "XR"
         << "0"
         << "XR"
         << "";
    for (int i = 0; i < 9; ++i)
        args << QString();
    return args << "0"
                << "0"
                << "";
}

// Called directly, the charge procedures hold a line and the exams written
// together to what a charge holds, as the entry grids and saves do.
TEST_F(RequestProcedures, AChargeCalledDirectlyStaysWithinWhatAChargeHolds)
{
    const auto exam = [](const char* code, const char* amount) { return chargeArgs(code, amount, "C901X"); };
    const auto written = [&] { return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'C901X'"); };
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveInCharge", exam("XR001", "10000000000.00")), db::DbError);
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveInCharges",
                             {QVariant(exam("XR001", "9000000000.00")), QVariant(exam("XR002", "1000000000.00"))}),
                 db::DbError);
    EXPECT_EQ(written(), 0);
    EXPECT_NO_THROW(user().call("RADIOLOGY..spRadio_SaveInCharges",
                                {QVariant(exam("XR001", "9000000000.00")), QVariant(exam("XR002", "999999999.99"))}));
    EXPECT_EQ(written(), 2);

    // The slip holds what a charge holds: a later line that takes its
    // stored total beyond it is refused, whichever writer adds it.
    QVariantList supply{"XR", "H000002", "O260001", "SUP01", "DR005", "1", "0.01", "OPD", "C901X", "CS", "E1002"};
    for (int i = 0; i < 11; ++i)
        supply << QString();
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveInCharge", exam("XR004", "0.01")), db::DbError);
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveRequestOnly", supply), db::DbError);
    EXPECT_THROW(
        user().call("RADIOLOGY..spRadio_DoctorCharge", {"O", "C901X", "O260001", "DR005", "0.01", "E1002", "RD", "1"}),
        db::DbError);
    EXPECT_EQ(written(), 2);
    // A cancelled line no longer counts.
    db().exec("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE RefNum = 'C901X' AND ItemID = 'XR002'",
              {db().serverNow()});
    EXPECT_NO_THROW(user().call("RADIOLOGY..spRadio_SaveInCharge", exam("XR004", "0.01")));
    EXPECT_EQ(written(), 3);
}

// An assessment's line holds what a charge holds, called directly too.
TEST_F(RequestProcedures, AnAssessmentLineCalledDirectlyStaysWithinWhatAChargeHolds)
{
    const auto line = [](const char* amount) {
        QVariantList args{"2", "WALK-IN", QString(), "XR", "XR001", "1", amount, "E1002", "XR901"};
        while (args.size() < 25)
            args << QString();
        args[13] = "XR";
        return args;
    };
    const auto written = [&] { return count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = 'XR901'"); };
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_AssessmentEntry", line("50000000000.00")), db::DbError);
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_AssessmentEntry", line("10000000000.00")), db::DbError);
    EXPECT_EQ(written(), 0);
    EXPECT_NO_THROW(user().call("RADIOLOGY..spRadio_AssessmentEntry", line("9999999999.99")));
    // The assessment's total too.
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_AssessmentEntry", line("0.01")), db::DbError);
    EXPECT_EQ(written(), 1);
}

} // namespace

namespace {

// The charge writers of the entry grids, each called with one line's
// quantity and amount as its caller hands them.
using ChargeWriter = std::function<std::pair<const char*, QVariantList>(const QString&, const QString&)>;
std::vector<std::pair<const char*, ChargeWriter>> chargeWriters()
{
    const auto tail = [](QVariantList v, int films) {
        for (int i = 0; i < films; ++i)
            v << QString();
        return v;
    };
    return {
        {"in-patient exam",
         [=](const QString& quantity, const QString& amount) {
             QVariantList v = tail(
                 {"2", "O260001", "XR001", "CHEST PA", quantity, amount, "H000002", "DR005", "OPD", "E1002", "C901X"},
                 7);
             v << "A"
               << ""
               << "XR"
               << "0"
               << "XR"
               << "";
             return std::pair{"RADIOLOGY..spRadio_SaveInCharge", tail(v, 9) << "0"
                                                                            << "0"
                                                                            << ""};
         }},
        {"out-patient exam",
         [=](const QString& quantity, const QString& amount) {
             QVariantList v =
                 tail({"2", "O260001", "XR001", quantity, amount, "H000002", "DR005", "E1002", "C901X", "OPD"}, 7);
             v << "A"
               << ""
               << "0"
               << "XR"
               << "";
             return std::pair{"RADIOLOGY..spRadio_SaveOutCharge", tail(v, 9) << "0"
                                                                             << "0"
                                                                             << ""};
         }},
        {"supply",
         [=](const QString& quantity, const QString& amount) {
             return std::pair{
                 "RADIOLOGY..spRadio_SaveRequestOnly",
                 tail({"XR", "H000002", "O260001", "SUP01", "DR005", quantity, amount, "OPD", "C901X", "CS", "E1002"},
                      11)};
         }},
        {"doctor's fee",
         [](const QString& quantity, const QString& amount) {
             return std::pair{"RADIOLOGY..spRadio_DoctorCharge",
                              QVariantList{"O", "C901X", "O260001", "DR005", amount, "E1002", "RD", quantity}};
         }},
        {"assessment line",
         [](const QString& quantity, const QString& amount) {
             QVariantList v{"2", "WALK-IN", QString(), "XR", "XR001", quantity, amount, "E1002", "XR901"};
             while (v.size() < 25)
                 v << QString();
             v[13] = "XR";
             return std::pair{"RADIOLOGY..spRadio_AssessmentEntry", v};
         }},
    };
}

// Called directly, the charge writers take what the grids take: a quantity
// in digits alone up to 32767 (the saves' own reader) and an amount, fee or
// discount from 0.00 up. A negative line or discount, a signed quantity or
// one with a NUL among its digits ("35", NUL, "0", which a number read up to
// the NUL takes for 35) is refused and writes nothing.
TEST_F(RequestProcedures, AChargeCalledDirectlyTakesWhatTheGridsTake)
{
    const auto writers = chargeWriters();
    const auto written = [&] {
        return rowsAsText(db(), {"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'C901X'",
                                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = 'C901X'",
                                 "SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = 'XR901'",
                                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = 'C901X'"});
    };
    const std::string before = written();
    const QString nul = QStringLiteral("35") + QChar(0) + QStringLiteral("0");
    const struct {
        QString quantity, amount;
    } refused[] = {{"1", "-5000.00"},   {"-3", "350.00"},  {nul, "350.00"},   {"+7", "350.00"},
                   {"32768", "350.00"}, {"1.5", "350.00"}, {"3 5", "350.00"}, {"", "350.00"}};
    for (const auto& [what, writer] : writers)
        for (const auto& c : refused) {
            const auto [procedure, args] = writer(c.quantity, c.amount);
            SCOPED_TRACE(std::string(what) + ": \"" + c.quantity.toStdString() + "\" for " + c.amount.toStdString());
            EXPECT_THROW(user().call(procedure, args), db::DbError);
        }
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveDiscount",
                             {"O260001", "H000002", "SM", "XR", "C901X", "-5000.00", "E1002"}),
                 db::DbError);
    // Nor does the assistance fund pay a negative amount into an allocation.
    EXPECT_THROW(
        user().call("BILLING..sp_PARS_SaveCompanyPayment",
                    {"O260003", "H000007", "P260003", "-5000.00", "C901X", "D", "XR", "PDAF000001", "E1002", "XR001"}),
        db::DbError);
    EXPECT_EQ(count("SELECT FundBalance FROM BILLING..tbPDAFAllocation WHERE SeqNum = 'PDAF000001'"), 5000);
    EXPECT_EQ(written(), before);
    for (const auto& [what, writer] : writers) {
        SCOPED_TRACE(what);
        const auto [procedure, args] = writer(" 32767 ", "350.00");
        EXPECT_NO_THROW(user().call(procedure, args));
    }
}

// Called directly, a charge writer refuses an amount, fee or discount no
// charge holds (negative, beyond what a charge or pricing holds, more exact
// than the cent, or a text that is no number) in the words the entry forms
// say it, naming the item: a refusal, never a technical error, and nothing
// written.
TEST_F(RequestProcedures, AChargeCalledDirectlyRefusesAnAmountNoChargeHoldsInTheFormsWords)
{
    auto writers = chargeWriters();
    writers.push_back({"slip's discount", [](const QString&, const QString& amount) {
                           return std::pair{"RADIOLOGY..spRadio_SaveDiscount",
                                            QVariantList{"O260001", "H000002", "SM", "XR", "C901X", amount, "E1002"}};
                       }});
    const std::map<std::string, QString> item{{"in-patient exam", "The amount of CHEST PA"},
                                              {"out-patient exam", "The amount of CHEST PA"},
                                              {"supply", "The amount of SUP01"},
                                              {"doctor's fee", "The amount of the fee of DR005"},
                                              {"assessment line", "The amount of XR001"},
                                              {"slip's discount", "The discount of slip C901X"}};
    const auto written = [&] {
        return rowsAsText(db(), {"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'C901X'",
                                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = 'C901X'",
                                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = 'C901X'"});
    };
    const std::string before = written();
    for (const auto& [what, writer] : writers)
        for (const char* amount : {"-350.00", "10000000000.00", "99999999999.00", "1e20", "350.001", "abc", "12abc"}) {
            SCOPED_TRACE(std::string(what) + ", amount \"" + amount + "\"");
            const auto [procedure, args] = writer("1", QLatin1String(amount));
            EXPECT_EQ(refusalOf([&] { user().call(procedure, args); }).toStdString(),
                      (item.at(what) + " cannot be charged: it must be a number from 0.00 to 9,999,999,999.99.")
                          .toStdString());
        }
    EXPECT_EQ(written(), before);
}

// A slip's bound holds for the lines it charges: lines of + and - the
// largest charge in turn never take its charged lines beyond it, and a
// negative line it holds (written before the writers refused one) makes no
// room for more.
TEST_F(RequestProcedures, ASlipsChargedLinesStayWithinWhatAChargeHolds)
{
    const auto exam = chargeArgs;
    const auto lines = [&](const char* slip) {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {QLatin1String(slip)});
    };
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveInCharges", {QVariant(exam("XR001", "9999999999.99", "C901X")),
                                                                  QVariant(exam("XR002", "-9999999999.99", "C901X")),
                                                                  QVariant(exam("XR004", "9999999999.99", "C901X"))}),
                 db::DbError);
    EXPECT_EQ(lines("C901X"), 0);

    db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, ItemID, Quantity,"
              " Amount) VALUES ('C902X', 'XR', 'XR', 'O260001', 'XR001', 1, ?)",
              {"-9999999999.99"});
    EXPECT_NO_THROW(user().call("RADIOLOGY..spRadio_SaveInCharge", exam("XR002", "9999999999.99", "C902X")));
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_SaveInCharge", exam("XR004", "0.01", "C902X")), db::DbError);
    EXPECT_EQ(lines("C902X"), 2);
}

} // namespace
