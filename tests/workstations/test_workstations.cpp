// Several workstations, each a process of its own with its own settings,
// working on one department database at the same moment.
#include "platform/db/dbconfig.h"
#include "platform/db/departmentfile.h"
#include "server/bootstrap.h"
#include "support/testdb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

using namespace talvir;
using talvir::test::TestDatabase;

namespace {

constexpr int kWorkstations = 6;
constexpr int kDraws = 40;
constexpr int kTimeoutMs = 120000;

class Workstations : public ::testing::Test {
  protected:
    void SetUp() override
    {
        server::registerAll();
        store = std::make_unique<TestDatabase>(TestDatabase::Content::Migrated);
        ASSERT_TRUE(homes.isValid());
    }

    // A workstation's own configuration and data folders, its settings
    // pointing at the shared database, written as the setup tool writes them.
    QProcessEnvironment workstation(int n)
    {
        const QString config = homes.filePath(QStringLiteral("ws%1/config").arg(n));
        const QString data = homes.filePath(QStringLiteral("ws%1/data").arg(n));
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        db::saveWorkstationConfig(store->config());
        qputenv("XDG_CONFIG_HOME", saved);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        return env;
    }

    // Starts every workstation, lets them all begin at once and returns what
    // each printed.
    std::vector<QStringList> runTogether(const std::function<QStringList(int)>& arguments)
    {
        const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/workstation_worker");
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int n = 0; n < kWorkstations; ++n) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(workstation(n));
            p->start(worker, arguments(n));
            procs.push_back(std::move(p));
        }
        for (auto& p : procs) {
            EXPECT_TRUE(p->waitForStarted(kTimeoutMs)) << p->errorString().toStdString();
            while (!p->canReadLine() && p->state() == QProcess::Running)
                p->waitForReadyRead(kTimeoutMs);
            EXPECT_EQ(p->readLine().trimmed().toStdString(), "ready") << p->readAllStandardError().toStdString();
        }
        // QProcess writes from its buffer only when asked to wait: release
        // every workstation before waiting for any of them to finish.
        for (auto& p : procs)
            p->write("go\n");
        for (auto& p : procs) {
            EXPECT_TRUE(p->waitForBytesWritten(kTimeoutMs));
            p->closeWriteChannel();
        }
        std::vector<QStringList> out;
        for (auto& p : procs) {
            EXPECT_TRUE(p->waitForFinished(kTimeoutMs));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            out.push_back(QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts));
        }
        return out;
    }

    // The numbers are exactly 1 .. count: none twice, none skipped.
    static void expectOneToCount(const std::multiset<qint64>& numbers, int count)
    {
        EXPECT_EQ(numbers.size(), size_t(count));
        EXPECT_EQ(std::set<qint64>(numbers.begin(), numbers.end()).size(), numbers.size())
            << "a number was drawn twice";
        if (!numbers.empty()) {
            EXPECT_EQ(*numbers.begin(), 1);
            EXPECT_EQ(*numbers.rbegin(), count) << "a number was skipped";
        }
    }

    std::unique_ptr<TestDatabase> store;
    QTemporaryDir homes;
};

TEST_F(Workstations, CounterDrawsAreUniqueAndWithoutGaps)
{
    const auto out = runTogether([](int) {
        return QStringList{QStringLiteral("counter"), QStringLiteral("charge slip"), QString::number(kDraws)};
    });
    std::multiset<qint64> all;
    for (const QStringList& lines : out) {
        EXPECT_EQ(lines.size(), kDraws);
        std::vector<qint64> mine;
        for (const QString& line : lines)
            mine.push_back(line.toLongLong());
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end())) << "one workstation's numbers go up";
        all.insert(mine.begin(), mine.end());
    }
    expectOneToCount(all, kWorkstations * kDraws);
}

TEST_F(Workstations, LoginRowsGetDistinctSequencesWithoutGaps)
{
    runTogether([](int n) {
        return QStringList{QStringLiteral("login"), QStringLiteral("E%1").arg(1001 + n), QString::number(kDraws)};
    });
    auto db = store->open();
    std::multiset<qint64> all;
    for (const auto& row : db->query("SELECT logsequence FROM RADIOLOGY..tbRadiology_UserLogin"))
        all.insert(row.toLongLong("logsequence"));
    expectOneToCount(all, kWorkstations * kDraws);
    for (int n = 0; n < kWorkstations; ++n)
        EXPECT_EQ(db->scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = ?",
                             {QStringLiteral("e%1").arg(1001 + n)})
                      .toInt(),
                  kDraws);
}

