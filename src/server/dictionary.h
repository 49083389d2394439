#pragma once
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
// Empties the dictionary; only ever inside the transaction that refills it.
void removeAll(db::Database& d);

// The words of a word-list file, one a line, as the dictionary takes them:
// blanks around and apostrophes anywhere removed. Throws db::DbError naming
// the file when it cannot be read.
QStringList readWordList(const QString& path);
// The program's full word list: dictionaries/wl.txt beside the program.
QString fullWordListPath();
// The default list of "Update Dictionary": dictionaries/wlupdate.txt.
QString updateWordListPath();

} // namespace talvir::server::dictionary
