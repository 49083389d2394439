/*
 * Tests the database layer from the text of a statement up to the upkeep of the embedded backend's
 * files. Statements are written with hospital names such as RADIOLOGY..tbX and mapped to the
 * backend in use; DbTest gives its tests a store and an open connection of their own for values,
 * transactions, counters and procedures. The later tests open databases themselves, because they
 * damage, move or upgrade them and need control over when a connection closes. Tests about
 * SQLite's own files skip themselves on another backend.
 */
#include "platform/db/database.h"
#include "platform/db/departmentfile.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "support/testdb.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <sqlite3.h>
#include <thread>

using namespace talvir::db;
using talvir::test::TestDatabase;

namespace {

// A statement as the program writes it and the text expected for each backend.
struct NameCase {
    const char* sql;
    const char* sqlite;
    const char* postgres;
};

class DbNames : public ::testing::TestWithParam<NameCase> {};

// Compares texts alone: both backends' mappings are checked whichever one the tests run on, as no
// database is opened.
TEST_P(DbNames, MapsHospitalNamesOutsideLiterals)
{
    const auto& c = GetParam();
    EXPECT_EQ(mapSqlNames(QString::fromUtf8(c.sql), Backend::SQLite).toStdString(), c.sqlite);
    EXPECT_EQ(mapSqlNames(QString::fromUtf8(c.sql), Backend::PostgreSQL).toStdString(), c.postgres);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbNames,
    ::testing::Values(NameCase{"SELECT * FROM RADIOLOGY..tbRadiologyRequests", "SELECT * FROM main.tbRadiologyRequests",
                               "SELECT * FROM radiology.tbRadiologyRequests"},
                      NameCase{"select a.x from Patient_Data.dbo.tbMaster a", "select a.x from main.patient_data_tbMaster a",
                               "select a.x from patient_data.tbMaster a"},
                      NameCase{"SELECT 'RADIOLOGY..tbX' FROM BUILD_FILE..tbCoDoctor",
                               "SELECT 'RADIOLOGY..tbX' FROM main.build_file_tbCoDoctor",
                               "SELECT 'RADIOLOGY..tbX' FROM build_file.tbCoDoctor"},
                      NameCase{"SELECT * FROM Cardio..tbEcg", "SELECT * FROM main.cardio_tbEcg",
                               "SELECT * FROM cardio.tbEcg"},
                      NameCase{"SELECT t.col FROM t WHERE t.a = ?", "SELECT t.col FROM t WHERE t.a = ?",
                               "SELECT t.col FROM t WHERE t.a = ?"},
                      NameCase{"-- RADIOLOGY..x\nSELECT 1", "-- RADIOLOGY..x\nSELECT 1", "-- RADIOLOGY..x\nSELECT 1"}));

TEST(DbNames, ProcedureKeysIgnoreCaseAndOwner)
{
    // An owner left out between the dots and the owner dbo give the same key, and so do different
    // capitals.
    EXPECT_EQ(procedureKey("Radiology..Sp_RadioAccess"), procedureKey("RADIOLOGY.dbo.sp_radioaccess"));
    EXPECT_NE(procedureKey("Radiology..Sp_RadioAccess"), procedureKey("Radiology..Sp_RadioSetup"));
}

// Gives each test a new store with a counter table and a small table of people.
class DbTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        store = std::make_unique<TestDatabase>();
        // Kept so that a test can open further connections to the same store.
        config = store->config();
        db = Database::open(config);
        db->dialect().prepareDatabase(*db);
        db->ddl(
            "CREATE TABLE IF NOT EXISTS RADIOLOGY..tbCounters (CounterName CITEXT PRIMARY KEY, Value BIGINT NOT NULL)");
        // HospNum is CITEXT and compares without case, while LastName is plain TEXT. LastName and
        // Age may be null.
        db->ddl("CREATE TABLE PATIENT_DATA..tbPeople (HospNum CITEXT PRIMARY KEY, LastName TEXT, Age INTEGER)");
    }
    // Members are destroyed in reverse order, so the connection closes before the store it points
    // to goes. Keep db declared after store.
    std::unique_ptr<TestDatabase> store;
    ConnectionConfig config;
    std::unique_ptr<Database> db;
};

