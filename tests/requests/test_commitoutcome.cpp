// The connection to the department's server ends as a clerk's Save commits:
// the server may have written the save before its answer was lost. The
// form tells the clerk the truth (saved, not saved, or not known yet), and
// Save pressed again never charges the patient twice.
#include "entryforms_fixture.h"
#include "support/pgproxy.h"
#include <QDialog>
#include <QPushButton>
#include <chrono>
#include <iostream>
#include <libpq-fe.h>
#include <random>
#include <thread>

using namespace talvir;
using namespace talvir::test;
using Cut = PgProxy::Cut;

namespace {

class CommitOutcomeForms : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        if (testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a file's commit has no answer to lose";
        EntryFormsFixture::SetUp();
    }

    // The clerk logs in again with the workstation's wire through a proxy.
    void throughTheProxy()
    {
        proxy = std::make_unique<PgProxy>();
        ASSERT_TRUE(logInThrough(proxy->configFor(config_), "xray"));
    }

    // One of the two entry forms with an exam typed, saved by its button.
    struct Entry {
        std::function<QDialog*()> open;
        const char* patient;
    };
    Entry outPatient()
    {
        return {[this] {
                    outForm = charge();
                    outForm->enterText(1, 2, "XR001");
                    return static_cast<QDialog*>(outForm.get());
                },
                "O260001"};
    }
    Entry inPatient()
    {
        return {[this] {
                    inForm = santosForm();
                    inForm->enterText(1, requests::ColCode, "XR001");
                    return static_cast<QDialog*>(inForm.get());
                },
                "260001"};
    }
    void press(QDialog* f)
    {
        if (f == outForm.get())
            outForm->cmdSave_Click();
        else
            inForm->cmdSave_Click();
    }

    // What the clerk was told by the last press.
    enum class Told { Saved, SavedNumbersLost, SavedEarlier, NotSaved, NotKnown, EarlierWritten, Other };
    Told told(size_t from) const
    {
        const auto& calls = ui_->calls();
        for (size_t i = from; i < calls.size(); ++i) {
            const QString& t = calls[i].text;
            if (calls[i].kind == "msgBox" && t.startsWith("Saving completed...ChargeSlip No. : C"))
                return Told::Saved;
            if (calls[i].kind != "error")
                continue;
            if (t.startsWith("The save was written, but the connection") && !t.contains("not saved"))
                return Told::SavedNumbersLost;
            if ((t.startsWith("This entry is saved: your last save of it") ||
                 t.startsWith("This entry is saved: the last save of it by ")) &&
                !t.contains("not saved"))
                return Told::SavedEarlier;
            if (t.contains("may be saved or not") && !t.contains("nothing of it was written"))
                return Told::NotKnown;
            if (t.startsWith("The request was not saved; nothing of it was written. Your last save"))
                return Told::EarlierWritten;
            if (t.startsWith("The request was not saved; nothing of it was written. The connection to the "
                             "department's database server was lost"))
                return Told::NotSaved;
            return Told::Other;
        }
        return Told::Other;
    }
    qint64 exams(const char* patient)
    {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ? AND ItemID = 'XR001'"
                     " AND CancelDate IS NULL",
                     {patient});
    }

    std::unique_ptr<PgProxy> proxy;
    std::unique_ptr<frmOutPatient> outForm;
    std::unique_ptr<frmInPatient> inForm;
};

