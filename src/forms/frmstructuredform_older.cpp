/*
 * Lays out the window and carries one request through it, from lookup and display to printing.
 * loadOlder drives a load: it clears the fields, fills the code-list choices, reads the request
 * named in pubRequestnum into opened_, has showOlderRequest copy it to the fields and then sets
 * the buttons. txtSname_F1 only changes pubRequestnum and runs that same path. The buttons, the
 * file number check and the print commands then consult opened_. olderKey sends keys to the same
 * handlers the buttons use. dirty_ ties these together: a load ends with it false, and a handler
 * that fills a field for the user calls markEdited.
 */
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "films/frmfilmsusedentry.h"
#include "forms/frmstructuredform.h"
#include "lookups/doctorlookups.h"
#include "patients/patientlookups.h"
#include "patients/requestsearch.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "resultentry/resulttext.h"
#include "suite/components.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

// The older frame of the structured report forms. It is specified four
// times over, once per group of members; what the groups share is built
// here once, and where they differ the member's description carries an
// option (OlderFrameOptions). Normalised, for every member alike:
// - the window holds one request at a time: F1 in the last name loads
//   another request, whole and with its stored result, only into a cleared
//   window (several requests found: the user takes one from a list); Save and Save/Verify clear every field after the save;
// - Save/Verify and Print/Verify verify (the proven verifier, through the
//   result core), Save and Save/Print save a draft;
// - saving without a sonologist asks first, No by default, and such a
//   result never verifies;
// - "Abandon current entry?" only with unsaved entries, No by default; a
//   print closes the window without asking (what it shows is saved);
// - one exit line per close; a typed apostrophe stays an apostrophe (every
//   value is bound);
// - Coded has no command: it is shown disabled;
// - the load paints the workstation's colour scheme when the section's
//   setup switches it on (the background, the title band and the header's
//   outline, the title's text).

