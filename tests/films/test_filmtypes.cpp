/*
 * Tests film types at three levels: the functions that list, number, add and update them, the
 * frmBuildFilms screen, and the frmFilmType picker that returns counted films as text. Rows are
 * planted straight into the section tables, then a function is called or a scripted handler works
 * the open form, and the outcome is read from the grid, the reply or the database. A handler has
 * to be set before its form opens, because it runs while the form is showing.
 */
#include "films/filmtypes.h"
#include "films/frmbuildfilms.h"
#include "films/screens.h"
#include "films_fixture.h"
#include "platform/ui/screens.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class FilmTypes : public FilmsFixture {
  protected:
    // Plants the row with plain SQL, so it bypasses the trimming, code drawing and right check of
    // films::addFilmType. The table name is pasted into the text because a placeholder can stand
    // only for a value.
    void given(const char* table, const QString& code, const QString& description, const QString& active = "1")
    {
        db().exec(QStringLiteral("INSERT INTO RADIOLOGY..%1 (Code, Description, Active) VALUES (?, ?, ?)")
                      .arg(QLatin1String(table)),
                  {code, description, active});
    }
    // Joins columns 1 to 3 of each row with blanks, so an inactive film 2 reads "2 14 X 14 0".
    // Those cells must all hold an item, since item() gives null for an empty one.
    static QStringList listed(QWidget* form)
    {
        auto* grid = child<QTableWidget>(form, "grdFilms");
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 1)->text() + " " + grid->item(r, 2)->text() + " " + grid->item(r, 3)->text();
        return rows;
    }
};

TEST_F(FilmTypes, CodesAreWholeNumbersDrawnPastTheLargest)
{
    EXPECT_TRUE(films::listFilmTypes(db(), "ULTRA").empty());
    EXPECT_EQ(films::proposeFilmTypeCode(db(), "ULTRA"), "1");
    given("tbXRFilm", "1", "14 X 17");
    given("tbXRFilm", "10", "8 X 10", "0");
    given("tbXRFilm", "2", "14 X 14");
    // Compared as numbers the largest stored code is 10, which gives 11. Compared as text it would
    // be 2, and 3 would be proposed. The row with code 10 is inactive and still counts.
    EXPECT_EQ(films::proposeFilmTypeCode(db(), "XRAY"), "11");
    QStringList codes;
    for (const auto& t : films::listFilmTypes(db(), "XRAY"))
        codes << t.code;
    // Text order would give 1, 10, 2. The inactive film is listed as well.
    EXPECT_EQ(codes, QStringList({"1", "2", "10"}));

    // Two adds, as from two workstations, never share a code; a code stored
    // by another path meanwhile is passed over.
    EXPECT_EQ(films::addFilmType(db(), "XRAY", "  11 X 14 ", true), "11");
    given("tbXRFilm", "12", "FROM ELSEWHERE");
    // Code 12 was planted after the last add, so the number has to follow the table as it now
    // stands, not the code handed out before.
    EXPECT_EQ(films::addFilmType(db(), "XRAY", "10 X 12", false), "13");
    EXPECT_EQ(db().scalar("SELECT Description FROM RADIOLOGY..tbXRFilm WHERE Code = '11'").toString(), "11 X 14");
    EXPECT_EQ(db().scalar("SELECT Active FROM RADIOLOGY..tbXRFilm WHERE Code = '13'").toString(), "0");
    EXPECT_TRUE(films::filmTypeExists(db(), "XRAY", "13"));
    // Code 13 was added under XRAY alone; sections keep their types in separate tables, so the
    // same code is unknown to CTSCAN.
    EXPECT_FALSE(films::filmTypeExists(db(), "CTSCAN", "13"));
    EXPECT_THROW(films::listFilmTypes(db(), "NOSUCH"), std::invalid_argument);

    // A table whose rows all lack a description lists nothing.
    given("tbCTFilm", "1", "  ");
    EXPECT_TRUE(films::listFilmTypes(db(), "CTSCAN").empty());
}

