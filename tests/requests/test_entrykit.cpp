#include "entryforms_fixture.h"
#include "lookups/doctorlookups.h"
#include "lookups/lookupprotocol.h"
#include "platform/ui/scriptedui.h"
#include "requests/entrygrid.h"
#include "requests/entrysave.h"
#include "support/waiting.h"
#include "requests/frmreceivableentry.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

class EntryKit : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        db().call("Radiology..SP_Radiology_UserLogin", {"", "E1002", "LogIn:", "", ""}); // the clerk's session row
    }

    // A road whose save gives `slip` (nothing: refused) after issuing the
    // section slips a save of all sections issues; what it printed, under
    // which section, is kept.
    EntrySaveRoad road(std::optional<QString> slip)
    {
        EntrySaveRoad r;
        r.check = [this](bool printing) {
            checks << (printing ? "print" : "save");
            return checkPasses;
        };
        r.save = [this, slip](BusinessAction) {
            ++saves;
            session().gSlipNumXR = issuedXR;
            session().gSlipNumUS = issuedUS;
            return slip;
        };
        r.printForm = [this](const QString& s) {
            if (printFails)
                throw std::runtime_error("no paper");
            printedSlips << s + "@" + session().gSectionRevenueId;
        };
        r.printFormVersion2 = [this](const QString& s) { printedSlips << "v2:" + s; };
        return r;
    }

    QString actionLog()
    {
        QString log;
        for (const auto& r : db().query("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin"))
            log += r.text("Remarks");
        return log;
    }

    QStringList checks, printedSlips;
    int saves = 0;
    bool checkPasses = true, printFails = false;
    QString issuedXR, issuedUS;
};

TEST_F(EntryKit, TheSaveRoadClosesTheFormOnlyAfterACommittedSave)
{
    // A failed check writes nothing and logs nothing.
    checkPasses = false;
    EXPECT_FALSE(saveEntry(road(QStringLiteral("C1X")), BusinessAction::SaveOpdRequest));
    EXPECT_FALSE(saveAndPrintEntry(road(QStringLiteral("C1X")), BusinessAction::SavePrintOpdRequest));
    EXPECT_EQ(checks, QStringList({"save", "print"}));
    EXPECT_EQ(saves, 0);
    checkPasses = true;

    // A refused save keeps the form; the slips it issued are forgotten, and
    // its click is logged only where the form asks so.
    session().gUnifiedSections = true;
    issuedXR = "C7X";
    EXPECT_FALSE(saveEntry(road(std::nullopt), BusinessAction::SaveOpdRequest));
    EXPECT_TRUE(session().gSlipNumXR.isEmpty());
    EXPECT_FALSE(actionLog().contains("Click Save; "));
    EntrySaveRoad logged = road(std::nullopt);
    logged.logUnsavedClick = true;
    EXPECT_FALSE(saveEntry(logged, BusinessAction::SaveInPatientRequest));
    EXPECT_TRUE(actionLog().contains("Click Save; "));
    EXPECT_FALSE(saveAndPrintEntry(road(std::nullopt), BusinessAction::SavePrintOpdRequest));
    EXPECT_TRUE(printedSlips.isEmpty());
    EXPECT_TRUE(session().gSlipNumXR.isEmpty());
}

