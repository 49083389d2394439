#include "common/frmsymbols.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/settings/settings.h"
#include "platform/ui/scriptedui.h"
#include "sectionrevenues.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace talvir;
using talvir::test::givenSectionRevenues;

namespace {

class TextAids : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A stored placement or tick left by another test would change the results; the modality
        // test, for one, expects every box ticked when nothing is stored.
        session().reset();
        QFile::remove(settings::settingsFile());
    }
    void TearDown() override { session().reset(); }

    ui::ScriptedUi ui_;
};

// Gives null when the form has no label of that index, and the callers use the result unchecked.
QLabel* symbolLabel(QWidget* form, int i)
{
    return form->findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i));
}

TEST_F(TextAids, SymbolsArePickedWithTheKeyboard)
{
    EXPECT_EQ(frmSymbols::symbols().size(), 17);
    QLineEdit box;
    box.setText("x");
    ui_.onModal("frmSymbols", [](QWidget* form) {
        form->show();
        // Focus reaches a widget only in the active window, so without this the focus checks below
        // would fail.
        QApplication::setActiveWindow(form);
        // Focus alone already makes a symbol the current one, before a key or click confirms it.
        symbolLabel(form, 0)->setFocus(); // the first symbol
        EXPECT_EQ(frmSymbols::Symbol(), QString(QChar(0x00BA)));
        QTest::keyClick(symbolLabel(form, 0), Qt::Key_Right);
        QTest::keyClick(symbolLabel(form, 1), Qt::Key_Right);
        EXPECT_TRUE(symbolLabel(form, 2)->hasFocus());
        // The highlight follows the focus: the label reached turns dark blue, and the one left
        // behind goes back to white.
        EXPECT_EQ(symbolLabel(form, 2)->palette().color(QPalette::Window), QColor(0, 0, 128));
        EXPECT_EQ(symbolLabel(form, 0)->palette().color(QPalette::Window), QColor(Qt::white));
        QTest::keyClick(symbolLabel(form, 2), Qt::Key_Return);
        // Hands back what the dialog itself decided, so the test also proves that Return accepted
        // it.
        return static_cast<QDialog*>(form)->result();
    });
    frmSymbols::AppendSymbolTo(&box);
    EXPECT_EQ(box.text(), QString("x") + QChar(0x00BD)); // ½, without blanks
    EXPECT_EQ(box.cursorPosition(), 2);

    // Select without pointing at anything keeps the symbol of the last showing.
    ui_.onModal("frmSymbols", [](QWidget* form) {
        form->findChild<QPushButton*>("cmdSelect")->click();
        return 1;
    });
    frmSymbols::AppendSymbolTo(&box);
    EXPECT_EQ(box.text(), QString("x") + QChar(0x00BD) + QChar(0x00BD));

    // Pointing at a symbol and then Close inserts nothing.
    ui_.onModal("frmSymbols", [](QWidget* form) {
        // The event is sent straight to the label, so the test does not depend on where the real
        // mouse pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(symbolLabel(form, 3), &enter);
        EXPECT_EQ(frmSymbols::Symbol(), QString(QChar(0x00BE)));
        form->findChild<QPushButton*>("Command1")->click();
        return 0;
    });
    frmSymbols::AppendSymbolTo(&box);
    // Close also clears the current symbol, unlike Select, which leaves it for the next showing.
    EXPECT_EQ(frmSymbols::Symbol(), "");
    EXPECT_EQ(box.text(), QString("x") + QChar(0x00BD) + QChar(0x00BD));

    // A double click on the copyright sign appends it to a result text.
    QTextEdit result;
    result.setPlainText("Report");
    ui_.onModal("frmSymbols", [](QWidget* form) {
        QTest::mouseDClick(symbolLabel(form, 10), Qt::LeftButton);
        return 1;
    });
    frmSymbols::AppendSymbolTo(&result);
    EXPECT_EQ(result.toPlainText(), QString("Report") + QChar(0x00A9));
    // The cursor ends behind the appended sign: six letters of "Report" plus one.
    EXPECT_EQ(result.textCursor().position(), 7);
}

