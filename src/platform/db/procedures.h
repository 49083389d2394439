#pragma once
#include "platform/db/row.h"
#include <QVariantList>
#include <QList>
#include <functional>
#include <initializer_list>

namespace talvir::db {

class Database;

// Positional arguments of a stored procedure. A missing argument reads as
// empty, as the original server defaulted optional parameters.
class ProcArgs {
  public:
    ProcArgs() = default;
    explicit ProcArgs(QVariantList values, int rowLimit = 0) : values_(std::move(values)), rowLimit_(rowLimit) {}
    int size() const { return values_.size(); }
    QVariant value(int i) const { return values_.value(i); }
    QString text(int i) const;
    const QVariantList& values() const { return values_; }

    // How many rows the caller shows at most (0: every row). A list that
    // reads its rows in the order of an index stops there ("LIMIT ?" bound
    // to rowsWanted()); the layer keeps the first rows of any other.
    int rowLimit() const { return rowLimit_; }
    qint64 rowsWanted() const;

  private:
    QVariantList values_;
    int rowLimit_ = 0;
};

using Procedure = std::function<Result(Database&, const ProcArgs&)>;

// What a procedure needs of the user on whose connection it runs, declared
// beside its registration and checked by the layer before it runs (see
// Database::call): the rights it asks, and every argument that names a user
// (who acts, who verifies, who approves, whom the change is about), so that
// no user is taken on the caller's word. The rights are the codes of the
// rights catalogue.
class Need {
  public:
    enum class Kind {
        Undeclared,    // no such procedure (every registration declares its need)
        Reads,         // nothing; it writes nothing (a write fails)
        User,          // a logged-in user holding one of rights() (any user when none)
        Administrator, // a logged-in administrator
    };
    // What an argument that names a user may name (see procedurerights.cpp).
    enum class Names {
        Actor,           // the connection's user
        ActorOrNobody,   // the connection's user, or nobody (a mark cleared)
        ActorOrApprover, // the connection's user, or the approver proved on the connection
        Verifier,        // nobody (not verified), the connection's user, or a verifier (or approver) proved on it
        Approver,        // the connection's user or the approver proved on it, who may approve the change
        ApproverIfAny,   // nobody (no approval asked), or as Approver
        Subject,         // the user the change is about (whose rights, whose finger): a right's work
        Proved,          // the user whose password the call checks, which proves that user on the connection
    };
    struct NamedUser {
        int index = -1; // the argument
        int field = -1; // >= 0: every argument from `index` on is a line, and this is the line's field
        Names names = Names::Actor;
    };

    static Need reads() { return Need(Kind::Reads); }
    static Need anyUser() { return Need(Kind::User); }
    static Need right(int code) { return anyRight({code}); }
    // Any one of the rights: a writer that several screens share.
    static Need anyRight(std::initializer_list<int> codes);
    static Need administrator() { return Need(Kind::Administrator); }

