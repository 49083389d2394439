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
#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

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
    // pointing at the shared database (or the department's folder `at`),
    // written as the setup tool writes them.
    QProcessEnvironment workstation(int n, const QString& at = {})
    {
        const QString config = homes.filePath(QStringLiteral("ws%1/config").arg(n));
        const QString data = homes.filePath(QStringLiteral("ws%1/data").arg(n));
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        db::ConnectionConfig department = store->config();
        if (!at.isEmpty())
            department.dataDir = at;
        db::saveWorkstationConfig(department);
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
        while (first_.startsWith(QLatin1String("said: "))) {
            said_ << first_.mid(6);
            first_ = line();
        }
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning)
            kill();
    }
    // "ready", or "refused: <the words>".
    const QString& opening() const { return first_; }
    bool ready() const { return first_ == QLatin1String("ready"); }
    // What the opening said before it was ready (a log set aside).
    const QStringList& said() const { return said_; }
    qint64 pid() const { return process_.processId(); }
    // Asks for `count` numbers at once, to be read with answers().
    void ask(int count)
    {
        process_.write(QByteArray("draw\n").repeated(count));
        process_.waitForBytesWritten(kTimeoutMs);
    }
    // The answers to `count` numbers asked.
    QStringList answers(int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << line();
        return out;
    }
    // The whole answers the program wrote so far (a program stopped writes
    // no more).
    QStringList answersSoFar()
    {
        QStringList out;
        while (process_.waitForReadyRead(200)) {
        }
        while (process_.canReadLine())
            out << QString::fromUtf8(process_.readLine()).trimmed();
        return out;
    }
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
    QStringList said_;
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

    std::unique_ptr<Program> start(int n, const QString& at = {})
    {
        return std::make_unique<Program>(workstation(n, at));
    }

    struct ToolRun {
        int code = -1;
        QString out;
        QString err;
    };
    // The set-up tool on the department's folder (or `at`).
    ToolRun tool(const QStringList& arguments, const QString& at = {})
    {
        return command(QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup"),
                       QStringList{QStringLiteral("--sqlite"), QStringLiteral("--folder"),
                                   at.isEmpty() ? folder.path() : at} +
                           arguments);
    }
    ToolRun command(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.setProcessEnvironment(workstation(9));
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(kTimeoutMs)) << program.toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // The counter of the department in `at` as a program finds it there
    // (sound); throws where the opening is refused.
    static qint64 counterIn(const QString& at)
    {
        db::ConnectionConfig c;
        c.backend = db::Backend::SQLite;
        c.dataDir = at;
        auto d = db::Database::open(c);
        EXPECT_EQ(d->scalar("PRAGMA integrity_check").toString(), "ok");
        return d
            ->scalar("SELECT coalesce(max(Value), 0) FROM RADIOLOGY..tbCounters WHERE CounterName = ?",
                     {QStringLiteral("charge slip")})
            .toLongLong();
    }

    // A copy of the department's file made with every program closed: the
    // tool's backup (a file of its own) or a copy by hand (the same file).
    QString copyOfTheDepartment(bool byTheTool)
    {
        const QString made = homes.filePath(byTheTool ? "made-by-tool.db" : "made-by-hand.db");
        QFile::remove(made);
        if (byTheTool)
            EXPECT_EQ(tool({"--backup", made}).code, 0);
        else
            EXPECT_TRUE(QFile::copy(file, made));
        return made;
    }

    // What the openings of this process said of logs they set aside.
    static QStringList takeLogsSaid() { return db::takeLogsSetAside(); }

    // The logs set aside in a data folder.
    static QStringList setAsideIn(const QString& at)
    {
        QStringList out;
        for (const QString& name : QDir(at).entryList({"radiology.db-wal.of-file-*"}, QDir::Files))
            if (!name.endsWith("-logof"))
                out << name;
        return out;
    }

    // Every number told saved is in the department in `at`, or its opening
    // is refused in words that name both cases and the tool's decision,
    // nothing set aside; then the tool keeps the log with the file (the
    // folder was copied whole) and every number is there. Answers whether
    // the opening was refused.
    bool everyNumberIn(const QString& at, qint64 told)
    {
        QString refusal;
        try {
            EXPECT_GE(counterIn(at), told) << "numbers told saved are gone from " << at.toStdString();
            return false;
        } catch (const db::DepartmentFileGoneError& e) {
            refusal = e.advice();
            EXPECT_EQ(e.when(), db::DepartmentFileGoneError::When::LogNotKnown) << refusal.toStdString();
        }
        EXPECT_TRUE(refusal.contains("cannot tell whether that log is this file's own") &&
                    refusal.contains("copied, moved or restored whole") &&
                    refusal.contains("the file alone was put back") && refusal.contains("--keep-log") &&
                    refusal.contains("--set-log-aside"))
            << refusal.toStdString();
        EXPECT_TRUE(setAsideIn(at).isEmpty()) << "set aside on a guess";
        EXPECT_GT(QFileInfo(QDir(at).filePath("radiology.db-wal")).size(), 0) << "the log did not stay";
        const ToolRun kept = tool({QStringLiteral("--keep-log")}, at);
        EXPECT_EQ(kept.code, 0) << kept.err.toStdString();
        EXPECT_TRUE(kept.out.contains("is kept with the department's file")) << kept.out.toStdString();
        EXPECT_GE(counterIn(at), told) << "numbers told saved are gone from " << at.toStdString();
        return true;
    }

    // A whole folder copied as `cp` copies it.
    ToolRun copyFolder(const QStringList& how, const QString& from, const QString& to)
    {
        return command(QStringLiteral("cp"), how + QStringList{from, to});
    }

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

