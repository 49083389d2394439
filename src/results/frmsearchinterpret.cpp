/*
 * Lets the user pick a coded interpretation for a request, previews its text and appends it to the
 * caller's result text. The caller fills hidden controls through the setters and supplies
 * callbacks, then calls showPicker, which resets the form, reads the list and shows it.
 * RefreshList passes those hidden values and the search text to the database, and FormatListGrid
 * then makes the first row current and previews it. Moving through the grid writes the row's text
 * into the search box, so signal blockers and the SearchTyped flag keep such changes apart from
 * typing. cmdSelect_Click reads the text again by its code and hands it over through the
 * callbacks.
 */
#include "results/frmsearchinterpret.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/interpretationrules.h"
#include "results/masterdata.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using results::twips;

namespace {

// A stored result text as a result form shows it: backquotes are the
// apostrophes the text was stored with.
QString resultText(const QString& stored)
{
    // QString::replace changes the string in place, so it works on a copy: "patient`s" becomes
    // "patient's".
    QString t = stored;
    return t.replace(u'`', u'\'');
}

} // namespace

frmSearchInterpret& frmSearchInterpret::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmSearchInterpret> form;
    if (!form)
        form = new frmSearchInterpret();
    return *form;
}

frmSearchInterpret::frmSearchInterpret(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchInterpret"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = ui::make<QFrame>(this, QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::StyledPanel);
    lblHospital = ui::make<QLabel>(Shape2, QStringLiteral("lblHospital"));
    lblSTitle = ui::make<QLabel>(Shape2, QStringLiteral("lblSTitle"));
    QFont titleFont = lblSTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblSTitle->setFont(titleFont);
    lblTitle = ui::make<QLabel>(Shape2, QStringLiteral("lblTitle"));
    auto* band = new QVBoxLayout(Shape2);
    band->addWidget(lblHospital);
    band->addWidget(lblSTitle);
    band->addWidget(lblTitle);

    txtSearchStr = results::newLineEdit(this, "txtSearchStr");
    txtSearchStr->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearchStr, ModFunc::UpperKeyAscii);
    chkAutoSearch = ui::make<QCheckBox>(this, QStringLiteral("chkAutoSearch"), QStringLiteral("AutoSearch"));
    chkViewAll = ui::make<QCheckBox>(this, QStringLiteral("chkViewAll"), QStringLiteral("View All"));
    chkViewAll->setEnabled(false);

    fraDispWinFrame = ui::make<QGroupBox>(this, QStringLiteral("fraDispWinFrame"), QStringLiteral("Records List"));
    grdDispWindow = results::newListGrid(fraDispWinFrame, "grdDispWindow");
    grdDispWindow->installEventFilter(this);
    (new QVBoxLayout(fraDispWinFrame))->addWidget(grdDispWindow);

    auto* previewHeading = new QLabel(QStringLiteral("Interpretation Preview"), this);
    lblPrevInter = ui::make<QLabel>(this, QStringLiteral("lblPrevInter"));
    lblPrevInter->setWordWrap(true);
    lblPrevInter->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrevInter->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPrevInter->setAutoFillBackground(true);
    lblPrevInter->setStyleSheet(QStringLiteral("#lblPrevInter { background: #e4e4e4; padding: 4px; }"));
    lblPrevInter->setMinimumHeight(140);

    cmdSelect = results::newButton(this, "cmdSelect", QStringLiteral("&Select"));
    cmdCancel = results::newButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    // Hidden at all times: the radiologist row and the hand-over labels.
    lblRadiologist = new QLabel(QStringLiteral("Radiologist :"), this);
    txtRadio = results::newLineEdit(this, "txtRadio");
    txtRadioID = results::newLineEdit(this, "txtRadioID");
    cmdRadio = results::newButton(this, "cmdRadio", QStringLiteral("..."));
    lblIndicator = ui::make<QLabel>(this, QStringLiteral("lblIndicator"));
    lblExamID = ui::make<QLabel>(this, QStringLiteral("lblExamID"));
    lblGender = ui::make<QLabel>(this, QStringLiteral("lblGender"));
    // These controls hold values although they are never seen: RefreshList reads the exam, sex and
    // radiologist code from them, and cmdSelect_Click reads the caller's tag.
    for (QWidget* w : std::initializer_list<QWidget*>{lblRadiologist, txtRadio, txtRadioID, cmdRadio, lblIndicator,
                                                      lblExamID, lblGender})
        w->setVisible(false);

    auto* search = new QHBoxLayout;
    search->addWidget(txtSearchStr, 1);
    search->addWidget(chkAutoSearch);
    search->addWidget(chkViewAll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addLayout(search);
    layout->addWidget(fraDispWinFrame, 2);
    layout->addWidget(previewHeading);
    layout->addWidget(lblPrevInter, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdCancel}));
    // 200 + 4500 + 1000 makes 5700 twips, where 4500 and 1000 are the column widths set in
    // FormatListGrid; 120 pixels are added for margins.
    resize(twips(200 + 4500 + 1000) + 120, 560);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdRadio, &QPushButton::clicked, this, [this] { cmdRadio_Click(); });
    connect(chkAutoSearch, &QCheckBox::toggled, this, [this](bool on) { AutoSearchOn = on; });
    connect(chkViewAll, &QCheckBox::toggled, this, [this] { RefreshList(); });
    // textChanged also fires when code sets the text, which is why the handler checks SearchTyped
    // first.
    connect(txtSearchStr, &QLineEdit::textChanged, this, [this] { txtSearchStr_Change(); });
    connect(grdDispWindow, &QTableWidget::currentCellChanged, this, [this] { grdDispWindow_RowColChange(); });
    connect(grdDispWindow, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
}

