/*
 * Lets the user correct the film counts of one request, either those used or those wasted, in a
 * single dialog class whose Kind selects the titles, log phrases, grid layout, stored counts and
 * save call. showDialog clears the last result and lets Form_Load read the request and fill the
 * grid; cmdSave_Click checks the grid, writes it, and only then sets films_ and valid_ as the
 * result. The two small classes at the end each fix a kind and keep one window for the run. Since
 * that window is used again, each showing has to reset what the one before it left, and the
 * request number has to be set before showDialog.
 */
#include "films/frmfilmsusedentry.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmcountgrid.h"
#include "films/filmforms.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The site code that changes two things here: how a count that was never recorded is shown, and
// which rule reads the cells on Save.
const QLatin1String kQrm("QRM");

} // namespace

// Built without a parent, because the window outlives the forms that open it; showDialog only
// places it over its owner.
FilmAdjustDialog::FilmAdjustDialog(Kind kind, const QString& objectName) : kind_(kind)
{
    setObjectName(objectName);
    const QString title =
        kind == Kind::Used ? QStringLiteral("Films Used Editing") : QStringLiteral("Films Wasted Entry");
    setWindowTitle(title);
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), title);
    lblLastName = films::makeValue(this, "lblLastName", QString());
    lblFirstName = films::makeValue(this, "lblFirstName", QString());
    lblMiddleName = films::makeValue(this, "lblMiddleName", QString());
    lblRequest = films::makeValue(this, "lblRequest", QString());
    lblHospital = films::makeValue(this, "lblHospital", QString());
    lblAdmission = films::makeValue(this, "lblAdmission", QString());
    lblChargeSlip = films::makeValue(this, "lblChargeSlip", QString());
    lblExamID = films::makeValue(this, "lblExamID", QString());
    lblExam = films::makeValue(this, "lblExam", QString());
    lblExam->setMinimumWidth(220);
    grid_ = new films::FilmCountGrid(this);
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    cmdSave->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    // This local pointer has the same name as the namespace. Calls such as films::makePatientInfo
    // below still compile, because name lookup before :: ignores variables.
    auto* films = new QGroupBox(QStringLiteral("Films"), this);
    auto* filmsLayout = new QVBoxLayout(films);
    auto* exam = new QHBoxLayout;
    auto* examHeading = new QLabel(QStringLiteral("Exam:"), films);
    examHeading->setBuddy(lblExamID);
    exam->addWidget(examHeading);
    exam->addWidget(lblExamID);
    exam->addWidget(lblExam, 1);
    filmsLayout->addLayout(exam);
    filmsLayout->addWidget(grid_->grid(), 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(films::makePatientInfo(this, lblLastName, lblFirstName, lblMiddleName));
    layout->addWidget(films::makeHeadedGroup(this, QStringLiteral("File Info"),
                                             {QStringLiteral("Request #"), QStringLiteral("Hospital #"),
                                              QStringLiteral("Admission #"), QStringLiteral("Reference #")},
                                             {lblRequest, lblHospital, lblAdmission, lblChargeSlip}));
    layout->addWidget(films);
    layout->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({grid_->grid(), cmdSave, cmdClose});

    connect(cmdSave, &QPushButton::clicked, this, &FilmAdjustDialog::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FilmAdjustDialog::cmdClose_Click);
}

// Callers pass both wordings, and kind_ picks one. The text is read as Latin-1, so other
// characters would come out wrong.
QString FilmAdjustDialog::phrase(const char* used, const char* wasted) const
{
    return QLatin1String(kind_ == Kind::Used ? used : wasted);
}

int FilmAdjustDialog::showDialog(QWidget* owner)
{
    // Cleared before anything can fail, so a failed load or a cancelled showing does not leave the
    // counts of an earlier save looking like a new result.
    valid_ = false;
    films_ = {};
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
    if (!Form_Load())
        return Rejected;
    return ui::ui().showModal(this);
}

