#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/accounts.h"
#include "server/users.h"

// The one judge of the needs the procedures declare: the acting user of the
// connection against the rights rows, the administrator letter of the
// account and the approver the session proved. The windows keep their own
// checks, which say why a control is off; this one holds whatever road a
// change comes by.

namespace talvir::server {

namespace {

using db::Database;
using db::Need;
using db::NoRightError;
using db::ProcArgs;

const char* kHeld = "SELECT l.RightLetters, r.EmployeeRights FROM PASSWORD..tbEmployeeLogin l"
                    " LEFT JOIN RADIOLOGY..tbDuvidAdovRights r ON r.EmployeeID = l.EmployeeID"
                    " WHERE l.EmployeeID = ? AND l.Active = 1";
const char* kRightName = "SELECT Description FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID = ?";

// What an active account holds: whether it is an administrator, and its
// rights text. Read once per save.
struct Held {
    bool active = false;
    bool administrator = false;
    QString rights;
    bool holdsAny(const QList<int>& codes) const
    {
        const QStringList elements = rights.split(u'|');
        for (int code : codes)
            for (const QString& e : elements)
                if (sameRightCode(e, QString::number(code)))
                    return true;
        return false;
    }
};

Held heldBy(Database& d, const QString& employee)
{
    const QVariant v = d.transactionMemo(QStringLiteral("rights:") + employee, [&]() -> QVariant {
        const db::Result r = d.query(QString::fromLatin1(kHeld), {employee});
        if (r.empty())
            return QVariantList{false, false, QString()};
        const db::Row& row = r.first();
        return QVariantList{true,
                            holdsRightLetter(row.text(QStringLiteral("RightLetters")), kAdministratorLetter),
                            row.text(QStringLiteral("EmployeeRights"))};
    });
    const QVariantList l = v.toList();
    return {l.value(0).toBool(), l.value(1).toBool(), l.value(2).toString()};
}

// "Cancel Billed Requests" (right 40), or "right 40" where the catalogue
// has no such item.
QString rightName(Database& d, int code)
{
    QString name;
    try {
        name = d.scalar(QString::fromLatin1(kRightName), {code}).toString().trimmed();
    } catch (const db::DbError&) {
    }
    return name.isEmpty() ? QStringLiteral("right %1").arg(code) : QStringLiteral("\"%1\" (right %2)").arg(name).arg(code);
}

[[noreturn]] void refuse(const QString& sentence, int right = 0)
{
    throw NoRightError(sentence, right);
}

bool sameUser(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void judge(Database& d, const QString& procedure, const Need& need, const ProcArgs& args)
{
    Q_UNUSED(procedure);
    const QString user = d.actingUser();
    if (user.isEmpty())
        refuse(QStringLiteral("You have no right to change the department's data: nobody is logged in."));

    bool byTheMail = false;
    if (need.actorIndex() >= 0) {
        const QString named = args.text(need.actorIndex()).trimmed();
        if (need.mailMay() && named == kMailPrintUser) {
            if (!d.onMailRoad())
                refuse(QStringLiteral("You have no right to act as %1: it stands for the mailing of a result only.")
                           .arg(kMailPrintUser));
            byTheMail = true;
        } else if (!sameUser(named, user) &&
                   !(need.actorMayBeTheApprover() && !named.isEmpty() && sameUser(named, d.provedApprover()))) {
            // Where saves are confirmed by an administrator, some callers name
            // the approver whose password was checked here; anyone else is
            // somebody this workstation never proved.
            refuse(QStringLiteral("You have no right to act as %1: this workstation's user is %2.")
                       .arg(named.isEmpty() ? QStringLiteral("nobody") : named, user));
        }
    }

    if (!byTheMail) {
        const Held held = heldBy(d, user);
        if (!held.active)
            refuse(QStringLiteral("You have no right to change the department's data: %1 is no active user.").arg(user));
        if (need.kind() == Need::Kind::Administrator && !held.administrator)
            refuse(QStringLiteral("You have no right to do this: it is an administrator's work."));
        if (need.kind() == Need::Kind::User && !need.rights().isEmpty() && !held.holdsAny(need.rights()))
            refuse(QStringLiteral("You have no right to %1.").arg(rightName(d, need.rights().first())),
                   need.rights().first());
    }

    if (need.approverIndex() >= 0) {
        const QString approver = args.text(need.approverIndex()).trimmed();
        if (approver.isEmpty())
            refuse(QStringLiteral("You have no right to do this without an approver."));
        if (!sameUser(approver, user) && !sameUser(approver, d.provedApprover()))
            refuse(QStringLiteral("You have no right to name %1 as the approver: %1 gave no password here.")
                       .arg(approver));
        const Held held = heldBy(d, approver);
        const bool approves = held.active && (held.administrator || (!need.approverMustBeAdministrator() &&
                                                                     !need.rights().isEmpty() &&
                                                                     held.holdsAny(need.rights())));
        if (!approves)
            refuse(need.approverMustBeAdministrator() || need.rights().isEmpty()
                       ? QStringLiteral("You have no right to do this: %1 is no administrator to approve it.")
                             .arg(approver)
                       : QStringLiteral("You have no right to do this: %1 holds neither %2 nor an administrator's "
                                        "right to approve it.")
                             .arg(approver, rightName(d, need.rights().first())),
               need.rights().value(0));
    }
}

} // namespace

void installProcedureGuard()
{
    db::Procedures::setGuard(judge);
}

} // namespace talvir::server
