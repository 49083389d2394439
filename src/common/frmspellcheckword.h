#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace talvir {

// The word dialog of the spell check. A driver asks it about one word with
// Spellcheck; for a word that is not in the dictionary the driver shows it
// modally and then reads ReplacementWord: the word the user chose, or empty
// when the word stays as it is (ignored, added to the dictionary, stopped or
// closed). Half a second after a miss the dialog lists the dictionary's
// words that sound alike and, ranked by distance, the close ones.
class frmSpellCheckWord : public QDialog {
    Q_OBJECT
  public:
    // The one instance, created on first use and kept, hidden, between words.
    static frmSpellCheckWord& instance();

    // True when the word is in the dictionary. Otherwise the dialog is made
    // ready to be shown for it.
    bool Spellcheck(const QString& workStr);
    QString ReplacementWord;

    // The candidate load, run by tmrSuggest after a miss.
    void LoadSuggestions();

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmSpellCheckWord(QWidget* parent = nullptr);
    void LdVal_Change();
    void LdVal_Scroll();
    void cmdChange_Click();
    void cmdIgnore_Click();
    void cmdAdd_Click();
    void cmdStopSpellCheck_Click();
    void cmdOptions_Click();
    void chooseEntry(QListWidget* list);
    void setDictionaryButtons();
    void hideWith(const QString& replacement);

    bool stopLoad_ = false;

    QLabel* Label1;
    QLineEdit* txtBadWord;
    QLabel* Label3;
    QLineEdit* txtReplace;
    QLabel* lblSugg;
    QLabel* lblSoundex;
    QListWidget* lstSuggestions;
    QLabel* Label4;
    QListWidget* lstLdMatches;
    QLabel* Label2;
    QScrollBar* LdVal;
    QLabel* lblLDVal;
    QPushButton* cmdChange;
    QPushButton* cmdIgnore;
    QPushButton* cmdAdd;
    QPushButton* cmdOptions;
    QPushButton* cmdStopSpellCheck;
    QTimer* tmrSuggest;
};

} // namespace talvir
