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

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    Label1 = label("Label1", QStringLiteral("Not in Dictionary:"));
    txtBadWord = new QLineEdit(this);
    txtBadWord->setObjectName(QStringLiteral("txtBadWord"));
    txtBadWord->setReadOnly(true);
    txtBadWord->setToolTip(QStringLiteral("Word not found in dictionary"));
    Label1->setBuddy(txtBadWord);
    Label3 = label("Label3", QStringLiteral("&Replace With (edit below):"));
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    txtReplace->setToolTip(QStringLiteral("Enter the new word to use"));
    Label3->setBuddy(txtReplace);
    lblSugg = label("lblSugg", QStringLiteral("Suggestions:"));
    lblSoundex = label("lblSoundex", QString());
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lstSuggestions->setToolTip(QStringLiteral("Double click to replace with this word"));
    lblSugg->setBuddy(lstSuggestions);
    Label4 = label("Label4", QStringLiteral("Double click suggestion to replace word"));
    lstLdMatches = new QListWidget(this);
    lstLdMatches->setObjectName(QStringLiteral("lstLdMatches"));
    Label2 = label("Label2", QStringLiteral("scroll bar to load more suggestions"));
    LdVal = new QScrollBar(Qt::Horizontal, this);
    LdVal->setObjectName(QStringLiteral("LdVal"));
    LdVal->setRange(0, 0);
    LdVal->setFocusPolicy(Qt::StrongFocus);
    lblLDVal = label("lblLDVal", QStringLiteral("0"));

    cmdChange = button("cmdChange", QStringLiteral("&Change"));
    cmdChange->setDefault(true);
    cmdIgnore = button("cmdIgnore", QStringLiteral("&Ignore"));
    cmdAdd = button("cmdAdd", QStringLiteral("&Add to Dictionary"));
    cmdOptions = button("cmdOptions", QStringLiteral("Dictionary"));
    cmdStopSpellCheck = button("cmdStopSpellCheck", QStringLiteral("&Stop Spell Check"));
    setDictionaryButtons();

    tmrSuggest = new QTimer(this);
    tmrSuggest->setObjectName(QStringLiteral("tmrSuggest"));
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

    setTabOrder(txtReplace, lstSuggestions);
    setTabOrder(lstSuggestions, lstLdMatches);
    setTabOrder(lstLdMatches, LdVal);
    setTabOrder(LdVal, cmdChange);
    setTabOrder(cmdChange, cmdIgnore);
    setTabOrder(cmdIgnore, cmdAdd);
    setTabOrder(cmdAdd, cmdOptions);
    setTabOrder(cmdOptions, cmdStopSpellCheck);
    setTabOrder(cmdStopSpellCheck, txtBadWord);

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
        if (row >= 0)
            txtReplace->setText(lstLdMatches->item(row)->text());
    });
}

void frmSpellCheckWord::setDictionaryButtons()
{
    const bool right = session().gRightDictionary;
    cmdAdd->setEnabled(right);
    cmdOptions->setEnabled(right);
}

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
    tmrSuggest->start();
    return false;
}

void frmSpellCheckWord::LoadSuggestions()
{
    tmrSuggest->stop();
    lstSuggestions->clear();
    lstLdMatches->clear();
    stopLoad_ = false;
    ui::ui().setBusy(true);
    ui::ui().doEvents();
    lblSoundex->setText(modSpellCheck::GetSoundex(txtBadWord->text()));
    setDictionaryButtons();
    const QStringList words = spell::SpellDictionary::shared().wordsWithCode(lblSoundex->text());
    if (!words.isEmpty() && !stopLoad_) {
        lstSuggestions->addItems(words);
        const int threshold = spell::initialThreshold(words);
        int longest = 0;
        for (const QString& w : words)
            longest = std::max(longest, int(w.size()));
        {
            // One ranking for the new bar, not one per property set.
            const QSignalBlocker block(LdVal);
            LdVal->setRange(0, longest);
            LdVal->setValue(threshold);
        }
        LdVal_Change();
    }
    lblSugg->setText(QStringLiteral("Suggestions:"));
    ui::ui().setBusy(false);
}

void frmSpellCheckWord::LdVal_Change()
{
    QStringList candidates;
    for (int i = 0; i < lstSuggestions->count(); ++i)
        candidates << lstSuggestions->item(i)->text();
    const QSignalBlocker block(lstLdMatches);
    lstLdMatches->clear();
    lstLdMatches->addItems(spell::rankCloseMatches(txtBadWord->text(), candidates, LdVal->value()));
    lblLDVal->setText(QString::number(LdVal->value()));
}

void frmSpellCheckWord::LdVal_Scroll()
{
    lblLDVal->setText(QString::number(LdVal->sliderPosition()));
}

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
    if (r.isEmpty() && lstSuggestions->selectedItems().isEmpty())
        return;
    hideWith(r);
}

void frmSpellCheckWord::cmdIgnore_Click()
{
    hideWith(QString());
}

void frmSpellCheckWord::cmdAdd_Click()
{
    stopLoad_ = true;
    try {
        spell::SpellDictionary::shared().addWord(userDb(), txtBadWord->text());
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("The word could not be added to the dictionary.\n\n") + QString::fromUtf8(e.what()),
                   ui::Buttons::OK, ui::Icon::Critical);
    }
    cmdIgnore_Click();
}

void frmSpellCheckWord::cmdStopSpellCheck_Click()
{
    session().gStopSpellCheck = true;
    cmdIgnore_Click();
}

void frmSpellCheckWord::cmdOptions_Click()
{
    frmSpellCheckOptions options(this);
    ui::ui().showModal(&options);
}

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
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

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
