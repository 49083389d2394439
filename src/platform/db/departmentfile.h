#pragma once
#include "platform/db/dberror.h"

namespace talvir::db {

// The workstation's department file is no longer the file at its place in
// the data folder: removed, renamed or replaced by another (a restore copied
// over it) while the program had it open, or gone from a folder that held a
// department when the program starts. SQLite goes on writing into a file
// that lost its name, where nobody finds it again: nothing is saved into it,
// the save that met it is undone whole. `where` names the file's place.
class DepartmentFileGoneError : public DbError {
  public:
    // WhileOpen: this program's file left its place. AtStart: a folder that
    // held a department has no file. EarlierFileOpen: the file at the place
    // is another than the one whose log lies beside it, and programs that
    // have that earlier file open still run.
    enum class When { WhileOpen, AtStart, EarlierFileOpen };
    DepartmentFileGoneError(const QString& message, QString where, When when)
        : DbError(message), where_(std::move(where)), when_(when)
    {}
    const QString& where() const { return where_; }
    When when() const { return when_; }
    QString advice() const override;

  private:
    QString where_;
    When when_;
};

// Throws DepartmentFileGoneError where this program's connections to the
// department file `file` opened a file that its place no longer names, which
// refuses every commit on them: a failure met then is told as that. Nothing
// where it still does, or where no connection has it open.
void refuseIfDepartmentFileGone(const QString& file);

struct ConnectionConfig;

// Whether programs other than this one have the department's file of the
// folder open, as SQLite's own locks on its files tell (each connection holds
// a shared lock on the log's shared memory for as long as it is open).
bool otherProgramsHaveTheDepartmentOpen(const ConnectionConfig& config);

// Writes a copy of the department's file to `to` through SQLite's own backup,
// which reads it as one transaction: safe while programs save, which wait for
// nothing. The copy is checked (PRAGMA integrity_check) before it gets its
// name, readable by its owner only; an existing file of that name is never
// overwritten. Throws DbError with what went wrong; nothing is left at `to`
// then.
void backUpDepartment(const ConnectionConfig& config, const QString& to);

// Puts the department of the backup `from` (checked first: a sound file that
// holds a department) in place of the folder's department through SQLite's
// own backup, as one transaction under the file's write lock: programs that
// run see the department before or after it, whole, and save into the
// restored one from then on. The folder's file keeps its place and its log.
void restoreDepartment(const ConnectionConfig& config, const QString& from);

} // namespace talvir::db
