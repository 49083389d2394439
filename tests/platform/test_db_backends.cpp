// What callers rely on behaving the same on the embedded backend and on a
// department's PostgreSQL server: this executable runs once on each.
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/pgping.h"
#include "platform/db/procedures.h"
#include "support/ownserver.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <utility>

using namespace talvir::db;
using talvir::Money;
using talvir::test::TestDatabase;

namespace {

class DbBackend : public ::testing::Test {
  protected:
    void SetUp() override
    {
        store = std::make_unique<TestDatabase>();
        db = store->open();
        // The layer's own writers here are judged by nobody.
        db->actAsSystem();
        db->dialect().prepareDatabase(*db);
        db->ddl("CREATE TABLE PATIENT_DATA..tbTypes (Id IDENTITY, Code CITEXT NOT NULL UNIQUE, Name TEXT,"
                " At DATETIME, Amount MONEY, Active FLAG DEFAULT 0, Qty INTEGER)");
    }
    std::unique_ptr<TestDatabase> store;
    std::unique_ptr<Database> db;
};

TEST_F(DbBackend, BoundValuesReadBackAsCallersExpect)
{
    const QDateTime at(QDate(2024, 2, 29), QTime(13, 45, 10, 678));
    const QString name = "O'Brien \\' \"--; Ñiño";
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name, At, Amount, Active, Qty) VALUES (?, ?, ?, ?, ?, ?)",
             {"ab-1", name, at, Money::fromText("1234.50").toVariant(), true, "12"});
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name, At, Amount, Active, Qty) VALUES (?, ?, ?, ?, ?, ?)",
             {"AB-2", QVariant(), QVariant(), QVariant(), false, QVariant()});
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, At, Amount) VALUES (?, ?, ?)",
             {"ab-3", QDate(2024, 3, 1), 350.0});

    const Result r = db->query("SELECT * FROM PATIENT_DATA..tbTypes ORDER BY Id");
    ASSERT_EQ(r.size(), 3);
    const Row& full = r[0];
    EXPECT_EQ(full.toInt("Id"), 1); // identities count from one
    EXPECT_EQ(r[2].toInt("Id"), 3);
    EXPECT_EQ(full.dateTime("At"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))); // seconds are kept
    EXPECT_EQ(full.text("At"), "2024-02-29 13:45:10");
    EXPECT_EQ(full.text("Amount"), "1234.5");
    EXPECT_EQ(Money::fromDouble(full.toDouble("Amount")), Money::fromCents(123450));
    EXPECT_TRUE(full.flag("Active"));
    EXPECT_EQ(full.toInt("Qty"), 12);
    EXPECT_EQ(full.text("Name"), name);
    EXPECT_EQ(db->scalar("SELECT Code FROM PATIENT_DATA..tbTypes WHERE Name = ?", {name}).toString(), "ab-1");

    const Row& empty = r[1];
    for (const char* column : {"Name", "At", "Amount", "Qty"}) {
        EXPECT_TRUE(empty.isNull(column)) << column;
        EXPECT_EQ(empty.text(column), "") << column;
        EXPECT_EQ(empty.toInt(column), 0) << column;
    }
    EXPECT_FALSE(empty.dateTime("At").isValid());
    EXPECT_FALSE(empty.flag("Active"));

    EXPECT_EQ(r[2].dateTime("At"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(r[2].text("Amount"), "350");
}

TEST_F(DbBackend, CodesNamesAndPatternsCompareWithoutCase)
{
    for (const auto& [code, name] : {std::pair{"xr-001", "Santos"}, {"XR-002", "dela Cruz"}, {"ct-001", "SANTOS"}})
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)", {code, name});
    struct Case {
        const char* where;
        QVariant value;
        int rows;
    };
    const Case cases[] = {
        {"Code = ?", "XR-001", 1},       {"Code = 'Xr-002'", {}, 1},   {"Code IN (?, 'CT-001')", "xr-002", 2},
        {"Code LIKE ?", "xr%", 2},       {"Name LIKE ?", "santos", 2}, // plain text too, in patterns
        {"Name NOT LIKE ?", "%CRUZ", 2}, {"Code > ?", "X", 2},         // ordered without case
        {"Code = ?", "XR-001 ", 0},                                    // trailing blanks count on both backends
    };
    for (const Case& c : cases) {
        const QVariantList params = c.value.isValid() ? QVariantList{c.value} : QVariantList{};
        EXPECT_EQ(
            db->query(QStringLiteral("SELECT Id FROM PATIENT_DATA..tbTypes WHERE %1").arg(c.where), params).size(),
            c.rows)
            << c.where;
    }
    const Result ordered = db->query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code");
    EXPECT_EQ(ordered[0].text("Code"), "ct-001");
    EXPECT_EQ(ordered[2].text("Code"), "XR-002");
    // A key differing only in case is the same key.
    EXPECT_THROW(db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"XR-001"}), DbError);
}

TEST_F(DbBackend, FlagsDatesAndUpsertsReadTheSameInSql)
{
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Active, At) VALUES (?, ?, ?)",
             {"A", true, QDateTime(QDate(2024, 5, 1), QTime(8, 0))});
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Active, At) VALUES (?, ?, ?)",
             {"B", false, QDateTime(QDate(2024, 5, 2), QTime(8, 0))});
    EXPECT_EQ(db->scalar("SELECT Code FROM PATIENT_DATA..tbTypes WHERE Active = 1").toString(), "A");
    EXPECT_EQ(db->scalar("SELECT Code FROM PATIENT_DATA..tbTypes WHERE Active = ?", {false}).toString(), "B");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes WHERE At >= ? AND At < ?",
                         {QDate(2024, 5, 1), QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59))})
                  .toInt(),
              1);
    const char* upsert = "INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?) "
                         "ON CONFLICT (Code) DO UPDATE SET Name = excluded.Name";
    db->exec(upsert, {"a", "first"});
    db->exec(upsert, {"C", "new"});
    EXPECT_EQ(db->scalar("SELECT Name FROM PATIENT_DATA..tbTypes WHERE Code = 'A'").toString(), "first");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), 3);

    const QDateTime now = db->serverNow();
    EXPECT_TRUE(now.isValid());
    EXPECT_EQ(now.time().msec(), 0); // the time of record is kept to the second
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(DbBackend, FailedStatementInASavepointLeavesTheOuterTransactionUsable)
{
    Transaction outer(*db);
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"A"});
    {
        Transaction inner(*db);
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"B"});
        EXPECT_THROW(db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"a"}), DbError);
    } // rolled back to its savepoint
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"C"});
    outer.commit();
    const Result r = db->query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].text("Code"), "A");
    EXPECT_EQ(r[1].text("Code"), "C");
}

TEST_F(DbBackend, FailedProcedureInATransactionUndoesItsOwnWorkOnly)
{
    Procedures::add("Patient_Data..spTest_InsertTwice", Need::anyUser(), [](Database& d, const ProcArgs& a) {
        d.exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {a.text(0)});
        d.exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {a.text(0)}); // a duplicate key
        return Result();
    });
    Transaction tx(*db);
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"A"});
    // A caller that only logs the failure and carries on, as the action log does.
    EXPECT_THROW(db->call("Patient_Data..spTest_InsertTwice", {"B"}), DbError);
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"C"});
    tx.commit();
    QStringList codes;
    for (const Row& r : db->query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code"))
        codes << r.text("Code");
    EXPECT_EQ(codes, QStringList({"A", "C"}));
}