TEST_F(CommitOutcomeForms, TheClerkIsToldWhatBecameOfASaveWhoseCommitLostItsAnswer)
{
    throughTheProxy();
    struct Case {
        const char* name;
        Cut cut;
        bool serverStaysAway;
        Told first;
        bool written;
    };
    const Case cases[] = {
        {"the ready lost after the commit's answer", Cut::AfterTheCommit, false, Told::Saved, true},
        {"the commit's answer lost", Cut::AtTheCommit, false, Told::Saved, true},
        {"every answer of the commit's round lost", Cut::WholeRound, false, Told::SavedNumbersLost, true},
        {"the commit never reached the server", Cut::BeforeTheCommit, false, Told::NotSaved, false},
        {"written, and the server away", Cut::WholeRound, true, Told::NotKnown, true},
        {"not written, and the server away", Cut::BeforeTheCommit, true, Told::NotKnown, false},
    };
    for (const bool inPatientForm : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(inPatientForm ? "in-patient: " : "out-patient: ") + c.name);
            const Entry entry = inPatientForm ? inPatient() : outPatient();
            QDialog* f = entry.open();
            const qint64 before = exams(entry.patient);
            proxy->cutNextCommit(c.cut, c.serverStaysAway);
            size_t from = ui_->calls().size();
            press(f);
            ASSERT_TRUE(proxy->cutDone());
            EXPECT_EQ(int(told(from)), int(c.first)) << ui_->messages().join(" | ").toStdString();
            EXPECT_EQ(exams(entry.patient), before + (c.written ? 1 : 0));
            const bool closed = f->result() == QDialog::Accepted;
            EXPECT_EQ(closed, c.first == Told::Saved || c.first == Told::SavedNumbersLost);
            if (closed)
                continue;
            // The form kept the line; the clerk presses Save again once the server is back.
            EXPECT_EQ(inPatientForm ? inForm->cell(1, requests::ColCode) : outForm->cell(1, 2), "XR001");
            proxy->setDown(false);
            from = ui_->calls().size();
            press(f);
            // The entry's earlier save was written: it is saved, and the
            // form is done with it.
            EXPECT_EQ(int(told(from)), int(c.written ? Told::SavedEarlier : Told::Saved))
                << ui_->messages().join(" | ").toStdString();
            EXPECT_EQ(f->result(), QDialog::Accepted);
            EXPECT_EQ(exams(entry.patient), before + 1) << "charged twice, or not at all";
            // Pressed any number of times more, it writes nothing.
            for (int again = 0; c.written && again < 2; ++again) {
                from = ui_->calls().size();
                press(f);
                EXPECT_EQ(int(told(from)), int(Told::SavedEarlier));
            }
            EXPECT_EQ(exams(entry.patient), before + 1);
        }
    }
}

// The workstation locks while a form's save is not known yet (the auto-lock
// covers an open form), and is unlocked by the clerk or by another user: the
// unlock's log-in opens a connection of its own, and the form's focus comes
// back without the main window's activation. Save pressed again on the form
// asks first what became of the earlier save: written, it writes nothing
// more; not written, it writes it once, and nobody is told later to enter
// it again.
TEST_F(CommitOutcomeForms, AnUnlockWithTheFormOpenKeepsItsUnfinishedSave)
{
    throughTheProxy();
    struct Case {
        const char* name;
        Cut cut;
        const char* unlockedBy;
        bool written;
    };
    const Case cases[] = {
        {"written, unlocked by the clerk", Cut::WholeRound, "xray", true},
        {"written, unlocked by another user", Cut::WholeRound, "admin", true},
        {"not written, unlocked by the clerk", Cut::BeforeTheCommit, "xray", false},
        {"not written, unlocked by another user", Cut::BeforeTheCommit, "admin", false},
    };
    for (const bool inPatientForm : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(inPatientForm ? "in-patient: " : "out-patient: ") + c.name);
            ASSERT_TRUE(logInThrough(proxy->configFor(config_), "xray"));
            const Entry entry = inPatientForm ? inPatient() : outPatient();
            QDialog* f = entry.open();
            const qint64 before = exams(entry.patient);
            proxy->cutNextCommit(c.cut, true);
            size_t from = ui_->calls().size();
            press(f);
            ASSERT_EQ(int(told(from)), int(Told::NotKnown)) << ui_->messages().join(" | ").toStdString();
            proxy->setDown(false);
            // Locked and unlocked: the log-in of whoever unlocks replaces the
            // session's connection while the form stays open.
            ASSERT_TRUE(logInThrough(proxy->configFor(config_), c.unlockedBy));
            from = ui_->calls().size();
            press(f);
            EXPECT_EQ(int(told(from)), int(c.written ? Told::SavedEarlier : Told::Saved))
                << ui_->messages().join(" | ").toStdString();
            // Told to another user than the clerk, it says whose save it
            // was, at this press and at every later one.
            for (int again = 0; c.written && again < 3; ++again) {
                if (again > 0) {
                    from = ui_->calls().size();
                    press(f);
                    EXPECT_EQ(int(told(from)), int(Told::SavedEarlier)) << ui_->messages().join(" | ").toStdString();
                }
                const QString said = ui_->errors().back().text;
                const bool another = QLatin1String(c.unlockedBy) != QLatin1String("xray");
                EXPECT_EQ(said.contains("your last save"), !another) << said.toStdString();
                EXPECT_EQ(said.contains("the last save of it by "), another) << said.toStdString();
                EXPECT_EQ(said.contains("(E1002)"), another) << said.toStdString();
            }
            EXPECT_EQ(exams(entry.patient), before + 1) << "charged twice, or not at all";
            EXPECT_FALSE(userDb().hasPendingSave());
            EXPECT_TRUE(userDb().takeSettledSaves().empty()) << "left to tell of an entry its Save settled";
        }
    }
}