TEST_F(TextAids, HelpOpensOnTheResultPageAndEscapeClosesIt)
{
    ui_.onModal("frmHelp", [](QWidget* form) {
        form->show();
        QApplication::setActiveWindow(form);
        auto* tabs = form->findChild<QTabWidget*>("SSTab1");
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(tabs->tabText(0), "Main Screen");
        EXPECT_EQ(tabs->tabText(1), "Result Entry/Retrieval");
        QStringList texts;
        for (auto* l : tabs->widget(1)->findChildren<QLabel*>())
            texts << l->text();
        EXPECT_TRUE(texts.contains("Save / Verify"));
        EXPECT_TRUE(texts.contains("Ctrl + V"));
        // Ctrl+Tab reaches the first page from the keyboard.
        QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The key goes to the tab bar rather than the form, so Escape has to work from inside the
        // tabs as well.
        QTest::keyClick(tabs->tabBar(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        return static_cast<QDialog*>(form)->result();
    });
    frmHelp::ShowShortcutKeys();
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(ui_.calls().size(), 1u);
    EXPECT_EQ(ui_.calls().front().title, "Shortcut Keys");
}

TEST_F(TextAids, WindowPlacementComesBackAndZeroesKeepTheDesign)
{
    QWidget form;
    form.setWindowTitle("Result Entry");
    form.resize(700, 500);
    form.move(120, 80);
    ModFunc::SaveWindowPlacementPacs(&form);
    // Sizes are stored at fifteen units to the pixel, so 700 pixels become "10500". The window
    // title names the settings section, which is why the second window below needs the same title.
    EXPECT_EQ(settings::GetSetting("PACS", "Result Entry", "Width"), QString::number(700 * 15));
    EXPECT_EQ(settings::GetSetting("PACS", "Result Entry", "WinState"), "0");

    QWidget again;
    again.setWindowTitle("Result Entry");
    again.resize(300, 200);
    ModFunc::RestoreWindowPlacementPacs(&again);
    EXPECT_EQ(again.size(), QSize(700, 500));
    EXPECT_EQ(again.pos(), QPoint(120, 80));

    // A fixed-size form gets its place back but never a size; a zero keeps
    // the design position.
    settings::SaveSetting("RIS", "frmMonitoringSettings", "Width", "15000");
    settings::SaveSetting("RIS", "frmMonitoringSettings", "Left", "0");
    settings::SaveSetting("RIS", "frmMonitoringSettings", "Top", "1500");
    // A state that is not a number must not keep the position from being restored.
    settings::SaveSetting("RIS", "frmMonitoringSettings", "WinState", "x");
    QWidget fixed;
    fixed.setFixedSize(400, 300);
    fixed.move(33, 44);
    ModFunc::RestoreWindowPlacementRis(&fixed, "frmMonitoringSettings");
    EXPECT_EQ(fixed.size(), QSize(400, 300));
    // Left was stored as 0, so the design's 33 stays; Top is 1500 / 15 = 100.
    EXPECT_EQ(fixed.pos(), QPoint(33, 100));

    // Closed minimised, opened minimised.
    settings::SaveSetting("RIS", "frmMonitoringSettings", "WinState", "1");
    QWidget small;
    ModFunc::RestoreWindowPlacementRis(&small, "frmMonitoringSettings");
    EXPECT_TRUE(small.windowState() & Qt::WindowMinimized);
}

// A list form of the all-sections kind: seven modality boxes, a loading
// panel and a grid whose column 1 holds each row's revenue id.
struct ListForm {
    // Must stay the first member: the widgets below take it as parent while they are being
    // initialised, and it deletes them when it is destroyed.
    QWidget form;
    QTableWidget* grid = new QTableWidget(0, 2, &form);
    QWidget* pctLoading = new QWidget(&form);
    QProgressBar* pbLoading = new QProgressBar(pctLoading);
    ListForm(const QStringList& revenueIds)
    {
        // The boxes are found by these names, and their index is the modality's position in
        // ticks(). They start unticked, which the filter tests rely on.
        for (int i = 0; i < 7; ++i)
            (new QCheckBox(&form))->setObjectName(QStringLiteral("chkRev_%1").arg(i));
        pctLoading->setObjectName("pctLoading");
        pbLoading->setObjectName("pbLoading");
        grid->setRowCount(int(revenueIds.size()));
        for (int r = 0; r < revenueIds.size(); ++r)
            grid->setItem(r, 1, new QTableWidgetItem(revenueIds.at(r)));
    }
    // One character for each box in index order, so "0000100" means that only box 4 is ticked.
    QString ticks() const
    {
        QString t;
        for (int i = 0; i < 7; ++i)
            t += form.findChild<QCheckBox*>(QStringLiteral("chkRev_%1").arg(i))->isChecked() ? u'1' : u'0';
        return t;
    }
    // One character for each row from the top: plus for shown, minus for hidden.
    QString visible() const
    {
        QString v;
        for (int r = 0; r < grid->rowCount(); ++r)
            v += grid->isRowHidden(r) ? u'-' : u'+';
        return v;
    }
    void tick(int i, bool on) { form.findChild<QCheckBox*>(QStringLiteral("chkRev_%1").arg(i))->setChecked(on); }
};

TEST_F(TextAids, ModalityBoxesComeFromTheWorkstationOrTheSection)
{
    givenSectionRevenues();
    ListForm list({});
    session().gUnifiedSections = true;
    ModFunc::LoadDefaultModalityChecks(&list.form);
    EXPECT_EQ(list.ticks(), "1111111"); // nothing stored: all ticked

    list.tick(3, false); // mammography
    list.tick(4, false); // MRI
    ModFunc::SaveDefaultModalityChecks(&list.form);
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", "MM"), "0");
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", "MI"), "0");
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", "NU"), "1");
    settings::SaveSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", "US", "x"); // not "1": unticked
    ListForm reopened({});
    ModFunc::LoadDefaultModalityChecks(&reopened.form);
    // Box 2 is off through the unreadable US value, boxes 3 and 4 through the saved zeroes.
    EXPECT_EQ(reopened.ticks(), "1100011");

    // One section's workstation: only the current section, whatever is stored.
    session().gUnifiedSections = false;
    session().gSectionRevenueId = "MR";
    ModFunc::LoadDefaultModalityChecks(&reopened.form);
    // The form still has the ticks from the load before, so loading has to clear boxes as well as
    // set them.
    EXPECT_EQ(reopened.ticks(), "0000100");
    session().gSectionRevenueId = "LAB";
    ModFunc::LoadDefaultModalityChecks(&reopened.form);
    // LAB belongs to none of the seven boxes, so even the MR tick from the previous load goes.
    EXPECT_EQ(reopened.ticks(), "0000000");

    // A form without the boxes is an error for the form.
    QWidget bare;
    EXPECT_THROW(ModFunc::SaveDefaultModalityChecks(&bare), std::runtime_error);
}

TEST_F(TextAids, TheFilterShowsTheTickedSectionsOnly)
{
    givenSectionRevenues();
    ListForm list({"XR", "MR", "", "LAB", "WC", "xr"});
    list.tick(0, true);
    list.tick(4, true);
    ModFunc::FilterGridByModality(&list.form, list.grid, 1);
    EXPECT_EQ(list.visible(), "++----"); // ids compare exactly; empty and unknown never show
    EXPECT_EQ(ModFunc::CountVisibleGridRows(list.grid), 2);
    // The bar ends at the number of rows gone through, hidden ones included.
    EXPECT_EQ(list.pbLoading->value(), 6);
    // The form is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the widget itself was hidden.
    EXPECT_FALSE(list.pctLoading->isVisibleTo(&list.form));
    EXPECT_TRUE(list.grid->isVisibleTo(&list.form));

    // With no box ticked the filter hides every row; it does not mean "no filter".
    list.tick(0, false);
    list.tick(4, false);
    ModFunc::FilterGridByModality(&list.form, list.grid, 1);
    EXPECT_EQ(ModFunc::CountVisibleGridRows(list.grid), 0);

    ListForm empty({});
    ModFunc::FilterGridByModality(&empty.form, empty.grid, 1);
    EXPECT_EQ(ModFunc::CountVisibleGridRows(empty.grid), 0);
    // Even with no rows to go through, the filter must finish with the grid showing.
    EXPECT_TRUE(empty.grid->isVisibleTo(&empty.form));
}

// Presses the list's Abort while the filter lets events through.
class AbortAfter final : public ui::UiService {
  public:
    // Installs itself as the current UI service for its own lifetime; the destructor withdraws the
    // pointer so that it cannot outlive the object.
    explicit AbortAfter(int rows) : rows_(rows) { ui::setUi(this); }
    ~AbortAfter() override { ui::setUi(nullptr); }
    ui::Answer msgBox(const QString&, ui::Buttons, ui::Icon, const QString&, std::optional<ui::Answer>) override
    {
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printDialog(QPrinter&, QWidget*) override { return false; }
    void showModeless(QWidget*) override {}
    void setBusy(bool) override {}
    void errorBox(const QString&, const QString&, const QString&, ui::Icon) override {}
    int runModal(QWidget*) override { return 0; }
    void doEvents() override
    {
        // The first rows_ calls pass and the next one raises the flag: with 2, it is the third
        // call.
        if (++calls_ > rows_)
            session().gAbortRequested = true;
    }

  private:
    int rows_;
    int calls_ = 0;
};

TEST_F(TextAids, AnAbortedFilterLeavesTheRestAsItWas)
{
    givenSectionRevenues();
    ListForm list({"XR", "CT", "XR", "CT", "XR"});
    // Row 3 is a CT row, which a full run would show again; it staying hidden proves that the
    // filter never reached it.
    list.grid->setRowHidden(3, true); // hidden by an earlier filter
    list.tick(1, true);               // CT only
    session().gAbortRequested = true; // an Abort from before does not count
    {
        AbortAfter abort(2);
        ModFunc::FilterGridByModality(&list.form, list.grid, 1);
    }
    // Rows 0 and 1 were handled: XR hidden, CT shown. Rows 2 and 4 are XR yet still visible,
    // because the filter stopped before them.
    EXPECT_EQ(list.visible(), "-++-+");
    EXPECT_EQ(list.pbLoading->value(), 2);
    // An abort must still bring the grid back, or the user would be left without the list.
    EXPECT_TRUE(list.grid->isVisibleTo(&list.form));
}

} // namespace