// A program at work on the department, a process of its own (the worker's
// "serve"): it draws slip numbers as a save does, one at each request, and
// closes as the program closes, or is killed.
class Program {
  public:
    Program(const QProcessEnvironment& env)
    {
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/workstation_worker"),
                       {QStringLiteral("serve"), QStringLiteral("charge slip"), QStringLiteral("0")});
        first_ = line();
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning)
            kill();
    }
    // "ready", or "refused: <the words>".
    const QString& opening() const { return first_; }
    bool ready() const { return first_ == QLatin1String("ready"); }
    // The number told, or "refused: <the words>".
    QString draw()
    {
        process_.write("draw\n");
        return line();
    }
    void close()
    {
        process_.write("close\n");
        EXPECT_EQ(line(), "closed");
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(kTimeoutMs));
    }
    void kill()
    {
        process_.kill();
        process_.waitForFinished(kTimeoutMs);
    }

  private:
    QString line()
    {
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(kTimeoutMs);
        if (!process_.canReadLine()) {
            ADD_FAILURE() << "the program ended: " << process_.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    QString first_;
};

// Whatever is done to the department's file by hand while programs run
// (a restore put in place with mv, another department's file put there and
// taken away), every number a program was told is in the department's file,
// none is told twice, and the file is sound: a log is folded, emptied or read
// only into the file it belongs to.
class FileUnderPrograms : public Workstations {
  protected:
    void SetUp() override
    {
        Workstations::SetUp();
        if (test::testBackend() != db::Backend::SQLite)
            GTEST_SKIP() << "about the embedded backend's files";
        folder = QDir(store->config().dataDir);
        file = folder.filePath(QStringLiteral("radiology.db"));
        // A sound copy of the department before anything is drawn, made with
        // every program closed.
        backup = homes.filePath(QStringLiteral("backup.db"));
        ASSERT_TRUE(QFile::copy(file, backup));
    }

    std::unique_ptr<Program> start(int n) { return std::make_unique<Program>(workstation(n)); }

    // Draws `count` numbers; keeps those told, and what the refusals said.
    void draw(Program& p, int count, std::vector<qint64>& told, QStringList* refusals = nullptr)
    {
        for (int i = 0; i < count; ++i) {
            const QString answer = p.draw();
            bool number = false;
            const qint64 value = answer.toLongLong(&number);
            if (number)
                told.push_back(value);
            else if (refusals)
                *refusals << answer;
            else
                ADD_FAILURE() << answer.toStdString();
        }
    }

    // A copy of the backup put in place of the department's file by rename,
    // as `install` or `mv` does.
    void putInPlace(const QString& from)
    {
        const QString copy = folder.filePath(QStringLiteral("copy.tmp"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(from, copy));
        ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()), 0);
    }

    // The department as a new program finds it: sound, and its counter.
    qint64 counterOfTheDepartment()
    {
        auto d = db::Database::open(store->config());
        EXPECT_EQ(d->scalar("PRAGMA integrity_check").toString(), "ok");
        return d
            ->scalar("SELECT coalesce(max(Value), 0) FROM RADIOLOGY..tbCounters WHERE CounterName = ?",
                     {QStringLiteral("charge slip")})
            .toLongLong();
    }

    static void expectNoneTwice(const std::vector<qint64>& told)
    {
        EXPECT_EQ(std::set<qint64>(told.begin(), told.end()).size(), told.size()) << "a number was told twice";
    }

    QDir folder;
    QString file;
    QString backup;
};

TEST_F(FileUnderPrograms, ARestoreByHandWhileTwoProgramsRunLosesNothingOfTheProgramStartedOnIt)
{
    auto a = start(0);
    auto b = start(1);
    ASSERT_TRUE(a->ready() && b->ready()) << a->opening().toStdString() << b->opening().toStdString();
    std::vector<qint64> before;
    draw(*a, 10, before);
    draw(*b, 10, before);
    putInPlace(backup);
    // The first program's next save is refused; its clerk closes it and
    // starts the program again on the restored file, while the second
    // program stays idle.
    const QString refused = a->draw();
    EXPECT_TRUE(refused.startsWith("refused: The department's database file (")) << refused.toStdString();
    a->close();
    std::vector<qint64> told;
    auto c = start(2);
    if (!c->ready()) {
        // Refused in words while a program of the earlier file runs.
        EXPECT_TRUE(c->opening().contains("earlier file")) << c->opening().toStdString();
        b->close();
        b.reset();
        c = start(2);
        ASSERT_TRUE(c->ready()) << c->opening().toStdString();
    }
    draw(*c, 30, told);
    if (b)
        b->close(); // the idle program closes after the new one saved
    draw(*c, 5, told);
    c->close();
    expectNoneTwice(told);
    ASSERT_EQ(told.size(), 35u);
    EXPECT_EQ(told.front(), 1);
    EXPECT_EQ(counterOfTheDepartment(), told.back()) << "numbers told are gone from the department";
}

TEST_F(FileUnderPrograms, AnotherFilePutThereAndTakenAwayLosesNothingOfTheProgramsThatRun)
{
    auto a = start(0);
    auto b = start(1);
    ASSERT_TRUE(a->ready() && b->ready());
    std::vector<qint64> told;
    draw(*a, 10, told);
    draw(*b, 10, told);
    const QString kept = folder.filePath(QStringLiteral("kept.db"));
    ASSERT_EQ(std::rename(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()), 0);
    putInPlace(backup);
    // A third program opens the folder meanwhile, and closes after the
    // department's own file is back.
    auto c = start(2);
    ASSERT_EQ(std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(file).constData()), 0);
    if (c->ready())
        c->close();
    else
        EXPECT_TRUE(c->opening().contains("earlier file")) << c->opening().toStdString();
    QStringList refusals;
    draw(*a, 10, told, &refusals);
    draw(*b, 10, told, &refusals);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join('\n').toStdString();
    a->kill();
    b->kill();
    expectNoneTwice(told);
    EXPECT_EQ(counterOfTheDepartment(), *std::max_element(told.begin(), told.end()))
        << "numbers told are gone from the department";
}

