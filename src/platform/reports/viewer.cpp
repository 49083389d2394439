/*
 * Shows a report as page images in a widget with paging, zoom, a group tree and a print button.
 * setReportSource() only stores the report; viewReport() lays it out and fills the tree. Changes
 * of page or zoom then go through render(), which draws the one current page and refreshes the
 * page buttons. The document pointer is the state they share: while it is null, the page count is
 * zero, the image is empty and page changes are ignored.
 */
#include "platform/reports/viewer.h"
#include "platform/reports/render.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace talvir::reports {

namespace {
QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = ui::make<QToolButton>(parent, QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}
} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    toolbar_ = ui::make<QWidget>(this, "tbrViewer");
    auto* bar = new QHBoxLayout(toolbar_);
    bar->setContentsMargins(4, 2, 4, 2);
    // The stretch comes first, so it takes the spare width and pushes the controls to the right
    // edge.
    bar->addStretch(1);
    first_ = toolButton(toolbar_, "btnFirstPage", QStyle::SP_MediaSkipBackward, tr("First page"));
    previous_ = toolButton(toolbar_, "btnPreviousPage", QStyle::SP_MediaSeekBackward, tr("Previous page"));
    pageLabel_ = ui::make<QLabel>(toolbar_, "lblPage");
    pageLabel_->setMinimumWidth(90);
    pageLabel_->setAlignment(Qt::AlignCenter);
    next_ = toolButton(toolbar_, "btnNextPage", QStyle::SP_MediaSeekForward, tr("Next page"));
    last_ = toolButton(toolbar_, "btnLastPage", QStyle::SP_MediaSkipForward, tr("Last page"));
    zoomBox_ = ui::make<QComboBox>(toolbar_, "cboZoom");
    // Each entry's data is the level handed to zoom(). The two fitting modes share that number
    // with the percentages, so 1 and 2 can never mean one or two percent.
    zoomBox_->addItem(tr("Page Width"), kZoomPageWidth);
    zoomBox_->addItem(tr("Whole Page"), kZoomWholePage);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    // Must agree with the starting value of zoom_, which is also 100.
    zoomBox_->setCurrentIndex(zoomBox_->findData(100));
    print_ = toolButton(toolbar_, "btnPrintReport", QStyle::SP_FileDialogDetailedView, tr("Print"));
    print_->setText(tr("Print"));
    print_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, pageLabel_, next_, last_, zoomBox_, print_})
        bar->addWidget(w);

    splitter_ = new QSplitter(this);
    groupTree_ = ui::make<QTreeWidget>(splitter_, "tvwGroups");
    groupTree_->header()->hide();
    groupTree_->hide();
    scroll_ = ui::make<QScrollArea>(splitter_, "scrPage");
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageImage_ = new QLabel; // the scroll area takes it
    pageImage_->setObjectName(QStringLiteral("imgPage"));
    scroll_->setWidget(pageImage_);
    // The label keeps the size render() gives it; a resizable one would be stretched to the
    // viewport and pages could not scroll.
    scroll_->setWidgetResizable(false);
    // Index 1 is the scroll area, so the page rather than the group tree gains the width when the
    // window grows.
    splitter_->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(splitter_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { showFirstPage(); });
    connect(previous_, &QToolButton::clicked, this, [this] { showPreviousPage(); });
    connect(next_, &QToolButton::clicked, this, [this] { showNextPage(); });
    connect(last_, &QToolButton::clicked, this, [this] { showLastPage(); });
    // activated comes from the user's choice alone, so the setCurrentIndex() call inside zoom()
    // does not lead back here.
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { zoom(zoomBox_->itemData(i).toInt()); });
    connect(print_, &QToolButton::clicked, this, [this] {
        // The flag lives on this stack frame: a receiver may use the pointer only while the signal
        // is being delivered.
        bool useDefault = true;
        Q_EMIT printButtonClicked(&useDefault);
    });
    connect(groupTree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { showPage(item->data(0, Qt::UserRole).toInt()); });
    updatePageControls();
}

ReportViewer::~ReportViewer() = default;

// doc_ is a bare pointer obtained from the previous report, so it is reset together with it. The
// page area stays blank until viewReport() or printReport() lays the new report out.
void ReportViewer::setReportSource(std::shared_ptr<Report> report)
{
    report_ = std::move(report);
    doc_ = nullptr;
    page_ = 0;
    render();
}

