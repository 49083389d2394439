#include "platform/db/procedures.h"
#include "platform/db/sqlnames.h"
#include "server/accounts.h"
#include "server/users.h"
#include "suite/currentuser.h"
#include "support/administrator.h"
#include "support/fixture.h"
#include "writercalls.h"
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <iostream>

using namespace talvir;
using talvir::test::DbFixture;

namespace {

// The tables a statement the program sent changes, as the backend names
// them: a statement may change several (PostgreSQL's statements that draw a
// number and write with it are one statement).
QStringList tablesChanged(const QString& sql)
{
    static const QRegularExpression target(
        QStringLiteral("\\b(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|REPLACE\\s+INTO|MERGE\\s+INTO)\\s+([\\w.\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (auto m = target.globalMatch(sql); m.hasNext();) {
        const QString t = m.next().captured(1);
        if (!tables.contains(t) && t.compare(QLatin1String("SET"), Qt::CaseInsensitive) != 0)
            tables << t;
    }
    return tables;
}

// Whether a statement the program sent changes rows.
bool writes(const QString& sql)
{
    return !tablesChanged(sql).isEmpty();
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

// The arguments a caller passing `user` in every argument that names a user
// gives (in one line where the arguments are lines).
QVariantList argumentsOf(const db::Need& need, const QString& user)
{
    QVariantList args;
    int last = std::max(need.readingModeIndex(), 0);
    for (const db::Need::NamedUser& n : need.named())
        last = std::max(last, n.index);
    for (int i = 0; i <= last; ++i)
        args << QString();
    for (const db::Need::NamedUser& n : need.named()) {
        if (n.field < 0) {
            args[n.index] = user;
            continue;
        }
        QVariantList line = args[n.index].toList();
        while (line.size() <= n.field)
            line << QString();
        line[n.field] = user;
        args[n.index] = line;
    }
    // A mode that writes: any text but the reading ones.
    if (need.readingModeIndex() >= 0)
        args[need.readingModeIndex()] = QStringLiteral("W");
    return args;
}

bool namesAnApprover(const db::Need& need)
{
    return std::any_of(need.named().cbegin(), need.named().cend(), [](const db::Need::NamedUser& n) {
        return n.names == db::Need::Names::Approver || n.names == db::Need::Names::ApproverIfAny;
    });
}

// Every registered procedure that may write, with its call in the demo
// department (writercalls.cpp; `known` null and a call with no values where
// it has none of its own).
struct Writer {
    QString name;
    db::Need need;
    const test::WriterCall* known;
    test::WriterCall call;
};

std::vector<Writer> writers()
{
    std::vector<Writer> out;
    for (const QString& name : db::Procedures::names()) {
        const db::Need need = db::Procedures::need(name);
        if (need.kind() == db::Need::Kind::Reads || need.kind() == db::Need::Kind::Undeclared)
            continue;
        const test::WriterCall* known = test::writerCallOf(name);
        out.push_back({name, need, known, known ? *known : test::WriterCall{"", 0, {}}});
    }
    return out;
}

// What a writer's call needs first, where an earlier writer of a walk has
// not made it already; a set-up that fails leaves the call to say so.
void prepareFor(db::Database& d, const test::WriterCall& call)
{
    if (!call.before)
        return;
    try {
        db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
        call.before(d);
        tx.commit();
    } catch (const db::DbError&) {
    }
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
// where nobody is logged in and one whose account was deactivated since its
// log-in, and one that asks a right or an administrator refuses a user
// without it, before a row is written.
TEST_F(ProcedureRights, EveryWriterRefusesAUserWithoutItsRightAndWritesNothing)
{
    auto nobody = db::Database::open(config_);
    auto clerk = connectAs("E9001");
    // Logged in, then the account deactivated from another workstation: the
    // account's every right and its administrator's letter count no more.
    givenEmployee("E9002", "gone", "secret", {11}, db().scalar("SELECT EmployeeRights FROM"
                  " RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1001'"), "GON");
    auto gone = connectAs("E9002");
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = 'AS', Active = 0 WHERE EmployeeID = 'E9002'");
    int judged = 0;
    QStringList faults;
    for (const QString& name : db::Procedures::names()) {
        const db::Need need = db::Procedures::need(name);
        if (!need.asksTheUser())
            continue;
        ++judged;
        const bool asksARight =
            need.kind() == db::Need::Kind::Administrator || !need.rights().isEmpty() || namesAnApprover(need);
        for (db::Database* d : {nobody.get(), gone.get(), asksARight ? clerk.get() : nullptr}) {
            if (!d)
                continue;
            const QString who = d == nobody.get() ? QStringLiteral("nobody") : d->actingUser();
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

// Whether a column records who acted, verified or approved, by its name:
// UserID, EmployeeID, VerifyByID, SavedBy, ApproverID, Verifier1, ...; the
// few that hold a user under another name are named. Some such names hold
// no user of the program: the workstation's Windows account, the radiologist
// a print row shows, the technologist picked as the one who released the
// films, and the people, named as typed, who borrowed or received them.
bool namesAUser(const QString& column)
{
    static const QRegularExpression user(
        QStringLiteral("^(EmployeeID|EmployeeCode|EmpID|EmpNum|LoginID|isResultOngoing)$|User(ID|Code)?$|By(ID)?$|"
                       "^Verifie[rd]|Approve"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notAUser(
        QStringLiteral("^(WindowsUser|VerifiedRadiologist|FilmsUserCode|BorrowedBy|FilmsReceivedBy)$"),
        QRegularExpression::CaseInsensitiveOption);
    // A date or a time of a verification or an approval (VerifiedDate) is
    // no user; who did it (UpdatedBy, VerifiedByID) is, whatever its name
    // holds besides.
    static const QRegularExpression when(QStringLiteral("Date|Time"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression by(QStringLiteral("By(ID)?$"), QRegularExpression::CaseInsensitiveOption);
    return user.match(column).hasMatch() && !notAUser.match(column).hasMatch() &&
           (by.match(column).hasMatch() || !when.match(column).hasMatch());
}

// Whether a column records who acted (saved, verified, approved, printed):
// the judge checks such an argument against the connection. An employee's
// code column (EmployeeID) may be whom a change is about (his rights, his
// account); the doctor master's UserID is the doctor's own account.
bool namesWhoActs(const QString& table, const QString& column)
{
    static const QRegularExpression actor(QStringLiteral("User(ID|Code)?$|By(ID)?$|^Verifie[rd]|Approve"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (table.contains(QLatin1String("tbCoDoctor"), Qt::CaseInsensitive) &&
        column.compare(QLatin1String("UserID"), Qt::CaseInsensitive) == 0)
        return false;
    return namesAUser(column) && actor.match(column).hasMatch();
}

// Whether the judge checks the user a declaration names against the
// connection (the user, a proved verifier or approver); whom a change is
// about, and whose password a check proves, it does not.
bool judgedAsWhoActs(db::Need::Names names)
{
    return names != db::Need::Names::Subject && names != db::Need::Names::Proved;
}

// The employee a probe names in each argument of a writer in turn: one no
// data of the demo names, holding every right, an administrator of every
// department, with a session row open, so that no refusal of the person
// hides where a writer puts the name. A writer that resolves the code to the
// person's name is seen by the name.
constexpr auto kProbe = "E7001";
constexpr auto kProbeName = "QZXPROBE";

// The rows of a table that name the probe (in a column that names a user,
// or by the probe's name anywhere), each with the columns that name it.
using ProbeRows = std::map<std::string, QStringList>;
ProbeRows rowsNamingTheProbe(db::Database& d, const QString& table)
{
    ProbeRows rows;
    const db::Result r = d.query(QStringLiteral("SELECT * FROM %1").arg(table));
    const QStringList names = r.columnNames();
    for (const db::Row& row : r) {
        QStringList values, naming;
        for (int c = 0; c < row.size(); ++c) {
            const QString v = row.at(c).toString();
            values << v;
            if ((namesAUser(names[c]) && v.trimmed().compare(QLatin1String(kProbe), Qt::CaseInsensitive) == 0) ||
                v.contains(QLatin1String(kProbeName), Qt::CaseInsensitive))
                naming << names[c];
        }
        if (!naming.isEmpty())
            rows[values.join(QChar(1)).toStdString()] = naming;
    }
    return rows;
}

// Whether the declaration says that argument `index` (or, with `field`, that
// field of the line given as argument `index`) names a user.
std::optional<db::Need::Names> declaredAt(const db::Need& need, int index, int field)
{
    for (const db::Need::NamedUser& n : need.named())
        if (field < 0 ? n.field < 0 && n.index == index : n.field == field && index >= n.index)
            return n.names;
    return std::nullopt;
}

} // namespace

// A writer's argument that names a user (one who acts, verifies, approves,
// or whom the change is about) is declared, so that the judge checks it:
// found by what the writers write, whatever a declaration says. Each writer
// is called as its call in the demo department has it (writercalls.cpp), the
// probe's code put in each argument in turn and in each field of a line; an
// argument that lands the code in a column that names a user, or the
// probe's name anywhere, or changes a row that names the probe, names a
// user. A writer added later is called with no values when it has no call
// of its own: one that writes nothing so needs one.
TEST_F(ProcedureRights, EveryArgumentThatNamesAUserIsDeclared)
{
    givenEmployee(kProbe, "probe", "demo", {11, 13, 23}, "|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|"
                  "22|23|24|25|26|27|28|29|30|31|32|33|34|35|36|37|38|39|40|", "QZX");
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET LastName = ?, FirstName = ?, RightLetters = 'AS'"
              " WHERE EmployeeID = ?",
              {kProbeName, kProbeName, kProbe});
    // A password the check upgrades, as it upgrades an old hash.
    server::setPassword(db(), kProbe, "demo", 1);
    db().call("Radiology..SP_Radiology_UserLogin", {"", kProbe, "LogIn:", "", ""});

    db::Database& d = db();
    // Every row of a table, for a writer's own call: whether it changed any.
    auto allRows = [&](const QString& table) {
        std::set<std::string> rows;
        for (const db::Row& r : d.query(QStringLiteral("SELECT * FROM %1").arg(table))) {
            QStringList values;
            for (int c = 0; c < r.size(); ++c)
                values << r.at(c).toString();
            rows.insert(values.join(QChar(1)).toStdString());
        }
        return rows;
    };
    // Runs the call and undoes it: the tables it wrote, whether it changed a
    // row of them (when asked), and those whose rows naming the probe it
    // changed, with the columns that name the probe there.
    struct Outcome {
        bool changedAny = false;
        QStringList wrote, changed, columns;
        QStringList actorColumns; // of `columns`, those that record who acted
    };
    auto probe = [&](const QString& name, const test::WriterCall& call, const QVariantList& args,
                     bool anyChange = false) {
        Outcome out;
        db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable, test::everyOtherSystemsRows());
        if (call.before)
            call.before(d);
        std::map<QString, ProbeRows> after;
        std::map<QString, std::set<std::string>> afterAll;
        {
            db::Transaction inner(d);
            d.setStatementObserver([&](const QString& sql, const QVariantList&) {
                for (const QString& t : tablesChanged(sql))
                    if (!out.wrote.contains(t))
                        out.wrote << t;
            });
            bool ran = true;
            try {
                d.call(name, args);
            } catch (const std::exception&) {
                ran = false;
            }
            d.setStatementObserver({});
            if (!ran)
                out.wrote.clear();
            for (const QString& t : out.wrote) {
                after[t] = rowsNamingTheProbe(d, t);
                if (anyChange)
                    afterAll[t] = allRows(t);
            }
        }
        for (const QString& t : out.wrote) {
            if (anyChange && allRows(t) != afterAll.at(t))
                out.changedAny = true;
            const ProbeRows was = rowsNamingTheProbe(d, t);
            const ProbeRows& is = after.at(t);
            bool changed = false;
            for (const auto* side : {&is, &was})
                for (const auto& [row, columns] : *side)
                    if (!(side == &is ? was : is).count(row)) {
                        changed = true;
                        for (const QString& c : columns) {
                            if (!out.columns.contains(c))
                                out.columns << c;
                            if (namesWhoActs(t, c) && !out.actorColumns.contains(c))
                                out.actorColumns << c;
                        }
                    }
            if (changed)
                out.changed << t;
        }
        return out;
    };

    QStringList faults;
    int probed = 0;
    for (const Writer& w : writers()) {
        const QString& name = w.name;
        const db::Need& need = w.need;
        const test::WriterCall* known = w.known;
        const test::WriterCall& call = w.call;
        const QVariantList base = call.arguments();
        if (!probe(name, call, base, true).changedAny) {
            faults << name + QStringLiteral(": its call changes no row; give it one that does (writercalls.cpp)");
            continue;
        }
        ++probed;
        // Each argument, a few past the call's own (a writer with no call of
        // its own is reached further), and each field of a line.
        std::vector<std::pair<int, int>> places;
        const int reach = known ? int(base.size()) + 2 : 40;
        for (int i = 0; i < reach; ++i) {
            places.push_back({i, -1});
            if (base.value(i).typeId() == QMetaType::QVariantList)
                for (int f = 0; f < base.value(i).toList().size(); ++f)
                    places.push_back({i, f});
        }
        for (const auto& [i, f] : places) {
            QVariantList args = base;
            while (args.size() <= i)
                args << QString();
            if (f < 0) {
                args[i] = QLatin1String(kProbe);
            } else {
                QVariantList l = args[i].toList();
                l[f] = QLatin1String(kProbe);
                args[i] = l;
            }
            const Outcome o = probe(name, call, args);
            const auto declared = declaredAt(need, i, f);
            const QString place = f < 0 ? QString() : QStringLiteral(", field %1 of its line,").arg(f);
            if (!o.changed.isEmpty() && !declared)
                faults << QStringLiteral("%1: argument %2%3 names a user (%4 of %5) and is not declared")
                              .arg(name)
                              .arg(i)
                              .arg(place)
                              .arg(o.columns.join(QStringLiteral(", ")), o.changed.join(QStringLiteral(", ")));
            // Declared as whom the change is about, or whose password it
            // checks, the judge lets it name anyone: not where it records
            // who acted.
            else if (!o.actorColumns.isEmpty() && declared && !judgedAsWhoActs(*declared))
                faults << QStringLiteral("%1: argument %2%3 records who acted (%4 of %5), declared as a user the "
                                         "judge does not check there")
                              .arg(name)
                              .arg(i)
                              .arg(place)
                              .arg(o.actorColumns.join(QStringLiteral(", ")), o.changed.join(QStringLiteral(", ")));
        }
    }
    EXPECT_GT(probed, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// A writer called outside any transaction (as a screen calls one alone)
// writes whole: where it fails after its first write, whatever ends it (a
// row held past the wait, a connection lost, a refusal of its own), nothing
// of it is kept. Each writer is called as its call in the demo department
// has it, what it needs first made beforehand; the statement that follows
// its first write fails, and the tables that write changed read as before.
// A writer added later is walked as well.
TEST_F(ProcedureRights, AWriterCalledAloneKeepsNothingWhenItFailsAfterItsFirstWrite)
{
    struct Cut {};
    db::Database& d = db();
    auto peer = db::Database::open(config_);
    auto rowsOf = [&](const QStringList& tables) {
        std::map<QString, std::multiset<std::string>> rows;
        for (const QString& t : tables)
            for (const db::Row& r : peer->query(QStringLiteral("SELECT * FROM %1").arg(t))) {
                QStringList values;
                for (int c = 0; c < r.size(); ++c)
                    values << r.at(c).toString();
                rows[t].insert(values.join(QChar(1)).toStdString());
            }
        return rows;
    };
    QStringList faults, cut;
    for (const Writer& w : writers()) {
        const QString& name = w.name;
        const test::WriterCall& call = w.call;
        prepareFor(d, call);
        QStringList first;
        std::map<QString, std::multiset<std::string>> before;
        d.setStatementObserver([&](const QString& sql, const QVariantList&) {
            // The layer's own mark of a save is no write of the writer's.
            if (sql.contains(QLatin1String("savemarks"), Qt::CaseInsensitive))
                return;
            if (!first.isEmpty())
                throw Cut{};
            if (writes(sql)) {
                first = tablesChanged(sql);
                before = rowsOf(first);
            }
        });
        bool failed = false;
        try {
            d.call(name, call.arguments());
        } catch (const Cut&) {
            failed = true;
            cut << name;
        } catch (const std::exception&) {
            failed = true;
        }
        d.setStatementObserver({});
        if (d.transactionDepth() != 0) {
            faults << name + QStringLiteral(": left a transaction open");
            while (d.transactionDepth() > 0)
                d.rollback();
        }
        if (failed && !first.isEmpty() && rowsOf(first) != before)
            faults << name + QStringLiteral(": kept its first write (%1) when it failed after it")
                                 .arg(first.join(QStringLiteral(", ")));
    }
    // A nuclear result's revoke writes its log book row and reads the
    // request's ward rows after it. (A writer of another system's rows is
    // refused alone before its first write: its road takes them first.)
    EXPECT_TRUE(cut.contains(QStringLiteral("nuclear.sp_nuclear_cancelresult"))) << cut.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// No writer writes a row of the hospital's other systems (billing's, the
// cashier's, the ward's, the fund's, the admissions' and visits') in a
// transaction that did not take that table's rows first: each writer is
// called alone, as the walk above calls it, and every statement that reached
// the server and changed such a table (read from the statement as the
// backend ran it) must find its table among the rows its transaction took
// first. Those the layer refused for that are named, so that the walk is
// seen to reach them; a writer added later is walked as well.
TEST_F(ProcedureRights, NoWriterWritesAnotherSystemsRowsWithoutTakingThemFirst)
{
    db::Database& d = db();
    QStringList mapped;
    for (const QString& t : db::otherSystemsTables())
        mapped << db::mapSqlNames(t, d.backend());
    static const QRegularExpression changed(
        QStringLiteral("\\b(?:UPDATE|DELETE\\s+FROM)\\s+([\\w.\"]+)|\\bINSERT\\s+INTO\\s+([\\w.\"]+)[^;]*\\bDO\\s+UPDATE\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList faults, refused;
    std::map<QString, QString> refusedFor; // the writer refused alone, and the table it wrote
    for (const Writer& w : writers()) {
        const test::WriterCall& call = w.call;
        prepareFor(d, call);
        d.setStatementObserver([&](const QString& sql, const QVariantList&) {
            for (auto m = changed.globalMatch(sql); m.hasNext();) {
                const auto match = m.next();
                const QString table = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                const QString bare = QString(table).remove(u'"');
                qsizetype found = -1;
                for (qsizetype i = 0; i < mapped.size() && found < 0; ++i)
                    if (mapped[i].compare(bare, Qt::CaseInsensitive) == 0)
                        found = i;
                if (found < 0)
                    continue;
                const QString name = db::otherSystemsTables().at(found);
                if (!d.takenFirst().contains(name, Qt::CaseInsensitive))
                    faults << QStringLiteral("%1: wrote %2 without taking its rows first [%3]")
                                  .arg(w.name, name, sql.simplified().left(160));
            }
        });
        try {
            d.call(w.name, call.arguments());
        } catch (const std::exception& e) {
            static const QRegularExpression refusal(QStringLiteral("The program wrote (\\S+), rows .* did not take "
                                                                   "them first"));
            const auto m = refusal.match(QString::fromUtf8(e.what()));
            if (m.hasMatch()) {
                refused << w.name;
                refusedFor[w.name.toLower()] = m.captured(1);
            }
        }
        d.setStatementObserver({});
        while (d.transactionDepth() > 0)
            d.rollback();
    }
    // The cash assessment's revocation writes the cashier's lines, and the
    // credit memo draws its number from the cashier side's counter: called
    // alone they take nothing first, so the layer refuses them, naming what
    // they wrote.
    const std::pair<const char*, const char*> named[] = {
        {"radiology.spassess_revoke", "BILLING..tbCashAssessment"},
        {"billing.spcash_drawcreditmemonumber", "BILLING..tbAssessmentNum"},
        {"billing.spcash_issuecreditmemo", "BILLING..tbAssessmentNum"},
    };
    for (const auto& [writer, table] : named)
        EXPECT_EQ(refusedFor[QLatin1String(writer)].toStdString(), table) << writer;
    // Every table of the list that a writer writes is named by a refusal of
    // a writer called alone: a table added to the list is walked as well.
    // The admissions' rows are written by no writer: the saves that judge
    // an account take them first to read them under the bill's lock.
    QStringList reached;
    for (const auto& [writer, table] : refusedFor)
        reached << table;
    for (const QString& t : db::otherSystemsTables()) {
        if (t != QLatin1String("PATIENT_DATA..tbPatient"))
            EXPECT_TRUE(reached.contains(t, Qt::CaseInsensitive)) << "no writer alone was refused for " << t.toStdString();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    std::cout << "refused alone: " << refused.join(", ").toStdString() << std::endl;
}

// The writers any logged-in user may run, each for its reason; every other
// writer asks a right, an administrator, or an administrator's approval. A
// writer that loses its right is named here, or it fails.
TEST_F(ProcedureRights, OnlyTheNamedWritersServeAnyLoggedInUser)
{
    const QStringList named = {
        // The user's own log-in rows and action log.
        "radiology.sp_radiology_userlogin",
        "radiology.sp_radiology_userlogin_update",
        "radiology.sp_radio_updatelogremarks",
        "radiology.sp_radio_appendlogremarks",
        "build_file.spbuild_loguserupdate",
        // The mark of a result being typed, from the worklist every user reaches.
        "radiology.spradio_markresultongoing",
        // The verifier's password check, which upgrades the password's hash.
        "radiology.spradio_checkifcanverify",
        // Printing marks of the forms a ward or a clerk prints.
        "radiology.spradio_prepaidrequestprintstatus",
        "station.spradio_packagepaperprinted",
        // The clearance of a patient for discharge, by whoever releases films.
        "radiology.spradio_clearpatientfordischarge",
        // Walk-in patients, registered at whichever desk they arrive.
        "patient_data.spglobal_nextwalkinnumber",
        "radiology.spradio_addcashpatient",
        // Appointments, kept by the desk; a status needs the approver where asked.
        "radiology.spultra_appointment",
        "radiology.spultra_appointmentstatus",
    };
    QStringList unnamed, notAnyUser;
    for (const QString& name : db::Procedures::names()) {
        const db::Need need = db::Procedures::need(name);
        const bool approved = std::any_of(need.named().cbegin(), need.named().cend(), [](const db::Need::NamedUser& n) {
            return n.names == db::Need::Names::Approver;
        });
        const bool anyUser = need.kind() == db::Need::Kind::User && need.rights().isEmpty() && !approved;
        if (anyUser && !named.contains(name))
            unnamed << name;
        if (!anyUser && named.contains(name))
            notAnyUser << name;
    }
    EXPECT_TRUE(unnamed.isEmpty()) << "any logged-in user may run: " << unnamed.join(", ").toStdString();
    EXPECT_TRUE(notAnyUser.isEmpty()) << "named, but they ask more: " << notAnyUser.join(", ").toStdString();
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
        add("RADIOLOGY..spTest_NamesItsVerifier", db::Need::anyUser().verifierAt(0));
        add("RADIOLOGY..spTest_MarksItsActorOrNobody", db::Need::anyUser().actorOrNobodyAt(0));
        add("RADIOLOGY..spTest_ApprovedIfNamed", db::Need::anyUser().approvedIfNamedAt(0));
        add("RADIOLOGY..spTest_EachLineNamesItsActor", db::Need::anyUser().actorOrApproverInEachLineAt(1));
        add("RADIOLOGY..spTest_NeedsRight40AndLetterS", db::Need::right(40).withLetter("S"));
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
    givenEmployee("E9003", "canceller", "secret", {11}, "|40|", "CAN");
    auto canceller = connectAs("E9003"); // right 40, no right letter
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
        {"spTest_NamesItsVerifier", clerk.get(), {""}, ""},
        {"spTest_NamesItsVerifier", clerk.get(), {"E9001"}, "You have no right to verify a result"},
        {"spTest_NamesItsVerifier", admin.get(), {"E1001"}, ""},
        {"spTest_NamesItsVerifier", clerk.get(), {"E1001"}, "You have no right to name E1001 as the verifier"},
        {"spTest_MarksItsActorOrNobody", clerk.get(), {""}, ""},
        {"spTest_MarksItsActorOrNobody", clerk.get(), {"E1001"}, "act as E1001"},
        {"spTest_ApprovedIfNamed", clerk.get(), {""}, ""},
        {"spTest_ApprovedIfNamed", clerk.get(), {"E9001"}, "E9001 is no administrator"},
        {"spTest_ApprovedIfNamed", admin.get(), {"E1001"}, ""},
        {"spTest_EachLineNamesItsActor", clerk.get(), {QVariantList{"1", "E9001"}, QVariantList{"2", "E9001"}}, ""},
        {"spTest_EachLineNamesItsActor", clerk.get(), {QVariantList{"1", "E9001"}, QVariantList{"2", "E1001"}},
         "act as E1001"},
        {"spTest_NeedsRight40AndLetterS", admin.get(), {}, ""},
        {"spTest_NeedsRight40AndLetterS", canceller.get(), {}, "the right letter S"},
        {"spTest_NeedsRight40AndLetterS", ctscan.get(), {}, "(right 40)"},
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

TEST_F(JudgedNeeds, TheMailsUserAndTheProvedApproverAndVerifierAreAcceptedOnlyWhereTheyHoldGood)
{
    auto clerk = connectAs("E9001");
    {
        db::MailRoad road(*clerk);
        EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_ActorOrTheMail", {"AdminEmail"}), QString());
    }
    EXPECT_TRUE(outcome(*clerk, "RADIOLOGY..spTest_ActorOrTheMail", {"AdminEmail"}).contains("mailing"));
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsActorOrApprover", {"E1001"}).isEmpty());
    clerk->setProvedApprover("E1001");
    {
        // The change the approval was asked for: one transaction here.
        db::Transaction tx(*clerk);
        EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_ApprovedByAnAdministrator", {"E1001"}), QString());
        // Where saves are confirmed, some callers name the proved approver as
        // the actor; a plain actor stays the connection's user.
        EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_NamesItsActorOrApprover", {"E1001"}), QString());
        EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsActor", {"E1001"}).isEmpty());
        tx.commit();
    }
    // Used up by that change.
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_ApprovedByAnAdministrator", {"E1001"}).isEmpty());
    // A verifier proved serves one call outside a transaction.
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"E1001"}).isEmpty());
    clerk->setProvedVerifier("E1001");
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"E1004"}).isEmpty());
    EXPECT_EQ(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"e1001 "}), QString());
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"E1001"}).isEmpty());
    // A panel that closes without its change forgets what it proved.
    clerk->setProvedVerifier("E1001");
    clerk->forget(db::Database::Proof::Verifier);
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"E1001"}).isEmpty());
    // An approver proved signs a result only on the command of a user who
    // holds the verify commands; this clerk holds none.
    clerk->setProvedApprover("E1001");
    EXPECT_TRUE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"E1001"}).contains("(right 37)"));
    // Another user on the connection forgets what was proved.
    clerk->setProvedApprover("E1001");
    clerk->setProvedVerifier("E1001");
    clerk->setActingUser("E9001");
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_ApprovedByAnAdministrator", {"E1001"}).isEmpty());
    EXPECT_FALSE(outcome(*clerk, "RADIOLOGY..spTest_NamesItsVerifier", {"E1001"}).isEmpty());
    EXPECT_EQ(judgedRows(), 4);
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

// The film folder's number is kept by every screen that shows it, each for
// its own clerk: a clerk holding only the cash assessment's right (1) or
// only out-patient entry's (2) stores a number and draws one from the
// series; a clerk holding none is refused, told the right of the screen he
// called from, with nothing written.
TEST_F(ProcedureRights, TheFileNumberServesTheClerkOfEveryScreenThatShowsItAndARefusalNamesHisScreensRight)
{
    givenEmployee("E9101", "assessor", "secret", {11}, "|1|", "ASR");
    givenEmployee("E9102", "opdclerk", "secret", {11}, "|2|", "OPC");
    auto assessor = connectAs("E9101");
    auto opdClerk = connectAs("E9102");
    auto clerk = connectAs("E9001"); // holds none
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X', 500)");
    const auto stored = [this](const char* number) {
        return db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE FileNum = ?", {number}).toInt();
    };
    const auto series = [this] {
        return db().scalar("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'").toInt();
    };

    assessor->call("RADIOLOGY..spRadio_FileNumUpdate", {"XR", "X-9001", "H000004", "AGUILAR", "ANA", "", 1});
    EXPECT_EQ(stored("X-9001"), 1);
    opdClerk->call("RADIOLOGY..spRadio_FileNumUpdate", {"XR", "X-9002", "H000002", "DELA CRUZ", "ROSARIO", "", 2});
    EXPECT_EQ(stored("X-9002"), 1);
    EXPECT_EQ(assessor->call("Radiology..Sp_RadioFileNoSetup", {"XR", "2", 1}).first().toInt("FileNumber"), 501);
    EXPECT_EQ(opdClerk->call("Radiology..Sp_RadioFileNoSetup", {"XR", "2", 2}).first().toInt("FileNumber"), 502);

    const struct {
        QVariant screen;
        const char* named;
    } refusals[] = {
        {1, "(right 1)."},
        {2, "(right 2)."},
        {3, "(right 3)."},
        {28, "(right 28)."},
        {4, "(right 4)."},
        {40, "(right 1)."}, // no screen that keeps the number: the first of them
        {QVariant(), "(right 1)."},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.screen.toString().toStdString());
        for (const QVariantList& call : {QVariantList{"RADIOLOGY..spRadio_FileNumUpdate", "XR", "X-9003", "H000007",
                                                      "SANTOS", "JUAN", "", r.screen},
                                         QVariantList{"Radiology..Sp_RadioFileNoSetup", "XR", "2", r.screen}}) {
            QString said;
            try {
                clerk->call(call.first().toString(), call.mid(1));
            } catch (const db::NoRightError& e) {
                said = e.message();
            }
            EXPECT_TRUE(said.startsWith("You have no right to ") && said.endsWith(QLatin1String(r.named)))
                << call.first().toString().toStdString() << ": " << said.toStdString();
        }
    }
    EXPECT_EQ(stored("X-9003"), 0);
    EXPECT_EQ(series(), 502);
}