TEST_F(FileUnderPrograms, ALogLeftByKilledProgramsOfARemovedFileIsNotReadIntoTheRestoredOne)
{
    auto a = start(0);
    auto b = start(1);
    ASSERT_TRUE(a->ready() && b->ready());
    std::vector<qint64> told;
    draw(*a, 10, told);
    draw(*b, 10, told);
    ASSERT_TRUE(QFile::remove(file));
    putInPlace(backup);
    QStringList refusals;
    draw(*a, 1, told, &refusals);
    draw(*b, 1, told, &refusals);
    EXPECT_EQ(refusals.size(), 2);
    a->kill();
    b->kill();
    EXPECT_EQ(counterOfTheDepartment(), 0) << "the restored department is the backup's";
    // The log of the removed file is kept aside, named with its file.
    EXPECT_EQ(folder.entryList({"radiology.db-wal.of-file-*"}, QDir::Files).size(), 1)
        << folder.entryList().join(' ').toStdString();
}

// The set-up tool's backup and restore while a program saves: the backup
// is a sound department as it stood at one moment; the restore puts the
// backup's department in place as one step, the running program's next save
// goes into the restored department, and nothing it was told saved after the
// restore is lost.
TEST_F(FileUnderPrograms, TheToolsBackupAndRestoreWhileAProgramSaves)
{
    auto a = start(0);
    ASSERT_TRUE(a->ready()) << a->opening().toStdString();
    std::vector<qint64> told;
    draw(*a, 20, told);
    // Runs the tool, the program drawing until it has ended.
    const auto runTool = [&](const QStringList& arguments, std::vector<qint64>& meanwhile) {
        QProcess tool;
        tool.setProcessEnvironment(workstation(9));
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup"),
                   QStringList{QStringLiteral("--sqlite"), QStringLiteral("--folder"), folder.path()} + arguments);
        EXPECT_TRUE(tool.waitForStarted(kTimeoutMs));
        QStringList refusals;
        while (tool.state() != QProcess::NotRunning) {
            draw(*a, 1, meanwhile, &refusals);
            tool.waitForFinished(0);
        }
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // A save the tool held up too long is refused in words, never told
        // saved and lost.
        for (const QString& refusal : refusals)
            EXPECT_FALSE(refusal.contains("constraint failed")) << refusal.toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    const QString copy = homes.filePath(QStringLiteral("saved.db"));
    std::vector<qint64> duringBackup;
    runTool({QStringLiteral("--backup"), copy}, duringBackup);
    told.insert(told.end(), duringBackup.begin(), duringBackup.end());
    qint64 backedUp = 0;
    {
        db::ConnectionConfig c;
        c.backend = db::Backend::SQLite;
        QTemporaryDir look;
        c.dataDir = look.path();
        ASSERT_TRUE(QFile::copy(copy, QDir(look.path()).filePath("radiology.db")));
        auto d = db::Database::open(c);
        EXPECT_EQ(d->scalar("PRAGMA integrity_check").toString(), "ok");
        backedUp = d->scalar("SELECT Value FROM RADIOLOGY..tbCounters WHERE CounterName = 'charge slip'").toLongLong();
    }
    EXPECT_GE(backedUp, 20);
    EXPECT_LE(backedUp, told.back());
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "owner only";
    draw(*a, 10, told);
    std::vector<qint64> duringRestore;
    const QString said = runTool({QStringLiteral("--restore"), copy}, duringRestore);
    EXPECT_TRUE(said.contains("Programs had the department open")) << said.toStdString();
    // After the restore the program saves into the restored department.
    std::vector<qint64> after;
    draw(*a, 10, after);
    ASSERT_EQ(after.size(), 10u);
    // Draws made while the tool checked the restored file went into it too.
    EXPECT_GT(after.front(), backedUp);
    EXPECT_LE(after.front(), backedUp + 1 + qint64(duringRestore.size()));
    EXPECT_EQ(after.back(), after.front() + 9);
    a->close();
    EXPECT_EQ(counterOfTheDepartment(), after.back());
    // A backup never writes over a file.
    QProcess again;
    again.setProcessEnvironment(workstation(9));
    again.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup"),
        {QStringLiteral("--sqlite"), QStringLiteral("--folder"), folder.path(), QStringLiteral("--backup"), copy});
    ASSERT_TRUE(again.waitForFinished(kTimeoutMs));
    EXPECT_EQ(again.exitCode(), 1);
    EXPECT_TRUE(again.readAllStandardError().contains("exists already"));
}

} // namespace