bool ReportViewer::viewReport()
{
    doc_ = nullptr;
    if (!report_)
        return false;
    try {
        // When document() throws, the assignment does not happen and doc_ stays null. The code
        // after the handlers relies on this to leave the tree empty and return false.
        doc_ = &report_->document();
    } catch (const ReportError& e) {
        ui::MsgBox(e.text(), ui::Buttons::OK, ui::Icon::Critical);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The report %1 could not be filled with its data.").arg(report_->fileName()),
                           e);
    }
    groupTree_->clear();
    if (doc_) {
        std::vector<QTreeWidgetItem*> parents;
        for (const GroupEntry& g : doc_->groups) {
            // parents holds the chain of items above the current entry, and cutting it to the
            // entry's level drops finished branches. Levels 0, 1, 1, 0 give a top item, two
            // children of it, then a second top item. A level may be at most one deeper than the
            // entry before it, because a larger jump would fill the chain with null parents.
            parents.resize(static_cast<size_t>(g.level));
            auto* item = parents.empty() ? new QTreeWidgetItem(groupTree_) : new QTreeWidgetItem(parents.back());
            item->setText(0, g.label);
            item->setData(0, Qt::UserRole, g.page);
            parents.push_back(item);
        }
    }
    page_ = 0;
    render();
    return doc_ != nullptr;
}

int ReportViewer::pageCount() const
{
    return doc_ ? doc_->pageCount() : 0;
}

// Requests outside the document are ignored, which lets the next, previous and last helpers pass
// their sums unchecked. On the last of three pages, next asks for index 3 and nothing happens;
// with no pages, last asks for -1.
void ReportViewer::showPage(int page)
{
    if (!doc_ || page < 0 || page >= doc_->pageCount() || page == page_)
        return;
    page_ = page;
    render();
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportViewer::zoom(int level)
{
    zoom_ = level;
    // A level without an entry, such as 110, still takes effect; the box then keeps showing its
    // former choice.
    const int i = zoomBox_->findData(level);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    render();
}

void ReportViewer::setDisplayGroupTree(bool on)
{
    groupTreeOn_ = on;
    groupTree_->setVisible(on);
}

void ReportViewer::setDisplayToolbar(bool on)
{
    toolbar_->setVisible(on);
}
void ReportViewer::setEnablePrintButton(bool on)
{
    print_->setEnabled(on);
}

PrintOutcome ReportViewer::printReport()
{
    // Printing works without a prior viewReport(): the report is laid out here if that has not
    // been done.
    if (!doc_ && !viewReport())
        return PrintOutcome::Failed;
    // The qualified name reaches the free function; the bare one would find this member instead.
    return reports::printReport(*doc_, printDialog_, this);
}

// Turns a zoom level into dots per inch. Page sizes count 1440 units to the inch, so 12240 by
// 15840 is 8.5 by 11 inches. With 850 by 660 pixels of room, page width gives 850 / 8.5 = 100, and
// whole page gives the smaller of 100 and 660 / 11 = 60.
double ReportViewer::dpiFor(int level) const
{
    if (!doc_)
        return logicalDpiX();
    const double pageWidthIn = doc_->pageSize.width() / 1440.0;
    const double pageHeightIn = doc_->pageSize.height() / 1440.0;
    const QSize room = scroll_->viewport()->size() - QSize(24, 24);
    // The floor of 10 keeps the resolution positive when the viewport is narrower than the 24
    // pixels held back above.
    const double fitWidth = qMax(10.0, room.width() / pageWidthIn);
    if (level == kZoomPageWidth)
        return fitWidth;
    if (level == kZoomWholePage)
        return qMax(10.0, qMin(fitWidth, room.height() / pageHeightIn));
    return logicalDpiX() * level / 100.0;
}

void ReportViewer::render()
{
    if (!doc_ || doc_->pageCount() == 0) {
        pageImage_->clear();
        pageImage_->resize(0, 0);
        updatePageControls();
        return;
    }
    // The page is drawn in device pixels and shown in logical ones, which keeps it sharp on scaled
    // screens. At ratio 2 and 100 dots per inch, an 8.5 inch page becomes an image 1700 pixels
    // wide in a label 850 wide.
    const double ratio = devicePixelRatioF();
    QImage image = renderPage(*doc_, page_, dpiFor(zoom_) * ratio);
    image.setDevicePixelRatio(ratio);
    pageImage_->setPixmap(QPixmap::fromImage(image));
    pageImage_->resize(image.size() / ratio);
    updatePageControls();
}

// page_ counts from 0 and the label from 1. Without pages, page_ is 0 and n is 0, so the text is
// empty and all four buttons are off.
void ReportViewer::updatePageControls()
{
    const int n = pageCount();
    pageLabel_->setText(n ? tr("%1 of %2").arg(page_ + 1).arg(n) : QString());
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A fixed percentage does not depend on the window size, so only the fitting modes need a new
    // image.
    if (zoom_ == kZoomPageWidth || zoom_ == kZoomWholePage)
        render();
}

} // namespace talvir::reports
