#pragma once
#include "resultentry/codedtext.h"
#include "resultentry/dictation.h"
#include <QDialog>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;

// The aids of the result editor, as the result window's buttons run them:
// the normal result, the coded interpretations inserted by the picker or by
// code, the spell check of the typed text, dictation and the result e-mail.
// Each acts on the editor it is handed and says in a message what went wrong.
namespace talvir::resultentry {

// What the normal result and the coded picker are filtered by.
struct CodedFilter {
    QString revenueId, searchText, examId, radiologistId;
    QString sex; // "M", else female
};

// "Normal Result": the normal texts that fit the exam, the radiologist and
// the sex. One that fits replaces the editor's text (after a question when
// text was typed); several are listed to choose from; none leaves the editor
// as it is. Answers the text put in, none when nothing changed.
std::optional<CodedText> loadNormalResult(QTextEdit* editor, const CodedFilter& filter);

// "Insert Template": the coded interpretation picker; its choice is appended
// to the editor's text and its code written into codeBox.
void insertCodedInterpretation(QTextEdit* editor, QLineEdit* codeBox, const CodedFilter& filter);

// A coded interpretation of the section by its code, appended to the editor's
// text (after a line break when onNewLine) and its code written into codeBox.
// False, with a message, when the section has no such code.
bool insertCodedByCode(QTextEdit* editor, QLineEdit* codeBox, const QString& revenueId, const QString& code,
                       bool onNewLine);

// "Spell Check": the editor's words checked against the dictionary; a word
// the user replaces changes there alone. stopBox, when given, ends the check
// before the next word once ticked; wordBox shows the word being checked.
void spellCheckResult(QTextEdit* editor, QAbstractButton* stopBox = nullptr, QLineEdit* wordBox = nullptr);

// "Dictate" / "Stop": one press of the button; the caption follows the
// state. Without a recogniser the message says dictation is not available.
void pressDictate(Dictation& dictation, QAbstractButton* button);

// E-mails the request's verified result to the patient's addresses as a PDF
// and marks it released; says so when it was sent. Refusals and failures are
// shown by the mail itself.
bool emailResult(const QString& sectionNumber, const QString& hospNum, const QString& requestNum, const QString& idNum);
QString resultEmailedMessage();

// The coded interpretations to choose from (the picker of "Insert
// Template", and the normal texts when more than one fits): a search box
// that lists afresh as it is typed in, the list, and a preview of the
// highlighted text. A double-click takes the highlighted text on a new line,
// Enter straight after the result's text; Esc takes none.
class frmCodedInterpretations : public QDialog {
    Q_OBJECT
  public:
    using Lister = std::function<QList<CodedText>(const QString& search)>;
    // Without a lister the list is fixed and the search box hidden.
    frmCodedInterpretations(const QString& caption, QList<CodedText> texts, Lister lister, const QString& revenueId,
                            QWidget* parent = nullptr);
    // The chosen text (read by its code when the list had none); none when
    // the list was closed without a choice.
    std::optional<CodedText> chosen() const { return chosen_; }
    // How it was chosen: a double-click puts it on a new line.
    bool onNewLine() const { return onNewLine_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fill(const QList<CodedText>& texts);
    void search();
    void preview();
    void choose(bool onNewLine);
    std::optional<CodedText> textOfRow(int row);

    QList<CodedText> texts_;
    Lister lister_;
    QString revenueId_;
    std::optional<CodedText> chosen_;
    bool onNewLine_ = false;
    QLabel* lblSearch;
    QLineEdit* txtInterpretSearch;
    QTableWidget* grdInterpretations;
    QLabel* lblPreview;
    QTextEdit* txtInterpretPreview;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;
};

} // namespace talvir::resultentry
