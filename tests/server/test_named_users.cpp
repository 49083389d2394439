#include "platform/db/procedures.h"
#include "support/fixture.h"
#include "writercalls.h"
#include <QRegularExpression>

// The users a writer's arguments name, judged against who is at the
// workstation: the saving user is the connection's, a verifier is the
// connection's user or one whose password or finger was checked on it, an
// approval proved on it serves one change, and the log-in's own rows and the
// action logs are written in the connection's user's name only.

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class NamedUsers : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        givenEmployee("E4001", "drcruz", "cruz", {11}, "|4|6|37|", "DRC"); // a radiologist who verifies
        givenEmployee("E4002", "typist", "typist", {11}, "|4|", "TYP");    // result typing only
        givenEmployee("E9001", "norights", "secret", {11}, "|", "NRC");    // an account without rights
    }

    // Runs the call: empty when it ran, else the refusal's sentence. A
    // refusal sends no write.
    static QString outcome(db::Database& d, const QString& name, const QVariantList& args)
    {
        QStringList written;
        d.setStatementObserver([&](const QString& sql, const QVariantList&) {
            static const QRegularExpression write(QStringLiteral("\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (write.match(sql).hasMatch())
                written << sql;
        });
        QString said;
        try {
            d.call(name, args);
        } catch (const db::NoRightError& e) {
            said = e.message();
            EXPECT_TRUE(said.startsWith(QStringLiteral("You have no right to"))) << said.toStdString();
            EXPECT_TRUE(written.isEmpty()) << name.toStdString() << " wrote before its refusal";
        }
        d.setStatementObserver({});
        return said;
    }
    // As outcome, in a transaction of its own that is undone.
    static QString undone(db::Database& d, const QString& name, const QVariantList& args)
    {
        db::Transaction tx(d);
        return outcome(d, name, args);
    }

    static QVariantList callOf(const char* procedure, std::initializer_list<std::pair<int, QVariant>> set = {})
    {
        QVariantList args = test::writerCallOf(QLatin1String(procedure))->arguments();
        for (const auto& [i, v] : set)
            args[i] = v;
        return args;
    }

    qint64 sessionRow(const QString& employee)
    {
        return db().call("Radiology..SP_Radiology_UserLogin", {"", employee, "LogIn:", "", ""}).first().toLongLong(
            "logsequence");
    }
};

} // namespace

