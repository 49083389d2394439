// What a clerk typed on an entry form stays as typed through a failure, and
// what the grid shows is what is saved.
#include "entryforms_fixture.h"
#include "platform/ui/scriptedui.h"
#include "requests/frminpatient.h"
#include "requests/frmassess.h"
#include "requests/frmoutpatient.h"
#include "requests/frmreceivableentry.h"
#include "requests/inpatientgrid.h"
#include "platform/ui/lastguard.h"
#include "support/databaseaway.h"
#include "support/handlers.h"
#include "support/lastguard.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

using TypedKept = EntryFormsFixture;

// A line's cells, each marked "#" where its column is locked.
std::string cellsOf(frmInPatient& f, int line)
{
    QStringList out;
    for (int c = 0; c < f.model().columnCount(); ++c)
        out << f.cell(line, c) + (f.model().locked(c) ? u'#' : u' ');
    return out.join(u'|').toStdString();
}

// The database away as a changed code is confirmed on a priced line: one
// message says the code could not be looked up and why; the line keeps its
// exam, quantity, amount and the columns that open on it, and the code
// typed stays in the box, so that Enter looks it up once the database is
// back, nothing typed again.
TEST_F(TypedKept, ALookUpThatFailsLeavesTheLineAsItWasAndEnterTriesItAgain)
{
    auto f = santosForm();
    f->enterText(1, ColCode, "XR004");
    f->enterText(1, ColQuantity, "2");
    const std::string before = cellsOf(*f, 1);
    const QString total = f->txtTotal->text();
    ASSERT_EQ(f->cell(1, ColQuantity), "2");
    ui_->clear();
    {
        const DatabaseAway away(config_, user());
        EXPECT_NO_THROW(f->enterText(1, ColCode, "XR001"));
    }
    const QStringList told = ui_->messages();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].startsWith("The code could not be looked up; the line is as it was.")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("cannot be reached") && told[0].contains("keeps trying")) << told[0].toStdString();
    EXPECT_EQ(cellsOf(*f, 1), before);
    EXPECT_EQ(f->txtTotal->text(), total);
    EXPECT_EQ(f->txtEntry->text().toStdString(), "XR001");

    ui_->clear();
    pressKey(f->txtEntry, Qt::Key_Return);
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(f->cell(1, ColCode), "XR001");
    EXPECT_EQ(f->cell(1, ColExam), "CHEST PA");
    EXPECT_EQ(f->cell(1, ColAmount), "350.00");
}

// "Invalid Quantity!" leaves the cell and its box on the last quantity
// accepted, never on the refused text. A quantity typed and not confirmed
// with Enter (its amount not priced yet) refuses Save, naming the line;
// confirmed, it is saved with its amount.
TEST_F(TypedKept, ARefusedQuantityShowsTheLastAcceptedOneAndSaveTakesOnlyWhatTheLineHolds)
{
    // An exam whose quantity the clerk types.
    db().exec("DELETE FROM RADIOLOGY..tbBillExamListing WHERE ItemID = 'XR004' AND RevenueID = 'XR'");
    db().exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType, OpenQuantity)"
              " VALUES ('XR004', 'XR', '', 1)");
    auto f = santosForm();
    f->show();
    f->enterText(1, ColCode, "XR004");
    f->enterText(1, ColQuantity, "2");
    ASSERT_FALSE(f->model().locked(ColQuantity));
    const QString price = f->cell(1, ColPrice);
    const QString amount = f->cell(1, ColAmount);
    f->grdTable->setCurrentIndex(f->model().index(0, ColQuantity));
    pressKey(f->grdTable, Qt::Key_Return);
    ASSERT_FALSE(f->txtEntry->isHidden());
    for (const char* refused : {"+7", "1.5"}) {
        ui_->clear();
        f->txtEntry->selectAll();
        QTest::keyClicks(f->txtEntry, refused);
        pressKey(f->txtEntry, Qt::Key_Return);
        EXPECT_EQ(ui_->messages(), QStringList{"Invalid Quantity!"}) << refused;
        EXPECT_EQ(f->cell(1, ColQuantity), "2") << refused;
        EXPECT_EQ(f->txtEntry->text().toStdString(), "2") << refused;
        EXPECT_EQ(f->cell(1, ColAmount), amount) << refused;
    }

    const qint64 charged = charges("260001");
    QTest::keyClicks(f->txtEntry, "5"); // over the selected "2"
    ASSERT_EQ(f->txtEntry->text(), "5");
    ui_->clear();
    click(f->cmdSave);
    EXPECT_NE(f->result(), QDialog::Accepted);
    ASSERT_EQ(ui_->messages().size(), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(ui_->messages()[0].startsWith("Line 1: its Quantity shows \"5\"")) << ui_->messages()[0].toStdString();
    EXPECT_EQ(charges("260001"), charged);

    pressKey(f->txtEntry, Qt::Key_Return);
    EXPECT_EQ(f->cell(1, ColAmount), pricing::amountText(pricing::valueOfText(price) * pricing::Decimal::fromInt(5)));
    ui_->clear();
    click(f->cmdSave);
    ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(db().scalar("SELECT Quantity FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001' AND ItemID = 'XR004'"
                          " ORDER BY ChargeID DESC")
                  .toInt(),
              5);
}

