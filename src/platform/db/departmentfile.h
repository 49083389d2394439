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
    // have that earlier file open still run. LogNotKnown: no program holds
    // the log beside the file, and whether it is the file's own cannot be
    // told (the set-up tool decides). OwnLogAside: the file's own log lies
    // set aside, the file unchanged since (the set-up tool puts it back).
    enum class When { WhileOpen, AtStart, EarlierFileOpen, LogNotKnown, OwnLogAside };
    // `advice`, where given, is the whole advice (it names the log's place).
    DepartmentFileGoneError(const QString& message, QString where, When when, QString advice = {})
        : DbError(message), where_(std::move(where)), when_(when), advice_(std::move(advice))
    {}
    const QString& where() const { return where_; }
    When when() const { return when_; }
    QString advice() const override;

  private:
    QString where_;
    When when_;
    QString advice_;
};

// A save refused because it waited for the department file's write lock as
// long as it may while the set-up tool restored the department from a
// backup: nothing of it was saved.
class RestoreRunningError : public BusyError {
  public:
    explicit RestoreRunningError(const QString& message) : BusyError(message) {}
    QString advice() const override;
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

// Puts the department of the backup `from` in place of the folder's
// department through SQLite's own backup, as one transaction under the
// file's write lock: programs that run see the department before or after
// it, whole, and save into the restored one from then on (a save that waits
// past its limit meanwhile is refused with RestoreRunningError). The backup
// is read once into a copy beside the department's file, and that copy is
// checked before a page is copied: a sound file, a department of this
// program (every schema step it records is one this program knows, none
// later, and its core tables are there). The folder's file keeps its place,
// its log and its identity. Never the department's own file.
void restoreDepartment(const ConnectionConfig& config, const QString& from);

// What the openings of this process set aside since it was last asked (a
// log beside the department's file that was surely another file's), each in
// the program's words with its size, its place and what to do.
QStringList takeLogsSetAside();

// The set-up tool's decisions on the log beside the department's file,
// each with every program of the department closed, answering what was done
// in words (DbError where it cannot be done, in words too):
// keepLogWithFile: the log is the file's own (the folder was copied or moved
// whole): the program opens the file with it. Refused where the log is
// surely another file's.
QString keepLogWithFile(const ConnectionConfig& config);
// setLogAside: the log is not the file's (the file alone was put back): it
// is set aside by name, never read into the file.
QString setLogAside(const ConnectionConfig& config);
// putLogBack: a log set aside (`aside`, in the data folder) goes back beside
// the file, where it is that file's own and the file has not changed since
// it was set aside, and no other log lies beside the file.
QString putLogBack(const ConnectionConfig& config, const QString& aside);

} // namespace talvir::db