TEST_F(DbTest, ValuesAreBoundNeverSpliced)
{
    // Spliced into the INSERT, the quote in this name would end the literal and the rest would run
    // as a statement of its own. Bound, it is stored and found again letter for letter.
    const QString hostile = "O'Brien'); DROP TABLE tbPeople; --";
    db->exec("INSERT INTO PATIENT_DATA..tbPeople (HospNum, LastName, Age) VALUES (?, ?, ?)", {"H1", hostile, 40});
    const Result r = db->query("SELECT * FROM Patient_Data..tbPeople WHERE LastName = ?", {hostile});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().text("lastname"), hostile); // column names compare without case
    EXPECT_EQ(r.first().toInt("AGE"), 40);
}

TEST_F(DbTest, CodesCompareWithoutCaseAndNullsReadEmpty)
{
    db->exec("INSERT INTO PATIENT_DATA..tbPeople (HospNum, LastName) VALUES (?, ?)", {"h-77", QVariant()});
    const Result r = db->query("SELECT * FROM PATIENT_DATA..tbPeople WHERE HospNum = ?", {"H-77"});
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r.first().isNull("LastName"));
    // A null reads as an empty text or as 0, so only isNull tells it from a stored one. A column
    // that the result does not have throws instead of reading as empty.
    EXPECT_EQ(r.first().text("LastName"), "");
    EXPECT_EQ(r.first().toInt("Age"), 0);
    EXPECT_THROW(r.first().text("NoSuchColumn"), DbError);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommittedAndNestsAsSavepoints)
{
    {
        Transaction outer(*db);
        db->exec("INSERT INTO PATIENT_DATA..tbPeople (HospNum) VALUES (?)", {"A"});
        {
            // A transaction begun inside another is a savepoint: its end without a commit undoes B
            // alone, and the outer one can still commit A.
            Transaction inner(*db);
            db->exec("INSERT INTO PATIENT_DATA..tbPeople (HospNum) VALUES (?)", {"B"});
        } // inner rolled back
        outer.commit();
    }
    {
        Transaction t(*db);
        db->exec("INSERT INTO PATIENT_DATA..tbPeople (HospNum) VALUES (?)", {"C"});
    } // never committed
    const Result r = db->query("SELECT HospNum FROM PATIENT_DATA..tbPeople ORDER BY HospNum");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().text("HospNum"), "A");
    // Committed or not, each transaction has to take its level off the count again, or the next
    // one would pass for a nested one.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_F(DbTest, FailedStatementNamesTheErrorAndLeavesConnectionUsable)
{
    EXPECT_THROW(db->query("SELECT * FROM RADIOLOGY..tbDoesNotExist"), DbError);
    // The failed query must not leave the connection in a state that refuses the next statement.
    EXPECT_EQ(db->scalar("SELECT 1").toInt(), 1);
}

TEST_F(DbTest, CounterStartsAfterSeedAndCounts)
{
    // The seed gives the last number already in use, so the first draw is 42. The second draw is
    // 43 although the seed would still say 41: it counts only while the counter does not exist.
    auto seed = [](Database&) -> qint64 { return 41; };
    EXPECT_EQ(db->nextNumber("demo", seed), 42);
    EXPECT_EQ(db->nextNumber("demo", seed), 43);
    EXPECT_EQ(db->nextNumber("other"), 1);
}

TEST_F(DbTest, CounterRolledBackWithItsTransaction)
{
    {
        Transaction t(*db);
        EXPECT_EQ(db->nextNumber("slip"), 1);
    }
    // The draw was undone with its transaction, so 1 is given again and the numbers keep no gap.
    EXPECT_EQ(db->nextNumber("slip"), 1);
}

TEST_F(DbTest, TwoWorkstationsNeverDrawTheSameNumber)
{
    constexpr int workers = 4, draws = 40;
    // Sized before the threads start; each thread then appends to its own vector alone, so no lock
    // is needed.
    std::vector<std::vector<qint64>> got(workers);
    std::vector<std::thread> threads;
    // The worker's index is captured by value because the loop goes on changing w while the
    // threads run.
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            // It is opened inside the thread that uses it, since Qt allows a database connection
            // to be used only from the thread that created it.
            auto own = Database::open(config); // a connection of its own, as another workstation has
            for (int i = 0; i < draws; ++i)
                got[w].push_back(own->nextNumber("login"));
        });
    for (auto& t : threads)
        t.join();
    std::set<qint64> all;
    for (const auto& v : got)
        all.insert(v.begin(), v.end());
    // Four workers with 40 draws make 160. As many distinct numbers means none was drawn twice,
    // and a highest number of 160 means none was left out.
    EXPECT_EQ(all.size(), size_t(workers * draws));
    EXPECT_EQ(*all.rbegin(), workers * draws);
}

