#pragma once
#include <optional>
#include <QAbstractTableModel>
#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The lines of a pricing form's entry grid. A form declares its columns once,
// as a table: each column's caption, width, whether the cell editor opens on
// it, whether Enter on it runs the form's code look-up, and which keys it
// takes. The column numbers are the form's contract with the procedures that
// load waiting requests (their fields fill the columns from column 1 on) and
// with its save, which reads the cells' text by column number. Every cell
// holds text, as the clerk and the pricing wrote it; what a line needs beyond
// its cells (the clerk's Stat choice, a discount per piece) is a named value
// of the line, removed with it.
namespace talvir::requests {

// The keys a column's cell editor takes.
enum class KeyFilter {
    Any,
    UpperCase, // letters are upper-cased
    Signed,    // "1234567890.+-" only
    Unsigned,  // "1234567890.+" only
};

// A typed character through a filter: upper-cased, passed, or dropped (a null character).
QChar filterKey(KeyFilter filter, QChar typed);

struct EntryColumn {
    QString caption;
    int width = 0;        // in twips as the layout sets it; 0 hides the column
    bool locked = true;   // the cell editor never opens on it
    bool lookUp = false;  // Enter in it runs the form's code look-up
    KeyFilter keys = KeyFilter::Any;
    bool rightAligned = false; // an amount, price or quantity
    // What the clerk reads of a cell whose kept text is a code of the
    // program's (none: the text itself); the cell keeps, saves and edits its text.
    std::function<QString(const QString&)> shown;
};

using EntryColumns = std::vector<EntryColumn>;

class EntryGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit EntryGridModel(EntryColumns columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The column table. A new layout replaces it (same number of columns);
    // a column's lock is the layout's or the form's mode's, never a look-up's.
    const EntryColumns& columnTable() const { return columns_; }
    void setColumnTable(EntryColumns columns);
    const EntryColumn& column(int c) const { return columns_[size_t(c)]; }
    bool locked(int c) const { return c < 0 || c >= int(columns_.size()) || columns_[size_t(c)].locked; }
    void setLocked(int c, bool locked);
    // A line's own lock of a column, as what the line holds decides it: its
    // look-up sets the price, quantity and amount (a doctor's fee typed as
    // its price or amount and counted once; an exam's price typed only at an
    // open rate, its quantity as its listing allows, its amount priced; a
    // supply's quantity typed at its price). The lock is a value of the line,
    // kept, put back and removed with it; a line without one (fresh, or
    // loaded) follows the column's, which only the layout and the form's
    // mode set.
    void setLineLocked(int line, int c, bool locked);
    bool locked(int line, int c) const;
    bool isLookUp(int c) const { return c >= 0 && c < int(columns_.size()) && columns_[size_t(c)].lookUp; }
    // A typed character through the column's key filter.
    QChar filter(int c, QChar typed) const;
    // The lines numbered in a row header (out-patient entry), or a blank
    // fixed column 0 in its place (in-patient entry).
    void setLineNumbers(bool shown) { lineNumbers_ = shown; }

    // Lines are numbered from 1, as the entry speaks of them.
    int lines() const { return int(lines_.size()); }
    QString cell(int line, int column) const;
    // Writes a cell; a line beyond the last is added first.
    void setCell(int line, int column, const QString& text);
    void addLine();
    // Removes a line; the grid always keeps one line to type into.
    void removeLine(int line);
    void clear();
    // A loaded line: the values fill the columns from column 1 on.
    void appendLoaded(const QStringList& values);

    // A named value of a line (empty when never set).
    QVariant lineValue(int line, const QString& name) const;
    void setLineValue(int line, const QString& name, const QVariant& value);
    // A line a receipt paid keeps the amount paid: no mark-up and no
    // quantity changes it afterwards.
    void setPaidAmount(int line, const QString& amount) { setLineValue(line, QStringLiteral("paidAmount"), amount); }
    std::optional<QString> paidAmount(int line) const
    {
        const QVariant v = lineValue(line, QStringLiteral("paidAmount"));
        return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    }

    // A line as it stands, its cells and values, to be put back whole when a
    // change of it is refused.
    struct Line {
        std::vector<QString> cells;
        QHash<QString, QVariant> values;
    };
    Line line(int line) const { return line >= 1 && line <= lines() ? lines_[size_t(line - 1)] : Line(); }
    void restoreLine(int line, const Line& kept);

  private:
    EntryColumns columns_;
    std::vector<Line> lines_;
    bool lineNumbers_ = false;
};

} // namespace talvir::requests
