#pragma once
#include "resultentry/codedtext.h"
#include "resultentry/dictation.h"
#include <QObject>
#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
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
// the sex. One that fits is put in by putNormalResult; several are handed to
// `pick` to be listed; none leaves the editor as it is. Answers the text put
// in, none when nothing changed (yet).
std::optional<CodedText> loadNormalResult(QTextEdit* editor, const CodedFilter& filter,
                                          const std::function<void(const QList<CodedText>&)>& pick);
// Replaces the editor's text by a normal text, after a question when text was
// typed (No keeps it). One undo step brings the typed text back.
bool putNormalResult(QTextEdit* editor, const QString& text);

// A coded interpretation appended to the editor's text (after lineBreaks
// line breaks) and its code written into codeBox.
void insertCoded(QTextEdit* editor, QLineEdit* codeBox, const CodedText& coded, int lineBreaks);

// A coded interpretation of the section by its code, inserted as above.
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

// The coded interpretations to choose from, on a window's picker panel (a
// search box, the list whose last column holds the code, and a preview):
// the search box lists afresh as it is typed in, the preview follows the
// highlighted row, a double-click takes it on a new line and Enter straight
// after the result's text, Esc closes the panel.
class CodedPicker : public QObject {
    Q_OBJECT
  public:
    using Lister = std::function<QList<CodedText>(const QString& search)>;
    using Chosen = std::function<void(const CodedText& coded, bool onNewLine)>;

    CodedPicker(QLineEdit* search, QTableWidget* grid, QTextEdit* preview, QObject* parent = nullptr);

    // Lists the section's texts through `lister` (the search box shown), or
    // the fixed `texts` (the search box hidden for fewer than twenty); the
    // choice goes to `chosen`.
    void open(Lister lister, const QList<CodedText>& texts, const QString& revenueId, Chosen chosen);
    // The panel's keys; true when handled.
    bool key(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    // Takes the highlighted row ("No selected data" without one).
    void choose(bool onNewLine);
    // Run when the panel is to close (Esc, a choice).
    std::function<void()> closed;

  private:
    void fill(const QList<CodedText>& texts);
    void search();
    void preview();
    std::optional<CodedText> textOfRow(int row);

    QLineEdit* search_;
    QTableWidget* grid_;
    QTextEdit* preview_;
    QList<CodedText> texts_;
    Lister lister_;
    Chosen chosen_;
    QString revenueId_;
};

} // namespace talvir::resultentry
