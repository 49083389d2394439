#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace talvir::db {
class Database;
}

// The spell-check dictionary BUILD_FILE..Dictionary: one row per word (no
// two words that differ only in case) with the word's phonetic code as it
// was computed when the row was written.
namespace talvir::server::dictionary {

struct Entry {
    QString word;
    QString code;
};

// Every word with its stored code, in alphabetical order.
std::vector<Entry> readAll(db::Database& d);
// The number of words; cheap enough to ask before every check.
qint64 count(db::Database& d);
// Adds the words that are not in the dictionary yet, each with its code;
// blank words are skipped. Returns how many were added. Call it inside a
// transaction when several batches must stand or fall together.
int insertMissing(db::Database& d, const QStringList& words);

// A new dictionary (or an update's words) is built beside the one in use, in
// a staging table under a batch key of its own (so that two workstations'
// work never mixes), a chunk of words per short transaction, and replaces
// the old words (or joins them) in one transaction at the end: no
// transaction stays open while the words are read and the user is shown how
// far it got.
// A new batch key; batches some workstation left behind more than a day ago
// (it ended in the middle of one) are removed first.
QString beginStaging(db::Database& d);
// The same for a batch that will replace the dictionary's words: the words
// as they stand now are kept beside it, so that its replace takes only
// those, and what others add or remove meanwhile stays as they left it.
QString beginReplacing(db::Database& d);
// Stages the words that the batch does not hold yet, whatever their case,
// each with its code; blank words are skipped. Returns how many were staged.
int stage(db::Database& d, const QString& batch, const QStringList& words);
// In one transaction: the words the dictionary held when the batch began
// (beginReplacing) become the batch's; then the batch is removed. A word
// someone added since stays as they added it; one someone removed since
// stays removed, though the batch has it.
void replaceByStaged(db::Database& d, const QString& batch);
// In one transaction: the batch's words that the dictionary lacks are added
// to it, and the batch is removed; returns how many were added.
int mergeStaged(db::Database& d, const QString& batch);
// Removes the batch's staged words (a re-creation stopped or failed, an
// update failed).
void dropStaged(db::Database& d, const QString& batch);
// The words of the list that the dictionary holds, in lower case.
QSet<QString> present(db::Database& d, const QStringList& words);

// The words of a word-list file, one a line, as the dictionary takes them:
// blanks around and apostrophes anywhere removed. Throws db::DbError naming
// the file when it cannot be read.
QStringList readWordList(const QString& path);
// The program's full word list: dictionaries/wl.txt beside the program.
QString fullWordListPath();
// The default list of "Update Dictionary": dictionaries/wlupdate.txt.
QString updateWordListPath();

} // namespace talvir::server::dictionary