// A save that lets any failure end it runs its row-locked procedures without
// savepoints: a failure there undoes the whole save, drawn number included.
// A rule that catches what it calls and goes on keeps its savepoints.
TEST_F(DbBackend, ASaveThatAnyFailureEndsUndoesItWholeAndKeepsTheSavepointsOfARuleThatCatches)
{
    migrate(*db);
    Procedures::addRowLocked("Patient_Data..spTest_InsertLocked", Need::anyUser(), [](Database& d, const ProcArgs& a) {
        d.exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {a.text(0)});
        return Result();
    });
    Procedures::add("Patient_Data..spTest_InsertOrGoOn", Need::anyUser(), [](Database& d, const ProcArgs& a) {
        try {
            d.call("Patient_Data..spTest_InsertLocked", {a.text(0)});
        } catch (const DbError&) {
        }
        d.exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {a.text(1)});
        return Result();
    });
    auto codes = [&] {
        QStringList out;
        for (const Row& r : db->query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code"))
            out << r.text("Code");
        return out;
    };
    for (const Writers writers : {Writers::Rows, Writers::OneAtATime}) {
        {
            Transaction tx(*db, writers, Failures::FailTheSave);
            db->nextNumber("test.failsWhole");
            db->call("Patient_Data..spTest_InsertLocked", {"A"});
            EXPECT_THROW(db->call("Patient_Data..spTest_InsertLocked", {"a"}), DbError); // a duplicate key
        }
        EXPECT_EQ(codes(), QStringList());
        {
            Transaction tx(*db, writers, Failures::FailTheSave);
            db->call("Patient_Data..spTest_InsertLocked", {"A"});
            db->call("Patient_Data..spTest_InsertOrGoOn", {"a", "B"});
            db->call("Patient_Data..spTest_InsertLocked", {"C"});
            tx.commit();
        }
        EXPECT_EQ(codes(), QStringList({"A", "B", "C"}));
        db->exec("DELETE FROM PATIENT_DATA..tbTypes");
    }
    EXPECT_EQ(db->nextNumber("test.failsWhole"), 1); // no failed save consumed a number
}

// Inside a save that any failure ends, a procedure runs without a savepoint
// of its own; such a save nested in another is undone whole by its own
// savepoint, and the save around it goes on with its savepoints.
TEST_F(DbBackend, ANestedSaveThatAnyFailureEndsIsUndoneWholeAndItsProceduresTakeNoSavepoints)
{
    Procedures::add("Patient_Data..spTest_Insert", Need::anyUser(), [](Database& d, const ProcArgs& a) {
        d.exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {a.text(0)});
        return Result();
    });
    Transaction outer(*db);
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"A"});
    {
        Transaction inner(*db, Writers::OneAtATime, Failures::FailTheSave);
        const quint64 before = db->statementsSent();
        db->call("Patient_Data..spTest_Insert", {"B"});
        EXPECT_EQ(db->statementsSent() - before, 1u) << "the procedure's statement alone";
        EXPECT_THROW(db->call("Patient_Data..spTest_Insert", {"b"}), DbError); // a duplicate key
    }
    const quint64 before = db->statementsSent();
    db->call("Patient_Data..spTest_Insert", {"C"});
    EXPECT_EQ(db->statementsSent() - before, 3u) << "a procedure of a recoverable save keeps its savepoint";
    outer.commit();
    Procedures::remove("Patient_Data..spTest_Insert");
    QStringList codes;
    for (const Row& r : db->query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code"))
        codes << r.text("Code");
    EXPECT_EQ(codes, QStringList({"A", "C"}));
}

// A writer called outside a transaction writes in one of its own, whatever
// form its writes take: a first write inside a WITH, writes after its own
// inner transaction was undone, a number drawn where a save's draw would
// carry the commit. Failing at its last write, it keeps nothing, and the
// number it drew goes back.
TEST_F(DbBackend, AWriterCalledAloneKeepsNothingOfAChangeThatFailsWhateverFormItsWritesTake)
{
    migrate(*db);
    const QString insert = "INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)";
    const struct {
        const char* what;
        std::function<void(Database&)> writes; // ends with a duplicate key
    } writers[] = {
        {"its first write inside a WITH",
         [&](Database& d) {
             d.exec("WITH c AS (SELECT ? AS Code) INSERT INTO PATIENT_DATA..tbTypes (Code) SELECT Code FROM c", {"A"});
             d.exec(insert, {"a"});
         }},
        {"writing on after its own transaction was undone",
         [&](Database& d) {
             try {
                 Transaction tx(d);
                 d.exec(insert, {"A"});
                 d.exec(insert, {"a"});
                 tx.commit();
             } catch (const DbError&) {
             }
             d.exec(insert, {"B"});
             d.exec(insert, {"b"});
         }},
        {"a number drawn as a save draws its last",
         [&](Database& d) {
             Transaction tx(d);
             d.exec(insert, {"A"});
             tx.commitWith([&] { d.nextNumber("test.wholeCall"); });
             d.exec(insert, {"a"});
         }},
    };
    db->nextNumber("test.wholeCall");
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        Procedures::add("Patient_Data..spTest_Whole", Need::anyUser(), [&](Database& d, const ProcArgs&) {
            w.writes(d);
            return Result();
        });
        EXPECT_THROW(db->call("Patient_Data..spTest_Whole", {}), ConstraintError);
        Procedures::remove("Patient_Data..spTest_Whole");
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(store->open()->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), 0);
        db->exec("DELETE FROM PATIENT_DATA..tbTypes");
    }
    EXPECT_EQ(db->nextNumber("test.wholeCall"), 2) << "the failed writer's draw was kept";
}

// A writer called alone whose first write is refused before it is sent (a
// value holding a NUL, a table it names missing) leaves no transaction
// begun behind it: the connection's next lone statement is committed by
// itself, seen at once by another connection.
TEST_F(DbBackend, AWriterCalledAloneRefusedAtItsFirstWriteLeavesNoTransactionBegun)
{
    const struct {
        const char* what;
        QString sql;
        QVariantList values;
    } refused[] = {
        {"a value holding a NUL", "INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {QString("x") + QChar(0)}},
        {"a table that is not there", "UPDATE PATIENT_DATA..tbNotThere SET Code = ?", {"x"}},
    };
    auto other = store->open();
    int lone = 0;
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        Procedures::add("Patient_Data..spTest_Refused", Need::anyUser(), [&](Database& d, const ProcArgs&) {
            d.exec(r.sql, r.values);
            return Result();
        });
        EXPECT_THROW(db->call("Patient_Data..spTest_Refused", {}), DbError);
        Procedures::remove("Patient_Data..spTest_Refused");
        EXPECT_EQ(db->transactionDepth(), 0);
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {QStringLiteral("lone%1").arg(++lone)});
        EXPECT_EQ(other->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), lone)
            << "the lone statement was not committed";
    }
}

// A statement is prepared once per connection and its columns read once; a
// schema change on the connection makes both afresh, so "SELECT *" sees a
// new column. A procedure's rows stop at the caller's limit, and a value
// kept per connection is read once, never kept when nothing was read.
// What a savepoint level keeps in the transaction's memo (a paid line
// stamped by a procedure that runs inside) goes when the level is undone,
// and passes to the level around it when it is released.
TEST_F(DbBackend, WhatAnUndoneSavepointKeptInTheMemoGoesWithIt)
{
    const auto kept = [&](const QString& key) { return db->transactionMemo(key, [] { return QVariant(); }).isValid(); };
    const auto keep = [&](const QString& key) { db->transactionMemo(key, [] { return QVariant(true); }); };
    Transaction save(*db);
    keep("outer");
    {
        Transaction undone(*db);
        keep("undone");
        {
            Transaction released(*db);
            keep("released inside the undone");
            released.commit();
        }
        EXPECT_TRUE(kept("released inside the undone"));
    }
    {
        Transaction released(*db);
        keep("released");
        released.commit();
    }
    EXPECT_TRUE(kept("outer"));
    EXPECT_TRUE(kept("released"));
    EXPECT_FALSE(kept("undone"));
    EXPECT_FALSE(kept("released inside the undone"));
}

