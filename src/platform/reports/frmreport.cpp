/*
 * Runs a report window around a viewer control: printing, exporting to a file, and telling outside
 * hooks what happened. The print paths meet in printShown, which lays the report out if it has no
 * pages yet, prints it and shows failures; its callers then decide whether the window closes. The
 * exports meet in exportTo, which asks for a name and passes the laid-out document to
 * exportDocument. The hooks are shared by the whole process, and one that was not set is skipped.
 * Closing goes through done, which logs the exit once.
 */
#include "platform/reports/frmreport.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace talvir::reports {

namespace {

// Presses a button when its caption beside it is clicked.
class CaptionClick : public QObject {
  public:
    CaptionClick(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The type is tested before the cast, so the cast to QMouseEvent holds. click() raises
            // the button's own clicked signal, and returning true keeps the release from the
            // label.
            button_->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAbstractButton* button_;
};


// Returns a reference, so the same function serves to set the hook and to read it. The static is
// built on first use and starts empty, which tests as false.
std::function<void(const ReleaseRequest&)>& releaseHook()
{
    static std::function<void(const ReleaseRequest&)> hook;
    return hook;
}

std::function<void(const QString&)>& actionLogHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<bool()>& printOptionsHook()
{
    static std::function<bool()> hook;
    return hook;
}

// A small drawn picture for the image buttons: a page with a coloured band
// and the format's letters.
QIcon badge(const QString& letters, const QColor& colour)
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(Qt::white);
    // The page is drawn first, 44 wide, and the band over it, 56 wide, so the band stands out 6
    // units on either side.
    p.drawRoundedRect(QRectF(10, 4, 44, 56), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(4, 26, 56, 22));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 26, 56, 22), Qt::AlignCenter, letters);
    return QIcon(pm);
}

} // namespace

QString reportWindowTitle(const QString& caption, const QString& documentTitle)
{
    const QString c = caption.trimmed();
    const QString t = documentTitle.trimmed();
    // With a caption "Result" and a title "Radiology Result", the caption is found inside the
    // title and the title alone is returned. With both empty the fixed window name is used.
    if (c.isEmpty())
        return t.isEmpty() ? QStringLiteral("Report Window") : t;
    if (t.isEmpty() || c.contains(t, Qt::CaseInsensitive))
        return c;
    if (t.contains(c, Qt::CaseInsensitive))
        return t;
    return c + QStringLiteral(" - ") + t;
}

QString CommonDialog::showSave()
{
    // "Rich Text Format (*.rtf)|*.rtf" -> "Rich Text Format (*.rtf)"
    const QStringList parts = filter_.split(u'|');
    QStringList qtFilters;
    // Parts are taken in pairs of description and pattern, and a last part without a partner is
    // ignored. A description that shows no bracket gets its pattern added: "Text|*.txt" becomes
    // "Text (*.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        qtFilters << (parts[i].contains(u'(') ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]));
    // Qt separates filters with two semicolons. A closed dialog also overwrites the name kept from
    // an earlier save.
    fileName_ = ui::ui().saveFileName(QStringLiteral("Save As"), qtFilters.join(QStringLiteral(";;")));
    return fileName_;
}

void frmReport::setReleaseHook(std::function<void(const ReleaseRequest&)> hook)
{
    releaseHook() = std::move(hook);
}
void frmReport::setActionLogHook(std::function<void(const QString&)> hook)
{
    actionLogHook() = std::move(hook);
}

void frmReport::setPrintOptionsHook(std::function<bool()> hook)
{
    printOptionsHook() = std::move(hook);
}

frmReport::frmReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report Window"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(960, 720);

    // Made first and later covered: the viewer fills the whole window, so the buttons and the
    // panel are raised above it at the end of the setup.
    crvReport_ = ui::make<ReportViewer>(this, "crvReport");

    cmdPrint_ = ui::make<QPushButton>(this, "cmdPrint", "&Print");
    cmdPrint_->setGeometry(8, 3, 80, 26);
    cmdMore_ = ui::make<QPushButton>(this, "cmdMore", "&More");
    cmdMore_->setGeometry(92, 3, 80, 26);

    pctMore_ = ui::make<QFrame>(this, "pctMore");
    pctMore_->setFrameShape(QFrame::StyledPanel);
    pctMore_->setAutoFillBackground(true);
    auto* grid = new QGridLayout(pctMore_);
    auto addRow = [&](int row, const char* name, const QIcon& icon, const char* labelName, const QString& caption) {
        auto* b = ui::make<QToolButton>(pctMore_, QLatin1String(name));
        b->setIcon(icon);
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        auto* l = ui::make<QLabel>(pctMore_, QLatin1String(labelName), caption);
        // The caption is pressed as its icon is.
        l->setCursor(Qt::PointingHandCursor);
        // The filter is a child of the label it watches, so it is deleted along with it.
        l->installEventFilter(new CaptionClick(b, l));
        grid->addWidget(b, row, 0);
        grid->addWidget(l, row, 1);
        return b;
    };
    imgPrint_ = addRow(0, "imgPrint", badge(QStringLiteral("PRN"), QColor(60, 60, 60)), "lblPrint",
                       QStringLiteral("Print report without closing the report window"));
    imgExcel_ = addRow(1, "imgExcel", badge(QStringLiteral("XLS"), QColor(33, 115, 70)), "lblExcel",
                       QStringLiteral("Export Report to Microsoft Excel Document"));
    imgRTF_ = addRow(2, "imgRTF", badge(QStringLiteral("RTF"), QColor(43, 87, 154)), "lblRTF",
                     QStringLiteral("Export Report to Rich Text Format"));
    // A copy to keep or to mail, also where no printer is set up.
    imgPDF_ = addRow(3, "imgPDF", badge(QStringLiteral("PDF"), QColor(178, 34, 34)), "lblPDF",
                     QStringLiteral("Save as PDF"));
    pctMore_->adjustSize();
    pctMore_->move(92, 32);
    pctMore_->hide();
    dlgOpen_ = ui::make<CommonDialog>(pctMore_, "dlgOpen");

    cmdPrint_->raise();
    cmdMore_->raise();
    pctMore_->raise();

    connect(cmdPrint_, &QPushButton::clicked, this, &frmReport::cmdPrint_Click);
    connect(cmdMore_, &QPushButton::clicked, this, &frmReport::cmdMore_Click);
    connect(imgPrint_, &QToolButton::clicked, this, &frmReport::imgPrint_Click);
    connect(imgExcel_, &QToolButton::clicked, this, &frmReport::imgExcel_Click);
    connect(imgRTF_, &QToolButton::clicked, this, &frmReport::imgRTF_Click);
    connect(imgPDF_, &QToolButton::clicked, this, &frmReport::imgPDF_Click);
    connect(crvReport_, &ReportViewer::printButtonClicked, this, &frmReport::crvReport_PrintButtonClicked);
}

