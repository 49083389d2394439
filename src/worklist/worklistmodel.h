#pragma once
#include "worklist/worklistquery.h"
#include "worklist/worklistsettings.h"
#include <QAbstractTableModel>
#include <QColor>

// The worklist's lines as the grid shows them: 30 cells a line in a fixed
// layout that the window's commands read by column (1 the status letter,
// 7 the item code, 9 the transaction date, 16 the request number, 17 the
// section), the status text and colour, and the with-image colour. The grid
// takes the lines in pages as it scrolls, so a busy section's thousands of
// lines never hold the window up.
namespace talvir::worklist {

struct DisplayOptions {
    bool showPacs = false;           // the site marks items whose images are in PACS
    bool withImageColouring = false; // their lines take the with-image colour
    QColor imageColour = QColor(255, 255, 192);
};

// The text of one cell of a line.
QString cellText(const WorklistRow& row, int column, const DisplayOptions& options);

class WorklistModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kPage = 200;

    explicit WorklistModel(QObject* parent = nullptr);

    void setRows(QList<WorklistRow> rows, const DisplayOptions& options);
    const QList<WorklistRow>& rows() const { return rows_; }
    const WorklistRow& row(int i) const { return rows_.at(i); }
    QString cell(int row, int column) const;
    // Sorts every line (shown or not yet) by a column's text, numbers as
    // numbers; the grid shows the first page again.
    void sortBy(int column, bool ascending);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    QList<WorklistRow> rows_;
    DisplayOptions options_;
    int shown_ = 0;
    int sortedColumn_ = -1;
    bool sortedAscending_ = true;
};

// Sorts lines by a column's text the way the grid's generic sort does:
// numbers as numbers, other text as text.
void sortRows(QList<WorklistRow>& rows, int column, bool ascending, const DisplayOptions& options);

} // namespace talvir::worklist