// The section box of a new line holds the section ("XR"): clicked into
// from another box, it takes the focus with its text selected, as entering
// the cell does, and what is typed replaces it in the box; the line keeps
// its section until Enter confirms another.
TEST_F(TypedKept, ClickingIntoTheSectionBoxAndTypingReplacesIt)
{
    auto f = santosForm();
    f->show();
    QApplication::setActiveWindow(f.get());
    f->grdTable->setFocus();
    pressKey(f->grdTable, Qt::Key_Return); // the current cell: line 1's Dept.
    ASSERT_FALSE(f->txtEntry->isHidden());
    ASSERT_EQ(f->txtEntry->text(), "XR");
    f->txtSname->setFocus();
    QTest::mouseClick(f->txtEntry, Qt::LeftButton, Qt::NoModifier, f->txtEntry->rect().center());
    QTest::keyClicks(f->txtEntry, "US");
    EXPECT_EQ(f->txtEntry->text().toStdString(), "US");
    EXPECT_EQ(f->cell(1, ColDept), "XR");
}

// The database away at Save: whichever step of the checks meets it first
// (the patient's history, the doctor), one message says that the request
// was not saved, why, and that the program keeps trying, and the form keeps
// what was typed; the database back, the same Save saves.
TEST_F(TypedKept, ASaveWithTheDatabaseAwayIsOneMessageAndTheFormAsTyped)
{
    session().gImagingReason = true;
    struct Form {
        const char* name;
        std::function<std::unique_ptr<requests::EntryForm>()> open;
        const char* account;
    };
    const Form forms[] = {
        {"in-patient",
         [&]() -> std::unique_ptr<requests::EntryForm> {
             auto f = santosForm();
             f->txtReason->setPlainText("Fall from a ladder");
             f->enterText(1, ColCode, "XR001");
             return f;
         },
         "260001"},
        {"out-patient",
         [&]() -> std::unique_ptr<requests::EntryForm> {
             auto f = charge();
             f->txtReason->setText("Fall from a ladder");
             f->enterText(1, 2, "XR001");
             return f;
         },
         "O260001"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        auto f = form.open();
        const qint64 charged = charges(form.account);
        ui_->clear();
        {
            const DatabaseAway away(config_, user());
            EXPECT_NO_THROW(click(f->cmdSave));
        }
        EXPECT_NE(f->result(), QDialog::Accepted);
        const QStringList told = ui_->messages();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_TRUE(told[0].startsWith("The request was not saved; nothing of it was written.")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("cannot be reached") && told[0].contains("keeps trying")) << told[0].toStdString();
        EXPECT_EQ(charges(form.account), charged);
        EXPECT_EQ(f->findChild<QTableView*>("grdTable")->model()->index(0, 2).data().toString(), "XR001");

        ui_->clear();
        click(f->cmdSave);
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(charges(form.account), charged + 1);
    }
}

} // namespace

