/*
 * Runs cell-by-cell entry over a table view: one line edit is laid over the current cell, which
 * line_ and column_ name. Keys arrive through the event filter, which asks the policy first, then
 * handleKey, and then limits the typed characters. Cursor moves go through makeCurrent, which
 * leaves the old cell before it enters the new one; leaving drops unconfirmed text and may add a
 * blank line. Confirmed text reaches the form only through policy_.enter. Lines count from 1 here
 * but from 0 in the view's indexes.
 */
#include "orders/ordergrid.h"
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace talvir::orders {

namespace {
// Twips to pixels at 15 to the pixel, remainder dropped: 900 gives 60.
int px(int twips)
{
    return twips / 15;
}
} // namespace

// The model is built from policy_.columns after the policy was moved in, so policy_ must stay
// declared before model_.
OrderGrid::OrderGrid(QWidget* form, Policy policy)
    : QObject(form), policy_(std::move(policy)), model_(new requests::EntryGridModel(policy_.columns, this)),
      view_(new QTableView(form)), box_(new QLineEdit(form)), prompt_(new QLabel(form))
{
    view_->setObjectName(QStringLiteral("mshflexEntry"));
    box_->setObjectName(QStringLiteral("txtEntry"));
    prompt_->setObjectName(QStringLiteral("lblMessage"));
    view_->setModel(model_);
    view_->verticalHeader()->hide();
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->verticalHeader()->setDefaultSectionSize(22);
    for (int c = 0; c < int(policy_.columns.size()); ++c) {
        const int w = policy_.columns[size_t(c)].width;
        view_->setColumnWidth(c, px(w));
        // A width of 15 twips, one pixel, or less marks a column as hidden; its cells still hold
        // data.
        view_->setColumnHidden(c, w <= 15);
    }
    // The last column the cursor reaches takes the room left.
    view_->horizontalHeader()->setSectionResizeMode(policy_.lastColumn, QHeaderView::Stretch);
    policy_.skipped.insert(0);
    box_->hide();
    box_->installEventFilter(this);
    view_->installEventFilter(this);
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // A click on the current cell is ignored, since makeCurrent would drop what is being typed
        // there.
        if (i.isValid() && (i.row() + 1 != line_ || i.column() != column_))
            makeCurrent(i.row() + 1, i.column());
    });
}

QString OrderGrid::rowNumber(int n) const
{
    return QString::number(n);
}

// Sets the cursor directly instead of through makeCurrent, so that leaving the old cell cannot add
// a line to the fresh grid.
void OrderGrid::prepare()
{
    model_->clear();
    model_->addLine();
    running_ = 1;
    model_->setCell(1, 0, rowNumber(1));
    line_ = 1;
    column_ = 1;
    view_->setCurrentIndex(model_->index(0, 1));
    enterCell();
}

void OrderGrid::setSkipped(std::set<int> columns)
{
    columns.insert(0);
    policy_.skipped = std::move(columns);
}

bool OrderGrid::isSkipped(int column) const
{
    if (column <= 0 || column > policy_.lastColumn)
        return true;
    // When the policy has its own rule, that rule alone decides within the cursor's range and the
    // list is not read. It is asked about the current line.
    if (policy_.skips)
        return policy_.skips(line_, column);
    return policy_.skipped.count(column) > 0;
}

void OrderGrid::makeCurrent(int line, int column)
{
    leaveCell();
    // Clamped only after leaveCell, which may have added a line. At least one line must exist, as
    // prepare ensures.
    line_ = std::clamp(line, 1, model_->lines());
    column_ = column;
    view_->setCurrentIndex(model_->index(line_ - 1, column_));
    enterCell();
}

void OrderGrid::leaveCell()
{
    // What was typed and not confirmed is dropped with the cell.
    box_->hide();
    box_->clear();
    if (policy_.complete && policy_.complete(line_) && column_ < policy_.lastColumn + 1)
        addRow(line_);
}

void OrderGrid::enterCell()
{
    putTextBox();
    if (box_->isVisible() && box_->isEnabled())
        box_->setFocus();
    else if (view_->isEnabled())
        view_->setFocus();
}

void OrderGrid::putTextBox()
{
    // The limit is set before the text because it also cuts what setText puts in; 0 becomes 32767,
    // the line edit's default.
    if (column_ >= 0 && size_t(column_) < policy_.maxLength.size())
        box_->setMaxLength(policy_.maxLength[size_t(column_)] > 0 ? policy_.maxLength[size_t(column_)] : 32767);
    if (isSkipped(column_))
        return;
    const QRect r = view_->visualRect(model_->index(line_ - 1, column_));
    // The cell's rectangle is in viewport coordinates, while the box is a child of the form, so
    // the corner is mapped before the box is placed.
    const QPoint at = view_->viewport()->mapTo(box_->parentWidget(), r.topLeft());
    box_->setGeometry(at.x() + 1, at.y() + 1, std::max(r.width() - 1, 20), std::max(r.height() - 1, 18));
    box_->setText(model_->cell(line_, column_));
    box_->selectAll();
    box_->show();
    box_->raise();
    showPrompt();
}