// The file removed under two programs and a backup put in its place; both
// programs killed. The log left is the removed file's: never read into the
// backup. A backup the set-up tool made is a file of its own, and the log
// is set aside at the next opening and said; a copy made by hand is the
// same department in an earlier state, which the program cannot tell from
// the folder copied whole: the opening is refused in words, and the
// administrator's decision sets the log aside.
TEST_F(FileUnderPrograms, ALogLeftByKilledProgramsOfARemovedFileIsNotReadIntoTheRestoredOne)
{
    for (const bool byTheTool : {true, false}) {
        SCOPED_TRACE(byTheTool ? "the tool's backup" : "a copy by hand");
        store->resetFromTemplate(QString(), {});
        const QString made = copyOfTheDepartment(byTheTool);
        auto a = start(0);
        auto b = start(1);
        ASSERT_TRUE(a->ready() && b->ready());
        std::vector<qint64> told;
        draw(*a, 10, told);
        draw(*b, 10, told);
        ASSERT_TRUE(QFile::remove(file));
        putInPlace(made);
        QStringList refusals;
        draw(*a, 1, told, &refusals);
        draw(*b, 1, told, &refusals);
        EXPECT_EQ(refusals.size(), 2);
        a->kill();
        b->kill();
        if (byTheTool) {
            auto c = start(2);
            ASSERT_TRUE(c->ready()) << c->opening().toStdString();
            ASSERT_EQ(c->said().size(), 1);
            EXPECT_TRUE(c->said().first().contains("was not this file's") &&
                        c->said().first().contains("--put-log-back"))
                << c->said().first().toStdString();
            c->close();
        } else {
            EXPECT_THROW(counterOfTheDepartment(), db::DepartmentFileGoneError);
            EXPECT_TRUE(setAsideIn(folder.path()).isEmpty());
            const ToolRun aside = tool({"--set-log-aside"});
            EXPECT_EQ(aside.code, 0) << aside.err.toStdString();
            EXPECT_TRUE(aside.out.contains("was set aside as")) << aside.out.toStdString();
        }
        EXPECT_EQ(counterOfTheDepartment(), 0) << "the restored department is the backup's";
        // The log of the removed file is kept aside, named with its file.
        EXPECT_EQ(setAsideIn(folder.path()).size(), 1) << folder.entryList().join(' ').toStdString();
        for (const QString& name : folder.entryList({"radiology.db-wal.of-file-*"}, QDir::Files))
            QFile::remove(folder.filePath(name));
    }
}

