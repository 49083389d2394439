#include "lookups/clsradiorevenuecode.h"
#include "lookups/doctorlookups.h"
#include "lookups/frmsearch.h"
#include "lookups/picklist.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <functional>

using namespace talvir;
using namespace talvir::test;

namespace {

// Records the arguments of every call of a registered procedure and passes
// the call on to it.
class ProcSpy {
  public:
    explicit ProcSpy(const QString& name)
        : name_(name), real_(*db::Procedures::find(name)), need_(db::Procedures::need(name))
    {
        db::Procedures::add(name, need_, [this](db::Database& d, const db::ProcArgs& a) {
            QStringList args;
            for (const QVariant& v : a.values())
                args << v.toString();
            calls << args;
            return real_(d, a);
        });
    }
    ~ProcSpy() { db::Procedures::add(name_, need_, real_); }
    QStringList modes(int modeIndex) const
    {
        QStringList m;
        for (const QStringList& c : calls)
            m << c.value(modeIndex);
        return m;
    }
    QList<QStringList> calls;

  private:
    QString name_;
    db::Procedure real_;
    db::Need need_;
};

QString cell(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

class Lookups : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        session().gSectionRevenueId = "XR";
        ui_->clear();
    }

    int pickerShowings() const
    {
        int n = 0;
        for (const auto& c : ui_->calls())
            n += c.kind == "modal" && c.text == "frmSearch";
        return n;
    }

    // A picker handler that types a text, checks what the list shows and
    // presses Enter in the search box.
    static ui::ScriptedUi::FormHandler typeAndPick(const QString& text)
    {
        return [text](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtSearchStr"), text);
            pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
            return static_cast<QDialog*>(form)->result();
        };
    }
};

