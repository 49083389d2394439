#include "support/fixture.h"
#include "writercalls.h"
#include <QRegularExpression>

// Called directly, every procedure that takes a quantity or a film count
// reads it as the grids and the film-count grid take it: a whole number from
// 0 to 32767 in digits alone. Anything else is refused with a message that
// names it, and nothing is written.

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class Quantities : public DbFixture {
  protected:
    void SetUp() override { setUpDemo(); }

    // A call expected to be refused: what it said (its technical text) and
    // the statements that write which it sent before.
    struct Refused {
        QString said;
        QStringList written;
    };
    Refused refusedCall(const QString& procedure, const QVariantList& args)
    {
        static const QRegularExpression write(QStringLiteral("\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
        Refused r;
        db().setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (write.match(sql).hasMatch())
                r.written << sql;
        });
        try {
            db().call(procedure, args);
        } catch (const Failure& e) {
            r.said = e.technical();
        }
        db().setStatementObserver({});
        return r;
    }
};

TEST_F(Quantities, EveryProcedureRefusesAQuantityItsScreenWouldNotTake)
{
    const struct {
        const char* procedure;
        int position; // of the quantity or count
    } quantities[] = {
        {"Radiology..sp_Inv_XRFilmStocks", 7},
        {"RADIOLOGY..spRadio_UpdateFilmsUsed", 2},
        {"RADIOLOGY..spRadio_UpdateFilmsUsed", 9},
        {"RADIOLOGY..spRadio_UpdateFilmsWasted", 3},
        {"RADIOLOGY..spRadio_UpdateFilmsUsed_Waste", 3},
        {"RADIOLOGY..spRadio_UpdateFilmsUsed_Waste", 15},
        {"RADIOLOGY..spRadio_CashUpdate", 3},
        {"RADIOLOGY..spRadio_SaveInCharge", 4},
        {"RADIOLOGY..spRadio_SaveInCharge", 11},
        {"RADIOLOGY..spRadio_AssessmentEntry", 5},
        {"RADIOLOGY..spRadio_AssessmentEntry", 14},
        {"Radiology..Radio_SaveBuildSupplies", 6},
        {"RADIOLOGY..spRadio_SaveExamOpenQuantity", 3},
    };
    const QString nul = QStringLiteral("1") + QChar(0) + QStringLiteral("5");
    const QString refused[] = {"-5", "nan", "1e3", "2.5", nul, "123456789012"};
    for (const auto& q : quantities) {
        const test::WriterCall* call = test::writerCallOf(QLatin1String(q.procedure));
        ASSERT_TRUE(call) << q.procedure;
        const auto withQuantity = [&](const QString& quantity) {
            QVariantList args = call->arguments();
            args[q.position] = quantity;
            return args;
        };
        SCOPED_TRACE(std::string(q.procedure) + " at " + std::to_string(q.position));
        {
            // What the screen sends is taken.
            db::Transaction undone(db(), db::Writers::OneAtATime, db::Failures::Recoverable,
                                   test::everyOtherSystemsRows());
            if (call->before)
                call->before(db());
            EXPECT_NO_THROW(db().call(q.procedure, withQuantity(" 1 ")));
        }
        for (const QString& quantity : refused) {
            SCOPED_TRACE(QString(quantity).replace(QChar(0), QStringLiteral("<NUL>")).toStdString());
            db::Transaction undone(db(), db::Writers::OneAtATime, db::Failures::Recoverable,
                                   test::everyOtherSystemsRows());
            if (call->before)
                call->before(db());
            const auto [said, written] = refusedCall(q.procedure, withQuantity(quantity));
            EXPECT_TRUE(said.contains("is not a whole number from")) << said.toStdString();
            // The message shows the text as given, a NUL too, and is not cut at it.
            EXPECT_FALSE(said.contains(QChar(0)));
            EXPECT_TRUE(said.contains(quantity == nul ? QStringLiteral("1\\u00005") : quantity)) << said.toStdString();
            EXPECT_TRUE(written.isEmpty()) << written.join(" / ").toStdString();
        }
    }
}