// A whole data folder copied after its programs ended without closing (a
// power cut, a crash), with `cp -a` on the same disk, onto another file
// system, or without the files' times: the copy opens with every number
// told saved, or is refused in words and the tool keeps the log with it.
// The programs' log took checkpoints meanwhile (more than 1,000 pages).
TEST_F(FileUnderPrograms, AFolderCopiedWholeAfterItsProgramsWereKilledKeepsEverySave)
{
    struct Road {
        const char* name;
        QStringList how;
        QString onto;
        bool refused;
    };
    QTemporaryDir otherDisk(QStringLiteral("/dev/shm/talvir-copy-XXXXXX"));
    ASSERT_TRUE(otherDisk.isValid());
    const Road roads[] = {{"cp -a", {"-a"}, homes.path(), false},
                          {"cp -a onto another file system", {"-a"}, otherDisk.path(), false},
                          {"cp -r, the times not kept", {"-r"}, homes.path(), true}};
    qint64 drawn = 0;
    int round = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto a = start(0);
        auto b = start(1);
        ASSERT_TRUE(a->ready() && b->ready()) << a->opening().toStdString() << b->opening().toStdString();
        const int each = round == 0 ? 600 : 40;
        const QDateTime written = QFileInfo(file).lastModified();
        a->ask(each);
        b->ask(each);
        std::vector<qint64> told;
        for (Program* p : {a.get(), b.get()})
            for (const QString& answer : p->answers(each))
                told.push_back(answer.toLongLong());
        a->kill();
        b->kill();
        expectNoneTwice(told);
        if (round == 0) {
            EXPECT_NE(QFileInfo(file).lastModified(), written) << "no checkpoint wrote the file";
        }
        drawn = *std::max_element(told.begin(), told.end());
        const QString copy = QDir(road.onto).filePath(QStringLiteral("copy%1").arg(round++));
        const ToolRun copied = copyFolder(road.how, folder.path(), copy);
        ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
        EXPECT_EQ(everyNumberIn(copy, drawn), road.refused);
        // The copy goes on from the next number, none told twice.
        auto c = start(2, copy);
        ASSERT_TRUE(c->ready()) << c->opening().toStdString();
        EXPECT_EQ(c->draw().toLongLong(), drawn + 1);
        c->close();
    }
    // The department itself, its programs killed, opens with them all.
    EXPECT_EQ(counterOfTheDepartment(), drawn);
}

// Three programs drawing flat out, all stopped at one moment and the folder
// copied as a disk holds it then (a power cut's moment, a snapshot), then
// let go: each copy holds every number told before that moment, or is
// refused in words until the tool keeps its log.
TEST_F(FileUnderPrograms, ACopyAtAFrozenMomentKeepsEverySaveToldBeforeIt)
{
    std::vector<std::unique_ptr<Program>> programs;
    for (int n = 0; n < 3; ++n) {
        programs.push_back(start(n));
        ASSERT_TRUE(programs.back()->ready()) << programs.back()->opening().toStdString();
    }
    std::vector<qint64> told;
    for (int moment = 0; moment < 4; ++moment) {
        SCOPED_TRACE(moment);
        constexpr int kAsked = 150;
        for (auto& p : programs)
            p->ask(kAsked);
        QThread::msleep(QRandomGenerator::global()->bounded(20, 250));
        for (auto& p : programs)
            ::kill(pid_t(p->pid()), SIGSTOP);
        std::vector<int> answered;
        for (auto& p : programs) {
            const QStringList before = p->answersSoFar();
            answered.push_back(int(before.size()));
            for (const QString& answer : before)
                told.push_back(answer.toLongLong());
        }
        const qint64 toldBefore = told.empty() ? 0 : *std::max_element(told.begin(), told.end());
        const QString copy = homes.filePath(QStringLiteral("frozen%1").arg(moment));
        const ToolRun copied = copyFolder({"-a"}, folder.path(), copy);
        for (auto& p : programs)
            ::kill(pid_t(p->pid()), SIGCONT);
        ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
        for (size_t i = 0; i < programs.size(); ++i)
            for (const QString& answer : programs[i]->answers(kAsked - answered[i]))
                told.push_back(answer.toLongLong());
        everyNumberIn(copy, toldBefore);
    }
    expectNoneTwice(told);
    for (auto& p : programs)
        p->kill();
    EXPECT_EQ(counterOfTheDepartment(), *std::max_element(told.begin(), told.end()));
}

