#pragma once
#include "platform/db/row.h"
#include <QVariantList>
#include <functional>

namespace talvir::db {

class Database;

// Positional arguments of a stored procedure. A missing argument reads as
// empty, as the original server defaulted optional parameters.
class ProcArgs {
  public:
    ProcArgs() = default;
    explicit ProcArgs(QVariantList values, int rowLimit = 0) : values_(std::move(values)), rowLimit_(rowLimit) {}
    int size() const { return values_.size(); }
    QVariant value(int i) const { return values_.value(i); }
    QString text(int i) const;
    const QVariantList& values() const { return values_; }

    // How many rows the caller shows at most (0: every row). A list that
    // reads its rows in the order of an index stops there ("LIMIT ?" bound
    // to rowsWanted()); the layer keeps the first rows of any other.
    int rowLimit() const { return rowLimit_; }
    qint64 rowsWanted() const;

  private:
    QVariantList values_;
    int rowLimit_ = 0;
};

using Procedure = std::function<Result(Database&, const ProcArgs&)>;

// The stored procedures of the hospital databases, as C++ functions
// registered under their original names ("Radiology..Sp_RadioAccess").
// Names compare case-insensitively and the owner part is ignored.
class Procedures {
  public:
    static void add(const QString& name, Procedure procedure);
    // A procedure whose every read that decides a write is the write itself
    // or locks its rows (a counter's draw, an insert, an update of the rows
    // it names): called inside a Rows transaction it keeps it Rows, where
    // any other procedure makes it one at a time (see db::Writers).
    static void addRowLocked(const QString& name, Procedure procedure);
    static void remove(const QString& name); // tests that register procedures of their own
    static const Procedure* find(const QString& name);
    // The procedure and whether it was registered row-locked, in one look-up.
    static const Procedure* find(const QString& name, bool* rowLocked);
    static QStringList names();
};

} // namespace talvir::db