TEST_F(Lookups, AnExactCodeFillsTheMembersWithoutThePicker)
{
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET MiddleName = NULL WHERE DoctorID = 'DR003'");
    clsRadiologist radiologist;
    EXPECT_TRUE(radiologist.Validate("dr001"));
    EXPECT_EQ(radiologist.DoctorID(), "DR001");
    EXPECT_EQ(radiologist.LastName(), "REYES");
    EXPECT_EQ(radiologist.FirstName(), "MARIA");
    EXPECT_EQ(radiologist.MiddleName(), "SANTOS");

    clsSonologist sonologist;
    EXPECT_TRUE(sonologist.Validate("DR003"));
    EXPECT_EQ(sonologist.LastName(), "TAN");
    EXPECT_EQ(sonologist.MiddleName(), "");

    clsRadiologist all;
    EXPECT_TRUE(all.ValidateALL("DR006"));
    EXPECT_EQ(all.LastName(), "MENDOZA");
    EXPECT_EQ(pickerShowings(), 0);
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(Lookups, TheProtocolOfEveryLookUp)
{
    // Each look-up: an exact code is taken without the picker; a text that
    // several rows start with opens the picker, whose choice is read again by
    // its code; a text nothing starts with says so; a cancelled picker keeps
    // the last record.
    lookup::installSuitePickList();
    auto codeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
    codeSearch->Connection = &db();
    clsRadiologist radiologists;
    clsSonologist sonologists;
    clsResidentDoctors residents;
    clsRadioRevenueCode revenueCodes;
    struct Case {
        const char* what;
        std::function<bool(const QString&)> lookUp;
        std::function<QString()> code;
        const char *exact, *several, *firstListed;
    };
    const Case cases[] = {
        {"revenue codes", [&](const QString& t) { return revenueCodes.Validate(t); },
         [&] { return revenueCodes.RevenueID(); }, "XRS", "X", "XR"},
        {"radiologists", [&](const QString& t) { return radiologists.Validate(t); },
         [&] { return radiologists.DoctorID(); }, "DR001", "D", "DR002"},
        {"all doctors", [&](const QString& t) { return radiologists.ValidateALL(t); },
         [&] { return radiologists.DoctorID(); }, "DR005", "M", "DR006"},
        {"sonologists", [&](const QString& t) { return sonologists.Validate(t); },
         [&] { return sonologists.DoctorID(); }, "DR003", "T", "DR003"},
        {"resident doctors", [&](const QString& t) { return residents.Validate(t); },
         [&] { return residents.DoctorID(); }, "DR004", "B", "DR004"},
        {"residents of the radiologist look-up", [&](const QString& t) { return radiologists.ValidateResident(t); },
         [&] { return radiologists.DoctorID(); }, "DR004", "D", "DR004"},
        {"X-ray exams of the code search",
         [&](const QString& t) { return codeSearch->SearchListing(t, suite::clsCodeSearch::kXRayExam); },
         [&] { return codeSearch->XRayExamRecord.ResultCode; }, "XR003", "CHEST", "XR001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->clear();
        ui_->onModal("frmSearch", [](QWidget* form) {
            pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
            return static_cast<QDialog*>(form)->result();
        });
        EXPECT_TRUE(c.lookUp(c.exact));
        EXPECT_EQ(c.code(), c.exact);
        EXPECT_EQ(pickerShowings(), 0);

        EXPECT_TRUE(c.lookUp(c.several));
        EXPECT_EQ(pickerShowings(), 1);
        EXPECT_EQ(c.code(), c.firstListed);

        ui_->onModal("frmSearch", [](QWidget* form) {
            click(child<QPushButton>(form, "cmdCancel"));
            return static_cast<QDialog*>(form)->result();
        });
        EXPECT_FALSE(c.lookUp(c.several));
        EXPECT_FALSE(c.lookUp("ZZZ"));
        EXPECT_EQ(ui_->messages(), QStringList{"Item \"ZZZ\" does not exist."}) << "names the code looked up";
        EXPECT_EQ(c.code(), c.firstListed);
    }
}

TEST_F(Lookups, NoMatchWarnsAndKeepsTheLastDoctor)
{
    clsRadiologist radiologist;
    ASSERT_TRUE(radiologist.Validate("DR001"));
    // DR003 is a sonologist, not a radiologist; nothing else matches either.
    for (const QString& text : {QStringLiteral("DR003"), QStringLiteral("ZZZ")}) {
        ui_->clear();
        EXPECT_FALSE(radiologist.Validate(text));
        ASSERT_EQ(ui_->messages(), QStringList{QStringLiteral("Item \"%1\" does not exist.").arg(text)});
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
        EXPECT_EQ(pickerShowings(), 0);
        EXPECT_EQ(radiologist.DoctorID(), "DR001");
        EXPECT_EQ(radiologist.LastName(), "REYES");
    }
}

// The suite's supply list says which item it did not find too.
TEST_F(Lookups, TheSupplyListNamesTheItemItDidNotFind)
{
    lookup::installSuitePickList();
    suite::clsListDrugs supplies;
    supplies.connection = &db();
    QString typed = QStringLiteral("ZZZ"), location = QStringLiteral("CSR");
    EXPECT_EQ(supplies.ShowList(typed, false, location), "");
    EXPECT_EQ(ui_->messages(), QStringList{"Item \"ZZZ\" does not exist."});
    EXPECT_EQ(pickerShowings(), 0);
}

TEST_F(Lookups, AChoiceInThePickerIsReadAgainByItsCode)
{
    // A second radiologist whose name starts like the first one's.
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Radiologist, Active)"
              " VALUES ('DR010', 'REYNA', 'PAULO', NULL, 'Y', '1')");
    ProcSpy spy("radiology..spRadio_SearchRadiologists");
    QStringList listed;
    ui_->onModal("frmSearch", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Radiologists");
        EXPECT_EQ(child<QLabel>(form, "lblTitle")->text(), "Radiologists");
        auto* grid = child<QTableView>(form, "grdDispWindow");
        EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "2");
        typeInto(child<QLineEdit>(form, "txtSearchStr"), "reyn");
        EXPECT_EQ(child<QLineEdit>(form, "txtSearchStr")->text(), "REYN");
        EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "1");
        listed << cell(grid, 0, 0);
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    clsRadiologist radiologist;
    EXPECT_TRUE(radiologist.Validate("REY"));
    EXPECT_EQ(pickerShowings(), 1);
    EXPECT_EQ(listed, QStringList{"REYNA, PAULO "});
    EXPECT_EQ(radiologist.DoctorID(), "DR010");
    EXPECT_EQ(radiologist.FirstName(), "PAULO");
    EXPECT_EQ(radiologist.MiddleName(), "");
    // Exact, count, the list and its count at loading and after each typed
    // letter, then the re-query of the chosen code.
    EXPECT_EQ(spy.modes(0), (QStringList{"1", "2", "0", "2", "0", "2", "0", "2", "0", "2", "0", "2", "1"}));
    EXPECT_EQ(spy.calls.last().value(1), "DR010");
    EXPECT_EQ(spy.calls.at(2).value(1), "REY");
    EXPECT_EQ(spy.calls.at(10).value(1), "REYN");
}

