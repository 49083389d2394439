/*
 * Asks the user what to do with a word the dictionary lacks. Spellcheck fills in the dialog and
 * starts tmrSuggest; the timer runs LoadSuggestions, which lists the words with the same sound
 * code, and LdVal_Change ranks those into lstLdMatches by the threshold on the bar. Change,
 * Ignore, Add, Stop and a chosen list entry end in hideWith, which stores ReplacementWord and
 * closes, so the caller must read it before the next Spellcheck clears it. stopLoad_ tells a load
 * that is letting events through that the user has already answered.
 */
#include "common/frmspellcheckword.h"
#include "common/frmspellcheckoptions.h"
#include "common/session.h"
#include "common/spellcheck.h"
#include "platform/base/phonetic.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace talvir {

frmSpellCheckWord& frmSpellCheckWord::instance()
{
    // The QPointer turns null if the dialog is ever destroyed, so the next call builds a new one
    // instead of handing out a dead reference.
    static QPointer<frmSpellCheckWord> form;
    if (!form)
        form = new frmSpellCheckWord();
    return *form;
}

frmSpellCheckWord::frmSpellCheckWord(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpellCheckWord"));
    setWindowTitle(QStringLiteral("Check Word Spelling"));
    setModal(true);
    ui::registerForm(this);

    Label1 = ui::make<QLabel>(this, "Label1", "Not in Dictionary:");
    txtBadWord = ui::make<QLineEdit>(this, "txtBadWord");
    txtBadWord->setReadOnly(true);
    txtBadWord->setToolTip(QStringLiteral("Word not found in dictionary"));
    Label1->setBuddy(txtBadWord);
    Label3 = ui::make<QLabel>(this, "Label3", "&Replace With (edit below):");
    txtReplace = ui::make<QLineEdit>(this, "txtReplace");
    txtReplace->setToolTip(QStringLiteral("Enter the new word to use"));
    Label3->setBuddy(txtReplace);
    lblSugg = ui::make<QLabel>(this, "lblSugg", "Suggestions:");
    lblSoundex = ui::make<QLabel>(this, "lblSoundex");
    // Reserves room for four wide letters, so that filling in a code up to that width does not
    // shift the row.
    lblSoundex->setMinimumWidth(lblSoundex->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    lblSoundex->setToolTip(QStringLiteral("Sound code of the word"));
    lstSuggestions = ui::make<QListWidget>(this, "lstSuggestions");
    lstSuggestions->setToolTip(QStringLiteral("Double click to replace with this word"));
    lblSugg->setBuddy(lstSuggestions);
    Label4 = ui::make<QLabel>(this, "Label4", "Double click suggestion to replace word");
    lstLdMatches = ui::make<QListWidget>(this, "lstLdMatches");
    lstLdMatches->setToolTip(QStringLiteral("Closest words: pick one to edit it, double click to replace with it"));
    Label2 = ui::make<QLabel>(this, "Label2", "scroll bar to load more suggestions");
    LdVal = ui::make<QScrollBar>(this, "LdVal");
    LdVal->setOrientation(Qt::Horizontal);
    // An empty range holds the bar at 0 until LoadSuggestions gives it a real one.
    LdVal->setRange(0, 0);
    LdVal->setFocusPolicy(Qt::StrongFocus);
    lblLDVal = ui::make<QLabel>(this, "lblLDVal", "0");

    cmdChange = ui::make<QPushButton>(this, "cmdChange", "&Change");
    cmdIgnore = ui::make<QPushButton>(this, "cmdIgnore", "&Ignore");
    cmdAdd = ui::make<QPushButton>(this, "cmdAdd", "&Add to Dictionary");
    cmdOptions = ui::make<QPushButton>(this, "cmdOptions", "Dictionary");
    cmdStopSpellCheck = ui::make<QPushButton>(this, "cmdStopSpellCheck", "&Stop Spell Check");
    // Auto-default off keeps Change as the default whichever button has the focus, so Enter in
    // txtReplace presses Change.
    for (QPushButton* b : {cmdChange, cmdIgnore, cmdAdd, cmdOptions, cmdStopSpellCheck})
        b->setAutoDefault(false);
    cmdChange->setDefault(true);
    setDictionaryButtons();

    tmrSuggest = ui::make<QTimer>(this, "tmrSuggest");
    tmrSuggest->setInterval(500);

    auto* words = new QGridLayout;
    words->addWidget(Label1, 0, 0);
    words->addWidget(txtBadWord, 0, 1);
    words->addWidget(Label3, 1, 0);
    words->addWidget(txtReplace, 1, 1);
    auto* listsHead = new QHBoxLayout;
    listsHead->addWidget(lblSugg);
    listsHead->addStretch();
    listsHead->addWidget(lblSoundex);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstSuggestions);
    lists->addWidget(lstLdMatches);
    auto* bar = new QHBoxLayout;
    bar->addWidget(Label2);
    bar->addWidget(LdVal, 1);
    bar->addWidget(lblLDVal);
    auto* left = new QVBoxLayout;
    left->addLayout(words);
    left->addLayout(listsHead);
    left->addLayout(lists, 1);
    left->addWidget(Label4);
    left->addLayout(bar);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdChange, cmdIgnore, cmdAdd, cmdOptions, cmdStopSpellCheck})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(620, 360);

    ui::setTabOrder({txtReplace, lstSuggestions, lstLdMatches, LdVal, cmdChange, cmdIgnore, cmdAdd, cmdOptions,
                     cmdStopSpellCheck, txtBadWord});

    // Enter in a list chooses its entry, as a double click does.
    lstSuggestions->installEventFilter(this);
    lstLdMatches->installEventFilter(this);

    connect(tmrSuggest, &QTimer::timeout, this, &frmSpellCheckWord::LoadSuggestions);
    connect(LdVal, &QScrollBar::valueChanged, this, &frmSpellCheckWord::LdVal_Change);
    connect(LdVal, &QScrollBar::sliderMoved, this, &frmSpellCheckWord::LdVal_Scroll);
    connect(cmdChange, &QPushButton::clicked, this, &frmSpellCheckWord::cmdChange_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmSpellCheckWord::cmdIgnore_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSpellCheckWord::cmdAdd_Click);
    connect(cmdOptions, &QPushButton::clicked, this, &frmSpellCheckWord::cmdOptions_Click);
    connect(cmdStopSpellCheck, &QPushButton::clicked, this, &frmSpellCheckWord::cmdStopSpellCheck_Click);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { chooseEntry(lstSuggestions); });
    connect(lstLdMatches, &QListWidget::itemDoubleClicked, this, [this] { chooseEntry(lstLdMatches); });
    // Picking a close match, by mouse or arrow keys, proposes it.
    connect(lstLdMatches, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 is reported when the list is emptied; there is no item to read then, and the text
        // in txtReplace must stay.
        if (row >= 0)
            txtReplace->setText(lstLdMatches->item(row)->text());
    });
}

