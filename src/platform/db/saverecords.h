#pragma once
#include "platform/db/saveoutcome.h"
#include <QSet>
#include <memory>
#include <vector>

// The disk form of a workstation's unfinished saves: one record a save, in
// the folder "unfinished-saves" of the data folder, owner-only, named by the
// save's mark. A record is claimed by one program at a time: the program
// that holds it keeps a lock on its file, which the system lets go however
// that program ends (closed, killed, the machine switched off), so that two
// copies of the program at one workstation, or two machines sharing a home
// folder, never both ask about one save, nor both tell it.
// A record stays until its outcome was shown to a user: what was learned of
// it is written into it first (told after a restart as well).
namespace talvir::db {

struct RecordsLeft;

class SaveRecord {
  public:
    // Lets go of the claim; the file stays for the next program.
    ~SaveRecord();
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;

    // Writes the record of a save whose outcome is not known, claimed by
    // this program. Null where it cannot be written whole (the folder
    // cannot be made, the file refused, the disk full): `why` says why in a
    // clerk's words, and nothing is left in the record's place.
    static std::unique_ptr<SaveRecord> keep(const PendingSave& save, QString* why = nullptr);
    // Writes what was learned of the save into its record. False, `why`
    // saying why, where that cannot be written whole (the record is then as
    // it was).
    bool learned(const SettledSave& settled, QString* why = nullptr);
    // The save was told to a user: its record leaves the disk.
    void told();
    const QString& path() const { return path_; }

  private:
    SaveRecord(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    QString path_;
    int fd_ = -1;
    friend RecordsLeft claimRecordsLeft(const QSet<QString>& held);
};

// A record left by a program that ended, claimed by this one: the save, and
// what was learned of it before that program ended, if anything
// (`settled.outcome` then holds it).
struct ClaimedRecord {
    std::unique_ptr<SaveRecord> record;
    SettledSave settled;
    bool learned = false;
};
// A file of the folder that holds no record that can be read (cut short, not
// a record, without its mark, or not to be opened): moved aside into
// "damaged" of that folder rather than deleted, for someone to read.
struct DamagedRecord {
    QString readable; // what could be read of it (what, by whom, when), else empty
    QString keptAt;   // where it is now
};
struct RecordsLeft {
    std::vector<ClaimedRecord> records;
    std::vector<DamagedRecord> damaged;
};
// Claims the records that no running program holds, but those whose marks
// are in `held` (this program's own); moves the damaged ones aside.
RecordsLeft claimRecordsLeft(const QSet<QString>& held);

// The folder of the records.
QString unfinishedSavesFolder();
// The stations (connections) that the records on this workstation's disk
// name, whichever program holds them.
QSet<QString> stationsOfRecords();
// This workstation, as the rows of the saves' marks name it: a key made once
// and kept in the data folder (empty where it cannot be kept).
QString thisWorkstation();

} // namespace talvir::db
