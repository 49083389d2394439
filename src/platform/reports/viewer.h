#pragma once
#include "platform/reports/print.h"
#include "platform/reports/report.h"
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace talvir::reports {

// The report viewer control: shows a report's pages with paging and zoom,
// an optional group tree, and a toolbar whose print button raises
// printButtonClicked for the window that holds it to act on.
class ReportViewer : public QWidget {
    Q_OBJECT
  public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report shown; the viewer keeps its own hold on it.
    void setReportSource(std::shared_ptr<Report> report);
    const std::shared_ptr<Report>& reportSource() const { return report_; }

    // Lays the report out and shows its first page. A report that cannot be
    // read is reported in a message naming its file, and false is returned.
    bool viewReport();

    int pageCount() const;
    int currentPage() const { return page_; } // 0-based
    void showPage(int page);
    void showFirstPage() { showPage(0); }
    void showLastPage() { showPage(pageCount() - 1); }
    void showNextPage() { showPage(page_ + 1); }
    void showPreviousPage() { showPage(page_ - 1); }

    // Zoom in percent; kZoomPageWidth and kZoomWholePage fit the window.
    static constexpr int kZoomPageWidth = 1;
    static constexpr int kZoomWholePage = 2;
    void zoom(int level);
    int zoomLevel() const { return zoom_; }

    // Display options.
    void setDisplayGroupTree(bool on);
    bool displayGroupTree() const { return groupTreeOn_; }
    void setDisplayToolbar(bool on);
    void setEnablePrintButton(bool on);

    // Whether printing shows the print dialog first.
    void setPrintDialog(bool on) { printDialog_ = on; }
    bool printDialog() const { return printDialog_; }

    // Prints the shown report once.
    PrintOutcome printReport();

  Q_SIGNALS:
    // The toolbar's print button was clicked. useDefault, true on entry, is
    // left to the holder.
    void printButtonClicked(bool* useDefault);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    void updatePageControls();
    double dpiFor(int level) const;

    std::shared_ptr<Report> report_;
    const Document* doc_ = nullptr;
    int page_ = 0;
    int zoom_ = 100;
    bool groupTreeOn_ = false;
    bool printDialog_ = false;

    QWidget* toolbar_;
    QToolButton *first_, *previous_, *next_, *last_, *print_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QSplitter* splitter_;
    QTreeWidget* groupTree_;
    QScrollArea* scroll_;
    QLabel* pageImage_;
};

} // namespace talvir::reports