TEST_F(DbTest, ProceduresAreCalledByOriginalNameWithPositionalArguments)
{
    // The procedure reads argument 5 although the call passes one; a missing argument must read as
    // empty and not fail.
    Procedures::add("Radiology..spTest_Echo", talvir::db::Need::reads(), [](Database&, const ProcArgs& a) {
        return Result::make({"First", "Missing"}, {{a.text(0), a.text(5)}});
    });
    // The call differs from the registered name in capitals and in naming the owner, and still
    // finds the procedure.
    const Result r = db->call("RADIOLOGY.dbo.SPTEST_ECHO", {"x"});
    EXPECT_EQ(r.first().text("first"), "x");
    EXPECT_EQ(r.first().text("Missing"), "");
    EXPECT_THROW(db->call("Radiology..spNoSuchThing"), DbError);
}

// The workstation's own database files hold password hashes and patients:
// the folder and every file are its owner's only, the journals included.
TEST(DbOpen, TheDataFolderAndItsFilesAreTheOwnersOnly)
{
    QTemporaryDir home;
    ConnectionConfig c;
    // Neither folder of this path exists yet, so opening the database has to create them with the
    // right permissions.
    c.dataDir = home.filePath("share/talvir");
    auto db = Database::open(c);
    db->ddl("CREATE TABLE PATIENT_DATA..tbSecret (Hash TEXT)");
    // The transaction stays open while the files are listed, so the journal beside the database
    // file is there to be checked.
    Transaction tx(*db);
    db->exec("INSERT INTO PATIENT_DATA..tbSecret (Hash) VALUES (?)", {"x"});
    const QFileInfo folder(c.dataDir);
    // The mask keeps the bits for owner, group and others and leaves out Qt's separate set for the
    // current user. What remains must be the owner's alone: no bit for group or others may be set.
    EXPECT_EQ(folder.permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfoList files = QDir(c.dataDir).entryInfoList(QDir::Files);
    EXPECT_GE(files.size(), 2); // the department file and its write-ahead log
    for (const QFileInfo& f : files)
        EXPECT_EQ(f.permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner) << f.fileName().toStdString();
    tx.commit();
}

TEST(DbOpen, FileThatIsNotADatabaseIsNamedAndLeftAlone)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "about the embedded backend's files";
    QTemporaryDir dir;
    QFile f(dir.filePath("radiology.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes without SQLite's header, so the file cannot pass for a database, nor for an empty file
    // that SQLite would fill.
    const QByteArray junk(4096, 'x');
    f.write(junk);
    f.close();
    ConnectionConfig c;
    c.dataDir = dir.path();
    try {
        Database::open(c);
        FAIL() << "opened a file that is not a database";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("radiology.db")) << e.message().toStdString();
    }
    QFile back(dir.filePath("radiology.db"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The refusal must not have written to the file: a mistaken path may point at something else
    // that is worth keeping.
    EXPECT_EQ(back.readAll(), junk);
}

// A first page damaged past the file's header fails as the connection sets
// its journal up, after the file was read as a database: the words still
// name the file.
TEST(DbOpen, ADamagedFirstPageIsNamedInTheWords)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "about the embedded backend's files";
    QTemporaryDir dir;
    ConnectionConfig c;
    c.dataDir = dir.path();
    // The connection is a temporary and closes at the end of this statement, so the table is in
    // the file and nothing holds it open when it is damaged below.
    Database::open(c)->ddl("CREATE TABLE RADIOLOGY..tbSlips (No TEXT)");
    const QString file = QDir::toNativeSeparators(dir.filePath("radiology.db"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(100)); // the first page's own header, past the file's
    // The eight bytes start with the page's type, and 0xff is not a type SQLite knows. The file's
    // header before them stays valid, so the file is still taken for a database.
    f.write(QByteArray(8, '\xff'));
    f.close();
    try {
        Database::open(c);
        FAIL() << "opened a file whose first page is damaged";
    } catch (const DamagedDatabaseError& e) {
        EXPECT_EQ(e.where(), file);
        EXPECT_TRUE(e.advice().startsWith("The database (" + file + ") is damaged.")) << e.advice().toStdString();
    }
}

// SQLite goes on writing into a department file that lost its place in the
// data folder (removed, renamed, another put there by a restore) without an
// error, where nobody finds it again. A save after that, or a lone
// statement, is refused and said so, and nothing of it is kept anywhere;
// another connection of the program is refused too. At the close the file
// at the place is left as it was: no log of the one that went is read into
// it. A start finds the folder without its file and makes none.
TEST(DepartmentFile, ASaveAfterTheFileLostItsPlaceIsRefusedAndSaidSo)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "about the embedded backend's files";
    enum class Gone { Removed, Renamed, Replaced };
    const std::pair<const char*, Gone> cases[] = {
        {"removed", Gone::Removed}, {"renamed", Gone::Renamed}, {"replaced by another department's", Gone::Replaced}};
    // A save inside a transaction, so that the refusal has to come at the commit or before it.
    const auto save = [](Database& d, const char* slip) {
        Transaction tx(d);
        d.exec("INSERT INTO RADIOLOGY..tbSlips (No) VALUES (?)", {slip});
        tx.commit();
    };
    const auto slips = [](Database& d) {
        std::set<QString> out;
        for (const Row& r : d.query("SELECT No FROM RADIOLOGY..tbSlips"))
            out.insert(r.text("No"));
        return out;
    };
    // Makes a department with one slip saved and gives back its open connection.
    const auto department = [&](const ConnectionConfig& c, const char* slip) {
        auto d = Database::open(c);
        d->ddl("CREATE TABLE RADIOLOGY..tbSlips (No TEXT PRIMARY KEY)");
        save(*d, slip);
        return d;
    };
    for (const auto& [name, gone] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir home, elsewhere;
        ConnectionConfig c;
        c.dataDir = home.path();
        const QString file = home.filePath("radiology.db");
        auto d = department(c, "C10X");
        ConnectionConfig other;
        other.dataDir = elsewhere.path();
        // Closed at once, so that SQLite brings its log into the file and the file alone, moved
        // below, carries slip Z10X.
        department(other, "Z10X").reset();
        const QString moved = elsewhere.filePath("moved.db");
        switch (gone) {
        case Gone::Removed:
            ASSERT_TRUE(QFile::remove(file));
            break;
        case Gone::Renamed:
            ASSERT_TRUE(QFile::rename(file, moved));
            break;
        case Gone::Replaced:
            // std::rename puts the file over the one already there in a single step, which
            // QFile::rename refuses to do. The open connection keeps the old file, which no longer
            // has a name.
            ASSERT_EQ(std::rename(QFile::encodeName(elsewhere.filePath("radiology.db")).constData(),
                                  QFile::encodeName(file).constData()),
                      0);
            break;
        }
        try {
            save(*d, "C11X");
            ADD_FAILURE() << "a save into the file that lost its place was told saved";
        } catch (const DepartmentFileGoneError& e) {
            EXPECT_TRUE(e.advice().startsWith("The department's database file (" + QDir::toNativeSeparators(file) +
                                              ") was removed, renamed or replaced by another file while this "
                                              "program had it open, so nothing more can be saved into it."))
                << e.advice().toStdString();
        }
        // A lone statement commits by itself, without a Transaction, and has to be refused in the
        // same way.
        EXPECT_THROW(d->exec("INSERT INTO RADIOLOGY..tbSlips (No) VALUES (?)", {"C12X"}), DepartmentFileGoneError);
        // The first connection is still open here, so this is a second one of the same program.
        EXPECT_THROW(Database::open(c), DepartmentFileGoneError);
        // Reading through the old connection still works and shows the first slip alone: neither
        // C11X nor C12X was kept.
        EXPECT_EQ(slips(*d), std::set<QString>{"C10X"});
        // The close comes before the checks below because they look at what it leaves at the
        // file's place, and at a start with no connection open.
        d.reset();
        switch (gone) {
        case Gone::Removed:
            EXPECT_THROW(Database::open(c), DepartmentFileGoneError);
            EXPECT_FALSE(QFileInfo::exists(file)) << "a new department was made in its place";
            break;
        case Gone::Renamed: {
            // The renamed file is whole: a department of its own.
            QTemporaryDir back;
            // The file gets its usual name back in a new folder, since a data folder is opened by
            // that name.
            ASSERT_TRUE(QFile::rename(moved, back.filePath("radiology.db")));
            ConnectionConfig found;
            found.dataDir = back.path();
            EXPECT_EQ(slips(*Database::open(found)), std::set<QString>{"C10X"});
            break;
        }
        case Gone::Replaced: {
            auto restored = Database::open(c);
            // The other department's slip alone: had the old connection's log been read into this
            // file, C10X could appear or quick_check could fail. The save after it shows that the
            // restored file takes new slips.
            EXPECT_EQ(slips(*restored), std::set<QString>{"Z10X"});
            EXPECT_EQ(restored->scalar("PRAGMA quick_check").toString(), "ok");
            save(*restored, "C11X");
            EXPECT_EQ(slips(*restored), (std::set<QString>{"C11X", "Z10X"}));
            break;
        }
        }
    }
}

// A commit refused because the file left its place is told as that even
// where the file is back by the time the failure is put into words: the
// file comes back here as SQLite undoes the refused commit.
TEST(DepartmentFile, ACommitRefusedAsTheFileComesBackIsToldAsTheFiles)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "about the embedded backend's files";
    QTemporaryDir home;
    ConnectionConfig c;
    c.dataDir = home.path();
    auto d = Database::open(c);
    d->ddl("CREATE TABLE RADIOLOGY..tbSlips (No TEXT PRIMARY KEY)");
    struct Places {
        QByteArray file, away;
        bool back = false;
    } places{QFile::encodeName(home.filePath("radiology.db")), QFile::encodeName(home.filePath("away.db"))};
    // The Qt driver hands out its SQLite handle as a pointer inside a variant, so constData()
    // points to that pointer and one more step reaches the handle itself.
    sqlite3* native = *static_cast<sqlite3* const*>(d->qt().driver()->handle().constData());
    // SQLite calls this hook as it rolls a transaction back, so the file returns after the commit
    // was refused and before the error is worded. The callback is a plain C function and cannot
    // capture, so the paths reach it through the pointer given last.
    sqlite3_rollback_hook(
        native,
        [](void* p) {
            auto* places = static_cast<Places*>(p);
            places->back = std::rename(places->away.constData(), places->file.constData()) == 0;
        },
        &places);
    ASSERT_EQ(std::rename(places.file.constData(), places.away.constData()), 0);
    for (const bool lone : {false, true}) {
        SCOPED_TRACE(lone ? "a lone statement" : "a save");
        places.back = false;
        // The hook of the first pass brought the file back, so it is moved away again for the
        // second. For the first pass that was done before the loop.
        if (lone) {
            ASSERT_EQ(std::rename(places.file.constData(), places.away.constData()), 0);
        }
        try {
            if (lone) {
                d->exec("INSERT INTO RADIOLOGY..tbSlips (No) VALUES (?)", {"C11X"});
            } else {
                Transaction tx(*d);
                d->exec("INSERT INTO RADIOLOGY..tbSlips (No) VALUES (?)", {"C10X"});
                tx.commit();
            }
            ADD_FAILURE() << "a commit into the file away from its place was told saved";
        } catch (const DepartmentFileGoneError& e) {
            EXPECT_TRUE(e.advice().contains("was removed, renamed or replaced by another file"))
                << e.advice().toStdString();
        } catch (const DbError& e) {
            ADD_FAILURE() << "told as: " << e.message().toStdString();
        }
        // Without this the test could pass with the file still away, which is the easier case and
        // not the one meant here.
        EXPECT_TRUE(places.back) << "the file did not come back during the refused commit";
    }
    // The hook points at places, which is destroyed before d because it was declared after it.
    // Left in place, a rollback at the connection's close would use an object that is gone.
    sqlite3_rollback_hook(native, nullptr, nullptr);
    // Neither the save's C10X nor the lone statement's C11X is in the file that came back.
    EXPECT_EQ(d->scalar("SELECT count(*) FROM RADIOLOGY..tbSlips").toInt(), 0);
}

TEST(DbMigrations, ApplyOnceRefuseNewerAndLeaveNothingOfAFailedUpgrade)
{
    // The steps of this test leave the registry as they found it, so that
    // later tests of the same process migrate without them.
    struct Forget {
        // A destructor does this so that it also happens when the test stops early. Being declared
        // first, it runs after the connection and the store are gone.
        ~Forget()
        {
            for (int v = 1; v <= 3; ++v)
                Migrations::remove("LABORATORY", v);
        }
    } forget;
    TestDatabase store;
    auto db = store.open();
    Migrations::add(
        {"LABORATORY", 1, "first", [](Database& d) { d.ddl("CREATE TABLE LABORATORY..tbMigA (X INTEGER)"); }});
    migrate(*db);
    // The step creates its table without IF NOT EXISTS, so running it a second time would throw.
    migrate(*db); // nothing left to do
    EXPECT_EQ(appliedVersion(*db, "LABORATORY"), 1);

    // A good step followed by a broken one: neither stays.
    Migrations::add(
        {"LABORATORY", 2, "good", [](Database& d) { d.ddl("CREATE TABLE LABORATORY..tbMigB (X INTEGER)"); }});
    Migrations::add({"LABORATORY", 3, "broken", [](Database& d) {
                         d.ddl("CREATE TABLE LABORATORY..tbMigC (X INTEGER)");
                         d.ddl("THIS IS NOT SQL");
                     }});
    // Step 2 works by itself but belongs to the same upgrade as the broken step 3. Its table must
    // go too, and the version stays at 1.
    EXPECT_THROW(migrate(*db), DbError);
    EXPECT_FALSE(db->tableExists("LABORATORY..tbMigB"));
    EXPECT_FALSE(db->tableExists("LABORATORY..tbMigC"));
    EXPECT_EQ(appliedVersion(*db, "LABORATORY"), 1);

    // Records a version far above the steps known here, as a later program would leave it. The
    // broken step 3 is still registered, so the word "newer" also shows that the versions are
    // compared before any step is run.
    db->exec("INSERT INTO RADIOLOGY..tbSchemaMigrations (DatabaseName, Version) VALUES ('STATION', 99)");
    try {
        migrate(*db);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("newer")) << e.message().toStdString();
    }
}