TEST_F(Lookups, ACancelledPickerReturnsFalseSilently)
{
    clsRadiologist radiologist;
    ASSERT_TRUE(radiologist.Validate("DR001"));
    for (const bool byEscape : {false, true}) {
        ui_->clear();
        ui_->onModal("frmSearch", [byEscape](QWidget* form) {
            if (byEscape)
                pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Escape);
            else
                click(child<QPushButton>(form, "cmdCancel"));
            return static_cast<QDialog*>(form)->result();
        });
        EXPECT_FALSE(radiologist.Validate("CR"));
        EXPECT_EQ(pickerShowings(), 1);
        EXPECT_TRUE(ui_->messages().isEmpty());
        EXPECT_EQ(radiologist.DoctorID(), "DR001");
        EXPECT_EQ(radiologist.LastName(), "REYES");
    }
}

TEST_F(Lookups, TheResidentLookUpReadsTheChoiceWithItsListMode)
{
    ProcSpy spy("radiology..spRadio_SearchRadiologists");
    ui_->onModal("frmSearch", [](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Resident Doctors");
        click(child<QPushButton>(form, "cmdSelect"));
        return static_cast<QDialog*>(form)->result();
    });
    clsRadiologist radiologist;
    EXPECT_TRUE(radiologist.ValidateResident("BAU"));
    EXPECT_EQ(radiologist.DoctorID(), "DR004");
    EXPECT_EQ(radiologist.LastName(), "BAUTISTA");
    EXPECT_EQ(radiologist.MiddleName(), "DIAZ");
    EXPECT_EQ(spy.modes(0), (QStringList{"4", "6", "5", "6", "5"}));
    EXPECT_EQ(spy.calls.last().value(1), "DR004");
}

TEST_F(Lookups, TheSonologistPickerIsTitledRadiologists)
{
    QString caption;
    ui_->onModal("frmSearch", [&](QWidget* form) {
        caption = child<QLabel>(form, "lblSTitle")->text();
        click(child<QPushButton>(form, "cmdSelect"));
        return static_cast<QDialog*>(form)->result();
    });
    clsSonologist sonologist;
    EXPECT_TRUE(sonologist.Validate("T"));
    EXPECT_EQ(caption, "Radiologists");
    EXPECT_EQ(sonologist.DoctorID(), "DR003");
}

