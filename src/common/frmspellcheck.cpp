/*
 * Walks through a text box word by word, checks each word against the shared dictionary and puts
 * the user's replacement into the document. CheckSpellingOf does the walk for either kind of Qt
 * text box and reports progress through optional hooks; frmSpellCheck supplies hooks that fill its
 * own labels and read its Stop box. The walk runs on the interface thread and processes events
 * between steps, which keeps the window painted and lets Stop be ticked. The session's stop flag
 * and the single word dialog are shared by all walks.
 */
#include "common/frmspellcheck.h"
#include "common/frmspellcheckoptions.h"
#include "common/frmspellcheckword.h"
#include "common/session.h"
#include "common/spellcheck.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The two kinds of text box the walk serves, behind one face.
class Editor {
  public:
    // Exactly one of the two pointers is set afterwards, as neither class derives from the other.
    // The remaining methods rely on this and test rich_ alone.
    explicit Editor(QWidget* w) : rich_(qobject_cast<QTextEdit*>(w)), plain_(qobject_cast<QPlainTextEdit*>(w))
    {
        if (!rich_ && !plain_)
            throw std::invalid_argument("The spell check needs a text box.");
    }
    QTextDocument* document() const { return rich_ ? rich_->document() : plain_->document(); }
    // Selects the word and shows it in blue, without changing its format.
    void mark(int start, int length)
    {
        QTextCursor c(document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        // An extra selection is a display layer of the widget, so the blue never enters the
        // document or its undo history. Setting a new list replaces the old one, so one word at
        // most is blue.
        QTextEdit::ExtraSelection blue;
        blue.cursor = c;
        blue.format.setForeground(QColor(0, 0, 255));
        setCursor(c);
        setExtra({blue});
    }
    void unmark()
    {
        setExtra({});
        // A fresh cursor stands at position 0, so the walk ends with nothing selected and the view
        // back at the start of the text.
        QTextCursor c(document());
        setCursor(c);
    }

  private:
    void setCursor(const QTextCursor& c)
    {
        if (rich_) {
            rich_->setTextCursor(c);
            rich_->ensureCursorVisible();
        } else {
            plain_->setTextCursor(c);
            plain_->ensureCursorVisible();
        }
    }
    void setExtra(const QList<QTextEdit::ExtraSelection>& s)
    {
        if (rich_)
            rich_->setExtraSelections(s);
        else
            plain_->setExtraSelections(s);
    }

    QTextEdit* rich_;
    QPlainTextEdit* plain_;
};

} // namespace

void CheckSpellingOf(QWidget* editorWidget, const SpellWalkHooks& hooks)
{
    Editor editor(editorWidget);
    auto& s = session();
    // Cleared at the start, since a flag left over from an earlier stopped walk would end this one
    // before its first word.
    s.gStopSpellCheck = false;
    // Words another workstation added since the last check count too.
    spell::SpellDictionary::shared().refresh(userDb());
    frmSpellCheckWord& dialog = frmSpellCheckWord::instance();

    // The document's plain text has one character per cursor position.
    QString text = editor.document()->toPlainText();
    int p = 0;
    // Stopping takes effect between words; a word already being handled is finished first. The
    // loop moves on only through word.next, so scanWord has to return a position beyond p.
    while (p < text.size() && !s.gStopSpellCheck && !(hooks.stopRequested && hooks.stopRequested())) {
        const spell::ScannedWord word = spell::scanWord(text, p);
        int next = word.next;
        const QString w = text.mid(word.start, word.length);
        editor.mark(word.start, word.length);
        if (hooks.checking)
            hooks.checking(w);
        // The scan can yield an empty word, for which neither the dictionary nor the dialog is
        // asked.
        if (!w.isEmpty()) {
            if (hooks.found)
                hooks.found(QString());
            // Lets the marked word and the cleared state appear before the look-up, and lets a
            // click on Stop be taken in.
            ui::ui().doEvents();
            if (dialog.Spellcheck(w)) {
                if (hooks.found)
                    hooks.found(QStringLiteral("Found"));
                ui::ui().doEvents();
            } else {
                if (hooks.found)
                    hooks.found(QStringLiteral("Not Found"));
                ui::ui().doEvents();
                // The walk waits here until the dialog closes. An empty ReplacementWord afterwards
                // leaves the text as it was.
                ui::ui().showModal(&dialog);
                const QString r = dialog.ReplacementWord;
                if (!r.isEmpty()) {
                    QTextCursor c(editor.document());
                    c.setPosition(word.start);
                    c.setPosition(word.start + word.length, QTextCursor::KeepAnchor);
                    c.insertText(r);
                    // The local copy gets the same change as the document. Without it each later
                    // position would be off by the difference in length, and the wrong characters
                    // would be marked and replaced.
                    text.replace(word.start, word.length, r);
                    // With a word of 3 characters at 4 and next at 8, a replacement of 5
                    // characters moves next to 10, so the walk goes on behind the new text and
                    // does not check it again.
                    next += int(r.size()) - word.length;
                    editor.mark(word.start, int(r.size()));
                }
            }
        }
        p = next;
    }
    editor.unmark();
}

