/*
 * Narrows a request list to the ticked sections and keeps grid and count in step. A toggled box
 * runs applySections(), which turns the ticks into revenue ids, hands them to the proxy filter,
 * drops the current row and emits sectionsChanged(). Row changes in the filter, whether from the
 * source list or from new ticks, lead to followRows(), which sets the enabled state and the count
 * text. Rows are numbered two ways, as shown and as in the source, and the filter maps between
 * them.
 */
#include "common/sectiongrid.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir {

void SectionFilter::setTickedRevenueIds(const QStringList& ids)
{
    // Store the ids before invalidating: the filter tests every source row against this list.
    ticked_ = ids;
    invalidateFilter();
}

bool SectionFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QString id = sourceModel()->index(sourceRow, column_, sourceParent).data().toString().trimmed();
    // The empty test matters when a ticked section has no revenue id: its empty entry would
    // otherwise match rows without one.
    return !id.isEmpty() && ticked_.contains(id);
}

QString visibleCountText(int visible, int total)
{
    // So 1 of 1 gives "1 request", 0 of 0 "0 requests", and 3 of 5 "3 of 5 requests shown".
    if (visible == total)
        return total == 1 ? QStringLiteral("1 request") : QStringLiteral("%1 requests").arg(total);
    return QStringLiteral("%1 of %2 requests shown").arg(visible).arg(total);
}

SectionGrid::SectionGrid(QWidget* parent, int revenueColumn) : QWidget(parent)
{
    setObjectName(QStringLiteral("SectionGrid"));
    picDept = ui::make<QGroupBox>(this, "picDept", "Sections");
    auto* boxes = new QHBoxLayout(picDept);
    // The order must match SectionInfo::modalityIndex, not the order of sections(): Mammography is
    // box 3 and MRI box 4.
    const char* captions[] = {"X-Ray", "CT Scan", "Ultrasound", "Mammography", "MRI", "OB Ultrasound", "Nuclear"};
    for (int i = 0; i < 7; ++i) {
        chkRev[i] = ui::make<QCheckBox>(picDept, ui::indexed(QStringLiteral("chkRev"), i), QLatin1String(captions[i]));
        boxes->addWidget(chkRev[i]);
        connect(chkRev[i], &QCheckBox::toggled, this, [this] { applySections(); });
        // clicked comes only from the user, toggled from code as well, so setting a box from code
        // does not save it as a default.
        connect(chkRev[i], &QCheckBox::clicked, this, [this] { ModFunc::SaveDefaultModalityChecks(this); });
    }
    boxes->addStretch(1);

    filter_ = new SectionFilter(revenueColumn, this);
    grdRequest = ui::make<QTableView>(this, "grdRequest");
    grdRequest->setModel(filter_);
    grdRequest->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequest->verticalHeader()->hide();
    grdRequest->setWordWrap(false);
    grdRequest->verticalHeader()->setDefaultSectionSize(grdRequest->fontMetrics().height() + 8);
    // The selection model exists only once setModel() has run, so this connection must follow it.
    connect(grdRequest->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SectionGrid::currentRowChanged);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(filter_, signal, this, [this] { followRows(); });
    connect(filter_, &QAbstractItemModel::modelReset, this, [this] { followRows(); });
    connect(filter_, &QAbstractItemModel::layoutChanged, this, [this] { followRows(); });
    lblCount = ui::make<QLabel>(this, "lblCount", "");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picDept);
    layout->addWidget(grdRequest, 1);
    layout->addWidget(lblCount);
}

void SectionGrid::setSourceModel(QAbstractItemModel* rows)
{
    filter_->setSourceModel(rows);
    followRows();
}

void SectionGrid::setTotals(std::function<Totals(const QStringList&)> totals)
{
    totals_ = std::move(totals);
    followRows();
}

const QStringList& SectionGrid::tickedRevenueIds() const
{
    return filter_->tickedRevenueIds();
}

void SectionGrid::loadSections()
{
    {
        // The boxes are set as a whole; the filter follows once.
        const QSignalBlocker blocks[] = {QSignalBlocker(chkRev[0]), QSignalBlocker(chkRev[1]),
                                         QSignalBlocker(chkRev[2]), QSignalBlocker(chkRev[3]),
                                         QSignalBlocker(chkRev[4]), QSignalBlocker(chkRev[5]),
                                         QSignalBlocker(chkRev[6])};
        try {
            ModFunc::LoadDefaultModalityChecks(this);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The workstation's sections could not be read."), e);
        }
    }
    picDept->setEnabled(session().gUnifiedSections);
    // The blocked boxes sent no toggled, so the filter is brought up to date here, also after a
    // failed read.
    applySections();
}

void SectionGrid::applySections()
{
    const auto& s = session();
    QStringList ticked;
    // The MRI entry, for example, has modalityIndex 4, so chkRev[4] decides whether gRevenueIdMR
    // joins the list.
    for (const SectionInfo& sec : sections())
        if (chkRev[sec.modalityIndex]->isChecked())
            ticked << s.*sec.revenueId;
    filter_->setTickedRevenueIds(ticked);
    grdRequest->clearSelection();
    // clearSelection() leaves the current index standing, so it is reset too, before listeners of
    // sectionsChanged() ask for the current row.
    grdRequest->setCurrentIndex({});
    // Needed even if no loaded row came or went, since the totals depend on the ticked ids.
    followRows();
    Q_EMIT sectionsChanged();
}

void SectionGrid::followRows()
{
    grdRequest->setEnabled(visibleRows() > 0);
    if (totals_) {
        // Runs on each row change the filter reports, so a slow totals function delays every one.
        const Totals t = totals_(filter_->tickedRevenueIds());
        lblCount->setText(visibleCountText(t.shown, t.all));
    } else {
        lblCount->setText(visibleCountText(visibleRows(), loadedRows()));
    }
}

int SectionGrid::visibleRows() const
{
    return filter_->rowCount();
}

int SectionGrid::loadedRows() const
{
    // Counts source rows before filtering; 0 until a source model is set.
    return filter_->sourceModel() ? filter_->sourceModel()->rowCount() : 0;
}

std::optional<int> SectionGrid::currentSourceRow() const
{
    const QModelIndex current = grdRequest->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // If source rows 0 and 2 are shown, visible row 1 gives 2.
    return filter_->mapToSource(current).row();
}

void SectionGrid::chooseRow(int visibleRow, int column)
{
    // A row out of range yields an invalid index, which leaves no row current.
    grdRequest->setCurrentIndex(filter_->index(visibleRow, column));
    grdRequest->selectRow(visibleRow);
}

} // namespace talvir