// The dialog is kept between words, so the right is read again at each load and each close, not
// just in the constructor.
void frmSpellCheckWord::setDictionaryButtons()
{
    const bool right = session().gRightDictionary;
    cmdAdd->setEnabled(right);
    cmdOptions->setEnabled(right);
}

// The answer is cleared first, or a word closed without a choice would inherit the one before it.
// A hit returns with the controls untouched. On a miss the word is offered as its own replacement,
// selected so that typing overwrites it.
bool frmSpellCheckWord::Spellcheck(const QString& workStr)
{
    ReplacementWord.clear();
    auto& dictionary = spell::SpellDictionary::shared();
    dictionary.ensureLoaded(userDb());
    if (dictionary.contains(workStr))
        return true;
    txtBadWord->setText(workStr);
    txtReplace->setText(workStr);
    txtReplace->selectAll();
    txtReplace->setFocus();
    lblSugg->setText(QStringLiteral("Loading Suggestions. please wait."));
    // The candidates wait for the timer, so this call can return and the caller can show the
    // dialog before the lists fill. Starting a timer that is already running begins the half
    // second anew.
    tmrSuggest->start();
    return false;
}

void frmSpellCheckWord::LoadSuggestions()
{
    // The timer would repeat, so stopping it here makes this one load per miss.
    tmrSuggest->stop();
    lstSuggestions->clear();
    lstLdMatches->clear();
    // Reset before the events run, not after: a button pressed during doEvents sets the flag
    // again, and the test further down then leaves both lists empty.
    stopLoad_ = false;
    ui::ui().setBusy(true);
    ui::ui().doEvents();
    lblSoundex->setText(modSpellCheck::GetSoundex(txtBadWord->text()));
    setDictionaryButtons();
    const QStringList words = spell::SpellDictionary::shared().wordsWithCode(lblSoundex->text());
    if (!words.isEmpty() && !stopLoad_) {
        lstSuggestions->addItems(words);
        const int threshold = spell::initialThreshold(words);
        // The longest candidate sets the top of the bar: words of 4, 6 and 5 letters give a range
        // of 0 to 6. A threshold above that is pulled down to 6 by setValue.
        int longest = 0;
        for (const QString& w : words)
            longest = std::max(longest, int(w.size()));
        {
            // One ranking for the new bar, not one per property set.
            const QSignalBlocker block(LdVal);
            LdVal->setRange(0, longest);
            LdVal->setValue(threshold);
        }
        // Called by hand because the blocker swallowed valueChanged. The signal would not come
        // anyway if the new threshold equalled the old value, and the new word would stay
        // unranked.
        LdVal_Change();
    }
    lblSugg->setText(QStringLiteral("Suggestions:"));
    ui::ui().setBusy(false);
}

