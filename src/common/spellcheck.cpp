#include "common/spellcheck.h"
#include "platform/base/phonetic.h"
#include "platform/db/database.h"
#include "server/dictionary.h"
#include <algorithm>

namespace talvir::spell {

namespace {
// Lines between two progress reports.
constexpr int kChunk = 1000;
} // namespace

bool isWordLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

ScannedWord scanWord(const QString& text, int from)
{
    int end = from;
    while (end < text.size() && isWordLetter(text.at(end)))
        ++end;
    return {from, end - from, end + 1};
}

int initialThreshold(const QStringList& candidates)
{
    qsizetype longest = 0;
    for (const QString& c : candidates)
        longest = std::max(longest, c.size());
    return int(longest / 5);
}

QStringList rankCloseMatches(const QString& missingWord, const QStringList& candidates, int threshold)
{
    const QString target = missingWord.trimmed().toUpper();
    QStringList matches;
    for (const QString& candidate : candidates) {
        const QString entry = candidate.trimmed();
        if (entry.isEmpty())
            continue;
        const int d = modSpellCheck::LevenshteinDistance(target, entry.toUpper());
        if (d > threshold)
            continue;
        if (d < matches.size())
            matches.insert(d, entry);
        else
            matches << entry;
    }
    return matches;
}

SpellDictionary& SpellDictionary::shared()
{
    static SpellDictionary dictionary;
    return dictionary;
}

void SpellDictionary::refresh(db::Database& d)
{
    if (count_ >= 0 && server::dictionary::count(d) == count_)
        return;
    forget();
    ensureLoaded(d);
}

void SpellDictionary::ensureLoaded(db::Database& d)
{
    if (count_ >= 0)
        return;
    const auto entries = server::dictionary::readAll(d);
    QSet<QString> words;
    QHash<QString, QStringList> byCode;
    words.reserve(qsizetype(entries.size()));
    for (const auto& e : entries) {
        words.insert(e.word.toLower());
        byCode[e.code] << e.word;
    }
    words_ = std::move(words);
    byCode_ = std::move(byCode);
    count_ = qint64(entries.size());
}

void SpellDictionary::forget()
{
    words_.clear();
    byCode_.clear();
    count_ = -1;
}

bool SpellDictionary::contains(const QString& word) const
{
    return words_.contains(word.toLower());
}

QStringList SpellDictionary::wordsWithCode(const QString& code) const
{
    return byCode_.value(code);
}

bool SpellDictionary::addWord(db::Database& d, const QString& word)
{
    const QString w = word.toLower();
    if (w.trimmed().isEmpty())
        return false;
    const bool added = server::dictionary::insertMissing(d, {w}) > 0;
    if (added && count_ >= 0) {
        words_.insert(w);
        QStringList& group = byCode_[modSpellCheck::GetSoundex(w)];
        group.insert(std::lower_bound(group.begin(), group.end(), w), w);
        ++count_;
    }
    return added;
}

namespace {
// A staging that failed: the old words stay; what was staged goes where it
// can (a batch that cannot be removed now is removed by a later re-creation).
void abandonStaging(db::Database& d, const QString& batch)
{
    try {
        server::dictionary::dropStaged(d, batch);
    } catch (const std::exception&) {
    }
    SpellDictionary::shared().forget();
}
} // namespace

RecreateResult recreateDictionary(db::Database& d, const QString& listPath, const std::function<bool(int)>& progress)
{
    const QStringList words = server::dictionary::readWordList(listPath);
    RecreateResult result;
    // Each chunk is staged in a transaction of its own, and the progress
    // (which lets the user's screen and the program's timers run) is shown
    // between them, with no transaction open: a transaction held across it
    // would hold the department's writers back, and the server ends a
    // session whose transaction waits idle. The old words stay in use until
    // the one short transaction that swaps the new ones in.
    const QString batch = server::dictionary::beginReplacing(d);
    try {
        for (qsizetype from = 0; from < words.size(); from += kChunk) {
            db::Transaction tx(d);
            result.added += server::dictionary::stage(d, batch, words.mid(from, kChunk));
            tx.commit();
            if (progress && from + kChunk < words.size() && !progress(result.added)) {
                result.stopped = true;
                break;
            }
        }
        if (result.stopped)
            server::dictionary::dropStaged(d, batch); // the old words stay
        else
            server::dictionary::replaceByStaged(d, batch);
    } catch (const std::exception&) {
        abandonStaging(d, batch);
        throw;
    }
    SpellDictionary::shared().forget();
    return result;
}

UpdateResult updateDictionary(db::Database& d, const QString& listPath, const std::function<bool(int, int)>& progress)
{
    const QStringList words = server::dictionary::readWordList(listPath);
    UpdateResult result;
    // As a re-creation: the words the dictionary lacks are staged a chunk per
    // transaction, the progress called between them with none open, and
    // join the dictionary in one short transaction at the end, after a Stop
    // too (what was counted added is added); a failure adds none.
    const QString batch = server::dictionary::beginStaging(d);
    try {
        for (qsizetype from = 0; from < words.size(); from += kChunk) {
            const QStringList chunk = words.mid(from, kChunk);
            const QSet<QString> there = server::dictionary::present(d, chunk);
            QStringList missing;
            for (const QString& w : chunk)
                if (!w.trimmed().isEmpty() && !there.contains(w.toLower()))
                    missing << w;
            db::Transaction tx(d);
            const int added = server::dictionary::stage(d, batch, missing);
            tx.commit();
            const auto nonBlank =
                std::count_if(chunk.begin(), chunk.end(), [](const QString& w) { return !w.trimmed().isEmpty(); });
            result.added += added;
            result.existing += int(nonBlank) - added;
            if (progress && from + kChunk < words.size() && !progress(result.existing, result.added)) {
                result.stopped = true;
                break; // what was added so far is kept
            }
        }
        server::dictionary::mergeStaged(d, batch);
    } catch (const std::exception&) {
        abandonStaging(d, batch);
        throw;
    }
    SpellDictionary::shared().forget();
    return result;
}

} // namespace talvir::spell
