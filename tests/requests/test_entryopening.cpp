// An entry form that cannot open lets go: with the database server gone as
// it opens, it says why and closes, the opening returns, and once the server
// is back the same opening opens it.
#include "entryforms_fixture.h"
#include "requests/assessmentscreens.h"
#include "requests/entryform.h"
#include "requests/frmreceivableentry.h"
#include "requests/inpatientscreens.h"
#include "requests/outpatientscreens.h"
#include "requests/receivablescreens.h"
#include "support/databaseaway.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace talvir;
using namespace talvir::test;

namespace {

class EntryOpening : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        givenTheClerkPostsReceivables();
        registerInPatientScreens();
        registerOutPatientScreens();
        registerReceivableScreens();
        registerAssessmentScreens();
    }

    // What one opening came to, met as the clerk meets it: the program's own
    // windows, each message read and answered with OK, a form that shows
    // closed by the clerk with Escape once it is up.
    struct Opening {
        QStringList said;
        bool shown = false;  // the form was up for the clerk
        bool stayed = false; // it sat in its loop, unseen or with nothing to do, until ended by hand
        int result = -1;
    };
    Opening open(const QString& screen, const QVariantMap& handOver)
    {
        return meet([&] {
            ui::ScreenCall call;
            call.handOver = handOver;
            ui::openScreen(screen, call);
            return call.result;
        });
    }
    Opening meet(const std::function<int()>& opening)
    {
        Opening o;
        QElapsedTimer idle;
        idle.start();
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                o.said << box->text();
                box->done(QMessageBox::Ok);
                idle.restart();
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* form = qobject_cast<requests::EntryForm*>(w);
                if (!form)
                    continue;
                if (form->isVisible() && QApplication::activeModalWidget() == form) {
                    // Up and taking keys: the clerk leaves it.
                    o.shown = true;
                    static_cast<QDialog*>(form)->done(QDialog::Rejected);
                    idle.restart();
                } else if (idle.elapsed() > 2000) {
                    // Still in its loop with nothing on screen to answer.
                    o.stayed = true;
                    static_cast<QDialog*>(form)->QDialog::setVisible(false);
                }
            }
        });
        clerk.start(20);
        ui::setUi(nullptr); // the program's own windows and boxes
        o.result = opening();
        ui::setUi(ui_.get());
        clerk.stop();
        return o;
    }
};

// Each of the four entry forms, opened as the program opens it, with the
// server gone for the opening: one message names the form, says it could not
// open and why, and nothing stays up; with the server back the same opening
// opens the form, nothing said.
TEST_F(EntryOpening, AFormThatCannotOpenSaysWhyAndClosesAndOpensOnceTheServerIsBack)
{
    const struct {
        const char* what;
        const char* screen;
        QVariantMap handOver;
    } openings[] = {
        {"in-patient entry", "frmInPatient", {}},
        {"out-patient entry by the Charge button", "frmOutPatient", rosarioChargeHandOver()},
        {"receivable entry from its search",
         "frmReceivableEntry",
         {{"txtHospNo.text", "H000001"},
          {"txtOPDNo.text", "260001"},
          {"txtAdmNo.text", "260001"},
          {"txtSname.text", "SANTOS"},
          {"txtFname.text", "JUAN"},
          {"Account", "ACCOUNT OF THE LIST"}}},
        {"the cash assessment", "frmAssess", {}},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.what);
        Opening away;
        {
            const DatabaseAway gone(config_, user());
            away = open(o.screen, o.handOver);
        }
        EXPECT_FALSE(away.stayed) << "the form sat in its loop after its opening failed";
        EXPECT_FALSE(away.shown);
        EXPECT_NE(away.result, QDialog::Accepted);
        ASSERT_EQ(away.said.size(), 1) << away.said.join("\n").toStdString();
        const QString& said = away.said[0];
        EXPECT_TRUE(said.contains("could not") && said.contains("was closed; nothing was entered.") &&
                    said.contains("cannot be reached at the moment: open the form again in a moment"))
            << said.toStdString();
        EXPECT_FALSE(said.contains("what you typed stays")) << said.toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<requests::EntryForm*>(w) && w->isVisible());

        const Opening back = open(o.screen, o.handOver);
        EXPECT_TRUE(back.shown);
        EXPECT_FALSE(back.stayed);
        EXPECT_TRUE(back.said.isEmpty()) << back.said.join("\n").toStdString();
    }
}

