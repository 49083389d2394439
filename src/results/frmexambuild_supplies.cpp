// The default supplies grid of the exam build: edited through a text box
// floated over the current cell, with the department and supply look-ups.
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "results/frmexambuild.h"
#include "results/masterdata.h"
#include "suite/components.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <stdexcept>

namespace talvir {

using results::twips;

namespace {

// The grid's row headers stand for the selector column 0: grid column
// numbers of the original are one more than the widget's.
int widgetColumn(int column)
{
    // Grid column 1 is widget column 0, and grid column 6 is widget column 5. currentColumn() goes
    // back the other way with + 1, as grdSupplies_EnterCell does.
    return column - 1;
}

} // namespace

// A width of 0 marks a column as hidden. Location and InventoryCode stay in the grid unseen, so
// that supplies() can still read back what showSupplies put there.
void frmExamBuild::SetUpSuppliesGrid()
{
    grdSupplies->setColumnCount(results::kSupplyColumns - 1);
    grdSupplies->setHorizontalHeaderLabels({QStringLiteral("Department"), QStringLiteral("Code"),
                                            QStringLiteral("Exam"), QStringLiteral("Quantity"),
                                            QStringLiteral("Location"), QStringLiteral("InventoryCode")});
    const int widths[] = {1000, 1000, 3000, 1000, 0, 0};
    for (int c = 0; c < 6; ++c) {
        grdSupplies->setColumnHidden(c, widths[c] == 0);
        if (widths[c] > 0)
            results::setColumnWidth(grdSupplies, c, widths[c]);
    }
}

// Replaces all the rows. An empty list still leaves one blank row, so there is a cell to start
// typing in. The grid's signals are blocked meanwhile, so that moving the current cell to the top
// does not run handlers over half-filled rows.
void frmExamBuild::showSupplies(const QList<results::SupplyRow>& rows)
{
    const QSignalBlocker blocker(grdSupplies);
    // The editor floats over a cell that is about to be replaced, so it is hidden before the
    // contents go.
    txtEntry->setVisible(false);
    grdSupplies->clearContents();
    grdSupplies->setRowCount(rows.isEmpty() ? 1 : int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const results::SupplyRow& s = rows[r];
        const QString cells[] = {s.department, s.code, s.name, s.quantity, s.location, s.inventoryCode};
        for (int c = 0; c < 6; ++c)
            grdSupplies->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    grdSupplies->setCurrentCell(0, 0);
}

void frmExamBuild::LoadDefaultSupplies()
{
    const auto& s = session();
    showSupplies(results::loadDefaultSupplies(userDb(), s.gSectionRevenueId, txtExamID->text()));
    SetUpSuppliesGrid();
}

// Reads the rows back in the field order showSupplies writes them. Blank rows are included, so the
// list is never shorter than the grid.
QList<results::SupplyRow> frmExamBuild::supplies() const
{
    QList<results::SupplyRow> rows;
    for (int r = 0; r < grdSupplies->rowCount(); ++r)
        rows.append({supplyCell(r, results::kDepartment), supplyCell(r, results::kCode), supplyCell(r, results::kExam),
                     supplyCell(r, results::kQuantity), supplyCell(r, results::kLocation),
                     supplyCell(r, results::kInventoryCode)});
    return rows;
}

QString frmExamBuild::supplyCell(int row, int column) const
{
    return results::cellText(grdSupplies, row, widgetColumn(column));
}

// Writes through to the editor as well when it stands over this same cell, so the two never show
// different texts. A row added by MoveToNextSupplyCell has no items yet, so the item is made on
// the first write.
void frmExamBuild::setSupplyCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = grdSupplies->item(row, widgetColumn(column));
    if (!item)
        grdSupplies->setItem(row, widgetColumn(column), new QTableWidgetItem(text));
    else
        item->setText(text);
    // The text is compared first because setText moves the cursor to the end, which would disturb
    // typing when the text came from the editor itself. isHidden() asks about the editor's own
    // state, whatever its parents' visibility.
    if (row == grdSupplies->currentRow() && column == editorColumn_ && !txtEntry->isHidden() &&
        txtEntry->text() != text)
        txtEntry->setText(text);
}

void frmExamBuild::placeEditor()
{
    // visualRect answers in the coordinates of the grid's viewport, so the box lines up with the
    // cell only as a child of that viewport.
    const QRect cell = grdSupplies->visualRect(grdSupplies->currentIndex());
    txtEntry->setGeometry(cell.left(), cell.top(), cell.width() < 0 ? txtEntry->width() : cell.width(), cell.height());
}

void frmExamBuild::grdSupplies_EnterCell()
{
    const int row = grdSupplies->currentRow();
    if (row < 0)
        return;
    const int column = grdSupplies->currentColumn() + 1;
    // An empty department takes the section's stock revenue code.
    if (column == results::kDepartment && supplyCell(row, results::kDepartment).trimmed().isEmpty()) {
        // The cell is tested again after this call, and takes the text of txtRevenueID only if it
        // is still blank.
        txtRevenueID_GotFocus();
        if (supplyCell(row, results::kDepartment).trimmed().isEmpty())
            setSupplyCell(row, results::kDepartment, txtRevenueID->text());
    }
    // Set before the editor's text changes, because txtEntry_Change writes to whichever column
    // this names. It is set for a locked column too, so that MoveToNextSupplyCell starts from the
    // right place.
    editorColumn_ = column;
    if (results::supplyColumnRules()[size_t(column)].locked) {
        grdSupplies_LeaveCell();
        return;
    }
    txtEntry->setText(supplyCell(row, column));
    placeEditor();
    txtEntry->setVisible(true);
    txtEntry->setFocus();
    // Called directly so that the column's default is applied even if the box already had the
    // focus, when setFocus sends no event.
    txtEntry_GotFocus();
}

void frmExamBuild::grdSupplies_LeaveCell()
{
    // The grid takes the focus first, so that hiding the editor does not
    // send it elsewhere.
    if (txtEntry->hasFocus())
        grdSupplies->setFocus();
    txtEntry->setVisible(false);
}

void frmExamBuild::txtEntry_GotFocus()
{
    const int row = grdSupplies->currentRow();
    if (row < 0)
        return;
    if (editorColumn_ == results::kDepartment && supplyCell(row, results::kDepartment).isEmpty()) {
        setSupplyCell(row, results::kDepartment, session().gSectionRevenueId);
        txtEntry->setText(session().gSectionRevenueId);
    } else if (editorColumn_ == results::kQuantity) {
        txtEntry->setText(QStringLiteral("1"));
        // setText signals no change when the box already shows 1, so the cell is written by a
        // direct call.
        txtEntry_Change();
    }
}

// Typing goes straight into the cell, which is why grdSupplies_LeaveCell only hides the editor and
// has nothing to commit.
void frmExamBuild::txtEntry_Change()
{
    const int row = grdSupplies->currentRow();
    if (row >= 0)
        setSupplyCell(row, editorColumn_, txtEntry->text());
}

// Returns true when the key has been dealt with here. Escape (27) closes the editor without
// putting back an earlier text; Enter (13) completes the cell; other keys are left to the box.
bool frmExamBuild::txtEntry_KeyPress(int keyAscii)
{
    const int row = grdSupplies->currentRow();
    if (row < 0)
        return false;
    if (keyAscii == 27) {
        grdSupplies_LeaveCell();
        return true;
    }
    if (keyAscii != 13)
        return false;
    if (editorColumn_ == results::kQuantity && text::Val(supplyCell(row, results::kQuantity)) == 0) {
        setSupplyCell(row, results::kQuantity, QStringLiteral("1"));
        txtEntry->setText(QStringLiteral("1"));
    }
    // A look-up column moves on only when its look-up succeeds, and LookUpSupplyCell does that
    // move itself. The other columns move on at once.
    if (results::supplyColumnRules()[size_t(editorColumn_)].lookup) {
        LookUpSupplyCell(supplyCell(row, editorColumn_), supplyCell(row, results::kDepartment));
    } else {
        grdSupplies_LeaveCell();
        MoveToNextSupplyCell();
    }
    return true;
}

void frmExamBuild::LookUpSupplyCell(const QString& cellText, const QString& department)
{
    const int row = grdSupplies->currentRow();
    bool found = false;
    if (editorColumn_ == results::kDepartment) {
        found = ValidateRevenueCode(cellText);
    } else if (editorColumn_ == results::kCode) {
        // The row's department reaches the supply look-up through the session, not as an argument,
        // so it has to be stored before PickSupply runs.
        session().gRowRevenueId = department;
        try {
            found = PickSupply(cellText, supplyCell(row, results::kLocation));
        } catch (const std::exception& e) {
            results::showFailure(QStringLiteral("The supply cannot be looked up."), e);
        }
    }
    // The editor stays open on the same cell, so the user can correct the code and press Enter
    // again.
    if (!found)
        return;
    grdSupplies_LeaveCell();
    MoveToNextSupplyCell();
}

// A numeric code is searched as it stands; other text, an empty one included, opens the supply
// list, whose answer becomes the code. An empty answer skips the search and ends in the not-found
// message. The code and name are written to the row only after a successful search.
bool frmExamBuild::PickSupply(const QString& itemCode, const QString& location)
{
    auto& s = session();
    const int row = grdSupplies->currentRow();
    if (!s.gSupplyList || !s.gDrugStockCard)
        throw std::logic_error("The supply list was not created at start-up.");
    s.gSupplyList->ListTitle = text::properCase(supplyCell(row, results::kExam));
    s.gSupplyList->DrugsORCSR = false;
    QString code = itemCode;
    QString where = location;
    if (!text::IsNumeric(code))
        code = s.gSupplyList->ShowList(code, true, where);
    if (!code.isEmpty() && s.gDrugStockCard->Drug().SearchDrug(code, where)) {
        setSupplyCell(row, results::kCode, code);
        setSupplyCell(row, results::kExam, s.gDrugStockCard->Drug().DrugName);
        return true;
    }
    ui::MsgBox(QStringLiteral("Supply not found on file."), ui::Buttons::OK, ui::Icon::Information);
    return false;
}

void frmExamBuild::MoveToNextSupplyCell()
{
    const int row = grdSupplies->currentRow();
    const results::SupplyCell next = results::nextSupplyCell(row, editorColumn_, grdSupplies->rowCount());
    {
        // The grid's signals are blocked while the current cell moves, so the new cell is entered
        // once, by the call below, and not by a signal as well. The block ends with the braces,
        // before that call.
        const QSignalBlocker blocker(grdSupplies);
        if (next.appendRow)
            grdSupplies->setRowCount(grdSupplies->rowCount() + 1);
        grdSupplies->setCurrentCell(next.row, widgetColumn(next.column));
    }
    grdSupplies_EnterCell();
}

// The row itself is skipped, so an edited row does not match its own contents. Code and department
// must both be equal, letter for letter: the same code under two departments is no duplicate.
bool frmExamBuild::IsDuplicateSupply(int row, const QString& itemCode, const QString& department) const
{
    for (int r = 0; r < grdSupplies->rowCount(); ++r)
        if (r != row && supplyCell(r, results::kCode) == itemCode && supplyCell(r, results::kDepartment) == department)
            return true;
    return false;
}

} // namespace talvir