TEST_F(DbBackend, PreparedStatementsAndKeptValuesFollowTheSchema)
{
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES ('A', 'one'), ('B', 'two'), ('C', 'three')");
    const QString all = "SELECT * FROM PATIENT_DATA..tbTypes WHERE Code = ?";
    EXPECT_EQ(db->query(all, {"A"}).first().text("name"), "one");
    EXPECT_FALSE(db->query(all, {"B"}).first().has("Extra"));
    db->ddl("ALTER TABLE PATIENT_DATA..tbTypes ADD COLUMN Extra TEXT");
    db->exec("UPDATE PATIENT_DATA..tbTypes SET Extra = Name || '!'");
    EXPECT_EQ(db->query(all, {"B"}).first().text("Extra"), "two!");

    Procedures::add("Patient_Data..spTest_Codes", Need::reads(), [](Database& d, const ProcArgs& a) {
        // One procedure that honours the limit and one way that does not.
        if (a.text(0) == "limit")
            return d.query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code LIMIT ?", {a.rowsWanted()});
        return d.query("SELECT Code FROM PATIENT_DATA..tbTypes ORDER BY Code");
    });
    for (const char* how : {"limit", "all"}) {
        EXPECT_EQ(db->call("Patient_Data..spTest_Codes", {how}, 2).size(), 2) << how;
        EXPECT_EQ(db->call("Patient_Data..spTest_Codes", {how}).size(), 3) << how;
    }
    Procedures::remove("Patient_Data..spTest_Codes");

    int reads = 0;
    const auto read = [&] {
        ++reads;
        return db->scalar("SELECT Name FROM PATIENT_DATA..tbTypes WHERE Code = 'Z'");
    };
    EXPECT_FALSE(db->memo("z", read).isValid());
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES ('Z', 'last')");
    EXPECT_EQ(db->memo("z", read).toString(), "last");
    EXPECT_EQ(db->memo("z", read).toString(), "last");
    EXPECT_EQ(reads, 2);
}

// Callers act on the kind of a failure (a busy database is worth another try,
// a lost connection is not) without reading driver texts; every kind is still
// a DbError for the catch sites that need not tell them apart.
TEST_F(DbBackend, FailuresComeAsTypedErrorsThatKeepTheStatementForTheLog)
{
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"A"});
    const auto kindOf = [](const std::function<void()>& f) -> std::pair<DbErrorKind, QString> {
        try {
            f();
        } catch (const DbError& e) {
            return {e.kind(), e.message()};
        }
        return {DbErrorKind::Other, "no error"};
    };
    const auto constraint = kindOf([&] { db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"a"}); });
    EXPECT_EQ(constraint.first, DbErrorKind::Constraint) << constraint.second.toStdString();
    EXPECT_TRUE(constraint.second.contains("INSERT INTO")) << constraint.second.toStdString();
    EXPECT_FALSE(constraint.second.contains("'a'")); // bound values stay out of the text
    EXPECT_EQ(kindOf([&] { db->exec("INSERT INTO PATIENT_DATA..tbTypes (Name) VALUES ('no code')"); }).first,
              DbErrorKind::Constraint);
    const auto missing = kindOf([&] { db->query("SELECT NoSuchColumn FROM PATIENT_DATA..tbTypes"); });
    EXPECT_EQ(missing.first, DbErrorKind::MissingPart);
    EXPECT_TRUE(missing.second.contains("NoSuchColumn", Qt::CaseInsensitive)) << missing.second.toStdString();
    const auto other = kindOf([&] { db->query("SELEC Code FROM PATIENT_DATA..tbTypes"); });
    EXPECT_EQ(other.first, DbErrorKind::Other) << other.second.toStdString();
    EXPECT_NE(other.second, "no error");
    EXPECT_THROW(db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"a"}), ConstraintError);

    // Another workstation holds the writer's lock longer than this one waits.
    auto other_station = store->open();
    Transaction held(*other_station);
    other_station->exec("UPDATE PATIENT_DATA..tbTypes SET Qty = 1");
    ConnectionConfig impatient = store->config();
    impatient.lockWaitMs = 50;
    db = Database::open(impatient);
    const auto busy = kindOf([&] {
        Transaction tx(*db);
        db->exec("UPDATE PATIENT_DATA..tbTypes SET Qty = 2");
        tx.commit();
    });
    EXPECT_EQ(busy.first, DbErrorKind::Busy) << busy.second.toStdString();
    try {
        Transaction tx(*db);
    } catch (const BusyError& e) {
        EXPECT_EQ(e.advice(), "The database is busy, try again.");
    }
    held.commit();
    EXPECT_EQ(other_station->scalar("SELECT Qty FROM PATIENT_DATA..tbTypes").toInt(), 1);

    // A connection closed here stays closed (one the server ends is opened
    // again: see AConnectionTheServerEndedIsOpenedAgainOutsideATransactionOnly).
    db->close();
    const auto lost = kindOf([&] { db->query("SELECT Code FROM PATIENT_DATA..tbTypes"); });
    EXPECT_EQ(lost.first, DbErrorKind::ConnectionLost) << lost.second.toStdString();
    EXPECT_THROW(db->query("SELECT Code FROM PATIENT_DATA..tbTypes"), ConnectionLostError);
}

// A statement the database refuses as it runs, not on the way to it: told
// as what failed, in a sentence a clerk reads (a table gone, a full disk, a
// database that may not be written), never as a server that cannot be
// reached, on the embedded file above all, which has no server. Each comes
// at the statement's step: prepared before, it meets the failure as it runs.
TEST_F(DbBackend, AStatementThatFailsAsItRunsIsToldAsWhatFailed)
{
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES ('A')");
    auto station = store->open();
    const QString read = "SELECT COUNT(*) FROM PATIENT_DATA..tbTypes";
    ASSERT_EQ(station->scalar(read).toInt(), 1);

    // The table dropped by another connection after the statement was prepared.
    db->ddl("CREATE TABLE PATIENT_DATA..tbGone (Code TEXT)");
    const QString gone = "SELECT COUNT(*) FROM PATIENT_DATA..tbGone";
    ASSERT_EQ(station->scalar(gone).toInt(), 0);
    db->ddl("DROP TABLE PATIENT_DATA..tbGone");
    try {
        station->scalar(gone);
        ADD_FAILURE() << "a statement on a dropped table answered";
    } catch (const MissingPartError& e) {
        // Named as the program names it, without the driver's words
        // ("no such table: main.", "relation ... does not exist").
        EXPECT_EQ(e.part().toLower().toStdString(), "the table patient_data..tbgone");
        EXPECT_TRUE(e.advice().startsWith("The database lacks a part that this program uses")) << e.advice().toStdString();
        EXPECT_TRUE(e.message().contains("tbGone", Qt::CaseInsensitive)) << e.message().toStdString();
    } catch (const DbError& e) {
        ADD_FAILURE() << "told as " << int(e.kind()) << ": " << e.advice().toStdString() << " " << e.message().toStdString();
    }
    try {
        station->scalar("SELECT NoSuchCode FROM PATIENT_DATA..tbTypes");
        ADD_FAILURE() << "a statement naming a missing column answered";
    } catch (const MissingPartError& e) {
        EXPECT_EQ(e.part().toLower().toStdString(), "the column nosuchcode");
    }
    // The connection is whole: the next statement runs.
    EXPECT_EQ(station->scalar(read).toInt(), 1);
    if (db->backend() != Backend::SQLite)
        return;

    const QString folder = QDir::toNativeSeparators(store->config().dataDir);
    // The file may grow no more (as on a full disk): SQLITE_FULL as the
    // insert runs; the transaction is undone whole.
    station->exec("PRAGMA max_page_count = 1"); // as many pages as the file has now
    const QString insert = "INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)";
    try {
        Transaction tx(*station);
        station->exec(insert, {"B", QString(1 << 20, u'x')});
        tx.commit();
        ADD_FAILURE() << "a row larger than the room left was written";
    } catch (const DiskFullError& e) {
        EXPECT_EQ(e.where(), folder);
        EXPECT_EQ(e.advice(), QString("The disk that holds this workstation's database (%1) is full: nothing more can "
                                      "be written to it. Make room on that disk, or call the department's "
                                      "administrator.")
                                  .arg(folder));
    } catch (const DbError& e) {
        ADD_FAILURE() << "told as " << int(e.kind()) << ": " << e.advice().toStdString() << " " << e.message().toStdString();
    }
    station->exec("PRAGMA max_page_count = 1073741823");
    EXPECT_EQ(station->scalar(read).toInt(), 1);

    // A database that may not be written (as a read-only file or disk):
    // SQLITE_READONLY as the insert runs.
    station->exec("PRAGMA query_only = 1");
    try {
        station->exec(insert, {"C", "c"});
        ADD_FAILURE() << "a read-only database was written";
    } catch (const NoWriteAccessError& e) {
        EXPECT_EQ(e.where(), folder);
        EXPECT_TRUE(e.advice().startsWith(QString("This workstation's user may not write in the data folder (%1)")
                                              .arg(folder)))
            << e.advice().toStdString();
    } catch (const DbError& e) {
        ADD_FAILURE() << "told as " << int(e.kind()) << ": " << e.advice().toStdString() << " " << e.message().toStdString();
    }
    station->exec("PRAGMA query_only = 0");
    station->exec(insert, {"C", "c"});
    EXPECT_EQ(station->scalar(read).toInt(), 2);
}