TEST_F(Lookups, AnApostropheIsSearchedAsTyped)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Radiologist, Active)"
              " VALUES ('DR011', 'O''BRIEN', 'SEAN', 'P', 'Y', '1')");
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Radiologist, Active)"
              " VALUES ('DR012', 'OBANDO', 'LUIS', 'M', 'Y', '1')");
    ProcSpy spy("radiology..spRadio_SearchRadiologists");
    ui_->onModal("frmSearch", typeAndPick("o'b"));
    clsRadiologist radiologist;
    EXPECT_TRUE(radiologist.Validate("O"));
    EXPECT_EQ(radiologist.DoctorID(), "DR011");
    EXPECT_EQ(radiologist.LastName(), "O'BRIEN");
    // The typed text reached the list as typed, letter by letter.
    EXPECT_TRUE(spy.modes(1).contains("O'B"));

    // Typed into the look-up itself, the text reaches every statement as typed.
    spy.calls.clear();
    ui_->clear();
    ui_->onModal("frmSearch", typeAndPick(""));
    EXPECT_TRUE(radiologist.Validate("O'BR"));
    EXPECT_EQ(radiologist.DoctorID(), "DR011");
    EXPECT_EQ(spy.calls.at(0).value(1), "O'BR");
    EXPECT_EQ(spy.calls.at(1).value(1), "O'BR");

    // Text that would end a quoted SQL string is only ever a value.
    spy.calls.clear();
    EXPECT_FALSE(radiologist.Validate("X'; DELETE FROM BUILD_FILE..tbCoDoctor; --"));
    EXPECT_EQ(ui_->messages().last(), "Item \"X'; DELETE FROM BUILD_FILE..tbCoDoctor; --\" does not exist.");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor").toInt(), 8);
    EXPECT_EQ(radiologist.DoctorID(), "DR011");
}

// A text pasted into a search that is far longer than any name or code
// (here 60,000 characters, beyond SQLite's longest pattern), or just over the
// longest a search takes, is refused in words on either backend, never met by
// the driver's own message nor searched for an empty list: by name or by
// number, on the look-ups and the patient lists (the Request Status board's
// own test holds it there). The longest text a search takes is searched.
TEST_F(Lookups, ATextFarLongerThanAnyNameIsRefusedByEverySearchInWords)
{
    struct Case {
        const char* procedure;
        std::function<QVariantList(const QString&)> args;
        char16_t typed = u'A'; // what the text is made of: letters a name, digits a number
    };
    const Case cases[] = {
        {"RADIOLOGY..spRadio_SearchUsers", [](const QString& t) { return QVariantList{"0", t}; }},
        {"RADIOLOGY..spRadio_SearchUsers", [](const QString& t) { return QVariantList{"2", t}; }},
        {"Radiology..sp_Radiology_Search_User",
         [](const QString& t) { return QVariantList{"1", t, "12/01/2026", "12/31/2026", "", ""}; }},
        {"RADIOLOGY..spRadio_SearchSection", [](const QString& t) { return QVariantList{"XR", "0", t}; }},
        // The patient lists: walk-ins, the master file, the admitted, the
        // visits, by name and by number.
        {"RADIOLOGY..Radio_CashAssessmentInfo", [](const QString& t) { return QVariantList{"1", "1", t}; }},
        {"RADIOLOGY..Radio_CashAssessmentInfo", [](const QString& t) { return QVariantList{"2", "1", t}; }},
        {"RADIOLOGY..Radio_CashAssessmentInfo", [](const QString& t) { return QVariantList{"3", "1", t}; }},
        {"RADIOLOGY..Radio_CashAssessmentInfo", [](const QString& t) { return QVariantList{"5", "1", t}; }},
        {"RADIOLOGY..Radio_CashAssessmentInfo", [](const QString& t) { return QVariantList{"3", "2", t}; }, u'2'},
        {"RADIOLOGY..Radio_CashAssessmentInfo", [](const QString& t) { return QVariantList{"2", "2", t}; }, u'2'},
        {"Radiology.dbo.Radio_SearchPreviousPatient", [](const QString& t) { return QVariantList{"XR", "O", "1", t}; }},
        {"Radiology.dbo.Radio_SearchPreviousPatient",
         [](const QString& t) { return QVariantList{"XR", "I", "2", t}; }, u'2'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " (" + QVariant(c.args(QString())).toStringList().join(u',').toStdString() +
                     ") of " + char(c.typed));
        for (const int length : {60000, 1001}) {
            try {
                db().call(c.procedure, c.args(QString(length, QChar(c.typed))));
                ADD_FAILURE() << "a text of " << length << " characters was searched";
            } catch (const db::RefusalError& e) {
                EXPECT_EQ(e.advice(), QStringLiteral("The text to search for is %1 characters long; a search takes at "
                                                     "most 1,000. Type the first letters of what you look for.")
                                          .arg(QLocale(QLocale::English).toString(length)));
            } catch (const db::DbError& e) {
                ADD_FAILURE() << "told as " << e.advice().toStdString() << " " << e.message().left(200).toStdString();
            }
        }
        EXPECT_NO_THROW(db().call(c.procedure, c.args(QString(1000, QChar(c.typed)))));
    }
}