namespace {

// A Save the database refuses as it writes, on the README's single
// workstation (a file that may not be written, or moved away from its
// place) as on a server (a table gone): one message says the request was not saved and what failed, in
// words a clerk reads, never that a server cannot be reached; the form
// keeps what was typed, and once it is mended the same Save saves.
TEST_F(TypedKept, ASaveTheDatabaseRefusesSaysWhatFailedNotThatAServerIsAway)
{
    struct Case {
        const char* what;
        bool fileOnly;
        std::function<void()> fail, mend;
        QString said;
    };
    const QString folder = QDir::toNativeSeparators(config_.dataDir);
    const QString file = QDir(config_.dataDir).filePath("radiology.db");
    const Case cases[] = {
        {"a database that may not be written", true, [&] { user().exec("PRAGMA query_only = 1"); },
         [&] { user().exec("PRAGMA query_only = 0"); },
         QString("This workstation's user may not write in the data folder (%1)").arg(folder)},
        {"the department's file moved away under the program", true,
         [&] { ASSERT_TRUE(QFile::rename(file, file + ".moved")); },
         [&] { ASSERT_TRUE(QFile::rename(file + ".moved", file)); },
         QString("The department's database file (%1) was removed, renamed or replaced by another file while this "
                 "program had it open")
             .arg(QDir::toNativeSeparators(file))},
        {"a table gone", false, [&] { db().ddl("DROP TABLE RADIOLOGY..tbXRRequest"); }, {},
         "The database lacks a part that this program uses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fileOnly && testBackend() != db::Backend::SQLite)
            continue;
        auto f = charge();
        f->enterText(1, 2, "XR001");
        const qint64 charged = charges("O260001");
        ui_->clear();
        c.fail();
        EXPECT_NO_THROW(click(f->cmdSave));
        EXPECT_NE(f->result(), QDialog::Accepted);
        const QStringList told = ui_->messages();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_TRUE(told[0].startsWith("The request was not saved; nothing of it was written. " + c.said))
            << told[0].toStdString();
        EXPECT_FALSE(told[0].contains("cannot be reached") || told[0].contains("keeps trying")) << told[0].toStdString();
        EXPECT_EQ(charges("O260001"), charged);
        EXPECT_EQ(f->findChild<QTableView*>("grdTable")->model()->index(0, 2).data().toString(), "XR001");
        if (!c.mend)
            continue;
        c.mend();
        ui_->clear();
        click(f->cmdSave);
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(charges("O260001"), charged + 1);
    }
}

// The database away (the shared server restarting, the workstation's
// connection lost), whatever the clerk does on an entry form says so on the
// form's own road: no box, button, list or cell lets the error out.
TEST_F(TypedKept, WithTheDatabaseAwayNoHandlerOfAnEntryFormLetsAnErrorOut)
{
    session().gImagingReason = true;
    givenTheClerkPostsReceivables();
    session().gSupplyList = std::make_shared<suite::clsListDrugs>();
    auto in = santosForm();
    in->show();
    in->enterText(1, ColCode, "XR001");
    auto out = charge();
    out->show();
    out->enterText(1, 2, "XR001");
    auto receivable = std::make_unique<frmReceivableEntry>();
    ui::applyHandOver(receivable.get(), {{"txtHospNo.text", "H000001"},
                                         {"txtOPDNo.text", "260001"},
                                         {"txtAdmNo.text", "260001"},
                                         {"txtSname.text", "SANTOS"},
                                         {"Account", "ACCOUNT OF THE LIST"},
                                         {"CompanyClassID", "P"}});
    receivable->show();
    receivable->enterText(1, frmReceivableEntry::ColCode, "XR001");
    auto assessment = std::make_unique<frmAssess>();
    assessment->show();
    click(assessment->optWalkin);
    typeInto(assessment->txtSname, "AGUILAR");
    pressKey(assessment->txtSname, Qt::Key_Return);
    assessment->enterText(1, frmAssess::ColCode, "XR001");
    const std::pair<const char*, QWidget*> forms[] = {
        {"in-patient", in.get()}, {"out-patient", out.get()}, {"receivable", receivable.get()},
        {"assessment", assessment.get()}};
    QStringList found;
    const int before = ui::GuardedApplication::caught();
    for (const auto& [name, form] : forms) {
        const DatabaseAway away(config_, user());
        for (const QString& l : handlersLettingErrorsOut(form, {"cmdClose", "cmdExit"}))
            found << QLatin1String(name) + u' ' + l;
    }
    test::expectLastGuardCatches(ui::GuardedApplication::caught() - before);
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

} // namespace