frmSpellCheck::frmSpellCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpellCheck"));
    setWindowTitle(QStringLiteral("TALVIR Spell Check"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    txtText = ui::make<QTextEdit>(this, "txtText");
    cmdSpellCheck = ui::make<QPushButton>(this, "cmdSpellCheck", "&Check Spelling");
    cmdOptions = ui::make<QPushButton>(this, "cmdOptions", "&Options");
    // In a dialog, push buttons are otherwise pressed by Enter; here a check should start only
    // when its button is really used.
    for (QPushButton* b : {cmdSpellCheck, cmdOptions})
        b->setAutoDefault(false);

    fraChecking = ui::make<QGroupBox>(this, "fraChecking");
    Label4 = ui::make<QLabel>(fraChecking, "Label4", "Checking Word:");
    txtCheckWord = ui::make<QLineEdit>(fraChecking, "txtCheckWord");
    txtCheckWord->setReadOnly(true);
    lblFound = ui::make<QLabel>(fraChecking, "lblFound", "()");
    chkStop = ui::make<QCheckBox>(fraChecking, "chkStop", "S&top");
    auto* checking = new QHBoxLayout(fraChecking);
    checking->addWidget(Label4);
    checking->addWidget(txtCheckWord, 1);
    checking->addWidget(lblFound);
    checking->addWidget(chkStop);
    fraChecking->hide();

    fraDone = ui::make<QGroupBox>(this, "fraDone");
    lblDone = ui::make<QLabel>(fraDone, "lblDone", "Spell Check done.");
    (new QHBoxLayout(fraDone))->addWidget(lblDone);
    fraDone->hide();

    tmrStartSpell = ui::make<QTimer>(this, "tmrStartSpell");
    tmrStartSpell->setInterval(200);
    tmrDone = ui::make<QTimer>(this, "tmrDone");
    tmrDone->setInterval(1000);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSpellCheck);
    buttons->addWidget(cmdOptions);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtText, 1);
    layout->addWidget(fraChecking);
    layout->addWidget(fraDone);
    layout->addLayout(buttons);
    resize(560, 400);

    ui::setTabOrder({txtText, cmdSpellCheck, cmdOptions, chkStop});

    connect(cmdSpellCheck, &QPushButton::clicked, this, &frmSpellCheck::CheckSpelling);
    connect(cmdOptions, &QPushButton::clicked, this, &frmSpellCheck::cmdOptions_Click);
    connect(tmrStartSpell, &QTimer::timeout, this, [this] {
        // Stopped before the check starts: the walk processes events, so a running timer could
        // fire again and start a second walk inside the first.
        tmrStartSpell->stop();
        CheckSpelling();
    });
}

void frmSpellCheck::CheckSpelling()
{
    fraChecking->show();
    // Events are handled during the walk, so the button must be off or a second click would start
    // a nested check.
    cmdSpellCheck->setEnabled(false);
    // A tick left from the last run would make stopRequested true at once and end the walk before
    // its first word.
    chkStop->setChecked(false);
    ui::ui().setBusy(true);
    ui::ui().doEvents();
    SpellWalkHooks hooks;
    hooks.stopRequested = [this] { return chkStop->isChecked(); };
    hooks.checking = [this](const QString& w) { txtCheckWord->setText(w); };
    hooks.found = [this](const QString& state) { lblFound->setText(state); };
    try {
        CheckSpellingOf(txtText, hooks);
    } catch (const std::exception& e) {
        // The busy state ends before the message is shown, as the user has to answer it; the
        // clean-up below then runs after success and failure alike.
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The spell check could not read the dictionary."), e);
    }
    txtCheckWord->clear();
    fraChecking->hide();
    fraDone->show();
    cmdSpellCheck->setEnabled(true);
    ui::ui().setBusy(false);
    close();
}

// Changes the caller's string in place and also returns it. Each listed sign becomes one space, so
// length and positions stay the same: "T2-w," becomes "T -w ". The hyphen is not in the list and
// stays, while an apostrophe splits "don't" into "don t".
QString frmSpellCheck::BlankPunctuation(QString& text)
{
    static const QString kSigns = QStringLiteral("0123456789!#$%^&*()+{}|;/<>?\\:',.[]~@`");
    for (QChar& c : text)
        if (kSigns.contains(c))
            c = u' ';
    return text;
}

void frmSpellCheck::cmdOptions_Click()
{
    auto* options = new frmSpellCheckOptions(this);
    // The window is modeless, so this method returns while it is still open; deleting itself on
    // close is what ends its life before the parent's.
    options->setAttribute(Qt::WA_DeleteOnClose);
    ui::ui().showModeless(options);
}

} // namespace talvir
