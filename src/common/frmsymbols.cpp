/*
 * Provides two modal dialogs: a picker that appends a symbol to a text box, and a list of shortcut
 * keys. In the picker, eventFilter watches the symbol labels and turns hovering or focus into
 * point, and a double click, Enter or Space into choose; both write the symbol to one static
 * string. AppendSymbolTo shows the picker and then reads that string, so it relies on showModal
 * returning after the dialog has closed. The help dialog builds its tabs from two fixed tables and
 * shares titleBand with the picker.
 */
#include "common/frmsymbols.h"
#include "common/colorscheme.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvir {

namespace {

// One string serves all pickers and outlives them, which lets Symbol() be read without a dialog at
// hand.
QString& storedSymbol()
{
    static QString symbol;
    return symbol;
}

// Used for placing the labels and for the Up and Down keys, so the two stay in step. The 17
// symbols make rows of 6, 6 and 5.
constexpr int kColumns = 6;

// A title band: a framed strip holding the title label.
QFrame* titleBand(QWidget* form, QLabel*& title, const QString& text)
{
    auto* band = ui::make<QFrame>(form, "Shape2");
    band->setFrameShape(QFrame::Box);
    // Handed back through the reference because the callers pass both band and label to
    // ApplyColorScheme.
    title = ui::make<QLabel>(band, "Label6", text);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    (new QHBoxLayout(band))->addWidget(title);
    return band;
}

} // namespace

// A position in this list is also the label's index in Label1 and its place in the grid and tab
// order. A symbol added here needs no other change, but a blank character would be trimmed to
// nothing when picked.
const QList<QChar>& frmSymbols::symbols()
{
    static const QList<QChar> list = {QChar(0x00BA), QChar(0x00BC), QChar(0x00BD), QChar(0x00BE), QChar(0x00B9),
                                      QChar(0x00B2), QChar(0x00B3), QChar(0x00A7), QChar(0x00D8), QChar(0x00DF),
                                      QChar(0x00A9), QChar(0x00A3), QChar(0x00D2), QChar(0x00D1), QChar(0x00F1),
                                      QChar(0x00E6), QChar(0x00AE)};
    return list;
}

QString frmSymbols::Symbol()
{
    return storedSymbol();
}

frmSymbols::frmSymbols(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSymbols"));
    setWindowTitle(QStringLiteral("Commonly Used Symbols "));
    setModal(true);

    Shape2 = titleBand(this, Label6, QStringLiteral("Select Symbol"));
    Label3 = ui::make<QLabel>(this, "Label3", "Double-Click the symbol to insert. ");

    auto* grid = new QGridLayout;
    QFont big = font();
    big.setPointSize(big.pointSize() + 6);
    for (int i = 0; i < symbols().size(); ++i) {
        // The blanks are padding for display; point and choose trim them off before storing the
        // symbol.
        auto* l = ui::make<QLabel>(this, ui::indexed("Label1", i), QStringLiteral(" %1 ").arg(symbols().at(i)));
        l->setFont(big);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(44, 40);
        l->setFrameShape(QFrame::Box);
        // Needed for the highlight: without it the label would not paint the Window colour that
        // point sets.
        l->setAutoFillBackground(true);
        l->setFocusPolicy(Qt::StrongFocus);
        // Without tracking, move events would arrive only while a mouse button is held down.
        l->setMouseTracking(true);
        l->installEventFilter(this);
        // Index 8, for example, lands in row 1, column 2.
        grid->addWidget(l, i / kColumns, i % kColumns);
        Label1 << l;
    }
    for (QLabel* l : Label1) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Text));
        l->setPalette(p);
    }

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select ");
    Command1 = ui::make<QPushButton>(this, "Command1", "&Close");
    cmdSelect->setAutoDefault(false);
    Command1->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(Label3);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({cmdSelect, Command1}));

    for (int i = 1; i < Label1.size(); ++i)
        QWidget::setTabOrder(Label1.at(i - 1), Label1.at(i));
    // Joins the end of the label chain built above to the two buttons.
    ui::setTabOrder({Label1.last(), cmdSelect, Command1});

    connect(cmdSelect, &QPushButton::clicked, this, &frmSymbols::cmdSelect_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSymbols::Command1_Click);

    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
}

