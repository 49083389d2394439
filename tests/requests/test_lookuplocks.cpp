// A code look-up that fails half-way puts the line back as it was, and which
// of its cells are open to typing with it.
#include "entryforms_fixture.h"
#include "lookups/doctorlookups.h"
#include "requests/frminpatient.h"
#include "requests/inpatientgrid.h"
#include "support/databaseaway.h"
#include <QLineEdit>
#include <functional>
#include <memory>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

using LookUpLocks = EntryFormsFixture;

// The database goes away, as DatabaseAway takes it, at the first statement
// the workstation sends once `now` says so, and stays away until this goes.
class AwayOnceTrue {
  public:
    AwayOnceTrue(const db::ConnectionConfig& config, db::Database& workstation, std::function<bool()> now)
        : workstation_(workstation)
    {
        workstation_.setStatementObserver([this, &config, now](const QString& sql, const QVariantList&) {
            if (!away_ && now()) {
                away_ = true;
                // On PostgreSQL the server ends this connection before the
                // statement runs; SQLite's file never goes, so it fails here.
                if (config.backend == db::Backend::PostgreSQL)
                    server_ = std::make_unique<DatabaseAway>(config, workstation_);
            }
            if (away_ && !server_)
                throw db::ConnectionLostError(QStringLiteral("The database cannot be reached [%1]").arg(sql));
        });
    }
    ~AwayOnceTrue()
    {
        workstation_.setStatementObserver({});
        server_.reset();
    }
    bool wentAway() const { return away_; }

  private:
    db::Database& workstation_;
    bool away_ = false;
    std::unique_ptr<DatabaseAway> server_;
};

// Which cells of line 1 are open to typing: "#" where one is locked.
std::string locksOf(frmInPatient& f)
{
    std::string out;
    for (int c = 0; c < f.model().columnCount(); ++c)
        out += f.model().locked(1, c) ? '#' : '.';
    return out;
}

std::string cellsOf(frmInPatient& f, int line)
{
    QStringList out;
    for (int c = 0; c < f.model().columnCount(); ++c)
        out << f.cell(line, c);
    return out.join(u'|').toStdString();
}

// A doctor's fee line becomes an exam: its department goes to X-ray and a
// fixed-rate exam's code is typed. The database goes away in the look-up
// after it has shut the line's price as a fixed-rate exam's: the line and
// the cells open to typing are as they were before the look-up, and Enter
// looks the code up once the database is back.
TEST_F(LookUpLocks, ALookUpThatFailsAfterTheLineChangedKindPutsItsLocksBack)
{
    session().gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET FixRate = 'Y' WHERE XrayExamID = 'XR004'");
    auto f = santosForm();
    f->enterText(1, ColDept, "MD");
    f->enterText(1, ColCode, "DR005");
    ASSERT_EQ(f->cell(1, ColExam), "DR. GARCIA, ANA");
    ASSERT_FALSE(f->model().locked(1, ColAmount)) << "a fee's amount is typed";
    f->enterText(1, ColDept, "XR");
    const std::string locks = locksOf(*f);
    const std::string cells = cellsOf(*f, 1);
    ui_->clear();
    {
        const AwayOnceTrue away(config_, user(), [&] { return locksOf(*f) != locks; });
        EXPECT_NO_THROW(f->enterText(1, ColCode, "XR004"));
        ASSERT_TRUE(away.wentAway()) << "the look-up sent nothing once it had changed the locks";
    }
    const QStringList told = ui_->messages();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().startsWith("The code could not be looked up; the line is as it was."))
        << told.join(" | ").toStdString();
    EXPECT_EQ(locksOf(*f), locks);
    EXPECT_EQ(cellsOf(*f, 1), cells);
    EXPECT_EQ(f->txtEntry->text().toStdString(), "XR004");

    ui_->clear();
    pressKey(f->txtEntry, Qt::Key_Return);
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(f->cell(1, ColExam), "LUMBOSACRAL APL");
    EXPECT_TRUE(f->model().locked(1, ColAmount)) << "an exam's amount is priced";
    EXPECT_TRUE(f->model().locked(1, ColPrice)) << "a fixed-rate exam's price is never typed";
}

} // namespace
