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
    enum class When { WhileOpen, AtStart };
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

} // namespace talvir::db
