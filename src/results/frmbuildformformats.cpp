/*
 * Runs a modal dialog that links one exam of the current section to a result format, and under it
 * a catalogue panel where formats are added and changed. display() builds the form and shows it
 * only if Form_Load() accepts the session. An exam search leaves its pick in two static strings,
 * from which the boxes and the format look-up are filled. The catalogue has no mode variable:
 * which of Add, Save and Update is enabled or visible carries the state, so the handlers must set
 * these together. Writes ask approverConfirms() first and then go through the functions of
 * formatrules.h.
 */
#include "results/frmbuildformformats.h"
#include "common/colorscheme.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/formatrules.h"
#include "results/frmsearchformformats.h"
#include "results/masterdata.h"
#include "suite/components.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace talvir {

using results::twips;

// Set by PickSectionExam() only when a search ends in a choice. A search without one leaves the
// former pick, and searchExam() then fills the boxes from that.
QString frmBuildFormFormats::PickedExamCode;
QString frmBuildFormFormats::PickedExamName;

namespace {

void logPhrase(const QString& phrase)
{
    results::logAction(phrase);
}

} // namespace

frmBuildFormFormats::frmBuildFormFormats(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildFormFormats"));
    setWindowTitle(QStringLiteral("Result Form Formats"));
    setModal(true);
    ui::registerForm(this);

    // The band is returned and its caption comes back through the last argument; Form_Load()
    // colours both.
    Shape2 = results::newTitleBand(this, "Shape2", "Label6",
                                   QStringLiteral("Set default result format for a procedure."), &Label6);
    Image1 = ui::make<QLabel>(Shape2, QStringLiteral("Image1"));

    fraSearchExam = ui::make<QGroupBox>(this, QStringLiteral("fraSearchExam"), QStringLiteral("Search Exam"));
    txtExamID = results::newLineEdit(fraSearchExam, "txtExamID");
    // The filter is what turns Enter in this box into a search. Without it the key would go on to
    // QDialog, which can press a default button with it.
    txtExamID->installEventFilter(this);
    cmdSearch = results::newButton(fraSearchExam, "cmdSearch", QStringLiteral("..."));
    txtExam = results::newLineEdit(fraSearchExam, "txtExam", true);
    auto* exam = new QHBoxLayout(fraSearchExam);
    exam->addWidget(txtExamID);
    exam->addWidget(cmdSearch);
    exam->addWidget(txtExam, 1);

    fraFormat = ui::make<QGroupBox>(this, QStringLiteral("fraFormat"), QStringLiteral("Format Exam Result"));
    txtFormatID = results::newLineEdit(fraFormat, "txtFormatID");
    txtFormatID->installEventFilter(this);
    cmdFormat = results::newButton(fraFormat, "cmdFormat", QStringLiteral("..."));
    txtFormat = results::newLineEdit(fraFormat, "txtFormat", true);
    cmdView = results::newButton(fraFormat, "cmdView", QStringLiteral("&New Format"));
    cmdSave = results::newButton(fraFormat, "cmdSave", QStringLiteral("&Save"));
    cmdClose = results::newButton(fraFormat, "cmdClose", QStringLiteral("&Close"));
    auto* format = new QVBoxLayout(fraFormat);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(txtFormatID);
    formatRow->addWidget(cmdFormat);
    formatRow->addWidget(txtFormat, 1);
    format->addLayout(formatRow);
    format->addLayout(ui::buttonRow({cmdView, cmdSave, cmdClose}));

    // The catalogue stands over the two frames above when it is shown.
    fmeAdd = ui::make<QGroupBox>(this, QStringLiteral("fmeAdd"), QStringLiteral("Format Exam Result"));
    // A plain child widget paints no background of its own, so without this the two frames
    // underneath would show through the panel.
    fmeAdd->setAutoFillBackground(true);
    grdExam = results::newListGrid(fmeAdd, "grdExam");
    grdExam->verticalHeader()->setMinimumWidth(twips(100));
    cmdAdd = results::newButton(fmeAdd, "cmdAdd", QStringLiteral("&Add"));
    cmdUpdate = results::newButton(fmeAdd, "cmdUpdate", QStringLiteral("&Update"));
    cmdUpdate->setVisible(false);
    cmdSave2 = results::newButton(fmeAdd, "cmdSave2", QStringLiteral("S&ave"));
    cmdCancel = results::newButton(fmeAdd, "cmdCancel", QStringLiteral("Canc&el"));
    fraAddFormat = ui::make<QGroupBox>(fmeAdd, QStringLiteral("fraAddFormat"), QString());
    txtNewFormatID = results::newLineEdit(fraAddFormat, "txtNewFormatID");
    txtNewFormat = results::newLineEdit(fraAddFormat, "txtNewFormat");
    chkActive = ui::make<QCheckBox>(fraAddFormat, QStringLiteral("chkActive"), QStringLiteral("&Active"));
    auto* entry = new QGridLayout(fraAddFormat);
    ui::addRow(entry, QStringLiteral(" Code    :"), txtNewFormatID);
    ui::addRow(entry, QStringLiteral(" Format :"), txtNewFormat);
    entry->addWidget(chkActive, 2, 1);
    auto* add = new QVBoxLayout(fmeAdd);
    add->addWidget(grdExam, 1);
    add->addWidget(fraAddFormat);
    add->addLayout(ui::buttonRow({cmdAdd, cmdUpdate, cmdSave2, cmdCancel}));
    fmeAdd->setVisible(false);

    // fmeAdd is left out of this layout on purpose of its position: it has to lie over the two
    // frames, and Form_Load() places it by hand. A layout would give it a strip of its own
    // instead.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(fraSearchExam);
    layout->addWidget(fraFormat);
    layout->addStretch(1);
    resize(640, 400);
    ui::setTabOrder({txtExamID, cmdSearch, txtFormatID, cmdFormat, cmdView, cmdSave, cmdClose});

    // F10 anywhere on the form shows the catalogue.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] {
        fmeAdd->setVisible(true);
        fmeAdd->raise();
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { searchExam(false); });
    connect(cmdFormat, &QPushButton::clicked, this, [this] { pickFormat(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    // Both signals are needed. A click on the row that is already current changes no current cell,
    // and moving with the arrow keys is no click. A click on another row runs the handler twice
    // with the same outcome, as it only copies the row.
    connect(grdExam, &QTableWidget::cellClicked, this, [this] { grdExam_Click(); });
    connect(grdExam, &QTableWidget::currentCellChanged, this, [this] { grdExam_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdSave2, &QPushButton::clicked, this, [this] { cmdSave2_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The form lives on the stack for this one call. When Form_Load() returns false the window is
// never shown, done() is not reached and no exit is logged.
void frmBuildFormFormats::display(QWidget* parent)
{
    frmBuildFormFormats form(parent);
    if (form.Form_Load())
        ui::ui().showModal(&form);
}

bool frmBuildFormFormats::Form_Load()
{
    if (!results::sectionChosen())
        return false;
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    // Over the two frames, below the title band.
    layout()->activate();
    // Shape2 has a real geometry only because the layout was activated just above; the form has
    // not been shown yet. With the band's bottom at 59 the panel starts at 63, unless twips(480)
    // is more. The height takes off the top and one margin, so the gap below equals the one at the
    // sides.
    const int top = std::max(twips(480), Shape2->geometry().bottom() + 4);
    fmeAdd->setGeometry(twips(30), top, width() - 2 * twips(30), height() - top - twips(30));
    logPhrase(QStringLiteral("Open BUILD FILE: Result Form Formats; "));
    LoadFormatList();
    txtExamID->setFocus();
    return true;
}

// Accepting, rejecting, Escape and the window's close box all end here in QDialog, so this one
// place logs the exit for each of them.
void frmBuildFormFormats::done(int result)
{
    logPhrase(QStringLiteral("Exit BUILD FILE: Result Form Formats; "));
    QDialog::done(result);
}

// Searches the exams of the section and keeps the choice in the static pick. The early returns
// report nothing to the caller, which cannot tell them from a new pick.
void frmBuildFormFormats::PickSectionExam(const QString& criteria)
{
    auto& s = session();
    auto& search = s.gCodeSearch;
    // The throw is caught in searchExam() and shown there as a failed search.
    if (!search)
        throw std::logic_error("The code search was not created at start-up.");
    search->SearchMode = true;
    const int kind = results::examSearchKind(s.gSectionCode);
    if (kind == 0)
        return;
    // The section has to be set before SearchListing() runs, and only this kind of search is given
    // one.
    if (kind == suite::clsCodeSearch::kOtherRevenue)
        search->OtherSectionID = s.gSectionRevenueId;
    if (!search->SearchListing(criteria, kind))
        return;
    // The record is dereferenced without a test, so it must be asked for with the same kind that
    // SearchListing() has just confirmed.
    const suite::CodeSearchExam& record = *search->examRecord(kind);
    PickedExamCode = record.ResultCode;
    PickedExamName = record.Exam;
}

// Fills both exam boxes from the pick and then shows the format stored for that exam in the
// current section. fromEnter tells Enter in the code box from a click on the button; it matters
// only for an exam without a format.
void frmBuildFormFormats::searchExam(bool fromEnter)
{
    try {
        PickSectionExam(txtExamID->text());
        txtExamID->setText(PickedExamCode);
        txtExam->setText(PickedExamName);
        const auto format = results::examFormat(userDb(), PickedExamCode, session().gSectionRevenueId);
        if (format) {
            txtFormatID->setText(format->first);
            txtFormat->setText(format->second);
        } else if (fromEnter) {
            // After Enter the format boxes are emptied, so the previous exam's format does not
            // stand beside the new one. After the button they keep what they show.
            txtFormatID->clear();
            txtFormat->clear();
        }
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The exams cannot be searched."), e);
    }
}

// The two boxes are handed over for the picker to fill. Nothing is stored until cmdSave_Click().
void frmBuildFormFormats::pickFormat()
{
    // The picker is shared with the exam build, which may have left it on films.
    results::pickFormatOrFilm(QStringLiteral("FORMATS"), txtFormatID, txtFormat);
}

void frmBuildFormFormats::cmdSave_Click()
{
    const auto& s = session();
    if (txtExamID->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select an exam first."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    try {
        // Asked inside the try, so an error while confirming is reported like a failed save. A
        // refusal ends the save without a message. actingUser() is read only after the
        // confirmation.
        if (!results::approverConfirms(this))
            return;
        // The context is filled by position: revenue id, section code, user. Swapping the first
        // two would still compile if both are strings.
        results::saveExamFormat(userDb(), txtExamID->text(), txtFormatID->text(),
                                {s.gSectionRevenueId, s.gSectionCode, results::actingUser()});
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The exam's result format could not be saved."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Record Saved."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
}

// Called when the form opens and from clearFormatEntry(). At both moments txtNewFormatID is empty,
// and its text goes along as the second argument of the procedure.
void frmBuildFormFormats::LoadFormatList()
{
    db::Result rows;
    try {
        rows = userDb().call(QStringLiteral("RADIOLOGY..spRadio_SearchFormFormats"),
                             {session().gSectionRevenueId, txtNewFormatID->text(), QStringLiteral("0")});
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The result formats cannot be listed."), e);
        return;
    }
    // With no rows the grid is not bound again and keeps what it showed before.
    if (rows.empty())
        return;
    // The columns hidden below keep their cells: grdExam_Click() still reads the active flag from
    // column 4.
    results::bindGrid(grdExam, rows);
    // Shown: the code and the description.
    for (int c = 0; c < grdExam->columnCount(); ++c)
        grdExam->setColumnHidden(c, c != 1 && c != 2);
    results::setColumnWidth(grdExam, 1, 800);
    results::setColumnWidth(grdExam, 2, 2500);
}

// Works as a pair with DisableFormatEntry(): Add and Save are never both enabled by them, so a
// started entry has to be saved or left before another is begun.
void frmBuildFormFormats::EnableFormatEntry()
{
    fraAddFormat->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdSave2->setEnabled(true);
}

void frmBuildFormFormats::DisableFormatEntry()
{
    fraAddFormat->setEnabled(false);
    cmdAdd->setEnabled(true);
    cmdSave2->setEnabled(false);
}

// Puts the catalogue in its browsing state: the entry is locked, Add is on, Save is off and Update
// is hidden until a row is chosen. clearFormatEntry() uses it to come back here after a write.
void frmBuildFormFormats::cmdView_Click()
{
    fmeAdd->setVisible(true);
    fmeAdd->raise();
    cmdSave2->setEnabled(false);
    cmdUpdate->setVisible(false);
    DisableFormatEntry();
}

void frmBuildFormFormats::grdExam_Click()
{
    const int row = grdExam->currentRow();
    // The row is -1 when no cell is current. Column 4, the last one read below, exists only from
    // five columns on.
    if (row < 0 || grdExam->columnCount() < 5)
        return;
    const QString code = results::cellText(grdExam, row, 1);
    if (code.trimmed().isEmpty())
        return;
    cmdUpdate->setVisible(true);
    txtNewFormatID->setText(code);
    txtNewFormat->setText(results::cellText(grdExam, row, 2));
    // "1" ticks the box and "0" clears it; text that is not a number leaves the tick as it was.
    const QString active = results::cellText(grdExam, row, 4);
    if (text::IsNumeric(active))
        chkActive->setChecked(text::Val(active) == 1);
    // The code is what updateFormat() finds the format by, so it is locked while the description
    // and the flag stay open.
    txtNewFormatID->setEnabled(false);
    fraAddFormat->setEnabled(true);
}

void frmBuildFormFormats::cmdAdd_Click()
{
    EnableFormatEntry();
    txtNewFormatID->clear();
    txtNewFormat->clear();
    cmdUpdate->setVisible(false);
    // Enabling the group is not enough: a child that grdExam_Click() disabled itself stays
    // disabled when its parent is enabled. The focus comes last because a disabled box cannot take
    // it.
    txtNewFormatID->setEnabled(true);
    chkActive->setChecked(true);
    txtNewFormatID->setFocus();
}

void frmBuildFormFormats::clearFormatEntry()
{
    txtNewFormatID->clear();
    txtNewFormat->clear();
    chkActive->setChecked(false);
    LoadFormatList();
    // Has to follow the reload: if filling the grid moves its current cell, grdExam_Click() runs
    // and shows Update again.
    cmdView_Click();
}

void frmBuildFormFormats::cmdSave2_Click()
{
    const auto& s = session();
    const QString code = txtNewFormatID->text();
    try {
        if (code.trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please enter the format's code."), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        // A taken code is reported before the approver is asked. One that is taken between this
        // check and createFormat() is refused by the database and ends in the catch below.
        if (results::formatExists(userDb(), code)) {
            ui::MsgBox(QStringLiteral("Format Already Exist."), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("MESSAGE"));
            return;
        }
        if (!results::approverConfirms(this))
            return;
        results::createFormat(userDb(), code, txtNewFormat->text(), chkActive->isChecked(),
                              {s.gSectionRevenueId, s.gSectionCode, results::actingUser()});
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The result format could not be saved."), e);
        return;
    }
    // The phrase is built before clearFormatEntry() empties the box it reads.
    logPhrase(QStringLiteral("Click Save new format: ") + txtNewFormat->text().trimmed() + QStringLiteral("; "));
    ui::MsgBox(QStringLiteral("Saving Completed."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Notification"));
    clearFormatEntry();
}

// Needs no check for a blank code: Update becomes visible only in grdExam_Click(), after a row
// with a code was chosen, and the code box is locked from then on.
void frmBuildFormFormats::cmdUpdate_Click()
{
    const auto& s = session();
    try {
        if (!results::approverConfirms(this))
            return;
        results::updateFormat(userDb(), txtNewFormatID->text(), txtNewFormat->text(), chkActive->isChecked(),
                              {s.gSectionRevenueId, s.gSectionCode, results::actingUser()});
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The result format could not be saved."), e);
        return;
    }
    logPhrase(QStringLiteral("Click Update format: ") + txtNewFormat->text().trimmed() + QStringLiteral("; "));
    ui::MsgBox(QStringLiteral("Saving Completed."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Notification"));
    clearFormatEntry();
}

// Puts away only the panel; the dialog stays open on the exam and its format.
void frmBuildFormFormats::cmdCancel_Click()
{
    logPhrase(QStringLiteral("Cancel BUILD FILE: Result Form Formats; "));
    fmeAdd->setVisible(false);
}

// Returning true consumes the key, so QDialog never sees an Enter that started a search. Return is
// the main key and Enter the one on the keypad; both count.
bool frmBuildFormFormats::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == txtExamID) {
        searchExam(true);
        return true;
    }
    if (watched == txtFormatID) {
        pickFormat();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
