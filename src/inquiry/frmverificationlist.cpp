/*
 * Lets a verifier work through the results of one section that await verification. Form_Load() has
 * to follow construction: it turns the session's section into sectionNumber_, without which
 * cmdSearch_Click() returns at once, and reads the first list. rows_ and the grid are filled
 * together, so a grid row number is also an index into rows_. grdVerify_DblClick() passes that row
 * to a frmVerification, whose loadRow() fetches the saved result into opened_ and must return true
 * before the dialog is shown. There cmdVerify_Click() takes the verifier from a fingerprint scan
 * and saves; accepting the dialog makes the list read again.
 */
#include "inquiry/frmverificationlist.h"
#include "common/businesslog.h"
#include "common/civilstatus.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "resultentry/resulttext.h"
#include "suite/currentuser.h"
#include "users/frmfingerprintscan.h"
#include "users/identity.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvir {

using namespace inquiry;

namespace {

QString day(const QDateTime& at)
{
    return at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

void logPhrase(const char* phrase)
{
    gFunction().Update_LogFile(session().gUserCode, QString::fromLatin1(phrase));
}

// Parallel to the cells array in cmdSearch_Click() and to the width indexes in the constructor;
// the three change together. Index 8, for example, is Trans. Date here and day(r.transDate) there.
// kColumns has to equal the number of headings, since the loops run to it.
const char* const kHeaders[] = {"Hosp. No.",  "Request No.", "Last Name", "First Name", "Middle Name",
                                "Code",       "Examination", "Adm. No.",  "Trans. Date", "Films",
                                "Room",       "Req. Doctor", "Sex",       "Birth Date",  "Civil Status",
                                "Age",        "Adm. Date",   "Verified",  "Result Date", "Radiologist"};
constexpr int kColumns = 20;

} // namespace

// --- The list ---------------------------------------------------------------

frmVerificationList::frmVerificationList(const QString& verifier, QWidget* parent)
    : QDialog(parent), verifier_(verifier.trimmed())
{
    setObjectName(QStringLiteral("frmVerificationList"));
    setWindowTitle(QStringLiteral("Search Mode"));
    setModal(true);
    ui::registerForm(this);
    lblHeading = ui::makeTitleBand(this, "lblHeading", QStringLiteral("Patients for Verification"));
    txtLastname = ui::make<QLineEdit>(this, "txtLastname");
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "&Search");
    chkShow = ui::make<QCheckBox>(this, "chkShow", "View &Verified Result");
    grdVerify = ui::make<QTableWidget>(this, "grdVerify");
    grdVerify->setColumnCount(kColumns);
    for (int c = 0; c < kColumns; ++c)
        grdVerify->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kHeaders[c])));
    grdVerify->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdVerify->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVerify->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVerify->verticalHeader()->setDefaultSectionSize(20);
    // Widths go by position in kHeaders: 90 pixels for numbers and short fields, 120 for the name
    // parts and the requesting doctor, 220 for Examination (6) and 180 for Radiologist (19).
    // Columns not named keep the default width.
    for (int c : {0, 1, 7, 9, 12, 15})
        grdVerify->setColumnWidth(c, 90);
    for (int c : {2, 3, 4, 11})
        grdVerify->setColumnWidth(c, 120);
    grdVerify->setColumnWidth(6, 220);
    grdVerify->setColumnWidth(19, 180);
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdSearch, cmdClose})
        b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Enter &Lastname"), this);
    label->setBuddy(txtLastname);
    search->addWidget(label);
    search->addWidget(txtLastname, 1);
    search->addWidget(cmdSearch);
    search->addWidget(chkShow);
    auto* hint = new QLabel(QStringLiteral("Double-click on the patient you want to process."), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(search);
    layout->addWidget(grdVerify, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(hint, 1);
    foot->addWidget(cmdClose);
    layout->addLayout(foot);
    resize(1100, 560);
    ui::setTabOrder({txtLastname, cmdSearch, chkShow, grdVerify, cmdClose});

    txtLastname->installEventFilter(this);
    grdVerify->installEventFilter(this);
    // What is typed is upper case, as the names are kept.
    connect(txtLastname, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText() moves the cursor to the end, so a letter typed in the middle of a name would
        // send the cursor away; the position is kept and put back. setText() does not emit
        // textEdited, so this handler does not call itself.
        const int at = txtLastname->cursorPosition();
        txtLastname->setText(text.toUpper());
        txtLastname->setCursorPosition(at);
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(chkShow, &QCheckBox::clicked, this, [this] { cmdSearch_Click(); });
    connect(grdVerify, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grdVerify_DblClick(row); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmVerificationList::Form_Load()
{
    if (session().gColorScheme)
        ModFunc::ApplyColorScheme(this, {lblHeading}, {lblHeading});
    // An empty optional means the session's section has no verification list. sectionNumber_ is
    // then not set here, and cmdSearch_Click() asks the database nothing while it is empty.
    const auto number = verificationSectionNumber(session().gSectionCode);
    if (!number) {
        ui::MsgBox(QStringLiteral("The verification list serves the CT scan, X-ray and ultrasound sections only."),
                   ui::Buttons::OK, ui::Icon::Information, windowTitle());
        setEnabled(false);
        return;
    }
    sectionNumber_ = *number;
    setWindowTitle(QStringLiteral("Search Mode - %1").arg(session().gSectionTitle));
    cmdSearch_Click();
}

void frmVerificationList::cmdSearch_Click()
{
    if (sectionNumber_.isEmpty())
        return;
    try {
        // rows_ is replaced only when the read succeeds. On an exception the method leaves before
        // touching the grid, so the old rows_ and the old grid rows still match.
        rows_ = readVerificationList(userDb(), sectionNumber_, txtLastname->text(), verifier_, chkShow->isChecked());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The results could not be listed."), e);
        return;
    }
    grdVerify->clearSelection();
    grdVerify->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const VerificationRow& r = rows_[i];
        const QString cells[kColumns] = {r.hospNum,
                                         r.requestNum,
                                         r.lastName,
                                         r.firstName,
                                         r.middleName,
                                         r.examCode,
                                         r.exam,
                                         r.idNum,
                                         day(r.transDate),
                                         r.films,
                                         r.room,
                                         r.doctor,
                                         r.sex,
                                         r.birthDate.isValid() ? r.birthDate.toString(QStringLiteral("MM/dd/yyyy"))
                                                               : QString(),
                                         r.civilStatus,
                                         r.age,
                                         day(r.admDate),
                                         day(r.verifyDate),
                                         day(r.resultDate),
                                         r.radiologist};
        for (int c = 0; c < kColumns; ++c)
            grdVerify->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // The first row is made current so that Down and then Enter open it without a mouse. An empty
    // list has no row to select.
    if (!rows_.isEmpty())
        grdVerify->selectRow(0);
}

// A double-click passes its row; Enter passes none, and a negative row stands for the current one.
// With an empty grid currentRow() is -1, so the second check ends the method. That check also
// keeps rows_[row] within bounds.
void frmVerificationList::grdVerify_DblClick(int row)
{
    if (row < 0)
        row = grdVerify->currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    frmVerification dialog(this);
    if (!dialog.loadRow(rows_[row]))
        return;
    if (ui::ui().showModal(&dialog) == QDialog::Accepted)
        cmdSearch_Click(); // the verified result leaves the waiting list
}

// Close, Escape and the window's border all arrive here. Returning without QDialog::done() keeps
// the list open, which is how No works. The question is asked only when a last name stands in the
// search box; spaces alone do not count, and an empty box closes at once.
void frmVerificationList::done(int result)
{
    if (!txtLastname->text().trimmed().isEmpty() &&
        ui::MsgBox(QStringLiteral("Abandon current entry?"), ui::Buttons::YesNo, ui::Icon::Question, windowTitle(),
                   ui::Answer::Yes) == ui::Answer::No)
        return;
    logPhrase("Exit Verification of Result; ");
    QDialog::done(result);
}

// In the search box Enter reads the list and Down moves into the grid, but only when it has rows;
// otherwise Down goes on to the text box. The Down that moves the focus is consumed, so the
// selected row does not change with it. Enter in the grid opens the current row.
bool frmVerificationList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtLastname) {
            if (ui::isPlainEnter(key)) {
                cmdSearch_Click();
                return true;
            }
            if (key->key() == Qt::Key_Down && grdVerify->rowCount() > 0) {
                grdVerify->setFocus();
                return true;
            }
        }
        if (watched == grdVerify && ui::isPlainEnter(key)) {
            grdVerify_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The dialog -------------------------------------------------------------

frmVerification::frmVerification(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerification"));
    setWindowTitle(QStringLiteral("Verification of Result"));
    setModal(true);
    QLabel* heading = ui::makeTitleBand(this, "lblHeading", QStringLiteral("Verification of Result"));
    const auto box = [this](const char* name) {
        auto* b = ui::make<QLineEdit>(this, name);
        b->setReadOnly(true);
        return b;
    };
    txtHospNo = box("txtHospNo");
    txtTransNo = box("txtTransNo");
    txtCTNo = box("txtCTNo");
    txtSname = box("txtSname");
    txtFname = box("txtFname");
    txtMname = box("txtMname");
    txtTest = box("txtTest");
    txtAdmNo = box("txtAdmNo");
    txtTransDate = box("txtTransDate");
    txtNoFilm = box("txtNoFilm");
    txtRoomNo = box("txtRoomNo");
    txtDoctor = box("txtDoctor");
    txtBirth = box("txtBirth");
    txtAge = box("txtAge");
    txtAdmDate = box("txtAdmDate");
    txtRadio = box("txtRadio");
    lblResultDate = ui::make<QLabel>(this, "lblResultDate", "Result Date :");

    auto* header = new QGridLayout;
    // Each col is a caption and field pair, so it takes two grid columns: col 2 puts its caption
    // in column 4 and its field in column 5. The labels are made without a parent and get one when
    // header is added to the dialog's layout below.
    const auto put = [header](int row, int col, const QString& caption, QWidget* field) {
        auto* l = new QLabel(caption);
        l->setBuddy(field);
        header->addWidget(l, row, col * 2);
        header->addWidget(field, row, col * 2 + 1);
    };
    put(0, 0, QStringLiteral("Hospital No."), txtHospNo);
    put(0, 1, QStringLiteral("Transaction No."), txtTransNo);
    put(0, 2, QStringLiteral("Exam. No."), txtCTNo);
    put(1, 0, QStringLiteral("Last  Name "), txtSname);
    put(1, 1, QStringLiteral("First Name  "), txtFname);
    put(1, 2, QStringLiteral("Middle Name "), txtMname);
    put(2, 0, QStringLiteral("Admission No."), txtAdmNo);
    put(2, 1, QStringLiteral("Transaction Date"), txtTransDate);
    put(2, 2, QStringLiteral("Admission Date"), txtAdmDate);
    put(3, 0, QStringLiteral("Room No."), txtRoomNo);
    put(3, 1, QStringLiteral("Req. Doctor"), txtDoctor);
    put(3, 2, QStringLiteral("No. of Films"), txtNoFilm);
    put(4, 0, QStringLiteral("Birth Date"), txtBirth);
    put(4, 1, QStringLiteral("Age"), txtAge);
    put(4, 2, QStringLiteral("Radiologist"), txtRadio);
    auto* test = new QLabel(QStringLiteral("Test Taken"));
    header->addWidget(test, 5, 0);
    header->addWidget(txtTest, 5, 1, 1, 5);

    auto* sex = ui::make<QGroupBox>(this, "fraSex", "Sex");
    optMale = ui::make<QRadioButton>(sex, "optMale", "Male");
    optFemale = ui::make<QRadioButton>(sex, "optFemale", "Female");
    auto* sexRow = new QHBoxLayout(sex);
    sexRow->addWidget(optMale);
    sexRow->addWidget(optFemale);
    auto* civil = ui::make<QGroupBox>(this, "fraCivil", "Civil Status");
    auto* civilRow = new QHBoxLayout(civil);
    auto* civilGroup = new QButtonGroup(civil);
    // Button i carries the caption of status i, and loadRow() ticks by the index from
    // civilStatusIndex(), so both must count in the same order.
    for (int i = 0; i < kCivilStatusCount; ++i) {
        optCivil[static_cast<size_t>(i)] = ui::make<QRadioButton>(civil, ui::indexed(QStringLiteral("optCivil"), i),
                                                                  civilStatusCaption(i));
        civilGroup->addButton(optCivil[static_cast<size_t>(i)]);
        civilRow->addWidget(optCivil[static_cast<size_t>(i)]);
    }
    for (QRadioButton* o : {optMale, optFemale})
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QRadioButton* o : optCivil)
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* marks = new QHBoxLayout;
    marks->addWidget(sex);
    marks->addWidget(civil, 1);

    txtInterpret = ui::make<QTextEdit>(this, "txtInterpret");
    txtInterpret->setReadOnly(true);
    cmdVerify = ui::make<QPushButton>(this, "cmdVerify", "&Verify");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    for (QPushButton* b : {cmdVerify, cmdCancel})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(header);
    layout->addLayout(marks);
    layout->addWidget(lblResultDate);
    layout->addWidget(txtInterpret, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdVerify);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    resize(900, 640);
    ui::setTabOrder({txtInterpret, cmdVerify, cmdCancel});
    connect(cmdVerify, &QPushButton::clicked, this, [this] { cmdVerify_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    if (session().gColorScheme)
        ModFunc::ApplyColorScheme(this, {heading}, {heading});
    logPhrase("Open Result Verification Form; ");
}

// Fills the dialog in two stages: the heading from the list row, then the report text from the
// database, since the result may have gone after the list was read. False means there is nothing
// to verify and the dialog is not to be shown; the user has already been told.
bool frmVerification::loadRow(const VerificationRow& row)
{
    txtHospNo->setText(row.hospNum);
    txtTransNo->setText(row.requestNum);
    txtSname->setText(row.lastName);
    txtFname->setText(row.firstName);
    txtMname->setText(row.middleName);
    txtTest->setText(row.examCode + QStringLiteral(" - ") + row.exam);
    txtAdmNo->setText(row.idNum);
    txtTransDate->setText(day(row.transDate));
    txtNoFilm->setText(row.films);
    txtRoomNo->setText(row.room);
    txtDoctor->setText(row.doctor);
    (row.sex.trimmed() == u"M" ? optMale : optFemale)->setChecked(true);
    txtBirth->setText(row.birthDate.isValid() ? row.birthDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    if (const auto index = civilStatusIndex(row.civilStatus))
        optCivil[static_cast<size_t>(*index)]->setChecked(true);
    txtAge->setText(row.age);
    txtAdmDate->setText(day(row.admDate));
    lblResultDate->setText(QStringLiteral("Result Date : ") + day(row.resultDate));
    txtRadio->setText(row.radiologist);
    try {
        const auto number = verificationSectionNumber(session().gSectionCode);
        // The request is kept in opened_ because cmdVerify_Click() passes on this very object, the
        // one whose text is on screen.
        opened_ = resultentry::openRequest(userDb(), number.value_or(QString()), row.requestNum);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result could not be read."), e);
        return false;
    }
    // Two cases end here: the request could not be opened, or it was opened but has no saved
    // result.
    if (!opened_ || !opened_->saved) {
        ui::MsgBox(QStringLiteral("Request %1 has no result in this section any more.").arg(row.requestNum),
                   ui::Buttons::OK, ui::Icon::Information, windowTitle());
        return false;
    }
    resultentry::showStored(opened_->saved->stored, *txtInterpret->document());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(12);
    // The default font counts only for text that carries no font of its own, so fonts stored with
    // the result still show.
    txtInterpret->document()->setDefaultFont(font);
    return true;
}

void frmVerification::cmdVerify_Click()
{
    if (!opened_)
        return;
    // Being a named local, this object lives until the method returns, through both the scan and
    // the save; an unnamed temporary would be gone at the end of its line.
    const users::ProvedForThisCommand proved;
    auto& s = session();
    const QString loggedIn = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
    // The verifier is the employee whose finger is accepted; nobody else.
    QString verifier;
    // gCurrentUser may be null, which counts as nobody logged in. The login only decides whether
    // the scan is offered: without an employee code there is no scan, verifier stays empty and the
    // result is not verified.
    if (!loggedIn.trimmed().isEmpty()) {
        frmFingerPrintScan& f = frmFingerPrintScan::instance();
        f.showDialog();
        if (f.OkFingerPrint)
            verifier = f.Verifier.trimmed();
    }
    // A scan that broke down is told apart from a finger that was refused. Failure holds a stored
    // exception, and rethrowing it is the way to get at the exception that showError() is given.
    if (verifier.isEmpty() && frmFingerPrintScan::instance().Failure) {
        try {
            std::rethrow_exception(frmFingerPrintScan::instance().Failure);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The result was not verified."), e);
        }
        return;
    }
    // What is left is a scan that was not accepted, an accepted one with a blank Verifier, or no
    // login.
    if (verifier.isEmpty()) {
        ui::MsgBox(QStringLiteral("Fingerprint is not accepted. Unable to continue verifying the result."),
                   ui::Buttons::OK, ui::Icon::Warning, windowTitle());
        return;
    }
    try {
        // A refusal has its own handler ahead of the general one, so its sentence is shown as a
        // plain warning. Both handlers return with the dialog still open, so the user can try
        // again or cancel.
        verifyListedResult(userDb(), *opened_, s.gSectionCode, verifier, resultentry::currentSectionRules(),
                           businessLogUser(LogUser::Approver));
    } catch (const resultentry::ResultSaveRefused& refused) {
        ui::MsgBox(refused.sentence(), ui::Buttons::OK, ui::Icon::Warning, windowTitle());
        return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result was not verified."), e);
        return;
    }
    logPhrase("Click Verify and Exit Result Verification Form; ");
    // Reached only after the save succeeded. The dialog closes with Accepted, the one answer on
    // which grdVerify_DblClick() reads the list again.
    accept();
}

void frmVerification::cmdCancel_Click()
{
    logPhrase("Exit Result Verification Form; ");
    reject();
}

void frmVerification::done(int result)
{
    logPhrase("Exit Result Verification Form; ");
    QDialog::done(result);
}

} // namespace talvir
