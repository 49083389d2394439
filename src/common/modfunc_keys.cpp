/*
 * Filters the keys typed into text boxes, tests and trims short texts, marks the focused field and
 * sorts table grids by a clicked column. An installed filter object turns each typed key press
 * into a character code, passes it to the caller's function, and lets the key through, drops it or
 * sends another in its place. The FilterKey functions and FilterSearchKey supply that decision as
 * plain code-in, code-out calls. Sorting keeps its last column and direction in the session rather
 * than in the grid, so all grids share them.
 */
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace talvir::ModFunc {

namespace {

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

QChar charOf(int keyAscii)
{
    // A QChar holds one 16-bit unit, so a value outside 0 to 0xFFFF is refused here instead of
    // being cut to another character. The filters that call this, and any replacement code a
    // filter returns, are bound by the same range.
    if (keyAscii < 0 || keyAscii > 0xFFFF)
        throw std::out_of_range("Invalid procedure call or argument: not a character code");
    return QChar(char16_t(keyAscii));
}

// Blanks only, as the screens trim: tabs and line feeds stay.
QString trimBlanks(const QString& text)
{
    // The kept part is from up to but not including to: for "  a " the loops stop at 2 and 3, and
    // one character is copied. For blanks only, from meets to, the second loop does not run, and
    // the result is empty.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// The code a key press types, or 0 for a key that types nothing.
int keyAsciiOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Tab:
        return kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnter;
    case Qt::Key_Escape:
        return kEscape;
    default:
        break;
    }
    const QString t = e->text();
    // Ctrl shortcuts arrive with control characters as text (Ctrl+C gives 3) and Delete may give
    // 127, so both count as typing nothing. Text of more than one unit, such as a character
    // outside the 16-bit range, also gives 0 and so reaches the box unfiltered.
    if (t.size() != 1 || t.at(0).unicode() < 32 || t.at(0).unicode() == 127)
        return 0;
    return t.at(0).unicode();
}

int qtKeyOf(int keyAscii)
{
    switch (keyAscii) {
    case kBackspace:
        return Qt::Key_Backspace;
    case kTab:
        return Qt::Key_Tab;
    case kEnter:
        return Qt::Key_Return;
    case kEscape:
        return Qt::Key_Escape;
    default:
        break;
    }
    // Qt numbers its letter keys by the capitals, so 'c' (99) becomes 99 - 97 + 65 = 67,
    // Qt::Key_C. The case the box types comes from the event's text, not from this number.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        return keyAscii - 'a' + Qt::Key_A;
    // Qt's key numbers for the printable ASCII characters are their codes.
    return keyAscii;
}

class KeyFilter final : public QObject {
  public:
    KeyFilter(QWidget* box, std::function<int(int)> filter) : QObject(box), filter_(std::move(filter)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The replacement sent below passes through this same filter again; without the flag it
        // would be filtered a second time, and a filter that always changes its key would recurse
        // without end.
        if (resending_ || event->type() != QEvent::KeyPress)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        const int code = keyAsciiOf(e);
        if (code == 0)
            return false;
        const int result = filter_(code);
        if (result == code)
            return false;
        if (result == 0)
            return true;
        // Another key in its place: the box gets that key instead.
        QKeyEvent replacement(QEvent::KeyPress, qtKeyOf(result), e->modifiers(), QString(charOf(result)),
                              e->isAutoRepeat(), ushort(e->count()));
        resending_ = true;
        // sendEvent delivers before it returns, which is why the replacement can live on the stack
        // and the flag can be cleared straight after. Returning true then keeps the original key
        // from the box, which would otherwise type both.
        QCoreApplication::sendEvent(watched, &replacement);
        resending_ = false;
        return true;
    }

  private:
    std::function<int(int)> filter_;
    bool resending_ = false;
};

// A numeric cell's value; thousands commas do not end the number.
double numberOf(const QString& cell)
{
    return text::Val(QString(cell).remove(u','));
}

// The grid's generic order: numbers by value before other text, other text
// by character codes.
bool genericLess(const QString& a, const QString& b)
{
    const bool an = text::IsNumeric(a), bn = text::IsNumeric(b);
    if (an && bn)
        return numberOf(a) < numberOf(b);
    if (an != bn)
        return an;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QTableWidgetItem* headerItem(QTableWidget* grid, int column)
{
    QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    if (!item) {
        // A column without a header item displays its number counted from 1; the new item carries
        // that same text, so the column looks unchanged until a marker is put in front.
        item = new QTableWidgetItem(QString::number(column + 1));
        grid->setHorizontalHeaderItem(column, item);
    }
    return item;
}

void sortRows(QTableWidget* grid, int column, int direction)
{
    const int rows = grid->rowCount(), columns = grid->columnCount();
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<size_t>(rows),
                                                      std::vector<QTableWidgetItem*>(static_cast<size_t>(columns)));
    // takeItem hands ownership over, so the grid is emptied before anything is put back: setItem
    // deletes an item it finds in the target cell. Whole items move, with their fonts and data,
    // while a row's height and hidden state stay with its position.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            taken[size_t(r)][size_t(c)] = grid->takeItem(r, c);
    auto key = [column](const std::vector<QTableWidgetItem*>& row) {
        const QTableWidgetItem* item = row[size_t(column)];
        return item ? item->text() : QString();
    };
    std::stable_sort(taken.begin(), taken.end(), [&](const auto& a, const auto& b) {
        // Descending swaps the arguments instead of negating the result, since a negated "less"
        // would call equal rows less than each other, which the sort does not permit. Equal rows
        // keep their previous order in both directions.
        return direction == 1 ? genericLess(key(a), key(b)) : genericLess(key(b), key(a));
    });
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (QTableWidgetItem* item = taken[size_t(r)][size_t(c)])
                grid->setItem(r, c, item);
}

bool hasMarker(const QString& header)
{
    return header.startsWith(u"> ") || header.startsWith(u"< ");
}

} // namespace

