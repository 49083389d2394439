// Several workstations, each a process of its own with its own settings,
// working on one department database at the same moment.
#include "platform/db/dbconfig.h"
#include "server/bootstrap.h"
#include "support/testdb.h"
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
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

} // namespace