// The embedded database on a disk that really fills up (a small memory disk,
// mounted where the machine lets this test mount one): the save that meets
// the full disk is told so, and once room is made the next one is written.
TEST_F(DbBackend, AFullDiskIsToldAsAFullDisk)
{
    if (db->backend() != Backend::SQLite)
        GTEST_SKIP() << "the server's disk is the server's";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mount = QStandardPaths::findExecutable("mount");
    QProcess mounting;
    mounting.start(mount, {"-t", "tmpfs", "-o", "size=1m", "tmpfs", dir.path()});
    if (mount.isEmpty() || !mounting.waitForFinished(60000) || mounting.exitCode() != 0)
        GTEST_SKIP() << "no small disk can be mounted here: " << mounting.readAllStandardError().toStdString();
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute("umount", {path}); }
    } unmount{dir.path()};
    ConnectionConfig small = store->config();
    small.dataDir = dir.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(small.dataDir));
    std::unique_ptr<Database> d;
    {
        d = Database::open(small);
        d->actAsSystem();
        d->dialect().prepareDatabase(*d);
        d->ddl("CREATE TABLE PATIENT_DATA..tbNotes (Id IDENTITY, Note TEXT)");
    }
    // Another file takes part of the disk: removed, it makes room.
    const QString filler = dir.path() + "/filler";
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(256 * 1024, 'f')), 256 * 1024);
    }
    const QString insert = "INSERT INTO PATIENT_DATA..tbNotes (Note) VALUES (?)";
    int written = 0;
    bool full = false;
    for (int i = 0; i < 64 && !full; ++i) {
        try {
            Transaction tx(*d);
            d->exec(insert, {QString(64 * 1024, QChar(u'a' + i % 26))});
            tx.commit();
            ++written;
        } catch (const DiskFullError& e) {
            full = true;
            EXPECT_EQ(e.where(), QDir::toNativeSeparators(small.dataDir));
            EXPECT_TRUE(e.advice().contains("is full")) << e.advice().toStdString();
        } catch (const DbError& e) {
            ADD_FAILURE() << "told as " << int(e.kind()) << ": " << e.advice().toStdString() << " "
                          << e.message().toStdString();
            break;
        }
    }
    ASSERT_TRUE(full) << written << " notes of 64 KB filled no 1 MB disk";
    EXPECT_GT(written, 0);
    // What was written stays, nothing of the refused save.
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbNotes").toInt(), written);
    ASSERT_TRUE(QFile::remove(filler));
    d->exec(insert, {"room made"});
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbNotes").toInt(), written + 1);
    d.reset();
}

// The server ends a workstation's connection (it restarted, or an
// administrator ended its process): the next statement outside a
// transaction opens it again as open() opened it, with the session's
// settings and command time-out and every statement prepared afresh; who
// acts stays, and so does who proved his identity here (a screen that asked
// for it still counts on it). Inside a transaction nothing is tried
// again: each further statement of it fails, the server has undone all of
// it, and once it is rolled back the next statement goes on. While the
// server cannot be reached each statement fails saying the program keeps
// trying, and the first one after it is back works.
TEST_F(DbBackend, AConnectionTheServerEndedIsOpenedAgainOutsideATransactionOnly)
{
    if (db->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never disconnected";
    auto admin = store->open();
    const auto endTheConnection = [&] {
        const qint64 pid = db->scalar("SELECT pg_backend_pid()").toLongLong();
        EXPECT_TRUE(admin->scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
        return pid;
    };
    const QStringList settings = {"search_path",    "client_min_messages", "lock_timeout",
                                  "DateStyle",      "jit",                 "max_parallel_workers_per_gather",
                                  "statement_timeout"};
    const auto settingsOf = [&](Database& d) {
        QStringList values;
        for (const QString& setting : settings)
            values << setting + '=' + d.scalar("SELECT current_setting(?)", {setting}).toString();
        return values;
    };
    auto fresh = store->open();
    fresh->setCommandTimeout(7);
    db->setCommandTimeout(7);
    db->setActingUser("E1002");
    db->prove(Database::Proof::Verifier, "E2001");
    const QString lookUp = "SELECT Name FROM PATIENT_DATA..tbTypes WHERE Code = ?";
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)", {"a", "kept"});
    EXPECT_EQ(db->scalar(lookUp, {"a"}).toString(), "kept");

    const qint64 ended = endTheConnection();
    EXPECT_EQ(db->scalar(lookUp, {"a"}).toString(), "kept"); // prepared again on the new connection
    EXPECT_NE(db->scalar("SELECT pg_backend_pid()").toLongLong(), ended);
    EXPECT_EQ(settingsOf(*db), settingsOf(*fresh));
    EXPECT_EQ(db->actingUser(), "E1002");
    EXPECT_EQ(db->proved(Database::Proof::Verifier), "E2001");

    // Ended inside a save, in a savepoint of it.
    {
        Transaction save(*db);
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"b"});
        Transaction inner(*db);
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"c"});
        endTheConnection();
        EXPECT_THROW(db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"d"}), ConnectionLostError);
        EXPECT_THROW(db->scalar(lookUp, {"a"}), ConnectionLostError);
        EXPECT_THROW(inner.commit(), ConnectionLostError);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), 1);
    {
        Transaction save(*db);
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code) VALUES (?)", {"b"});
        save.commit();
    }
    EXPECT_EQ(fresh->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), 2);

    // The server away: the database accepts no connection for a while (as
    // the server's administrator says from another of its databases).
    const auto server = Database::open(talvir::test::testServerConfig("postgres"));
    const QString allow = QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(store->config().database);
    struct Reopen {
        Database& server;
        QString allow;
        ~Reopen() { QSqlQuery(server.qt()).exec(allow.arg("true")); }
    } reopen{*server, allow};
    QSqlQuery refuse(server->qt());
    ASSERT_TRUE(refuse.exec(allow.arg("false"))) << refuse.lastError().text().toStdString();
    endTheConnection();
    for (int tries = 0; tries < 2; ++tries) {
        try {
            db->scalar(lookUp, {"a"});
            ADD_FAILURE() << "read without a connection";
        } catch (const ConnectionLostError& e) {
            EXPECT_TRUE(e.advice().contains("keeps trying")) << e.advice().toStdString();
            EXPECT_FALSE(e.advice().contains("Close the program")) << e.advice().toStdString();
        }
    }
    ASSERT_TRUE(QSqlQuery(server->qt()).exec(allow.arg("true")));
    EXPECT_EQ(db->scalar(lookUp, {"a"}).toString(), "kept");
    EXPECT_EQ(settingsOf(*db), settingsOf(*fresh));
}

