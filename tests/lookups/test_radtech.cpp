/*
 * Drives the technologist picker as a user would and checks what ends up in the form that opened
 * it. The fixture registers three bare opener widgets, and each test hands ui_->onModal a handler
 * that plays the user while showPicker runs. Search text and indicator are set on the shared
 * picker instance beforehand: the text narrows the list and the indicator decides which opener's
 * boxes are written. The session's revenue id limits the list to one section. Because the picker
 * is one instance used for showing after showing, the tests also check what it must forget in
 * between.
 */
#include "lookups/frmsearchradtech.h"
#include "platform/ui/forms.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// The first two rows are the indicators with a receiver of their own. The last two show the
// fallback: an empty or unknown indicator gives the film inventory form. The indicator need not
// equal the form name, as "frmResultEntry" leads to "frmResultEntry_QUOLT".
TEST(RadTechRules, TheIndicatorNamesTheOpenerThatReceivesTheChoice)
{
    const std::pair<QString, RadTechReceiver> cases[] = {
        {"frmResultEntry", {"frmResultEntry_QUOLT", "txtRadTechID", "txtRadTech"}},
        {"frmFilmsReleased", {"frmFilmsReleased", "txtRadCode", "lblRadTech"}},
        {"", {"frmFilmInventory", "txtRadCode", "lblRadTech"}},
        {"anything", {"frmFilmInventory", "txtRadCode", "lblRadTech"}},
    };
    for (const auto& [indicator, receiver] : cases)
        EXPECT_EQ(radTechReceiver(indicator), receiver) << indicator.toStdString();
}

// The demo's technologists, a clerk of the X-ray section, and the three
// openers with the boxes the picker writes into.
class RadTech : public DbFixture {
  protected:
    // The messages are cleared last, so that a later isEmpty check counts only what the test
    // itself caused.
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("xray", "demo"));
        session().gSectionRevenueId = "XR";
        opener("frmFilmInventory", "txtRadCode", "lblRadTech", true);
        opener("frmFilmsReleased", "txtRadCode", "lblRadTech", true);
        opener("frmResultEntry_QUOLT", "txtRadTechID", "txtRadTech", false);
        ui_->clear();
    }

    // Builds an opener with just the two controls the picker writes to. The name goes into a
    // QLabel or a QLineEdit depending on nameIsLabel, so both kinds of target are covered.
    // registerForm gets a raw pointer; moving the unique_ptr into openers_ does not change the
    // widget's address, so that pointer stays good.
    void opener(const QString& name, const QString& code, const QString& label, bool nameIsLabel)
    {
        auto form = std::make_unique<QWidget>();
        form->setObjectName(name);
        ui::make<QLineEdit>(form.get(), code);
        if (nameIsLabel)
            ui::make<QLabel>(form.get(), label);
        else
            ui::make<QLineEdit>(form.get(), label);
        ui::registerForm(form.get());
        openers_.push_back(std::move(form));
    }
    // Reads the "text" property rather than casting, because QLabel and QLineEdit both have it.
    // The form and the control must exist, since both lookups are dereferenced directly.
    static QString received(const QString& form, const QString& control)
    {
        return ui::findForm(form)->findChild<QObject*>(control)->property("text").toString();
    }
    // Gives one string per grid row, code and name joined by a space, from columns 1 and 2.
    static QStringList listed(QWidget* picker)
    {
        auto* grid = child<QTableWidget>(picker, "grdSelect");
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 1)->text() + " " + grid->item(r, 2)->text();
        return rows;
    }
    // The cast is unchecked, so pass only a form that is a QDialog. The modal handlers return this
    // value, the result code left on the dialog by the key or button they pressed.
    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }

    // Keeps the registered widgets alive for the whole test; their controls are children and go
    // with them.
    std::vector<std::unique_ptr<QWidget>> openers_;
};

