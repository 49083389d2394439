#include "platform/ui/lastguard.h"
#include "server/accounts.h"
#include "support/lastguard.h"
#include "support/owndisplay.h"
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace talvir::test {

namespace {

int expectedCatches = 0;

// A test fails when an exception reached the last guard during it, beyond
// those it expected.
class LastGuardWatch : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        before_ = ui::GuardedApplication::caught();
        expectedCatches = 0;
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        EXPECT_EQ(ui::GuardedApplication::caught() - before_, expectedCatches)
            << "an exception left a screen's handler and reached the program's last guard";
    }
    int before_ = 0;
};

} // namespace

void expectLastGuardCatches(int count)
{
    expectedCatches = count;
}

} // namespace talvir::test

// Every test runs inside one application object, the program's own with its
// last guard, headless unless told otherwise (or on an X server of its own,
// for a program that asks for one), with its data and settings redirected
// to a folder of its own.
int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // Ended after the application object, which holds a connection to it.
    struct Display {
        bool started = false;
        ~Display()
        {
            if (started)
                talvir::test::stopOwnDisplay();
        }
    } display;
    if (talvir::test::ownDisplayWanted() && !listing) {
        const QString failed = talvir::test::startOwnDisplay();
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "These tests need an X server with a window manager: %s.\n", qPrintable(failed));
            return 1;
        }
        display.started = true;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    talvir::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvir-tests"));
    // New password hashes cost little in tests; the program's default is
    // today's guidance (server/accounts.h).
    talvir::server::setPasswordIterations(1000);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new talvir::test::LastGuardWatch);
    return RUN_ALL_TESTS();
}
