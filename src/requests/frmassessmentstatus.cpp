/*
 * Fills a modal, read-only grid with the section's assessment items. The constructor builds the
 * controls and leaves the database alone; the first showEvent runs Form_Load, which queries, sets
 * widths and then colours the rows. Colouring comes last because it reads the status word back out
 * of the filled cells. The handler on the current cell carries a row's colour into the selection.
 */
#include "requests/frmassessmentstatus.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/assessment.h"
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

frmAssessmentStatus::frmAssessmentStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAssessmentStatus"));
    setModal(true);
    setWindowTitle(QStringLiteral("Assessment Status"));
    ui::registerForm(this);
    grdTable = ui::make<QTableWidget>(this, "grdTable");
    patients::setUpListGrid(grdTable);
    grdTable->setAlternatingRowColors(false);
    auto* close = ui::make<QPushButton>(this, "cmdClose", "&Close");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdTable, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(900, 520);
    // A highlighted cell keeps its status colour.
    connect(grdTable, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // With no current cell, or a cell that holds no item, the highlight falls back to the
        // palette's plain text colour.
        QTableWidgetItem* item = grdTable->item(row, column);
        QPalette p = grdTable->palette();
        p.setColor(QPalette::HighlightedText,
                   item ? item->foreground().color() : grdTable->palette().color(QPalette::Text));
        grdTable->setPalette(p);
    });
}

void frmAssessmentStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_) {
        // Set before the load, so a load that failed is not tried again when the window is next
        // shown.
        loaded_ = true;
        Form_Load();
    }
}

void frmAssessmentStatus::Form_Load()
{
    try {
        patients::fillGrid(grdTable, requests::sectionAssessmentStatus(userDb(), session().gSectionRevenueId), 1);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section's assessments could not be listed."), e);
        return;
    }
    // One width per column, in twips; 0 hides the column, and columns past the ninth keep their
    // default width.
    const int widths[] = {250, 0, 2000, 0, 2000, 1150, 1250, 1250, 1000};
    for (int c = 0; c < grdTable->columnCount() && c < 9; ++c) {
        grdTable->setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            grdTable->setColumnWidth(c, patients::twips(widths[c]));
    }
    if (grdTable->columnCount() > 0)
        grdTable->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    for (int r = 0; r < grdTable->rowCount(); ++r) {
        // Column 5 holds the status word. A word without a colour leaves its row in the default
        // text colour.
        const auto colour = requests::statusWordColour(patients::cellText(grdTable, r, 5));
        if (!colour)
            continue;
        for (int c = 1; c < grdTable->columnCount(); ++c)
            if (QTableWidgetItem* item = grdTable->item(r, c))
                item->setForeground(*colour);
    }
}

} // namespace talvir
