// A clerk types a request's line on without looking at the screen: a box
// that opens as the line is priced takes none of the keys meant for the line.
#include "entryforms_fixture.h"
#include "platform/ui/screens.h"
#include "requests/entrygrid.h"
#include "requests/frmassess.h"
#include "requests/frmreceivableentry.h"
#include "requests/reasonpanel.h"
#include "support/typingahead.h"
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

constexpr int kDept = EntryGrid::kDeptColumn, kPrice = EntryGrid::kPriceColumn,
              kQuantity = EntryGrid::kQuantityColumn, kAmount = EntryGrid::kAmountColumn;

// A form of each of the four kinds with a line typed: its first line's code.
struct FormWithALine {
    const char* name;
    std::unique_ptr<EntryForm> form;
    QString code;
};

class TypedAhead : public EntryFormsFixture {
  protected:
    // Receivable entry as the billed-patient search hands SANTOS or Rosario to it.
    std::unique_ptr<EntryForm> receivable(const QString& visit, const QString& hospNo, const QString& lastName)
    {
        givenTheClerkPostsReceivables();
        auto f = std::make_unique<frmReceivableEntry>();
        EXPECT_TRUE(ui::applyHandOver(f.get(), {{"txtHospNo.text", hospNo},
                                                {"txtOPDNo.text", visit},
                                                {"txtAdmNo.text", visit},
                                                {"txtSname.text", lastName},
                                                {"Account", "P260001"}}));
        return f;
    }

    struct Form {
        const char* name;
        std::function<std::unique_ptr<EntryForm>()> open;
        const char* code; // an exam the patient was charged before
    };
    // Each entry form with one exam typed on its first line.
    std::vector<FormWithALine> formsWithALine()
    {
        std::vector<FormWithALine> forms;
        {
            auto f = santosForm();
            f->enterText(1, EntryGrid::kCodeColumn, "XR002");
            forms.push_back({"in-patient", std::move(f), "XR002"});
        }
        {
            auto f = charge();
            f->enterText(1, EntryGrid::kCodeColumn, "XR002");
            forms.push_back({"out-patient", std::move(f), "XR002"});
        }
        {
            auto r = receivable("260001", "H000001", "SANTOS");
            r->show();
            static_cast<frmReceivableEntry*>(r.get())->enterText(1, EntryGrid::kCodeColumn, "XR002");
            forms.push_back({"receivable", std::move(r), "XR002"});
        }
        {
            auto f = std::make_unique<frmAssess>();
            f->show();
            click(f->optConfined);
            typeInto(f->txtSname, "260002");
            pressKey(f->txtSname, Qt::Key_Return);
            f->enterText(1, EntryGrid::kCodeColumn, "XR002");
            forms.push_back({"cash assessment", std::move(f), "XR002"});
        }
        return forms;
    }

    std::vector<Form> formsThatWarn()
    {
        return {
            {"in-patient", [this] { return std::unique_ptr<EntryForm>(santosForm()); }, "XR001"},
            {"out-patient", [this] { return std::unique_ptr<EntryForm>(charge()); }, "XR004"},
            {"receivable, an admission", [this] { return receivable("260001", "H000001", "SANTOS"); }, "XR001"},
            {"receivable, an out-patient", [this] { return receivable("O260001", "H000002", "DELA CRUZ"); }, "XR004"},
        };
    }
};

QString cell(QTableView* grid, int line, int column)
{
    return grid->model()->index(line - 1, column).data().toString();
}

