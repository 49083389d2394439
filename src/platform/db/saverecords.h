#pragma once
#include "platform/db/saveoutcome.h"
#include <QSet>
#include <memory>
#include <sys/types.h>
#include <vector>

// The disk form of a workstation's unfinished saves: one record a save, in
// the folder "unfinished-saves" of the data folder, owner-only, named by the
// save's mark, naming the workstation it was made at. A record is claimed by
// one program at a time: the program that holds it keeps a lock on its file,
// which the system lets go however that program ends (closed, killed, the
// machine switched off), so that two copies of the program at one
// workstation, or two machines sharing a home folder, never both ask about
// one save, nor both tell it.
// A record stays until its outcome was shown to a user. What is told rests on
// the save's marks in the department's database, which outlive the record
// (savekeeper.h): a record that cannot take what was learned, or cannot be
// removed (a disk turned read-only or full), is judged again by them and
// never told twice.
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
    // cannot be made or is not this user's own, the file refused, the disk
    // full or a file-size limit reached): `why` says why in a clerk's words,
    // and nothing is left in the record's place.
    static std::unique_ptr<SaveRecord> keep(const PendingSave& save, QString* why = nullptr);
    // Writes what was learned of the save into its record. False, `why`
    // saying why, where that cannot be written whole or the folder is no
    // longer the one the record was kept in (the record is then as it was).
    bool learned(const SettledSave& settled, QString* why = nullptr);
    // The save was told to a user: its record leaves the disk; a damaged
    // one, or one made at another workstation, is moved aside then, into
    // the place its message named. True once it is gone from its place;
    // false, `why` saying why, where it stays (the disk refused it, or the
    // folder is no longer the one it was kept in: nothing is removed
    // through another place), and the claim is let go.
    bool told(QString* why = nullptr);
    const QString& path() const { return path_; }
    // Where it is moved once told (a damaged record, one made elsewhere).
    const QString& keptAt() const { return aside_; }

  private:
    SaveRecord(QString path, int fd);
    // Empty while the folder of the records is the one this record was kept
    // in; else why not, in a clerk's words.
    QString folderReplaced() const;
    QString path_;
    int fd_ = -1;
    // The folder it was kept in, as the system names it: a folder put in its
    // place since is not written through.
    dev_t folderDevice_ = 0;
    ino_t folderInode_ = 0;
    // A damaged record's (or one made elsewhere): where it goes once told,
    // and the claim on an entry that cannot be opened itself (a link to
    // nothing).
    QString aside_;
    QString claimPath_;
    int claimFd_ = -1;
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
// a record, without its mark, or not to be opened), claimed as a record is:
// told as such, and moved aside into "damaged" of that folder once told
// (`record->told()`), never deleted, for someone to read.
struct DamagedRecord {
    std::unique_ptr<SaveRecord> record;
    QString readable; // what could be read of it (what, by whom, when), else empty
    QString keptAt;   // where it is kept once told
};
// `madeElsewhere`: records that name another workstation than this one
// (a data folder copied from there), claimed as any, never judged here:
// told as such and moved aside into "other-workstations" of that folder once
// told.
struct RecordsLeft {
    std::vector<ClaimedRecord> records;
    std::vector<DamagedRecord> damaged;
    std::vector<ClaimedRecord> madeElsewhere;
};
// Claims the records that no running program holds, but those whose marks
// are in `held` (this program's own), the damaged ones among them.
RecordsLeft claimRecordsLeft(const QSet<QString>& held);
// Removes what programs that ended left half made in the folder of the
// records and the data folder (files written under another name that were
// never put in place, the claims of damaged records moved aside). Only
// while no other program runs at this workstation (ProgramPresence::alone):
// another's may be under way.
void sweepLeftovers();

// Why the folder of the records may not hold them (a link to another place,
// another user's, not a folder), in a clerk's words; empty where it may.
QString recordsFolderProblem();

// That this program runs, for the other programs that share its data folder:
// each holds a shared claim on one file of the folder while it runs, which
// the system lets go however the program ends. A program that alone holds
// it knows that no other program writes in that folder: the files half
// written there are then its to remove. (It says nothing of another copy of
// the folder, nor of the saves' marks.)
class ProgramPresence {
  public:
    // The claim of a program that starts (null where the folder cannot hold
    // its file). Waits while another program is alone, a moment.
    static std::unique_ptr<ProgramPresence> take();
    ~ProgramPresence();
    ProgramPresence(const ProgramPresence&) = delete;
    ProgramPresence& operator=(const ProgramPresence&) = delete;

    // Whether this program is the only one here, then held alone until
    // `together()` (without waiting: false where another program runs).
    bool alone();
    void together();

  private:
    explicit ProgramPresence(int fd) : fd_(fd) {}
    int fd_;
};

// The folder of the records.
QString unfinishedSavesFolder();
// This workstation, as the rows of the saves' marks name it: a key made once
// and kept in the data folder, with the machine it runs on, so that a data
// folder copied to another machine is another workstation there (empty
// where the key cannot be kept).
QString thisWorkstation();

} // namespace talvir::db
