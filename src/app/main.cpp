#include "common/modfunc_reports.h"
#include "lookups/lookupprotocol.h"
#include "platform/base/heap.h"
#include "platform/db/database.h"
#include "platform/db/dbconfig.h"
#include "platform/db/departmentfile.h"
#include "platform/settings/settings.h"
#include "platform/ui/lastguard.h"
#include "platform/ui/ui.h"
#include "resultentry/resultmail.h"
#include "resultentry/resultprinting.h"
#include "server/bootstrap.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include "shell/startup.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QWidget>

int main(int argc, char** argv)
{
    talvir::heap::keepFreedMemory();
    // What a screen lets out of a handler is shown and logged there, and the program goes on.
    talvir::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TALVIR Radiology"));
    QApplication::setQuitOnLastWindowClosed(false);
    talvir::server::registerAll();
    talvir::suite::registerStandardComponents();

    talvir::db::ConnectionConfig config;
    config.dataDir = talvir::settings::dataDir();
    try {
        // The workstation's own SQLite files unless its settings name a department server.
        config = talvir::db::workstationConfig();
        // Creates the department on first use and brings an older one up to date. A shared
        // server's department is created by talvir-server-setup; a workstation never fills
        // an empty one with the demo.
        talvir::server::openDepartment(config, config.backend == talvir::db::Backend::SQLite);
    } catch (const talvir::db::DbError& e) {
        talvir::tellDepartmentOpenProblem(e, config);
        return 1;
    }
    talvir::tellLogsSetAside();
    talvir::suite::setConnectionConfig(config);
    talvir::ModFunc::InstallReportWindowHooks();
    // A print releases only a verified result still as printed (result entry's rule).
    talvir::resultentry::installReleaseOnPrint();
    talvir::resultentry::installResultEmail();
    talvir::lookup::installSuitePickList();
    talvir::registerAllScreens();
    // A save is the work of the screen the user is in: what a save whose
    // answer was lost is called when the user is told what became of it.
    talvir::db::setSaveDescriber([] {
        QWidget* screen = talvir::ui::innermostModalScreen();
        return screen ? QStringLiteral("the entry of \"%1\"").arg(screen->windowTitle()) : QString();
    });

    talvir::frmMain w;
    if (!w.Form_Load())
        return w.failed() ? 1 : 0;
    if (w.unloaded())
        return 0;
    w.show();
    return app.exec();
}
