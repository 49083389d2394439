#pragma once
#include "platform/db/database.h"
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace talvir::test {

// A call of a procedure that writes, made on the demo department: how many
// values it takes and those that are not empty (a list value is a line of
// its own, made by line()). What the call needs to find first (a payment to
// cancel, a print to release) is made by `before`, in the same transaction.
// The probe of the arguments that name users starts from these.
struct WriterCall {
    const char* procedure;
    int count;
    std::vector<std::pair<int, QVariant>> given;
    std::function<void(db::Database&)> before = {};

    QVariantList arguments() const;
};

QVariant line(int count, const std::vector<std::pair<int, QVariant>>& given);

// What a test's own transaction around a writer declares it took first:
// every table of the other systems (nothing is taken on the server; the
// test holds no other system's row meanwhile), so that a writer of their
// rows may be probed inside it as its road calls it.
inline db::RowsFirst everyOtherSystemsRows()
{
    db::RowsFirst first;
    first.tables = db::otherSystemsTables();
    return first;
}

// One call of each writer the program registers, by name.
const std::vector<WriterCall>& writerCalls();
// The call of the procedure (by its registered key), or null.
const WriterCall* writerCallOf(const QString& procedure);

} // namespace talvir::test