// A completed Select clears the tag, so it has to be set again before each showing that is to
// insert text.
void frmSearchInterpret::setCallerTag(const QString& tag)
{
    lblIndicator->setText(tag);
}

// Exam, sex and radiologist code are not reset by Form_Load. They stay from one showing to the
// next until the caller overwrites them.
void frmSearchInterpret::setExamID(const QString& examId)
{
    lblExamID->setText(examId);
}

void frmSearchInterpret::setGender(const QString& sex)
{
    lblGender->setText(sex);
}

void frmSearchInterpret::setRadiologistCode(const QString& code)
{
    txtRadioID->setText(code);
}

// The order matters: Form_Load empties the search box before Form_Activate queries with it.
// loaded_ is true only around the modal showing, so changeEvent does not read the list outside it.
void frmSearchInterpret::showPicker()
{
    Form_Load();
    Form_Activate();
    loaded_ = true;
    ui::ui().showModal(this);
    loaded_ = false;
}

void frmSearchInterpret::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {});
    lblHospital->setText(session().gHospitalName);
    setWindowTitle(QStringLiteral("Coded Interpretation"));
    lblSTitle->setText(QStringLiteral("Coded Interpretation"));
    lblTitle->setText(searchCaption_);
    {
        // With the signal blocked, the toggled handler does not run, so AutoSearchOn is copied
        // from the box by hand below.
        const QSignalBlocker blocker(chkAutoSearch);
        chkAutoSearch->setChecked(false);
    }
    AutoSearchOn = chkAutoSearch->isChecked();
    // Each showing starts afresh, as a newly loaded form.
    {
        const QSignalBlocker blocker(txtSearchStr);
        txtSearchStr->clear();
    }
    // A key that changed no text, such as an arrow key, can leave this flag set from the last
    // showing.
    SearchTyped = false;
    valid_ = false;
    lblPrevInter->clear();
}