// Closing the form after a save whose outcome is not known yet: the
// question says so, and that the clerk will be told what became of it,
// not that the request is not saved. Once the outcome is known (the form
// saved on the next Save), or on a form without such a save, it asks as
// before.
TEST_F(CommitOutcomeForms, ClosingAfterASaveNotKnownYetSaysItWillBeTold)
{
    throughTheProxy();
    for (const bool inPatientForm : {false, true}) {
        SCOPED_TRACE(inPatientForm ? "in-patient" : "out-patient");
        const Entry entry = inPatientForm ? inPatient() : outPatient();
        auto* f = static_cast<requests::EntryForm*>(entry.open());
        proxy->cutNextCommit(Cut::WholeRound, true);
        size_t from = ui_->calls().size();
        press(f);
        ASSERT_EQ(int(told(from)), int(Told::NotKnown)) << ui_->messages().join(" | ").toStdString();

        // Closed by its button, and the in-patient form by Escape too; No
        // keeps it open with what was typed.
        std::vector<std::function<void()>> closings{[&] { click(f->cmdClose); }};
        if (inPatientForm)
            closings.push_back([&] { pressKey(inForm->txtSname, Qt::Key_Escape); });
        for (const auto& close : closings) {
            ui_->answer(ui::Answer::No);
            close();
            const QString asked = ui_->lastMessage()->text;
            EXPECT_TRUE(asked.contains("not known yet") && asked.contains("told") && asked.endsWith("Exit anyway?"))
                << asked.toStdString();
            EXPECT_FALSE(asked.startsWith("Request not saved")) << asked.toStdString();
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_TRUE(f->isVisible() || f->result() == 0);
        }

        // Another form, opened while that save is still not known, whose own
        // Save was refused for it (nothing of it sent), asks as before: the
        // save in doubt is not its own.
        proxy->setDown(false);
        {
            std::unique_ptr<frmInPatient> in;
            std::unique_ptr<frmOutPatient> out;
            if (inPatientForm) {
                in = santosForm();
                in->enterText(1, requests::ColCode, "XR001");
            } else {
                out = charge();
                out->enterText(1, 2, "XR001");
            }
            requests::EntryForm* g = in ? static_cast<requests::EntryForm*>(in.get()) : out.get();
            // The server goes away again as the Save asks what became of
            // the earlier one.
            userDb().setStatementObserver([&](const QString& sql, const QVariantList&) {
                if (sql.contains("tbsavemarks", Qt::CaseInsensitive))
                    proxy->setDown(true);
            });
            if (in)
                in->cmdSave_Click();
            else
                out->cmdSave_Click();
            userDb().setStatementObserver({});
            ASSERT_FALSE(ui_->errors().empty());
            ASSERT_TRUE(ui_->errors().back().text.contains("This was not saved: nothing of it was sent."))
                << ui_->errors().back().text.toStdString();
            ASSERT_TRUE(userDb().hasPendingSave());
            ui_->answer(ui::Answer::Yes);
            click(g->cmdClose);
            EXPECT_EQ(ui_->lastMessage()->text.toStdString(), "Request not saved. Exit anyway?");
        }
        proxy->setDown(false);
        ASSERT_TRUE(userDb().hasPendingSave());
        // Saved again once the server is back, the form is done with it;
        // another form of the same patient has no such save of its own.
        press(f);
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        const Entry other = inPatientForm ? inPatient() : outPatient();
        auto* g = static_cast<requests::EntryForm*>(other.open());
        ui_->answer(ui::Answer::No);
        click(g->cmdClose);
        EXPECT_EQ(ui_->lastMessage()->text, "Request not saved. Exit anyway?");
    }
}