// The first activation fails after a load that went well: receivable entry
// loaded (as an opener loads a form before it fills it), then the server
// gone as it shows and reads the billed admission. The activation's failure
// is said and the form closes; the same opening with the server back opens it.
TEST_F(EntryOpening, AFirstActivationThatFailsSaysWhyAndClosesTheForm)
{
    const QVariantMap santos = {{"txtHospNo.text", "H000001"},
                                {"txtOPDNo.text", "260001"},
                                {"txtAdmNo.text", "260001"},
                                {"txtSname.text", "SANTOS"},
                                {"Account", "ACCOUNT OF THE LIST"}};
    const auto loadedThenShown = [&](bool serverGone) {
        return meet([&] {
            frmReceivableEntry f;
            ui::applyHandOver(&f, santos);
            f.ensureLoaded();
            std::optional<DatabaseAway> gone;
            if (serverGone)
                gone.emplace(config_, user());
            return ui::ui().showModal(&f);
        });
    };
    const Opening away = loadedThenShown(true);
    EXPECT_FALSE(away.stayed) << "the form sat in its loop after its activation failed";
    EXPECT_FALSE(away.shown);
    EXPECT_NE(away.result, QDialog::Accepted);
    ASSERT_EQ(away.said.size(), 1) << away.said.join("\n").toStdString();
    EXPECT_TRUE(away.said[0].startsWith("Receivable Request Entry could not be opened and was closed; nothing was "
                                        "entered. The department's database server cannot be reached at the "
                                        "moment: open the form again in a moment."))
        << away.said[0].toStdString();

    const Opening back = loadedThenShown(false);
    EXPECT_TRUE(back.shown);
    EXPECT_TRUE(back.said.isEmpty()) << back.said.join("\n").toStdString();
}

// Whatever a form's first activation throws, it is said and the form closes.
class ThrowingForm : public requests::EntryForm {
  public:
    ThrowingForm() : EntryForm(nullptr, QStringLiteral("The test form could not load everything it needs."))
    {
        setWindowTitle(QStringLiteral("Test Entry"));
    }

  protected:
    void Form_Load() override {}
    void Form_Activate() override { throw std::logic_error("an activation's own fault"); }
    void cmdSave_Click() override {}
    void cmdPrint_Click() override {}
    void cmdClose_Click() override { reject(); }
};

TEST_F(EntryOpening, WhateverTheActivationThrowsTheFormSaysItAndCloses)
{
    const Opening o = meet([] {
        ThrowingForm f;
        return ui::ui().showModal(&f);
    });
    EXPECT_FALSE(o.stayed);
    EXPECT_FALSE(o.shown);
    EXPECT_EQ(o.said, QStringList{"Test Entry could not be opened and was closed; nothing was entered."});
}

// Pictures of what the clerk meets, for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display): the
// message of each form that could not open with the server gone.
TEST_F(EntryOpening, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const std::pair<const char*, QVariantMap> openings[] = {
        {"frmInPatient", {}},
        {"frmReceivableEntry",
         {{"txtHospNo.text", "H000001"},
          {"txtOPDNo.text", "260001"},
          {"txtAdmNo.text", "260001"},
          {"txtSname.text", "SANTOS"},
          {"Account", "ACCOUNT OF THE LIST"}}},
    };
    for (const auto& [screen, handOver] : openings) {
        int shot = 0;
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&, screen = screen] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QStringLiteral("%1/entryopening-%2-%3.png").arg(dir, QLatin1String(screen)).arg(++shot));
                box->done(QMessageBox::Ok);
            }
        });
        clerk.start(200);
        const DatabaseAway gone(config_, user());
        ui::setUi(nullptr);
        ui::ScreenCall call;
        call.handOver = handOver;
        ui::openScreen(screen, call);
        ui::setUi(ui_.get());
    }
}

} // namespace