TEST_F(Lookups, ThePickerFollowsTheTypingAndTheKeys)
{
    ProcSpy spy("radiology..spRadio_SearchRadiologists");
    ui_->onModal("frmSearch", [&](QWidget* form) {
        auto* box = child<QLineEdit>(form, "txtSearchStr");
        auto* grid = child<QTableView>(form, "grdDispWindow");
        const int atLoad = int(spy.calls.size());
        typeInto(box, "xyz");
        EXPECT_EQ(box->text(), "XYZ");
        EXPECT_EQ(spy.modes(1).mid(atLoad), (QStringList{"X", "X", "XY", "XY", "XYZ", "XYZ"}));
        // An empty list: nothing to select, Enter does nothing.
        EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "0");
        EXPECT_FALSE(child<QPushButton>(form, "cmdSelect")->isEnabled());
        pressKey(box, Qt::Key_Return);
        EXPECT_FALSE(frmSearch::instance().Valid());

        typeInto(box, "d");
        EXPECT_EQ(child<QLabel>(form, "lblTotal")->text(), "2");
        const int beforeDown = int(spy.calls.size());
        // Down moves to the top row; moving through the rows copies each
        // name into the box without running the list again.
        pressKey(box, Qt::Key_Down);
        EXPECT_EQ(grid->currentIndex().row(), 0);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        EXPECT_EQ(box->text(), cell(grid, 1, 0));
        EXPECT_EQ(int(spy.calls.size()), beforeDown);
        pressKey(grid, Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    clsRadiologist radiologist;
    EXPECT_TRUE(radiologist.Validate("D"));
    EXPECT_TRUE(frmSearch::instance().Valid());
    EXPECT_EQ(radiologist.DoctorID(), frmSearch::instance().ResultCode());
    // The list runs by last name: CRUZ, then REYES.
    EXPECT_EQ(radiologist.DoctorID(), "DR001");
}

TEST_F(Lookups, EnterAfterMovingThroughTheListPicksTheRowMovedTo)
{
    // However the user reached a row (arrow keys from the box, keys that
    // typed nothing before them, or back in the box), Enter picks that row
    // and the list is not searched again for the row's text.
    struct Case {
        const char* what;
        std::function<void(QLineEdit*, QTableView*)> keys;
    };
    const Case cases[] = {
        {"Down, Down, Enter in the list",
         [](QLineEdit* box, QTableView* grid) {
             pressKey(box, Qt::Key_Down);
             pressKey(grid, Qt::Key_Down);
             pressKey(grid, Qt::Key_Return);
         }},
        {"Home and Up typed nothing, then Down, Down, Enter in the list",
         [](QLineEdit* box, QTableView* grid) {
             pressKey(box, Qt::Key_Home);
             pressKey(box, Qt::Key_Up);
             pressKey(box, Qt::Key_Down);
             pressKey(grid, Qt::Key_Down);
             pressKey(grid, Qt::Key_Return);
         }},
        {"Down, Down, then Enter back in the box",
         [](QLineEdit* box, QTableView* grid) {
             pressKey(box, Qt::Key_Down);
             pressKey(grid, Qt::Key_Down);
             pressKey(box, Qt::Key_Up); // a key that types nothing
             pressKey(box, Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcSpy spy("radiology..spRadio_SearchRadiologists");
        int listedBeforeKeys = 0;
        ui_->onModal("frmSearch", [&](QWidget* form) {
            auto* box = child<QLineEdit>(form, "txtSearchStr");
            auto* grid = child<QTableView>(form, "grdDispWindow");
            typeInto(box, "d");
            EXPECT_EQ(grid->model()->rowCount(), 2);
            listedBeforeKeys = int(spy.calls.size());
            c.keys(box, grid);
            EXPECT_EQ(grid->model()->rowCount(), 2);
            return static_cast<QDialog*>(form)->result();
        });
        clsRadiologist radiologist;
        EXPECT_TRUE(radiologist.Validate("D"));
        // The second row, REYES; the only statement after the keys is the re-query.
        EXPECT_EQ(radiologist.DoctorID(), "DR001");
        EXPECT_EQ(spy.modes(0).mid(listedBeforeKeys), QStringList{"1"});
    }
}

TEST_F(Lookups, TheCloseBoxCancelsAndEveryShowingStartsWithoutAChoice)
{
    frmSearch& picker = frmSearch::instance();
    ui_->onModal("frmSearch", [](QWidget* form) {
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    clsRadiologist radiologist;
    ASSERT_TRUE(radiologist.Validate("R"));
    ASSERT_TRUE(picker.Valid());
    ASSERT_EQ(picker.ResultCode(), "DR001");

    // The next showing starts with nothing chosen, and the window's close box
    // leaves it so.
    bool fresh = false;
    ui_->onModal("frmSearch", [&](QWidget* form) {
        fresh = !picker.Valid() && picker.ResultCode().isEmpty();
        form->close();
        return static_cast<QDialog*>(form)->result();
    });
    EXPECT_FALSE(radiologist.Validate("R"));
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(picker.Valid());
    EXPECT_EQ(picker.ResultCode(), "");
    EXPECT_TRUE(ui_->messages().isEmpty());
    EXPECT_EQ(radiologist.DoctorID(), "DR001");
}

TEST(PickListRules, TypingArmsOneSearchAndACopiedRowNone)
{
    // Each step: what happened, and whether the text change after it searches.
    struct Step {
        enum { Key, RowCopied, Change } kind;
        bool searches;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a typed letter searches once", {{Step::Key, false}, {Step::Change, true}, {Step::Change, false}}},
        {"a copied row never searches", {{Step::RowCopied, false}, {Step::Change, false}}},
        {"a key that typed nothing, then a copied row",
         {{Step::Key, false}, {Step::RowCopied, false}, {Step::Change, false}}},
        {"a key that typed nothing stays armed", {{Step::Key, false}, {Step::Key, false}, {Step::Change, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookup::PickList list;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Key:
                list.keyTyped();
                break;
            case Step::RowCopied:
                list.rowCopied();
                break;
            case Step::Change:
                EXPECT_EQ(list.takeTyping(), step.searches);
                break;
            }
        }
    }
    lookup::PickList list;
    list.keyTyped();
    list.restart();
    EXPECT_FALSE(list.takeTyping());
}

TEST_F(Lookups, RevenueCodesOfTheSectionOrOfAllSections)
{
    ProcSpy one("radiology..spRadio_SearchRevenueCodes");
    ProcSpy all("radiology..spRadio_SearchRevenueCodes_AllSecs");
    clsRadioRevenueCode& code = RadioRevenueCode();
    EXPECT_EQ(&code, session().gRadioRevenueCode.get());
    EXPECT_TRUE(code.Validate("xrs"));
    EXPECT_EQ(code.RevenueID(), "XRS");
    EXPECT_EQ(code.Revenue(), "X-RAY SUPPLIES");
    EXPECT_EQ(code.LocationID(), "CSR");
    EXPECT_EQ(code.InventoryCode(), "XRS01");
    EXPECT_TRUE(code.SearchInventory());
    EXPECT_FALSE(code.CashCommunication());
    EXPECT_EQ(one.calls.first(), (QStringList{"XR", "1", "xrs"}));
    EXPECT_EQ(pickerShowings(), 0);

    // A code of another section is not one of this section's.
    EXPECT_FALSE(code.Validate("CTC"));
    EXPECT_EQ(ui_->messages(), QStringList{"Item \"CTC\" does not exist."});
    EXPECT_EQ(code.RevenueID(), "XRS");

    // Unified sections: every statement, the list and the re-query included.
    session().gUnifiedSections = true;
    ui_->onModal("frmSearch", typeAndPick("ct c"));
    EXPECT_TRUE(code.Validate("C"));
    EXPECT_EQ(code.RevenueID(), "CTC");
    EXPECT_EQ(code.InventoryCode(), "CTC01");
    ASSERT_FALSE(all.calls.isEmpty());
    for (const QStringList& call : all.calls)
        EXPECT_EQ(call.first(), "XR");
    EXPECT_EQ(all.modes(1).first(), "1");
    EXPECT_EQ(all.modes(1).last(), "1");
    EXPECT_EQ(all.calls.last().last(), "CTC");
    EXPECT_EQ(one.calls.size(), 3); // nothing more went to the one-section procedure

    // A known code read without the protocol keeps the inventory code.
    session().gUnifiedSections = false;
    code.FillUpProperty("XR");
    EXPECT_EQ(code.RevenueID(), "XR");
    EXPECT_EQ(code.Revenue(), "X-RAY");
    EXPECT_EQ(code.InventoryCode(), "CTC01");
    EXPECT_EQ(code.SearchCount().args, (QVariantList{"XR", "2", ""}));
    EXPECT_THROW(code.FillUpProperty("NOPE"), db::DbError);
}

TEST_F(Lookups, ANullFlagOfARevenueCodeIsAnError)
{
    db().exec("UPDATE BUILD_FILE..tbCoRevenueCode SET CashCommunication = NULL WHERE RevenueID = 'XRS'");
    clsRadioRevenueCode code;
    EXPECT_THROW(code.Validate("XRS"), db::DbError);
    EXPECT_TRUE(code.Validate("XR"));
    EXPECT_EQ(code.RevenueID(), "XR");
}

// The pick list's rules without its window.
TEST_F(Lookups, ThePickListListsTheQueryForTheTypedTextAndHandsBackTheCode)
{
    lookup::PickList list;
    list.refill();
    EXPECT_TRUE(list.rows().empty()); // no query, no list

    list.setQuery({"radiology..spRadio_SearchRadiologists", {}, "0", {}});
    list.setCriteria("d");
    list.refill();
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0].text("Name"), "CRUZ, JOSE LIM"); // by last name
    // Enter picks the row moved to, else the top row in view.
    EXPECT_EQ(list.rowForEnter(1, 0), 1);
    EXPECT_EQ(list.rowForEnter(-1, 1), 1);
    EXPECT_EQ(list.rowForEnter(-1, -1), 0);
    list.choose(1);
    EXPECT_TRUE(list.valid());
    EXPECT_EQ(list.resultCode(), "DR001"); // the second column

    list.restart();
    EXPECT_FALSE(list.valid());
    list.setCriteria("zzz");
    list.refill();
    EXPECT_TRUE(list.rows().empty());
    EXPECT_EQ(list.rowForEnter(0, 0), -1); // an empty list: nothing to pick
    list.choose(0);                        // a row that is not there chooses no code
    EXPECT_EQ(list.resultCode(), "");
    list.cancel();
    EXPECT_FALSE(list.valid());

    // A failed query leaves the list empty and passes the error on.
    list.setCriteria("d");
    list.refill();
    list.setQuery({"radiology..spRadio_SearchRadiologists", {}, "no such mode", {}});
    EXPECT_THROW(list.refill(), db::DbError);
    EXPECT_TRUE(list.rows().empty());
}

} // namespace
