#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;

namespace talvir {

// What a driver of the spell check shows while the text is walked.
struct SpellWalkHooks {
    // The driver's own Stop box: true ends the walk before the next word.
    std::function<bool()> stopRequested;
    // The word about to be looked up.
    std::function<void(const QString& word)> checking;
    // "" while the word is looked up, then "Found" or "Not Found".
    std::function<void(const QString& state)> found;
};

// Checks the text of an editor (a QTextEdit or a QPlainTextEdit) word by
// word through the word dialog: each word (a run of the letters A-Z and
// a-z) is shown in blue while it is checked; a word not in the dictionary
// shows the dialog modally, and the replacement the user chose takes the
// place of that word alone, never of the same letters elsewhere. The
// editor's own formatting is left as it was. Ends at the end of the text,
// when the word dialog's Stop was pressed, or when the hook says so.
// Errors of the dictionary reach the caller.
void CheckSpellingOf(QWidget* editor, const SpellWalkHooks& hooks = {});

// The stand-alone spell-check window over a rich-text box of its own.
class frmSpellCheck : public QDialog {
    Q_OBJECT
  public:
    explicit frmSpellCheck(QWidget* parent = nullptr);
    // Walks the text box; at the end the window closes.
    void CheckSpelling();
    // Replaces every digit and punctuation sign of a fixed set by a blank, in
    // the caller's text too; returns the changed text.
    static QString BlankPunctuation(QString& text);

  private:
    void cmdOptions_Click();

    QTextEdit* txtText;
    QPushButton* cmdSpellCheck;
    QPushButton* cmdOptions;
    QGroupBox* fraChecking;
    QLabel* Label4;
    QLineEdit* txtCheckWord;
    QLabel* lblFound;
    QCheckBox* chkStop;
    QGroupBox* fraDone;
    QLabel* lblDone;
    QTimer* tmrStartSpell;
    QTimer* tmrDone;
};

} // namespace talvir