// The data folder on a disk of its own; its programs killed, the disk
// detached and attached again under another device number (as a removable
// or network disk, or a volume mounted anew, can come back): the file is
// the same (its inode, its birth, its state), and every number is there.
TEST_F(FileUnderPrograms, ADiskBackUnderAnotherDeviceNumberKeepsEverySave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "attaching a loop device needs root";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
    const QString image = homes.filePath("disk.img");
    const QString mounted = homes.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(mounted));
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(64 * 1024 * 1024));
    }
    if (command("mkfs.ext4", {"-q", image}).code != 0)
        GTEST_SKIP() << "mkfs.ext4 is not here";
    QStringList attached;
    struct Guard {
        std::function<void()> cleanUp;
        ~Guard() { cleanUp(); }
    } detach{[&] {
        command("umount", {"-l", mounted});
        for (const QString& d : attached)
            command("losetup", {"-d", d});
    }};
    const auto attach = [&] {
        const ToolRun r = command("losetup", {"-f", "--show", image});
        if (r.code == 0)
            attached << r.out.trimmed();
        return r.code == 0 ? r.out.trimmed() : QString();
    };
    const QString first = attach();
    if (first.isEmpty() || command("mount", {first, mounted}).code != 0)
        GTEST_SKIP() << "no loop device may be attached here";
    const QString data = QDir(mounted).filePath("data");
    ASSERT_EQ(copyFolder({"-a"}, folder.path(), data).code, 0);
    auto a = start(0, data);
    auto b = start(1, data);
    ASSERT_TRUE(a->ready() && b->ready()) << a->opening().toStdString();
    std::vector<qint64> told;
    draw(*a, 30, told);
    draw(*b, 30, told);
    a->kill();
    b->kill();
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(data).filePath("radiology.db")).constData(), &before), 0);
    ASSERT_EQ(command("umount", {mounted}).code, 0);
    // Attached again while the first device still is: another number.
    const QString second = attach();
    ASSERT_FALSE(second.isEmpty());
    command("losetup", {"-d", first});
    attached.removeAll(first);
    ASSERT_EQ(command("mount", {second, mounted}).code, 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(data).filePath("radiology.db")).constData(), &after), 0);
    ASSERT_NE(after.st_dev, before.st_dev);
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(everyNumberIn(data, *std::max_element(told.begin(), told.end())))
        << "the same file on the same disk is its log's, whatever the disk's number";
}

// Another department's file put in place while the programs were killed:
// the next opening sets their log aside and says so, where and what to do;
// the department's own file put back is refused while its log lies aside,
// naming the tool's command, which puts it back: every number told is
// there, none told twice.
TEST_F(FileUnderPrograms, AnotherFileInPlaceWhileTheProgramsWereKilledLosesNothing)
{
    const QString other = homes.filePath("other.db");
    ASSERT_EQ(tool({"--backup", other}).code, 0); // a file of its own
    auto a = start(0);
    auto b = start(1);
    ASSERT_TRUE(a->ready() && b->ready());
    std::vector<qint64> told;
    draw(*a, 15, told);
    draw(*b, 15, told);
    const QString kept = homes.filePath("kept.db");
    ASSERT_EQ(std::rename(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()), 0);
    putInPlace(other);
    a->kill();
    b->kill();
    auto c = start(2);
    ASSERT_TRUE(c->ready()) << c->opening().toStdString();
    const QStringList aside = setAsideIn(folder.path());
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QDir::toNativeSeparators(folder.filePath(aside.first()));
    EXPECT_EQ(c->said().size(), 1) << "a log set aside was not said";
    for (const QString& said : c->said())
        EXPECT_TRUE(said.contains("set aside as " + asidePath) && said.contains("--put-log-back " + asidePath) &&
                    said.contains(" KB of saves"))
            << said.toStdString();
    c->close();
    ASSERT_EQ(std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(file).constData()), 0);
    auto d = start(3);
    ASSERT_FALSE(d->ready());
    EXPECT_TRUE(d->opening().contains("its own log, holding its last saves") &&
                d->opening().contains("--put-log-back " + asidePath))
        << d->opening().toStdString();
    const ToolRun back = tool({"--put-log-back", folder.filePath(aside.first())});
    EXPECT_EQ(back.code, 0) << back.err.toStdString();
    EXPECT_TRUE(back.out.contains("was put back")) << back.out.toStdString();
    auto e = start(3);
    ASSERT_TRUE(e->ready()) << e->opening().toStdString();
    const qint64 last = *std::max_element(told.begin(), told.end());
    EXPECT_EQ(e->draw().toLongLong(), last + 1) << "numbers told are gone from the department";
    e->close();
    expectNoneTwice(told);
}

