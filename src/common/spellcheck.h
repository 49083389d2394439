#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace talvir::db {
class Database;
}

// What the spell check stands on, without widgets: the word scan of a text,
// the ranking of close matches, the dictionary held in memory, and the
// dictionary's maintenance from word lists.
namespace talvir::spell {

// Words are runs of the letters A-Z and a-z; everything else separates them.
bool isWordLetter(QChar c);

// The word that starts at `from` (empty when a separator stands there) and
// the position after the separator that ends it, where the scan goes on.
struct ScannedWord {
    int start = 0;
    int length = 0;
    int next = 0;
};
ScannedWord scanWord(const QString& text, int from);

// The threshold the distance bar starts at: a fifth of the longest candidate.
int initialThreshold(const QStringList& candidates);
// The close matches of a missing word among the candidates: those whose
// distance from it, without regard to case, is at most the threshold. A
// match at distance d goes to position d when the list already holds more
// than d entries, else to the end, so the list is roughly ordered by
// distance. Entries are kept trimmed, in their own case; blank ones skipped.
QStringList rankCloseMatches(const QString& missingWord, const QStringList& candidates, int threshold);

// The dictionary read into memory once, so that a long text is checked
// without a query per word. Words compare without regard to case, as the
// table compares them.
class SpellDictionary {
  public:
    static SpellDictionary& shared();

    // Reads the words when they were never read, or when the table's count
    // shows that another workstation changed them since.
    void refresh(db::Database& d);
    // Reads the words when they were never read.
    void ensureLoaded(db::Database& d);
    // Forgets the words; the next refresh reads them again.
    void forget();

    bool contains(const QString& word) const;
    // The words whose stored code is the given one, in alphabetical order.
    QStringList wordsWithCode(const QString& code) const;
    // Adds a word in lower case unless it is there already; true when added.
    bool addWord(db::Database& d, const QString& word);

  private:
    QSet<QString> words_; // lower case
    QHash<QString, QStringList> byCode_;
    qint64 count_ = -1;
};

// Dictionary maintenance. A progress function is called after every
// thousand lines with the counts so far and returns false to stop.
struct RecreateResult {
    bool stopped = false;
    int added = 0;
};
// Replaces the whole dictionary by the words of the list. The list is read
// first; the new words are built beside the old ones, a chunk per
// transaction, and the progress is called between chunks with no
// transaction open; the old words give way to the new in one short
// transaction at the end. A list that cannot be read (thrown as
// db::DbError), a failure or a stop leaves the dictionary as it was.
RecreateResult recreateDictionary(db::Database& d, const QString& listPath,
                                  const std::function<bool(int added)>& progress = {});

struct UpdateResult {
    bool stopped = false;
    int existing = 0;
    int added = 0;
};
// Adds the words of the list that the dictionary lacks, staged as a
// re-creation stages them (no transaction open when the progress is
// called) and added in one transaction at the end. A stop keeps the words
// added so far; a failure adds none.
UpdateResult updateDictionary(db::Database& d, const QString& listPath,
                              const std::function<bool(int existing, int added)>& progress = {});

} // namespace talvir::spell
