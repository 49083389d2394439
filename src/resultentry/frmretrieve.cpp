/*
 * Reopens a saved result of one section so that it can be read, corrected, verified or printed.
 * The constructor rearranges the controls the base form has already made and adds remarks,
 * procedure times, findings and diagnosis rows. Form_Load then fills them, and applyButtons sets
 * what the user may do from the facts of the opened result. Each save or print button leads to
 * runButton, which checks the diagnosis codes, gathers the screen into plain values and hands them
 * to runRoad. Form_Load has to run after the request and section are handed over, because it reads
 * both to decide what to open.
 */
#include "resultentry/frmretrieve.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "suite/currentuser.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "resultentry/resultpolicy.h"
#include <QCheckBox>
#include <algorithm>
#include <QDateTimeEdit>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvir {

using namespace resultentry;

namespace {

const QString kCaption = QStringLiteral("Retrieve / Inquiry Result");
// A procedure time not recorded shows as the picker's lowest value.
const QDateTime kNotRecorded(QDate(2000, 1, 1), QTime(0, 0));

// Starts the picker at its minimum, because Qt shows the special value text only while the value
// equals the minimum. given() reads the same value back as "no time", so both must keep using
// kNotRecorded.
QDateTimeEdit* timePicker(QWidget* parent, const char* name)
{
    auto* p = ui::make<QDateTimeEdit>(parent, QLatin1String(name));
    p->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm"));
    p->setCalendarPopup(true);
    p->setMinimumDateTime(kNotRecorded);
    p->setSpecialValueText(QStringLiteral("not recorded"));
    p->setDateTime(kNotRecorded);
    return p;
}

} // namespace

// The base constructor has to finish first: buildRetrieveControls moves and renames widgets such
// as txtSname, txtInterpretation and cmdClose, which it does not create itself.
frmRetrieve::frmRetrieve(QWidget* parent) : frmResultEntry(parent)
{
    setObjectName(QStringLiteral("frmRetrieve"));
    setWindowTitle(kCaption);
    ui::registerForm(this);
    mCodedAfterThreeLines = true;
    buildRetrieveControls();
}