// "XR Enter XR001 Enter Enter 2 Enter", typed on as the clerk means Price
// 500.00 and Quantity 2: the "WARNING!" box about the earlier charge opens
// as the code is priced and the keys typed after it come while it is up.
// None of them answers it or reaches the line: after the clerk's click on
// OK the line is as it was priced, its Price cell open with the price
// selected, as if no box had opened. (The cash assessment has no such
// warning.)
TEST_F(TypedAhead, NoKeyTypedAheadOfTheAlreadyChargedWarningChangesTheLine)
{
    for (const Form& form : formsThatWarn()) {
        SCOPED_TRACE(form.name);
        auto f = form.open();
        f->show();
        QApplication::setActiveWindow(f.get());
        auto* grid = f->findChild<QTableView*>("grdTable");
        auto* box = f->findChild<QLineEdit*>("txtEntry");
        ASSERT_TRUE(grid && box);
        grid->setCurrentIndex(grid->model()->index(0, kDept));
        grid->setFocus();
        pressKey(grid, Qt::Key_Return);
        ASSERT_FALSE(box->isHidden());

        bool warned = false;
        TypingAhead clerk(f.get());
        clerk.type(QStringLiteral("XR\n") + form.code + QStringLiteral("\n\n2\n"));
        clerk.then([&] {
            const auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            warned = up && up->windowTitle() == "WARNING!";
            // A picture of the box over the form for a person to look at.
            const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
            if (up && !dir.isEmpty()) {
                const QString name = QString::fromUtf8(form.name).replace(' ', '-').remove(',');
                f->grab().save(dir + "/warned-" + name + "-form.png");
                const_cast<QMessageBox*>(up)->grab().save(dir + "/warned-" + name + "-box.png");
            }
        });
        clerk.then([] {
            if (auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::mouseClick(up->button(QMessageBox::Ok), Qt::LeftButton);
        });
        ui::setUi(nullptr); // the program's own boxes, as the clerk meets them
        const bool ran = clerk.run();
        ui::setUi(ui_.get());
        ASSERT_TRUE(ran) << "a box was left open";

        EXPECT_TRUE(warned) << "the warning was answered by a key typed ahead";
        EXPECT_EQ(cell(grid, 1, EntryGrid::kCodeColumn).toStdString(), form.code);
        const QString price = cell(grid, 1, kPrice);
        EXPECT_GT(price.toDouble(), 2.0) << price.toStdString(); // the exam's price, never the "2" typed ahead
        EXPECT_EQ(cell(grid, 1, kQuantity).toStdString(), "1");
        EXPECT_EQ(cell(grid, 1, kAmount), price);
        // The Price cell open, showing the price, all of it selected.
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_EQ(grid->currentIndex().column(), kPrice);
        EXPECT_FALSE(box->isHidden());
        EXPECT_EQ(box->text(), price);
        EXPECT_EQ(box->selectedText(), price);
        f->close();
    }
}

// Escape pressed on the grid with no cell open asks whether to leave the
// typed entry unsaved, No the default; the clerk's next keys, Up Up Up and
// Enter meant for the grid and Alt+Y (the underlined letter of Yes), come
// while the question is up. None of them answers it: the question is still
// there when the clerk looks, and after No the form stays with its line. So
// too on a busy machine that reads those keys only after the question has
// been up for more than its first second, though they were typed within a
// few milliseconds of Escape: a key answers by when it was typed, never by
// when the program got to it, and a shortcut by the key that made it. So
// too for keys typed more than a second after Escape while the program,
// busy, had not yet read it, and read once the question had been up a
// while: they were typed before it showed. The program's clock is set
// against the keys' by a key it read at once, not by Escape read late.
TEST_F(TypedAhead, NoKeyTypedAheadAnswersTheQuestionThatLeavesAnEntryUnsaved)
{
    const auto keysMeantForTheGrid = [](TypingAhead& clerk) {
        clerk.key(Qt::Key_Up).key(Qt::Key_Up).key(Qt::Key_Up).key(Qt::Key_Return).key(Qt::Key_Y, Qt::AltModifier);
    };
    const struct {
        const char* reading;
        std::function<void(TypingAhead&)> typed;
    } readings[] = {
        {"read as they come",
         [&](TypingAhead& clerk) {
             clerk.key(Qt::Key_Escape);
             keysMeantForTheGrid(clerk);
         }},
        {"read late",
         [&](TypingAhead& clerk) {
             clerk.key(Qt::Key_Escape).readLate(ui::kDiscardQuestionSettleMs + 500);
             keysMeantForTheGrid(clerk);
         }},
        {"typed while the program was busy before the question showed",
         [&](TypingAhead& clerk) {
             clerk.key(Qt::Key_Shift) // read at once
                 .readLate(ui::kDiscardQuestionSettleMs + 1500)
                 .key(Qt::Key_Escape)
                 .pause(ui::kDiscardQuestionSettleMs + 500);
             keysMeantForTheGrid(clerk);
         }},
    };
    for (const auto& reading : readings) {
        for (FormWithALine& entry : formsWithALine()) {
            SCOPED_TRACE(std::string(entry.name) + ", " + reading.reading);
            EntryForm* f = entry.form.get();
            f->show();
            QApplication::setActiveWindow(f);
            auto* grid = f->findChild<QTableView*>("grdTable");
            auto* box = f->findChild<QLineEdit*>("txtEntry");
            ASSERT_TRUE(grid && box);
            ASSERT_EQ(cell(grid, 1, EntryGrid::kCodeColumn), entry.code) << ui_->messages().join(" | ").toStdString();
            // The cell that opened after the line is closed with Escape: no cell is open.
            if (!box->isHidden())
                pressKey(box, Qt::Key_Escape);
            grid->setFocus();
            ASSERT_TRUE(box->isHidden()) << "no cell is open";
            ASSERT_TRUE(f->isVisible()) << ui_->messages().join(" | ").toStdString();

            QString asked;
            bool noIsTheDefault = false;
            TypingAhead clerk(f);
            reading.typed(clerk);
            // The clerk looks up a little later: a button a key pressed
            // (Alt+Y) is released a moment after.
            clerk.pause(300).then([&] {
                auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!question)
                    return;
                asked = question->text();
                noIsTheDefault = question->defaultButton() == question->button(QMessageBox::No);
                const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
                if (!dir.isEmpty())
                    question->grab().save(dir + "/leave-unsaved-" + QString::fromUtf8(entry.name).replace(' ', '-') +
                                          ".png");
                QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
            });
            ui::setUi(nullptr); // the program's own boxes, as the clerk meets them
            const bool ran = clerk.run();
            ui::setUi(ui_.get());
            ASSERT_TRUE(ran) << "a box was left open";

            EXPECT_FALSE(asked.isEmpty()) << "a key typed ahead answered the question";
            EXPECT_TRUE(asked.contains("not saved") || asked.contains("Abandon")) << asked.toStdString();
            EXPECT_TRUE(noIsTheDefault);
            EXPECT_TRUE(f->isVisible()) << "the form closed";
            EXPECT_EQ(cell(grid, 1, EntryGrid::kCodeColumn), entry.code);
            f->hide();
        }
    }
}