// SQLite plans from the statistics that ANALYZE keeps and gathers none by
// itself (without them it took a section's index for as selective as a
// patient's): an upgrade samples every table, and a connection that closes
// samples again a table it queried that has none yet or grew far past them.
TEST(DbMigrations, TheEmbeddedPlannerGetsStatisticsAtUpgradesAndAsTablesGrow)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "the server gathers its own statistics";
    struct Forget {
        ~Forget() { Migrations::remove("LABORATORY", 1); }
    } forget;
    TestDatabase store;
    // The rows the statistics give a table's index; 0 without statistics.
    const auto rowsOf = [](Database& d, const char* index) {
        // SQLite creates sqlite_stat1 with the first ANALYZE; before that a query on it would
        // throw.
        if (!d.tableExists("main.sqlite_stat1"))
            return 0;
        // The statistics of an index are numbers in one text, the table's rows first: 3000 rows
        // over 3 values read "3000 1000", of which the first part is taken. The leading % lets the
        // index carry a prefix before its name.
        return d.scalar("SELECT stat FROM main.sqlite_stat1 WHERE idx LIKE ?", {QStringLiteral("%%1").arg(index)})
            .toString()
            .section(u' ', 0, 0)
            .toInt();
    };
    Migrations::add({"LABORATORY", 1, "a table of many rows and one still empty", [](Database& d) {
                         for (const char* t : {"A", "B"}) {
                             d.ddl(QStringLiteral("CREATE TABLE LABORATORY..tbStat%1 (K INTEGER, V INTEGER)").arg(t));
                             d.createIndex(QStringLiteral("LABORATORY..tbStat%1").arg(t),
                                           QStringLiteral("ix_Stat%1_V").arg(t), "V");
                         }
                         // i % 3 spreads 3000 rows evenly over three values, 1000 for each.
                         for (int i = 0; i < 3000; ++i)
                             d.exec("INSERT INTO LABORATORY..tbStatA (K, V) VALUES (?, ?)", {i, i % 3});
                     }});
    {
        auto db = store.open();
        migrate(*db);
        // The bound is well below the 3000 rows because a sampled count may be an estimate.
        EXPECT_GE(rowsOf(*db, "ix_StatA_V"), 1000);
        // Table B was still empty at the upgrade, so there are no statistics for its index yet.
        EXPECT_EQ(rowsOf(*db, "ix_StatB_V"), 0);
        Transaction tx(*db);
        for (int i = 0; i < 3000; ++i)
            db->exec("INSERT INTO LABORATORY..tbStatB (K, V) VALUES (?, ?)", {i, i % 3});
        tx.commit();
        // Besides checking the rows, this query uses B's index on this connection, which makes B a
        // table to sample when the connection closes at the end of the block.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM LABORATORY..tbStatB WHERE V = ?", {1}).toInt(), 1000);
    }
    auto db = store.open();
    // Read on a new connection: the statistics were written as the last one closed, with no
    // upgrade in between.
    EXPECT_GE(rowsOf(*db, "ix_StatB_V"), 1000);
    migrate(*db); // nothing to do: the statistics stand
    EXPECT_GE(rowsOf(*db, "ix_StatB_V"), 1000);
}

} // namespace
