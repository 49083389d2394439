#include "common/defaultmodalities.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QProgressBar>
#include <QTableWidget>
#include <stdexcept>

namespace talvir::ModFunc {

namespace {

// chkRev(index) of the form; a form without it is a programming error that
// reaches the form, as a missing control array did.
QCheckBox* modalityBox(QWidget* form, int index)
{
    auto* box = form->findChild<QCheckBox*>(QStringLiteral("chkRev_%1").arg(index));
    if (!box)
        throw std::runtime_error("The form has no modality check box chkRev(" + std::to_string(index) + ").");
    return box;
}

// The section of a revenue id, compared exactly in button order.
const SectionInfo* sectionOfRevenue(const QString& revenueId)
{
    const Session& s = session();
    for (const auto& sec : sections())
        if (revenueId == s.*sec.revenueId)
            return &sec;
    return nullptr;
}

} // namespace

void LoadDefaultModalityChecks(QWidget* form)
{
    const Session& s = session();
    if (s.gUnifiedSections) {
        for (const auto& sec : sections())
            modalityBox(form, sec.modalityIndex)->setChecked(defaultModality(sec).get());
        return;
    }
    for (int i = 0; i < 7; ++i)
        modalityBox(form, i)->setChecked(false);
    if (const SectionInfo* sec = sectionOfRevenue(s.gSectionRevenueId))
        modalityBox(form, sec->modalityIndex)->setChecked(true);
}

void SaveDefaultModalityChecks(QWidget* form)
{
    for (const auto& sec : sections())
        defaultModality(sec).set(modalityBox(form, sec.modalityIndex)->isChecked());
}

void FilterGridByModality(QWidget* form, QTableWidget* grid, int column)
{
    Session& s = session();
    s.gAbortRequested = false;
    // Which sections are ticked, read once; a form without a box shows none
    // of that section's rows.
    bool ticked[7] = {};
    for (int i = 0; i < 7; ++i) {
        auto* box = form->findChild<QCheckBox*>(QStringLiteral("chkRev_%1").arg(i));
        ticked[i] = box && box->isChecked();
    }
    auto* loading = form->findChild<QWidget*>(QStringLiteral("pctLoading"));
    auto* progress = form->findChild<QProgressBar*>(QStringLiteral("pbLoading"));
    grid->hide();
    if (loading)
        loading->show();
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(std::max(grid->rowCount(), 1));
    }
    for (int r = 0; r < grid->rowCount(); ++r) {
        ui::ui().doEvents();
        if (s.gAbortRequested)
            break;
        const QTableWidgetItem* item = grid->item(r, column);
        const QString revenueId = item ? item->text() : QString();
        // An id of no section, or an empty one, is never shown.
        const SectionInfo* sec = revenueId.isEmpty() ? nullptr : sectionOfRevenue(revenueId);
        grid->setRowHidden(r, !(sec && ticked[sec->modalityIndex]));
        if (progress)
            progress->setValue(r + 1);
    }
    if (loading)
        loading->hide();
    grid->show();
}

double CountVisibleGridRows(QTableWidget* grid)
{
    int n = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        n += grid->isRowHidden(r) ? 0 : 1;
    return n;
}

} // namespace talvir::ModFunc