frmReport::~frmReport() = default;

void frmReport::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Qt holds back the resize event of a hidden widget until it is shown, so the resize call in
    // the constructor does not reach this line before the viewer exists.
    crvReport_->setGeometry(0, 0, width(), height());
}

bool frmReport::printShown()
{
    // A report that could not be laid out has been reported already.
    if (crvReport_->pageCount() == 0 && !crvReport_->viewReport())
        return false;
    // The hook is asked again at each print, so a changed setting holds from the next print on.
    if (printOptionsHook())
        crvReport_->setPrintDialog(printOptionsHook()());
    // Just two outcomes show a message here. Any other outcome than Printed returns false without
    // one, and the callers leave the window open.
    const PrintOutcome outcome = crvReport_->printReport();
    if (outcome == PrintOutcome::Failed)
        ui::MsgBox(printFailedMessage(), ui::Buttons::OK, ui::Icon::Critical);
    if (outcome == PrintOutcome::NoPrinter) {
        // The window stays, with the PDF copy at hand.
        ui::MsgBox(noPrinterMessage(), ui::Buttons::OK, ui::Icon::Warning);
        pctMore_->show();
    }
    return outcome == PrintOutcome::Printed;
}

void frmReport::cmdPrint_Click()
{
    // The result is released only once its printout has reached the
    // printer: a cancelled or failed print releases nothing.
    if (!printShown())
        return;
    if (releaseHook()) {
        try {
            releaseHook()({requestNum_, hospNum_, resultTable_});
        } catch (const std::exception& e) {
            // The paper is already out at this point, so a failing hook is shown to the user and
            // the window still closes.
            ui::ui().showError(QStringLiteral("The result was printed but could not be marked as released."), e);
        }
    }
    accept();
}

// Closes after a successful print as the Print button does, but does not call the release hook;
// that call belongs to cmdPrint_Click alone.
void frmReport::crvReport_PrintButtonClicked(bool*)
{
    if (printShown())
        accept();
}

void frmReport::cmdMore_Click()
{
    pctMore_->setVisible(!pctMore_->isVisible());
}

void frmReport::imgPrint_Click()
{
    printShown();
}

void frmReport::imgExcel_Click()
{
    // The workbook written is an .xlsx one; the filter offers that extension.
    exportTo(QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx"), QStringLiteral("xlsx"), ExportFormat::Excel);
}

void frmReport::imgRTF_Click()
{
    exportTo(QStringLiteral("Rich Text Format (*.rtf)|*.rtf"), QStringLiteral("rtf"), ExportFormat::RichText);
}

void frmReport::imgPDF_Click()
{
    exportTo(QStringLiteral("PDF Document (*.pdf)|*.pdf"), QStringLiteral("pdf"), ExportFormat::Pdf);
}

// Shared by the three export buttons. The filter fills the save dialog, the suffix completes a
// name typed without one, and the format selects the writer.
void frmReport::exportTo(const QString& filter, const QString& suffix, ExportFormat format)
{
    dlgOpen_->setFilter(filter);
    QString file = dlgOpen_->showSave();
    if (file.trimmed().isEmpty())
        return; // closed without a name: nothing to do
    // "slip" becomes "slip.xlsx" for a workbook, while a name that already has a suffix is kept as
    // typed, even if the suffix belongs to another format.
    if (QFileInfo(file).suffix().isEmpty())
        file += u'.' + suffix;
    const auto& report = crvReport_->reportSource();
    if (!report)
        return;
    try {
        exportDocument(report->document(), format, file);
    } catch (const ReportError& e) {
        // A ReportError carries a text fit for the user and is shown by itself; other exceptions
        // get a general sentence in front.
        ui::MsgBox(e.text(), ui::Buttons::OK, ui::Icon::Critical);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The report could not be exported."), e);
    }
}

// accept, reject and the window's close button all end here in QDialog, so this is the one place
// to log the exit. The flag is set before the hook runs, so a second call, even one made while the
// hook is running, does not log again.
void frmReport::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        if (actionLogHook()) {
            try {
                actionLogHook()(QStringLiteral("Exit Verification of Result; "));
            } catch (const std::exception& e) {
                ui::ui().showError(QStringLiteral("The action log could not be written."), e);
            }
        }
    }
    QDialog::done(result);
}

} // namespace talvir::reports