// Answers false when the site and section have no grid layout or when a read throws; showDialog
// then shows no window. A request that is not found still answers true and opens with the
// placeholders.
bool FilmAdjustDialog::Form_Load()
{
    auto& s = session();
    const auto layout = films::filmGridLayout(kind_ == Kind::Used ? films::FilmDialog::Used : films::FilmDialog::Wasted,
                                              s.gSiteCode, s.gSectionCode);
    // Tested before the log call, so a section without a layout gets the message but leaves no
    // "Open" phrase.
    if (!layout) {
        ui::MsgBox(QStringLiteral("The films used are kept for X-ray and CT scan only at this site."), ui::Buttons::OK,
                   ui::Icon::Information);
        return false;
    }
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    films::logPhrase(phrase("Open Films Used Entry Form; ", "Open Films Waste Entry Form; "));
    grid_->setGridLayout(*layout);

    // Each showing starts from the placeholders, never the last request's values.
    lblLastName->setText(QStringLiteral("LAST NAME"));
    lblFirstName->setText(QStringLiteral("FIRST NAME"));
    lblMiddleName->setText(QStringLiteral("MIDDLE NAME"));
    for (QLabel* l : {lblRequest, lblHospital, lblAdmission, lblChargeSlip, lblExamID})
        l->setText(QStringLiteral("99999"));
    lblExam->setText(QStringLiteral("EXAM DESCRIPTION"));

    films::StoredCounts stored{};
    try {
        request_ = films::loadFilmRequest(userDb(), s.gSectionNumber, requestNum_);
        // Wasted counts come from the film room row, which may be absent even though the request
        // exists; every count is then unrecorded. Used counts are part of the request itself and
        // need no second read.
        if (request_ && kind_ == Kind::Wasted) {
            const auto row = films::loadFilmRoomRow(userDb(), s.gSectionNumber, requestNum_);
            stored = row ? row->waste : films::StoredCounts{};
        } else if (request_) {
            stored = request_->films;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request's films could not be read."), e);
        return false;
    }
    if (request_) {
        lblHospital->setText(request_->hospNum);
        lblChargeSlip->setText(request_->refNum);
        lblAdmission->setText(request_->idNum);
        films::showPatientNames(*request_, lblLastName, lblFirstName, lblMiddleName);
        lblExamID->setText(request_->code);
        lblExam->setText(request_->description);
        lblRequest->setText(requestNum_);
        // The stored counts: at QRM as they are (an empty cell where none
        // was recorded), elsewhere with 0 for none.
        const bool qrm = s.gSiteCode == kQrm;
        for (int row = 1; row <= grid_->rowCount(); ++row) {
            // Grid rows and film codes count from 1, the containers from 0. If the second row
            // shows film code 5, rows.at(1) gives 5 and stored.at(4) goes into row 2. The grid
            // therefore has to hold the same rows as the layout it was given above.
            const int code = layout->rows.at(static_cast<size_t>(row - 1)).filmCode;
            const auto count = stored.at(static_cast<size_t>(code - 1));
            // A recorded 0 shows as "0" at every site; only a count that was never recorded
            // differs, being blank at QRM.
            grid_->setCell(row, 2, count ? QString::number(*count) : (qrm ? QString() : QStringLiteral("0")));
        }
    }
    grid_->enterCell(1, 2);
    return true;
}

void FilmAdjustDialog::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    auto& s = session();
    // request_ is the one Form_Load read and is not read again. This check also guards the stock
    // posting below, which dereferences it.
    if (!request_) {
        films::sayRequestNotFound(requestNum_);
        return;
    }
    // The site QRM counts whole numbers only; the others read the number at
    // the start of each cell.
    const films::CountRule rule = s.gSiteCode == kQrm ? films::CountRule::WholeText : films::CountRule::LeadingNumber;
    int badRow = 0;
    const auto counts = grid_->counts(2, rule, &badRow);
    // No counts means that one cell was refused, so nothing is saved. badRow names the film size
    // through column 1 and puts the cursor back on its count in column 2.
    if (!counts) {
        ui::MsgBox(QStringLiteral("The count of %1 is too large.").arg(grid_->cell(badRow, 1)), ui::Buttons::OK,
                   ui::Icon::Warning);
        grid_->enterCell(badRow, 2);
        return;
    }
    try {
        // The prompt comes before the first write. If it is refused, the dialog stays open and the
        // grid keeps what was typed.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        // Stays empty except at the stock site, so the save calls get a posting only there. The
        // kind decides whether it is marked as used or wasted stock.
        std::optional<films::StockPosting> posting;
        if (s.gSiteCode == films::kStockSite)
            posting =
                films::StockPosting{kind_ == Kind::Used ? QString(films::kUsedStock) : QString(films::kWastedStock),
                                    request_->hospNum, request_->idNum, request_->refNum, films::actingUser()};
        if (kind_ == Kind::Used)
            films::saveFilmsUsed(userDb(), s.gSectionNumber, requestNum_, *counts, posting);
        else
            films::saveFilmsWasted(userDb(), s.gSectionNumber, requestNum_, *counts, films::actingUser(), posting);
    } catch (const std::exception& e) {
        ui::ui().showError(kind_ == Kind::Used ? QStringLiteral("The films used could not be saved.")
                                               : QStringLiteral("The films wasted could not be saved."),
                           e);
        return;
    }
    // Set only after the write returned, so an exception leaves the cleared values from
    // showDialog. Both have to be set before accept ends the showing, so that the caller finds
    // them ready.
    films_ = *counts;
    valid_ = true;
    films::logPhrase(
        phrase("Click Save and Exit Films Used Entry Form; ", "Click Save and Exit Films Waste Entry Form; "));
    accept();
}