// A result is signed only by a doctor who may sign it: a typist (result
// entry's right alone) signs nothing in his own name, and names a doctor as
// the verifier only after the doctor's password was checked on it, and that
// check serves one save; a user holding the verify commands (37) signs in
// his own. A save names its typist, never another.
TEST_F(NamedUsers, AVerifiedSaveNamesTheUserOrAVerifierProvedOnTheConnection)
{
    givenEmployee("E4003", "drsign", "sign", {11}, "|37|", "DRS"); // the verify commands, no right 6
    struct Case {
        const char* procedure;
        int typist;   // the saving user's argument, -1: none
        int verifier; // the verifier's argument, -1: none
        int other;    // another verifier's argument, left empty; -1: none
    };
    const Case cases[] = {
        {"RADIOLOGY..spRadio_SaveResult", 11, 24, -1},   {"RADIOLOGY..spRadio_SaveRetrieve", 9, 10, -1},
        {"RADIOLOGY..spRadio_SaveVersion", 9, 10, -1},   {"RADIOLOGY..spRadio_SaveVersion", 9, 13, -1},
        {"RADIOLOGY..spRadio_SaveVerifiers", -1, 2, 3},  {"RADIOLOGY..spRadio_SaveVerifiers", -1, 3, 2},
        {"NUCLEAR..sp_Nuclear_SaveResult", 5, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + std::to_string(c.verifier));
        auto typist = connectAs("E4002");
        QVariantList mine = callOf(c.procedure);
        if (c.other >= 0)
            mine[c.other] = QString();
        if (c.typist >= 0)
            mine[c.typist] = "E4002";
        QVariantList signedByCruz = mine, typedByCruz = mine;
        if (c.verifier >= 0) {
            mine[c.verifier] = "E4002";
            signedByCruz[c.verifier] = "E4001";
        }
        if (c.typist >= 0)
            typedByCruz[c.typist] = "E4001";

        if (c.verifier < 0) {
            EXPECT_EQ(undone(*typist, c.procedure, mine), QString());
            EXPECT_NE(undone(*typist, c.procedure, typedByCruz), QString());
            continue;
        }
        // The typist signs nothing in his own name; his draft names nobody.
        EXPECT_TRUE(undone(*typist, c.procedure, mine).contains("right 37")) << "a typist signed his own result";
        QVariantList draft = mine;
        draft[c.verifier] = QString();
        EXPECT_EQ(undone(*typist, c.procedure, draft), QString());
        if (c.typist >= 0)
            EXPECT_NE(undone(*typist, c.procedure, typedByCruz), QString());
        {
            // The holder of the verify commands signs in his own name.
            auto signer = connectAs("E4003");
            QVariantList own = mine;
            own[c.verifier] = "E4003";
            if (c.typist >= 0)
                own[c.typist] = "E4003";
            EXPECT_EQ(undone(*signer, c.procedure, own), QString());
        }
        EXPECT_TRUE(undone(*typist, c.procedure, signedByCruz).contains("E4001")) << "no proof of Dr. Cruz";
        // Dr. Cruz gives his password on the typist's workstation.
        ASSERT_FALSE(typist->call("RADIOLOGY..spRadio_CheckIfCanVerify", {"11", "E4001", "cruz"}).empty());
        EXPECT_EQ(undone(*typist, c.procedure, signedByCruz), QString());
        EXPECT_NE(undone(*typist, c.procedure, signedByCruz), QString()) << "the proof served its save";
        // A wrong password proves nobody.
        EXPECT_TRUE(typist->call("RADIOLOGY..spRadio_CheckIfCanVerify", {"11", "E4001", "guess"}).empty());
        EXPECT_NE(undone(*typist, c.procedure, signedByCruz), QString());
        // A finger proves whoever it is; the one proved signs only with the
        // right to verify results, as the password's check asks.
        QVariantList signedBySigner = signedByCruz;
        signedBySigner[c.verifier] = "E4003";
        typist->setProvedVerifier("E4003");
        EXPECT_TRUE(undone(*typist, c.procedure, signedBySigner).contains("right 6"));
        typist->setProvedVerifier("E4001");
        EXPECT_EQ(undone(*typist, c.procedure, signedByCruz), QString());
    }
}