// The server process ends at any moment around the commit, as an
// administrator's restart ends it, or the wire drops at a point of the
// commit's round, with the server away for a while or not: round after round
// the clerk is told the truth, and pressing Save until the form says it is
// saved charges the exam exactly once.
TEST_F(CommitOutcomeForms, RoundAfterRoundOfEndedSavesEachExamIsChargedOnce)
{
    throughTheProxy();
    const QByteArray killer = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                                  .arg(config_.host)
                                  .arg(config_.port)
                                  .arg(config_.user, config_.database)
                                  .toUtf8();
    PGconn* admin = PQconnectdb(killer.constData());
    ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
    std::mt19937 random(20261215);
    const Cut cuts[] = {Cut::BeforeTheCommit, Cut::AsTheCommitIsSent, Cut::WholeRound, Cut::AtTheCommit,
                        Cut::AfterTheCommit};
    int toldSaved = 0, toldNotSaved = 0, toldOther = 0;
    // Rounds whose answer was lost after the COMMIT went, and which the
    // server wrote: only asking what became of the save tells them right.
    int lostYetWritten = 0;
    for (const bool inPatientForm : {false, true}) {
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(std::string(inPatientForm ? "in-patient round " : "out-patient round ") +
                         std::to_string(round));
            const Entry entry = inPatientForm ? inPatient() : outPatient();
            QDialog* f = entry.open();
            const qint64 before = exams(entry.patient);
            // One round in three ends the server process at a random moment
            // of the save's last write; the others drop the wire.
            const bool killed = random() % 3 == 0;
            const Cut cut = cuts[random() % 5];
            if (!killed)
                proxy->cutNextCommit(cut, random() % 2 == 0);
            const QByteArray pid = userDb().scalar("SELECT pg_backend_pid()").toString().toUtf8();
            const int delayUs = int(random() % 2500);
            std::thread end;
            if (killed)
                userDb().setStatementObserver([&](const QString& sql, const QVariantList&) {
                    // The save's last write, which draws the slip's number and
                    // goes with the commit.
                    if (!end.joinable() && userDb().transactionDepth() > 0 && sql.contains("tbCounters"))
                        end = std::thread([&, delayUs] {
                            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                            const char* values[] = {pid.constData()};
                            PQclear(PQexecParams(admin, "SELECT pg_terminate_backend($1::int, 5000)", 1, nullptr,
                                                 values, nullptr, nullptr, 0));
                        });
                });
            size_t from = ui_->calls().size();
            press(f);
            if (end.joinable())
                end.join();
            userDb().setStatementObserver({});
            proxy->setDown(false);
            const Told first = told(from);
            const qint64 written = exams(entry.patient) - before;
            if (!killed && proxy->cutDone() && cut != Cut::BeforeTheCommit && written == 1)
                ++lostYetWritten;
            switch (first) {
            case Told::Saved:
            case Told::SavedNumbersLost:
                ++toldSaved;
                EXPECT_EQ(written, 1);
                EXPECT_EQ(f->result(), QDialog::Accepted);
                break;
            case Told::NotSaved:
                ++toldNotSaved;
                EXPECT_EQ(written, 0) << "a written save was told as not saved";
                break;
            default:
                ++toldOther;
                EXPECT_EQ(int(first), int(Told::NotKnown)) << ui_->messages().join(" | ").toStdString();
            }
            // Save again until the form is done with it.
            for (int again = 0; again < 3 && f->result() != QDialog::Accepted; ++again) {
                from = ui_->calls().size();
                press(f);
            }
            EXPECT_EQ(f->result(), QDialog::Accepted);
            EXPECT_EQ(exams(entry.patient), before + 1) << ui_->messages().join(" | ").toStdString();
            // A cut that did not come (the save failed before its commit) is not left for the next round.
            proxy->cutNextCommit(Cut::None);
        }
    }
    PQfinish(admin);
    EXPECT_GE(lostYetWritten, 10) << "the rounds hardly ever lost a written save's answer";
    // Not a figure to meet, only what the rounds met.
    std::cout << "told saved " << toldSaved << ", not saved " << toldNotSaved << ", otherwise " << toldOther
              << "; answers lost of written saves " << lostYetWritten << std::endl;
}

} // namespace
