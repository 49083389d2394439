// The program's last guard: an exception that a screen lets out of a
// handler under the real event loop is logged and shown, and the program
// goes on.
#include "platform/base/log.h"
#include "platform/db/dberror.h"
#include "platform/ui/lastguard.h"
#include "platform/ui/scriptedui.h"
#include "support/lastguard.h"
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace talvir;

namespace {

// Gives the whole log as text, or an empty string when the file cannot be opened, so a log that
// was never written fails the contains checks below instead of stopping the helper.
QString logText()
{
    QFile f(log::file());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A box whose Enter looks something up on a server that is gone.
class LookUpBox : public QLineEdit {
  protected:
    // The throw comes before the base class sees the key, so Return changes nothing in the text.
    // Other keys go on to QLineEdit, which is what lets the test type before and after the
    // failure.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return)
            throw db::ConnectionLostError(QStringLiteral("server closed the connection [SELECT Name FROM tbCodes]"));
        QLineEdit::keyPressEvent(event);
    }
};

TEST(LastGuard, AnErrorLeftByATimerOrAKeyIsLoggedAndShownAndTheProgramGoesOn)
{
    // Two exceptions are let out on purpose below, one by the first timer and one by the Return
    // key. This number has to agree with the count and the list of errors checked after the loop.
    test::expectLastGuardCatches(2);
    // Under a plain QApplication the cast gives null, and the test stops here rather than let its
    // exceptions run out through the event loop.
    ASSERT_NE(dynamic_cast<ui::GuardedApplication*>(QCoreApplication::instance()), nullptr);
    QFile::remove(log::file());
    ui::ScriptedUi ui;
    LookUpBox box;
    box.setObjectName(QStringLiteral("txtCode"));
    // The count belongs to the class, not to this test, so only the difference from here on is
    // compared.
    const int before = ui::GuardedApplication::caught();

    QStringList ran;
    QEventLoop loop;
    QTimer::singleShot(0, [] { throw std::runtime_error("the poll's reader failed"); });
    // Key clicks are delivered at once, inside this handler. An exception not caught at that
    // delivery would unwind the lambda, skipping the second entry in ran, the last key and
    // loop.quit().
    QTimer::singleShot(0, [&] {
        ran << QStringLiteral("after the timer");
        QTest::keyClicks(&box, QStringLiteral("XR"));
        QTest::keyClick(&box, Qt::Key_Return);
        ran << QStringLiteral("after the key");
        QTest::keyClicks(&box, QStringLiteral("1"));
        loop.quit();
    });
    loop.exec();

    EXPECT_EQ(ran, QStringList({"after the timer", "after the key"}));
    EXPECT_EQ(box.text(), "XR1") << "the box keeps what was typed and takes more";
    EXPECT_EQ(ui::GuardedApplication::caught() - before, 2);
    const auto errors = ui.errors();
    // The checks below index errors[0] and errors[1], so a wrong number has to end the test here.
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& e : errors)
        EXPECT_TRUE(e.text.startsWith("Something failed that the screen did not handle: your last step may not have "
                                      "been finished. The program goes on"))
            << e.text.toStdString();
    EXPECT_EQ(errors[0].details, "the poll's reader failed");
    EXPECT_TRUE(errors[1].text.contains("cannot be reached") && errors[1].text.contains("keeps trying"))
        << errors[1].text.toStdString();
    EXPECT_FALSE(errors[1].text.contains("SELECT")) << "no statement in the sentence";
    EXPECT_EQ(errors[1].details, "server closed the connection [SELECT Name FROM tbCodes]");
    const QString logged = logText();
    EXPECT_TRUE(logged.contains("handling the event MetaCall")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("Met by QLineEdit txtCode handling the event KeyPress")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("server closed the connection [SELECT Name FROM tbCodes]")) << logged.toStdString();
}

} // namespace