void frmSearchInterpret::changeEvent(QEvent* event)
{
    // The list is read again whenever the picker becomes the active window.
    if (event->type() == QEvent::ActivationChange && loaded_ && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(event);
}

// Giving the search box the focus makes eventFilter select its whole text, so the next key typed
// replaces it.
void frmSearchInterpret::Form_Activate()
{
    RefreshList();
    txtSearchStr->setFocus();
}

// The matching is left to the stored procedure, which gets the search text and hidden values
// trimmed. If the call fails, the rows and preview already shown stay as they are.
void frmSearchInterpret::RefreshList()
{
    db::Result rows;
    try {
        rows = userDb().call(QStringLiteral("RADIOLOGY..spRadio_ViewInterpretationByRadio"),
                             {session().gSectionRevenueId, txtSearchStr->text().trimmed(), lblExamID->text().trimmed(),
                              txtRadioID->text().trimmed(), lblGender->text().trimmed()});
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretations cannot be listed."), e);
        return;
    }
    results::bindGrid(grdDispWindow, rows);
    FormatListGrid();
}

void frmSearchInterpret::FormatListGrid()
{
    for (int c = 0; c < grdDispWindow->columnCount(); ++c) {
        // A column without a header item of its own yields null here.
        QTableWidgetItem* header = grdDispWindow->horizontalHeaderItem(c);
        if (header) {
            QFont bold = header->font();
            bold.setBold(true);
            header->setFont(bold);
        }
    }
    results::setColumnWidth(grdDispWindow, 0, 4500);
    if (grdDispWindow->columnCount() > 1)
        results::setColumnWidth(grdDispWindow, 1, 1000);
    // The first entry is current, without touching what was typed.
    if (grdDispWindow->rowCount() > 0) {
        // Unblocked, the change of cell would run grdDispWindow_RowColChange and replace a
        // half-typed search with the first entry's text. That handler would also have refreshed
        // the preview, so ShowPreview is called directly below.
        const QSignalBlocker blocker(grdDispWindow);
        grdDispWindow->setCurrentCell(0, 0);
    }
    ShowPreview();
}

// Returns an empty string when the code has no entry. Database errors pass through to the caller,
// so each call sits inside a try block.
QString frmSearchInterpret::interpretationText(const QString& code) const
{
    const db::Result r = userDb().call(QStringLiteral("Radiology..spRadio_CheckExistInterpretation"),
                                       {session().gSectionRevenueId, code});
    if (r.empty())
        return QString();
    return resultText(r.first().text(QStringLiteral("Interpretation")));
}

// Reads the text from the database each time instead of keeping it with the row. With no current
// row the preview is emptied; after a failed read the former text remains.
void frmSearchInterpret::ShowPreview()
{
    const int row = grdDispWindow->currentRow();
    if (row < 0) {
        lblPrevInter->clear();
        return;
    }
    try {
        lblPrevInter->setText(interpretationText(results::cellText(grdDispWindow, row, 1)));
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretation cannot be read."), e);
    }
}

void frmSearchInterpret::grdDispWindow_RowColChange()
{
    const int row = grdDispWindow->currentRow();
    // The current row is -1 when the grid has no current cell; the search box then keeps its text.
    if (row < 0)
        return;
    {
        // The picker's own change of the text is not typing.
        const QSignalBlocker blocker(txtSearchStr);
        txtSearchStr->setText(results::cellText(grdDispWindow, row, 0));
    }
    ShowPreview();
}

// eventFilter sets SearchTyped before the line edit handles the key, so the flag is already true
// when the resulting change arrives here. Clearing it at the end lets one key press account for
// one change; text pasted with the mouse alone does not start a search.
void frmSearchInterpret::txtSearchStr_Change()
{
    if (!SearchTyped)
        return;
    if (AutoSearchOn)
        RefreshList();
    SearchTyped = false;
}

// Enter has two meanings. After a move to a row the box holds exactly that row's text, so Enter
// selects it. If the box holds "CHEST" while the current row reads "CHEST NORMAL", the texts
// differ and the list is read again with "CHEST".
void frmSearchInterpret::txtSearchStr_Enter()
{
    const int row = grdDispWindow->currentRow();
    if (row >= 0 && results::cellText(grdDispWindow, row, 0) == txtSearchStr->text())
        cmdSelect_Click();
    else
        RefreshList();
}

// Each early return leaves the picker open with the caller's tag intact, so the user can choose
// another row or cancel.
void frmSearchInterpret::cmdSelect_Click()
{
    const int row = grdDispWindow->currentRow();
    if (row < 0 || grdDispWindow->rowCount() == 0) {
        ui::MsgBox(QStringLiteral("No selected data"), ui::Buttons::OK);
        return;
    }
    // The code is the text of its column, whatever its width.
    const QString code = results::cellText(grdDispWindow, row, 1);
    QString text;
    try {
        // The existence check comes first because interpretationText answers a missing code with
        // an empty string, which could not be told from an entry without text.
        if (!results::interpretationExists(userDb(), session().gSectionRevenueId, code)) {
            ui::MsgBox(results::codeNotFoundMessage(), ui::Buttons::OK, ui::Icon::Warning);
            return;
        }
        text = interpretationText(code);
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretation cannot be read."), e);
        return;
    }
    // With another tag, or without a setPlainText callback, the picker still closes as accepted
    // but writes nothing. The target is kept between showings, so its callbacks must still be
    // valid whenever this runs.
    if (lblIndicator->text() == QLatin1String("frmRetrieve") && target_.setPlainText) {
        const QString current = target_.plainText ? target_.plainText() : QString();
        // The new text goes after the existing text, separated by two blank lines: "A" and "B"
        // give "A", two empty lines, then "B". An empty editor gets the three line breaks as well.
        target_.setPlainText(current + QStringLiteral("\n\n\n") + text);
        if (target_.setCode)
            target_.setCode(code);
    }
    lblIndicator->clear();
    done(QDialog::Accepted);
}

// Writes nothing to the target and leaves the caller's tag in place.
void frmSearchInterpret::cmdCancel_Click()
{
    valid_ = false;
    done(QDialog::Rejected);
}

void frmSearchInterpret::cmdRadio_Click()
{
    results::pickRadiologist(txtRadioID, txtRadio);
}

bool frmSearchInterpret::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearchStr && event->type() == QEvent::FocusIn) {
        txtSearchStr->selectAll();
        // False lets the line edit go on to handle the focus event itself.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == grdDispWindow && enter) {
        cmdSelect_Click();
        return true;
    }
    if (watched != txtSearchStr)
        return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Down) {
        if (grdDispWindow->rowCount() > 0) {
            // rowAt(0) is the row at the top edge of the visible area: in a list scrolled down to
            // row 12, Down enters at row 12, not row 0. It is -1 when no row lies there, and row 0
            // is taken instead.
            const int top = grdDispWindow->rowAt(0);
            {
                // Down often lands on the row that is already current, for which Qt emits no
                // currentCellChanged. Blocking the signal and calling the handler directly makes
                // it run exactly once in either case.
                const QSignalBlocker blocker(grdDispWindow);
                grdDispWindow->setCurrentCell(top < 0 ? 0 : top, 0);
            }
            grdDispWindow_RowColChange();
            grdDispWindow->setFocus();
        }
        return true;
    }
    if (enter) {
        txtSearchStr_Enter();
        return true;
    }
    // Enter and Down have returned by now, so the other keys count as typing, even those that
    // change no text. Escape is left out because it closes the dialog.
    if (key->key() != Qt::Key_Escape)
        SearchTyped = true;
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