// Text with a NUL never reaches a driver (PostgreSQL refuses it, SQLite's
// tools cut text at it): the same typed refusal on both backends.
TEST_F(DbBackend, TextHoldingANulIsRefusedBeforeItReachesTheDriver)
{
    EXPECT_THROW(
        db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)", {"A", QString("x") + QChar(0) + "y"}),
        UnstorableTextError);
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)", {"B", "tab\there\nand a line"});
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT Name FROM PATIENT_DATA..tbTypes").toString(), "tab\there\nand a line");
}

// The layer binds and reads values itself, on the driver's connection:
// every value reads as Qt's driver reads it (its type, null or not, its
// value, its time zone), so callers see what they always saw.
TEST_F(DbBackend, ValuesReadAsQtsDriverReadsThem)
{
    const QString insert =
        "INSERT INTO PATIENT_DATA..tbTypes (Code, Name, At, Amount, Active, Qty) VALUES (?, ?, ?, ?, ?, ?)";
    db->exec(insert, {"a", "Ñiño 'x' \\ \"", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)), 1234.5, true, 12});
    db->exec(insert, {"b", QString(""), QDate(2024, 3, 1), 0.1, false, -7});
    db->exec(insert, {"c", QString(), QVariant(), QVariant(), QVariant(), QVariant()});
    // A text the row before holds too, one of its length but not the same,
    // an empty one after an empty one, a text after a null one: each reads
    // as it is, though rows share a text that repeats.
    for (const auto& [code, name] : {std::pair{"d", QString("abc")},
                                     {"e", QString("abc")},
                                     {"f", QString("abd")},
                                     {"g", QString("")},
                                     {"h", QString("")},
                                     {"i", QString()},
                                     {"j", QString("abd")}})
        db->exec(insert, {code, name, QVariant(), QVariant(), QVariant(), QVariant()});
    const bool pg = db->backend() == Backend::PostgreSQL;
    QStringList columns = {"Id",
                           "Code",
                           "Name",
                           "At",
                           "Amount",
                           "Active",
                           "Qty",
                           "CAST(Qty AS BIGINT)",
                           "CAST(Amount AS DOUBLE PRECISION)",
                           "Qty * 1.5",
                           "Active = 1",
                           "UPPER(Code)",
                           "CAST(NULL AS INTEGER)",
                           "CAST(NULL AS TEXT)",
                           "COUNT(*) OVER ()"};
    if (pg)
        columns << "CAST(At AS DATE)"
                << "CAST(At AS TIME)"
                << "CAST(At AS TIMESTAMPTZ)"
                << "convert_to(Name, 'UTF8')"
                << "CAST(Amount AS REAL)"
                << "CAST('NaN' AS NUMERIC)"
                << "CAST(NULL AS BYTEA)"
                << "CAST(NULL AS BOOLEAN)"
                << "CAST(NULL AS TIMESTAMP)"
                << "CAST(Qty AS SMALLINT)";
    else
        columns << "CAST(Name AS BLOB)"
                << "zeroblob(0)"
                << "1e308 * 10";
    const QString sql = "SELECT " + columns.join(", ") + " FROM PATIENT_DATA..tbTypes ORDER BY Id";

    const Result ours = db->query(sql);
    QSqlQuery qt(db->qt());
    qt.setForwardOnly(true);
    ASSERT_TRUE(qt.exec(db->mapSql(sql))) << qt.lastError().text().toStdString();
    ASSERT_EQ(ours.size(), 10);
    for (const Row& row : ours) {
        ASSERT_TRUE(qt.next());
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant mine = row.at(c), theirs = qt.value(c);
            const std::string what = (columns[c] + " of " + row.text("Code")).toStdString();
            EXPECT_EQ(mine.metaType(), theirs.metaType())
                << what << ": " << mine.typeName() << " / " << theirs.typeName();
            EXPECT_EQ(mine.isNull(), theirs.isNull()) << what;
            if (mine.typeId() == QMetaType::Double && qIsNaN(mine.toDouble()))
                EXPECT_TRUE(qIsNaN(theirs.toDouble())) << what;
            else
                EXPECT_EQ(mine, theirs) << what << ": " << mine.toString().toStdString() << " / "
                                        << theirs.toString().toStdString();
            if (mine.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(mine.toDateTime().offsetFromUtc(), theirs.toDateTime().offsetFromUtc()) << what;
            }
        }
    }
    QStringList names;
    for (int c = 0; c < qt.record().count(); ++c)
        names << qt.record().fieldName(c);
    EXPECT_EQ(ours.columnNames(), names);
    qt.finish();
    if (pg) { // the layer's own statements, prepared on the server under its names
        EXPECT_GT(
            db->scalar("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'talvir!_%' ESCAPE '!'").toInt(),
            0);
    }
}

// The server's dates are read with their era, as its timestamps are: a date
// BC is no date the program takes and comes as the server's text (as
// infinity and a year past 9999 do), never as the same day AD.
TEST_F(DbBackend, ADateBCIsReadAsTheServerWritesItNeverAsTheSameDayAD)
{
    if (db->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps dates as the text written, which the readers of dates judge";
    const Result r = db->query("SELECT CAST('2026-12-16' AS DATE), CAST('2026-12-16 BC' AS DATE),"
                               " CAST('0001-01-01 BC' AS DATE), CAST('infinity' AS DATE),"
                               " CAST('10000-01-01' AS DATE), CAST('2026-12-16 00:00:00 BC' AS TIMESTAMP)");
    ASSERT_EQ(r.size(), 1);
    const Row& row = r.first();
    EXPECT_EQ(row.at(0), QVariant(QDate(2026, 12, 16)));
    const char* const written[] = {"2026-12-16 BC", "0001-01-01 BC", "infinity", "10000-01-01",
                                   "2026-12-16 00:00:00 BC"};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(row.at(c), QVariant(QString::fromLatin1(written[c - 1]))) << written[c - 1];
}

// A statement whose third row fails fails whole: the rows before it are
// never handed back as the whole answer.
TEST_F(DbBackend, AStatementThatFailsAfterItsFirstRowsFailsWhole)
{
    const QString failing =
        db->backend() == Backend::PostgreSQL ? "1 / (x - 3)" : "abs(x - 3 - 9223372036854775807 - 1)";
    const QString sql = "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 5)"
                        " SELECT x, " +
                        failing + " AS y FROM s";
    EXPECT_THROW(db->query(sql), DbError);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PATIENT_DATA..tbTypes").toInt(), 0); // the connection goes on
}

// A null text binds as NULL and an empty one as empty text, on both
// backends; a procedure is found by any spelling of its name, and what the
// next call finds follows the registry (added late, registered again,
// removed) whatever spelling called it before.
TEST_F(DbBackend, NullTextIsNullAndProceduresFollowTheRegistry)
{
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)", {"null", QString()});
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Name) VALUES (?, ?)", {"empty", QString("")});
    EXPECT_EQ(db->scalar("SELECT Code FROM PATIENT_DATA..tbTypes WHERE Name IS NULL").toString(), "null");
    EXPECT_EQ(db->scalar("SELECT Code FROM PATIENT_DATA..tbTypes WHERE Name = ?", {""}).toString(), "empty");

    const auto answering = [](const QString& text) {
        return [text](Database&, const ProcArgs&) { return Result::make({"Answer"}, {{text}}); };
    };
    const auto answer = [&](const QString& name) { return db->call(name).first().text("Answer"); };
    EXPECT_THROW(db->call("RADIOLOGY..SPTEST_AGAIN"), DbError);
    Procedures::add("Radiology..spTest_Again", Need::reads(), answering("first"));
    EXPECT_EQ(answer("RADIOLOGY..SPTEST_AGAIN"), "first");
    EXPECT_EQ(answer("Radiology.dbo.spTest_Again"), "first");
    Procedures::add("radiology..sptest_again", Need::reads(), answering("second"));
    EXPECT_EQ(answer("RADIOLOGY..SPTEST_AGAIN"), "second");
    Procedures::remove("RADIOLOGY.dbo.spTest_Again");
    EXPECT_THROW(db->call("RADIOLOGY..SPTEST_AGAIN"), DbError);
    EXPECT_THROW(db->call("Radiology.dbo.spTest_Again"), DbError);
}