// Moves the base form's widgets into new layouts instead of replacing them, so code that holds the
// same pointers keeps working on what the user sees. The order matters in several places: a widget
// is placed after its new container exists, and the event filter goes on last.
void frmRetrieve::buildRetrieveControls()
{
    // The title band and the surname box that finds another result.
    Label6 = ui::make<QLabel>(this, "Label6", kCaption);
    QFont band = Label6->font();
    band.setBold(true);
    band.setPointSizeF(band.pointSizeF() * 1.3);
    Label6->setFont(band);
    txtSname->setParent(pctEntry);
    txtSname->setMaxLength(30);
    txtSname->setMaximumWidth(220);
    txtSname->setToolTip(QStringLiteral("Type a surname and press Enter to open another saved result"));
    lblRemarks = ui::make<QLabel>(pctEntry, "lblRemarks");
    auto* find = new QHBoxLayout;
    auto* surnameLabel = new QLabel(QStringLiteral("&Last Name :"), pctEntry);
    surnameLabel->setBuddy(txtSname);
    find->addWidget(surnameLabel);
    find->addWidget(txtSname);
    find->addStretch(1);
    find->addWidget(lblRemarks);
    // The insertions below go by position, so pctEntry must already carry a vertical box layout
    // with at least one item above the surname row.
    auto* entry = qobject_cast<QVBoxLayout*>(pctEntry->layout());
    entry->insertLayout(1, find);

    // The result area: the interpretation, the remarks and the admitting
    // diagnosis with the findings and the diagnosis rows.
    tabResult = ui::make<QTabWidget>(pctEntry, "SSTab1");
    auto* interpretTab = new QWidget(tabResult);
    txtInterpretation->setObjectName(QStringLiteral("txtInterpret"));
    // The tab widget takes the editor's slot while the editor is still in this layout. Reparenting
    // the editor first would drop it from the layout, and replaceWidget would then find nothing to
    // replace.
    entry->replaceWidget(txtInterpretation, tabResult);
    txtInterpretation->setParent(interpretTab);
    Command1 = ui::make<QPushButton>(interpretTab, "Command1", QStringLiteral("Start Date"));
    Command2 = ui::make<QPushButton>(interpretTab, "Command2", QStringLiteral("End Date"));
    dtStartDate = timePicker(interpretTab, "dtStartDate");
    DTEndDate = timePicker(interpretTab, "DTEndDate");
    {
        auto* l = new QVBoxLayout(interpretTab);
        l->addWidget(txtInterpretation, 1);
        auto* times = new QHBoxLayout;
        times->addWidget(Command1);
        times->addWidget(dtStartDate);
        times->addSpacing(12);
        times->addWidget(Command2);
        times->addWidget(DTEndDate);
        times->addStretch(1);
        l->addLayout(times);
    }
    tabResult->addTab(interpretTab, QStringLiteral("Interpretation"));
    rtfRemarks = ui::make<QTextEdit>(tabResult, "rtfRemarks");
    rtfRemarks->setAcceptRichText(false);
    rtfRemarks->setTabChangesFocus(true);
    tabResult->addTab(rtfRemarks, QStringLiteral("&Remarks"));

    auto* diagnosisTab = new QWidget(tabResult);
    rtfDiagnosis = ui::make<QTextEdit>(diagnosisTab, "rtfDiagnosis");
    rtfDiagnosis->setReadOnly(true);
    rtfDiagnosis->setTabChangesFocus(true);
    rtfDiagnosis->setMaximumHeight(70);
    fraFindings = ui::make<QFrame>(diagnosisTab, "fraFindings");
    fraFindings->setFrameShape(QFrame::StyledPanel);
    {
        auto* l = new QVBoxLayout(fraFindings);
        l->setSpacing(1);
        // The handlers hang on clicked, which a program's setChecked does not emit. Loading or
        // clearing a result can therefore set the boxes without raising the "choose only one"
        // message.
        for (int i = 0; i < kFindingCategories; ++i) {
            chkFindings[i] = ui::make<QCheckBox>(fraFindings, ui::indexed(QStringLiteral("chkFindings"), i),
                                                 QLatin1String(server::kBiradsCategories[i]));
            l->addWidget(chkFindings[i]);
            connect(chkFindings[i], &QCheckBox::clicked, this, [this, i] { chkFindings_Click(i); });
        }
    }
    chkIncludeFindings = ui::make<QCheckBox>(diagnosisTab, "chkIncludeFindings", QStringLiteral("Include in result."));
    chkIncludeFindings->setChecked(true);
    connect(chkIncludeFindings, &QCheckBox::clicked, this, [this] { chkIncludeFindings_Click(); });
    // Made without a parent because scroll->setWidget below takes ownership of it.
    auto* rows = new QWidget;
    {
        auto* g = new QGridLayout(rows);
        g->setVerticalSpacing(1);
        g->addWidget(new QLabel(QStringLiteral("ICD-10 Code"), rows), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Description"), rows), 0, 1);
        // Row i of the arrays sits in grid row i + 1, since grid row 0 holds the two headings.
        for (int i = 0; i < kIcdRows; ++i) {
            txtICDCode[i] = ui::make<QLineEdit>(rows, ui::indexed(QStringLiteral("txtICDCode"), i));
            txtICDCode[i]->setMaximumWidth(100);
            txtICDCode[i]->setToolTip(QStringLiteral("Type a code and press Enter to check it"));
            txtICDDescription[i] = ui::make<QLineEdit>(rows, ui::indexed(QStringLiteral("txtICDDescription"), i));
            txtICDDescription[i]->setReadOnly(true);
            // The Tab key passes over the description, but a click gives it focus, and eventFilter
            // answers that focus by showing the full text in frmICD.
            txtICDDescription[i]->setFocusPolicy(Qt::ClickFocus);
            cmdSearch[i] = ui::make<QPushButton>(rows, ui::indexed(QStringLiteral("cmdSearch"), i), QStringLiteral("..."));
            cmdSearch[i]->setFixedWidth(28);
            // Without focus of its own, the button leaves the cursor where it was when it is
            // clicked.
            cmdSearch[i]->setFocusPolicy(Qt::NoFocus);
            g->addWidget(txtICDCode[i], i + 1, 0);
            g->addWidget(txtICDDescription[i], i + 1, 1);
            g->addWidget(cmdSearch[i], i + 1, 2);
            // Codes are upper case as typed.
            connect(txtICDCode[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
                // setText puts the cursor at the end, so the position is kept and restored;
                // otherwise a letter typed in the middle of a code would throw the user to its
                // end. The signal is textEdited, which setText does not emit, so this handler does
                // not call itself, and codes filled in by the program keep their description.
                const int at = txtICDCode[i]->cursorPosition();
                txtICDCode[i]->setText(t.toUpper());
                txtICDCode[i]->setCursorPosition(at);
                txtICDDescription[i]->clear(); // a changed code is checked again
            });
            connect(cmdSearch[i], &QPushButton::clicked, this, [this, i] { CheckICDCode(i); });
        }
        g->setColumnStretch(1, 1);
    }
    // A child of the form and not of the scroll area, so that it can float over the tab without
    // being clipped. It fills its own background to cover what lies beneath, and showICD works out
    // its place in the form's coordinates.
    frmICD = ui::make<QFrame>(this, "frmICD");
    frmICD->setFrameShape(QFrame::Box);
    frmICD->setAutoFillBackground(true);
    {
        auto* l = new QVBoxLayout(frmICD);
        l->setContentsMargins(6, 4, 6, 4);
        lblICD = ui::make<QLabel>(frmICD, "lblICD");
        lblICD->setWordWrap(true);
        l->addWidget(lblICD);
    }
    frmICD->hide();
    auto* scroll = new QScrollArea(diagnosisTab);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    {
        auto* l = new QGridLayout(diagnosisTab);
        l->addWidget(rtfDiagnosis, 0, 0, 1, 2);
        auto* findings = new QVBoxLayout;
        findings->addWidget(fraFindings);
        findings->addWidget(chkIncludeFindings);
        findings->addStretch(1);
        l->addLayout(findings, 1, 0);
        l->addWidget(scroll, 1, 1);
        l->setColumnStretch(1, 1);
    }
    tabResult->addTab(diagnosisTab, QStringLiteral("&Admitting Diagnosis"));
    // A version recalled brings its remarks with its text (result entry's
    // handler puts the text back); nothing is saved until the user saves.
    connect(grdVersions, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Column 1 holds the version number. A missing cell or a text that is not a number leaves
        // ok false, and the double click then does nothing here.
        const QTableWidgetItem* item = grdVersions->item(row, 1);
        bool ok = false;
        const int version = item ? item->text().toInt(&ok) : 0;
        if (!ok)
            return;
        try {
            // When no remarks come back for the version, the remarks box keeps the text it has.
            if (const auto remarks = versionRemarks(userDb(), mSectionNumber, mRequestNum, version))
                rtfRemarks->setPlainText(*remarks);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The remarks of the version could not be read."), e);
        }
    });
    // The two buttons stamp the present local time into their picker; the user can still change it
    // by hand.
    connect(Command1, &QPushButton::clicked, this, [this] { dtStartDate->setDateTime(QDateTime::currentDateTime()); });
    connect(Command2, &QPushButton::clicked, this, [this] { DTEndDate->setDateTime(QDateTime::currentDateTime()); });

    // The button bar: the retrieve form's captions, Direct Print/Verify among them.
    cmdSave->setText(QStringLiteral("&Save as Draft"));
    cmdPrint->setText(QStringLiteral("Save/&Print"));
    cmdSaveVerify->setText(QStringLiteral("Save/&Verify"));
    cmdPrintVerify->setText(QStringLiteral("Print/Verif&y"));
    cmdPrint1->setText(QStringLiteral("Print Only"));
    cmdOptions->setText(QStringLiteral("Options"));
    cmdViewImages->setText(QStringLiteral("Images"));
    cmdCoded->setText(QStringLiteral("C&oded"));
    cmdClose->setObjectName(QStringLiteral("cmdCancel"));
    cmdClose->setText(QStringLiteral("&Cancel"));
    // Print/Verify keeps Alt+Y; Direct Print/Verify takes Alt+D.
    cmdDirectPrintVerify->setText(QStringLiteral("&Direct Print/Verify"));
    cmdDirectPrintVerify->setParent(pctButtons);
    if (auto* bar = qobject_cast<QHBoxLayout*>(pctButtons->layout()))
        bar->insertWidget(4, cmdDirectPrintVerify);
    cmdPrevious->setParent(pctOptions);
    cmdPrevious->setText(QStringLiteral("Prev. Interpretation"));
    if (auto* options = pctOptions->findChild<QGridLayout*>())
        options->addWidget(cmdPrevious, 2, 0);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] {
        // Reparenting hides a widget, so the click that really moves the panel to this form also
        // opens it. Once the form is the parent, setParent does nothing and each click just
        // toggles the panel.
        fraPrevious->setParent(this);
        fraPrevious->setVisible(!fraPrevious->isVisible());
        if (fraPrevious->isVisible()) {
            fraPrevious->resize(520, 260);
            placePanel(fraPrevious, pctButtons);
            fraPrevious->raise();
        }
    });
    // Result entry's aids that this form does not offer stay hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNormalResult, cmdSaveAsNormal, Spellcheck, cmdViewImage,
                                                      cmdOpenLuncher, cboEquipment, cmdSupplies, txtSurgical})
        w->setVisible(false);
    addLateCommands();
    if (cmdEmailResult)
        cmdEmailResult->setVisible(false);
    // Hides the labels of the controls hidden above, and the interpretation's own label, since the
    // tab title now names that editor.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == cboEquipment || l->buddy() == txtSurgical || l->buddy() == txtInterpretation)
            l->setVisible(false);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertWidget(0, Label6);
    // Has to stay after the last control is made: findChildren sees just the widgets that exist
    // now, and one added later would miss the key and focus handling. A widget that already has
    // this filter is not filtered twice, as Qt moves the existing entry.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    ui::setTabOrder({txtSname, txtInterpretation, rtfRemarks, cmdSave, cmdPrint, cmdSaveVerify, cmdPrintVerify,
                     cmdDirectPrintVerify, cmdPrint1, cmdOptions, cmdView, cmdViewImages, cmdClose});
}