// Calls QDialog::reject by its full name, because this class's own reject calls back into this
// method and would recurse without end. The base version goes on to done, which logs the exit
// phrase a second time.
void FilmAdjustDialog::cmdClose_Click()
{
    valid_ = false;
    films::logPhrase(phrase("Exit Films Used Entry Form; ", "Exit Films Waste Entry Form; "));
    QDialog::reject();
}

void FilmAdjustDialog::reject()
{
    // Esc presses Close.
    cmdClose_Click();
}

void FilmAdjustDialog::closeEvent(QCloseEvent* event)
{
    // The close box closes without Close's own phrase.
    done(Rejected);
    event->accept();
}

// Save, Close, Esc and the close box all pass through here, so a shown dialog logs at least one
// exit phrase whichever way it ends.
void FilmAdjustDialog::done(int result)
{
    films::logPhrase(phrase("Exit Films Used Entry Form; ", "Exit Films Waste Entry Form; "));
    QDialog::done(result);
}

frmFilmsUsedEntry::frmFilmsUsedEntry() : FilmAdjustDialog(Kind::Used, QStringLiteral("frmFilmsUsedEntry")) {}

frmFilmsUsedEntry& frmFilmsUsedEntry::instance()
{
    // The QPointer turns null if the window is ever deleted, and the next call then builds a new
    // one instead of returning a dangling reference.
    static QPointer<frmFilmsUsedEntry> form;
    if (!form)
        form = new frmFilmsUsedEntry();
    return *form;
}

frmFilmsWasteEntry::frmFilmsWasteEntry() : FilmAdjustDialog(Kind::Wasted, QStringLiteral("frmFilmsWasteEntry")) {}

frmFilmsWasteEntry& frmFilmsWasteEntry::instance()
{
    // A separate static from the one for used films, so the two windows exist side by side, each
    // with its own request and counts.
    static QPointer<frmFilmsWasteEntry> form;
    if (!form)
        form = new frmFilmsWasteEntry();
    return *form;
}

} // namespace talvir
