#include "platform/db/procedures.h"
#include "server/users.h"
#include "suite/currentuser.h"
#include "support/administrator.h"
#include "support/fixture.h"
#include <QRegularExpression>

using namespace talvir;
using talvir::test::DbFixture;

namespace {

// Whether a statement the program sent changes rows.
bool writes(const QString& sql)
{
    static const QRegularExpression write(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE|MERGE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return write.match(sql).hasMatch();
}

// Watches a connection for write statements while it lives.
class WriteWatch {
  public:
    explicit WriteWatch(db::Database& d) : d_(d)
    {
        d_.setStatementObserver([this](const QString& sql, const QVariantList&) {
            if (writes(sql))
                written_ << sql.simplified();
        });
    }
    ~WriteWatch() { d_.setStatementObserver({}); }
    const QStringList& written() const { return written_; }

  private:
    db::Database& d_;
    QStringList written_;
};

// The arguments a caller passing `user` as every actor and approver gives.
QVariantList argumentsOf(const db::Need& need, const QString& user)
{
    QVariantList args;
    const int last = std::max({need.actorIndex(), need.approverIndex(), need.readingModeIndex(), 0});
    for (int i = 0; i <= last; ++i)
        args << QString();
    if (need.actorIndex() >= 0)
        args[need.actorIndex()] = user;
    if (need.approverIndex() >= 0)
        args[need.approverIndex()] = user;
    // A mode that writes: any text but the reading ones.
    if (need.readingModeIndex() >= 0)
        args[need.readingModeIndex()] = QStringLiteral("W");
    return args;
}

class ProcedureRights : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        // A clerk of the department with an account and no right at all.
        givenEmployee("E9001", "norights", "secret", {11}, "|", "NRC");
    }
};

} // namespace

// Every procedure the program registers says what it needs of the user:
// one registered without a declaration is named here.
TEST_F(ProcedureRights, EveryRegisteredProcedureIsDeclared)
{
    QStringList undeclared;
    for (const QString& name : db::Procedures::names())
        if (db::Procedures::need(name).kind() == db::Need::Kind::Undeclared)
            undeclared << name;
    EXPECT_TRUE(undeclared.isEmpty()) << undeclared.join(QStringLiteral("\n")).toStdString();
}

// A procedure declared as reading only never reaches a write: called the
// way a caller with nothing to give calls it, none says otherwise.
TEST_F(ProcedureRights, NoProcedureDeclaredAsReadingWrites)
{
    auto d = connectAs("E1001");
    QStringList writers;
    for (const QString& name : db::Procedures::names()) {
        if (db::Procedures::need(name).kind() != db::Need::Kind::Reads)
            continue;
        db::Transaction tx(*d);
        try {
            d->call(name, {});
        } catch (const db::DbError& e) {
            if (e.message().contains(QStringLiteral("declared as reading only")))
                writers << name;
        } catch (const std::exception&) {
        }
    }
    EXPECT_TRUE(writers.isEmpty()) << writers.join(QStringLiteral("\n")).toStdString();
}