// --- Loading -------------------------------------------------------------------

void frmRetrieve::clearRetrieveState()
{
    // Needed before each load because showRetrieveRows fills some controls only under a condition.
    // A result without a valid start time, for instance, leaves dtStartDate alone, and the time of
    // the result shown before would otherwise remain.
    for (QCheckBox* c : chkFindings) {
        c->setChecked(false);
        // Ticking chkIncludeFindings from code does not run its click handler, so the boxes have
        // to be enabled again here.
        c->setEnabled(true);
    }
    chkIncludeFindings->setChecked(true);
    dtStartDate->setDateTime(kNotRecorded);
    DTEndDate->setDateTime(kNotRecorded);
    lblRemarks->clear();
    tabResult->setCurrentIndex(0);
    fraPrevious->hide();
}

// True means the form may be shown, either with a saved result or empty with the cursor in the
// surname box. False means the section was refused, the base load failed, the request has no saved
// result, or its extra rows could not be read. In the last two cases the request state is reset,
// so that no half-loaded result stays open.
bool frmRetrieve::Form_Load()
{
    // A section given to the form wins; the session's section is the fallback.
    const QString sectionCode = mSectionCode.isEmpty() ? session().gSectionCode : mSectionCode;
    if (!retrieveKeepsSection(sectionCode)) {
        ui::MsgBox(retrieveSectionRefusal(), ui::Buttons::OK, ui::Icon::Information);
        close();
        return false;
    }
    clearRetrieveState();
    if (mRequestNum.trimmed().isEmpty()) {
        // Opened without a result: the surname box finds one.
        resetRequestState();
        // Assigned after resetRequestState, so that the section holds whatever the reset does to
        // these fields.
        mSectionCode = sectionCode;
        mSectionNumber = session().gSectionNumber;
        mSectionRevenueId = session().gSectionRevenueId;
        applyButtons();
        txtSname->setFocus();
        return true;
    }
    // Copied now because the message below names the request after resetRequestState has run.
    const QString requestNum = mRequestNum.trimmed();
    if (!frmResultEntry::Form_Load())
        return false;
    // The base load can succeed for a request that has nothing saved yet. This form works on saved
    // results, so such a request is turned away.
    if (!mOpened || !mOpened->saved) {
        resetRequestState();
        applyButtons();
        ui::MsgBox(QStringLiteral("Request %1 has no saved result of this section to retrieve.").arg(requestNum),
                   ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    try {
        showRetrieveRows();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The remarks, findings and diagnosis codes of the result could not be read."),
                           e);
        resetRequestState();
        applyButtons();
        return false;
    }
    applyButtons();
    setWindowTitle(txtPatientName->text() + QStringLiteral(" - ") + kCaption);
    txtInterpretation->setFocus();
    return true;
}

// Fills what this form adds to the base's loaded request. It catches nothing itself: an exception
// goes up to Form_Load, which resets the request and reports the failure. clearRetrieveState must
// have run before it.
void frmRetrieve::showRetrieveRows()
{
    const auto extras = loadRetrieveExtras(userDb(), mSectionNumber, mRequestNum);
    // Stored remarks that are exactly the word "Remarks" show as an empty box. If no extras are
    // found, the findings and times keep the cleared state.
    if (extras) {
        // The stored remarks stay the remarks; the chief complaint shows apart.
        rtfRemarks->setPlainText(extras->remarks == u"Remarks" ? QString() : extras->remarks);
        const Findings f = findingsOf(extras->findings);
        for (int i = 0; i < kFindingCategories; ++i)
            chkFindings[i]->setChecked(f[i]);
        // An invalid stored time leaves the picker at "not recorded", where clearRetrieveState put
        // it.
        if (extras->start.isValid())
            dtStartDate->setDateTime(extras->start);
        if (extras->end.isValid())
            DTEndDate->setDateTime(extras->end);
    }
    // The rows show the admission's codes afresh: none of an earlier result stays.
    const QList<IcdCode> codes = admissionCodes(userDb(), txtAdmNo->text(), mSectionRevenueId);
    // Rows past the end of the list are emptied as well: with two codes, rows 0 and 1 are filled
    // and the remaining ones are blanked.
    for (int i = 0; i < kIcdRows; ++i) {
        txtICDCode[i]->setText(i < codes.size() ? codes[i].code : QString());
        txtICDDescription[i]->setText(i < codes.size() ? codes[i].description : QString());
        // Shows the start of a long description instead of its end.
        txtICDDescription[i]->setCursorPosition(0);
    }
    const auto& s = session();
    const QString nurse = StoredProcs::GetNurseRequestRemarks(txtAdmNo->text(), mSectionRevenueId);
    QString complaint, diagnosis;
    const db::Result summary = userDb().call(QStringLiteral("laboratory..Lab_reprint_forPHIC"), {txtAdmNo->text()});
    // With no row returned, complaint and diagnosis stay empty and the summary is built with the
    // nurse's remarks alone.
    if (!summary.empty()) {
        complaint = summary.first().text(QStringLiteral("ChiefComplaint"));
        diagnosis = summary.first().text(QStringLiteral("AdmDiagnosis"));
    }
    rtfDiagnosis->setPlainText(diagnosisSummary(nurse, complaint, diagnosis));
    if (!mVerifyById.isEmpty())
        lblRemarks->setText(QStringLiteral("Verified by: ") + employeeName(userDb(), mVerifyById, true));
    cmdDictate->setEnabled(s.gDictation);
}

// Collects the state that retrieveButtons decides on. It is worked out afresh at each call, so
// applyButtons has to be called again after a change to the opened result, its verifier or its
// edit count.
RetrieveFacts frmRetrieve::facts() const
{
    RetrieveFacts f;
    f.loaded = mOpened && mOpened->saved;
    const auto& s = session();
    const QString employee = s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
    // The test of f.loaded comes first, so the employee's rights are not looked up while no saved
    // result is open.
    f.holdsRight37 = f.loaded && holdsRight(ModFunc::EmployeeRightsText(employee), kRightResultCommands);
    f.holdsRight6 = s.gRightVerifyResult;
    f.verified = !mVerifyById.isEmpty();
    f.editCount = mEditCount;
    f.editLimit = mRules.editLimit;
    return f;
}

// Turns the facts into the state of the buttons and editors. The base's EnableResultButtons
// handles the shared buttons; the controls this form arranges differently are set one by one after
// it.
void frmRetrieve::applyButtons()
{
    const RetrieveButtons b = retrieveButtons(facts());
    // The reason is given just when a result is open and the right is missing. With nothing open
    // the note is empty, as the missing right is then not what disables the buttons.
    const QString noCommands = facts().loaded && !facts().holdsRight37
                                   ? ModFunc::MissingRightNote(kRightResultCommands)
                                   : QString();
    EnableResultButtons(b.save, b.print, b.saveVerify, b.printVerify, b.printOnly, noCommands, noCommands);
    cmdPrint->setVisible(b.printVisible);
    ui::setEnabledWithReason(cmdDirectPrintVerify, b.directPrintVerify, noCommands);
    cmdCoded->setEnabled(b.coded);
    cmdPrevious->setVisible(b.previousVisible);
    // The lock covers the interpretation, the remarks and the code boxes. CheckICDCode tests the
    // same read-only flag, so the "..." buttons do nothing while the rows are locked.
    txtInterpretation->setReadOnly(b.editorLocked);
    rtfRemarks->setReadOnly(b.editorLocked);
    for (QLineEdit* c : txtICDCode)
        c->setReadOnly(b.editorLocked);
}

QString frmRetrieve::patientSex() const
{
    // With neither option chosen the sex is an empty string, and the code lookups receive it as
    // such.
    return optSex[0]->isChecked() ? QStringLiteral("M") : optSex[1]->isChecked() ? QStringLiteral("F") : QString();
}

// --- Saving -------------------------------------------------------------------------

QDateTime frmRetrieve::given(const QDateTimeEdit* picker)
{
    // The exact minimum counts as no time and gives an invalid QDateTime. 01/01/2000 00:00 is
    // therefore "not recorded", while 01/01/2000 00:01 is a real time.
    return picker->dateTime() > kNotRecorded ? picker->dateTime() : QDateTime();
}

// Copies the widgets into plain values, so that the rows can be written later without touching the
// form.
RetrieveRows frmRetrieve::retrieveRows() const
{
    RetrieveRows r;
    r.sectionNumber = mSectionNumber;
    r.requestNum = mRequestNum;
    r.hospNum = txtHospNo->text().trimmed();
    r.idNum = txtAdmNo->text().trimmed();
    r.revenueId = mSectionRevenueId;
    r.patientSex = patientSex();
    r.user = actingUser();
    Findings f{};
    for (int i = 0; i < kFindingCategories; ++i)
        f[i] = chkFindings[i]->isChecked();
    r.findings = findingsText(f);
    // Blank rows are added too, so the list has one entry per row and an entry's position is its
    // row number.
    for (QLineEdit* c : txtICDCode)
        r.codes << c->text().trimmed();
    r.start = given(dtStartDate);
    r.end = given(DTEndDate);
    return r;
}

// Extends the base's values with what this form adds. The rows travel as a callback in alsoWrite.
ResultValues frmRetrieve::retrieveValues() const
{
    ResultValues v = resultValues();
    // The surname box also searches: the names saved are the patient's own.
    if (mOpened) {
        v.lastName = mOpened->request.lastName;
        v.firstName = mOpened->request.firstName;
        v.middleName = mOpened->request.middleName;
    }
    v.recordVerifier = true;
    v.remarks = rtfRemarks->toPlainText();
    // The callback owns a copy of the rows, so edits made after this point do not alter what it
    // writes. It writes through the database handed to it, not through userDb(), which lets the
    // caller choose the connection.
    const RetrieveRows rows = retrieveRows();
    v.alsoWrite = [rows](db::Database& d) { writeRetrieveRows(d, rows); };
    return v;
}

// The common path of the six command buttons. It needs an open saved result, then checks the codes
// if the button's plan includes a save, and only then starts the road. A failed check returns
// before anything is written.
void frmRetrieve::runButton(RetrieveButton button)
{
    if (!mOpened || !mOpened->saved) {
        ui::MsgBox(QStringLiteral("Unable to proceed, No patient selected"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("ERROR"));
        return;
    }
    // A diagnosis row that would be refused is said before anything is saved.
    if (retrievePlan(button).save != SaveStep::None)
        for (int i = 0; i < kIcdRows; ++i) {
            // A code can be typed and left without pressing Enter, so each filled row is looked up
            // again here, against the sex now chosen. The first unknown or refused code stops the
            // whole action; blank rows pass.
            const QString typed = txtICDCode[i]->text().trimmed();
            if (typed.isEmpty())
                continue;
            const auto code = lookUpIcd10(userDb(), typed, patientSex());
            if (!code || !code->refusal.isEmpty()) {
                // Brings the diagnosis tab to the front first, so that the faulty box is visible
                // when it receives the focus.
                tabResult->setCurrentIndex(2);
                ui::MsgBox(code ? code->refusal : unknownIcdCodeMessage(typed), ui::Buttons::OK, ui::Icon::Warning);
                txtICDCode[i]->setFocus();
                return;
            }
        }
    // The button value alone selects the road, the plan, the confirming phrase and the saved
    // message. The screen is read at this point, after the checks have passed.
    runRoad({roadOf(button), retrievePlan(button), retrieveActionPhrase(button, txtHospNo->text()),
             retrieveSavedMessage(button)},
            retrieveValues());
}

// Like the five handlers after it, this passes on just its button value. A change to what a button
// does belongs in the functions that runButton asks about that value.
void frmRetrieve::cmdSave_Click()
{
    runButton(RetrieveButton::SaveDraft);
}

void frmRetrieve::cmdPrint_Click()
{
    runButton(RetrieveButton::SavePrint);
}

void frmRetrieve::cmdSaveVerify_Click()
{
    runButton(RetrieveButton::SaveVerify);
}

void frmRetrieve::cmdPrintVerify_Click()
{
    runButton(RetrieveButton::PrintVerify);
}

void frmRetrieve::cmdDirectPrintVerify_Click()
{
    runButton(RetrieveButton::DirectPrintVerify);
}

void frmRetrieve::cmdPrint1_Click()
{
    runButton(RetrieveButton::PrintOnly);
}

// --- Findings and diagnosis rows -------------------------------------------------------

void frmRetrieve::chkFindings_Click(int index)
{
    // Counts after the click has taken effect. If box 1 is ticked and the user ticks box 3, the
    // count is 2, the message appears and box 3 is cleared again, so the earlier choice stands.
    int ticked = 0;
    for (QCheckBox* c : chkFindings)
        ticked += c->isChecked() ? 1 : 0;
    if (ticked > 1) {
        ui::MsgBox(chooseOnlyOneMessage());
        chkFindings[index]->setChecked(false);
    }
}

void frmRetrieve::chkIncludeFindings_Click()
{
    // The boxes are greyed but keep their ticks, so including the findings again brings back the
    // same choice.
    for (QCheckBox* c : chkFindings)
        c->setEnabled(chkIncludeFindings->isChecked());
}

// Runs on Enter in a code box and on the row's "..." button. An unknown or refused code stays in
// the box, selected, so that the next typing replaces it. A valid code is put to the user: Cancel
// empties the row, and OK fills in the code and description as the lookup returned them.
void frmRetrieve::CheckICDCode(int row)
{
    if (row < 0 || row >= kIcdRows || txtICDCode[row]->isReadOnly())
        return;
    const QString typed = txtICDCode[row]->text().trimmed();
    if (typed.isEmpty()) {
        txtICDDescription[row]->clear();
        return;
    }
    try {
        const auto code = lookUpIcd10(userDb(), typed, patientSex());
        if (!code) {
            ui::MsgBox(unknownIcdCodeMessage(typed), ui::Buttons::OK, ui::Icon::Warning);
            txtICDCode[row]->setFocus();
            txtICDCode[row]->selectAll();
            return;
        }
        if (!code->refusal.isEmpty()) {
            ui::MsgBox(code->refusal, ui::Buttons::OK, ui::Icon::Warning);
            txtICDCode[row]->setFocus();
            txtICDCode[row]->selectAll();
            return;
        }
        if (ui::MsgBox(code->code + QStringLiteral(" - ") + code->description, ui::Buttons::OKCancel,
                       ui::Icon::Question) != ui::Answer::OK) {
            txtICDCode[row]->clear();
            txtICDDescription[row]->clear();
            return;
        }
        // setText does not emit textEdited, so the upper-case handler does not run and clear the
        // description.
        txtICDCode[row]->setText(code->code);
        txtICDDescription[row]->setText(code->description);
        txtICDDescription[row]->setCursorPosition(0);
        // The last row has no successor, so the focus is not moved on from there.
        if (row + 1 < kIcdRows)
            txtICDCode[row + 1]->setFocus();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The ICD-10 code could not be checked."), e);
    }
}

// --- Keys -------------------------------------------------------------------------------

void frmRetrieve::showICD(int row)
{
    // Shows the row's full description in a floating panel below its box. The width is fixed
    // before adjustSize because the height of a word-wrapped label depends on it.
    lblICD->setText(txtICDDescription[row]->text());
    frmICD->setFixedWidth(std::max(240, txtICDDescription[row]->width()));
    frmICD->adjustSize();
    const QPoint below = txtICDDescription[row]->mapTo(this, QPoint(0, txtICDDescription[row]->height()));
    // Keeps the panel at least 4 pixels inside the form. In a form 800 wide, a panel 240 wide may
    // start at 556 at most, so a box at 700 moves it back to 556. In a form 230 wide that limit
    // would be -14; the inner max raises it to 4, since std::clamp requires an upper bound not
    // below the lower.
    frmICD->move(std::clamp(below.x(), 4, std::max(4, width() - frmICD->width() - 4)),
                 std::clamp(below.y(), 4, std::max(4, height() - frmICD->height() - 4)));
    frmICD->show();
    frmICD->raise();
}

// Returning true reports the key as handled, even where the action was not possible. Keys without
// a case here go to the base form.
bool frmRetrieve::runKey(int key)
{
    switch (key) {
    case Qt::Key_F7:
        // Keyed to "Prev. Interpretation", as the department's radiologists
        // learned it; it runs the previous-results action itself.
        if (cmdPrevious->isEnabled())
            cmdPreviousresult_Click();
        return true;
    case Qt::Key_F9:
        // Tab numbers follow the addTab order in buildRetrieveControls: 0 interpretation, 1
        // remarks, 2 admitting diagnosis. Reordering the tabs means changing them here, in F10 and
        // in runButton.
        tabResult->setCurrentIndex(2);
        txtICDCode[0]->setFocus();
        return true;
    case Qt::Key_F10:
        tabResult->setCurrentIndex(1);
        rtfRemarks->setFocus();
        return true;
    case Qt::Key_F11:
        // Both name boxes being empty is taken as no patient selected.
        if (txtSname->text().isEmpty() && txtFname->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("Unable to proceed, No patient selected"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("ERROR"));
            return true;
        }
        toggleExpand();
        return true;
    case Qt::Key_F12:
        // Handled without any action, so the base form's own handling of F12 is not reached.
        return true;
    default:
        return frmResultEntry::runKey(key);
    }
}

// Sees the events of the widgets it was installed on before they do. Returning true swallows the
// event; anything not dealt with here goes on to the base filter.
bool frmRetrieve::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSname && ui::isPlainEnter(key)) {
            txtSname_Enter();
            return true;
        }
        for (int i = 0; i < kIcdRows; ++i)
            if (watched == txtICDCode[i] && ui::isPlainEnter(key)) {
                CheckICDCode(i);
                return true;
            } else if (watched == txtICDCode[i] && key->key() == Qt::Key_F11) {
                // In a code box F11 shows the row's description, not the
                // other layout.
                showICD(i);
                return true;
            }
        // Escape closes the form except in the two password boxes or while the interpretation or
        // doctor panel is open. In those cases the key goes on to the base filter.
        if (key->key() == Qt::Key_Escape && watched != txtUserIDPword && watched != txtPassword &&
            !pctInterpretations->isVisible() && !pctDoctors->isVisible()) {
            close();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (int i = 0; i < kIcdRows; ++i) {
            // A panel opened with F11 from a code box disappears when the focus leaves that box.
            if (watched == txtICDCode[i] && event->type() == QEvent::FocusOut)
                frmICD->hide();
            if (watched != txtICDDescription[i])
                continue;
            // Leaving a description hides the panel, and entering one shows it. Moving from a code
            // box to its description therefore works in order: the code box loses focus and hides
            // the panel, then the description gains focus and shows it again. These events are not
            // swallowed, so the widgets still receive their focus changes.
            if (event->type() == QEvent::FocusOut || frmICD->isVisible())
                frmICD->hide();
            else
                showICD(i);
        }
    return frmResultEntry::eventFilter(watched, event);
}

// --- The registry entry ---------------------------------------------------------------

namespace resultentry {

void registerRetrieveScreen()
{
    // The lambda runs at each opening of the screen and builds a new form. The hand-over comes
    // before Form_Load because Form_Load reads the request and section from the form's fields.
    ui::registerScreen(QStringLiteral("frmRetrieve"), [](ui::ScreenCall& c) {
        // A QPointer because Form_Load may close the form itself; if that destroys it, the pointer
        // turns null and the deleteLater below is skipped.
        QPointer<frmRetrieve> form = new frmRetrieve(c.owner);
        ui::applyHandOver(form, c.handOver);
        if (!form->Form_Load()) {
            if (form)
                form->deleteLater(); // refused: the reason has been shown
            return;
        }
        ui::ui().showModeless(form);
        // Set only once the form is on screen; after a refusal the result is left as the caller
        // had it.
        c.result = 1;
    });
}

} // namespace resultentry

} // namespace talvir