TEST_F(EntryKit, SavePrintPrintsEachSavedSectionUnderItsOwnSetupAndSaysWhatFailed)
{
    // All sections: each issued slip under its section, in the sections' order.
    session().gUnifiedSections = true;
    issuedXR = "C1X";
    issuedUS = "C2U";
    EXPECT_TRUE(saveAndPrintEntry(road(QStringLiteral("C2U")), BusinessAction::SavePrintOpdRequest));
    EXPECT_EQ(printedSlips, QStringList({"C1X@XR", "C2U@US"}));
    EXPECT_TRUE(session().gSlipNumXR.isEmpty() && session().gSlipNumUS.isEmpty());
    EXPECT_TRUE(actionLog().contains("Click Save and Print; "));

    // One section: the last slip, the client's version where the site uses it.
    session().gUnifiedSections = false;
    printedSlips.clear();
    session().gClientForm = true;
    EXPECT_TRUE(saveAndPrintEntry(road(QStringLiteral("C3X")), BusinessAction::SavePrintOpdRequest));
    EXPECT_EQ(printedSlips, QStringList({"v2:C3X"}));
    session().gClientForm = false;

    // Papers that fail to print are said so; the save stands and the form closes.
    printFails = true;
    EXPECT_TRUE(saveAndPrintEntry(road(QStringLiteral("C4X")), BusinessAction::SavePrintOpdRequest));
    ASSERT_FALSE(ui_->errors().empty());
    EXPECT_TRUE(ui_->errors().back().text.contains("The request was saved, but its papers could not be printed."));
}

TEST_F(EntryKit, AFailedWriteIsShownAndCountsAsNothingWritten)
{
    QObject form;
    const auto write = [&form](const std::function<void()>& w) { return writeEntry(&form, "the test entry", w); };
    EXPECT_EQ(write([] {}), EntryWrite::Written);
    EXPECT_EQ(write([] { throw std::runtime_error("deadlock"); }), EntryWrite::NotWritten);
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors().front().text.contains("The request was not saved; nothing of it was written."));
    // A save whose outcome is not known is never said to be "not saved".
    EXPECT_EQ(write([] {
                  throw db::CommitOutcomeUnknownError("lost at the commit", db::CommitOutcomeUnknownError::Asked::Later);
              }),
              EntryWrite::NotWritten);
    EXPECT_FALSE(ui_->errors().back().text.contains("not saved")) << ui_->errors().back().text.toStdString();
    EXPECT_TRUE(ui_->errors().back().text.contains("may be saved or not"));
    // Written, its answer lost: said so, and the form is done with it.
    EXPECT_EQ(write([] { throw db::CommittedAnswerLostError("lost at the commit"); }), EntryWrite::WrittenAnswerLost);
    EXPECT_TRUE(ui_->errors().back().text.startsWith("The save was written, but"));
    // This entry's earlier save turned out written: saved, never "not saved".
    EXPECT_EQ(write([] { throw db::EarlierSaveWrittenError("the test entry", true); }), EntryWrite::WrittenAnswerLost);
    EXPECT_TRUE(ui_->errors().back().text.startsWith("This entry is saved")) << ui_->errors().back().text.toStdString();
    // Another's turned out written: this one is not saved, once.
    EXPECT_EQ(write([] { throw db::EarlierSaveWrittenError("another entry", false); }), EntryWrite::NotWritten);
    EXPECT_TRUE(ui_->errors().back().text.contains("another entry")) << ui_->errors().back().text.toStdString();
}

// Billing holds the patient's account past the save's wait: the form said
// that the save waited and why while it did, and then that billing holds the
// account and what to do; nothing of the entry was written.
TEST_F(EntryKit, ASaveWaitingForBillingSaysSoAndPastTheWaitNamesBilling)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite: no bill is written while a save runs";
    db::ConnectionConfig billing = db().config();
    billing.administrative = true; // a bill that may stay open a while
    auto own = db::Database::open(billing);
    QSqlQuery bill(own->qt());
    ASSERT_TRUE(bill.exec("BEGIN") &&
                bill.exec("UPDATE patient_data.tbpatient SET billingdate = NULL WHERE idnum = '260001'"))
        << bill.lastError().text().toStdString();
    const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
    QObject form;
    requests::InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const EntryWrite written = writeEntry(&form, "the test entry", [&] {
        saveInPatientCharges(userDb(), e, session(), BusinessAction::SaveInPatientRequest);
    });
    bill.exec("ROLLBACK");
    EXPECT_EQ(written, EntryWrite::NotWritten);
    QStringList waiting;
    for (const auto& c : ui_->calls())
        if (c.kind == "waiting")
            waiting << c.text;
    ASSERT_FALSE(waiting.isEmpty());
    EXPECT_EQ(waiting.front(), "Billing is writing this patient's account: the save waits until it has finished.");
    EXPECT_EQ(waiting.back(), "") << "the notice stayed up";
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors().front().text.startsWith(
        "The request was not saved; nothing of it was written. Billing is writing this patient's account and still "
        "holds it. Save again once billing has finished."))
        << ui_->errors().front().text.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged);
}