    // The argument at `index` names the acting user (a "user", "encoder" or
    // "printed by" the caller passes): it must be the connection's user.
    Need actorAt(int index) const { return naming(index, Names::Actor); }
    // As actorAt, or empty: a mark that names its user or nobody.
    Need actorOrNobodyAt(int index) const { return naming(index, Names::ActorOrNobody); }
    // As actorAt, but it may also name the approver the administrator prompt
    // proved on the connection: where saves are confirmed, the callers name
    // the approver in the user's place.
    Need actorOrApproverAt(int index) const { return naming(index, Names::ActorOrApprover); }
    // Every argument is a line of the same save, whose field `field` names
    // the acting user or the proved approver.
    Need actorOrApproverInEachLineAt(int field) const;
    // The argument at `index` names the verifier of a result: empty (not
    // verified), the connection's user, or the verifier whose password or
    // finger was checked on the connection (or the approver the prompt
    // proved, where saves are confirmed).
    Need verifierAt(int index) const { return naming(index, Names::Verifier); }
    // The argument at `index` names the approver of the change: the
    // connection's user or the approver the administrator prompt proved on
    // it, who is an administrator or holds one of the rights.
    Need approvedAt(int index) const;
    // As approvedAt, but the approver must be an administrator.
    Need approvedByAdministratorAt(int index) const;
    // As approvedAt, or empty where the section asks for no approver.
    Need approvedIfNamedAt(int index) const;
    // As approvedByAdministratorAt, or empty where no approver is asked.
    Need approvedIfNamedByAdministratorAt(int index) const;
    // The argument at `index` names the user the change is about (whose
    // rights, whose finger, which account a doctor is): not who acts. Only
    // a procedure that asks a right or an administrator declares one.
    Need aboutUserAt(int index) const { return naming(index, Names::Subject); }
    // The argument at `index` names the user whose password the call checks;
    // the procedure proves that user on the connection (see Database).
    Need provesAt(int index) const { return naming(index, Names::Proved); }
    // Besides a right, one of the suite's right letters of the account ("A",
    // "S"): what a screen asks besides its right.
    Need withLetter(const QString& letters) const;
    // A procedure of several modes that only reads in some: called with the
    // argument at `index` (trimmed) one of `values`, it is judged as Reads.
    Need readsWhen(int index, std::initializer_list<const char*> values) const;
    // A writer that several screens share: the argument at `index`, where
    // the caller gives it, is the right of the screen that calls, and a
    // refusal names that one of the rights (the first where it is none of
    // them). What the user must hold is unchanged.
    Need namesScreenRightAt(int index) const;
    // The actor argument may name the mail's print user, on the mail's own
    // road only (see MailRoad), where the user's right is not asked.
    Need orTheMail() const;

    Kind kind() const { return kind_; }
    const QList<int>& rights() const { return rights_; }
    const QList<NamedUser>& named() const { return named_; }
    // Whether a named approver must be an administrator.
    bool approverMustBeAdministrator() const { return approverAdministrator_; }
    bool mailMay() const { return mail_; }
    const QString& letters() const { return letters_; }
    // The need of one call: Reads where the call's mode only reads.
    Need of(const ProcArgs& args) const;
    // Whether anything is asked of the user (a log-in, a right).
    bool asksTheUser() const { return kind_ == Kind::User || kind_ == Kind::Administrator; }
    int readingModeIndex() const { return readingIndex_; }
    const QStringList& readingModes() const { return readingModes_; }

    Need() = default;

  private:
    explicit Need(Kind kind) : kind_(kind) {}
    Need naming(int index, Names names, int field = -1) const;
    Kind kind_ = Kind::Undeclared;
    QList<int> rights_;
    QList<NamedUser> named_;
    bool approverAdministrator_ = false;
    bool mail_ = false;
    QString letters_;
    int readingIndex_ = -1;
    QStringList readingModes_;
    int screenRightIndex_ = -1;
};

// The stored procedures of the hospital databases, as C++ functions
// registered under their original names ("Radiology..Sp_RadioAccess").
// Names compare case-insensitively and the owner part is ignored.
class Procedures {
  public:
    static void add(const QString& name, const Need& need, Procedure procedure);
    // A procedure whose every read that decides a write is the write itself
    // or locks its rows (a counter's draw, an insert, an update of the rows
    // it names): called inside a Rows transaction it keeps it Rows, where
    // any other procedure makes it one at a time (see db::Writers).
    static void addRowLocked(const QString& name, const Need& need, Procedure procedure);
    static void remove(const QString& name); // tests that register procedures of their own
    static const Procedure* find(const QString& name);
    // The procedure and whether it was registered row-locked, in one look-up.
    static const Procedure* find(const QString& name, bool* rowLocked, Need* need = nullptr);
    static QStringList names();
    // The declaration of a registered procedure (Undeclared when none is registered).
    static Need need(const QString& name);

    // Judges a call of a procedure whose need asks the user: throws
    // NoRightError when the connection's user may not run it. Installed by
    // whatever knows where the rights are kept; without it such a call is
    // refused.
    using Guard = std::function<void(Database&, const QString& procedure, const Need&, const ProcArgs&)>;
    static void setGuard(Guard guard);
    static const Guard& guard();
};
} // namespace talvir::db
