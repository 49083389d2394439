/*
 * Shows one request with its patient and folder, and saves either a loan or a return of its films.
 * showDialog runs Form_Load, which reads the server time, the request, the folder's exams and any
 * open loan; whether a loan exists sets returning_, and that flag decides which frame is enabled
 * and what cmdSave_Click stores. The folder marks live in the grid itself and are read back at
 * each click and at the save. Doctor and user lookups fill the boxes in between, from the buttons
 * or from keys caught in eventFilter.
 */
#include "films/frmborrow.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmforms.h"
#include "films/filmloans.h"
#include "films/lendingrequest.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// Shown in the status bar while a name box has the focus; the keys it names are handled in
// eventFilter, so change both together.
const QString kNameHint =
    QStringLiteral("Press <F2> for list of doctors, <F3> for list of Talvir Users, or type name.");

// Click focus keeps these boxes out of the Tab order while their text can still be selected and
// copied with the mouse.
QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = ui::make<QLineEdit>(parent, QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// The limit applies to typing and to setText alike: a longer name from a lookup would be cut at 50
// characters. The code boxes pass 20.
QLineEdit* entryBox(QWidget* parent, const char* name, int maxLength = 50)
{
    auto* box = ui::make<QLineEdit>(parent, QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

// An invalid date leaves the box empty; timeText does the same for the time.
QString dateText(const QDateTime& at)
{
    return at.isValid() ? QLocale::c().toString(at.date(), QStringLiteral("MM/dd/yyyy")) : QString();
}

QString timeText(const QDateTime& at)
{
    return at.isValid() ? QLocale::c().toString(at.time(), QStringLiteral("hh:mm AP")) : QString();
}

// The "Code:" row of a frame: the code box with its Search button.
void addCodeRow(QGridLayout* grid, QLineEdit* code, QPushButton* search)
{
    auto* row = new QHBoxLayout;
    row->addWidget(code, 1);
    row->addWidget(search);
    auto* label = new QLabel(QStringLiteral("Code:"), code->parentWidget());
    label->setBuddy(code);
    // Adding the label at rowCount() makes the grid one row longer, so the boxes must go to
    // rowCount() - 1 to share its row: with 3 rows the label lands in row 3, the count becomes 4,
    // and 4 - 1 is 3 again.
    grid->addWidget(label, grid->rowCount(), 0);
    grid->addLayout(row, grid->rowCount() - 1, 1);
}

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// Builds the widgets first, then the tab order, the event filters and the connections, since each
// of those needs the widgets to exist. No request is read here; that waits for Form_Load.
frmBorrow::frmBorrow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBorrow"));
    setWindowTitle(QStringLiteral("Borrowed Films"));
    setModal(true);
    ui::registerForm(this);

    Label1 = ui::makeTitleBand(this, QStringLiteral("Label1"), QStringLiteral("Borrowed Films"));

    auto* patient = new QGroupBox(this);
    txtIDNum = readOnlyBox(patient, "txtIDNum");
    txtFileNum = readOnlyBox(patient, "txtFileNum");
    txtName = readOnlyBox(patient, "txtName");
    txtAge = readOnlyBox(patient, "txtAge");
    txtSex = readOnlyBox(patient, "txtSex");
    txtBirthDate = readOnlyBox(patient, "txtBirthDate");
    lblFileNum = ui::make<QLabel>(patient, "lblFileNum", "File #:");
    lblFileNum->setBuddy(txtFileNum);
    auto* patientGrid = new QGridLayout(patient);
    ui::addRow(patientGrid, QStringLiteral("Admission #:"), txtIDNum);
    patientGrid->addWidget(lblFileNum, 0, 2);
    patientGrid->addWidget(txtFileNum, 0, 3);
    auto* nameLabel = new QLabel(QStringLiteral("Name :"), patient);
    nameLabel->setBuddy(txtName);
    patientGrid->addWidget(nameLabel, 1, 0);
    patientGrid->addWidget(txtName, 1, 1, 1, 3);
    auto* ageSex = new QHBoxLayout;
    for (auto [caption, box] :
         {std::pair{"Age:", txtAge}, std::pair{"Sex:", txtSex}, std::pair{"Birth Date:", txtBirthDate}}) {
        auto* label = new QLabel(QLatin1String(caption), patient);
        label->setBuddy(box);
        ageSex->addWidget(label);
        ageSex->addWidget(box, 1);
    }
    patientGrid->addLayout(ageSex, 2, 0, 1, 4);

    auto* entry = new QGroupBox(QStringLiteral("Data Entry"), this);
    txtExam = readOnlyBox(entry, "txtExam");
    txtRequestDate = readOnlyBox(entry, "txtRequestDate");
    txtRequestTime = readOnlyBox(entry, "txtRequestTime");
    txtRequestNum = readOnlyBox(entry, "txtRequestNum");
    auto* entryGrid = new QGridLayout(entry);
    auto* examLabel = new QLabel(QStringLiteral("Exam Name:"), entry);
    examLabel->setBuddy(txtExam);
    entryGrid->addWidget(examLabel, 0, 0);
    entryGrid->addWidget(txtExam, 0, 1, 1, 5);
    auto* requestRow = new QHBoxLayout;
    for (auto [caption, box] : {std::pair{"Request Date:", txtRequestDate}, std::pair{"Time:", txtRequestTime},
                                std::pair{"Trans #:", txtRequestNum}}) {
        auto* label = new QLabel(QLatin1String(caption), entry);
        label->setBuddy(box);
        requestRow->addWidget(label);
        requestRow->addWidget(box, 1);
    }
    entryGrid->addLayout(requestRow, 1, 0, 1, 6);

    // The Borrow and Return frames are both built and stay visible side by side; Form_Load
    // disables the one that does not apply.
    fraBorrow = ui::make<QGroupBox>(this, "fraBorrow", "Borrow");
    txtBorrowerCode = entryBox(fraBorrow, "txtBorrowerCode", 20);
    cmdSearchA = ui::make<QPushButton>(fraBorrow, "cmdSearchA", "Search");
    txtBorrowedBy = entryBox(fraBorrow, "txtBorrowedBy");
    txtLocation = entryBox(fraBorrow, "txtLocation");
    txtBorrowedDate = readOnlyBox(fraBorrow, "txtBorrowedDate");
    txtBorrowedTime = readOnlyBox(fraBorrow, "txtBorrowedTime");
    auto* borrowGrid = new QGridLayout(fraBorrow);
    addCodeRow(borrowGrid, txtBorrowerCode, cmdSearchA);
    lblBorrowedBy = ui::addRow(borrowGrid, QStringLiteral("Borrowed by:"), txtBorrowedBy);
    lblBorrowedBy->setObjectName(QStringLiteral("lblBorrowedBy"));
    ui::addRow(borrowGrid, QStringLiteral("Ward/ OPD :"), txtLocation);
    ui::addRow(borrowGrid, QStringLiteral("Date:"), txtBorrowedDate);
    ui::addRow(borrowGrid, QStringLiteral("Time:"), txtBorrowedTime);

    fraReturn = ui::make<QGroupBox>(this, "fraReturn", "Return");
    txtReturnedByCode = entryBox(fraReturn, "txtReturnedByCode", 20);
    cmdSearchB = ui::make<QPushButton>(fraReturn, "cmdSearchB", "Search");
    txtReturnedBy = entryBox(fraReturn, "txtReturnedBy");
    txtReturnDate = readOnlyBox(fraReturn, "txtReturnDate");
    txtReturnTime = readOnlyBox(fraReturn, "txtReturnTime");
    auto* returnGrid = new QGridLayout(fraReturn);
    addCodeRow(returnGrid, txtReturnedByCode, cmdSearchB);
    ui::addRow(returnGrid, QStringLiteral(" Returned by:"), txtReturnedBy);
    ui::addRow(returnGrid, QStringLiteral("Date:"), txtReturnDate);
    ui::addRow(returnGrid, QStringLiteral("Time:"), txtReturnTime);
    returnGrid->setRowStretch(returnGrid->rowCount(), 1);

    auto* exams = new QGroupBox(QStringLiteral("Patients Exams"), this);
    chkAll = ui::make<QCheckBox>(exams, "chkAll", "Borrow by Folder");
    grdExams = films::makeFolderGrid(exams, "grdExams", {500, 0, 0, 3000, 2000, 3000, 0});
    // The filter lets the space bar mark the current exam.
    grdExams->installEventFilter(this);
    auto* examsLayout = new QVBoxLayout(exams);
    examsLayout->addWidget(chkAll);
    examsLayout->addWidget(grdExams);

    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text box
    // could press Search or Save. Enter is given its own meaning in eventFilter.
    for (QPushButton* b : {cmdSearchA, cmdSearchB, cmdSave, cmdClose})
        b->setAutoDefault(false);
    sbar = ui::make<QStatusBar>(this, "sbar");
    sbar->setSizeGripEnabled(false);

    auto* loan = new QHBoxLayout;
    loan->addWidget(fraBorrow, 1);
    loan->addWidget(fraReturn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(patient);
    layout->addWidget(entry);
    layout->addLayout(loan);
    layout->addWidget(exams, 1);
    layout->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    layout->addWidget(sbar);
    resize(760, 720);
    // Only the boxes that take input and the buttons are listed; the read-only boxes are reached
    // by mouse.
    ui::setTabOrder({txtBorrowerCode, cmdSearchA, txtBorrowedBy, txtLocation, txtReturnedByCode, cmdSearchB,
                     txtReturnedBy, chkAll, grdExams, cmdSave, cmdClose});

    // These four boxes react to Enter, F2 or F3, and the two name boxes also show the hint. A box
    // without the filter would get none of this.
    for (QLineEdit* box : {txtBorrowerCode, txtBorrowedBy, txtReturnedByCode, txtReturnedBy})
        box->installEventFilter(this);
    connect(chkAll, &QCheckBox::toggled, this, &frmBorrow::chkAll_Click);
    // The column of the click is dropped, as a click anywhere in the row marks the whole exam.
    connect(grdExams, &QTableWidget::cellClicked, this, [this](int row, int) { grdExams_Click(row); });
    connect(cmdSearchA, &QPushButton::clicked, this, &frmBorrow::cmdSearchA_Click);
    connect(cmdSearchB, &QPushButton::clicked, this, &frmBorrow::cmdSearchB_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBorrow::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBorrow::cmdClose_Click);
}

// requestNum_ must be set before this call, because Form_Load looks everything up by it. When the
// loading fails, the error has already been shown, and the caller gets Rejected without the dialog
// ever appearing.
int frmBorrow::showDialog()
{
    if (!Form_Load())
        return Rejected;
    return ui::ui().showModal(this);
}

bool frmBorrow::Form_Load()
{
    const Session& s = session();
    ModFunc::ApplyColorScheme(this, {Label1}, {Label1});
    // Declared outside the try block, because the boxes are filled after it, once every read has
    // succeeded.
    std::optional<films::LendingRequest> request;
    std::optional<films::OpenLoan> loan;
    try {
        // The server's time is kept for the date and time boxes, so a wrong workstation clock does
        // not show there.
        now_ = StoredProcs::GetServerDate();
        lblFileNum->setText(films::fileNumCaption(s.gSectionCode));
        request = films::findLendingRequest(requestNum_);
        fillExams();
        loan = films::loadOpenLoan(userDb(), s.gSectionRevenueId, requestNum_);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request's film folder could not be read."), e);
        return false;
    }
    if (request) {
        // The request and its patient are found separately: without a patient the personal boxes
        // stay empty, but the exam, dates and request number are still shown.
        if (request->patientFound) {
            txtName->setText(request->name);
            txtAge->setText(request->age);
            txtBirthDate->setText(request->birthDate);
            txtSex->setText(request->sex);
            txtFileNum->setText(request->fileNum);
        }
        txtIDNum->setText(request->idNum);
        txtExam->setText(request->exam);
        txtRequestDate->setText(request->requestDate);
        txtRequestTime->setText(request->requestTime);
        txtRequestNum->setText(requestNum_);
    }

    // An open loan turns the dialog into a return, none into a loan. The saving, its messages and
    // the first focus all follow this flag, so it must be set before the dialog is shown.
    returning_ = loan.has_value();
    if (!returning_) {
        txtBorrowedDate->setText(dateText(now_));
        txtBorrowedTime->setText(timeText(now_));
        // Disabling the group box also disables every box and button inside it, so only the frame
        // in use takes input.
        fraReturn->setEnabled(false);
    } else {
        // On a return the borrower's frame shows the stored loan for reference and is disabled
        // below; the current time goes into the Return frame.
        txtBorrowedBy->setText(loan->borrowedBy);
        txtLocation->setText(loan->location);
        txtBorrowedDate->setText(dateText(loan->borrowedDate));
        txtBorrowedTime->setText(timeText(loan->borrowedDate));
        chkAll->setChecked(loan->byFolder);
        // The loan's exams show marked only while the folder box is ticked.
        for (int r = 0; r < grdExams->rowCount(); ++r)
            films::setFolderMark(grdExams, r, films::isFolderMarked(grdExams, r) && chkAll->isChecked());
        txtReturnDate->setText(dateText(now_));
        txtReturnTime->setText(timeText(now_));
        fraBorrow->setEnabled(false);
    }
    films::logPhrase(QStringLiteral("Open Borrowed Films; "));
    // Set again at each load, so the next showing places the focus anew.
    firstActivation_ = true;
    return true;
}

void frmBorrow::fillExams()
{
    const std::vector<films::FolderExam> exams = films::folderExams(userDb(), requestNum_, session().gSectionRevenueId);
    // An empty result leaves the grid as it was built.
    if (!exams.empty())
        films::showFolderExams(grdExams, exams);
}

// A show event also comes when a minimised window is restored. The flag limits the focus change to
// the first one, so a user who returns to the dialog stays in the box they left.
void frmBorrow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    (returning_ ? txtReturnedBy : txtBorrowedBy)->setFocus(Qt::OtherFocusReason);
}

// Gives all rows the state of the box, overwriting marks set one by one. To lend part of a folder,
// the box is ticked first and the rows are changed afterwards.
void frmBorrow::chkAll_Click()
{
    for (int r = 0; r < grdExams->rowCount(); ++r)
        films::setFolderMark(grdExams, r, chkAll->isChecked());
}

// Copies the marks out of the grid, lets marksAfterClick apply the rule, and writes all of them
// back, since one click can clear other rows. The marks count at the save only while chkAll is
// ticked.
void frmBorrow::grdExams_Click(int row)
{
    std::vector<bool> marks;
    for (int r = 0; r < grdExams->rowCount(); ++r)
        marks.push_back(films::isFolderMarked(grdExams, r));
    marks = films::marksAfterClick(marks, row);
    for (int r = 0; r < grdExams->rowCount(); ++r)
        films::setFolderMark(grdExams, r, marks[size_t(r)]);
    grdExams->selectRow(row);
}

void frmBorrow::cmdSearchA_Click()
{
    searchDoctor(txtBorrowerCode->text().trimmed(), txtBorrowerCode, txtBorrowedBy);
}

void frmBorrow::cmdSearchB_Click()
{
    // The returner's code is searched as typed.
    searchDoctor(txtReturnedByCode->text(), txtReturnedByCode, txtReturnedBy);
}

// Shared by both Search buttons. A hit replaces the typed code with the doctor's ResultCode and
// writes the name as "DR. last name, first name". A cancelled search changes nothing and stays
// silent; only a search that found nobody reports an invalid code.
void frmBorrow::searchDoctor(const QString& code, QLineEdit* codeBox, QLineEdit* nameBox)
{
    try {
        const films::DoctorSearch found = films::findDoctor(code);
        if (!found.doctor) {
            if (!found.cancelled)
                ui::MsgBox(QStringLiteral("Invalid Code."), ui::Buttons::OK, ui::Icon::Warning);
            return;
        }
        codeBox->setText(found.doctor->ResultCode);
        nameBox->setText(QStringLiteral("DR. ") + found.doctor->LastName + QStringLiteral(", ") +
                         found.doctor->FirstName);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctor could not be looked up."), e);
    }
}

// Puts a name from the doctor or user list into the box and leaves the code box as it is. Closing
// the list without a choice keeps the text already there.
void frmBorrow::pickName(QLineEdit* box, bool employee)
{
    std::optional<QString> name;
    try {
        name = employee ? films::pickEmployeeName() : films::pickDoctorName();
    } catch (const std::exception& e) {
        ui::ui().showError(employee ? QStringLiteral("The list of users could not be shown.")
                                    : QStringLiteral("The list of doctors could not be shown."),
                           e);
        return;
    }
    if (!name)
        return;
    box->setText(*name);
    // A borrower still needs a location, so the focus moves on to it; the Return frame has no such
    // box.
    if (box == txtBorrowedBy)
        txtLocation->setFocus(Qt::OtherFocusReason);
}

// Runs the checks first, then the password, then the save. Each refusal returns with the dialog
// still open and the entries in place, so the user can correct them and try again.
void frmBorrow::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    // A loan names who took the films and where they went; the return screen
    // shows them.
    if (!returning_ && !ui::checkFilled({txtBorrowedBy, txtLocation}))
        return;
    const Session& s = session();
    const bool byFolder = chkAll->isChecked();
    try {
        // The password is asked for only when gLoginID is set, and declining it ends the save
        // before anything is written. The prompt stands inside the try block so that its errors
        // are shown as well.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        std::vector<std::pair<QString, bool>> rows;
        // Without the folder box the rows stay empty, as loanKeys then uses the form's own request
        // number.
        if (byFolder)
            for (int r = 0; r < grdExams->rowCount(); ++r)
                rows.emplace_back(grdExams->item(r, 1) ? grdExams->item(r, 1)->text() : QString(),
                                  films::isFolderMarked(grdExams, r));
        // For a folder loan this may differ from the number on the form: the last marked exam
        // stands for the loan.
        const films::LoanKeys keys = films::loanKeys(txtRequestNum->text(), byFolder, rows);
        films::LoanEntry loan;
        loan.returning = returning_;
        loan.requestNum = keys.requestNum;
        // Name and code come from the frame that is enabled, so the borrower shown on a return is
        // not saved as the returner.
        loan.name = returning_ ? txtReturnedBy->text() : txtBorrowedBy->text();
        loan.location = returning_ ? QString() : txtLocation->text();
        loan.code = (returning_ ? txtReturnedByCode : txtBorrowerCode)->text().trimmed();
        loan.byFolder = byFolder;
        loan.folder = keys.folder;
        loan.user = films::actingUser();
        ui::ui().setBusy(true);
        films::saveLoan(userDb(), s.gSectionRevenueId, loan, txtIDNum->text());
        // A throw from saveLoan skips this line, which is why the catch block clears the busy
        // state too before it shows the error.
        ui::ui().setBusy(false);
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(returning_ ? QStringLiteral("The return of the films could not be saved.")
                                      : QStringLiteral("The loan of the films could not be saved."),
                           e);
        return;
    }
    ui::MsgBox(returning_ ? QStringLiteral("SAVING RETURNED FILM COMPLETED.")
                          : QStringLiteral("SAVING BORROWED FILM COMPLETED."),
               ui::Buttons::OK, ui::Icon::Information);
    films::logPhrase(QStringLiteral("Click Save; "));
    // Reached only after saveLoan has returned, so an accepted dialog tells the caller that the
    // loan or return is stored.
    accept();
}

void frmBorrow::cmdClose_Click()
{
    films::logPhrase(QStringLiteral("Exit Borrowed Films; "));
    reject();
}

void frmBorrow::done(int result)
{
    films::logPhrase(QStringLiteral("Exit Borrowed Films; "));
    QDialog::done(result);
}

// Returning true consumes the event; all others go on to QDialog. The focus events only change the
// hint and must go on, or the boxes would not handle their own focus.
bool frmBorrow::eventFilter(QObject* watched, QEvent* event)
{
    // Null when the event comes from the grid, so the later tests on box simply fail there.
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool nameBox = box && (box == txtBorrowedBy || box == txtReturnedBy);
    if (nameBox && event->type() == QEvent::FocusIn)
        sbar->showMessage(kNameHint);
    else if (nameBox && event->type() == QEvent::FocusOut)
        sbar->clearMessage();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grdExams && key->key() == Qt::Key_Space) {
        // Space marks or unmarks the current exam, as a click does.
        if (grdExams->currentRow() >= 0)
            grdExams_Click(grdExams->currentRow());
        // Consumed even when no row is current, so the table never applies its own meaning of the
        // space bar.
        return true;
    }
    if (watched == txtBorrowerCode && isEnter(key)) {
        // "0" stands for a borrower who is named instead of found by code.
        if (txtBorrowerCode->text() == QLatin1String("0"))
            txtBorrowedBy->setFocus(Qt::OtherFocusReason);
        // Enter in the borrower's code does not start a search; unless the code is "0" the focus
        // stays where it is. The returner's code below does search on Enter.
        return true;
    }
    if (watched == txtReturnedByCode && isEnter(key)) {
        cmdSearchB_Click();
        return true;
    }
    if (nameBox && (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3)) {
        // F3 opens the list of users and F2 the list of doctors, for whichever name box has the
        // focus.
        pickName(box, key->key() == Qt::Key_F3);
        return true;
    }
    // Enter moves on only from the borrower's name; in the returner's name it goes to the default
    // handling.
    if (box == txtBorrowedBy && isEnter(key)) {
        txtLocation->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