TEST_F(FilmTypes, TheMasterAddsAndUpdatesUnderTheApprover)
{
    given("tbXRFilm", "1", "14 X 17");
    given("tbXRFilm", "2", "14 X 14", "0");
    confirmedByChief();
    ui_->onModal("frmBuildFilms", [&](QWidget* form) {
        EXPECT_EQ(listed(form), QStringList({"1 14 X 17 1", "2 14 X 14 0"}));
        EXPECT_FALSE(child<QPushButton>(form, "cmdSave")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(form, "cmdUpdate")->isHidden());
        // Add: the next code, typed in capitals.
        click(child<QPushButton>(form, "cmdAdd"));
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "3");
        EXPECT_FALSE(child<QPushButton>(form, "cmdAdd")->isEnabled());
        typeInto(child<QLineEdit>(form, "txtDescription"), "10 x 12 laser");
        // The saved row is expected to end in 1, so this single click must tick the box, which
        // means Add has to leave it unticked.
        click(child<QCheckBox>(form, "chkActive"));
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Data Successfully Added.");
        EXPECT_EQ(listed(form).last(), "3 10 X 12 LASER 1");
        EXPECT_FALSE(child<QPushButton>(form, "cmdSave")->isEnabled());
        // Pick the inactive one and switch it on.
        child<QTableWidget>(form, "grdFilms")->setCurrentCell(1, 1);
        // Return loads the current row, index 1 and film code 2, into the boxes and brings up the
        // Update button. The code is then locked, so an update cannot move to another film.
        pressKey(child<QTableWidget>(form, "grdFilms"), Qt::Key_Return);
        EXPECT_FALSE(child<QPushButton>(form, "cmdUpdate")->isHidden());
        EXPECT_FALSE(child<QLineEdit>(form, "txtCode")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(form, "txtDescription")->text(), "14 X 14");
        click(child<QCheckBox>(form, "chkActive"));
        click(child<QPushButton>(form, "cmdUpdate"));
        EXPECT_EQ(ui_->lastMessage()->title, "Save");
        EXPECT_EQ(listed(form).at(1), "2 14 X 14 1");
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    frmBuildFilms::display();
    // The add and the update are each logged, under the approver.
    const auto log = db().query("SELECT UserID, Section, Remarks FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID");
    ASSERT_EQ(log.size(), 2);
    for (const auto& line : log) {
        EXPECT_EQ(line.text("UserID"), "E2002");
        EXPECT_EQ(line.text("Section"), "XRAY");
        EXPECT_EQ(line.text("Remarks"), "SAVE FILM");
    }
    // The whole string is compared, so the order and the repeated entries count too.
    EXPECT_EQ(actionLog(), "Open Build Films; Open Build Films; Click Save; Exit Build Films; Exit Build Films; ");
}

TEST_F(FilmTypes, ThePickerHandsBackTheCountedFilms)
{
    // Each film with a count becomes "(count)size", joined by semicolons. The film counted 0 is
    // dropped without leaving an empty place between separators.
    EXPECT_EQ(films::chosenFilmsText({{"14 X 17", "2"}, {"14 X 14", "0"}, {"10 X 12", "1"}}), "(2)14 X 17;(1)10 X 12");
    EXPECT_EQ(films::chosenFilmsText({{"14 X 17", "0"}}), "");
    given("tbXRFilm", "1", "14 X 17");
    given("tbXRFilm", "3", "10 X 12");
    registerFilmsScreens();
    ui_->onModal("frmFilmType", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdFilms");
        // Typing 2 and then 7 leaves 7, not 27. No cell is chosen first, so the picker must open
        // ready to count its first film.
        QTest::keyClicks(grid, "27"); // the last digit stands
        grid->setCurrentCell(1, 2);
        QTest::keyClicks(grid, "1");
        pressKey(grid, Qt::Key_Return);
        return result(form);
    });
    ui::ScreenCall call;
    call.readBack = {"Films"};
    ui::openScreen("frmFilmType", call);
    EXPECT_EQ(call.reply.value("Films").toString(), "(7)14 X 17;(1)10 X 12");
}

} // namespace

// The film-type master is written only by a holder of its right (11): a
// user without it (the chief, an administrator without film rights) is
// refused and no film type changes; the clerk who holds it saves.
TEST_F(FilmTypes, OnlyAHolderOfTheMastersRightAddsOrChangesAFilmType)
{
    given("tbXRFilm", "1", "14 X 17");
    // Turns the whole table into one string, so a single comparison shows whether any row changed.
    // The local name does not hide the namespace, because a name before :: is not looked up among
    // variables.
    const auto films = [&] {
        QStringList out;
        for (const auto& r : db().query("SELECT Code, Description, Active FROM RADIOLOGY..tbXRFilm ORDER BY Code"))
            out << r.text("Code") + " " + r.text("Description") + " " + r.text("Active");
        return out.join(u';').toStdString();
    };
    const std::string before = films();
    auto chief = connectAs("E2002");
    EXPECT_THROW(films::addFilmType(*chief, "XRAY", "11 X 14", true), db::NoRightError);
    EXPECT_THROW(films::updateFilmType(*chief, "XRAY", {"1", "RENAMED", false}), db::NoRightError);
    // An exception alone would not show that nothing was written, so the table is compared with
    // its earlier state.
    EXPECT_EQ(films(), before);
    auto clerk = connectAs("E1001");
    // Code 2 follows film 1 directly, so the chief's refused add used up no code.
    EXPECT_EQ(films::addFilmType(*clerk, "XRAY", "11 X 14", true), "2");
    EXPECT_TRUE(films::updateFilmType(*clerk, "XRAY", {"1", "RENAMED", false}));
    EXPECT_EQ(films(), "1 RENAMED 0;2 11 X 14 1");
}
