/*
 * Puts stored texts into the result editor and runs its spell check, dictation button and result
 * e-mail. The free functions act on the widgets they are handed and keep nothing between calls.
 * CodedPicker does hold state: open() has to run first, as it sets the section, the source of the
 * list and the receiver of the choice. After that fill() keeps texts_ in step with the grid, so
 * one row number serves both, and textOfRow() reads a missing text only when a row is previewed or
 * chosen. What these reads throw is caught here and shown as a message.
 */
#include "resultentry/resultaids.h"
#include "common/frmspellcheck.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextEdit>

namespace talvir::resultentry {

namespace {

// Replaces the editor's whole text in one undoable step, so Ctrl+Z brings the
// typed text back.
void replaceText(QTextEdit* editor, const QString& text)
{
    QTextCursor c(editor->document());
    c.beginEditBlock();
    // Inserting over a selection is a removal and an insertion, which the edit block joins.
    // QTextEdit::setPlainText would instead drop the undo history.
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
}

// Adds a coded text at the end of the editor's text, after the line breaks asked for.
void appendToEditor(QTextEdit* editor, const QString& text, int lineBreaks)
{
    QTextCursor c(editor->document());
    // A new cursor stands at the start of the document, so without this move the text would land
    // before what is already typed.
    c.movePosition(QTextCursor::End);
    c.insertText(QString(lineBreaks, u'\n') + text);
}

} // namespace

std::optional<CodedText> loadNormalResult(QTextEdit* editor, const CodedFilter& filter,
                                          const std::function<void(const QList<CodedText>&)>& pick)
{
    QList<CodedText> fitting;
    try {
        fitting = normalResults(userDb(), filter.revenueId, filter.searchText, filter.examId, filter.radiologistId,
                                filter.sex);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The normal results could not be read."), e);
        return std::nullopt;
    }
    // Both replacing cases go on to putNormalResult, which looks at the editor itself to decide
    // whether to ask. Pick answers none because nothing is inserted until the user has chosen from
    // the list. The first() below relies on an empty list never reaching it.
    switch (normalResultAction(int(fitting.size()), editor->toPlainText())) {
    case NormalResultAction::Nothing:
        return std::nullopt;
    case NormalResultAction::Pick:
        if (pick)
            pick(fitting);
        return std::nullopt;
    case NormalResultAction::Replace:
    case NormalResultAction::AskThenReplace:
        break;
    }
    if (!putNormalResult(editor, fitting.first().text))
        return std::nullopt;
    return fitting.first();
}

bool putNormalResult(QTextEdit* editor, const QString& text)
{
    // Text of only spaces and line breaks counts as empty and is replaced without a question. Any
    // answer but Yes keeps the typed text.
    if (!editor->toPlainText().trimmed().isEmpty() &&
        ui::DiscardQuestion(replaceTypedTextQuestion()) != ui::Answer::Yes)
        return false;
    replaceText(editor, text);
    return true;
}

void insertCoded(QTextEdit* editor, QLineEdit* codeBox, const CodedText& coded, int lineBreaks)
{
    // The text is added to what is there, but the code box is overwritten: after two insertions it
    // holds the second code alone.
    appendToEditor(editor, coded.text, lineBreaks);
    if (codeBox)
        codeBox->setText(coded.code);
}

bool insertCodedByCode(QTextEdit* editor, QLineEdit* codeBox, const QString& revenueId, const QString& code,
                       bool onNewLine)
{
    std::optional<CodedText> coded;
    try {
        coded = codedTextByCode(userDb(), revenueId, code);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The coded interpretation could not be read."), e);
        return false;
    }
    // A code that is not found is told apart from a failed read, which has already returned above
    // with its own message.
    if (!coded) {
        ui::MsgBox(QStringLiteral("There is no coded interpretation %1 in this section.").arg(code.trimmed()),
                   ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    insertCoded(editor, codeBox, *coded, onNewLine ? 1 : 0);
    return true;
}

void spellCheckResult(QTextEdit* editor, QAbstractButton* stopBox, QLineEdit* wordBox)
{
    SpellWalkHooks hooks;
    if (stopBox) {
        // A tick left from an earlier run would make stopRequested true at the first word.
        stopBox->setChecked(false);
        stopBox->show();
        hooks.stopRequested = [stopBox] { return stopBox->isChecked(); };
    }
    if (wordBox)
        hooks.checking = [wordBox](const QString& w) { wordBox->setText(w); };
    ui::ui().setBusy(true);
    try {
        CheckSpellingOf(editor, hooks);
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The spell check could not read the dictionary."), e);
    }
    ui::ui().setBusy(false);
    // The catch above does not return, so the word box is cleared and the stop box hidden after a
    // failed check too.
    if (wordBox)
        wordBox->clear();
    if (stopBox)
        stopBox->hide();
}

void pressDictate(Dictation& dictation, QAbstractButton* button)
{
    QString message;
    if (!dictation.toggle(&message) && !message.isEmpty())
        ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Information);
    // The caption is taken from the dictation's state and not from the press, so it is set again
    // even when the toggle was refused.
    if (button)
        button->setText(dictation.caption());
}

QString resultEmailedMessage()
{
    return QStringLiteral("The result has been e-mailed to the patient.");
}

bool emailResult(const QString& sectionNumber, const QString& hospNum, const QString& requestNum, const QString& idNum)
{
    ui::ui().setBusy(true);
    // A result mailed to the patient counts as its release, as a mail of a
    // charged request from the worklist does.
    const bool sent = ModFunc::EmailResultAsPdf(sectionNumber, hospNum, requestNum, idNum, true);
    // The busy state ends before the message box opens. When nothing was sent, only false goes
    // back to the caller.
    ui::ui().setBusy(false);
    if (sent)
        ui::MsgBox(resultEmailedMessage(), ui::Buttons::OK, ui::Icon::Information);
    return sent;
}

// --- The coded interpretations to choose from ------------------------------

CodedPicker::CodedPicker(QLineEdit* search, QTableWidget* grid, QTextEdit* preview, QObject* parent)
    : QObject(parent), search_(search), grid_(grid), preview_(preview)
{
    // The description takes the width; the code and a leading selector column keep theirs.
    const int codeColumn = grid_->columnCount() - 1;
    QHeaderView* header = grid_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(codeColumn - 1, QHeaderView::Stretch);
    header->setSectionResizeMode(codeColumn, QHeaderView::ResizeToContents);
    // A code column of 2 means a three-column grid, whose column 0 is the narrow selector. In a
    // two-column grid column 0 is the description and must keep its stretch.
    if (codeColumn == 2)
        grid_->setColumnWidth(0, 14);
    // textEdited fires for the user's typing only, not for setText, so text set by code starts no
    // search.
    connect(search_, &QLineEdit::textEdited, this, &CodedPicker::search);
    connect(grid_, &QTableWidget::currentCellChanged, this, &CodedPicker::preview);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { choose(true); });
}

void CodedPicker::open(Lister lister, const QList<CodedText>& texts, const QString& revenueId, Chosen chosen)
{
    // All three members are set before the list is filled, because filling ends in preview(),
    // which may read a text with revenueId_.
    lister_ = std::move(lister);
    chosen_ = std::move(chosen);
    revenueId_ = revenueId;
    preview_->clear();
    if (lister_) {
        // The first list is already filtered by whatever the search box holds at this moment.
        search();
        search_->show();
    } else {
        fill(texts);
        // A short list needs no search box.
        if (texts.size() < 20)
            search_->hide();
    }
    // isVisibleTo asks whether the box would show once its window does, so the focus is also
    // chosen rightly before the window is on screen.
    if (search_->isVisibleTo(search_->window()))
        search_->setFocus();
    else
        grid_->setFocus();
}

void CodedPicker::fill(const QList<CodedText>& texts)
{
    texts_ = texts;
    // Blocked, the grid cannot run preview() while its rows are half replaced. The one call at the
    // end is also needed because row 0 may stay current while its text has changed.
    const QSignalBlocker block(grid_);
    const int codeColumn = grid_->columnCount() - 1;
    grid_->setRowCount(int(texts_.size()));
    for (int r = 0; r < texts_.size(); ++r) {
        grid_->setItem(r, codeColumn - 1, new QTableWidgetItem(texts_[r].description));
        grid_->setItem(r, codeColumn, new QTableWidgetItem(texts_[r].code));
    }
    if (!texts_.isEmpty())
        grid_->setCurrentCell(0, codeColumn - 1);
    preview();
}

void CodedPicker::search()
{
    if (!lister_)
        return;
    // A typed apostrophe is kept as the system keeps it, a backquote.
    QString typed = search_->text();
    if (typed.contains(u'\'')) {
        typed.replace(u'\'', u'`');
        const QSignalBlocker block(search_);
        search_->setText(typed);
    }
    try {
        // If the lister throws, fill() is not reached and the previous list stays as it was.
        fill(lister_(typed));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The coded interpretations could not be listed."), e);
    }
}

std::optional<CodedText> CodedPicker::textOfRow(int row)
{
    if (row < 0 || row >= texts_.size())
        return std::nullopt;
    // A reference, so that a text read here stays in texts_ and the next visit to the row needs no
    // read. Read errors pass to the caller.
    CodedText& t = texts_[row];
    if (t.text.isEmpty()) {
        const std::optional<CodedText> read = codedTextByCode(userDb(), revenueId_, t.code);
        if (!read)
            return std::nullopt;
        t.text = read->text;
    }
    return t;
}

void CodedPicker::preview()
{
    try {
        const std::optional<CodedText> t = textOfRow(grid_->currentRow());
        preview_->setPlainText(t ? t->text : QString());
    } catch (const std::exception& e) {
        // Cleared so that the text of the row shown before is not taken for this one's.
        preview_->clear();
        ui::ui().showError(QStringLiteral("The coded interpretation could not be read."), e);
    }
}

void CodedPicker::choose(bool onNewLine)
{
    const int row = grid_->currentRow();
    // Checked here although textOfRow() checks it too, so that no selection and a code no longer
    // found get different messages.
    if (row < 0 || row >= texts_.size()) {
        ui::MsgBox(QStringLiteral("No selected data"), ui::Buttons::OK);
        return;
    }
    std::optional<CodedText> chosen;
    try {
        chosen = textOfRow(row);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The coded interpretation could not be read."), e);
        return;
    }
    if (!chosen) {
        ui::MsgBox(QStringLiteral("There is no coded interpretation %1 in this section.").arg(texts_[row].code),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // The panel closes before the text is delivered. `chosen` is a copy, so it no longer depends
    // on the list. The refusals above return earlier and leave the panel open.
    if (closed)
        closed();
    if (chosen_)
        chosen_(*chosen, onNewLine);
}

bool CodedPicker::key(QObject* watched, int key, Qt::KeyboardModifiers modifiers)
{
    // False leaves the key to the caller, as do the keys of the two widgets not handled below.
    if (watched != search_ && watched != grid_)
        return false;
    if (key == Qt::Key_Escape) {
        if (closed)
            closed();
        return true;
    }
    if (watched == search_ && key == Qt::Key_Down) {
        grid_->setFocus();
        return true;
    }
    if (watched == grid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        choose(false);
        return true;
    }
    // Shift must be the only modifier; a plain Up still moves through the rows. A hidden search
    // box is not given the focus.
    if (watched == grid_ && key == Qt::Key_Up && modifiers == Qt::ShiftModifier && search_->isVisible()) {
        search_->setFocus();
        return true;
    }
    return false;
}

} // namespace talvir::resultentry