// Once the question has been up for a moment its keys answer it as any
// box's do: Enter its default No, Alt+Y Yes. So do keys that carry no time
// of their own (sent by a program, not typed), judged by when they come.
TEST_F(TypedAhead, AfterAMomentTheQuestionTakesItsKeys)
{
    const auto answer = [&](EntryForm* f, Qt::Key key, Qt::KeyboardModifiers modifiers, bool stamped) {
        f->findChild<QTableView*>("grdTable")->setFocus();
        bool asked = false;
        TypingAhead clerk(f);
        clerk.key(Qt::Key_Escape).then([&] {
            asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
            // The clerk reads the question: a time that must pass, the point of the test.
            QTest::qWait(ui::kDiscardQuestionSettleMs + 200);
            QWidget* up = QApplication::activeModalWidget();
            if (!up)
                return;
            QWidget* to = up->focusWidget() ? up->focusWidget() : up;
            if (stamped)
                keyClickTypedAt(to, key, modifiers, QString(QChar::fromLatin1(QTest::keyToAscii(key))),
                                inputClockNow());
            else
                QTest::keyClick(to, key, modifiers);
        });
        ui::setUi(nullptr);
        const bool ran = clerk.run();
        ui::setUi(ui_.get());
        EXPECT_TRUE(ran) << "the key did not answer the question";
        EXPECT_TRUE(asked);
    };
    for (const bool stamped : {true, false}) {
        SCOPED_TRACE(stamped ? "typed keys" : "keys without a time");
        auto f = santosForm();
        f->enterText(1, EntryGrid::kCodeColumn, "XR002");
        f->show();
        QApplication::setActiveWindow(f.get());
        answer(f.get(), Qt::Key_Return, Qt::NoModifier, stamped);
        EXPECT_TRUE(f->isVisible()) << "Enter left the entry";
        answer(f.get(), Qt::Key_Y, Qt::AltModifier, stamped);
        EXPECT_FALSE(f->isVisible()) << "Alt+Y kept the entry";
    }
}

} // namespace