// The connection to the server is lost while the save waits for billing:
// the save fails, said so, and the notice of the wait is off the form.
TEST_F(EntryKit, TheWaitingNoticeGoesWhenTheConnectionIsLostWhileTheSaveWaits)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite: no bill is written while a save runs";
    db::ConnectionConfig billing = db().config();
    billing.administrative = true;
    auto own = db::Database::open(billing);
    QSqlQuery bill(own->qt());
    ASSERT_TRUE(bill.exec("BEGIN") &&
                bill.exec("UPDATE patient_data.tbpatient SET billingdate = NULL WHERE idnum = '260001'"))
        << bill.lastError().text().toStdString();
    const QVariant billingPid = own->scalar("SELECT pg_backend_pid()");
    const QVariant fixturePid = db().scalar("SELECT pg_backend_pid()");
    std::atomic<bool> told{false}, done{false};
    ui_->watchWaiting([&](const QString& text) { told = told || !text.isEmpty(); });
    // Once the save is told that it waits, the server ends its connection,
    // and each one it opens again, until the save is over.
    std::thread server([&] {
        auto admin = db::Database::open(billing);
        QDeadlineTimer deadline(60000);
        while (!told && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (!done && !deadline.hasExpired()) {
            admin->query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                         " AND backend_type = 'client backend' AND pid <> pg_backend_pid() AND pid <> ? AND pid <> ?",
                         {billingPid, fixturePid});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QObject form;
    requests::InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const EntryWrite written = writeEntry(&form, "the test entry", [&] {
        saveInPatientCharges(userDb(), e, session(), BusinessAction::SaveInPatientRequest);
    });
    done = true;
    server.join();
    ui_->watchWaiting({});
    bill.exec("ROLLBACK");
    EXPECT_TRUE(told) << "the save was not told that it waits";
    EXPECT_EQ(written, EntryWrite::NotWritten);
    QStringList waiting;
    for (const auto& c : ui_->calls())
        if (c.kind == "waiting")
            waiting << c.text;
    ASSERT_FALSE(waiting.isEmpty());
    EXPECT_EQ(waiting.back(), "") << "the notice stayed up";
    EXPECT_EQ(ui_->errors().size(), 1u);
}

// The notice of a waiting save is on the form at once, and nothing runs
// under the save meanwhile: neither a key typed nor a timer due.
TEST_F(EntryKit, TheWaitingNoticeShowsAtOnceAndRunsNothingUnderTheSave)
{
    auto in = santosForm();
    in->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(in.get(), kLoadedMachineMs));
    in->txtReason->setFocus();
    const QString reason = in->txtReason->toPlainText();
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QCoreApplication::postEvent(in->txtReason, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    ui::setUi(nullptr); // the window's own service
    ui::ui().showWaiting("Billing is writing this patient's account: the save waits until it has finished.");
    auto* notice = in->findChild<QLabel*>("lblSaveWaiting");
    const bool shown = notice && notice->isVisible();
    const QString told = notice ? notice->text() : QString();
    if (qEnvironmentVariableIsSet("TALVIR_SHOT_WAITING"))
        in->grab().save(qEnvironmentVariable("TALVIR_SHOT_WAITING"));
    const bool ranUnder = timerRan || in->txtReason->toPlainText() != reason;
    ui::ui().showWaiting(QString());
    const bool gone = !in->findChild<QLabel*>("lblSaveWaiting");
    ui::setUi(ui_.get());
    QCoreApplication::removePostedEvents(in->txtReason);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(told.startsWith("Billing is writing this patient's account")) << told.toStdString();
    EXPECT_TRUE(told.contains("What you type or click meanwhile is not taken.")) << told.toStdString();
    EXPECT_FALSE(ranUnder) << "an event ran under the waiting save";
    EXPECT_TRUE(gone);
}

// Leaving a box as the focus moves on.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

TEST_F(EntryKit, TheReasonPanelAsksForWhatIsMissingAsEachFormDoes)
{
    const QString reason = QLatin1String(kReasonMessage), surgical = QLatin1String(kSurgicalMessage);
    auto in = santosForm();
    in->show();
    auto out = charge();
    out->show();
    session().gImagingReason = true;

    // In-patient entry asks for the reason first; OK gives back the panels as
    // they were (a ward's locked lines stay locked) and the reason box the focus.
    in->txtReason->clear();
    in->txtSurgical->clear();
    in->Frame2->setEnabled(false);
    leave(in->txtSurgical);
    ASSERT_TRUE(in->fraMsg->isVisible());
    EXPECT_EQ(in->lblWarningMsg->text(), reason);
    EXPECT_FALSE(in->Frame5->isEnabled());
    click(in->cmdOk);
    EXPECT_FALSE(in->fraMsg->isVisible());
    EXPECT_TRUE(in->Frame5->isEnabled());
    EXPECT_FALSE(in->Frame2->isEnabled());
    EXPECT_EQ(in->focusWidget(), in->txtReason);

    // Out-patient entry leaves the surgical history's message showing.
    out->txtReason->clear();
    out->txtSurgical->clear();
    leave(out->txtSurgical);
    ASSERT_TRUE(out->fraMsg->isVisible());
    EXPECT_EQ(out->lblWarningMsg->text(), surgical);
    EXPECT_FALSE(out->Frame2->isEnabled());
    click(out->cmdOk);
    EXPECT_TRUE(out->Frame2->isEnabled());
    EXPECT_EQ(out->focusWidget(), out->txtSurgical);
    // With the history given, the reason is asked for.
    out->txtSurgical->setText("NONE");
    leave(out->txtSurgical);
    EXPECT_EQ(out->lblWarningMsg->text(), reason);
    click(out->cmdOk);
    EXPECT_EQ(out->focusWidget(), out->txtReason);
    // Nothing is asked while the section does not ask for the reason.
    session().gImagingReason = false;
    leave(out->txtReason);
    EXPECT_FALSE(out->fraMsg->isVisible());
    in->hide();
    out->hide();
}

// Exit asks whether to leave the request unsaved only where lines typed
// would be lost, by the kit's one rule on every entry form: with no line the
// form closes without a word; with a line typed it asks its own question,
// No the default, and stays.
TEST_F(EntryKit, ExitAsksOnlyWhereLinesTypedWouldBeLostOnEveryForm)
{
    givenTheClerkPostsReceivables();
    struct Form {
        const char* name;
        std::function<std::unique_ptr<EntryForm>()> open;
        std::function<void(EntryForm&)> typeLine;
        const char* question;
    };
    const Form forms[] = {
        {"in-patient", [this] { return std::unique_ptr<EntryForm>(santosForm()); },
         [](EntryForm& f) { static_cast<frmInPatient&>(f).enterText(1, EntryGrid::kCodeColumn, "XR001"); },
         "Request not saved. Exit anyway?"},
        {"out-patient", [this] { return std::unique_ptr<EntryForm>(charge()); },
         [](EntryForm& f) { static_cast<frmOutPatient&>(f).enterText(1, EntryGrid::kCodeColumn, "XR001"); },
         "Request not saved. Exit anyway?"},
        {"receivable",
         [] {
             auto f = std::make_unique<frmReceivableEntry>();
             EXPECT_TRUE(ui::applyHandOver(f.get(), {{"txtHospNo.text", "H000001"},
                                                     {"txtOPDNo.text", "260001"},
                                                     {"txtAdmNo.text", "260001"},
                                                     {"txtSname.text", "SANTOS"},
                                                     {"Account", "P260001"}}));
             f->show();
             return std::unique_ptr<EntryForm>(std::move(f));
         },
         [](EntryForm& f) { static_cast<frmReceivableEntry&>(f).enterText(1, EntryGrid::kCodeColumn, "XR001"); },
         "Data is not saved. Abandon current entry?"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const auto exits = [this](EntryForm& f) {
            ui_->clear();
            int closed = 0;
            QObject::connect(&f, &QDialog::finished, [&] { ++closed; });
            click(f.cmdClose); // No is the default answer
            return std::pair{closed == 1, ui_->messages()};
        };
        auto empty = form.open();
        EXPECT_EQ(exits(*empty), std::pair(true, QStringList()));
        auto typed = form.open();
        form.typeLine(*typed);
        EXPECT_EQ(exits(*typed), std::pair(false, QStringList{QString::fromLatin1(form.question)}));
    }
}

// The entry grid as both forms use it: what a test drives, by the controls' names.
struct Grid {
    QDialog* form;
    EntryGridModel* lines;
    QTableView* view;
    QLineEdit* box;
    QComboBox* stat;
    QPushButton* film;
    std::function<void(int, int, const QString&)> enterText;

    template <class Form> static Grid of(Form& f)
    {
        return {&f,           &f.model(), f.grdTable, f.txtEntry, f.cmbType, f.cmdFilm,
                [&f](int line, int column, const QString& text) { f.enterText(line, column, text); }};
    }
    void clickCell(int line, int column) { emit view->clicked(lines->index(line - 1, column)); }
};

// The column numbers both forms share.
enum : int { Dept = 1, Code = 2, Price = 4, Film = 8, Stat = 40 };

// Each form's grid, shown: in-patient entry for SANTOS, out-patient entry for Dela Cruz.
class EntryGridKit : public EntryKit {
  protected:
    template <class Check> void onBothForms(const Check& check)
    {
        {
            SCOPED_TRACE("in-patient entry");
            auto f = santosForm();
            f->show();
            check(Grid::of(*f));
            f->hide();
        }
        {
            SCOPED_TRACE("out-patient entry");
            auto f = charge();
            f->show();
            check(Grid::of(*f));
            f->hide();
        }
    }
};

TEST_F(EntryGridKit, TheEditorsOpenOverTheCellAndKeysGoThroughTheColumnsFilters)
{
    onBothForms([&](Grid g) {
        g.enterText(1, Code, "xr001");
        ASSERT_EQ(g.lines->cell(1, Code), "XR001");
        // A non-fixed price opens the box; letters and spaces never reach it.
        g.clickCell(1, Price);
        ASSERT_TRUE(g.box->isVisible());
        EXPECT_EQ(g.box->text(), "350.00");
        g.box->setCursorPosition(6);
        QTest::keyClicks(g.box, " a-");
        EXPECT_EQ(g.box->text(), "350.00");
        // A refused price: the line and the box show the price it keeps,
        // selected, so that what is typed next replaces it.
        g.box->selectAll();
        QTest::keyClicks(g.box, "3..5");
        EXPECT_EQ(g.box->text(), "3..5");
        EXPECT_EQ(g.lines->cell(1, Price), "350.00"); // the line takes a text only through Enter
        QTest::keyClick(g.box, Qt::Key_Return);
        EXPECT_EQ(ui_->lastMessage()->text, "Invalid Price!");
        EXPECT_EQ(g.lines->cell(1, Price), "350.00");
        EXPECT_TRUE(g.box->isVisible());
        EXPECT_EQ(g.box->selectedText(), "350.00");
        // The Stat list over the Stat cell, and never two editors at once.
        g.clickCell(1, Stat);
        EXPECT_TRUE(g.stat->isVisible());
        EXPECT_FALSE(g.box->isVisible());
        EXPECT_EQ(g.stat->currentText(), "Routine");
    });
}

TEST_F(EntryGridKit, ACellThatTakesNothingSendsTheCursorOnToTheNextOpenCell)
{
    auto& s = session();
    s.gFilm = true;
    s.gFilmStockCard = false;
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET FixRate = 'Y' WHERE XrayExamID = 'XR002'");
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET Classification = 'B' WHERE XrayExamID = 'XR003'");
    onBothForms([&](Grid g) {
        g.enterText(1, Code, "XR002"); // a fixed rate
        g.enterText(2, Code, "XR001"); // opens the price column again
        g.enterText(3, Code, "XR003"); // takes no films
        ASSERT_EQ(g.lines->cell(3, Code), "XR003");
        // The fixed rate's price is skipped: the line's next open cell opens,
        // here its film cell.
        g.clickCell(1, Price);
        EXPECT_FALSE(g.box->isVisible());
        EXPECT_TRUE(g.film->isVisible());
        EXPECT_EQ(g.view->currentIndex(), g.lines->index(0, Film));
        // A line without films skips its film cell the same way.
        g.clickCell(3, Film);
        EXPECT_FALSE(g.film->isVisible());
        EXPECT_TRUE(g.stat->isVisible());
        EXPECT_EQ(g.view->currentIndex(), g.lines->index(2, Stat));
        // A line that takes films gets the square film button over its cell.
        g.clickCell(2, Film);
        ASSERT_TRUE(g.film->isVisible());
        EXPECT_FALSE(g.stat->isVisible());
        EXPECT_EQ(g.film->width(), g.film->height());
        EXPECT_EQ(g.film->geometry().topLeft(), g.view->visualRect(g.lines->index(1, Film)).topLeft());
    });
}

TEST_F(EntryGridKit, DoctorsFeesAndSuppliesAreLookedUpAlikeOnBothForms)
{
    auto& s = session();
    s.gSupplyList = std::make_shared<suite::clsListDrugs>();
    s.gSupplyList->InitConnection(&userDb());
    bool known = false;
    s.gCodeSearch->setDoctorSearch([&](const QString&) {
        return known ? std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"})
                     : std::nullopt;
    });
    onBothForms([&](Grid g) {
        g.enterText(1, Code, "XR001");
        // A doctor's fee: a code that finds no doctor does not stay on the line.
        known = false;
        g.lines->setCell(2, Dept, "RD");
        g.enterText(2, Code, "ZZ");
        EXPECT_EQ(ui_->lastMessage()->text, "Invalid Code.");
        EXPECT_TRUE(g.lines->cell(2, Code).isEmpty());
        known = true;
        g.enterText(2, Code, "CRUZ");
        EXPECT_EQ(g.lines->cell(2, Code), "DR006");
        EXPECT_TRUE(g.lines->cell(2, 3).endsWith("DR. CRUZ, JOSE")) << g.lines->cell(2, 3).toStdString();
        EXPECT_EQ(g.view->currentIndex(), g.lines->index(1, Price)); // the fee is typed as its price
        g.enterText(2, Price, "1500");
        EXPECT_EQ(g.lines->cell(2, 6), "1500.00");
        // A supply of the section's stock: its department, then its code.
        g.enterText(3, Dept, "XRS");
        EXPECT_EQ(g.lines->cell(3, 20), "CSR");
        g.enterText(3, Code, "100101");
        EXPECT_EQ(g.lines->cell(3, 3), "X-RAY FILM 14 X 17");
        EXPECT_FALSE(g.lines->locked(5)); // its quantity is typed
    });
}

TEST_F(EntryGridKit, ADoubleClickRemovesTheLineAndItsValuesAndKeepsALineToTypeInto)
{
    // In-patient entry puts an empty line at the bottom for the removed one.
    auto in = santosForm();
    in->enterText(1, Code, "XR001");
    in->enterText(2, Code, "XR004");
    const int inLines = in->lines();
    emit in->grdTable->doubleClicked(in->model().index(0, Code));
    EXPECT_EQ(in->lines(), inLines);
    EXPECT_EQ(in->cell(1, Code), "XR004");
    EXPECT_EQ(in->txtTotal->text(), "610.00");

    // Out-patient entry only removes it; its last line is emptied, with the
    // discount it carried, so a quantity typed on it is no one's discount.
    auto out = charge();
    out->enterText(1, Code, "XR001");
    ASSERT_EQ(out->txtDiscount->text(), "70.00");
    out->grdTable->setCurrentIndex(out->model().index(1, Code));
    emit out->grdTable->doubleClicked(out->model().index(1, Code)); // the empty line after it
    ASSERT_EQ(out->lines(), 1);
    out->grdTable->setCurrentIndex(out->model().index(0, Code));
    emit out->grdTable->doubleClicked(out->model().index(0, Code));
    EXPECT_EQ(out->lines(), 1);
    EXPECT_TRUE(out->cell(1, Code).isEmpty());
    out->enterText(1, 5, "2");
    EXPECT_TRUE(out->cell(1, 41).isEmpty());
    EXPECT_EQ(out->txtDiscount->text(), "0.00");
    EXPECT_EQ(out->txtTotal->text(), "0.00");
}

} // namespace

namespace {

// The controls Tab visits, in order, from the form itself.
QStringList tabOrder(QWidget* form)
{
    QStringList names;
    for (QWidget* w = form->nextInFocusChain(); w != form; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled())
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names;
}

// The captions a clerk reads on the form: frame titles and labels.
QStringList captions(QWidget* form)
{
    QStringList texts;
    for (auto* frame : form->findChildren<QGroupBox*>())
        if (frame->isVisibleTo(form) && !frame->title().isEmpty())
            texts << frame->title();
    for (auto* label : form->findChildren<QLabel*>())
        if (label->isVisibleTo(form) && !label->text().isEmpty())
            texts << label->text();
    texts.sort();
    return texts;
}

TEST_F(EntryKit, EachFormsHeaderKeepsItsCaptionsAndTabOrder)
{
    // The boxes the clerk fills come first, then the read-only ones.
    auto in = santosForm();
    EXPECT_EQ(tabOrder(in.get()).join(' '),
              "txtSname txtDoctorID cmdDoctor txtDoctor txtFileNumber cmdFileNum CmdNewFileNo cmdSaveFileNum "
              "txtReason txtSurgical txtRemarks chkStat chkPortable chkERPatient chkHoliday grdTable cmdSave "
              "cmdPrint cmdClose cmdSupplies txtFname txtMname txtHospNo txtAdmNo txtAdmDate txtRoomNo txtAge "
              "txtBirth txtPhilhealth txtAccountName txtHouse txtBarangay txtTown txtCivil txtGender txtTotal");
    EXPECT_EQ(captions(in.get()).join('|'),
              "<a href=\"sop\">View/Print SOP</a>|Account|Admission Date|Admission Diagnosis : |Admission No.|"
              "Age|Birth Date|Brgy.|Civil Status|Clinical Information|Dept. Codes : |Examinations|"
              "File Number :|First Name|Gender|Hospital Information|Hospital No.|Hs No./ St.|"
              "In-Patient Request Entry|Last Name|MD-PROFESSIONAL FEE|Middle Name|Patient Details|"
              "Patient's Name|Philhealth Membership|Province/Town|RD-READER'S FEE|RS-RESIDENT'S FEE|"
              "Reason for the &Imaging Request :  |Remarks : |Requesting DR.|Room No.|SN-SONOLOGIST'S FEE|"
              "Surgical Hist&ory of the Patient :  |Total|XR-X-RAY|XRS-X-RAY SUPPLIES");
    auto out = charge();
    EXPECT_EQ(tabOrder(out.get()).join(' '),
              "txtSname txtFname txtMname txtHospNo txtRoomNo txtOPDNo txtAgeSex txtCivil txtBirth txtAddress "
              "txtAccountNum txtAccount cmdAccount txtPhilhealth txtDoctorID cmdDoctor txtFileNumber cmdFileNum "
              "CmdNewFileNo cmdSaveFileNum txtORNo txtReason txtSurgical txtDiagnosis txtRemarks grdTable chkStat "
              "chkERPatient chkHoliday chkPortable cmdSave cmdPrint cmdClose txtDoctor txtCSlip txtTotal "
              "txtDiscount txtNetAmount cmdSupplies");
    EXPECT_EQ(captions(out.get()).join('|'),
              " Company|<a href=\"open\">Additional Diagnosis</a>|<a href=\"sop\">View/Print SOP</a>|Account Name|"
              "Address|Admission Diagnosis : |Age/Sex|Birth Date|Booklet No.:|Civil Status|Dept. Codes : |"
              "Discount:|Examinations|File Number|First Name|Hospital Information|Hospital No.|Last Name|"
              "MD-PROFESSIONAL FEE|Middle Name|Net Amount:|O. R. Number|OPD No.|Out-Patient Request Entry|"
              "Patient's Name|Pay Patient|PhilHealth|RD-READER'S FEE|REGULAR PATIENT|RS-RESIDENT'S FEE|"
              "Reason for the &Imaging Request :  |Remarks : |Requesting Doctor|Room No.|SN-SONOLOGIST'S FEE|"
              "Senior Citizen|Surgical Hist&ory of the Patient :  |Total:|XR-X-RAY|XRS-X-RAY SUPPLIES");
}

// The header's look-ups are one in both forms: what one form mended, the
// other does too.
TEST_F(EntryKit, BothFormsLookUpTheDoctorAndTheFileNumberAlike)
{
    lookup::installSuitePickList();
    session().gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
    ui_->onModal("frmSearch", [&](QWidget* form) {
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName, MiddleName)"
              " VALUES ('XM', 'H000005', 'XM-9', 'NAVARRO', 'PEDRO', 'CASTRO')");
    auto in = santosForm();
    auto out = charge();
    for (auto [header, form] : {std::pair<PatientHeader*, QWidget*>{in.get(), in.get()}, {out.get(), out.get()}}) {
        SCOPED_TRACE(form->objectName().toStdString());
        // "..." with "0" (no doctor) opens the whole list, not a search for a doctor "0".
        const int lists = ui_->modalCount("frmSearch");
        header->txtDoctorID->setText("0");
        header->txtDoctor->clear();
        click(header->cmdDoctor);
        EXPECT_EQ(ui_->modalCount("frmSearch"), lists + 1);
        EXPECT_NE(header->txtDoctorID->text(), "0");
        EXPECT_FALSE(header->txtDoctor->text().trimmed().isEmpty());

        // A section without a file-number series says so once, and where
        // an administrator sets it.
        header->txtFileNumber->setText("X-1");
        click(header->CmdNewFileNo);
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith("The section has no file-number series; type the number "
                                                         "instead. An administrator sets the series in"))
            << ui_->lastMessage()->text.toStdString();
        EXPECT_TRUE(header->txtFileNumber->text().isEmpty());

        // A mammography exam's number is checked in the mammography series,
        // where it is stored.
        session().gCurrentExamId = "MM001";
        header->txtFileNumber->setText("XM-9");
        ui_->answer(ui::Answer::No);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(header->txtFileNumber, &out);
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith("The File Num. XM-9 is assigned to NAVARRO, PEDRO"))
            << ui_->lastMessage()->text.toStdString();
        EXPECT_TRUE(header->txtFileNumber->text().isEmpty());
        session().gCurrentExamId.clear();
    }
}

} // namespace
