#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/accounts.h"
#include "server/users.h"

// The one judge of the needs the procedures declare: the acting user of the
// connection against the rights rows and the right letters of the account,
// and every user an argument names against the connection's user and the
// approver and verifier proved on the connection. The windows keep their
// own checks, which say why a control is off; this one holds whatever road
// a change comes by.

namespace talvir::server {

namespace {

using db::Database;
using db::Need;
using db::NoRightError;
using db::ProcArgs;

const char* kHeld = "SELECT l.Active, l.RightLetters, r.EmployeeRights FROM PASSWORD..tbEmployeeLogin l"
                    " LEFT JOIN RADIOLOGY..tbDuvidAdovRights r ON r.EmployeeID = l.EmployeeID"
                    " WHERE l.EmployeeID = ?";
// Result entry's verify commands, and the right to verify results that
// the verifier's password or finger check asks of the doctor.
constexpr int kVerifyCommandsRight = 37;
constexpr int kVerifyResultsRight = 6;

const char* kRightName = "SELECT Description FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID = ?";

// What an account holds: whether it is active, its right letters and its
// rights text, as they stand (an account that left keeps them). Every check
// asks `active` of its own, so that each says what it holds. Read once per
// save.
struct Held {
    bool active = false;
    QString letters;
    QString rights;
    bool administrator() const { return holdsRightLetter(letters, kAdministratorLetter); }
    bool holdsAny(const QList<int>& codes) const
    {
        const QStringList elements = rights.split(u'|');
        for (int code : codes)
            for (const QString& e : elements)
                if (sameRightCode(e, QString::number(code)))
                    return true;
        return false;
    }
    bool holdsALetterOf(const QString& wanted) const
    {
        for (const QChar c : wanted)
            if (holdsRightLetter(letters, c))
                return true;
        return false;
    }
};

Held heldBy(Database& d, const QString& employee)
{
    const QVariant v = d.transactionMemo(QStringLiteral("rights:") + employee, [&]() -> QVariant {
        const db::Result r = d.query(QString::fromLatin1(kHeld), {employee});
        if (r.empty())
            return QVariantList{false, QString(), QString()};
        const db::Row& row = r.first();
        return QVariantList{row.toInt(QStringLiteral("Active")) == 1, row.text(QStringLiteral("RightLetters")),
                            row.text(QStringLiteral("EmployeeRights"))};
    });
    const QVariantList l = v.toList();
    return {l.value(0).toBool(), l.value(1).toString(), l.value(2).toString()};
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

// The users an argument names in this call: its value, or the field of each
// line from the argument on.
QStringList namedIn(const ProcArgs& args, const Need::NamedUser& n)
{
    if (n.field < 0)
        return {args.text(n.index).trimmed()};
    QStringList out;
    for (int i = n.index; i < args.size(); ++i)
        out << ProcArgs(args.value(i).toList()).text(n.field).trimmed();
    return out;
}

// Whether the identity is proved on the connection; a proof that serves
// spends it, so that it serves this change only.
bool provedHere(Database& d, Database::Proof proof, const QString& named)
{
    if (named.isEmpty() || !sameUser(named, d.proved(proof)))
        return false;
    d.spend(proof);
    return true;
}

QString nobodyOr(const QString& named)
{
    return named.isEmpty() ? QStringLiteral("nobody") : named;
}

void judge(Database& d, const QString& procedure, const Need& need, const ProcArgs& args)
{
    Q_UNUSED(procedure);
    const QString user = d.actingUser();
    if (user.isEmpty())
        refuse(QStringLiteral("You have no right to change the department's data: nobody is logged in."));

    using Names = Need::Names;
    bool byTheMail = false;
    QStringList approvers, provedVerifiers;
    bool signedOnTheUsersCommand = false;
    for (const Need::NamedUser& n : need.named()) {
        for (const QString& named : namedIn(args, n)) {
            switch (n.names) {
            case Names::Actor:
            case Names::ActorOrNobody:
            case Names::ActorOrApprover:
                if (need.mailMay() && named == kMailPrintUser) {
                    if (!d.onMailRoad())
                        refuse(QStringLiteral("You have no right to act as %1: it stands for the mailing of a result "
                                              "only.")
                                   .arg(kMailPrintUser));
                    byTheMail = true;
                    break;
                }
                if (sameUser(named, user) || (named.isEmpty() && n.names == Names::ActorOrNobody))
                    break;
                // Where saves are confirmed by an administrator, some callers
                // name the approver whose password was checked here; anyone
                // else is somebody this workstation never proved.
                if (n.names == Names::ActorOrApprover && provedHere(d, Database::Proof::Approver, named))
                    break;
                refuse(QStringLiteral("You have no right to act as %1: this workstation's user is %2.")
                           .arg(nobodyOr(named), user));
            case Names::Verifier:
                // A result is signed by the doctor whose password or finger
                // was checked here for it, who holds what that check asks;
                // or by the user himself, or the approver who confirms the
                // verification, where the user holds the verify commands.
                if (named.isEmpty())
                    break;
                if (provedHere(d, Database::Proof::Verifier, named)) {
                    provedVerifiers << named;
                    break;
                }
                if (sameUser(named, user) || provedHere(d, Database::Proof::Approver, named)) {
                    signedOnTheUsersCommand = true;
                    break;
                }
                refuse(QStringLiteral("You have no right to name %1 as the verifier: %1 gave no password or "
                                      "fingerprint here.")
                           .arg(named));
            case Names::Approver:
                if (named.isEmpty())
                    refuse(QStringLiteral("You have no right to do this without an approver."));
                approvers << named;
                break;
            case Names::ApproverIfAny:
                if (!named.isEmpty())
                    approvers << named;
                break;
            case Names::Subject:
            case Names::Proved:
                // Whom the change is about, or whose password the call
                // checks: not who acts. The need's right covers the first.
                break;
            }
        }
    }

    if (!byTheMail) {
        const Held held = heldBy(d, user);
        if (!held.active)
            refuse(QStringLiteral("You have no right to change the department's data: %1 is no active user.").arg(user));
        if (need.kind() == Need::Kind::Administrator && !held.administrator())
            refuse(QStringLiteral("You have no right to do this: it is an administrator's work."));
        if (need.kind() == Need::Kind::User && !need.rights().isEmpty() && !held.holdsAny(need.rights()))
            refuse(QStringLiteral("You have no right to %1.").arg(rightName(d, need.rights().first())),
                   need.rights().first());
        if (!need.letters().isEmpty() && !held.administrator() && !held.holdsALetterOf(need.letters()))
            refuse(QStringLiteral("You have no right to do this: it needs the right letter %1 of your account.")
                       .arg(QStringList(need.letters().split(QString(), Qt::SkipEmptyParts)).join(QStringLiteral(" or "))));
    }

    // The verify commands are the user's with right 37; a verifier proved by
    // the panels holds the right to verify results (6), as their check asks.
    if (signedOnTheUsersCommand) {
        const Held own = heldBy(d, user);
        if (!own.active || !own.holdsAny({kVerifyCommandsRight}))
            refuse(QStringLiteral("You have no right to verify a result: it needs %1.")
                       .arg(rightName(d, kVerifyCommandsRight)),
                   kVerifyCommandsRight);
    }
    for (const QString& verifier : provedVerifiers) {
        const Held held = heldBy(d, verifier);
        if (!held.active || !held.holdsAny({kVerifyResultsRight}))
            refuse(QStringLiteral("You have no right to name %1 as the verifier: %1 holds no %2.")
                       .arg(verifier, rightName(d, kVerifyResultsRight)),
                   kVerifyResultsRight);
    }

    for (const QString& approver : approvers) {
        if (!sameUser(approver, user) && !provedHere(d, Database::Proof::Approver, approver))
            refuse(QStringLiteral("You have no right to name %1 as the approver: %1 gave no password here.")
                       .arg(approver));
        const Held held = heldBy(d, approver);
        const bool approves = held.active && (held.administrator() || (!need.approverMustBeAdministrator() &&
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
