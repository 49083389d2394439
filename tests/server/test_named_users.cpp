#include "platform/db/procedures.h"
#include "support/fixture.h"
#include "writercalls.h"
#include <QRegularExpression>
#include <map>
#include <memory>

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
        db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
        return outcome(d, name, args);
    }
    // As undone, a refusal for what the data holds (db::RefusalError) told
    // too; it sends no write either.
    static QString refusedOrUndone(db::Database& d, const QString& name, const QVariantList& args)
    {
        db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
        bool wrote = false;
        d.setStatementObserver([&](const QString& sql, const QVariantList&) {
            wrote = wrote || QRegularExpression(QStringLiteral("\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s"),
                                                QRegularExpression::CaseInsensitiveOption)
                                 .match(sql)
                                 .hasMatch();
        });
        QString said;
        try {
            d.call(name, args);
        } catch (const db::RefusalError& e) {
            said = e.message();
            EXPECT_FALSE(wrote) << name.toStdString() << " wrote before its refusal";
        }
        d.setStatementObserver({});
        return said;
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
        if (c.typist >= 0) {
            EXPECT_NE(undone(*typist, c.procedure, typedByCruz), QString());
        }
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

// A signature asks of its signer what the screens ask: on the user's own
// command the verify commands (37), for which the right to verify results (6)
// does not stand; of a verifier proved here, the right to verify results and
// an account still active when the save is made.
TEST_F(NamedUsers, ASignatureAsksWhatTheScreensAsk)
{
    givenEmployee("E4004", "drsix", "six", {11}, "|4|6|", "DRX"); // verifies results, no verify commands
    auto six = connectAs("E4004");
    auto typist = connectAs("E4002");
    const auto signedBy = [&](db::Database& d, const char* verifier) {
        return undone(d, "RADIOLOGY..spRadio_SaveVerifiers",
                      callOf("RADIOLOGY..spRadio_SaveVerifiers", {{2, verifier}}));
    };
    EXPECT_TRUE(signedBy(*six, "E4004").contains("right 37")) << "right 6 signed on the user's own command";

    // Dr. Cruz proves himself on the typist's workstation, and leaves before
    // the save; a finger's proof is taken as the reader gives it.
    const auto active = [&](bool yes) {
        db().exec("UPDATE PASSWORD..tbEmployeeLogin SET Active = ? WHERE EmployeeID = 'E4001'", {yes ? 1 : 0});
    };
    ASSERT_FALSE(typist->call("RADIOLOGY..spRadio_CheckIfCanVerify", {"11", "E4001", "cruz"}).empty());
    active(false);
    EXPECT_TRUE(signedBy(*typist, "E4001").contains("E4001")) << "a verifier no longer active";
    typist->setProvedVerifier("E4001");
    EXPECT_TRUE(signedBy(*typist, "E4001").contains("E4001")) << "a finger of an account no longer active";
    active(true);
    typist->setProvedVerifier("E4001");
    EXPECT_EQ(signedBy(*typist, "E4001"), QString());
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
        db::Transaction tx(*paidItems, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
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
        db::Transaction tx(*outPatient, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_CashUpdate", takeUp), QString());
        EXPECT_NE(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "3", "1050.00")),
                  QString())
            << "three of what the receipt paid one of";
        EXPECT_NE(outcome(*outPatient, "RADIOLOGY..spRadio_SaveOutCharge", exam("E4006", "XR001", "3", "350.00")),
                  QString())
            << "three at the amount the receipt paid for one";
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
        db::Transaction tx(*paidItems, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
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
        db::Transaction save(*outPatient, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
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
        db::Transaction save(*outPatient, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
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
// writer, a fee of 0.00 too, but charges none: a reversal is the negative of
// a fee that stands on the slip, reversed once, by that right; anything else
// is a charge, judged as one. C2X holds DR005's fee of 500.00 and DR006's of
// 0.00.
TEST_F(NamedUsers, TheCancellationRightReversesAFeeButChargesNone)
{
    givenEmployee("E4008", "canceller", "x", {11}, "|15|", "CAN");
    givenEmployee("E4006", "outpatient", "x", {11}, "|2|", "OUT");
    const int slipLines = db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'C2X'").toInt();
    for (const char* doctor : {"DR005", "DR006"})
        db().call("RADIOLOGY..spRadio_DoctorCharge1", {"O", "C2X", "O260001", doctor,
                                                       doctor == QLatin1String("DR005") ? "500.00" : "0.00", "E1002",
                                                       "H000002", "", "1"});
    auto canceller = connectAs("E4008");
    auto outPatient = connectAs("E4006");
    const auto fee = [](const char* user, const char* doctor, const char* amount, const char* quantity,
                        const char* slip = "C2X") {
        return QVariantList{"O", slip, "O260001", doctor, amount, user, "H000002", "", quantity};
    };
    const auto written = [&] {
        return test::rowsAsText(db(), {"SELECT RefNum, ItemID, Quantity, Amount, CancelDate"
                                       " FROM RADIOLOGY..tbRadioCharge ORDER BY ChargeID",
                                       "SELECT RefNum, DoctorID, Quantity, Amount FROM RADIOLOGY..tbRadioDoctorFee"
                                       " ORDER BY FeeID"});
    };
    const std::string before = written();
    for (const char* doctor : {"DR005", "DR006"})
        EXPECT_EQ(undone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1",
                         fee("E4008", doctor, doctor == QLatin1String("DR005") ? "-500.00" : "0.00", "-1")),
                  QString());
    const struct {
        const char *doctor, *amount, *quantity, *slip, *why;
        bool aCharge; // else the negative of no fee that stands
    } refused[] = {
        {"DR005", "500.00", "1", "C2X", "a fee charged", true},
        {"DR005", "99999.00", "-1", "C2X", "a fee with its quantity negated alone", true},
        {"DR005", "-500.00", "1", "C2X", "a fee with its amount negated alone", true},
        {"DR005", "-99999.00", "-1", "C2X", "another amount than the fee's", false},
        {"DR005", "-500.00", "-2", "C2X", "another quantity than the fee's", false},
        {"DR006", "-500.00", "-1", "C2X", "another doctor's fee", false},
        {"DR005", "-500.00", "-1", "C3X", "a fee of another slip", false},
    };
    for (const auto& c : refused) {
        const QString said = refusedOrUndone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1",
                                             fee("E4008", c.doctor, c.amount, c.quantity, c.slip));
        EXPECT_TRUE(said.startsWith(c.aCharge ? "You have no right to" : "This item is no longer charged"))
            << c.why << ": " << said.toStdString();
    }
    // A right that charges reverses nothing.
    EXPECT_TRUE(undone(*outPatient, "RADIOLOGY..spRadio_DoctorCharge1", fee("E4006", "DR005", "-500.00", "-1"))
                    .contains("right 15"));
    EXPECT_EQ(written(), before);

    // Reversed once: the fee no longer stands to be reversed again, before
    // its line is cancelled or after.
    EXPECT_EQ(outcome(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", fee("E4008", "DR005", "-500.00", "-1")),
              QString());
    EXPECT_NE(refusedOrUndone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", fee("E4008", "DR005", "-500.00", "-1")),
              QString());
    db().exec("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE RefNum = 'C2X' AND ItemID = 'DR005'",
              {db().serverNow()});
    EXPECT_NE(refusedOrUndone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", fee("E4008", "DR005", "-500.00", "-1")),
              QString());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = 'C2X' AND Amount < 0")
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'C2X'").toInt(),
              slipLines + 2)
        << "a reversal writes no line on the slip";
}

// A reversal belongs to the fee it reverses: it is written to the fee's
// visit and patient type, and a call that names another visit or type is
// refused, so that no patient's statement takes another's reversal. A fee
// whose line was cancelled without its reversal no longer stands to be
// reversed. C2X holds DR006's fee of 300.00 for out-patient O260001 and
// DR005's of 500.00, whose line is cancelled.
TEST_F(NamedUsers, AReversalIsWrittenToTheVisitOfTheFeeItReverses)
{
    givenEmployee("E4008", "canceller", "x", {11}, "|15|", "CAN");
    db().call("RADIOLOGY..spRadio_DoctorCharge1",
              {"O", "C2X", "O260001", "DR006", "300.00", "E1002", "H000002", "", "1"});
    db().call("RADIOLOGY..spRadio_DoctorCharge1",
              {"O", "C2X", "O260001", "DR005", "500.00", "E1002", "H000002", "", "1"});
    db().exec("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE RefNum = 'C2X' AND ItemID = 'DR005'",
              {db().serverNow()});
    auto canceller = connectAs("E4008");
    const auto reversal = [](const char* type, const char* visit, const char* doctor = "DR006",
                             const char* amount = "-300.00") {
        return QVariantList{type, "C2X", visit, doctor, amount, "E4008", "H000002", "", "-1"};
    };
    const auto fees = [&] {
        return test::rowsAsText(db(), {"SELECT PatientType, RefNum, IdNum, DoctorID, Quantity, Amount"
                                       " FROM RADIOLOGY..tbRadioDoctorFee ORDER BY FeeID"});
    };
    const std::string before = fees();
    const struct {
        const char *type, *visit, *why;
    } refused[] = {
        {"O", "260001", "another patient's admission"},
        {"I", "260001", "another patient's admission, as an admission"},
        {"I", "O260001", "the fee's visit as an admission"},
        {"O", "O260099", "another out-patient visit"},
        {"O", "", "no visit"},
    };
    for (const auto& c : refused) {
        const QString said = refusedOrUndone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", reversal(c.type, c.visit));
        EXPECT_TRUE(said.contains("was charged to out-patient visit O260001")) << c.why << ": " << said.toStdString();
    }
    EXPECT_TRUE(
        refusedOrUndone(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", reversal("O", "O260001", "DR005", "-500.00"))
            .startsWith("This item is no longer charged"))
        << "a fee whose line was cancelled";
    EXPECT_EQ(fees(), before);

    EXPECT_EQ(outcome(*canceller, "RADIOLOGY..spRadio_DoctorCharge1", reversal("O", "o260001 ")), QString());
    const db::Result written = db().query("SELECT PatientType, IdNum, DoctorID, Quantity, Amount"
                                          " FROM RADIOLOGY..tbRadioDoctorFee WHERE Amount < 0");
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.first().text("PatientType"), "O");
    EXPECT_EQ(written.first().text("IdNum"), "O260001");
    EXPECT_EQ(written.first().text("DoctorID"), "DR006");
    EXPECT_EQ(written.first().toLongLong("Quantity"), -1);
    EXPECT_EQ(written.first().toDouble("Amount"), -300.0);
}

// A slip of a visit is charged by the rights of the screens that charge that
// visit: the in-patient entry's (3) charges an admission and no out-patient's
// visit, the out-patient entry's (2) the other way round, whichever writer
// the call goes through.
TEST_F(NamedUsers, EachVisitIsChargedByTheRightOfItsOwnEntry)
{
    givenEmployee("E4006", "outpatient", "x", {11}, "|2|", "OUT");
    givenEmployee("E4007", "inpatient", "x", {11}, "|3|", "INP");
    std::map<QString, std::unique_ptr<db::Database>> clerks;
    clerks["E4006"] = connectAs("E4006");
    clerks["E4007"] = connectAs("E4007");
    const auto calls = [](const char* user, const char* visit, const char* hospNum) {
        return std::vector<std::pair<const char*, QVariantList>>{
            {"RADIOLOGY..spRadio_SaveInCharge",
             callWith("RADIOLOGY..spRadio_SaveInCharge", {{1, visit}, {6, hospNum}, {9, user}, {10, "C2X"}})},
            {"RADIOLOGY..spRadio_SaveOutCharge",
             callWith("RADIOLOGY..spRadio_SaveOutCharge", {{1, visit}, {5, hospNum}, {7, user}, {8, "C2X"}})},
            {"RADIOLOGY..spRadio_DoctorCharge",
             {visit == QLatin1String("260001") ? "I" : "O", "C2X", visit, "DR005", "500.00", user, "RD", "1"}},
            {"RADIOLOGY..spRadio_SaveRequestOnly",
             callWith("RADIOLOGY..spRadio_SaveRequestOnly",
                      {{0, "XR"}, {1, hospNum}, {2, visit}, {3, "SUP01"}, {5, "1"}, {6, "25.00"}, {8, "C2X"},
                       {9, "CS"}, {10, user}})},
        };
    };
    const struct {
        const char *user, *visit, *hospNum;
        bool charges;
    } cases[] = {
        {"E4007", "260001", "H000001", true},
        {"E4007", "O260001", "H000002", false},
        {"E4006", "O260001", "H000002", true},
        {"E4006", "260001", "H000001", false},
    };
    for (const auto& c : cases)
        for (const auto& [procedure, args] : calls(c.user, c.visit, c.hospNum)) {
            // A writer the user's screen never calls is refused by its declaration.
            if (c.user == QLatin1String("E4006") && procedure == QLatin1String("RADIOLOGY..spRadio_SaveInCharge"))
                continue;
            if (c.user == QLatin1String("E4007") && procedure == QLatin1String("RADIOLOGY..spRadio_SaveOutCharge"))
                continue;
            const QString said = undone(*clerks.at(QLatin1String(c.user)), procedure, args);
            EXPECT_EQ(said.isEmpty(), c.charges) << c.user << " " << c.visit << " " << procedure << ": "
                                                 << said.toStdString();
        }
}

// On an official receipt a discount follows a paid line that the same save
// took up, and the fund pays only an item the save took up; a discount that
// rides with the exams is judged by its own visit, as one written alone is.
TEST_F(NamedUsers, ADiscountOrAFundPaymentFollowsWhatTheSaveTookUp)
{
    givenEmployee("E4006", "outpatient", "x", {11}, "|2|", "OUT");
    auto outPatient = connectAs("E4006");
    const QVariantList takeUp{"OR100231", "XR001", "XR", "1", "350.00"};
    const QVariantList discount{"C260001", "H000004", "SM", "XR", "OR100231", "50.00", "E4006"};
    const auto payment = [](const char* item) {
        return QVariantList{"C260001", "H000004", "P260003", "350.00", "OR100231", "D", "XR", "PDAF000001", "E4006",
                            item};
    };
    EXPECT_NE(undone(*outPatient, "RADIOLOGY..spRadio_SaveDiscount", discount), QString());
    EXPECT_NE(undone(*outPatient, "BILLING..sp_PARS_SaveCompanyPayment", payment("XR001")), QString());
    {
        db::Transaction tx(*outPatient, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_CashUpdate", takeUp), QString());
        EXPECT_NE(outcome(*outPatient, "BILLING..sp_PARS_SaveCompanyPayment", payment("XR004")), QString())
            << "an item the save did not take up";
        EXPECT_EQ(outcome(*outPatient, "BILLING..sp_PARS_SaveCompanyPayment", payment("XR001")), QString());
        EXPECT_EQ(outcome(*outPatient, "RADIOLOGY..spRadio_SaveDiscount", discount), QString());
    }

    const auto examsWithDiscount = [](const char* visit) {
        return QVariantList{
            QVariant(callWith("RADIOLOGY..spRadio_SaveOutCharge", {{7, "E4006"}})),
            QVariant(QVariantList{"DISCOUNT", visit, "H000002", "SM", "XR", "", "50.00", "E4006"}),
        };
    };
    EXPECT_EQ(undone(*outPatient, "RADIOLOGY..spRadio_SaveOutCharges", examsWithDiscount("O260001")), QString());
    EXPECT_NE(undone(*outPatient, "RADIOLOGY..spRadio_SaveOutCharges", examsWithDiscount("260001")), QString())
        << "an out-patient clerk's discount on an admission";
}

// The log book's row asks the right of its ordering department's screen,
// however its code is written: central supply's (27) for "CS", the
// pharmacy's (26) for the pharmacy and the laboratory.
TEST_F(NamedUsers, TheLogBookAsksTheOrderingDepartmentsRightWhateverItsCase)
{
    givenEmployee("E4009", "pharmacy", "x", {11}, "|26|", "PHA");
    givenEmployee("E4010", "supply", "x", {11}, "|27|", "SUP");
    std::map<QString, std::unique_ptr<db::Database>> clerks;
    clerks["E4009"] = connectAs("E4009");
    clerks["E4010"] = connectAs("E4010");
    const auto row = [](const char* user, const char* department) {
        return callWith("STATION..Nurse_AppendNurseLogBook", {{9, department}, {12, user}});
    };
    const struct {
        const char *user, *department;
        bool writes;
    } cases[] = {
        {"E4010", "CS", true},  {"E4010", "cs", true},  {"E4010", " Cs ", true}, {"E4009", "CS", false},
        {"E4009", "cs", false}, {"E4009", "ph", true},  {"E4009", "LB", true},   {"E4010", "ph", false},
        {"E4010", "LB", false},
    };
    for (const auto& c : cases) {
        const QString said = undone(*clerks.at(QLatin1String(c.user)), "STATION..Nurse_AppendNurseLogBook",
                                    row(c.user, c.department));
        EXPECT_EQ(said.isEmpty(), c.writes) << c.user << " \"" << c.department << "\": " << said.toStdString();
    }
}