// A rule that reads a value, decides and writes it back inside a transaction
// never loses another workstation's write.
TEST_F(DbBackend, CommandTimeoutCancelsALongStatementOnTheServer)
{
    db->setCommandTimeout(1);
    if (db->backend() == Backend::PostgreSQL) {
        EXPECT_EQ(db->scalar("SELECT current_setting('statement_timeout')").toString(), "1s");
        EXPECT_THROW(db->query("SELECT pg_sleep(3)"), DbError);
    }
    EXPECT_EQ(db->scalar("SELECT 1").toInt(), 1); // still usable afterwards
}

TEST_F(DbBackend, ReadDecideWriteInATransactionLosesNoUpdate)
{
    db->exec("INSERT INTO PATIENT_DATA..tbTypes (Code, Qty) VALUES ('BAL', 0)");
    constexpr int workers = 4, rounds = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            try {
                auto own = Database::open(store->config());
                for (int i = 0; i < rounds; ++i) {
                    Transaction tx(*own);
                    const int qty = own->scalar("SELECT Qty FROM PATIENT_DATA..tbTypes WHERE Code = 'BAL'").toInt();
                    own->exec("UPDATE PATIENT_DATA..tbTypes SET Qty = ? WHERE Code = 'BAL'", {qty + 1});
                    tx.commit();
                }
            } catch (const DbError&) {
                ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(db->scalar("SELECT Qty FROM PATIENT_DATA..tbTypes WHERE Code = 'BAL'").toInt(), workers * rounds);
}

// Draws of a counter run beside each other (their transactions only lock
// rows), but never beside a rule that reads the counter, decides and writes
// it, nor inside one: a rule begun within a draw's transaction makes it one at
// a time. A draw alone is a save of its own; one inside a save holds the
// counter until the save commits. Nothing is lost and no number comes twice.
TEST_F(DbBackend, RowLockedSavesNeverRunBesideARuleThatReadsAndWrites)
{
    migrate(*db);
    db->nextNumber("mixed");
    enum class Work { Draw, DrawInASave, Rule, RuleInsideADraw };
    const Work kinds[] = {Work::Draw, Work::Draw, Work::DrawInASave, Work::Rule, Work::RuleInsideADraw};
    constexpr int rounds = 20;
    std::vector<std::thread> threads;
    std::vector<std::vector<qint64>> drawn(std::size(kinds));
    std::atomic<int> failures{0};
    for (size_t w = 0; w < std::size(kinds); ++w)
        threads.emplace_back([&, w] {
            try {
                auto own = Database::open(store->config());
                for (int i = 0; i < rounds; ++i) {
                    if (kinds[w] == Work::Draw) {
                        drawn[w].push_back(own->nextNumber("mixed"));
                        continue;
                    }
                    if (kinds[w] == Work::DrawInASave) {
                        Transaction save(*own, Writers::Rows);
                        drawn[w].push_back(own->nextNumber("mixed"));
                        own->nextNumber("other");
                        save.commit();
                        continue;
                    }
                    Transaction outer(*own, kinds[w] == Work::Rule ? Writers::OneAtATime : Writers::Rows);
                    Transaction rule(*own);
                    const qint64 value =
                        own->scalar("SELECT Value FROM RADIOLOGY..tbCounters WHERE CounterName = 'mixed'").toLongLong();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    own->exec("UPDATE RADIOLOGY..tbCounters SET Value = ? WHERE CounterName = 'mixed'", {value + 1});
                    rule.commit();
                    outer.commit();
                }
            } catch (const DbError& e) {
                ADD_FAILURE() << e.message().toStdString();
                ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(db->scalar("SELECT Value FROM RADIOLOGY..tbCounters WHERE CounterName = 'mixed'").toLongLong(),
              1 + qint64(std::size(kinds)) * rounds);
    std::set<qint64> numbers;
    for (const auto& mine : drawn) {
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        numbers.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(numbers.size(), size_t(3 * rounds));
}

// Several workstations starting at once on a new database (or after an
// upgrade) apply each step exactly once, and none of them fails.
TEST(DbBackendMigrations, WorkstationsStartingTogetherApplyEachStepOnce)
{
    struct Forget {
        ~Forget()
        {
            Migrations::remove("STATION", 1);
            Migrations::remove("STATION", 2);
        }
    } forget;
    Migrations::add({"STATION", 1, "log book", [](Database& d) {
                         d.ddl("CREATE TABLE STATION..tbLogBook (Id IDENTITY, Remarks CITEXT, At DATETIME)");
                         d.exec("INSERT INTO STATION..tbLogBook (Remarks) VALUES ('created')");
                     }});
    Migrations::add({"STATION", 2, "log book user",
                     [](Database& d) { d.ddl("ALTER TABLE STATION..tbLogBook ADD COLUMN UserID CITEXT"); }});
    TestDatabase store;
    constexpr int workers = 4;
    std::vector<std::thread> threads;
    std::vector<QString> errors(workers);
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            try {
                auto own = Database::open(store.config());
                migrate(*own);
            } catch (const DbError& e) {
                errors[w] = e.message();
            }
        });
    for (auto& t : threads)
        t.join();
    for (const QString& e : errors)
        EXPECT_EQ(e.toStdString(), "");
    auto db = store.open();
    EXPECT_EQ(appliedVersion(*db, "STATION"), 2);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM STATION..tbLogBook").toInt(), 1);
    EXPECT_TRUE(db->columnExists("Station..tbLogBook", "userid"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM RADIOLOGY..tbSchemaMigrations WHERE DatabaseName = 'station'").toInt(),
              2);
}

// A workstation that found a step missing and then waited for the writer
// lock, while another applied that step, applies it no second time: once it
// holds the lock it looks again. The other holds the lock with the step
// applied until the first is seen waiting for it, so the window is met every
// run.
TEST(DbBackendMigrations, AStepAppliedWhileAWorkstationWaitedForTheLockIsNotAppliedAgain)
{
    struct Forget {
        ~Forget() { Migrations::remove("STATION", 1); }
    } forget;
    TestDatabase store;
    migrate(*store.open()); // the layer's own tables, before the step exists
    Migrations::add({"STATION", 1, "log book", [](Database& d) {
                         d.ddl("CREATE TABLE STATION..tbLogBook (Id IDENTITY, Remarks CITEXT)");
                         d.exec("INSERT INTO STATION..tbLogBook (Remarks) VALUES ('created')");
                     }});
    auto first = store.open();
    Transaction holding(*first);
    migrate(*first);

    auto late = store.open();
    std::atomic<bool> waiting{false};
    std::function<bool()> seenWaiting;
    std::unique_ptr<Database> watcher;
    if (store.config().backend == Backend::SQLite) {
        // The late workstation's begin finds the lock taken and waits in its busy handler.
        sqlite3* handle = *static_cast<sqlite3* const*>(late->qt().driver()->handle().constData());
        sqlite3_busy_handler(
            handle,
            [](void* flag, int tries) {
                static_cast<std::atomic<bool>*>(flag)->store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return tries < 60000 ? 1 : 0;
            },
            &waiting);
        seenWaiting = [&] { return waiting.load(); };
    } else {
        const qint64 pid = late->scalar("SELECT pg_backend_pid()").toLongLong();
        watcher = store.open();
        seenWaiting = [&, pid] {
            return watcher->scalar("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted", {pid}).toInt() > 0;
        };
    }
    QString error;
    std::thread starting([&] {
        try {
            migrate(*late);
        } catch (const DbError& e) {
            error = e.message();
        }
    });
    bool seen = false;
    for (int i = 0; i < 60000 && !seen; ++i) {
        seen = seenWaiting();
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    holding.commit();
    starting.join();
    ASSERT_TRUE(seen) << "the late workstation never waited for the lock";
    EXPECT_EQ(error.toStdString(), "");
    EXPECT_EQ(first->scalar("SELECT count(*) FROM STATION..tbLogBook").toInt(), 1);
    EXPECT_EQ(
        first->scalar("SELECT count(*) FROM RADIOLOGY..tbSchemaMigrations WHERE DatabaseName = 'station'").toInt(), 1);
}

// A department upgraded between two landings that numbered their steps out of
// order holds a higher step without a lower one: the next start applies the
// lower one (every step not recorded, in number order), and never again.
TEST(DbBackendMigrations, AStepBelowTheLastAppliedIsStillApplied)
{
    struct Forget {
        ~Forget()
        {
            for (int v : {1, 2, 3})
                Migrations::remove("STATION", v);
        }
    } forget;
    Migrations::add({"STATION", 1, "log book",
                     [](Database& d) { d.ddl("CREATE TABLE STATION..tbLogBook (Id IDENTITY, Remarks CITEXT)"); }});
    Migrations::add({"STATION", 3, "log book user",
                     [](Database& d) { d.ddl("ALTER TABLE STATION..tbLogBook ADD COLUMN UserID CITEXT"); }});
    TestDatabase store;
    migrate(*store.open());
    // The step that another landing numbered 2 arrives after 3 was applied.
    Migrations::add({"STATION", 2, "log book shift", [](Database& d) {
                         d.ddl("ALTER TABLE STATION..tbLogBook ADD COLUMN Shift CITEXT");
                         d.exec("INSERT INTO STATION..tbLogBook (Remarks) VALUES ('step 2')");
                     }});
    {
        auto db = store.open();
        migrate(*db);
        migrate(*db);
    }
    auto db = store.open();
    EXPECT_TRUE(db->columnExists("Station..tbLogBook", "shift"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM STATION..tbLogBook").toInt(), 1);
    EXPECT_EQ(db->query("SELECT Version FROM RADIOLOGY..tbSchemaMigrations WHERE DatabaseName = 'station' "
                        "ORDER BY Version")
                  .size(),
              3);
    EXPECT_EQ(appliedVersion(*db, "STATION"), 3);
}

// The TLS settings reach libpq: a mode it does not know is refused by it, and
// a full check is no obstacle over the unix socket, which TLS does not cover.
// The schema steps ask whether a column is there before they add it: only the
// named table's own columns count, spelt in any case, and a dropped one is
// gone.
TEST(DbBackendSchema, AColumnIsFoundOnlyInItsOwnTableAndNotOnceDropped)
{
    TestDatabase store;
    auto db = store.open();
    migrate(*db); // the schemas of a new database
    db->ddl("CREATE TABLE STATION..tbLogBook (Id IDENTITY, Remarks CITEXT, UserID CITEXT)");
    db->ddl("CREATE TABLE LABORATORY..tbLogBook (Id IDENTITY, Shift CITEXT)");
    db->ddl("ALTER TABLE STATION..tbLogBook DROP COLUMN UserID");
    const struct {
        const char* table;
        const char* column;
        bool there;
    } cases[] = {
        {"STATION..tbLogBook", "Remarks", true},    {"Station..TBLOGBOOK", "REMARKS", true},
        {"STATION..tbLogBook", "Id", true},         {"STATION..tbLogBook", "UserID", false},
        {"STATION..tbLogBook", "Shift", false},     {"LABORATORY..tbLogBook", "shift", true},
        {"STATION..tbNoSuchTable", "Remarks", false}, {"LABORATORY..tbLogBook", "Remarks", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db->columnExists(QLatin1String(c.table), QLatin1String(c.column)), c.there)
            << c.table << " " << c.column;
}

TEST(DbBackendOpen, TlsSettingsReachTheServerConnection)
{
    if (talvir::test::testBackend() != Backend::PostgreSQL)
        GTEST_SKIP() << "TLS is the server connection's";
    TestDatabase store;
    ConnectionConfig c = store.config();
    c.sslMode = "verify-full";
    c.sslRootCert = "/nonexistent/it's here.crt";
    EXPECT_EQ(Database::open(c)->scalar("SELECT 1").toInt(), 1);
    c.sslMode = "bogus";
    try {
        Database::open(c);
        ADD_FAILURE() << "sslmode bogus accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("sslmode")) << e.message().toStdString();
    }
}

// The program's statements are short look-ups and saves, and month reports
// whose row estimates a department's data can put far off: the server's
// query compiler, started by a plan's estimated cost, spent 400-500 ms
// compiling a day's census that runs in 40, and parallel workers, new
// server processes each time, spent 75 ms before a short list's first row.
// Sessions plan without either.
TEST(DbBackendOpen, AServerSessionCompilesNoPlanAndStartsNoParallelWorkers)
{
    if (talvir::test::testBackend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the server's settings";
    TestDatabase store;
    const auto d = store.open();
    for (const auto& [setting, value] : {std::pair{"jit", "off"}, std::pair{"max_parallel_workers_per_gather", "0"}})
        EXPECT_EQ(d->scalar("SELECT current_setting(?)", {QString::fromLatin1(setting)}).toString(), value) << setting;
}

TEST(DbBackendOpen, UnreachableDatabaseIsNamedInTheError)
{
    ConnectionConfig c;
    QTemporaryDir dir;
    if (talvir::test::testBackend() == Backend::PostgreSQL) {
        c = talvir::test::testServerConfig("talvir_no_such_database");
    } else {
        c.dataDir = dir.filePath("not-a-folder");
        QFile blocker(c.dataDir);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    }
    try {
        Database::open(c);
        FAIL() << "opened " << c.describe().toStdString();
    } catch (const DbError& e) {
        const QString where =
            talvir::test::testBackend() == Backend::PostgreSQL ? "talvir_no_such_database" : "not-a-folder";
        EXPECT_TRUE(e.message().contains(where)) << e.message().toStdString();
    }
}

// A server that takes no connections just now (starting up, recovering as a
// standby, shutting down) is told as one the program keeps trying
// (ConnectionLostError), from what the failed connection itself was told: a
// second look a moment later, as a restart finishes, finds the server up, and
// took the failure for a refusal for a person to mend. It is met by a
// connection opened anew and by one the server ended and the next statement
// opens again; the statement after that, the server up, goes on. A refusal of
// a server that is up (a role it does not know) stays a refusal.
TEST(DbBackendOpen, AServerThatTakesNoConnectionsJustNowIsOneToTryAgain)
{
    if (talvir::test::testBackend() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file has no server to start or stop";
    talvir::test::OwnServer own;
    TestDatabase store;
    const auto admin = store.open();
    talvir::test::PgProxy proxy;
    const ConnectionConfig through = proxy.configFor(store.config());
    const auto workstation = Database::open(through);
    // The kind a failure is thrown as, and its text.
    const auto failure = [](const std::function<void()>& f) -> std::pair<QString, QString> {
        try {
            f();
        } catch (const ConnectionLostError& e) {
            return {"try again", e.message()};
        } catch (const DbError& e) {
            return {"refused", e.message()};
        }
        return {"none", {}};
    };
    struct State {
        const char* name;
        std::function<void()> enter;
        const char* told;
    };
    const State states[] = {
        {"starting up", [&] { own.startHeldInStartUp(); }, "the database system is starting up"},
        {"a standby recovering", [&] { own.releaseStartUp(); }, "the database system is not accepting connections"},
        {"shutting down", [&] { own.startShuttingDown(); }, "the database system is shutting down"},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.enter();
        const auto straight = failure([&] { Database::open(own.config()); });
        EXPECT_EQ(straight.first, "try again") << straight.second.toStdString();
        EXPECT_TRUE(straight.second.contains(state.told)) << straight.second.toStdString();

        proxy.sendNextConnectionTo(own.socket());
        const auto opened = failure([&] { Database::open(through); });
        EXPECT_EQ(opened.first, "try again") << opened.second.toStdString();

        const qint64 pid = workstation->scalar("SELECT pg_backend_pid()").toLongLong();
        ASSERT_TRUE(admin->scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
        proxy.sendNextConnectionTo(own.socket());
        // The statement that meets the ended connection opens it again at
        // once where the end was seen before it was sent; on a busy machine
        // the end may be seen only as it is sent, and the next statement
        // opens again. Either is told as one to try again.
        auto reopened = failure([&] { workstation->scalar("SELECT 1"); });
        EXPECT_EQ(reopened.first, "try again") << reopened.second.toStdString();
        if (!proxy.nextConnectionMade()) {
            reopened = failure([&] { workstation->scalar("SELECT 1"); });
            EXPECT_EQ(reopened.first, "try again") << reopened.second.toStdString();
        }
        EXPECT_TRUE(proxy.nextConnectionMade()) << "no statement opened the connection again";
        EXPECT_EQ(workstation->scalar("SELECT 1").toInt(), 1);
    }
    own.start();
    ConnectionConfig stranger = own.config();
    stranger.user = "talvir_nobody";
    const auto refused = failure([&] { Database::open(stranger); });
    EXPECT_EQ(refused.first, "refused") << refused.second.toStdString();
    EXPECT_TRUE(refused.second.contains("refused the connection")) << refused.second.toStdString();
}

// A server that refuses the log-in says so: the password was refused, not
// the connection lost (whose advice is to try again).
TEST(DbBackendOpen, ARefusedPasswordIsSaidToBeRefused)
{
    // The driver's errors as a refused, a password-less and a dropped
    // connection give them (taken from a server asking for scram-sha-256).
    const QSqlError refused("QPSQL: Unable to connect",
                            "connection to server on socket \"/tmp/pg/.s.PGSQL.5499\" failed: FATAL:  password "
                            "authentication failed for user \"clerk\"\n",
                            QSqlError::ConnectionError);
    const QSqlError none("QPSQL: Unable to connect",
                         "connection to server on socket \"/tmp/pg/.s.PGSQL.5499\" failed: fe_sendauth: no password "
                         "supplied\n",
                         QSqlError::ConnectionError);
    const QSqlError dropped("QPSQL: Unable to execute query", "server closed the connection unexpectedly",
                            QSqlError::ConnectionError);
    for (const QSqlError* e : {&refused, &none}) {
        EXPECT_EQ(classify(Backend::PostgreSQL, *e), DbErrorKind::PasswordRefused) << driverText(*e).toStdString();
        try {
            throwError(Backend::PostgreSQL, *e, driverText(*e));
            ADD_FAILURE() << "no error thrown";
        } catch (const PasswordRefusedError& p) {
            EXPECT_TRUE(p.advice().startsWith("The database server refused the password.")) << p.advice().toStdString();
        } catch (const DbError& other) {
            ADD_FAILURE() << "thrown as another kind, advising: " << other.advice().toStdString();
        }
    }
    EXPECT_EQ(classify(Backend::PostgreSQL, dropped), DbErrorKind::ConnectionLost);
}

// A connection that TLS carried and that ended without TLS's closing word (a
// server crashed or stopped at once, a network gone) is said by the driver
// in TLS's words, with no SQLSTATE: a lost connection, like its plain twin.
// (The words are libpq's, with OpenSSL 1.1 and 3.)
TEST(DbBackendOpen, AConnectionEndedUnderTlsIsALostConnection)
{
    for (const char* text : {"SSL SYSCALL error: EOF detected", "SSL error: unexpected eof while reading",
                             "SSL SYSCALL error: Connection reset by peer", "SSL connection has been closed unexpectedly",
                             "SSL error: decryption failed or bad record mac"}) {
        SCOPED_TRACE(text);
        const QSqlError ended("QPSQL: Unable to execute query", QString::fromLatin1(text), QSqlError::StatementError);
        EXPECT_EQ(classify(Backend::PostgreSQL, ended), DbErrorKind::ConnectionLost);
    }
}

// A server at the department's address that cannot prove over TLS that it
// is the department's (its certificate signed by an authority the
// workstation does not trust, or the workstation's authority file missing)
// is said as such, for the administrator, and not as a server away that the
// program keeps trying: read from libpq's words, and on a real TLS
// connection at the opening and by the ping that judges a failure whose
// words are not known. The server the workstation trusts still answers.
TEST(DbBackendOpen, AServerThatCannotProveItIsTheDepartmentsIsNoOutage)
{
    for (const char* text :
         {"connection to server at \"10.0.0.5\", port 5432 failed: SSL error: certificate verify failed",
          "connection to server at \"10.0.0.5\", port 5432 failed: server certificate for \"db.hospital.lan\" does "
          "not match host name \"10.0.0.5\"",
          "connection to server at \"10.0.0.5\", port 5432 failed: root certificate file \"/etc/talvir/root.crt\" "
          "does not exist\nEither provide the file or change sslmode to disable server certificate verification.",
          "connection to server at \"10.0.0.5\", port 5432 failed: server does not support SSL, but SSL was "
          "required"}) {
        SCOPED_TRACE(text);
        const QSqlError refused("QPSQL: Unable to connect", QString::fromLatin1(text), QSqlError::ConnectionError);
        EXPECT_EQ(classify(Backend::PostgreSQL, refused), DbErrorKind::ServerNotProven);
    }
    if (talvir::test::testBackend() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file has no server to prove";
    talvir::test::OwnServer own(talvir::test::OwnServer::Durability::None, talvir::test::Wire::Tls);
    own.start();
    const ConnectionConfig trusted = own.workstationConfig("postgres");
    EXPECT_EQ(Database::open(trusted)->scalar("SELECT 1").toInt(), 1);
    EXPECT_EQ(pingServer(trusted), ServerAnswer::Answered);
    QTemporaryDir dir;
    const std::pair<const char*, QString> strangers[] = {
        {"another authority's certificate", talvir::test::testCertificates().otherAuthority},
        {"no authority file", dir.filePath("root.crt")},
    };
    for (const auto& [name, rootCert] : strangers) {
        SCOPED_TRACE(name);
        ConnectionConfig stranger = trusted;
        stranger.sslRootCert = rootCert;
        try {
            Database::open(stranger);
            ADD_FAILURE() << "opened";
        } catch (const ServerNotProvenError& e) {
            EXPECT_TRUE(e.advice().contains("call the department's administrator")) << e.advice().toStdString();
            EXPECT_FALSE(e.serverOutOfReach());
        } catch (const DbError& e) {
            ADD_FAILURE() << (dynamic_cast<const ConnectionLostError*>(&e) ? "told as an outage: " : "told otherwise: ")
                          << e.advice().toStdString() << " / " << e.message().toStdString();
        }
        EXPECT_EQ(pingServer(stranger), ServerAnswer::NotProven);
    }
}

} // namespace
