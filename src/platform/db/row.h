#pragma once
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace talvir::db {

// The column names of one result, shared by all its rows. Look-ups are
// case-insensitive, as the original server compared column names.
class Columns {
  public:
    explicit Columns(QStringList names);
    const QStringList& names() const { return names_; }
    int indexOf(const QString& name) const; // -1 when absent

  private:
    QStringList names_;
    QHash<QString, int> index_; // by the folded name
    QHash<QString, int> exact_; // by the name as written, as most look-ups spell it
};

// One row read by column name. Reading a column the row does not have is a
// programming error and throws; a null value reads as empty text or zero.
class Row {
  public:
    Row() = default;
    Row(std::shared_ptr<const Columns> columns, QVariantList values);

    bool has(const QString& column) const;
    bool isNull(const QString& column) const;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;       // "" for null
    int toInt(const QString& column) const;          // 0 for null or non-numeric
    qint64 toLongLong(const QString& column) const;  // 0 for null or non-numeric
    double toDouble(const QString& column) const;    // 0 for null or non-numeric
    bool flag(const QString& column) const;          // true for a non-zero number or "true"
    // A date read by text::parseDate when the column holds text: invalid for
    // null and for text that is no date.
    QDateTime dateTime(const QString& column) const;
    // The date through the QDateTime `format`; the text as written when it
    // is no date (never a blank in its place); "" for null.
    QString dateText(const QString& column, const QString& format = QStringLiteral("MM/dd/yyyy")) const;
    QVariant at(int index) const { return values_.value(index); }
    int size() const { return values_.size(); }
    QStringList columnNames() const;
    // The values, taken out of the row (which is left empty): a procedure
    // that adds columns to its rows appends to them without copying.
    QVariantList takeValues() && { return std::move(values_); }

  private:
    int indexOrThrow(const QString& column) const;
    std::shared_ptr<const Columns> columns_;
    QVariantList values_;
};

// The rows a statement or procedure returned, with the count of rows a write
// changed.
class Result {
  public:
    Result() = default;
    Result(std::shared_ptr<const Columns> columns, std::vector<Row> rows, int affected = 0)
        : columns_(std::move(columns)), rows_(std::move(rows)), affected_(affected)
    {}

    bool empty() const { return rows_.empty(); }
    int size() const { return static_cast<int>(rows_.size()); }
    const Row& first() const;
    const Row& operator[](int i) const { return rows_.at(static_cast<size_t>(i)); }
    const std::vector<Row>& rows() const { return rows_; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }
    int affected() const { return affected_; }
    QStringList columnNames() const;
    const std::shared_ptr<const Columns>& columns() const { return columns_; }
    // Keeps the first `count` rows.
    void truncate(int count);
    // The rows, taken out of the result (which is left without any).
    std::vector<Row> takeRows() && { return std::move(rows_); }

    // A result made in code, for procedures that compute their answer.
    static Result make(const QStringList& columns, const std::vector<QVariantList>& rows);
    // The same with a column table made once (a procedure that answers
    // often keeps its own).
    static Result make(std::shared_ptr<const Columns> columns, const std::vector<QVariantList>& rows);

  private:
    std::shared_ptr<const Columns> columns_;
    std::vector<Row> rows_;
    int affected_ = 0;
};

} // namespace talvir::db
