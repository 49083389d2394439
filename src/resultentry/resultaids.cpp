#include "resultentry/resultaids.h"
#include "common/frmspellcheck.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvir::resultentry {

namespace {

// Replaces the editor's whole text in one undoable step, so Ctrl+Z brings the
// typed text back.
void replaceText(QTextEdit* editor, const QString& text)
{
    QTextCursor c(editor->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
}

// Adds a coded text at the end of the editor's text, after a line break when asked.
void appendToEditor(QTextEdit* editor, const QString& text, bool onNewLine)
{
    QTextCursor c(editor->document());
    c.movePosition(QTextCursor::End);
    c.insertText(onNewLine ? u'\n' + text : text);
}

} // namespace

std::optional<CodedText> loadNormalResult(QTextEdit* editor, const CodedFilter& filter)
{
    QList<CodedText> fitting;
    try {
        fitting = normalResults(userDb(), filter.revenueId, filter.searchText, filter.examId, filter.radiologistId,
                                filter.sex);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The normal results could not be read."), e);
        return std::nullopt;
    }
    std::optional<CodedText> chosen;
    switch (normalResultAction(int(fitting.size()), editor->toPlainText())) {
    case NormalResultAction::Nothing:
        return std::nullopt;
    case NormalResultAction::Replace:
    case NormalResultAction::AskThenReplace:
        chosen = fitting.first();
        break;
    case NormalResultAction::Pick: {
        frmCodedInterpretations list(QStringLiteral("Normal Result"), fitting, {}, filter.revenueId, editor->window());
        ui::ui().showModal(&list);
        chosen = list.chosen();
        break;
    }
    }
    if (!chosen)
        return std::nullopt;
    if (!editor->toPlainText().trimmed().isEmpty() &&
        ui::MsgBox(replaceTypedTextQuestion(), ui::Buttons::YesNo, ui::Icon::Question, QString(), ui::Answer::No) !=
            ui::Answer::Yes)
        return std::nullopt;
    replaceText(editor, chosen->text);
    return chosen;
}

void insertCodedInterpretation(QTextEdit* editor, QLineEdit* codeBox, const CodedFilter& filter)
{
    const CodedFilter f = filter;
    frmCodedInterpretations picker(
        QStringLiteral("Coded Interpretations"), {},
        [f](const QString& search) {
            return codedInterpretations(userDb(), f.revenueId, search, f.examId, f.radiologistId, f.sex);
        },
        filter.revenueId, editor->window());
    ui::ui().showModal(&picker);
    const std::optional<CodedText> chosen = picker.chosen();
    if (!chosen)
        return;
    appendToEditor(editor, chosen->text, picker.onNewLine());
    if (codeBox)
        codeBox->setText(chosen->code);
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
    if (!coded) {
        ui::MsgBox(QStringLiteral("There is no coded interpretation %1 in this section.").arg(code.trimmed()),
                   ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    appendToEditor(editor, coded->text, onNewLine);
    if (codeBox)
        codeBox->setText(coded->code);
    return true;
}

void spellCheckResult(QTextEdit* editor, QAbstractButton* stopBox, QLineEdit* wordBox)
{
    SpellWalkHooks hooks;
    if (stopBox) {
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
    ui::ui().setBusy(false);
    if (sent)
        ui::MsgBox(resultEmailedMessage(), ui::Buttons::OK, ui::Icon::Information);
    return sent;
}

// --- The coded interpretations to choose from ------------------------------

frmCodedInterpretations::frmCodedInterpretations(const QString& caption, QList<CodedText> texts, Lister lister,
                                                 const QString& revenueId, QWidget* parent)
    : QDialog(parent), lister_(std::move(lister)), revenueId_(revenueId)
{
    setObjectName(QStringLiteral("frmCodedInterpretations"));
    setWindowTitle(caption);
    lblSearch = ui::make<QLabel>(this, "lblSearch", QStringLiteral("Search :"));
    txtInterpretSearch = ui::make<QLineEdit>(this, "txtInterpretSearch");
    grdInterpretations = ui::make<QTableWidget>(this, "grdInterpretations");
    grdInterpretations->setColumnCount(2);
    grdInterpretations->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Code")});
    grdInterpretations->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInterpretations->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInterpretations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInterpretations->verticalHeader()->hide();
    grdInterpretations->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdInterpretations->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lblPreview = ui::make<QLabel>(this, "lblPreview", QStringLiteral("Preview : "));
    txtInterpretPreview = ui::make<QTextEdit>(this, "txtInterpretPreview");
    txtInterpretPreview->setReadOnly(true);
    txtInterpretPreview->setFocusPolicy(Qt::NoFocus);
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", QStringLiteral("&Select"));
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdSelect->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(txtInterpretSearch, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(grdInterpretations, 2);
    layout->addWidget(lblPreview);
    layout->addWidget(txtInterpretPreview, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdCancel}));
    ui::setTabOrder({txtInterpretSearch, grdInterpretations, cmdSelect, cmdCancel});
    resize(600, 460);

    txtInterpretSearch->installEventFilter(this);
    grdInterpretations->installEventFilter(this);
    connect(txtInterpretSearch, &QLineEdit::textChanged, this, &frmCodedInterpretations::search);
    connect(grdInterpretations, &QTableWidget::currentCellChanged, this, &frmCodedInterpretations::preview);
    connect(grdInterpretations, &QTableWidget::cellDoubleClicked, this, [this] { choose(true); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { choose(true); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (lister_)
        search();
    else
        fill(texts);
    // A short fixed list needs no search box.
    const bool searchable = bool(lister_);
    lblSearch->setVisible(searchable);
    txtInterpretSearch->setVisible(searchable);
    if (searchable)
        txtInterpretSearch->setFocus();
    else
        grdInterpretations->setFocus();
}

void frmCodedInterpretations::fill(const QList<CodedText>& texts)
{
    texts_ = texts;
    grdInterpretations->setRowCount(int(texts_.size()));
    for (int r = 0; r < texts_.size(); ++r) {
        grdInterpretations->setItem(r, 0, new QTableWidgetItem(texts_[r].description));
        grdInterpretations->setItem(r, 1, new QTableWidgetItem(texts_[r].code));
    }
    if (!texts_.isEmpty())
        grdInterpretations->setCurrentCell(0, 0);
    preview();
}

void frmCodedInterpretations::search()
{
    // A typed apostrophe is kept as the system keeps it, a backquote.
    QString typed = txtInterpretSearch->text();
    if (typed.contains(u'\'')) {
        typed.replace(u'\'', u'`');
        const QSignalBlocker block(txtInterpretSearch);
        txtInterpretSearch->setText(typed);
    }
    try {
        fill(lister_(typed));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The coded interpretations could not be listed."), e);
    }
}

std::optional<CodedText> frmCodedInterpretations::textOfRow(int row)
{
    if (row < 0 || row >= texts_.size())
        return std::nullopt;
    CodedText& t = texts_[row];
    if (t.text.isEmpty()) {
        const std::optional<CodedText> read = codedTextByCode(userDb(), revenueId_, t.code);
        if (!read)
            return std::nullopt;
        t.text = read->text;
    }
    return t;
}

void frmCodedInterpretations::preview()
{
    try {
        const std::optional<CodedText> t = textOfRow(grdInterpretations->currentRow());
        txtInterpretPreview->setPlainText(t ? t->text : QString());
    } catch (const std::exception& e) {
        txtInterpretPreview->clear();
        ui::ui().showError(QStringLiteral("The coded interpretation could not be read."), e);
    }
}

void frmCodedInterpretations::choose(bool onNewLine)
{
    const int row = grdInterpretations->currentRow();
    if (row < 0 || row >= texts_.size()) {
        ui::MsgBox(QStringLiteral("No selected data"), ui::Buttons::OK);
        return;
    }
    try {
        chosen_ = textOfRow(row);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The coded interpretation could not be read."), e);
        return;
    }
    if (!chosen_) {
        ui::MsgBox(QStringLiteral("There is no coded interpretation %1 in this section.").arg(texts_[row].code),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    onNewLine_ = onNewLine;
    accept();
}

bool frmCodedInterpretations::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtInterpretSearch && key->key() == Qt::Key_Down) {
            grdInterpretations->setFocus();
            return true;
        }
        if (watched == grdInterpretations) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                choose(false);
                return true;
            }
            if (key->key() == Qt::Key_Up && key->modifiers() == Qt::ShiftModifier && txtInterpretSearch->isVisible()) {
                txtInterpretSearch->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir::resultentry