// The audit trail is the connection's: the log-in's rows, the action logs,
// the mark of a result being typed and the charges name whoever is logged in
// on the connection, never another user, and nobody writes them from a
// connection nobody logged in on.
TEST_F(NamedUsers, TheAuditTrailAndTheChargesNameTheConnectionsUser)
{
    const qint64 xraySession = sessionRow("E1002");
    const qint64 clerkSession = sessionRow("E9001");
    const std::string xrayRow = test::rowsAsText(db(), {"SELECT * FROM RADIOLOGY..tbRadiology_UserLogin"
                                                        " WHERE EmployeeID = 'E1002'"});
    auto nobody = db::Database::open(config_);
    auto clerk = connectAs("E9001");
    auto xray = connectAs("E1002");
    const QVariantList charge = test::writerCallOf("RADIOLOGY..spRadio_SaveOutCharge")->arguments();
    auto chargeBy = [&](const char* user) {
        QVariantList v = charge;
        v[7] = QLatin1String(user);
        return v;
    };
    struct Case {
        db::Database* d;
        const char* procedure;
        QVariantList args;
        bool refused;
    };
    const Case cases[] = {
        {nobody.get(), "Radiology..SP_Radiology_UserLogin", {"", "E1001", "LogIn:", "", ""}, true},
        {nobody.get(), "Radiology..SP_Radiology_UserLogin_Update", {"E1002"}, true},
        {clerk.get(), "Radiology..SP_Radiology_UserLogin", {"", "E1002", "LogIn:", "", ""}, true},
        {clerk.get(), "Radiology..SP_Radiology_UserLogin", {"", "E9001", "LogIn:", "", ""}, false},
        {clerk.get(), "Radiology..SP_Radiology_UserLogin_Update", {"E1002"}, true},
        {clerk.get(), "Radiology..SP_Radiology_UserLogin_Update", {"E9001", xraySession}, false}, // closes nothing
        {clerk.get(), "Radiology..sp_Radio_AppendLogRemarks", {"E1002", "FORGED: DELETED RESULT 27"}, true},
        {clerk.get(), "Radiology..sp_Radio_AppendLogRemarks", {"E9001", "FORGED", xraySession}, false}, // nothing
        {clerk.get(), "Radiology..sp_Radio_AppendLogRemarks", {"E9001", "Opened the worklist; ", clerkSession}, false},
        {clerk.get(), "RADIOLOGY..spRadio_MarkResultOngoing", {"XR", "H000001", "10", "E1002"}, true},
        {clerk.get(), "RADIOLOGY..spRadio_MarkResultOngoing", {"XR", "H000001", "10", "E9001"}, false},
        {clerk.get(), "RADIOLOGY..spRadio_MarkResultOngoing", {"XR", "H000001", "10", ""}, false},
        {clerk.get(), "BUILD_FILE..spBuild_LogUserUpdate", {"E1002", "XRAY", "SAVE FILM"}, true},
        {clerk.get(), "BUILD_FILE..spBuild_LogUserUpdate", {"", "XRAY", "SAVE FILM"}, true},
        {clerk.get(), "BUILD_FILE..spBuild_LogUserUpdate", {"E9001", "XRAY", "SAVE FILM"}, false},
        {xray.get(), "RADIOLOGY..spRadio_SaveOutCharge", chargeBy("E1001"), true},
        {xray.get(), "RADIOLOGY..spRadio_SaveOutCharges", {QVariant(chargeBy("E1001"))}, true},
        {xray.get(), "RADIOLOGY..spRadio_SaveOutCharges", {QVariant(chargeBy("E1002"))}, false},
        {xray.get(), "RADIOLOGY..spRadio_AssessmentEntry", callOf("RADIOLOGY..spRadio_AssessmentEntry", {{7, "E1001"}}),
         true},
        {xray.get(), "RADIOLOGY..spRadio_SaveInCharge", callOf("RADIOLOGY..spRadio_SaveInCharge", {{9, "E1001"}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.args.value(0).toString().toStdString());
        const QString said = outcome(*c.d, c.procedure, c.args);
        EXPECT_EQ(!said.isEmpty(), c.refused) << said.toStdString();
    }
    // A doctor whose password was checked here signs the result he verifies,
    // never the action log: its line is the user's or the approver's.
    ASSERT_FALSE(clerk->call("RADIOLOGY..spRadio_CheckIfCanVerify", {"11", "E4001", "cruz"}).empty());
    EXPECT_TRUE(outcome(*clerk, "BUILD_FILE..spBuild_LogUserUpdate", {"E4001", "XRAY", "SAVE FILM"}).contains("E4001"));
    EXPECT_EQ(test::rowsAsText(db(), {"SELECT * FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = 'E1002'"}),
              xrayRow);
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = ?", {clerkSession})
                  .toString(),
              "LogIn:Opened the worklist; ");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE UserID <> 'E9001'"
                          " AND Remarks = 'SAVE FILM'")
                  .toInt(),
              0);
}

// An approval proved on the connection serves the change it was asked for
// (or the transaction that carries it), and no later one: one approved
// workstation grant does not let a grant of another workstation pass.
TEST_F(NamedUsers, AnApprovalServesOneChange)
{
    auto xray = connectAs("E1002");
    const auto grant = [&](const char* workstation) {
        return outcome(*xray, "Radiology..Sp_RadioAccess", {"1", workstation, "1", "1", "1", "E1001"});
    };
    xray->setProvedApprover("E1001");
    EXPECT_EQ(grant("ws-1"), QString());
    EXPECT_TRUE(grant("ws-2").contains("E1001 gave no password here"));

    xray->setProvedApprover("E1001");
    {
        db::Transaction tx(*xray);
        EXPECT_EQ(grant("ws-3"), QString());
        EXPECT_EQ(grant("ws-4"), QString());
        tx.commit();
    }
    EXPECT_NE(grant("ws-5"), QString());
    // Undone, the change used it up all the same.
    xray->setProvedApprover("E1001");
    {
        db::Transaction tx(*xray);
        EXPECT_EQ(grant("ws-6"), QString());
    }
    EXPECT_NE(grant("ws-6"), QString());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioAccess WHERE WindowsUser LIKE 'ws-%'").toInt(), 3);
}