// The set-up tool sets aside only a log that is not surely the file's own,
// and puts one back only beside the file it was set aside from, unchanged
// since.
TEST_F(FileUnderPrograms, TheToolPutsALogBackOnlyWhereItIsTheFilesOwnAndTheFileUnchanged)
{
    const QString other = homes.filePath("other.db");
    ASSERT_EQ(tool({"--backup", other}).code, 0);
    auto a = start(0);
    ASSERT_TRUE(a->ready());
    std::vector<qint64> told;
    draw(*a, 10, told);
    a->kill();
    ToolRun r = tool({"--set-log-aside"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("is the department file's own")) << r.err.toStdString();
    const QString kept = homes.filePath("kept.db");
    ASSERT_EQ(std::rename(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()), 0);
    putInPlace(other);
    EXPECT_EQ(counterOfTheDepartment(), 0);
    takeLogsSaid();
    const QStringList aside = setAsideIn(folder.path());
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = folder.filePath(aside.first());
    r = tool({"--put-log-back", asidePath});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("is not the department file's own")) << r.err.toStdString();
    ASSERT_EQ(std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(file).constData()), 0);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "INSERT INTO tbCounters (CounterName, Value) VALUES ('by hand', 1)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    r = tool({"--put-log-back", asidePath});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("has changed since the log")) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(asidePath)) << "the log was not kept aside";
}

// Every department file carries an identity of its own in its header: a
// new department, a file of an earlier version from its first opening
// alone, every backup the set-up tool makes; a restore keeps the department
// file's own.
TEST_F(FileUnderPrograms, EveryDepartmentFileCarriesAnIdentityOfItsOwn)
{
    const auto identity = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray header = f.read(64);
        return header.size() == 64 ? qFromBigEndian<quint32>(header.constData() + 60) : 0u;
    };
    const quint32 made = identity(file);
    EXPECT_NE(made, 0u) << "a new department";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(identity(file), 0u);
    counterOfTheDepartment();
    const quint32 given = identity(file);
    EXPECT_NE(given, 0u) << "a file of an earlier version opened alone";
    QFile note(file + "-logof");
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(note.readAll().startsWith("talvir-log 2 " + QByteArray::number(given) + ' '));
    const QString copy = homes.filePath("copy.db");
    ASSERT_EQ(tool({"--backup", copy}).code, 0);
    const quint32 backedUp = identity(copy);
    EXPECT_NE(backedUp, 0u);
    EXPECT_NE(backedUp, given) << "a backup is a file of its own";
    const ToolRun restored = tool({"--restore", copy});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    counterOfTheDepartment();
    EXPECT_EQ(identity(file), given) << "the department's file stays itself";
    EXPECT_EQ(identity(copy), backedUp);
}

// A file restored by hand with every program closed (a copy made by hand,
// or a backup of the tool's, in its own journal mode until a program opens
// it): the first program started on it claims the log for it, so that a
// second beside it is its log's too, and after a kill a start finds every
// number.
TEST_F(FileUnderPrograms, AFileRestoredByHandWithEveryProgramClosedIsItsLogsForEveryProgram)
{
    for (const bool byTheTool : {false, true}) {
        SCOPED_TRACE(byTheTool ? "the tool's backup" : "a copy by hand");
        store->resetFromTemplate(QString(), {});
        const QString made = copyOfTheDepartment(byTheTool);
        auto a = start(0);
        std::vector<qint64> before;
        draw(*a, 10, before);
        a->close();
        putInPlace(made);
        auto b = start(1);
        ASSERT_TRUE(b->ready()) << b->opening().toStdString();
        std::vector<qint64> told;
        draw(*b, 10, told);
        auto c = start(2);
        ASSERT_TRUE(c->ready()) << c->opening().toStdString();
        draw(*c, 10, told);
        draw(*b, 10, told);
        b->kill();
        c->kill();
        expectNoneTwice(told);
        EXPECT_EQ(counterOfTheDepartment(), 30) << "numbers told are gone from the department";
    }
}

