#pragma once
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace talvir::db {
class Database;
class ProcArgs;
} // namespace talvir::db

namespace talvir::server {

// The saves and readers of the older forms' result stores (the generic
// ultrasound store, the women's store, the coronary CT store). Each keeps one
// row per request and a key of its own (section code, kind, revenue id), the
// header the forms send ahead of their values, the values by position in
// Value1, Value2, ..., and a SaveCount that every save raises, so that a
// window that read an older row is refused.
namespace resultrows {

// Value<from> to Value<to>, in order.
QStringList valueColumns(int from, int to);

// The one row of a request and key, answering the columns in their order.
// Table, key and columns come from the caller's fixed text, never from input.
QString reader(const QString& table, const QString& keyColumn, const QStringList& columns);

// A date argument as the stores keep it: null when empty.
QVariant dateOrNull(const db::ProcArgs& a, int i);

// The columns a save writes and their values, in step.
struct Row {
    QStringList columns;
    QVariantList values;
    void set(const QString& column, const QVariant& value)
    {
        columns << column;
        values << value;
    }
};

// The header columns every store keeps, from the save's first sixteen
// arguments as all the older forms send them: section number, hospital and
// admission numbers, the request number (the row's, not a column), exam
// code, requesting doctor, sonologist id, co-sonologist id, sonologist and
// co-sonologist names, exam date, encode date, the day again (not kept),
// result date, empty, the acting user (SavedBy). `date` reads the dates.
Row header(const db::ProcArgs& a, const std::function<QVariant(int)>& date);

// Value1 to Value<stored>: value k is argument first + k - 1 while k <=
// sent, null after (a value a save does not send is emptied).
void setValues(Row& row, const db::ProcArgs& a, int first, int sent, int stored);

// Replaces the row of the request and key whole and raises its SaveCount;
// SavedAt becomes the server's time. A new row starts at SaveCount 1 with
// firstSaver in UserID, who stays its first saver after.
void replace(db::Database& d, const QString& table, const QString& keyColumn, const QString& request,
             const QString& key, const QVariant& firstSaver, Row row);

} // namespace resultrows
} // namespace talvir::server