// Recolours the whole set, so the label marked before needs no remembering. The index must be
// valid, which eventFilter checks before calling. The symbol is stored already at this stage so
// that the Select button has something to take.
void frmSymbols::point(int index)
{
    for (int i = 0; i < Label1.size(); ++i) {
        QPalette p = Label1.at(i)->palette();
        const bool here = i == index;
        p.setColor(QPalette::Window, here ? QColor(0, 0, 128) : QColor(Qt::white));
        p.setColor(QPalette::WindowText, here ? QColor(Qt::white) : QApplication::palette().color(QPalette::Text));
        Label1.at(i)->setPalette(p);
        Label1.at(i)->setCursor(here ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    storedSymbol() = Label1.at(index)->text().trimmed();
}

// Stores the symbol again because the mouse may have pointed at another label since this one got
// the focus.
void frmSymbols::choose(int index)
{
    storedSymbol() = Label1.at(index)->text().trimmed();
    accept();
}

// Stores nothing itself; the symbol last pointed at stands.
void frmSymbols::cmdSelect_Click()
{
    accept();
}

void frmSymbols::Command1_Click()
{
    // With the string empty, AppendSymbolTo adds nothing to the text.
    storedSymbol().clear();
    reject();
}

bool frmSymbols::eventFilter(QObject* watched, QEvent* event)
{
    // A watched object that is not a label casts to null and is not found, so it gets the default
    // handling, as does a label not yet added to the list.
    const int index = Label1.indexOf(qobject_cast<QLabel*>(watched));
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::FocusIn:
        // Not swallowed: the label still receives the event through the base class.
        point(index);
        break;
    case QEvent::MouseButtonDblClick:
        choose(index);
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int to = -1;
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose(index);
            return true;
        }
        if (key == Qt::Key_Left)
            to = index - 1;
        else if (key == Qt::Key_Right)
            to = index + 1;
        else if (key == Qt::Key_Up)
            to = index - kColumns;
        else if (key == Qt::Key_Down)
            to = index + kColumns;
        // From index 3, Down goes to 9, while Up gives -3 and is left to the base class, as is
        // Down from 11, which gives 17. Right from 5 moves on to 6, the start of the next row.
        // Setting the focus sends FocusIn, which calls point for the new label.
        if (to >= 0 && to < Label1.size()) {
            Label1.at(to)->setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// The symbol goes to the end of the text, not to the cursor, and the cursor is then put behind it.
// A null box gives a dialog without a parent, and a null or other kind of widget is left
// unchanged.
void frmSymbols::AppendSymbolTo(QWidget* box)
{
    frmSymbols dialog(box ? box->window() : nullptr);
    ui::ui().showModal(&dialog);
    const QString symbol = Symbol();
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(line->text() + symbol);
        line->end(false);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->moveCursor(QTextCursor::End);
        rich->insertPlainText(symbol);
        rich->moveCursor(QTextCursor::End);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->moveCursor(QTextCursor::End);
        plain->insertPlainText(symbol);
        plain->moveCursor(QTextCursor::End);
    }
}

namespace {

// A line of help text only: changing a row alters what is shown, not what a key does.
struct Shortcut {
    const char* key;
    const char* meaning;
};

const Shortcut kMainScreen[] = {
    {"F1", "View Shortcut Keys"},
    {"F2", "Pharmacy Request Entry"},
    {"F3", "CSS Request Entry"},
    {"F4", "In- Patient Request Entry"},
    {"F5", "Out - Patient Request Entry"},
    {"F6", "Assessment Entry"},
    {"F7", "Pending Request"},
    {"F8", "Request Cancellation"},
    {"F9", "Request Status"},
    {"F11", "Result Entry"},
    {"F12", "Result Inquiry/ Retrieval"},
    {"Ctrl + L", "Lock Module"},
};

const Shortcut kResultEntry[] = {
    {"F1", "View Shortcut Keys"},
    {"F2", "Direct Print / Verify"},
    {"F3", "Save / Verify"},
    {"F4", "Print / Verify"},
    {"F5", "Save Only"},
    {"F6", "Save / Print"},
    {"F7", "View Previous Result"},
    {"F8", "Coded Interpretation"},
    {"F9", "View Remarks"},
    {"F11", "To Enlarge Result Entry"},
    {"F12", "Show the list of Patients"},
    {"Ctrl + V", "Result Verification"},
};

// The row count is deduced from the array, so a table can grow without a separate length to
// maintain. The page has no parent until addTab takes it over.
template <size_t N> QWidget* shortcutPage(const Shortcut (&rows)[N])
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int r = 0;
    for (const auto& s : rows) {
        auto* key = new QLabel(QLatin1String(s.key), page);
        QFont f = key->font();
        f.setBold(true);
        key->setFont(f);
        grid->addWidget(key, r, 0);
        grid->addWidget(new QLabel(QStringLiteral("="), page), r, 1);
        grid->addWidget(new QLabel(QLatin1String(s.meaning), page), r, 2);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    // After the loop r is the first free row, 12 for a table of 12 entries. Giving that empty row
    // the stretch keeps the entries together at the top.
    grid->setRowStretch(r, 1);
    return page;
}

} // namespace

frmHelp::frmHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Shortcut Keys"));
    setModal(true);

    Shape2 = titleBand(this, Label6, QStringLiteral("Result Entry"));
    SSTab1 = ui::make<QTabWidget>(this, "SSTab1");
    SSTab1->addTab(shortcutPage(kMainScreen), QStringLiteral("Main Screen"));
    SSTab1->addTab(shortcutPage(kResultEntry), QStringLiteral("Result Entry/Retrieval"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(SSTab1, 1);
    setMinimumSize(380, 420);

    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
}

// Tab 0 is the main screen and 1 is result entry; an index outside that range is ignored by the
// tab widget, and the first page stays. Focus on the tab strip lets the arrow keys switch pages at
// once.
void frmHelp::ShowShortcutKeys(QWidget* parent, int tab)
{
    frmHelp help(parent);
    help.SSTab1->setCurrentIndex(tab);
    help.SSTab1->tabBar()->setFocus();
    ui::ui().showModal(&help);
}

void frmHelp::keyPressEvent(QKeyEvent* event)
{
    // Escape closes, from the form or from the tab strip.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace talvir
