/*
 * Reads database rows by column name and converts their values to text, numbers, flags and dates.
 * Columns maps a name to a position and is shared by pointer between a Result and its rows; a Row
 * finds the position there, then takes the value from its own list. The typed readers all go
 * through value(), so an absent column throws DbError in each of them, while a null falls back to
 * an empty, zero or false value.
 */
#include "platform/db/row.h"
#include "platform/base/text.h"
#include "platform/db/dberror.h"

namespace talvir::db {

Columns::Columns(QStringList names) : names_(std::move(names))
{
    for (int i = 0; i < names_.size(); ++i) {
        const QString key = names_[i].toLower();
        // The first of two columns that fold alike wins: for Id, ID, Name the folded map holds
        // id=0 and name=2, and the exact map Id=0, ID=0, Name=2.
        if (!index_.contains(key))
            index_.insert(key, i);
        // A name as written answers what its folded form answers (the
        // first column of that name), without folding it on every look-up.
        if (!exact_.contains(names_[i]))
            exact_.insert(names_[i], index_.value(key));
    }
}

int Columns::indexOf(const QString& name) const
{
    if (const auto it = exact_.constFind(name); it != exact_.constEnd())
        return it.value();
    // PostgreSQL answers every name in lower case, so there nearly every
    // look-up comes here: a name in plain letters is folded into a buffer
    // kept for the purpose rather than into a new text each time.
    thread_local QString folded;
    // Resizing may move the buffer, so it comes before data(). Being per thread, the buffer needs
    // no lock when threads share one Columns.
    folded.resize(name.size());
    QChar* out = folded.data();
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Beyond ASCII the half-filled buffer is abandoned for toLower(), the fold the constructor
        // used for its keys.
        if (u >= 0x80)
            return index_.value(name.toLower(), -1);
        *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    }
    return index_.value(folded, -1);
}

Row::Row(std::shared_ptr<const Columns> columns, QVariantList values)
    : columns_(std::move(columns)), values_(std::move(values))
{}

// A default-made Row has no column table, so every name counts as absent. Callers index values_
// with the result unchecked, so a row needs a value for each of its columns.
int Row::indexOrThrow(const QString& column) const
{
    const int i = columns_ ? columns_->indexOf(column) : -1;
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: column %1").arg(column));
    return i;
}

bool Row::has(const QString& column) const
{
    return columns_ && columns_->indexOf(column) >= 0;
}

bool Row::isNull(const QString& column) const
{
    const QVariant& v = values_.at(indexOrThrow(column));
    return !v.isValid() || v.isNull();
}

QVariant Row::value(const QString& column) const
{
    return values_.at(indexOrThrow(column));
}

QString Row::text(const QString& column) const
{
    const QVariant v = value(column);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (v.typeId() == QMetaType::Double) {
        // Integral doubles read as integers, the way the original's text conversion showed them.
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads as 0.3.
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

int Row::toInt(const QString& column) const
{
    return static_cast<int>(toLongLong(column));
}

qint64 Row::toLongLong(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // Text that is no whole number is tried as a decimal and cut toward zero: "12.7" gives 12,
    // "-12.7" gives -12.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

double Row::toDouble(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

bool Row::flag(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text must be a number to count: "-1" is true, while "0", "Y" and empty text are false.
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

QDateTime Row::dateTime(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // A text column (SQLite's dates, or a date another system wrote as it
    // pleased): read by the program's one reader of dates.
    return text::parseDate(v.toString());
}

QString Row::dateText(const QString& column, const QString& format) const
{
    const QVariant v = value(column);
    // Null is handled first because dateTime() returns an invalid date both for null and for
    // unreadable text, and the latter must show its raw text.
    if (v.isNull())
        return {};
    const QDateTime at = dateTime(column);
    return at.isValid() ? at.toString(format) : v.toString().trimmed();
}

QStringList Row::columnNames() const
{
    return columns_ ? columns_->names() : QStringList{};
}

// The reference points into this result, so copy the row if the result is a temporary or will be
// truncated.
const Row& Result::first() const
{
    if (rows_.empty())
        throw DbError(QStringLiteral("Either BOF or EOF is True: the result has no row"));
    return rows_.front();
}

QStringList Result::columnNames() const
{
    return columns_ ? columns_->names() : QStringList{};
}

void Result::truncate(int count)
{
    // A negative count, or one at or past the size, keeps all rows; 0 empties the result, yet its
    // column names remain.
    if (count >= 0 && static_cast<size_t>(count) < rows_.size())
        rows_.resize(static_cast<size_t>(count));
}

Result Result::make(const QStringList& columns, const std::vector<QVariantList>& rows)
{
    return make(std::make_shared<const Columns>(columns), rows);
}

Result Result::make(std::shared_ptr<const Columns> cols, const std::vector<QVariantList>& rows)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.emplace_back(cols, r);
    return Result(cols, std::move(out));
}

} // namespace talvir::db
