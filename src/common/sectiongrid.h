#pragma once
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QTableView;

namespace talvir {

// The section filter of a request list: only rows whose revenue id (in one
// column of the list) is one of the ticked sections' stay; a row without one
// never shows. Filtering reads nothing again.
class SectionFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    SectionFilter(int revenueColumn, QObject* parent) : QSortFilterProxyModel(parent), column_(revenueColumn) {}
    void setTickedRevenueIds(const QStringList& ids);
    const QStringList& tickedRevenueIds() const { return ticked_; }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    int column_;
    QStringList ticked_;
};

// The count under a filtered list: "5 requests", "3 of 5 requests shown".
QString visibleCountText(int visible, int total);

// A request list by section, as the status board and the ward queue show
// it: the section box `picDept` with one box `chkRev(0..6)` a section (in
// the modality order), the grid `grdRequest` over the list's rows filtered
// by the ticked sections, and `lblCount`, how many rows show. The boxes are
// the workstation's: they open ticked as its defaults (the current section
// alone outside all-sections mode), the clerk changes them only in
// all-sections mode, and a box the clerk clicks becomes the default. The
// grid takes the keyboard only while it shows a row; a change of the ticks
// leaves no row current.
class SectionGrid : public QWidget {
    Q_OBJECT
  public:
    // `revenueColumn`: the column of the list that holds a row's revenue id.
    SectionGrid(QWidget* parent, int revenueColumn);

    // The list's rows; the count follows every change of them.
    void setSourceModel(QAbstractItemModel* rows);
    // For a list read in pages: how many rows the whole list holds of the
    // ticked sections (by their revenue ids) and in all. The count shows
    // these rather than the rows read so far.
    struct Totals {
        int shown = 0;
        int all = 0;
    };
    void setTotals(std::function<Totals(const QStringList& tickedRevenueIds)> totals);
    // The revenue ids of the ticked sections.
    const QStringList& tickedRevenueIds() const;
    // Ticks the boxes as the workstation's defaults and filters by them; a
    // failure to read them is shown and leaves the boxes as they were.
    void loadSections();

    int visibleRows() const;
    int loadedRows() const;
    // The list row of the grid's current row; nothing when no row is current.
    std::optional<int> currentSourceRow() const;
    // Makes a visible row current (0 = the first one shown), as a click on
    // its cell in `column` does.
    void chooseRow(int visibleRow, int column);

    QGroupBox* picDept = nullptr;
    QCheckBox* chkRev[7] = {};
    QTableView* grdRequest = nullptr;
    QLabel* lblCount = nullptr;

  Q_SIGNALS:
    // The ticked sections changed what shows; no row is current now.
    void sectionsChanged();
    // Another row (or none) became current.
    void currentRowChanged();

  private:
    void applySections();
    // The grid takes the keyboard only while it shows a row; the count.
    void followRows();

    SectionFilter* filter_ = nullptr;
    std::function<Totals(const QStringList&)> totals_;
};

} // namespace talvir
