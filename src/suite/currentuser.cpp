#include "suite/currentuser.h"
#include "platform/base/clock.h"
#include "platform/ui/ui.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "suite/frmlogin.h"
#include "suite/loginthrottle.h"

namespace talvir::suite {

namespace {
db::ConnectionConfig& config()
{
    static db::ConnectionConfig c;
    return c;
}
} // namespace

void setConnectionConfig(const db::ConnectionConfig& c)
{
    config() = c;
}
const db::ConnectionConfig& connectionConfig()
{
    return config();
}

clsCurrentUser::clsCurrentUser() = default;
clsCurrentUser::~clsCurrentUser() = default;

QString clsCurrentUser::ConnectionStr() const
{
    return config().describe();
}
QString clsCurrentUser::ServerName() const
{
    return config().backend == db::Backend::SQLite ? config().dataDir : config().host;
}
QString clsCurrentUser::UserID() const
{
    return config().user;
}

void clsCurrentUser::CloseConnection()
{
    db_.reset();
}

bool clsCurrentUser::HAVE_RIGHTS(const QString& letter) const
{
    // Read where judged, as the rights are: a letter the administrator
    // gives or takes away counts at the user's next command, not at his
    // next log-in.
    if (letter.size() != 1 || !db_ || employeeCode_.isEmpty())
        return false;
    return server::holdsRightLetter(server::activeRightLetters(*db_, employeeCode_), letter.front());
}

QString clsCurrentUser::tryLogIn(const QString& loginName, const QString& password)
{
    static const QString refused = QStringLiteral("Invalid user name or password.");
    if (loginName.trimmed().isEmpty())
        return refused;
    auto& throttle = loginThrottle();
    const QString account = LoginThrottle::loginAccount(loginName);
    if (const int wait = throttle.waitSeconds(account, Clock::now()); wait > 0)
        return LoginThrottle::waitMessage(wait);
    // The dialog opened while the server could not be reached (a restart):
    // the connection is opened now, or the failure goes to the dialog again.
    if (!db_)
        OpenConnection();
    const auto row = server::authenticate(*db_, loginName, password);
    if (!row) {
        throttle.failed(account, Clock::now());
        return refused;
    }
    throttle.succeeded(account);
    // The code names a module of the suite ("IMG"), or in digits a
    // department of the program's (an unlock of a section's workstation):
    // then the user must hold the program's module and work there.
    const QString code = PasswordDeptCode.trimmed();
    bool isDepartment = false;
    const int department = code.toInt(&isDepartment);
    const QString module = code.isEmpty() || isDepartment ? QStringLiteral("IMG") : code;
    const QString modules = row->text(QStringLiteral("Modules"));
    if (!modules.contains(u'|' + module + u'|', Qt::CaseInsensitive))
        return QStringLiteral("You have no access to this module.");
    if (isDepartment && !server::worksInDepartment(*db_, row->text(QStringLiteral("EmployeeID")), department))
        return QStringLiteral("You do not work in this section's department.");
    employeeCode_ = row->text(QStringLiteral("EmployeeID"));
    employeeName_ = (row->text(QStringLiteral("FirstName")) + u' ' + row->text(QStringLiteral("LastName"))).trimmed();
    initial_ = row->text(QStringLiteral("Initial"));
    canChangeSettings_ = row->flag(QStringLiteral("CanChangeSettings"));
    loggedIn_ = true;
    // What the procedures ask of a user they ask of this one.
    db_->setActingUser(employeeCode_);
    return {};
}

void clsCurrentUser::OpenConnection()
{
    connected_ = false;
    loggedIn_ = false;
    db_ = db::Database::open(config());
}

void clsCurrentUser::ShowMain()
{
    try {
        OpenConnection();
    } catch (const db::ConnectionLostError&) {
        // The server cannot be reached just now (it restarts): the dialog
        // opens all the same, and its OK tries again.
        db_.reset();
    } catch (const db::DbError& e) {
        ui::ui().showError(QStringLiteral("Nobody can log in: the department's database cannot be opened."), e);
        db_.reset();
        return;
    }
    bool demo = false;
    try {
        demo = db_ && server::isDemoDatabase(*db_);
    } catch (const db::DbError&) {
    }
    frmLogin dialog(hwndParentForm.data());
    dialog.setDemo(demo);
    dialog.setCheck([this](const QString& user, const QString& password) { return tryLogIn(user, password); });
    const int result = ui::ui().showModal(&dialog);
    if (result != QDialog::Accepted || !loggedIn_) {
        db_.reset();
        return;
    }
    connected_ = true;
}

} // namespace talvir::suite