int UpperKeyAscii(int keyAscii)
{
    return charOf(keyAscii).toUpper().unicode();
}

int FilterKeyAllowed(int keyAscii, const QString& allowed, bool backspaceAllowed)
{
    // Only the comparison is in upper case: with "ABC" allowed, 'b' comes back as 98, not 66.
    if (allowed.toUpper().contains(charOf(keyAscii).toUpper()))
        return keyAscii;
    if (backspaceAllowed && keyAscii == kBackspace)
        return keyAscii;
    return 0;
}

int FilterKeyToCharset(const QString& allowed, int& keyAscii)
{
    // The caller's key is changed even when the result is 0. With "ABC" allowed, 'b' (98) becomes
    // 66 and is returned as 66, while small letters in the allowed text can never match.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    if (keyAscii == kBackspace || keyAscii == kTab || keyAscii == kEnter || keyAscii == kEscape)
        return keyAscii;
    for (QChar c : allowed)
        if (c.unicode() == keyAscii)
            return keyAscii;
    return 0;
}

int FilterSearchKey(const QString& boxText, int keyAscii)
{
    // A box holding only blanks counts as empty, so a comma or blank is still refused there.
    if (trimBlanks(boxText).isEmpty())
        return keyAscii == ',' || keyAscii == ' ' ? 0 : keyAscii;
    return keyAscii == ',' && boxText.contains(u',') ? 0 : keyAscii;
}

QObject* InstallKeyFilter(QWidget* box, std::function<int(int keyAscii)> filter)
{
    // The box is the filter's parent and deletes it. A second call on the same box adds a filter
    // instead of replacing the first, and Qt runs the newest one first.
    auto* f = new KeyFilter(box, std::move(filter));
    box->installEventFilter(f);
    return f;
}

QString DigitChars()
{
    return QStringLiteral("1234567890");
}

QString LetterChars()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

bool IsAllLetters(const QString& text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.at(0).toUpper().unicode();
    return c >= 'A' && c <= 'Z';
}

QString TrimUpper(const QString& text)
{
    return trimBlanks(text).toUpper();
}

bool IsDecimalText(const QString& text)
{
    return !trimBlanks(text).isEmpty() && text::IsNumeric(text);
}

bool IsIntegerText(const QString& text)
{
    return IsDecimalText(text) && !text.contains(u'.');
}

void SelectAllText(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        // Selecting from 0 for the full length leaves the caret at the end. A widget of neither
        // kind is left as it is.
        edit->setSelection(0, int(edit->text().size()));
    } else if (auto* edit = qobject_cast<QTextEdit*>(box)) {
        edit->selectAll();
    }
}

namespace {
void setBoxBackground(QWidget* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}
} // namespace

void HighlightField(QWidget* box)
{
    setBoxBackground(box, QColor(255, 255, 192));
}

void UnhighlightField(QWidget* box)
{
    // Sets plain white, not the colour the box had before HighlightField.
    setBoxBackground(box, Qt::white);
}

void SortListView(int column, QTableWidget* grid)
{
    Session& s = session();
    const bool wasHidden = grid->isHidden();
    grid->hide();
    try {
        if (column < 0 || column >= grid->columnCount())
            throw std::out_of_range("Subscript out of range");
        grid->clearSelection();

        // The first click on a column gives 1 (ascending), the second 2 (descending), the third 1
        // again; a different column starts at 1.
        const int direction = column == s.gSortColumn && s.gSortOrder == 1 ? 2 : 1;
        s.gSortOrder = direction;
        sortRows(grid, column, direction);

        // Only a marker this routine put there goes: the remembered column may
        // belong to another list, whose header must stay as it is.
        if (s.gSortColumn >= 0 && s.gSortColumn < grid->columnCount()) {
            // The old marker must go before the new one is added: when the same column is sorted
            // again, "> Name" becomes "Name" and then "< Name", where the reverse order would
            // strip the new marker.
            QTableWidgetItem* old = headerItem(grid, s.gSortColumn);
            if (hasMarker(old->text()))
                old->setText(old->text().mid(2));
        }
        s.gSortColumn = column;
        QTableWidgetItem* header = headerItem(grid, column);
        header->setText((direction == 1 ? QStringLiteral("> ") : QStringLiteral("< ")) + header->text());
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("There was a problem sorting the list. ") + QString::fromUtf8(e.what()),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Diagnostic Imaging System"));
    }
    // Reached after a failure too, so the grid comes back once the message is closed; a grid that
    // was already hidden stays hidden.
    if (!wasHidden)
        grid->show();
}

void SortListViewUserLogs(int column, QTableWidget* grid)
{
    SortListView(column, grid);
}

} // namespace talvir::ModFunc