namespace talvir::forms {

using namespace resultentry;

namespace {

// Makes a box that shows a value but takes no typing. It is read-only rather than disabled, and
// takes focus by click only: Tab passes it by, yet the user can still click into a doctor's name
// and press F1 or Delete there, which olderKey answers.
QLineEdit* lockedBox(QWidget* parent, const char* name)
{
    auto* b = ui::make<QLineEdit>(parent, QLatin1String(name));
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// An invalid date gives an empty string, so a request without an admission or transaction date
// shows a blank box.
QString shortDate(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// The requests a search found, for the user to take one: each line the
// request number and its exam. Enter or a double click takes the line,
// Escape takes none. Answers the index taken.
std::optional<int> pickRequest(QWidget* owner, const QStringList& requests, const QStringList& exams)
{
    QDialog picker(owner);
    picker.setObjectName(QStringLiteral("frmPickRequest"));
    picker.setWindowTitle(QStringLiteral("Requests Found"));
    auto* layout = new QVBoxLayout(&picker);
    auto* caption = ui::make<QLabel>(&picker, "lblPickRequest",
                                     QStringLiteral("%1 requests match. Take one with Enter or a double click; "
                                                    "Escape takes none.")
                                         .arg(requests.size()));
    layout->addWidget(caption);
    auto* list = ui::make<QListWidget>(&picker, "lstRequests");
    // The row in the list equals the index in requests, and that index is what the caller gets
    // back, so the list must not be sorted or filtered. exams may be shorter than requests:
    // value(i) then gives an empty text and the line shows the number alone.
    for (int i = 0; i < requests.size(); ++i)
        list->addItem(requests[i] + QStringLiteral("    ") + exams.value(i).trimmed());
    // Starts on the first line, so Enter pressed at once takes the first request.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* cmdOK = ui::make<QPushButton>(&picker, "cmdOK", QStringLiteral("&OK"));
    auto* cmdCancel = ui::make<QPushButton>(&picker, "cmdCancel", QStringLiteral("&Cancel"));
    layout->addLayout(ui::buttonRow({cmdOK, cmdCancel}));
    // itemActivated brings in Enter. The double click is connected on its own because the
    // platform's style decides which click counts as activation.
    QObject::connect(list, &QListWidget::itemActivated, &picker, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &picker, &QDialog::accept);
    QObject::connect(cmdOK, &QPushButton::clicked, &picker, &QDialog::accept);
    QObject::connect(cmdCancel, &QPushButton::clicked, &picker, &QDialog::reject);
    picker.resize(460, 300);
    list->setFocus();
    // Accepting with no current row counts as taking none, so a returned index points at a line of
    // the list.
    if (ui::ui().showModal(&picker) != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

} // namespace

// Creates the widgets, connects them and sets the Tab order last, since the order can only link
// widgets that exist. Except for the address boxes, which need their option, the members assigned
// here are set for each form, so the loading and clearing code uses them without a null test.
void frmStructuredForm::buildOlderLayout()
{
    auto* layout = new QVBoxLayout(this);
    // The title band and, under it, the outline of the header: the colour
    // scheme paints them.
    Shape2 = ui::make<QFrame>(this, "Shape2");
    auto* band = new QHBoxLayout(Shape2);
    band->setContentsMargins(6, 2, 6, 2);
    Label6 = ui::make<QLabel>(Shape2, "Label6", QStringLiteral("Result Entry"));
    QFont title = Label6->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 2);
    Label6->setFont(title);
    band->addWidget(Label6);
    layout->addWidget(Shape2);

    Shape1 = ui::make<QFrame>(this, "Shape1");
    auto* header = new QGridLayout(Shape1);
    header->setContentsMargins(2, 2, 2, 2);
    // The patient.
    auto* fraName = ui::make<QGroupBox>(this, "fraName", QStringLiteral("Patient's Name"));
    auto* nl = new QGridLayout(fraName);
    txtSname = ui::make<QLineEdit>(fraName, "txtSname");
    txtFname = lockedBox(fraName, "txtFname");
    txtMname = lockedBox(fraName, "txtMname");
    int row = 0;
    // The caption and its box share a row: row moves on only when the box is added, as the second
    // of the two calls.
    for (auto [caption, box] : {std::pair{"Last Name ", txtSname}, {"First Name  ", txtFname}, {"Middle Name ", txtMname}}) {
        auto* l = new QLabel(QLatin1String(caption), fraName);
        l->setBuddy(box);
        nl->addWidget(l, row, 0);
        nl->addWidget(box, row++, 1);
    }
    auto* fraCivil = ui::make<QGroupBox>(this, "fraCivil", QStringLiteral("Civil Status"));
    auto* cl = new QGridLayout(fraCivil);
    // The position in this list is the request's civil status digit: showOlderRequest uses the
    // digit as the index into optCivil, so "2" checks Married. Reordering the captions would show
    // a wrong status for stored requests.
    const char* civil[] = {"Child", "Single", "Married", "Widow/er", "Separated", "Divorced"};
    for (int i = 0; i < 6; ++i) {
        optCivil[i] = ui::make<QRadioButton>(fraCivil, ui::indexed(QStringLiteral("optCivil"), i), QLatin1String(civil[i]));
        // Fills three rows downwards, then the next column: index 4, Separated, lands in row 1,
        // column 1, beside Single.
        cl->addWidget(optCivil[i], i % 3, i / 3);
    }
    fraCivil->setEnabled(false); // shows the request's; not an input
    auto* fraSex = ui::make<QGroupBox>(this, "fraSex", QStringLiteral("Sex"));
    auto* sl = new QVBoxLayout(fraSex);
    optSex[0] = ui::make<QRadioButton>(fraSex, ui::indexed(QStringLiteral("optSex"), 0), QStringLiteral("Male"));
    optSex[1] = ui::make<QRadioButton>(fraSex, ui::indexed(QStringLiteral("optSex"), 1), QStringLiteral("Female"));
    sl->addWidget(optSex[0]);
    sl->addWidget(optSex[1]);
    fraSex->setEnabled(false);
    auto* fraBirth = ui::make<QGroupBox>(this, "fraBirth", QString());
    auto* bl = new QGridLayout(fraBirth);
    txtBirth = lockedBox(fraBirth, "txtBirth");
    txtAge = lockedBox(fraBirth, "txtAge");
    bl->addWidget(new QLabel(QStringLiteral("Birth Date"), fraBirth), 0, 0);
    bl->addWidget(txtBirth, 0, 1);
    bl->addWidget(new QLabel(QStringLiteral("Age"), fraBirth), 1, 0);
    bl->addWidget(txtAge, 1, 1);
    auto* left = new QGridLayout;
    left->addWidget(fraName, 0, 0, 1, 3);
    left->addWidget(fraCivil, 1, 0);
    left->addWidget(fraSex, 1, 1);
    left->addWidget(fraBirth, 1, 2);
    // The patient's side spans both header rows, so the hospital frame (row 0) and the doctors'
    // frame (row 1) stack to its right.
    header->addLayout(left, 0, 0, 2, 1);

    // The hospital's numbers.
    auto* fraHospital = ui::make<QGroupBox>(this, "fraHospital", QStringLiteral("Hospital Information"));
    auto* hl = new QGridLayout(fraHospital);
    txtHospNo = lockedBox(fraHospital, "txtHospNo");
    txtAdmNo = lockedBox(fraHospital, "txtAdmNo");
    txtAdmDate = lockedBox(fraHospital, "txtAdmDate");
    txtControlNum = lockedBox(fraHospital, "txtControlNum");
    txtRoomNo = lockedBox(fraHospital, "txtRoomNo");
    txtTransNo = lockedBox(fraHospital, "txtTransNo");
    txtTransDate = lockedBox(fraHospital, "txtTransDate");
    txtXrayNo = ui::make<QLineEdit>(fraHospital, "txtXrayNo");
    // The limit holds for text set by code too: QLineEdit cuts a longer string, so a file number
    // format of more than 10 characters needs this raised first.
    txtXrayNo->setMaxLength(10);
    QFont bold = txtXrayNo->font();
    bold.setBold(true);
    txtXrayNo->setFont(bold);
    txtXrayNo->setStyleSheet(QStringLiteral("background-color: #ffffe0;"));
    cmdFileNum = ui::make<QPushButton>(fraHospital, "cmdFileNum", QStringLiteral("..."));
    cmdFileNum->setMaximumWidth(30);
    cmdFileNum->setToolTip(QStringLiteral("Pick the file number from the section's list"));
    // Places a caption and its box as one cell. Cell column c takes grid columns c * 2 and c * 2 +
    // 1, so cell (2, 1) puts its caption in column 2 and its box in column 3. The file number is
    // placed by hand below because its cell holds a button and a box.
    auto hcell = [&](int r, int c, const char* caption, QWidget* w) {
        auto* l = new QLabel(QLatin1String(caption), fraHospital);
        l->setBuddy(w);
        hl->addWidget(l, r, c * 2);
        hl->addWidget(w, r, c * 2 + 1);
    };
    hcell(0, 0, "Hospital No.", txtHospNo);
    hcell(0, 1, "Admission No.", txtAdmNo);
    hcell(1, 0, "Admission Date", txtAdmDate);
    hcell(1, 1, "Control No.", txtControlNum);
    hcell(2, 0, "Room No.", txtRoomNo);
    hcell(2, 1, "Transaction No.", txtTransNo);
    hcell(3, 0, "Transaction Date", txtTransDate);
    auto* file = new QHBoxLayout;
    file->addWidget(cmdFileNum);
    file->addWidget(txtXrayNo);
    auto* fileLabel = new QLabel(QStringLiteral("File No."), fraHospital);
    fileLabel->setBuddy(txtXrayNo);
    hl->addWidget(fileLabel, 3, 2);
    hl->addLayout(file, 3, 3);
    header->addWidget(fraHospital, 0, 1);
    // The two boxes are made together or not at all; otherwise both pointers stay null.
    // showOlderRequest tests txtAddress alone and then fills both, so they must stay under the
    // same option.
    if (form_.older.addressBoxes) {
        txtAddress = lockedBox(fraHospital, "txtAddress");
        txtTelNum = lockedBox(fraHospital, "txtTelNum");
        txtAddress->hide();
        txtTelNum->hide();
    }

    // The doctors.
    auto* fraFile = ui::make<QGroupBox>(this, "fraFile", QStringLiteral("File"));
    auto* fl = new QGridLayout(fraFile);
    txtTest = ui::make<QLineEdit>(fraFile, "txtTest");
    txtTest->setReadOnly(true);
    txtTest->setFocusPolicy(Qt::ClickFocus);
    txtDoctorID = ui::make<QLineEdit>(fraFile, "txtDoctorID");
    cmdDoctor = ui::make<QPushButton>(fraFile, "cmdDoctor", QStringLiteral("..."));
    txtDoctor = lockedBox(fraFile, "txtDoctor");
    txtRadioID = ui::make<QLineEdit>(fraFile, "txtRadioID");
    cmdRadiologist = ui::make<QPushButton>(fraFile, "cmdRadio", QStringLiteral("..."));
    txtRadiologist = lockedBox(fraFile, "txtRadio");
    txtRadioID2 = ui::make<QLineEdit>(fraFile, "txtRadioID2");
    cmdRadio2 = ui::make<QPushButton>(fraFile, "cmdRadio2", QStringLiteral("..."));
    txtRadio2 = lockedBox(fraFile, "txtRadio2");
    fl->addWidget(new QLabel(QStringLiteral("Test Taken"), fraFile), 0, 0);
    fl->addWidget(txtTest, 0, 1, 1, 3);
    // Row 0 holds the test taken; each doctor then takes one row, with drow moving on when the
    // name box, the last in the row, is added.
    int drow = 1;
    for (auto [caption, code, button, name] :
         {std::tuple{"Req. Physician", txtDoctorID, cmdDoctor, txtDoctor},
          {"Sonologist", txtRadioID, cmdRadiologist, txtRadiologist},
          {"Co-Sonologist", txtRadioID2, cmdRadio2, txtRadio2}}) {
        auto* l = new QLabel(QLatin1String(caption), fraFile);
        l->setBuddy(code);
        code->setMaximumWidth(80);
        button->setMaximumWidth(30);
        button->setToolTip(QStringLiteral("Pick the doctor (F1 in the name)"));
        fl->addWidget(l, drow, 0);
        fl->addWidget(code, drow, 1);
        fl->addWidget(button, drow, 2);
        fl->addWidget(name, drow++, 3);
    }
    header->addWidget(fraFile, 1, 1);
    layout->addWidget(Shape1);

    // The description's pages, the first with the two dates; then the
    // remarks and the impression.
    tabResult = ui::make<QTabWidget>(this, "tabResult");
    // The dates are made before the pages because the first page is wrapped to hold them. They get
    // their place only in that wrapper, so the description needs at least one page.
    dtpResultDate = ui::make<QDateTimeEdit>(this, "dtpResultDate");
    dtpExamDate = ui::make<QDateTimeEdit>(this, "dtpExamDate");
    for (QDateTimeEdit* d : {dtpResultDate, dtpExamDate}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm"));
        d->setCalendarPopup(true);
        connect(d, &QDateTimeEdit::dateTimeChanged, this, &frmStructuredForm::markEdited);
        // Lets the window see keys and focus in the dates: olderKey answers Enter there by going
        // to the first input, and olderFocus shows the result date's hint.
        d->installEventFilter(this);
    }
    for (int p = 0; p < form_.pages.size(); ++p) {
        QWidget* page = buildPage(p);
        // The first page is put inside a new widget, under a row with the two dates, and that
        // widget becomes the tab. The page keeps the stretch, so extra height goes to the inputs
        // and not to the date row.
        if (p == 0) {
            auto* first = new QWidget;
            auto* v = new QVBoxLayout(first);
            v->setContentsMargins(0, 0, 0, 0);
            auto* dates = new QHBoxLayout;
            dates->addStretch();
            auto* lr = new QLabel(QStringLiteral("Result Date :"), first);
            lr->setBuddy(dtpResultDate);
            auto* le = new QLabel(QStringLiteral("Exam Date :"), first);
            le->setBuddy(dtpExamDate);
            dates->addWidget(lr);
            dates->addWidget(dtpResultDate);
            dates->addWidget(le);
            dates->addWidget(dtpExamDate);
            v->addLayout(dates);
            v->addWidget(page, 1);
            page = first;
        }
        // Page p becomes tab p. showOlderRequest relies on this when it disables the tabs a result
        // format names by page number, so a tab added ahead of these would shift them and the
        // wrong pages would be closed.
        tabResult->addTab(page, form_.pages[p].caption);
    }
    rtfRemarks = ui::make<QTextEdit>(this, "rtfRemarks");
    rtfRemarks->setAcceptRichText(false);
    // Tab leaves the editor instead of typing a tab character, so the Tab order set below can
    // continue through the remarks and the impression.
    rtfRemarks->setTabChangesFocus(true);
    tabResult->addTab(rtfRemarks, form_.remarksPage);
    // The remarks page is created for each form and only hidden where the option is off, so
    // clearOlder can clear rtfRemarks without asking. The tab must be added first, because indexOf
    // finds only a widget that is already in the tab widget.
    tabResult->setTabVisible(tabResult->indexOf(rtfRemarks), form_.older.remarks);
    txtRemarks = ui::make<QTextEdit>(this, "rtfDiagnosis");
    txtRemarks->setTabChangesFocus(true);
    tabResult->addTab(txtRemarks, form_.impressionPage);
    layout->addWidget(tabResult, 1);
    // textChanged, like the dates' dateTimeChanged, also fires when code sets the content. This is
    // why clearOlder and loadOlder put dirty_ back to false after they have filled the fields.
    connect(rtfRemarks, &QTextEdit::textChanged, this, &frmStructuredForm::markEdited);
    connect(txtRemarks, &QTextEdit::textChanged, this, &frmStructuredForm::markEdited);
    // textEdited fires only for the user's typing, not for setText. A handler that fills one of
    // these boxes, such as cmdDoctor_Click, must therefore call markEdited itself, or its change
    // would not count as an unsaved edit.
    for (QLineEdit* e : {txtXrayNo, txtDoctorID, txtRadioID, txtRadioID2})
        connect(e, &QLineEdit::textEdited, this, &frmStructuredForm::markEdited);

    // The seven buttons.
    cmdFilms = ui::make<QPushButton>(this, "cmdFilms", QStringLiteral("&Films Used"));
    cmdCoded = ui::make<QPushButton>(this, "cmdCoded", QStringLiteral("C&oded"));
    cmdSaveVerify = ui::make<QPushButton>(this, "cmdSaveVerify", QStringLiteral("Save/&Verify"));
    cmdPrintVerify = ui::make<QPushButton>(this, "cmdPrintVerify", QStringLiteral("Print/Verif&y"));
    cmdSave = ui::make<QPushButton>(this, "cmdSave", QStringLiteral("&Save"));
    cmdPrint1 = ui::make<QPushButton>(this, "cmdPrint", QStringLiteral("Save/&Print"));
    cmdClose = ui::make<QPushButton>(this, "cmdCancel", QStringLiteral("&Close"));
    layout->addLayout(ui::buttonRow({cmdFilms, cmdCoded, cmdSaveVerify, cmdPrintVerify, cmdSave, cmdPrint1, cmdClose}));
    StatusBar1 = ui::make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Says so while the request's result is another form's (shown nowhere here).
    auto* lblOtherForm = ui::make<QLabel>(StatusBar1, "lblOtherForm");
    lblOtherForm->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    StatusBar1->addPermanentWidget(lblOtherForm);
    layout->addWidget(StatusBar1);
    connect(cmdFilms, &QPushButton::clicked, this, &frmStructuredForm::cmdFilms_Click);
    connect(cmdSaveVerify, &QPushButton::clicked, this, &frmStructuredForm::cmdSaveVerify_Click);
    connect(cmdPrintVerify, &QPushButton::clicked, this, &frmStructuredForm::cmdPrintVerify_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmStructuredForm::cmdSave_Click);
    connect(cmdPrint1, &QPushButton::clicked, this, &frmStructuredForm::cmdPrint1_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStructuredForm::cmdClose_Click);
    connect(cmdDoctor, &QPushButton::clicked, this, &frmStructuredForm::cmdDoctor_Click);
    connect(cmdFileNum, &QPushButton::clicked, this, &frmStructuredForm::cmdFileNum_Click);
    connect(cmdRadiologist, &QPushButton::clicked, this, &frmStructuredForm::cmdRadiologist_Click);
    connect(cmdRadio2, &QPushButton::clicked, this, &frmStructuredForm::cmdRadio2_Click);
    // Escape presses Close, so it takes the same path as a click on the button.
    cmdClose->setShortcut(QKeySequence(Qt::Key_Escape));
    // olderKey can act only on widgets that are watched. A box given a key there must also be
    // added to this list, as the dates were when they were made.
    for (QWidget* w : std::initializer_list<QWidget*>{txtSname, txtXrayNo, txtDoctorID, txtDoctor, txtRadioID,
                                                      txtRadiologist, txtRadioID2, txtRadio2})
        w->installEventFilter(this);

    // Tab: the header's inputs, the doctors, the dates, the description's
    // inputs in their order, the remarks, the impression, the buttons.
    QWidget* previous = txtSname;
    // Links each widget to the one before it and remembers it for the next call. The order of the
    // calls is the Tab order, so a new input belongs at its place in the sequence and not at the
    // end.
    auto chain = [&previous](QWidget* w) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget* w : std::initializer_list<QWidget*>{txtXrayNo, txtDoctorID, cmdDoctor, txtRadioID, cmdRadiologist,
                                                      txtRadioID2, cmdRadio2, dtpResultDate, dtpExamDate})
        chain(w);
    for (QWidget* w : enterOrder_)
        chain(w);
    // Left out of the chain where the form hides its remarks page, so the last input leads
    // straight to the impression.
    if (form_.older.remarks)
        chain(rtfRemarks);
    for (QWidget* w : std::initializer_list<QWidget*>{txtRemarks, cmdFilms, cmdSaveVerify, cmdPrintVerify, cmdSave,
                                                      cmdPrint1, cmdClose})
        chain(w);
    resize(1060, 740);
}

// Handles one key press and returns true when it did; false leaves the key to the widget. In a
// doctor's code box Enter and F1 both open the search, while in the name box F1 searches and Enter
// moves on. The branches run in order and each one returns, so a key gets a single answer.
bool frmStructuredForm::olderKey(QObject* watched, QKeyEvent* key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool f1 = key->key() == Qt::Key_F1;
    const bool del = key->key() == Qt::Key_Delete;
    auto firstInput = [this] {
        if (!enterOrder_.isEmpty()) {
            // The first page is brought to the front before its input takes the focus; an input on
            // a tab that is not showing could not be seen to have it. A description without inputs
            // leaves the focus where it is.
            tabResult->setCurrentIndex(0);
            enterOrder_.first()->setFocus(Qt::TabFocusReason);
        }
    };
    if (watched == txtSname && f1) {
        txtSname_F1();
        return true;
    }
    if (watched == txtSname && enter) {
        txtXrayNo->setFocus();
        return true;
    }
    if (watched == txtXrayNo && enter) {
        txtXrayNo_Enter();
        return true;
    }
    if ((watched == txtDoctorID && (enter || f1)) || (watched == txtDoctor && f1)) {
        cmdDoctor_Click();
        return true;
    }
    if ((watched == txtRadioID && (enter || f1)) || (watched == txtRadiologist && f1)) {
        cmdRadiologist_Click();
        return true;
    }
    if ((watched == txtRadioID2 || watched == txtRadio2) && f1) {
        cmdRadio2_Click();
        return true;
    }
    // Enter searches and then moves on to the first input whether or not a doctor was taken, so a
    // result without a co-sonologist is passed with Enter and a cancelled search. F1, handled
    // above, leaves the focus in place.
    if (watched == txtRadioID2 && enter) {
        cmdRadio2_Click();
        firstInput();
        return true;
    }
    if ((watched == txtDoctor || watched == txtRadiologist) && enter) {
        if (watched == txtDoctor)
            txtRadioID->setFocus();
        else
            firstInput();
        return true;
    }
    if (del && (watched == txtDoctor || watched == txtRadiologist || watched == txtRadio2)) {
        // These boxes are read-only and would ignore Delete themselves, so the text is cleared
        // from here. The cast holds because the condition admits just three QLineEdit members.
        // Their changes are not connected to markEdited, hence the call.
        static_cast<QLineEdit*>(watched)->clear();
        markEdited();
        return true;
    }
    if ((watched == dtpResultDate || watched == dtpExamDate) && enter) {
        firstInput();
        return true;
    }
    return false;
}

// Shows the hint for the field that has the focus. No branch clears the bar, so a field without a
// hint leaves the last message standing.
void frmStructuredForm::olderFocus(QObject* watched)
{
    if (watched == txtSname)
        StatusBar1->showMessage(QStringLiteral("Press F1 for List of Patients"));
    else if (watched == txtDoctorID || watched == txtRadioID || watched == txtRadioID2)
        StatusBar1->showMessage(QStringLiteral("Press F1 for List of Doctors."));
    else if (watched == dtpResultDate)
        StatusBar1->showMessage(QStringLiteral("Enter result date in 'mm/dd/yyyy' format."));
}

// Returns the window to its state without a request. pubRequestnum is left alone on purpose of the
// load: loadOlder sets the number first, calls this and only then reads it, so clearing it here
// would make each load come up empty.
void frmStructuredForm::clearOlder()
{
    // The earlier value is put back at the end instead of false, because loadOlder calls this in
    // the middle of its own loading and must still count as loading afterwards.
    const bool wasLoading = loading_;
    loading_ = true;
    for (QLineEdit* b : {txtSname, txtFname, txtMname, txtHospNo, txtAdmNo, txtAdmDate, txtControlNum, txtRoomNo,
                         txtTransNo, txtTransDate, txtXrayNo, txtBirth, txtAge, txtTest, txtDoctorID, txtDoctor,
                         txtRadioID, txtRadiologist, txtRadioID2, txtRadio2})
        b->clear();
    for (QRadioButton* o : optCivil)
        o->setChecked(false);
    // Single and Male are the starting choices. showOlderRequest changes them only for a value it
    // knows, so a request with an unknown status or sex shows these.
    optCivil[1]->setChecked(true);
    optSex[0]->setChecked(true);
    clearValues();
    rtfRemarks->clear();
    txtRemarks->clear();
    const QDateTime now = QDateTime::currentDateTime();
    dtpResultDate->setDateTime(now);
    dtpExamDate->setDateTime(now);
    // Dropped before setOlderButtons runs below, which reads opened_ to decide that no request is
    // loaded and disables the commands that need one.
    opened_ = {};
    noSonologist_ = false;
    // The last request's result format may have closed some pages; the next one must start with
    // them all open.
    for (int p = 0; p < tabResult->count(); ++p)
        tabResult->setTabEnabled(p, true);
    takenFileNum_.clear();
    takenFileApprover_.clear();
    // Another record: the take-over approved for the last one approves nothing here.
    ModFunc::ForgetApproval(this);
    shownControlNum_.clear();
    StatusBar1->findChild<QLabel*>(QStringLiteral("lblOtherForm"))->clear();
    // Only a cleared window takes typing in the last name, which the F1 search uses.
    // showOlderRequest locks the box again once a request is shown.
    txtSname->setReadOnly(false);
    setWindowTitle(form_.caption);
    setOlderButtons();
    tabResult->setCurrentIndex(0);
    // A window still being loaded has not been shown yet; the focus is moved only once the user
    // can see it.
    if (isVisible())
        txtSname->setFocus();
    // Must follow the field changes above, since clearing the texts and setting the dates raise
    // the signals connected to markEdited.
    dirty_ = false;
    loading_ = wasLoading;
}

// Sets each command from opened_, so it has to run again whenever opened_ changes. Each disabled
// button carries its reason: one for a missing request, another where the request is there but the
// command does not apply. Close is not touched and stays usable.
void frmStructuredForm::setOlderButtons()
{
    const bool loaded = opened_.request.has_value();
    const QString noRequest = QStringLiteral("No request is loaded.");
    // A verified result closes only the plain save. The print commands stay open because
    // printOlder looks at the result's state itself and decides whether to save, print as stored
    // or refuse.
    ui::setEnabledWithReason(cmdSave, loaded && !opened_.verified(),
                             loaded ? QStringLiteral("The result is verified: Save/Verify saves changes to it.")
                                    : noRequest);
    for (QPushButton* b : {cmdSaveVerify, cmdPrintVerify, cmdPrint1, cmdDoctor, cmdRadiologist, cmdRadio2, cmdFileNum})
        ui::setEnabledWithReason(b, loaded, noRequest);
    ui::setEnabledWithReason(cmdFilms, loaded && session().gSectionCode != u"ULTRA",
                             loaded ? QStringLiteral("Films are not counted from the forms in this section.")
                                    : noRequest);
    ui::setEnabledWithReason(cmdCoded, false, QStringLiteral("The structured forms have no coded interpretations."));
}

// Copies opened_ to the fields. It expects a window just emptied by clearOlder, because values
// that are missing or unknown are skipped and leave the cleared state showing. Without a request
// it does nothing.
void frmStructuredForm::showOlderRequest()
{
    if (!opened_.request)
        return;
    // Both are references into opened_, so opened_ must not be assigned anew while this method
    // runs.
    const RequestHeader& r = opened_.request->request;
    const std::optional<SavedResult>& saved = opened_.request->saved;
    txtSname->setText(r.lastName);
    txtFname->setText(r.firstName);
    txtMname->setText(r.middleName);
    txtHospNo->setText(r.hospNum);
    txtAdmNo->setText(r.idNum);
    txtAdmDate->setText(shortDate(r.admDate));
    txtRoomNo->setText(r.roomId);
    txtTransNo->setText(r.requestNum);
    txtTransDate->setText(shortDate(r.transDate));
    // The file number kept with the result wins over the request's. A blank one does not count as
    // kept, so the request's number shows instead.
    txtXrayNo->setText(saved && !saved->fileNum.trimmed().isEmpty() ? saved->fileNum : r.fileNum);
    // A new request shows the section's next control number, which its save
    // draws; a saved result shows the number it keeps.
    shownControlNum_ = saved ? QString() : controlNumberAfter(r.lastControlNum);
    txtControlNum->setText(saved ? saved->controlNum : shownControlNum_);
    txtBirth->setText(r.birthDate.isValid() ? r.birthDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    // The age is reckoned to today and not to the exam date, so an old request shows the patient's
    // present age.
    txtAge->setText(r.birthDate.isValid() ? ageText(r.birthDate, QDate::currentDate()) : QString());
    const QString civil = r.civilStatus.trimmed().isEmpty() ? QStringLiteral("1") : r.civilStatus.trimmed();
    // Takes exactly one digit from 0 to 5. Blank was turned into "1", Single, just above; "4"
    // checks Separated; "12" gives -1, "7" is out of range and a letter's digitValue is -1, so for
    // these the choice set by clearOlder stays.
    const int civilAt = civil.size() == 1 ? civil[0].digitValue() : -1;
    if (civilAt >= 0 && civilAt <= 5)
        optCivil[civilAt]->setChecked(true);
    if (r.sex.trimmed() == u"M")
        optSex[0]->setChecked(true);
    else if (r.sex.trimmed() == u"F")
        optSex[1]->setChecked(true);
    txtTest->setText(r.examName);
    if (txtAddress) {
        // Each part that is there, followed by ", ", the province last.
        QString address;
        // With a street and a town but no barangay, the street "12 Main St", the town "Lipa" and
        // the province "Batangas" give "12 Main St, Lipa, Batangas": the empty part leaves no
        // stray comma.
        for (const QString& part : {r.houseStreet, r.barangay, r.town})
            if (!part.isEmpty())
                address += part + QStringLiteral(", ");
        txtAddress->setText(address + r.province);
        txtTelNum->setText(r.telNum);
    }
    // The requesting physician saved with this form's result, else the request's.
    txtDoctorID->setText(opened_.doctorId);
    txtDoctor->setText(opened_.doctorName);
    txtSname->setReadOnly(true);
    setWindowTitle(form_.caption + QStringLiteral(" - ") + patientName(r.lastName, r.firstName, r.middleName));

    // The saved result date comes first, then the request's transaction date, then the present
    // time, so the field gets a valid date in each case.
    dtpResultDate->setDateTime(saved && saved->resultDate.isValid() ? saved->resultDate
                               : r.transDate.isValid()              ? r.transDate
                                                                    : QDateTime::currentDateTime());
    // The order is the saved exam date, the request's exam date, then its transaction date. When
    // none is valid the field keeps the present time that clearOlder gave it.
    QDateTime examDate = r.examDate.isValid() ? r.examDate : r.transDate;
    if (saved && saved->examDate.isValid())
        examDate = saved->examDate;
    if (examDate.isValid())
        dtpExamDate->setDateTime(examDate);

    // The request's result format decides which pages can be chosen.
    if (const ResultFormatVariant* variant = resultFormatVariant(form_, opened_)) {
        // Must come before the impression is filled further down: that step asks whether the
        // impression tab is enabled, and would otherwise fill a page this format closes.
        for (int p : variant->disabledPages)
            tabResult->setTabEnabled(p, false);
        if (variant->impressionDisabled)
            tabResult->setTabEnabled(tabResult->indexOf(txtRemarks), false);
    }

    // Another form's result shows nothing here; its values stay its own.
    const bool own = opened_.otherOwner.isEmpty();
    if (!own) {
        // No form may answer to the owner's code; the message then names result entry as the
        // source.
        const FormDescription* other = formOfCode(opened_.otherOwner);
        StatusBar1->findChild<QLabel*>(QStringLiteral("lblOtherForm"))
            ->setText(QStringLiteral("The result was written in %1: not shown here; a save replaces it.")
                          .arg(other ? other->formName : QStringLiteral("result entry")));
    }
    if (own && opened_.stored) {
        showValues(opened_.stored->values);
        if (form_.older.remarks)
            rtfRemarks->setPlainText(opened_.stored->header.remarks);
    }
    if (own && saved) {
        showStored(saved->stored, *txtRemarks->document());
        // An id of "0" stands for no sonologist here, so both boxes stay empty instead of showing
        // a zero.
        if (opened_.sonologistId.trimmed() != u"0") {
            txtRadioID->setText(opened_.sonologistId);
            txtRadiologist->setText(opened_.sonologistName);
        }
        txtRadioID2->setText(saved->coRadiologistId[0]);
        txtRadio2->setText(saved->coRadiologistName[0]);
    } else {
        // Reached by a new request and also by one whose result belongs to another form: both
        // start as a fresh result, with the default sonologist and the admission's diagnosis where
        // the form's options ask for them.
        if (form_.older.defaultSonologist) {
            txtRadioID->setText(session().gDefaultRadiologistId);
            txtRadiologist->setText(session().gDefaultRadiologistName);
        }
        // An admitted patient's new result starts from the admission's
        // diagnosis, as the admission history keeps it, where the impression
        // can be seen: nothing hidden is saved. No history row: left alone.
        if (form_.older.impressionFromAdmission && text::IsNumeric(r.idNum.trimmed()) &&
            opened_.request->admissionDiagnosis && tabResult->isTabEnabled(tabResult->indexOf(txtRemarks)))
            txtRemarks->setPlainText(*opened_.request->admissionDiagnosis);
    }
}

// Loads the choices anew on each load, so entries changed in the database appear with the next
// request. It has to run before showOlderRequest, so that a stored value finds its entry in the
// list.
void frmStructuredForm::fillCodeLists()
{
    for (const FieldDescription& f : form_.fields) {
        auto* c = f.kind == FieldKind::Choice && f.codeList > 0 ? qobject_cast<QComboBox*>(inputs_.value(f.number))
                                                                 : nullptr;
        // Skips fields that are not choices, choices without a code list, and numbers for which
        // inputs_ holds no combo box.
        if (!c)
            continue;
        c->clear();
        c->addItems(codeListEntries(userDb(), f.codeList));
        // Adding entries to an empty combo box can select the first one; -1 leaves the choice
        // open, so nothing the user did not pick is shown as an answer.
        c->setCurrentIndex(-1);
    }
}

void frmStructuredForm::paintOlderColours()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    // The selector limits the border to the frame itself. Without it the style would pass down to
    // the frames and boxes inside the header.
    if (session().gColorScheme)
        Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 1px solid %1; }")
                                  .arg(ModFunc::ColorSchemeColor(QStringLiteral("BandColor")).name()));
}

// The one path by which a request enters the window, also for the F1 lookup. A blank pubRequestnum
// gives an empty window. dirty_ is set to false last, after the fields are filled, so a freshly
// loaded request has no unsaved edits.
void frmStructuredForm::loadOlder()
{
    paintOlderColours();
    loading_ = true;
    clearOlder();
    loading_ = true;
    fillCodeLists();
    if (!pubRequestnum.trimmed().isEmpty()) {
        try {
            opened_ = openForm(userDb(), form_, pubRequestnum);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The request could not be read."), e);
            // Back to no request after a failed read: showOlderRequest then returns at once and
            // setOlderButtons disables the commands, so nothing can be saved or printed from a
            // half-read record.
            opened_ = {};
        }
        showOlderRequest();
    }
    setOlderButtons();
    tabResult->setCurrentIndex(0);
    // Written directly and not through logAction, which would add the hospital number and the
    // form's suffix to the line.
    if (form_.older.actionLog)
        gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Open ") + form_.caption + QStringLiteral("; "));
    dirty_ = false;
    loading_ = false;
}

// The request of a result the user takes from the section's result list
// (the shared "Result Inquiry"); none when the list closes without one.
static QString requestFromResultList(QWidget* owner, const QString& revenueId)
{
    // The screen writes its answer into call.reply, which is read once openScreen returns. A
    // missing "Valid" reads as false, so a list closed without a choice gives an empty string.
    ui::ScreenCall call;
    call.owner = owner;
    call.handOver = {{QStringLiteral("RevenueID"), revenueId}};
    ui::openScreen(QStringLiteral("frmResultMaster"), call);
    return call.reply.value(QStringLiteral("Valid")).toBool()
               ? call.reply.value(QStringLiteral("ResultCode")).toString().trimmed()
               : QString();
}

void frmStructuredForm::txtSname_F1()
{
    if (opened_.request) {
        ui::MsgBox(QStringLiteral("This window holds request %1. Save it or close the window before you look up "
                                  "another request.")
                       .arg(opened_.request->request.requestNum.trimmed()),
                   ui::Buttons::OK, ui::Icon::Information, windowTitle());
        return;
    }
    // A result taken from the list loads its request whole; without one
    // the request search runs on the typed name.
    if (form_.older.resultListOnF1) {
        // An empty answer is no error: the method goes on to the request search with the name
        // typed.
        const QString taken = requestFromResultList(this, searchedRevenueId());
        if (!taken.isEmpty()) {
            pubRequestnum = taken;
            loadOlder();
            if (txtXrayNo->isVisible())
                txtXrayNo->setFocus();
            return;
        }
    }
    clsRequestSearch search;
    search.setRevenueID(searchedRevenueId());
    search.setCancelMode(false);
    QString request;
    try {
        if (!search.Validate(txtSname->text()))
            return;
        request = search.RequestNum();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The requests could not be searched."), e);
        return;
    }
    // The search can answer several numbers in one string, parted by bars, and the exam names in
    // the session in the same order, parted by " / ". For "1001|1002" with "Abdomen / Pelvis",
    // taking the second line gives index 1 and loads 1002. A single number skips the list.
    const QStringList found = request.split(u'|');
    QString chosen = found.value(0).trimmed();
    if (found.size() > 1) {
        // Several requests: the user takes one of them.
        const std::optional<int> at = pickRequest(this, found, session().gCurrentExamName.split(QStringLiteral(" / ")));
        if (!at)
            return;
        chosen = found.value(*at).trimmed();
    }
    if (chosen.isEmpty())
        return;
    pubRequestnum = chosen;
    loadOlder();
    txtXrayNo->setFocus();
}

QString frmStructuredForm::searchedRevenueId() const
{
    // The section the user works in, where the form opens its requests.
    for (const FormSection& s : form_.alsoSections)
        if (s.code == session().gSectionCode)
            return s.revenueId;
    // Used when the session's section is not among the form's further sections; the first match
    // wins above.
    return form_.section.revenueId;
}

// The list in cmdFileNum_Click and the check in txtXrayNo_Enter both use this, so a number is
// picked from the series it is then checked against. The request is tested before its exam id is
// read, which keeps an empty window from reaching into a missing request.
QString frmStructuredForm::fileSeries() const
{
    // Mammography exams file under their own series, the others under the form's revenue.
    return opened_.request && ModFunc::CheckSectionID(opened_.request->request.examId) ? QStringLiteral("XM")
                                                                                       : opened_.request ? opened_.section.revenueId
                                                                                                         : form_.section.revenueId;
}

void frmStructuredForm::cmdFileNum_Click()
{
    if (!opened_.request || !session().gPatientSearch)
        return;
    // This search object belongs to the session and is shared, so the series set on it here is
    // only borrowed and has to be put back.
    suite::clsRadioSearch& search = *session().gPatientSearch;
    bool found = false;
    try {
        search.RevenueID = fileSeries();
        found = search.PatientListing(txtSname->text(), suite::clsRadioSearch::kFileNum, true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file numbers could not be searched."), e);
    }
    // Stands after the catch so that it runs after a failed search as well. It sets the session's
    // section revenue, not the value found before; other users of the shared search would
    // otherwise look in this form's series.
    search.RevenueID = session().gSectionRevenueId;
    if (!found)
        return;
    txtXrayNo->setText(search.FileNum.FileNum);
    markEdited();
    txtXrayNo->setFocus();
    // A number picked from the list is checked like a typed one.
    txtXrayNo_Enter();
}

// Decides what a file number means for this patient: blank opens the list, an unheld number starts
// a folder, the patient's own number passes, and another patient's needs consent and an approver.
// The typed text is trimmed before it is compared.
void frmStructuredForm::txtXrayNo_Enter()
{
    const QString typed = txtXrayNo->text().trimmed();
    if (typed.isEmpty()) {
        cmdFileNum_Click();
        return;
    }
    if (!opened_.request)
        return;
    suite::RadioFileNumRecord owner;
    try {
        if (!patients::findFileNum(userDb(), fileSeries(), typed, owner)) {
            // A number nobody holds yet: the folder starts its count.
            txtControlNum->setText(controlNumberAfter(QString()));
            txtDoctorID->setFocus();
            return;
        }
        // Passes the patient's own folder, and a number already approved in this window, so
        // pressing Enter again does not ask for the approver twice. The control number is left as
        // shown.
        if (owner.HospNum.trimmed() == txtHospNo->text().trimmed() || typed == takenFileNum_) {
            txtDoctorID->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number could not be checked."), e);
        return;
    }
    // Another patient's folder: taking it needs the approver, and the save
    // records who allowed it.
    const QString question = QStringLiteral("The File Num. %1 is assigned to %2. Do you want to continue to use this "
                                            "number?")
                                 .arg(owner.FileNum.trimmed(),
                                      patients::displayName(owner.LastName, owner.FirstName, owner.MiddleName));
    if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, windowTitle(), ui::Answer::No) !=
            ui::Answer::Yes ||
        !ModFunc::AskAdministratorPassword(this)) {
        // Answering No, or failing the approver's password, ends here with nothing recorded as
        // taken. The password is asked for only after a Yes.
        txtXrayNo->setFocus();
        return;
    }
    // The number and its approver are set together and describe one consent. Typing a different
    // number later does not match takenFileNum_ and is checked afresh; clearOlder drops both.
    takenFileNum_ = typed;
    takenFileApprover_ = session().gApproverCode;
    // The count goes on from the last control number of the folder's holder, where an unheld
    // number starts from an empty one.
    txtControlNum->setText(controlNumberAfter(owner.ControlNum));
    // The text ends in "for " because logAction adds this window's hospital number: number 55 of
    // patient 1001 taken for 2002 reads "Take File Number 55 of 1001 for 2002", then the form's
    // suffix.
    logAction(QStringLiteral("Take File Number %1 of %2 for ").arg(typed, owner.HospNum.trimmed()));
    markEdited();
    txtDoctorID->setFocus();
}

void frmStructuredForm::cmdDoctor_Click()
{
    std::optional<suite::CodeSearchDoctor> d;
    try {
        // Searches by the code typed so far. The boxes are written only after a doctor came back,
        // so an error or a cancelled search leaves the physician unchanged.
        d = searchDoctorForCodeSearch(txtDoctorID->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctors could not be searched; the physician is as he was."), e);
        return;
    }
    if (!d)
        return;
    txtDoctorID->setText(d->ResultCode);
    txtDoctor->setText(d->FirstName + QStringLiteral(" ") + d->LastName);
    markEdited();
    txtRadioID->setFocus();
}

void frmStructuredForm::cmdRadio2_Click()
{
    clsSonologist s;
    try {
        // Searches with an empty key, so whatever stands in the code box does not narrow the list.
        // The focus is not moved here; olderKey does that for Enter.
        if (!s.Validate(QString()))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The sonologists could not be searched; the name is as it was."), e);
        return;
    }
    txtRadioID2->setText(s.DoctorID());
    txtRadio2->setText(s.FirstName() + QStringLiteral(" ") + s.LastName());
    markEdited();
}

void frmStructuredForm::cmdFilms_Click()
{
    frmFilmsUsedEntry& f = frmFilmsUsedEntry::instance();
    // The films window is a shared instance and may still hold an earlier request, so it is given
    // this one before it opens. The transaction number box shows the request number.
    f.setRequestNum(txtTransNo->text().trimmed());
    f.showDialog(this);
}

// Adds the hospital number from its field, so it must run while the request is still shown, and
// callers end their text with a space. Forms without the action log write nothing.
void frmStructuredForm::logAction(const QString& text)
{
    if (!form_.older.actionLog)
        return;
    gFunction().Update_LogFile(session().gUserCode, text + txtHospNo->text().trimmed() + form_.older.logSuffix + QStringLiteral("; "));
}

void frmStructuredForm::cmdPrintVerify_Click()
{
    printOlder(FormCommand::PrintVerify);
}

// Checks the report files and the request first, then saves as the command and the result's state
// require, and shows the report last. Each refusal returns before the report opens, and the window
// stays as it was for the user to go on.
void frmStructuredForm::printOlder(FormCommand command)
{
    // Print/Verify may have a report of its own; where the form names none, both print commands
    // use the same file.
    const QString file = command == FormCommand::PrintVerify && !form_.older.printVerifyReportFile.isEmpty()
                             ? form_.older.printVerifyReportFile
                             : form_.reportFile;
    // A missing report file is refused before anything is written.
    const QString path = QCoreApplication::applicationDirPath() + u'/' + file;
    const ResultFormatVariant* variant = resultFormatVariant(form_, opened_);
    // Some result formats name a second report. It is checked along with the first, so a missing
    // one also stops the command before the save; an empty path means there is none.
    const QString second = variant && !variant->alsoPrints.isEmpty()
                               ? QCoreApplication::applicationDirPath() + u'/' + variant->alsoPrints
                               : QString();
    for (const QString& p : {path, second})
        if (!p.isEmpty() && !ModFunc::FileExists(p)) {
            ModFunc::ShowMissingReportFile(p);
            return;
        }
    if (!opened_.request) {
        ui::MsgBox(QStringLiteral("No request is loaded: there is nothing to print."), ui::Buttons::OK,
                   ui::Icon::Information, windowTitle());
        return;
    }
    // Print/Verify saves in each case, also over a verified result. Save/Print first refuses a
    // result signed elsewhere, then prints a verified one without saving, and saves a draft only
    // when neither applies. The order matters: a signed result must be caught before the draft
    // save is reached.
    if (command == FormCommand::PrintVerify) {
        if (!save(command))
            return;
    } else if (refuseOthersSignedResult()) {
        return;
    } else if (opened_.verified()) {
        // A verified result prints as stored; changes to it are verified first.
        if (dirty_) {
            ui::MsgBox(QStringLiteral("The result is verified: Print/Verify saves your changes and prints them."),
                       ui::Buttons::OK, ui::Icon::Information, windowTitle());
            return;
        }
    } else if (!save(command)) {
        return;
    }
    // Logged only once the save has succeeded or was not needed, and before the window closes,
    // since logAction reads the hospital number from the field.
    logAction(command == FormCommand::PrintVerify ? QStringLiteral("Click Print and Verify Exam Result of ")
                                                  : QStringLiteral("Click Save and Print Exam Result of "));
    showReportAndClose(path, command);
}

} // namespace talvir::forms
