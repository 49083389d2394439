#include "server/accounts.h"
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test runs inside one QApplication, headless unless told otherwise,
// with its data and settings redirected to a folder of its own.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvir-tests"));
    // New password hashes cost little in tests; the program's default is
    // today's guidance (server/accounts.h).
    talvir::server::setPasswordIterations(1000);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