// A restore takes only a department of this program, checked before a page
// is copied, and never the department's own file: whatever else it is
// given, it says what the file is not, in words of its own, and the
// department and the program at work on it go on untouched.
TEST_F(FileUnderPrograms, ARestoreTakesOnlyADepartmentOfThisProgram)
{
    const QString sound = homes.filePath("sound.db");
    ASSERT_EQ(tool({"--backup", sound}).code, 0);
    const auto sqliteFile = [](const QString& path, const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const QString text = homes.filePath("notes.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("the department's notes\n").repeated(400));
    }
    const QString cut = homes.filePath("cut.db");
    {
        QFile whole(sound);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile half(cut);
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(whole.read(whole.size() / 2));
    }
    const QString stranger = homes.filePath("stranger.db");
    sqliteFile(stranger, "CREATE TABLE tbSchemaMigrations (DatabaseName TEXT, Version INTEGER);"
                         "INSERT INTO tbSchemaMigrations VALUES ('RADIOLOGY', 1)");
    const QString later = homes.filePath("later.db");
    ASSERT_TRUE(QFile::copy(sound, later));
    sqliteFile(later, "INSERT INTO tbSchemaMigrations (DatabaseName, Version) VALUES ('RADIOLOGY', 100000)");
    const std::pair<QString, const char*> cases[] = {
        {text, "is not a department backup: it is not a database file"},
        {cut, "is not a department backup: it is damaged or cut short"},
        {stranger, "is not a department backup: it lacks the department's counters"},
        {later, "is not a department backup: it was made by a later version of the program"},
        {file, "is the department's own database file"},
    };
    auto a = start(0);
    ASSERT_TRUE(a->ready());
    std::vector<qint64> told;
    draw(*a, 5, told);
    for (const auto& [from, words] : cases) {
        SCOPED_TRACE(from.toStdString());
        const ToolRun r = tool({"--restore", from});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(words)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("is damaged. Close the program and restore")) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("was restored")) << r.out.toStdString();
        // The running program's next save goes into the department as it was.
        draw(*a, 1, told);
        EXPECT_EQ(told.back(), qint64(told.size()));
    }
    a->close();
    EXPECT_EQ(counterOfTheDepartment(), qint64(told.size()));
    EXPECT_TRUE(QDir(folder).entryList({"radiology.db.restoring-*"}).isEmpty()) << "the restore's copy stayed";
}

// The backup's and the restore's words for what befell them: a backup into
// a folder that does not exist, onto a read-only disk and onto a full one,
// each the backup's own; a restore of a backup with pages of another size
// restores it; a save that waits past its limit while a restore runs is
// told that a restore is running.
TEST_F(FileUnderPrograms, TheBackupAndTheRestoreSayWhatBefellThem)
{
    const QString missing = homes.filePath("no-such-folder/b.db");
    ToolRun r = tool({"--backup", missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("cannot be created: its folder " +
                               QDir::toNativeSeparators(homes.filePath("no-such-folder")) + " does not exist"))
        << r.err.toStdString();
    const QString disk = homes.filePath("small-disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString setup = QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup");
    const auto onDisk = [&](const QString& options) {
        return command("unshare", {"-m", "sh", "-c",
                                   QStringLiteral("mount -t tmpfs -o %1 none \"$1\" && exec \"$2\" --sqlite "
                                                  "--folder \"$3\" --backup \"$1/b.db\"")
                                       .arg(options),
                                   "sh", disk, setup, folder.path()});
    };
    r = onDisk("ro");
    if (r.err.contains("mount") || r.err.contains("unshare"))
        GTEST_SKIP() << "no disk of the test's own may be mounted here: " << r.err.toStdString();
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("the disk of its folder " + disk + " is read-only")) << r.err.toStdString();
    r = onDisk("size=64k");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("The disk that holds the backup's folder (" + disk + ") is full")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("database server")) << r.err.toStdString();

    // Another page size.
    auto a = start(0);
    ASSERT_TRUE(a->ready());
    std::vector<qint64> told;
    draw(*a, 3, told);
    const QString bigPages = homes.filePath("big-pages.db");
    ASSERT_EQ(tool({"--backup", bigPages}).code, 0);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(bigPages).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA page_size = 8192; VACUUM", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    draw(*a, 3, told);
    r = tool({"--restore", bigPages});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(a->draw().toLongLong(), 4) << "the restored department goes on from the backup's counter";
    a->close();

    // A save while a restore holds the file's write lock.
    QProcessEnvironment waiting = workstation(1);
    waiting.insert("TALVIR_WORKER_LOCK_WAIT_MS", "300");
    Program b(waiting);
    ASSERT_TRUE(b.ready()) << b.opening().toStdString();
    {
        const QByteArray markPath = QFile::encodeName(file + "-restoring");
        const int mark = ::open(markPath.constData(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(mark, 0);
        ASSERT_EQ(::flock(mark, LOCK_EX), 0);
        auto holder = store->open();
        holder->exec("BEGIN IMMEDIATE");
        const QString refused = b.draw();
        EXPECT_TRUE(refused.startsWith("refused: A restore of the department from a backup is running"))
            << refused.toStdString();
        holder->exec("ROLLBACK");
        ::unlink(markPath.constData());
        ::close(mark);
        // Busy without a restore is told as before.
        holder->exec("BEGIN IMMEDIATE");
        const QString busy = b.draw();
        EXPECT_FALSE(busy.contains("restore")) << busy.toStdString();
        holder->exec("ROLLBACK");
    }
    EXPECT_EQ(b.draw().toLongLong(), 5);
    b.close();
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
