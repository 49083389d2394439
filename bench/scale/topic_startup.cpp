// Start-up on the ten-year department: the program from its start to its
// log-in dialog painted, and the database's share of that (the department
// checked and brought up to date, and the log-in dialog's connection opened).
// The fill adds nothing.
#include "platform/db/database.h"
#include "scale.h"
#include "server/bootstrap.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace talvir::bench {

namespace {

// The program beside the benchmark, or the one TALVIR_BENCH_PROGRAM names
// (another build's, for figures before a change).
QString program()
{
    const QString named = qEnvironmentVariable("TALVIR_BENCH_PROGRAM");
    return named.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/talvir") : named;
}

// The settings file of a workstation of this department.
QByteArray settingsOf(const db::ConnectionConfig& c)
{
    QByteArray ini = "[TALVIR]\n";
    const auto put = [&ini](const char* key, const QString& value) {
        ini += QByteArray("Database\\") + key + '=' + value.toUtf8() + '\n';
    };
    if (c.backend == db::Backend::SQLite) {
        put("Backend", QStringLiteral("sqlite"));
        put("DataFolder", c.dataDir);
    } else {
        put("Backend", QStringLiteral("postgresql"));
        put("Host", c.host);
        put("Port", QString::number(c.port));
        put("Database", c.database);
        put("User", c.user);
    }
    return ini;
}

// Starts the program on the department and waits until its log-in dialog
// is first painted (Qt's painting log names the window it flushes to the
// screen), then ends it. The program runs without a screen.
void startToLogIn(const db::ConnectionConfig& c)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config/talvir"));
    QFile settings(home.filePath(QStringLiteral("config/talvir/registry.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(settingsOf(c)) < 0)
        throw db::DbError(QStringLiteral("The settings of the started program cannot be written."));
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setReadChannel(QProcess::StandardError); // where Qt's log goes
    p.start(program(), {});
    const QDeadlineTimer deadline(std::chrono::minutes(10));
    QByteArray said;
    for (;;) {
        if (!p.canReadLine() && !p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            p.kill();
            p.waitForFinished();
            throw db::DbError(QStringLiteral("%1 ended or stalled before its log-in dialog: %2")
                                  .arg(program(), QString::fromUtf8(said.right(2000))));
        }
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.contains("Flushing") && line.contains("\"frmLogin\"")) {
                p.kill(); // at the dialog it only reads: nothing is left half written
                p.waitForFinished();
                return;
            }
            if (!line.startsWith("qt.widgets.painting"))
                said += line;
        }
    }
}

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    // What the program's main() runs before its log-in dialog, and the
    // dialog's own connection with its look-up of the demo flag.
    ops.push_back({"start-up, the department checked and brought up to date, and the log-in's connection",
                   Kind::StartUp,
                   [](db::Database& d, int) {
                       server::openDepartment(d.config(), false);
                       auto logIn = db::Database::open(d.config());
                       server::isDemoDatabase(*logIn);
                   },
                   [](Native& n, int) {
                       n.run("SELECT MAX(Version) FROM RADIOLOGY..tbSchemaMigrations WHERE DatabaseName = ?",
                             {QStringLiteral("RADIOLOGY")});
                   }});
    ops.push_back({"start-up, the program started until its log-in dialog is painted", Kind::StartUp,
                   [](db::Database& d, int) { startToLogIn(d.config()); },
                   [](Native& n, int) {
                       n.run("SELECT MAX(Version) FROM RADIOLOGY..tbSchemaMigrations WHERE DatabaseName = ?",
                             {QStringLiteral("RADIOLOGY")});
                   }});
    return ops;
}

} // namespace

Topic startUpTopic()
{
    return {"startup", [](db::Database&, Native&) {}, 1, operations()};
}

} // namespace talvir::bench
