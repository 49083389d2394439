/*
 * Lists the result formats that suit the current section and opens the form of the chosen one.
 * Form_Load fills a two-column grid whose hidden first column carries the code. A double-click or
 * Enter leads to grdResultFormat_DblClick, which records that code as the selected format, looks
 * up its target screen and opens it with the session's current request number. Form_Load has to
 * run after construction, as the constructor leaves the grid empty.
 */
#include "inquiry/frmresultformat.h"
#include "common/colorscheme.h"
#include "common/resultformatchoice.h"
#include "common/session.h"
#include "inquiry/resultformats.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace inquiry;

frmResultFormat::frmResultFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultFormat"));
    setWindowTitle(QStringLiteral("Result Format"));
    setModal(true);
    Label6 = ui::makeTitleBand(this, "Label6", QStringLiteral("Result Format"));
    grdResultFormat = ui::make<QTableWidget>(this, "grdResultFormat");
    grdResultFormat->setColumnCount(2);
    grdResultFormat->setColumnHidden(0, true); // the code
    grdResultFormat->horizontalHeader()->setVisible(false);
    grdResultFormat->horizontalHeader()->setStretchLastSection(true);
    grdResultFormat->verticalHeader()->setVisible(false);
    grdResultFormat->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResultFormat->setSelectionMode(QAbstractItemView::SingleSelection);
    grdResultFormat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResultFormat->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(grdResultFormat, 1);
    resize(340, 380);
    connect(grdResultFormat, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { grdResultFormat_DblClick(row); });
}

void frmResultFormat::Form_Load()
{
    // Without a colour scheme in the session the dialog keeps its plain look.
    if (session().gColorScheme)
        ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    QList<ChooserLine> lines;
    try {
        // Only the formats whose forms open this section's requests.
        lines = chooserLinesFor(readChooserList(userDb()), session().gSectionCode);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result formats could not be listed."), e);
        return;
    }
    // The rows must exist before setItem is called, since the table does not grow by itself. After
    // a failed read this is not reached and the grid stays as it was.
    grdResultFormat->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        grdResultFormat->setItem(i, 0, new QTableWidgetItem(lines[i].code));
        grdResultFormat->setItem(i, 1, new QTableWidgetItem(lines[i].name));
    }
    // A row is made current at once, so Enter works without a click first.
    if (!lines.isEmpty())
        grdResultFormat->selectRow(0);
    grdResultFormat->setFocus();
}

void frmResultFormat::grdResultFormat_DblClick(int row)
{
    if (row < 0)
        row = grdResultFormat->currentRow();
    // An empty grid has the current row -1, which the fallback above lets through; this second
    // test stops it before item() is used.
    if (row < 0 || row >= grdResultFormat->rowCount())
        return;
    const QString code = grdResultFormat->item(row, 0)->text();
    auto& s = session();
    // The structured forms read the chosen format when they save; the
    // section's own number stays as it is.
    gSelectedResultFormat() = code;
    // The code is already recorded here, so it remains the selected format even when it opens
    // nothing.
    const std::optional<FormatTarget> target = chooserTarget(code);
    if (!target) {
        ui::MsgBox(opensNothingMessage(code), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    ui::ScreenCall call;
    call.owner = this;
    // The request number is handed over through the property the target names, so each screen can
    // receive it under its own name.
    call.handOver = {{target->property, s.gCurrentRequestNum}};
    call.modal = true;
    ui::openScreen(target->screen, call);
}

// Enter calls the choice without a row, which means the current one.
bool frmResultFormat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdResultFormat && event->type() == QEvent::KeyPress &&
        ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        grdResultFormat_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
