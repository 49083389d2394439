#pragma once
// A bare connection to the same database the layer uses: the sqlite3 or
// libpq client with nothing of the layer in between. The benchmark times the
// program's operations against the same fetch made here, and fills the
// department through it in bulk.
#include "platform/db/database.h"
#include <QDateTime>
#include <functional>
#include <memory>

namespace talvir::bench {

class Native {
  public:
    static std::unique_ptr<Native> open(const db::ConnectionConfig& config);
    virtual ~Native() = default;
    virtual db::Backend backend() const = 0;

    // Runs a statement written with the layer's names ("RADIOLOGY..tbX") and
    // "?" placeholders, prepared once per text; reads every value of every
    // row and returns the number of rows.
    virtual int run(const QString& sql, const QVariantList& args = {}) = 0;
    // Runs statements without values or preparation (transaction control).
    virtual void exec(const QString& sql) = 0;
    // Writes `count` rows into a table as fast as the client allows (prepared
    // inserts of many rows each in one transaction, or COPY). `make` fills
    // row i. Between beginFill() and endFill(), the table's indexes (and on
    // PostgreSQL its primary key and unique constraints) are taken off before
    // its first rows and made again at endFill(): an index built from the
    // rows once costs a fraction of one kept up row by row.
    virtual void bulk(const QString& table, const QStringList& columns, qint64 count,
                      const std::function<void(qint64 i, QVariantList& row)>& make) = 0;

    // A department being filled: nothing reads it, and a fill cut off is made
    // again from the start, so its writes need not reach the disk one by one.
    // Tables in `keepIndexes` keep theirs, for the fill's statements that look
    // their rows up by key.
    virtual void beginFill(const QStringList& keepIndexes) = 0;
    // Makes the indexes and constraints taken off, then gathers the planner's
    // statistics of the whole department.
    virtual void endFill() = 0;

    // The transaction a save would use on this client: a plain one that takes
    // the writers' lock at its start, as the layer's does.
    virtual void beginWrite() = 0;
    // Reads the time of record as the layer does: the server's clock on
    // PostgreSQL (one statement), this computer's on SQLite.
    virtual QDateTime serverNow() = 0;
    void commit() { exec(QStringLiteral("COMMIT")); }
};

} // namespace talvir::bench