// Ranks the words already in lstSuggestions against the bad word, so moving the bar needs no new
// dictionary lookup.
void frmSpellCheckWord::LdVal_Change()
{
    QStringList candidates;
    for (int i = 0; i < lstSuggestions->count(); ++i)
        candidates << lstSuggestions->item(i)->text();
    // Refilling the list changes its current row; blocked signals keep that from reaching the
    // handler that writes txtReplace, so the user's edit survives.
    const QSignalBlocker block(lstLdMatches);
    lstLdMatches->clear();
    lstLdMatches->addItems(spell::rankCloseMatches(txtBadWord->text(), candidates, LdVal->value()));
    lblLDVal->setText(QString::number(LdVal->value()));
}

// Updates the number alone while the slider is dragged; the ranking is left to valueChanged.
void frmSpellCheckWord::LdVal_Scroll()
{
    lblLDVal->setText(QString::number(LdVal->sliderPosition()));
}

// The answer must be stored before accept, because closing hands control back to the caller, who
// reads it then. Stopping the timer prevents a load for a word that is already settled.
void frmSpellCheckWord::hideWith(const QString& replacement)
{
    stopLoad_ = true;
    tmrSuggest->stop();
    ReplacementWord = replacement;
    txtReplace->clear();
    accept();
}

void frmSpellCheckWord::cmdChange_Click()
{
    stopLoad_ = true;
    const QString r = txtReplace->text().trimmed();
    // Blank text with no suggestion selected leaves the dialog open. Blanks around a word are cut,
    // so " their " is returned as "their".
    if (r.isEmpty() && lstSuggestions->selectedItems().isEmpty())
        return;
    hideWith(r);
}

void frmSpellCheckWord::cmdIgnore_Click()
{
    hideWith(QString());
}

// Adds the word that was looked up, not the text edited in txtReplace. A failed add is reported
// and then treated as Ignore, so the word stays as it is and the dialog still closes.
void frmSpellCheckWord::cmdAdd_Click()
{
    if (!ui::checkTypedText(this))
        return;
    stopLoad_ = true;
    try {
        spell::SpellDictionary::shared().addWord(userDb(), txtBadWord->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The word could not be added to the dictionary."), e);
    }
    cmdIgnore_Click();
}

void frmSpellCheckWord::cmdStopSpellCheck_Click()
{
    // Set before the dialog closes, so that the flag is already there when the caller gets control
    // back. Nothing in this class resets it.
    session().gStopSpellCheck = true;
    cmdIgnore_Click();
}

void frmSpellCheckWord::cmdOptions_Click()
{
    frmSpellCheckOptions options(this);
    ui::ui().showModal(&options);
}

// The entry's text becomes the answer directly, bypassing txtReplace. With no current entry, as in
// an empty list, the dialog stays open.
void frmSpellCheckWord::chooseEntry(QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    hideWith(item->text());
}

bool frmSpellCheckWord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == lstSuggestions || watched == lstLdMatches)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseEntry(static_cast<QListWidget*>(watched));
            // Swallows the key even when nothing was chosen; passed on, it could reach the
            // dialog's default button and answer with txtReplace instead of the list entry.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept and reject both come through here, so Escape and the window's close box get the same
// clean-up as hideWith.
void frmSpellCheckWord::done(int result)
{
    // Closing the window counts as Ignore: the answer stays as Spellcheck
    // left it unless a button set it.
    stopLoad_ = true;
    tmrSuggest->stop();
    setDictionaryButtons();
    QDialog::done(result);
}

} // namespace talvir