// The declarations are as tight as the screens that reach the writers: the
// paid assessments' right (1) charges only what a receipt paid, posting to
// a receivable needs the suite's letter A or S besides its right, and the
// heart station's request items are not written from nothing.
TEST_F(NamedUsers, TheDeclarationsAreAsTightAsTheScreens)
{
    givenEmployee("E4003", "paiditems", "x", {11}, "|1|", "PAI");
    givenEmployee("E4004", "receivable", "x", {11}, "|28|", "REC");
    givenEmployee("E4005", "billing", "x", {11}, "|28|", "BIL");
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = 'S' WHERE EmployeeID = 'E4005'");
    auto paidItems = connectAs("E4003");
    auto receivable = connectAs("E4004");
    auto billing = connectAs("E4005");
    auto admin = connectAs("E1001");

    const auto line = [](const char* slip, const char* item) {
        QVariantList v = test::writerCallOf("RADIOLOGY..spRadio_SaveOutCharge")->arguments();
        v[2] = QLatin1String(item);
        v[7] = QStringLiteral("E4003");
        v[8] = QLatin1String(slip);
        return v;
    };
    // An ordinary slip's charge, or a receipt's line nobody took up.
    EXPECT_NE(undone(*paidItems, "RADIOLOGY..spRadio_SaveOutCharges", {QVariant(line("*", "XR001"))}), QString());
    EXPECT_NE(undone(*paidItems, "RADIOLOGY..spRadio_SaveOutCharge", line("C2X", "XR001")), QString());
    EXPECT_NE(undone(*paidItems, "RADIOLOGY..spRadio_SaveOutCharge", line("OR100231", "XR001")), QString());
    EXPECT_NE(undone(*paidItems, "RADIOLOGY..spRadio_SaveRequestOnly",
                     callOf("RADIOLOGY..spRadio_SaveRequestOnly", {{10, "E4003"}})),
              QString());
    // The cash request of a paid receipt: its line taken up, then charged.
    {
        db::Transaction tx(*paidItems);
        EXPECT_EQ(outcome(*paidItems, "RADIOLOGY..spRadio_CashUpdate", {"OR100231", "XR001", "XR", "1", "350.00"}),
                  QString());
        EXPECT_EQ(outcome(*paidItems, "RADIOLOGY..spRadio_SaveOutCharges", {QVariant(line("OR100231", "XR001"))}),
                  QString());
        EXPECT_NE(outcome(*paidItems, "RADIOLOGY..spRadio_SaveOutCharge", line("OR100231", "XR004")), QString())
            << "an item the receipt did not pay";
    }

    const QVariantList otherInfo{"260001", "Charity"};
    EXPECT_NE(undone(*receivable, "Billing..sp_Pars_UpdateReceivableOtherInfo", otherInfo), QString());
    EXPECT_EQ(undone(*billing, "Billing..sp_Pars_UpdateReceivableOtherInfo", otherInfo), QString());

    const int items = db().scalar("SELECT COUNT(*) FROM Cardio.dbo.tbHrtRequestItems").toInt();
    QVariantList nothing;
    for (int i = 0; i < 13; ++i)
        nothing << QString();
    EXPECT_THROW(admin->call("Cardio.dbo.spHrt_SaveRequestItems", nothing), db::DbError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Cardio.dbo.tbHrtRequestItems").toInt(), items);
    QVariantList some = nothing;
    some[0] = "260001";
    EXPECT_NO_THROW(admin->call("Cardio.dbo.spHrt_SaveRequestItems", some));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Cardio.dbo.tbHrtRequestItems").toInt(), items + 1);
}

namespace {

// One line of a charge writer's call as the writer-call table has it, with
// the values given set.
QVariantList callWith(const char* procedure, std::initializer_list<std::pair<int, QVariant>> set)
{
    QVariantList args = test::writerCallOf(QLatin1String(procedure))->arguments();
    for (const auto& [i, v] : set)
        args[i] = v;
    return args;
}

} // namespace

// A line charged under an official receipt is one of the receipt's paid lines
// that the same save took up (spRadio_CashUpdate), at the quantity and amount
// it was paid, once, whatever the caller's rights: OR100231 paid one chest
// X-ray (XR001) for 350.00 and nothing else.
TEST_F(NamedUsers, AReceiptsLineIsAPaidLineTheSameSaveTookUp)
{
    givenEmployee("E4003", "paiditems", "x", {11}, "|1|", "PAI");
    givenEmployee("E4006", "outpatient", "x", {11}, "|2|", "OUT");
    givenEmployee("E4007", "inpatient", "x", {11}, "|3|", "INP");
    auto paidItems = connectAs("E4003");
    auto outPatient = connectAs("E4006");
    auto inPatient = connectAs("E4007");
    const auto exam = [](const char* user, const char* item, const char* quantity, const char* amount) {
        return callWith("RADIOLOGY..spRadio_SaveOutCharge",
                        {{1, "C260001"}, {2, item}, {3, quantity}, {4, amount}, {5, "H000004"}, {7, user},
                         {8, "OR100231"}});
    };
    const QVariantList takeUp{"OR100231", "XR001", "XR", "1", "350.00"};
    const auto charges = [&] {
        return db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'").toInt();
    };
    {
        db::Transaction tx(*outPatient);
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_CashUpdate", takeUp), QString());
        EXPECT_NE(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "3", "1050.00")),
                  QString())
            << "three of what the receipt paid one of";
        EXPECT_NE(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "1", "99999.00")),
                  QString())
            << "another amount than the receipt paid";
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "1", "350.00")),
                  QString());
        EXPECT_NE(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "1", "350.00")),
                  QString())
            << "the paid line charged twice";
    }
    // Nothing taken up: an item the receipt never paid, a supply, a fee, and
    // the in-patient writer under the receipt's number.
    EXPECT_NE(undone(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR004", "1", "610.00")), QString());
    EXPECT_NE(undone(*outPatient, "RADIOLOGY..spRadio_SaveRequestOnly",
                     callWith("RADIOLOGY..spRadio_SaveRequestOnly", {{0, "XR"}, {1, "H000004"}, {2, "C260001"},
                                                                     {3, "SUP01"}, {5, "1"}, {6, "25.00"},
                                                                     {8, "OR100231"}, {9, "CS"}, {10, "E4006"}})),
              QString());
    EXPECT_NE(undone(*outPatient, "RADIOLOGY..spRadio_DoctorCharge",
                     {"O", "OR100231", "C260001", "DR005", "500.00", "E4006", "RD", "1"}),
              QString());
    EXPECT_NE(undone(*inPatient, "RADIOLOGY..spRadio_SaveInCharge",
                     callWith("RADIOLOGY..spRadio_SaveInCharge", {{2, "XR001"}, {5, "350.00"}, {9, "E4007"},
                                                                  {10, "OR100231"}})),
              QString());
    EXPECT_EQ(charges(), 0);

    // The paid items' clerk enters the receipt; a later charge of its item,
    // with no paid line left to take up, is refused.
    {
        db::Transaction tx(*paidItems);
        EXPECT_EQ(outcome(*paidItems, "RADIOLOGY..spRadio_CashUpdate", takeUp), QString());
        EXPECT_EQ(outcome(*paidItems, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4003", "XR001", "1", "350.00")),
                  QString());
        tx.commit();
    }
    EXPECT_NE(undone(*paidItems, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4003", "XR001", "1", "350.00")), QString());
    EXPECT_NE(undone(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "1", "350.00")),
              QString());
    EXPECT_EQ(charges(), 1);
}

// A paid line stamped inside a savepoint that is undone is no longer taken
// up: the charge that would use the stamp is refused, and the receipt's
// line still waits for the save that enters it, which charges it once.
TEST_F(NamedUsers, APaidLineStampedInAnUndoneSavepointIsNotTakenUp)
{
    givenEmployee("E4006", "outpatient", "x", {11}, "|2|", "OUT");
    auto outPatient = connectAs("E4006");
    const QVariantList takeUp{"OR100231", "XR001", "XR", "1", "350.00"};
    const QVariantList exam = callWith("RADIOLOGY..spRadio_SaveOutCharge",
                                       {{1, "C260001"}, {2, "XR001"}, {3, "1"}, {4, "350.00"}, {5, "H000004"},
                                        {7, "E4006"}, {8, "OR100231"}});
    const auto charges = [&] {
        return db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'").toInt();
    };
    {
        db::Transaction save(*outPatient);
        {
            db::Transaction undone(*outPatient);
            EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_CashUpdate", takeUp), QString());
        }
        EXPECT_NE(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam), QString())
            << "charged under a stamp that was undone";
        save.commit();
    }
    EXPECT_EQ(charges(), 0);
    {
        db::Transaction save(*outPatient);
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_CashUpdate", takeUp), QString());
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam), QString());
        save.commit();
    }
    EXPECT_EQ(charges(), 1);
}