void OrderGrid::showPrompt()
{
    if (!policy_.prompt)
        return;
    const QString p = policy_.prompt(column_);
    if (!p.isEmpty())
        prompt_->setText(p);
}

// Sets the text without key events, so the digit and upper-case rules of eventFilter do not apply
// to it.
void OrderGrid::type(const QString& text)
{
    box_->setText(text);
}

void OrderGrid::pressEnter()
{
    handleKey(Qt::Key_Return);
}

void OrderGrid::addRow(int line)
{
    const bool allowed = model_->lines() > 1 ? policy_.complete(model_->lines()) && policy_.complete(line)
                                             : policy_.complete(line);
    if (!allowed)
        return;
    ++running_;
    model_->addLine();
    model_->setCell(model_->lines(), 0, rowNumber(running_));
}

bool OrderGrid::duplicate(const QString& code, int column) const
{
    const QString wanted = code.trimmed();
    for (int l = 1; l < model_->lines(); ++l)
        if (l != line_ && model_->cell(l, column).trimmed() == wanted)
            return true;
    return false;
}

bool OrderGrid::qualified(int line, int lastColumn) const
{
    for (int c = 1; c <= lastColumn && c < model_->columnCount(); ++c)
        if (!model_->cell(line, c).trimmed().isEmpty())
            return true;
    return false;
}

void OrderGrid::renumber()
{
    for (int l = 1; l <= model_->lines(); ++l)
        model_->setCell(l, 0, rowNumber(l));
}

void OrderGrid::clearLine(int line, int fromColumn, int toColumn)
{
    for (int c = fromColumn; c <= toColumn && c < model_->columnCount(); ++c)
        model_->setCell(line, c, QString());
}

void OrderGrid::removeLine(int line)
{
    if (model_->lines() <= 1) {
        clearLine(line, 1, model_->columnCount() - 1);
        return;
    }
    // Column 0 and the running number are left as they were; renumber and setRunningNumber bring
    // them up to date. The entry box also keeps its place and text until putTextBox or makeCurrent
    // runs.
    model_->removeLine(line);
    line_ = std::clamp(line_, 1, model_->lines());
    view_->setCurrentIndex(model_->index(line_ - 1, column_));
}

void OrderGrid::setEnabled(bool enabled)
{
    view_->setEnabled(enabled);
    box_->setEnabled(enabled);
}

bool OrderGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == box_ || watched == view_)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (policy_.key && policy_.key(k->key()))
            return true;
        if (watched == box_) {
            if (handleKey(k->key()))
                return true;
            // Typed characters: a numeric column takes digits, "." and "/"
            // only; any other column takes them upper-cased.
            const QString t = k->text();
            // Backspace and other control keys are not printable and pass on to the box unchanged.
            if (t.size() == 1 && t[0].isPrint()) {
                const QChar ch = t[0];
                if (policy_.numeric.count(column_)) {
                    if (!(ch.isDigit() || ch == u'.' || ch == u'/'))
                        return true;
                } else if (ch.isLower()) {
                    // The upper-case letter is inserted here, replacing any selection, and the
                    // original key is consumed so that it is not typed a second time.
                    box_->insert(QString(ch.toUpper()));
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool OrderGrid::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Home: {
        int c = column_;
        // Walks left past skipped columns: from 4 with 2 and 3 skipped it reaches 1. Falling to 0
        // means there is no such column, and the box gets its cell text back.
        do {
            --c;
        } while (c >= 1 && isSkipped(c));
        if (c >= 1)
            makeCurrent(line_, c);
        else
            putTextBox();
        return true;
    }
    case Qt::Key_End: {
        int c = column_;
        do {
            ++c;
        } while (c <= policy_.lastColumn && isSkipped(c));
        if (c <= policy_.lastColumn)
            makeCurrent(line_, c);
        else
            putTextBox();
        return true;
    }
    case Qt::Key_Up:
        if (line_ > 1)
            makeCurrent(line_ - 1, column_);
        return true;
    case Qt::Key_Down:
        if (line_ < model_->lines())
            makeCurrent(line_ + 1, column_);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        putTextBox();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The cell is noted before the policy runs, so the steps after it refer to the cell that
        // was confirmed even if the form moves the cursor.
        const int c = column_;
        const int l = line_;
        if (!policy_.enter(l, c, box_->text()))
            return true;
        if (policy_.complete(l))
            addRow(l);
        if (c >= policy_.lastColumn) {
            makeCurrent(l < model_->lines() ? l + 1 : l, 1);
        } else {
            int next = c + 1;
            // With columns 3 and 4 skipped and a last column of 6, Enter in 2 goes to 5.
            while (next < policy_.lastColumn && isSkipped(next))
                ++next;
            makeCurrent(l, next);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace talvir::orders