// An exam's open quantity is "0" or "1" and its maximum a whole count: what
// the exam build's screen sends is stored as it reads back on either
// server, and anything else is refused, naming it, with nothing written.
TEST_F(Quantities, AnExamsOpenQuantityIsAFlagAndAWholeCountOnEitherServer)
{
    const auto stored = [this] {
        return db().query("SELECT OpenQuantity, MaxQty FROM RADIOLOGY..tbBillExamListing"
                          " WHERE ItemID = 'XR006' AND RevenueID = 'XR'");
    };
    const struct {
        QVariant open, maximum;
        bool taken;
        int storedOpen = 0, storedMaximum = 0;
    } cases[] = {
        {"1", "5", true, 1, 5},
        {" 0 ", "1", true, 0, 1},
        {1, 32767, true, 1, 32767},
        {"1", "0", true, 1, 0},
        {"abc", "5", false},
        {"2", "5", false},
        {"-1", "5", false},
        {"1.0", "5", false},
        {"", "5", false},
        {"1", "abc", false},
        {"1", "1e400", false},
        {"1", "inf", false},
        {"1", "nan", false},
        {"1", "-5", false},
        {"1", "2.5", false},
        {"1", "32768", false},
        {"1", 2.5, false},
        {"1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open.toString().toStdString() + " / " + c.maximum.toString().toStdString());
        db::Transaction undone(db());
        db().exec("DELETE FROM RADIOLOGY..tbBillExamListing WHERE ItemID = 'XR006' AND RevenueID = 'XR'");
        QString said;
        try {
            db().call("RADIOLOGY..spRadio_SaveExamOpenQuantity", {"XR006", "XR", c.open, c.maximum});
        } catch (const Failure& e) {
            said = e.technical();
        }
        const db::Result r = stored();
        if (!c.taken) {
            EXPECT_FALSE(said.isEmpty()) << "taken";
            EXPECT_TRUE(said.contains("nothing was written")) << said.toStdString();
            EXPECT_TRUE(r.empty()) << "written";
            continue;
        }
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.first().flag("OpenQuantity") ? 1 : 0, c.storedOpen);
        EXPECT_EQ(r.first().toDouble("MaxQty"), c.storedMaximum);
    }
}

} // namespace

namespace {

// Called directly, every procedure that charges an exam refuses a quantity
// beyond what the section's exam listing lets one line charge, as the
// grids' Quantity cell does: up to its Max Qty with an open quantity, one
// without. Nothing of the refused call is written; the largest quantity
// allowed is taken.
TEST_F(Quantities, EveryProcedureThatChargesAnExamRefusesAQuantityBeyondItsMaximum)
{
    const struct {
        const char* procedure;
        int quantity, code, dept; // positions of the values
    } charges[] = {
        {"RADIOLOGY..spRadio_SaveInCharge", 4, 2, 22},
        {"RADIOLOGY..spRadio_SaveOutCharge", 3, 2, 20},
        {"RADIOLOGY..spRadio_AssessmentEntry", 5, 4, 3},
        {"RADIOLOGY..spRadio_SaveRequestOnly", 5, 3, 9},
    };
    const struct {
        const char* listing;
        int open;
        QVariant maxQty;
        int most;
    } listings[] = {{"an open quantity up to 3", 1, 3, 3}, {"no open quantity", 0, QVariant(), 1}};
    for (const auto& c : charges)
        for (const auto& l : listings) {
            SCOPED_TRACE(std::string(c.procedure) + ", " + l.listing);
            const test::WriterCall* call = test::writerCallOf(QLatin1String(c.procedure));
            ASSERT_TRUE(call);
            const auto withQuantity = [&](int quantity) {
                QVariantList args = call->arguments();
                args[c.quantity] = QString::number(quantity);
                args[c.code] = "XR004";
                args[c.dept] = "XR";
                return args;
            };
            const auto given = [&] {
                if (call->before)
                    call->before(db());
                db().exec("DELETE FROM RADIOLOGY..tbBillExamListing WHERE ItemID = 'XR004' AND RevenueID = 'XR'");
                db().exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType, OpenQuantity, MaxQty)"
                          " VALUES ('XR004', 'XR', '', ?, ?)",
                          {l.open, l.maxQty});
            };
            {
                db::Transaction undone(db(), db::Writers::OneAtATime, db::Failures::Recoverable,
                                   test::everyOtherSystemsRows());
                given();
                EXPECT_NO_THROW(db().call(c.procedure, withQuantity(l.most)));
            }
            db::Transaction undone(db(), db::Writers::OneAtATime, db::Failures::Recoverable,
                                   test::everyOtherSystemsRows());
            given();
            const auto [said, written] = refusedCall(c.procedure, withQuantity(l.most + 1));
            EXPECT_TRUE(said.contains(QStringLiteral("Exam XR004 takes a quantity of at most %1").arg(l.most)))
                << said.toStdString();
            EXPECT_TRUE(written.isEmpty()) << written.join(" / ").toStdString();
        }
}

} // namespace