// Where the section asks for the imaging reason, the clerk types the reason,
// leaves the surgical history empty with Enter and types the exam's line on
// without looking: "XR Enter XR002 Enter". The panel saying the history is
// missing shows, but it takes none of those keys: they go into the grid,
// the history stays empty, and so does the history the save keeps. The
// clerk's own OK takes him to the history box.
TEST_F(TypedAhead, KeysTypedOnPastAnEmptySurgicalHistoryGoIntoTheGrid)
{
    session().gImagingReason = true;
    const std::pair<const char*, std::function<std::unique_ptr<EntryForm>()>> forms[] = {
        {"out-patient", [this] { return std::unique_ptr<EntryForm>(charge()); }},
        {"in-patient", [this] { return std::unique_ptr<EntryForm>(santosForm()); }},
    };
    for (const auto& [name, open] : forms) {
        SCOPED_TRACE(name);
        auto f = open();
        f->show();
        QApplication::setActiveWindow(f.get());
        auto* reason = f->findChild<QWidget*>("txtReason");
        auto* surgical = f->findChild<QWidget*>("txtSurgical");
        auto* grid = f->findChild<QTableView*>("grdTable");
        ASSERT_TRUE(reason && surgical && grid);
        for (QWidget* box : {reason, surgical}) // as the admission's earlier request may have filled them
            if (auto* text = qobject_cast<QPlainTextEdit*>(box))
                text->clear();
            else
                static_cast<QLineEdit*>(box)->clear();
        reason->setFocus();
        ASSERT_TRUE(waitUntil([&] { return reason->hasFocus(); }));

        TypingAhead clerk(f.get());
        clerk.type("FEVER\n\nXR\nXR002\n");
        clerk.then([] {
            // The exam charged before: the clerk reads the warning and clicks OK.
            if (auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::mouseClick(up->button(QMessageBox::Ok), Qt::LeftButton);
        });
        ui::setUi(nullptr); // the program's own boxes, as the clerk meets them
        const bool ran = clerk.run();
        ui::setUi(ui_.get());
        ASSERT_TRUE(ran) << "a box was left open";

        EXPECT_EQ(boxText(reason), "FEVER");
        EXPECT_EQ(boxText(surgical), "") << "keys meant for the grid went into the surgical history";
        EXPECT_EQ(cell(grid, 1, EntryGrid::kCodeColumn), "XR002");
        // What is missing is said, and OK takes the clerk to the history box.
        EXPECT_TRUE(f->fraMsg->isVisible());
        EXPECT_EQ(f->lblWarningMsg->text(), QLatin1String(kSurgicalMessage));
        // A picture of the notice beside the line typed, for a person to look at.
        if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty())
            f->grab().save(dir + "/reason-notice-" + QString::fromLatin1(name) + ".png");
        click(f->cmdOk);
        EXPECT_EQ(f->focusWidget(), surgical);

        const QString visit = f->findChild<QLineEdit*>(QString::fromLatin1(
                                                           std::string_view(name) == "in-patient" ? "txtAdmNo" : "txtOPDNo"))
                                  ->text();
        click(f->cmdSave);
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        const db::Result kept = db().query(
            "SELECT ImagingReason, SurgicalReason FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = ?", {visit});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept.first().text("ImagingReason"), "FEVER");
        EXPECT_EQ(kept.first().text("SurgicalReason").trimmed(), "");
        f->hide();
    }
}
