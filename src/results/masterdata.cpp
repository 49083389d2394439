/*
 * Supplies the pieces that master-data editors are built from: session checks, list grids, key
 * handling and look-ups that fill a code box and a name box. An editor typically makes its
 * controls with the new... functions, loads a list through fillList, which binds the rows and
 * sizes the columns, and passes key events to searchListKey. The session is the shared state
 * behind the acting user, the section check and the approver prompt. Failures in fillList,
 * pickSection and pickRadiologist are caught there and shown through showFailure, so they do not
 * reach the caller.
 */
#include "results/masterdata.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/frmsearchformformats.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <stdexcept>

namespace talvir::results {

// gLoginID decides which identity is used. With it off and no current user the result is an empty
// string, not an error.
QString actingUser()
{
    const auto& s = session();
    if (s.gLoginID)
        return s.gApproverCode;
    return s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
}

bool sectionChosen()
{
    // The code is looked up among the sections, so an unknown code is turned away as well as an
    // empty one.
    if (sectionByCode(session().gSectionCode))
        return true;
    ui::MsgBox(QStringLiteral("Please choose a section first."), ui::Buttons::OK, ui::Icon::Information);
    return false;
}

void logAction(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

bool approverConfirms(QWidget* screen)
{
    // The short circuit matters: the password prompt appears only while gLoginID is set.
    return !session().gLoginID || ModFunc::AskAdministratorPassword(screen);
}

void showFailure(const QString& sentence, const std::exception& e)
{
    ui::ui().showError(sentence, e);
}

void bindGrid(QTableWidget* grid, const db::Result& rows)
{
    // Keeps the grid's own signals quiet while it is emptied and refilled, so handlers do not run
    // on a half-filled list. Signals work again when the function returns.
    const QSignalBlocker blocker(grid);
    grid->setUpdatesEnabled(false);
    grid->clear();
    const QStringList columns = rows.columnNames();
    // The size is set before the headings and cells, because labels and items are placed only in
    // columns and rows that exist.
    grid->setColumnCount(int(columns.size()));
    grid->setRowCount(rows.size());
    grid->setHorizontalHeaderLabels(columns);
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows[r];
        for (int c = 0; c < row.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(row.at(c).toString()));
    }
    grid->setUpdatesEnabled(true);
}

void setColumnWidth(QTableWidget* grid, int column, int widthTwips)
{
    const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    // The 16 pixels are room around the heading text. A width of 1500 twips is 100 pixels; a
    // heading 110 pixels wide needs 126, so 126 is used.
    const int heading = header ? grid->fontMetrics().horizontalAdvance(header->text()) + 16 : 0;
    grid->setColumnWidth(column, std::max(twips(widthTwips), heading));
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

QTableWidget* newListGrid(QWidget* parent, const char* name)
{
    auto* grid = ui::make<QTableWidget>(parent, QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setMinimumWidth(twips(200));
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QLineEdit* newLineEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = ui::make<QLineEdit>(parent, QLatin1String(name));
    e->setReadOnly(readOnly);
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The key filter keeps the `typed` pointer, so the flag it points to must live as long as the box.
// The filter only sets the flag; clearing it is left to its owner.
QLineEdit* newSearchBox(QWidget* parent, const char* name, QObject* keyOwner, bool* typed)
{
    QLineEdit* box = newLineEdit(parent, name);
    box->installEventFilter(keyOwner);
    ModFunc::InstallKeyFilter(box, [typed](int key) {
        *typed = true;
        return ModFunc::UpperKeyAscii(key);
    });
    return box;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = ui::make<QPushButton>(parent, QLatin1String(name), caption);
    // A look-up button is as narrow as its three dots.
    if (caption == QLatin1String("..."))
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + 20);
    // Enter belongs to the boxes and grids, not to a default button.
    b->setAutoDefault(false);
    return b;
}

// The label is handed back through titleLabel, which must not be null. The layout belongs to the
// band, and the band to the parent.
QFrame* newTitleBand(QWidget* parent, const char* bandName, const char* titleName, const QString& title,
                     QLabel** titleLabel)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QLatin1String(bandName));
    band->setFrameShape(QFrame::StyledPanel);
    auto* label = ui::makeTitleBand(band, QLatin1String(titleName), title);
    auto* layout = new QHBoxLayout(band);
    layout->addWidget(label);
    *titleLabel = label;
    return band;
}

bool fillList(QTableWidget* grid, const std::function<db::Result()>& read, const QString& failure,
              std::initializer_list<int> widths)
{
    try {
        // read() runs to its end before bindGrid touches the grid, so a failing query leaves the
        // old rows in place.
        bindGrid(grid, read());
    } catch (const std::exception& e) {
        showFailure(failure, e);
        return false;
    }
    int column = 0;
    // Widths beyond the last column are ignored: three widths on a two-column list set two
    // columns.
    for (const int w : widths)
        if (column < grid->columnCount())
            setColumnWidth(grid, column++, w);
    // This happens after bindGrid has released the grid's signals, so handlers of the current cell
    // can react to the first row.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
    return true;
}

// Returns true for a key that is used up here, so the caller's event filter can stop it; false
// leaves it to the control.
bool searchListKey(QObject* watched, const QKeyEvent* key, QLineEdit* search, QTableWidget* grid,
                   const std::function<void()>& enterInList, bool enterInBox)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == search && (key->key() == Qt::Key_Down || (enterInBox && enter))) {
        if (grid->rowCount() > 0) {
            // rowAt(0) gives the row at the top edge of the visible area, or -1 when there is
            // none, in which case row 0 is used. On an empty list the key is still used up, but
            // the focus stays in the box.
            const int top = grid->rowAt(0);
            grid->setCurrentCell(top < 0 ? 0 : top, 0);
            grid->setFocus();
        }
        return true;
    }
    if (watched != grid)
        return false;
    // Only the first row sends Up back to the box. From row 3 the function returns false and the
    // grid moves to row 2 itself.
    if (key->key() == Qt::Key_Up && grid->currentRow() == 0) {
        search->setFocus();
        return true;
    }
    if (enter) {
        enterInList();
        return true;
    }
    return false;
}

