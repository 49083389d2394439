#include "server/dictionary.h"
#include "platform/base/phonetic.h"
#include "platform/db/database.h"
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QUuid>
#include <functional>

namespace talvir::server::dictionary {

namespace {

const char* kReadAll = "SELECT word, Soundex FROM BUILD_FILE..Dictionary ORDER BY word";
const char* kCount = "SELECT COUNT(*) FROM BUILD_FILE..Dictionary";
// A word already present, in any case, is left as it is.
const char* kInsertHead = "INSERT INTO BUILD_FILE..Dictionary (word, Soundex) VALUES ";
const char* kInsertTail = " ON CONFLICT DO NOTHING";
const char* kStageHead = "INSERT INTO BUILD_FILE..DictionaryStaging (Batch, word, Soundex, StagedAt) VALUES ";
// A re-creation replaces the words the dictionary held when it began, and
// only those: what others add or remove meanwhile (a word added at a spell
// check, an update, another re-creation) stays as they left it. The words
// as they stood are kept beside the batch, under a key of their own.
const char* kKeepAsBegun = "INSERT INTO BUILD_FILE..DictionaryStaging (Batch, word, Soundex, StagedAt)"
                           " SELECT ?, word, Soundex, ? FROM BUILD_FILE..Dictionary";
// Of those, the ones the batch lacks, or holds in another case or with
// another code, under a key of their own too (they are replaced by the
// batch's). `|| ''` compares the texts as they are spelt, where the columns
// compare them without case.
const char* kKeepReplaced =
    "INSERT INTO BUILD_FILE..DictionaryStaging (Batch, word, Soundex, StagedAt) SELECT ?, a.word, a.Soundex, ?"
    " FROM BUILD_FILE..DictionaryStaging a WHERE a.Batch = ? AND NOT EXISTS (SELECT 1"
    " FROM BUILD_FILE..DictionaryStaging n WHERE n.Batch = ? AND n.word = a.word AND n.word || '' = a.word || ''"
    " AND n.Soundex = a.Soundex)";
// The batch's words that someone removed since the re-creation began.
const char* kDropRemovedMeanwhile =
    "DELETE FROM BUILD_FILE..DictionaryStaging AS n WHERE n.Batch = ? AND EXISTS (SELECT 1"
    " FROM BUILD_FILE..DictionaryStaging a WHERE a.Batch = ? AND a.word = n.word) AND NOT EXISTS (SELECT 1"
    " FROM BUILD_FILE..Dictionary d WHERE d.word = n.word)";
const char* kRemoveReplaced = "DELETE FROM BUILD_FILE..Dictionary AS d WHERE EXISTS (SELECT 1"
                              " FROM BUILD_FILE..DictionaryStaging r WHERE r.Batch = ? AND r.word = d.word)";
// The batch's words that the dictionary lacks; a word someone added while
// the batch was staged stays as they added it. The words there already are
// left out before the insert: a server's check of the conflict, row by row,
// took longer than all the rest of the swap.
const char* kMergeIn = "INSERT INTO BUILD_FILE..Dictionary (word, Soundex)"
                       " SELECT n.word, n.Soundex FROM BUILD_FILE..DictionaryStaging n WHERE n.Batch = ?"
                       " AND NOT EXISTS (SELECT 1 FROM BUILD_FILE..Dictionary x WHERE x.word = n.word)"
                       " ON CONFLICT DO NOTHING";
const char* kDropBatch = "DELETE FROM BUILD_FILE..DictionaryStaging WHERE Batch IN (?, ?, ?)";
const char* kDropLeftBehind = "DELETE FROM BUILD_FILE..DictionaryStaging WHERE StagedAt < ?";

// The keys of the words a re-creation's batch began with, and of those of
// them that it replaces.
QString asBegun(const QString& batch)
{
    return batch + QStringLiteral("/as-begun");
}
QString replaced(const QString& batch)
{
    return batch + QStringLiteral("/replaced");
}

// Rows per statement: large batches keep a re-create of a hundred thousand
// words to a few hundred statements on either backend.
constexpr int kBatch = 250;

QString insertSql(const char* head, const QString& row, int rows)
{
    QString sql = QLatin1String(head);
    for (int i = 0; i < rows; ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += row;
    }
    return sql + QLatin1String(kInsertTail);
}

// The words once each, whatever their case within the list itself, so that
// a batch never holds the same word twice; blank ones skipped.
QStringList distinctWords(const QStringList& words)
{
    QStringList unique;
    unique.reserve(words.size());
    QSet<QString> seen;
    for (const QString& w : words) {
        if (w.trimmed().isEmpty())
            continue;
        const QString key = w.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique << w;
    }
    return unique;
}

// Inserts the words in statements of kBatch rows, each row the values that
// `row` gives a word; returns the rows inserted.
int insertInBatches(db::Database& d, const char* head, const QString& row, const QStringList& words,
                    const std::function<void(QVariantList&, const QString&)>& values)
{
    const QStringList unique = distinctWords(words);
    int added = 0;
    for (qsizetype from = 0; from < unique.size(); from += kBatch) {
        const int rows = int(std::min<qsizetype>(kBatch, unique.size() - from));
        QVariantList bound;
        for (int i = 0; i < rows; ++i)
            values(bound, unique.at(from + i));
        added += d.exec(insertSql(head, row, rows), bound);
    }
    return added;
}

} // namespace

std::vector<Entry> readAll(db::Database& d)
{
    std::vector<Entry> out;
    const db::Result r = d.query(QLatin1String(kReadAll));
    out.reserve(size_t(r.size()));
    for (const db::Row& row : r)
        out.push_back({row.text(QStringLiteral("word")), row.text(QStringLiteral("Soundex"))});
    return out;
}

qint64 count(db::Database& d)
{
    return d.scalar(QLatin1String(kCount)).toLongLong();
}

int insertMissing(db::Database& d, const QStringList& words)
{
    return insertInBatches(d, kInsertHead, QStringLiteral("(?, ?)"), words,
                           [](QVariantList& bound, const QString& w) { bound << w << modSpellCheck::GetSoundex(w); });
}

QString beginStaging(db::Database& d)
{
    d.exec(QLatin1String(kDropLeftBehind), {d.serverNow().addDays(-1)});
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int stage(db::Database& d, const QString& batch, const QStringList& words)
{
    const QDateTime now = d.serverNow();
    return insertInBatches(
        d, kStageHead, QStringLiteral("(?, ?, ?, ?)"), words,
        [&](QVariantList& bound, const QString& w) { bound << batch << w << modSpellCheck::GetSoundex(w) << now; });
}

QString beginReplacing(db::Database& d)
{
    const QString batch = beginStaging(d);
    d.exec(QLatin1String(kKeepAsBegun), {asBegun(batch), d.serverNow()});
    return batch;
}

void replaceByStaged(db::Database& d, const QString& batch)
{
    // Only what differs is written (a list made anew holds mostly the words
    // there already): every row deleted and written again held the
    // department's writers twice as long on a server. Which of the words it
    // began with the batch replaces depends on the two alone, and is read
    // before the swap, with no writer held. A server plans from what it last
    // counted of a table, and the batch was staged a moment ago: counted
    // afresh first, its statements read the batch by the index or whole as
    // its size asks (one planned for an empty table read the whole batch
    // again for each of its rows, for minutes).
    if (d.backend() == db::Backend::PostgreSQL)
        d.ddl("ANALYZE BUILD_FILE..DictionaryStaging");
    d.exec(QLatin1String(kKeepReplaced), {replaced(batch), d.serverNow(), asBegun(batch), batch});
    db::Transaction tx(d);
    d.exec(QLatin1String(kDropRemovedMeanwhile), {batch, asBegun(batch)});
    d.exec(QLatin1String(kRemoveReplaced), {replaced(batch)});
    d.exec(QLatin1String(kMergeIn), {batch});
    tx.commit();
    // The staged rows go after the commit, so that the department's writers
    // wait for the swap alone (removing twice the dictionary's rows took
    // longer than the swap). The dictionary is made anew by then: a failure
    // here is no failure of the re-creation, and what stays is removed by a
    // later re-creation or update once it is a day old.
    try {
        dropStaged(d, batch);
    } catch (const std::exception&) {
    }
}

void dropStaged(db::Database& d, const QString& batch)
{
    d.exec(QLatin1String(kDropBatch), {batch, asBegun(batch), replaced(batch)});
}

int mergeStaged(db::Database& d, const QString& batch)
{
    db::Transaction tx(d);
    const int added = d.exec(QLatin1String(kMergeIn), {batch});
    dropStaged(d, batch);
    tx.commit();
    return added;
}

QSet<QString> present(db::Database& d, const QStringList& words)
{
    const QStringList unique = distinctWords(words);
    QSet<QString> out;
    for (qsizetype from = 0; from < unique.size(); from += kBatch) {
        const QStringList part = unique.mid(from, kBatch);
        QString marks;
        QVariantList bound;
        for (const QString& w : part) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            bound << w;
        }
        for (const db::Row& row :
             d.query(QStringLiteral("SELECT word FROM BUILD_FILE..Dictionary WHERE word IN (%1)").arg(marks), bound))
            out.insert(row.text(QStringLiteral("word")).toLower());
    }
    return out;
}

QStringList readWordList(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("The word list %1 cannot be read.")
                              .arg(path.isEmpty() ? QStringLiteral("(none chosen)") : path));
    const QByteArray bytes = file.readAll();
    // Lists are UTF-8; an older list in the Windows code page reads as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QStringList words;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line.remove(u'\'');
        words << line.trimmed();
    }
    // The line break after the last line does not make another word.
    if (!words.isEmpty() && words.last().isEmpty() && (text.endsWith(u'\n') || text.endsWith(u'\r')))
        words.removeLast();
    return words;
}

QString fullWordListPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dictionaries/wl.txt");
}

QString updateWordListPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dictionaries/wlupdate.txt");
}

} // namespace talvir::server::dictionary
