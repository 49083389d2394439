// One workstation of the multi-workstation tests: a process of its own with
// its own settings and data folders (XDG_CONFIG_HOME, XDG_DATA_HOME), which
// opens the connection its settings name and draws numbers as the program
// does. It prints "ready", waits for a line on standard input so that all
// workstations start together, then prints one number per line.
//
//   workstation_worker counter NAME COUNT   draws COUNT numbers of counter NAME
//   workstation_worker login EMPLOYEE COUNT logs EMPLOYEE in COUNT times
//   workstation_worker serve NAME 0         a program at work: after "ready"
//       (or "refused: <words>" where the department is not opened; each
//       log its opening set aside said first, "said: <words>"), each
//       line "draw" draws a number of counter NAME and prints it, or
//       "refused: <words>"; "close" closes the program as it closes and
//       prints "closed".
// TALVIR_WORKER_LOCK_WAIT_MS, where set, is how long a save waits for the
// department file's write lock.
#include "platform/db/dbconfig.h"
#include "platform/db/departmentfile.h"
#include "platform/db/procedures.h"
#include "server/bootstrap.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace talvir;

namespace {

std::string refused(const db::DbError& e)
{
    const QString words = e.advice().isEmpty() ? e.message() : e.advice();
    return "refused: " + words.simplified().toStdString();
}

int serve(const QString& counter)
{
    std::unique_ptr<db::Database> db;
    try {
        server::registerAll();
        db::ConnectionConfig config = db::workstationConfig();
        if (const int wait = qEnvironmentVariableIntValue("TALVIR_WORKER_LOCK_WAIT_MS"); wait > 0)
            config.lockWaitMs = wait;
        db = db::Database::open(config);
        db->actAsSystem();
    } catch (const db::DbError& e) {
        std::cout << refused(e) << std::endl;
        return 1;
    }
    for (const QString& said : db::takeLogsSetAside())
        std::cout << "said: " << said.simplified().toStdString() << std::endl;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "close") {
            db.reset();
            std::cout << "closed" << std::endl;
            return 0;
        }
        try {
            std::cout << db->nextNumber(counter) << std::endl;
        } catch (const db::DbError& e) {
            std::cout << refused(e) << std::endl;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 4 || (args[1] != QLatin1String("counter") && args[1] != QLatin1String("login") &&
                             args[1] != QLatin1String("serve"))) {
        err << "usage: workstation_worker counter NAME COUNT | login EMPLOYEE COUNT | serve NAME 0\n";
        return 2;
    }
    const QString mode = args[1];
    const QString name = args[2];
    const int count = args[3].toInt();
    if (mode == QLatin1String("serve"))
        return serve(name);
    try {
        server::registerAll();
        auto db = db::Database::open(db::workstationConfig());
        // The race of the draws is what this measures: the log-in's step is
        // judged by nobody here.
        db->actAsSystem();
        std::cout << "ready" << std::endl;
        std::string go;
        if (!std::getline(std::cin, go))
            return 3;
        for (int i = 0; i < count; ++i) {
            if (mode == QLatin1String("counter")) {
                std::cout << db->nextNumber(name) << '\n';
            } else {
                // As the log-in does: no sequence given, one is drawn for the row.
                db->call(QStringLiteral("Radiology..SP_Radiology_UserLogin"),
                         {QString(), name, QStringLiteral("Log in; "), QString(), QString()});
            }
        }
        std::cout.flush();
    } catch (const db::DbError& e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