void pickSection(QLineEdit* code, QLineEdit* name, const QString& criteria)
{
    try {
        auto& search = session().gPatientSearch;
        // The exception is caught just below, so a missing search object is shown to the user like
        // a failed search.
        if (!search)
            throw std::logic_error("The patient search was not created at start-up.");
        if (search->SearchListing(criteria, suite::clsRadioSearch::kSection, true)) {
            code->setText(search->Section.SectionID);
            name->setText(search->Section.SectionName);
        }
    } catch (const std::exception& e) {
        showFailure(QStringLiteral("The sections cannot be searched."), e);
    }
}

void pickRadiologist(QLineEdit* code, QLineEdit* name)
{
    try {
        clsRadiologist radiologist;
        if (radiologist.Validate(code->text())) {
            code->setText(radiologist.DoctorID());
            name->setText(radiologist.FirstName() + u' ' + radiologist.LastName());
        }
    } catch (const std::exception& e) {
        showFailure(QStringLiteral("The radiologist cannot be looked up."), e);
    }
}

// The picker is one shared instance, so the current code and name are set before it is shown;
// otherwise values from an earlier use could come back. Both boxes are rewritten from the picker
// afterwards, whatever was done in it.
void pickFormatOrFilm(const QString& criteria, QLineEdit* code, QLineEdit* name)
{
    frmSearchFormFormats& picker = frmSearchFormFormats::instance();
    picker.setCriteria(criteria);
    picker.setFormatID(code->text());
    picker.setFormatName(name->text());
    picker.showPicker();
    code->setText(picker.FormatID());
    name->setText(picker.FormatName());
}

} // namespace talvir::results
