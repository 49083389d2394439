#include "server/dictionary.h"
#include "platform/base/phonetic.h"
#include "platform/db/database.h"
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace talvir::server::dictionary {

namespace {

const char* kReadAll = "SELECT word, Soundex FROM BUILD_FILE..Dictionary ORDER BY word";
const char* kCount = "SELECT COUNT(*) FROM BUILD_FILE..Dictionary";
const char* kRemoveAll = "DELETE FROM BUILD_FILE..Dictionary";
// A word already present, in any case, is left as it is.
const char* kInsertHead = "INSERT INTO BUILD_FILE..Dictionary (word, Soundex) VALUES ";
const char* kInsertTail = " ON CONFLICT DO NOTHING";

// Rows per statement: large batches keep a re-create of a hundred thousand
// words to a few hundred statements on either backend.
constexpr int kBatch = 250;

QString insertSql(int rows)
{
    QString sql = QLatin1String(kInsertHead);
    for (int i = 0; i < rows; ++i)
        sql += i ? QStringLiteral(", (?, ?)") : QStringLiteral("(?, ?)");
    return sql + QLatin1String(kInsertTail);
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
    // One row per word whatever its case within the list itself, so that a
    // batch never holds the same word twice.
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
    int added = 0;
    for (qsizetype from = 0; from < unique.size(); from += kBatch) {
        const int rows = int(std::min<qsizetype>(kBatch, unique.size() - from));
        QVariantList values;
        values.reserve(rows * 2);
        for (int i = 0; i < rows; ++i) {
            const QString& w = unique.at(from + i);
            values << w << modSpellCheck::GetSoundex(w);
        }
        added += d.exec(insertSql(rows), values);
    }
    return added;
}

void removeAll(db::Database& d)
{
    d.exec(QLatin1String(kRemoveAll));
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