// Every procedure that asks something of the user refuses a connection
// where nobody is logged in, and one that asks a right or an administrator
// refuses a user without it, before a row is written.
TEST_F(ProcedureRights, EveryWriterRefusesAUserWithoutItsRightAndWritesNothing)
{
    auto nobody = db::Database::open(config_);
    auto clerk = connectAs("E9001");
    int judged = 0;
    QStringList faults;
    for (const QString& name : db::Procedures::names()) {
        const db::Need need = db::Procedures::need(name);
        if (!need.asksTheUser())
            continue;
        ++judged;
        const bool asksARight = need.kind() == db::Need::Kind::Administrator || !need.rights().isEmpty() ||
                                need.approverIndex() >= 0;
        for (db::Database* d : {nobody.get(), asksARight ? clerk.get() : nullptr}) {
            if (!d)
                continue;
            const QString who = d == nobody.get() ? QStringLiteral("nobody") : QStringLiteral("E9001");
            WriteWatch watch(*d);
            try {
                d->call(name, argumentsOf(need, who == QLatin1String("nobody") ? QString() : who));
                faults << name + QStringLiteral(": accepted from ") + who;
            } catch (const db::NoRightError& e) {
                if (!e.message().startsWith(QStringLiteral("You have no right to")))
                    faults << name + QStringLiteral(": says ") + e.message();
            } catch (const std::exception& e) {
                faults << name + QStringLiteral(": failed otherwise for ") + who + QStringLiteral(": ") +
                              QString::fromUtf8(e.what());
            }
            if (!watch.written().isEmpty())
                faults << name + QStringLiteral(": wrote ") + watch.written().join(QStringLiteral("; "));
        }
    }
    EXPECT_GT(judged, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

namespace {

// Procedures of this test alone, one per way a need is judged; each writes
// one row so that a refusal can be told from a run.
class JudgedNeeds : public ProcedureRights {
  protected:
    void SetUp() override
    {
        ProcedureRights::SetUp();
        const auto write = [](db::Database& d, const db::ProcArgs&) {
            d.exec("INSERT INTO RADIOLOGY..tbDuvidAdovSettings (ItemID, Description, Status) VALUES (900 + ("
                   "SELECT COUNT(*) FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID >= 900), 'judged', 'A')");
            return db::Result();
        };
        const auto add = [&](const char* name, const db::Need& need) {
            db::Procedures::add(QLatin1String(name), need, write);
            added_ << QLatin1String(name);
        };
        add("RADIOLOGY..spTest_NeedsRight40", db::Need::right(40));
        add("RADIOLOGY..spTest_NeedsAdministrator", db::Need::administrator());
        add("RADIOLOGY..spTest_NamesItsActor", db::Need::anyUser().actorAt(0));
        add("RADIOLOGY..spTest_NamesItsActorOrApprover", db::Need::anyUser().actorOrApproverAt(0));
        add("RADIOLOGY..spTest_ActorOrTheMail", db::Need::anyRight({37}).actorAt(0).orTheMail());
        add("RADIOLOGY..spTest_ApprovedByAnAdministrator", db::Need::anyUser().approvedByAdministratorAt(0));
        add("RADIOLOGY..spTest_ReadsInMode1", db::Need::right(40).readsWhen(0, {"1"}));
        db::Procedures::add("RADIOLOGY..spTest_ReadsButWrites", db::Need::reads(), write);
        added_ << "RADIOLOGY..spTest_ReadsButWrites";
        // Calls a right-40 writer from inside: it runs under the outer need.
        db::Procedures::add("RADIOLOGY..spTest_CallsTheRight40Writer", db::Need::anyUser(),
                            [](db::Database& d, const db::ProcArgs&) {
                                return d.call("RADIOLOGY..spTest_NeedsRight40", {});
                            });
        added_ << "RADIOLOGY..spTest_CallsTheRight40Writer";
    }
    void TearDown() override
    {
        for (const QString& name : added_)
            db::Procedures::remove(name);
        ProcedureRights::TearDown();
    }
    int judgedRows() { return db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID >= 900").toInt(); }

    // Runs the call; empty when it ran, else the refusal's sentence.
    static QString outcome(db::Database& d, const QString& name, const QVariantList& args)
    {
        try {
            d.call(name, args);
            return {};
        } catch (const db::NoRightError& e) {
            return e.message();
        }
    }

    QStringList added_;
};

} // namespace

TEST_F(JudgedNeeds, EachKindOfNeedIsJudgedByTheConnectionsUser)
{
    test::givenAdministrator(db(), "E1003");
    auto admin = connectAs("E1001");  // holds every right, administrator
    auto clerk = connectAs("E9001");  // holds none
    auto ctscan = connectAs("E1003"); // an administrator without right 40
    struct Case {
        const char* procedure;
        db::Database* d;
        QVariantList args;
        const char* refusal; // empty: it runs
    };
    const Case cases[] = {
        {"spTest_NeedsRight40", admin.get(), {}, ""},
        {"spTest_NeedsRight40", clerk.get(), {}, "You have no right to \"Cancel Billed Charges\" (right 40)."},
        {"spTest_NeedsRight40", ctscan.get(), {}, "(right 40)"},
        {"spTest_NeedsAdministrator", ctscan.get(), {}, ""},
        {"spTest_NeedsAdministrator", clerk.get(), {}, "administrator"},
        {"spTest_NamesItsActor", clerk.get(), {"E9001"}, ""},
        {"spTest_NamesItsActor", clerk.get(), {"e9001 "}, ""},
        {"spTest_NamesItsActor", clerk.get(), {"E1001"}, "You have no right to act as E1001"},
        {"spTest_NamesItsActor", clerk.get(), {""}, "act as nobody"},
        {"spTest_ActorOrTheMail", admin.get(), {"AdminEmail"}, "mailing of a result only"},
        {"spTest_ActorOrTheMail", clerk.get(), {"E9001"}, "(right 37)"},
        {"spTest_ApprovedByAnAdministrator", clerk.get(), {"E9001"}, "E9001 is no administrator"},
        {"spTest_ApprovedByAnAdministrator", clerk.get(), {"E1001"}, "E1001 gave no password here"},
        {"spTest_ApprovedByAnAdministrator", admin.get(), {"E1001"}, ""},
        {"spTest_ReadsInMode1", clerk.get(), {"2"}, "(right 40)"},
        {"spTest_CallsTheRight40Writer", clerk.get(), {}, ""},
    };
    int expectedRows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.args.value(0).toString().toStdString());
        const QString said = outcome(*c.d, QStringLiteral("RADIOLOGY..") + QLatin1String(c.procedure), c.args);
        if (*c.refusal) {
            EXPECT_TRUE(said.contains(QLatin1String(c.refusal))) << said.toStdString();
        } else {
            EXPECT_EQ(said, QString());
            ++expectedRows;
        }
        EXPECT_EQ(judgedRows(), expectedRows);
    }
}

TEST_F(JudgedNeeds, TheMailsUserAndAProvedApproverAreAcceptedOnlyWhereTheyHoldGood)
{
    auto clerk = connectAs("E9001");
    {
        db::MailRoad road(*clerk);
        EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_ActorOrTheMail", {"AdminEmail"}), QString());
    }
    EXPECT_TRUE(outcome(*clerk, "RADIOLOGY..spTest_ActorOrTheMail", {"AdminEmail"}).contains("mailing"));
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsActorOrApprover", {"E1001"}).isEmpty());
    clerk->setProvedApprover("E1001");
    EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_ApprovedByAnAdministrator", {"E1001"}), QString());
    // Where saves are confirmed, some callers name the proved approver as the
    // actor; a plain actor stays the connection's user.
    EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_NamesItsActorOrApprover", {"E1001"}), QString());
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsActor", {"E1001"}).isEmpty());
    // Another user on the connection forgets the approval.
    clerk->setActingUser("E9001");
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_ApprovedByAnAdministrator", {"E1001"}).isEmpty());
    EXPECT_EQ(judgedRows(), 3);
}

TEST_F(JudgedNeeds, AProcedureDeclaredAsReadingFailsAtItsFirstWrite)
{
    auto admin = connectAs("E1001");
    try {
        admin->call("RADIOLOGY..spTest_ReadsButWrites", {});
        ADD_FAILURE() << "it wrote";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("RADIOLOGY..spTest_ReadsButWrites is declared as reading only"))
            << e.message().toStdString();
    }
    EXPECT_EQ(judgedRows(), 0);
    // The mode that reads is judged as reading too.
    EXPECT_THROW(admin->call("RADIOLOGY..spTest_ReadsInMode1", {"1"}), db::DbError);
    EXPECT_EQ(judgedRows(), 0);
}

// The session's connection acts as whoever logged in on it.
TEST_F(ProcedureRights, TheLogInMakesTheConnectionActAsTheUser)
{
    ASSERT_TRUE(logIn("cashier", "demo"));
    db::Database& d = *session().gCurrentUser->SqlConnection();
    EXPECT_EQ(d.actingUser(), "E1006");
    EXPECT_FALSE(d.actsAsSystem());
}
