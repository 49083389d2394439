#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include "support/typingahead.h"

using namespace talvir;

namespace {

// Where Tab goes from a widget: the next in the focus chain that takes focus by Tab.
QWidget* nextTabStop(QWidget* w)
{
    for (QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    return nullptr;
}

TEST(FormVocabulary, ControlsCarryTheirNamesAndCaptionsAndRowsTheirLabels)
{
    QDialog form;
    auto* code = ui::make<QLineEdit>(&form, "txtCode");
    auto* name = ui::make<QLineEdit>(&form, "txtName");
    auto* ok = ui::make<QPushButton>(&form, ui::indexed("cmdMain", 2), "&Save");
    EXPECT_EQ(code->objectName(), "txtCode");
    EXPECT_EQ(code->parent(), &form);
    EXPECT_EQ(ok->objectName(), "cmdMain_2");
    EXPECT_EQ(ok->text(), "&Save");

    auto* grid = new QGridLayout(&form);
    QLabel* codeLabel = ui::addRow(grid, "&Code", code);
    EXPECT_EQ(ui::addRow(grid, QString(), name), nullptr); // no caption, no label
    QLabel* okLabel = ui::addRow(grid, "Save", ok);
    ASSERT_TRUE(codeLabel && okLabel);
    EXPECT_EQ(codeLabel->buddy(), code); // Alt+C moves to the box
    EXPECT_EQ(codeLabel->parent(), &form);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), codeLabel);
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), code);
    EXPECT_EQ(grid->itemAtPosition(1, 0), nullptr);
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), name);
    EXPECT_EQ(grid->itemAtPosition(2, 1)->widget(), ok);

    ui::setTabOrder({name, code, ok}); // not the order they were made in
    EXPECT_EQ(nextTabStop(name), code);
    EXPECT_EQ(nextTabStop(code), ok);

    QMenuBar bar;
    QMenu* file = ui::addMenu(&bar, "mnuFile", "&File");
    QAction* exit = ui::addAction(file, "mnuExit", "E&xit");
    EXPECT_EQ(file->objectName(), "mnuFile");
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(exit->objectName(), "mnuExit");
    EXPECT_EQ(exit->text(), "E&xit");
}

} // namespace

// A clerk's export or file pick opens in his own folders, not in the folder
// the program was started from (a build or install folder).
TEST(FileDialogs, OpenInTheNamedFolderElseTheUsersDocumentsElseHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    const QString started = QDir::currentPath();

    EXPECT_EQ(ui::fileDialogFolder(QString()), home.path()) << "no documents folder: home";
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(ui::fileDialogFolder(QString()), home.path() + QStringLiteral("/Documents"));
    EXPECT_EQ(ui::fileDialogFolder(QStringLiteral("/tmp")), QStringLiteral("/tmp"));
    EXPECT_NE(ui::fileDialogFolder(QString()), started);

    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

namespace {

// Shows a message through the program's own UI service, as a person meets
// it, and answers the width of its box; the box is then closed.
int widthOfBoxShownBy(const std::function<void()>& show)
{
    int width = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            box->done(QMessageBox::Ok);
        }
    });
    poll.start();
    show();
    return width;
}

} // namespace

// A window manager draws the title beside the window's icon and buttons, in a
// bold font of its own, and elides what does not fit ("TALVI... ology"): each
// message box is at least as wide as its title in bold and the room of an
// icon and three buttons, however short its text.
TEST(MessageBoxes, AreWideEnoughForTheirWholeTitle)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    struct Case {
        QString title;
        std::function<void()> show;
    };
    const Case cases[] = {
        {ui::appTitle(), [] { ui::MsgBox(QStringLiteral("Saved.")); }},
        {QStringLiteral("Message Alert"),
         [] { ui::MsgBox(QStringLiteral("OK?"), ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Message Alert")); }},
        {ui::appTitle(), [] { ui::ui().showError(QStringLiteral("Not saved."), QString()); }},
        {QStringLiteral("WARNING!"),
         [] { ui::DeliberateMsgBox(QStringLiteral("Charged before."), ui::Icon::Information, QStringLiteral("WARNING!")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const int width = widthOfBoxShownBy(c.show);
        ASSERT_GT(width, 0) << "no message box was shown";
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(c.title) + 96);
    }
}

// A message that opens while a person types on (a line priced as its keys
// come) is answered by no key typed ahead of it: Enter, Space, Escape, Tab,
// the arrows, letters and digits are all spent on nothing while it is up,
// and the box meant for them never gets them. Only a click on OK or Alt+O,
// its underlined letter, closes it: the box says so, and draws no button as
// the one Enter presses.
TEST(MessageBoxes, OneThatNoKeyAnswersTakesOnlyAClickOrItsUnderlinedLetter)
{
    struct Answer {
        const char* name;
        std::function<void(QMessageBox&)> give;
    };
    const Answer answers[] = {
        {"a click on OK", [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); }},
        {"Alt+O", [](QMessageBox& box) { QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_O, Qt::AltModifier); }},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        QDialog form;
        auto* price = ui::make<QLineEdit>(&form, "txtEntry");
        price->setText("500.00");
        form.show();
        QApplication::setActiveWindow(&form);
        price->setFocus();
        price->selectAll();
        bool shown = false, upAfterTheKeys = false, closed = false;
        test::TypingAhead clerk(&form);
        clerk.then([&] {
            shown = true;
            ui::DeliberateMsgBox(QStringLiteral("Patient was already charged with (XR001) CHEST PA"),
                                 ui::Icon::Information, QStringLiteral("WARNING!"));
            closed = true;
        });
        clerk.type("\n2\n").key(Qt::Key_Space).key(Qt::Key_Escape).key(Qt::Key_Tab).key(Qt::Key_Down).type("XR7\n");
        clerk.then([&] { upAfterTheKeys = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && !closed; });
        QString told;
        bool drawnDefault = true;
        clerk.then([&] {
            // The box says how it closes, and draws no button as the one Enter presses.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text() + u'\n' + box->informativeText();
                drawnDefault = false;
                for (QPushButton* b : box->findChildren<QPushButton*>())
                    drawnDefault = drawnDefault || b->isDefault();
            }
        });
        clerk.then([&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                answer.give(*box);
        });
        ASSERT_TRUE(clerk.run());
        EXPECT_TRUE(shown);
        EXPECT_TRUE(upAfterTheKeys) << "a key typed ahead answered the box";
        EXPECT_TRUE(closed) << "the deliberate answer did not close the box";
        EXPECT_TRUE(told.contains("click OK", Qt::CaseInsensitive) && told.contains("Alt+O")) << told.toStdString();
        EXPECT_FALSE(drawnDefault) << "OK is drawn as the button Enter presses";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(price->text().toStdString(), "500.00");
    }
}