// The receivable right (28) posts charges to a slip only with the suite's
// letter A or S of the account, as its screen opens only with it: through
// the out-patient writers and the in-patient ones alike.
TEST_F(NamedUsers, TheReceivableRightChargesASlipOnlyWithItsLetter)
{
    givenEmployee("E4004", "receivable", "x", {11}, "|28|", "REC");
    givenEmployee("E4005", "billing", "x", {11}, "|28|", "BIL");
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = 'S' WHERE EmployeeID = 'E4005'");
    auto receivable = connectAs("E4004");
    auto billing = connectAs("E4005");
    const auto calls = [](const char* user) {
        return std::vector<std::pair<const char*, QVariantList>>{
            {"RADIOLOGY..spRadio_SaveOutCharge", callWith("RADIOLOGY..spRadio_SaveOutCharge", {{7, user}, {8, "C2X"}})},
            {"RADIOLOGY..spRadio_SaveOutCharges",
             {QVariant(callWith("RADIOLOGY..spRadio_SaveOutCharge", {{7, user}}))}},
            {"RADIOLOGY..spRadio_DoctorCharge1", {"O", "C2X", "O260001", "DR005", "500.00", user, "H000002", ""}},
            {"RADIOLOGY..spRadio_SaveRequestOnly",
             callWith("RADIOLOGY..spRadio_SaveRequestOnly", {{0, "XR"}, {1, "H000002"}, {2, "O260001"}, {3, "SUP01"},
                                                             {5, "1"}, {6, "25.00"}, {8, "C2X"}, {9, "CS"}, {10, user}})},
            {"RADIOLOGY..spRadio_SaveInCharge", callWith("RADIOLOGY..spRadio_SaveInCharge", {{9, user}})},
        };
    };
    for (const auto& [procedure, args] : calls("E4004"))
        EXPECT_NE(undone(*receivable, procedure, args), QString()) << procedure;
    for (const auto& [procedure, args] : calls("E4005"))
        EXPECT_EQ(undone(*billing, procedure, args), QString()) << procedure;
}

// The cancellation right (15) reverses a doctor's fee through the fee's
// writer, a fee of 0.00 too, but charges none.
TEST_F(NamedUsers, TheCancellationRightReversesAFeeButChargesNone)
{
    givenEmployee("E4008", "canceller", "x", {11}, "|15|", "CAN");
    auto canceller = connectAs("E4008");
    const auto fee = [](const char* amount, const char* quantity) {
        return QVariantList{"O", "C2X", "O260001", "DR005", amount, "E4008", "H000002", "", quantity};
    };
    EXPECT_EQ(undone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", fee("-500.00", "-1")), QString());
    EXPECT_EQ(undone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", fee("0.00", "-1")), QString());
    EXPECT_NE(undone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", fee("500.00", "1")), QString());
}
