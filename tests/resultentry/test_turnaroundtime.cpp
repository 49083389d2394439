#include "platform/base/clock.h"
#include "platform/db/migrations.h"
#include "resultentry_fixture.h"
#include "support/testdb.h"

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

// The turnaround reports over results saved through the result core: a
// request's time is measured to its first verification, and the report's
// days are the days of that first verification.
class TurnaroundTime : public ResultEntryFixture {
  protected:
    void SetUp() override
    {
        ResultEntryFixture::SetUp();
        // The chest's target: an hour for the patients who are not admitted.
        db().exec("INSERT INTO RADIOLOGY..tbBuildTAT (itemid, revenueid, InHours, InMinutes, OutHours, OutMinutes,"
                  " Status) VALUES ('XR001', 'XR', 1, 0, 1, 0, '1')");
    }
    Verification by(const QString& verifier)
    {
        Verification v;
        v.verifierId = verifier;
        v.editLimit = 5;
        v.radiologistName = "JOSE LIM CRUZ";
        return v;
    }
    SaveOutcome verifyAt(const QDateTime& at, const QString& request, const QString& text, const ResultStamp& stamp)
    {
        Clock::fix(at);
        return saveVerified(db(), valuesFor(request, text), stamp, by("E4001"));
    }
    db::Result report(const QString& from, const QString& to)
    {
        return db().call("RADIOLOGY..spRadio_RptTurnaround", {"XR", from, to, "EXAM", ""});
    }
};

// A result verified 45 minutes after the request (its target an hour), then
// verified again unchanged the next day, as Direct Print/Verify does: the
// request stays on time, measured to the first verification, which the
// report shows as its verification.
TEST_F(TurnaroundTime, AResultVerifiedAgainKeepsItsFirstVerificationTime)
{
    const QDateTime first(QDate(2026, 3, 2), QTime(10, 0));
    const SaveOutcome verified = verifyAt(first, "1001", "Clear lungs.", stampOf("1001"));
    verifyAt(QDateTime(QDate(2026, 3, 3), QTime(14, 0)), "1001", "Clear lungs.", verified.stamp);
    EXPECT_EQ(db().scalar("SELECT VerifyDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1001'")
                  .toDateTime(),
              QDateTime(QDate(2026, 3, 3), QTime(14, 0)))
        << "the request's verification date is still the last one";

    const db::Result rows = report("03/02/2026", "03/02/2026");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value("Minutes").toInt(), 45);
    EXPECT_EQ(rows.first().value("OnTime").toInt(), 1);
    EXPECT_EQ(rows.first().value("Late").toInt(), 0);
    EXPECT_EQ(rows.first().value("VerifyDate").toDateTime(), first);
}

// The range is the days of the first verification: a request of the 28th
// verified after midnight is the 1st's, and a result verified again later
// does not come back in the later day's report.
TEST_F(TurnaroundTime, TheRangeIsTheDaysOfTheFirstVerification)
{
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET RequestDate = ? WHERE RequestNum = '1003'",
              {QDateTime(QDate(2026, 2, 28), QTime(23, 30))});
    verifyAt(QDateTime(QDate(2026, 3, 1), QTime(0, 15)), "1003", "Clear lungs.", stampOf("1003"));
    const SaveOutcome verified = verifyAt(QDateTime(QDate(2026, 3, 2), QTime(10, 0)), "1001", "Clear.",
                                          stampOf("1001"));
    verifyAt(QDateTime(QDate(2026, 3, 3), QTime(14, 0)), "1001", "Clear.", verified.stamp);

    const struct {
        const char* from;
        const char* to;
        QStringList requests;
    } cases[] = {
        {"02/28/2026", "02/28/2026", {}},
        {"03/01/2026", "03/01/2026", {"1003"}},
        {"03/02/2026", "03/02/2026", {"1001"}},
        {"03/03/2026", "03/03/2026", {}},
        {"02/01/2026", "03/31/2026", {"1001", "1003"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QStringList listed;
        for (const db::Row& r : report(c.from, c.to))
            listed << r.text("RequestNum");
        listed.sort();
        EXPECT_EQ(listed, c.requests);
    }
}
// The upgrade that added the first verification fills it for the requests
// verified before: from their earliest kept version, or their verification
// date. It runs under the requests table's lock on a department's whole
// history, so it writes each request at most once: a pass per section's
// versions that rewrote every verified request without a version of that
// section (writing no date over no date) held a ten-year department for hours.
TEST_F(TurnaroundTime, TheUpgradeDatesEachVerifiedRequestWritingItAtMostOnce)
{
    // Amended the next day: two versions kept, the earlier one is the first verification.
    const QDateTime versioned(QDate(2026, 3, 2), QTime(10, 0));
    const SaveOutcome verified = verifyAt(versioned, "1001", "Clear lungs.", stampOf("1001"));
    verifyAt(QDateTime(QDate(2026, 3, 3), QTime(14, 0)), "1001", "Clear lungs. No effusion.", verified.stamp);
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbXrResultHistory WHERE RequestNum = '1001'").toInt(), 2);
    const QDateTime unversioned(QDate(2026, 3, 4), QTime(9, 30));
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET VerifyDate = ? WHERE RequestNum = '1003'", {unversioned});

    // The database as it was before the upgrade.
    db().ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_Requests_SectionFirstVerified");
    db().ddl("ALTER TABLE RADIOLOGY..tbRadiologyRequests DROP COLUMN FirstVerifyDate");
    std::function<void(db::Database&)> upgrade;
    for (const db::Migration& m : db::Migrations::all())
        if (m.database == "RADIOLOGY" && m.version == 150)
            upgrade = m.apply;
    ASSERT_TRUE(upgrade);

    const bool sqlite = testBackend() == db::Backend::SQLite;
    const QString written = sqlite ? "SELECT total_changes()"
                                   : "SELECT n_tup_upd FROM pg_stat_xact_user_tables"
                                     " WHERE schemaname = 'radiology' AND relname = 'tbradiologyrequests'";
    db().begin();
    const qint64 before = db().scalar(written).toLongLong();
    upgrade(db());
    const qint64 writes = db().scalar(written).toLongLong() - before;
    db().commit();

    EXPECT_EQ(db().scalar("SELECT FirstVerifyDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1001'")
                  .toDateTime(),
              versioned);
    EXPECT_EQ(db().scalar("SELECT FirstVerifyDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1003'")
                  .toDateTime(),
              unversioned);
    EXPECT_TRUE(db().scalar("SELECT FirstVerifyDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1002'")
                    .isNull());
    EXPECT_LE(writes, 2) << "each of the two verified requests written once";
}
} // namespace