TEST_F(RadTech, ListsTheSectionsActiveTechsByNameAndWritesTheChoiceIntoTheOpener)
{
    frmSearchRadTech& picker = frmSearchRadTech::instance();
    // Has to be in place before showPicker, as it acts while the picker is up.
    ui_->onModal("frmSearchRadTech", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Search Radiographer");
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Search Radiographer (Rad.Tech.)  ");
        EXPECT_FALSE(child<QLabel>(form, "lblIndicator")->isVisible());
        auto* grid = child<QTableWidget>(form, "grdSelect");
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Code");
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Name");
        // The X-ray section's active technologists whose name starts with S.
        EXPECT_EQ(listed(form), (QStringList{"RT001 SALAZAR, JOSEPH DIMAANO", "RT002 SANTIAGO, ELENA CRUZ"}));
        EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "Total Records Listed :  2");

        // A search without rows keeps the earlier list choosable.
        auto* box = child<QLineEdit>(form, "txtSearch");
        box->setText("ZZ");
        pressKey(box, Qt::Key_Return);
        EXPECT_EQ(listed(form).size(), 2);
        EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "Total Records Listed :  2");

        // Down moves to the list, Down again to the second, Enter selects it.
        pressKey(box, Qt::Key_Down);
        pressKey(grid, Qt::Key_Down);
        pressKey(grid, Qt::Key_Return);
        return result(form);
    });
    picker.setSearchText("S");
    picker.setIndicator("frmFilmsReleased");
    picker.showPicker();
    // The second row is chosen on purpose: RT001 here would mean that the Down key in the list had
    // no effect.
    EXPECT_EQ(received("frmFilmsReleased", "txtRadCode"), "RT002");
    EXPECT_EQ(received("frmFilmsReleased", "lblRadTech"), "SANTIAGO, ELENA CRUZ");
    // The film inventory form has boxes of the same names and is the fallback receiver, so its
    // empty box shows that the indicator steered the choice.
    EXPECT_EQ(received("frmFilmInventory", "txtRadCode"), "");
    EXPECT_EQ(picker.indicator(), ""); // the next opener starts without it
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(RadTech, EachOpenerReceivesItsChoiceAndCloseWritesNothing)
{
    frmSearchRadTech& picker = frmSearchRadTech::instance();
    struct Case {
        const char* indicator;
        const char* form;
        const char *code, *name;
    };
    const Case cases[] = {
        {"", "frmFilmInventory", "txtRadCode", "lblRadTech"},
        {"frmResultEntry", "frmResultEntry_QUOLT", "txtRadTechID", "txtRadTech"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ui_->onModal("frmSearchRadTech", [](QWidget* form) {
            // No row is picked first. The search leaves a single match, and Select is expected to
            // take it as it stands.
            click(child<QPushButton>(form, "cmdSelect"));
            return result(form);
        });
        // Lower case must find RT001 too, so the code is matched without regard to case.
        picker.setSearchText(" rt001 "); // by code, trimmed
        picker.setIndicator(c.indicator);
        picker.showPicker();
        EXPECT_EQ(received(c.form, c.code), "RT001");
        EXPECT_EQ(received(c.form, c.name), "SALAZAR, JOSEPH DIMAANO");
    }

    // Close, and a search that found nothing, write nothing.
    for (const char* text : {"RT002", "ZZ"}) {
        // "kept" is a marker that a write of any choice would replace. No indicator is set in this
        // loop: the showing before cleared it, so the film inventory form is the one that would
        // receive a choice.
        ui::findForm("frmFilmInventory")->findChild<QLineEdit*>("txtRadCode")->setText("kept");
        ui_->onModal("frmSearchRadTech", [&](QWidget* form) {
            if (QString(text) == "ZZ") {
                EXPECT_TRUE(listed(form).isEmpty()); // nothing from the earlier showing
                EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "Total Records Listed :  0");
                EXPECT_FALSE(child<QPushButton>(form, "cmdSelect")->isEnabled());
                pressKey(child<QTableWidget>(form, "grdSelect"), Qt::Key_Return); // nothing to select
            }
            click(child<QPushButton>(form, "cmdClose"));
            return result(form);
        });
        picker.setSearchText(text);
        picker.showPicker();
        EXPECT_EQ(received("frmFilmInventory", "txtRadCode"), "kept") << text;
    }
}

TEST_F(RadTech, OnlyTheCurrentSectionsTechsAreListedAndAnApostropheIsText)
{
    frmSearchRadTech& picker = frmSearchRadTech::instance();
    QStringList rows;
    // One handler serves both showings. It overwrites rows each time and leaves without choosing
    // anything.
    ui_->onModal("frmSearchRadTech", [&](QWidget* form) {
        rows = listed(form);
        return result(form);
    });
    // Changed after the fixture chose "XR", so the picker has to read the section when it is
    // shown. The empty search text below then lists the CT technologists without narrowing them.
    session().gSectionRevenueId = "CT";
    picker.setSearchText("");
    picker.showPicker();
    EXPECT_EQ(rows, (QStringList{"RT004 DE LEON, MARISSA TAN", "RT005 ESPIRITU, ARNEL GO"}));

    // The doubled apostrophe is SQL's way of writing one, so the stored name is D'ANGELO. No
    // middle name is given, which is why the row expected below ends with a space after MARK.
    db().exec("INSERT INTO RADIOLOGY..tbRadTech (RadTechID, LastName, FirstName, RevenueID) VALUES ('RT010', "
              "'D''ANGELO', 'MARK', 'CT')");
    picker.setSearchText("D'A");
    picker.showPicker();
    EXPECT_EQ(rows, QStringList{"RT010 D'ANGELO, MARK "});
    EXPECT_TRUE(ui_->messages().isEmpty());
}

} // namespace
