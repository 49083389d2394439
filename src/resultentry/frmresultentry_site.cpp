/*
 * Builds one site's result entry window on top of frmResultEntry and runs its buttons. The
 * constructor adds twin buttons that click the base form's own, and eventFilter carries enabled
 * states the other way, from base button to twin. The registered screen hands over the request
 * number, then calls Form_Load, which checks it, has the base open the request and settles the
 * batch, meaning the requests that one result is written for. The batch list kept there goes into
 * siteValues(), and each road passes those values to the shared runRoad.
 */
#include "resultentry/frmresultentry_site.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "patients/frmselectexam.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "resultentry/resultrepository.h"
#include "users/frmdeletepassword.h"
#include "users/frmfingerprintscan.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace talvir {

using namespace resultentry;

namespace {

const QString kCaption = QStringLiteral("Result Entry");

// The empty text needs its own test, because std::all_of is true for an empty range. So 20415
// passes, while 204-15 and an empty text do not.
bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

frmResultEntry_QUOLT::frmResultEntry_QUOLT(QWidget* parent) : frmResultEntry(parent)
{
    setObjectName(siteResultProfile().formName);
    setWindowTitle(kCaption);
    ui::registerForm(this);
    // Makes the coded picker pass 3 to insertCoded, whichever way the text was chosen.
    mCodedAfterThreeLines = true;
    buildSiteControls();
}

// Runs once, from the constructor, after the base constructor has made the buttons and panels that
// are moved and wired here. New widgets are owned by their Qt parents, so nothing is deleted by
// hand. Picture1 gives up its object name first because the new strip takes that name further
// down.
void frmResultEntry_QUOLT::buildSiteControls()
{
    // The staging frame of the data boxes gives its design name to the strip.
    Picture1->setObjectName(QStringLiteral("fraDataBoxes"));

    // The exams of the batch and the surname that finds another result, above the editor.
    txtExams = ui::make<QLineEdit>(pctEntry, "txtExams");
    txtExams->setReadOnly(true);
    // ClickFocus keeps the box out of the Tab order, yet a click still lets the user select and
    // copy the names.
    txtExams->setFocusPolicy(Qt::ClickFocus);
    // The base form's own box is moved rather than doubled, so code that reads txtSname sees what
    // is typed here.
    txtSname->setParent(pctEntry);
    txtSname->setMaximumWidth(180);
    txtSname->setToolTip(QStringLiteral("Type a surname and press Enter to open another saved result"));
    auto* exams = new QHBoxLayout;
    auto* examsLabel = new QLabel(QStringLiteral("Exams :"), pctEntry);
    examsLabel->setBuddy(txtExams);
    auto* surnameLabel = new QLabel(QStringLiteral("Last Name :"), pctEntry);
    surnameLabel->setBuddy(txtSname);
    exams->addWidget(examsLabel);
    exams->addWidget(txtExams, 1);
    exams->addWidget(surnameLabel);
    exams->addWidget(txtSname);
    // Index 1 puts the row after the first item of the layout. If the layout is not a QVBoxLayout
    // the cast gives null and the row is not inserted.
    if (auto* entry = qobject_cast<QVBoxLayout*>(pctEntry->layout()))
        entry->insertLayout(1, exams);

    // The five roads' strip under the editor.
    pctStrip = ui::make<QFrame>(this, "Picture1");
    cmdPrint1vs = ui::make<QPushButton>(pctStrip, "cmdPrint1vs", QStringLiteral("Print Only"));
    Command2 = ui::make<QPushButton>(pctStrip, "Command2", QStringLiteral("&Save as Draft"));
    cfasfda = ui::make<QPushButton>(pctStrip, "cfasfda", QStringLiteral("Save/&Verify"));
    fsdfasf = ui::make<QPushButton>(pctStrip, "fsdfasf", QStringLiteral("Print/Verif&y"));
    // This button is moved to the strip, not twinned, so it is absent from the pairs below and
    // needs no copying of its state.
    cmdDirectPrintVerify->setParent(pctStrip);
    auto* strip = new QHBoxLayout(pctStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {Command2, cfasfda, fsdfasf, cmdPrint1vs, cmdDirectPrintVerify})
        strip->addWidget(b);
    strip->addStretch(1);
    const std::pair<QPushButton*, QPushButton*> twins[] = {
        {cmdPrint1vs, cmdPrint1}, {Command2, cmdSave}, {cfasfda, cmdSaveVerify}, {fsdfasf, cmdPrintVerify}};
    for (const auto& [twin, road] : twins) {
        // The twin only presses the base button, so the command itself stays in one place. click()
        // does nothing on a disabled button.
        connect(twin, &QPushButton::clicked, road, &QPushButton::click);
        // A road off for a reason is off on the strip too.
        twin->setEnabled(road->isEnabled());
        // The line above copies the state as it is now; later changes reach the twin through
        // eventFilter, which needs this installation to see them.
        road->installEventFilter(this);
    }
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertWidget(1, pctStrip);

    // The options frame repeats the options panel's buttons, with the
    // previous interpretation and the coded picker besides: at the site
    // "Show Options" opens the frame in place of the panel.
    cmdResultTablevs = ui::make<QPushButton>(fraOptions, "cmdResultTablevs", QStringLiteral("Result Grid"));
    cmdFilmsReleasedvs = ui::make<QPushButton>(fraOptions, "cmdFilmsReleasedvs", QStringLiteral("Films Released"));
    cmdPreviousresultvs = ui::make<QPushButton>(fraOptions, "cmdPreviousresultvs", QStringLiteral("Prev. Result"));
    cmdViewImagesvs = ui::make<QPushButton>(fraOptions, "cmdViewImagesvs", QStringLiteral("Images"));
    cmdDictatevs = ui::make<QPushButton>(fraOptions, "cmdDictatevs", QStringLiteral("Dictate"));
    Command1 = ui::make<QPushButton>(fraOptions, "Command1", QStringLiteral("C&oded"));
    cmdFilmsVS = ui::make<QPushButton>(fraOptions, "cmdFilmsVS", QStringLiteral("&Films Used"));
    // Moved into the frame like the direct print button, so it has no pair among the repeats.
    cmdPrevious->setParent(fraOptions);
    cmdPrevious->setText(QStringLiteral("Prev. Interpretation"));
    {
        auto* l = new QVBoxLayout(fraOptions);
        auto* title = new QLabel(QStringLiteral("Options"), fraOptions);
        title->setObjectName(QStringLiteral("lblOptions"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        l->addWidget(title);
        auto* g = new QGridLayout;
        l->addLayout(g);
        QPushButton* all[] = {cmdResultTablevs, cmdFilmsReleasedvs, cmdPreviousresultvs, cmdPrevious,
                              cmdViewImagesvs,  cmdDictatevs,       Command1,            cmdFilmsVS};
        // Fills two rows of four: i = 5 gives row 1, column 1, which is cmdDictatevs.
        for (int i = 0; i < 8; ++i)
            g->addWidget(all[i], i / 4, i % 4);
        const std::pair<QPushButton*, QPushButton*> repeats[] = {
            {cmdResultTablevs, cmdResultTable}, {cmdFilmsReleasedvs, cmdFilmsReleased},
            {cmdPreviousresultvs, cmdPreviousresult}, {cmdViewImagesvs, cmdViewImages},
            {cmdDictatevs, cmdDictate}, {Command1, cmdCoded}, {cmdFilmsVS, cmdFilms}};
        // These connections must stay ahead of the ones that hide the frame below. Qt calls slots
        // in the order they were connected, so the button's work runs first and the frame goes
        // away afterwards.
        for (const auto& [twin, button] : repeats) {
            connect(twin, &QPushButton::clicked, button, &QPushButton::click);
            // The twins are pressed only while their own button is offered.
            twin->setEnabled(button->isEnabled());
            button->installEventFilter(this);
        }
        // The coded picker and the film dialogs put the frame away after their work.
        for (QPushButton* b : {Command1, cmdFilmsVS, cmdFilmsReleasedvs})
            connect(b, &QPushButton::clicked, fraOptions, &QWidget::hide);
    }
    mOptionsPanel = fraOptions;
    // The previous interpretation floats over the editor, as the other panels do.
    fraPrevious->setParent(this);
    fraPrevious->hide();
    connect(cmdPrevious, &QPushButton::clicked, this, [this] {
        // A second press puts the panel away. On opening, the size is set before placePanel, so
        // that the panel is placed with its final measures.
        if (fraPrevious->isVisible()) {
            fraPrevious->hide();
            return;
        }
        fraPrevious->resize(520, 260);
        placePanel(fraPrevious, pctButtons);
        fraPrevious->show();
        fraPrevious->raise();
    });

    // The site's captions; the main form's aids that the site does not use stay hidden.
    cmdCoded->setText(QStringLiteral("Coded Template"));
    cmdSave->setText(QStringLiteral("Save Draft"));
    // Must run before the loop below, which hides the e-mail button made here. A later call of
    // addLateCommands() finds the button present and returns, so it does not appear a second time.
    addLateCommands();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdEmailResult, cmdNormalResult, cmdSaveAsNormal, Spellcheck, cmdViewImage,
                                                      cmdOpenLuncher, cboEquipment, cmdSupplies})
        w->setVisible(false);
    // The label is reached through its buddy link, so that no caption is left standing beside the
    // hidden equipment box.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == cboEquipment)
            l->setVisible(false);
    // An event filter sees only the objects it is installed on, not their children, so each
    // control gets it singly. Installing it again on the same object does not make it run twice.
    for (QWidget* w : {static_cast<QWidget*>(txtExams), static_cast<QWidget*>(pctStrip)})
        w->installEventFilter(this);
    for (QWidget* w : pctStrip->findChildren<QWidget*>())
        w->installEventFilter(this);
    for (QWidget* w : fraOptions->findChildren<QWidget*>())
        w->installEventFilter(this);
}

// --- Loading -----------------------------------------------------------------

bool frmResultEntry_QUOLT::Form_Load()
{
    const ResultFormProfile& profile = siteResultProfile();
    // The old batch goes before any check, so that a load which stops half way leaves no request
    // numbers of an earlier one for siteValues().
    mRelRequests.clear();
    mRelRequestList.clear();
    txtExams->clear();
    const QString requestNum = mRequestNum.trimmed();
    if (profile.numericRequestsOnly && !allDigits(requestNum)) {
        ui::MsgBox(QStringLiteral("Transaction number detected is not valid. Unable to continue"), ui::Buttons::OK,
                   ui::Icon::Information);
        close();
        return false;
    }
    // The section's rules are taken at the first load and kept for later loads in the same window.
    // A profile without an edit limit replaces the section's own with kNoEditLimit.
    if (!mRulesTaken) {
        mRules = currentSectionRules();
        if (!profile.editLimit)
            mRules.editLimit = kNoEditLimit;
        mRulesTaken = true;
    }
    // The batch is settled only for a request that the base form has opened.
    if (!frmResultEntry::Form_Load())
        return false;
    // A verified result has no draft to print: the draft print is hidden.
    cmdPrint->setVisible(mVerifyById.isEmpty());
    try {
        // Status X leads to the chooser here and to the starting text further down; any other
        // status takes its batch from the database. Under a profile without batches mRelRequests
        // stays empty for X.
        if (mRequestStatus == u"X") {
            if (profile.batch)
                chooseBatch();
        } else {
            const db::Result stored =
                userDb().call(QStringLiteral("RADIOLOGY..spRadio_GetRelRequests"), {mSectionNumber, mRequestNum});
            // No row or an empty column falls back to the request's own number, so a request read
            // this way has at least itself in its batch.
            mRelRequests = stored.empty() ? QString() : stored.first().text(QStringLiteral("RelRequests")).trimmed();
            if (mRelRequests.isEmpty())
                mRelRequests = mRequestNum;
        }
        // Keeps the list in step with the joined text; siteValues() hands on the list, not the
        // text.
        mRelRequestList = batchList(mRelRequests);
        // mRelRequests is empty when the chooser gave nothing or was not shown; the names are then
        // read for the opened request alone.
        LoadBatchExamNames(mRelRequests.trimmed().isEmpty() ? mRequestNum : mRelRequests);
        // A new result is written for the exams of its batch, and starts with their names.
        if (mRequestStatus == u"X") {
            txtTest->setText(txtExams->text());
            // The names go only into a blank editor, so text that is already there is not
            // overwritten.
            if (txtInterpretation->toPlainText().trimmed().isEmpty())
                txtInterpretation->setPlainText(txtExams->text());
        }
        // Taken after the names are filled in. If the editor starts with "CHEST PA" and nobody
        // types, both sides of textChangedSinceSave() are equal and no question about unsaved text
        // comes up.
        mOriginalText = txtInterpretation->toPlainText();
        setWindowTitle(txtPatientName->text() + QStringLiteral(" - Result Entry"));
        return true;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request %1 could not be opened.").arg(requestNum), e);
        // The base form has loaded the request by now, but its batch or exam names are not
        // settled, so every flag goes in as false.
        EnableResultButtons(false, false, false, false, false);
        return false;
    }
}

// The chooser is one shared instance. RequestNumbers is cleared before it is shown, or the choice
// made for an earlier request could be read back as the answer for this one.
void frmResultEntry_QUOLT::chooseBatch()
{
    frmSelectExam& chooser = frmSelectExam::instance();
    chooser.RequestNum = mRequestNum;
    chooser.TransDate = txtTransDate->text();
    chooser.RequestNumbers.clear();
    chooser.showSelector();
    mRelRequests = chooser.RequestNumbers;
}

void frmResultEntry_QUOLT::LoadBatchExamNames(const QString& requests)
{
    // Cleared before the call, so that names of another batch do not stay if it throws; the
    // exception goes on to the catch in Form_Load.
    txtExams->clear();
    QStringList names;
    for (const db::Row& r : userDb().call(QStringLiteral("RADIOLOGY..spRadio_getBatchExamNames"),
                                          {mSectionCode.trimmed(), requests.trimmed()}))
        names << r.text(QStringLiteral("ExamName"));
    txtExams->setText(names.join(QStringLiteral(";  ")));
    // setText leaves the cursor at the end, which would show the tail of a long list; this brings
    // its start into view.
    txtExams->setCursorPosition(0);
}

// Starts from the base form's values and overrides what differs here. With no request opened, the
// names remain as the base collected them.
ResultValues frmResultEntry_QUOLT::siteValues() const
{
    ResultValues v = resultValues();
    // The surname box also searches: the names saved are the patient's own.
    if (mOpened) {
        v.lastName = mOpened->request.lastName;
        v.firstName = mOpened->request.firstName;
        v.middleName = mOpened->request.middleName;
    }
    // The batch as Form_Load last settled it, so a save before a load has finished would carry no
    // batch.
    v.batch = mRelRequestList;
    v.recordVerifier = true;
    return v;
}

// --- The six roads -----------------------------------------------------------------

void frmResultEntry_QUOLT::cmdSave_Click()
{
    runRoad(SiteRoad::SaveDraft);
}

void frmResultEntry_QUOLT::cmdPrint_Click()
{
    runRoad(SiteRoad::SavePrintDraft);
}

void frmResultEntry_QUOLT::cmdSaveVerify_Click()
{
    runRoad(SiteRoad::SaveAndVerify);
}

void frmResultEntry_QUOLT::cmdPrintVerify_Click()
{
    runRoad(SiteRoad::SaveVerifyPrint);
}

void frmResultEntry_QUOLT::cmdDirectPrintVerify_Click()
{
    runRoad(SiteRoad::DirectPrintVerify);
}

void frmResultEntry_QUOLT::cmdPrint1_Click()
{
    runRoad(SiteRoad::PrintOnly);
}

// Shares its name with the base method and so hides it, hence the qualified call. The empty last
// text is the saved message, so no message box follows a save. siteValues() is taken before the
// checks and dialogs start: what is saved is the form as it stood at the click.
void frmResultEntry_QUOLT::runRoad(SiteRoad road)
{
    frmResultEntry::runRoad({road, roadPlan(road), roadActionPhrase(road, txtHospNo->text()), QString()},
                            siteValues());
}

// --- Keys ----------------------------------------------------------------------

bool frmResultEntry_QUOLT::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event after the change, so isEnabled() already gives the new state. The event
    // is not consumed and still reaches the base form's filter.
    if (event->type() == QEvent::EnabledChange) {
        const std::pair<QPushButton*, QPushButton*> twins[] = {
            {cmdPrint1, cmdPrint1vs},          {cmdSave, Command2},
            {cmdSaveVerify, cfasfda},          {cmdPrintVerify, fsdfasf},
            {cmdResultTable, cmdResultTablevs}, {cmdFilmsReleased, cmdFilmsReleasedvs},
            {cmdPreviousresult, cmdPreviousresultvs}, {cmdViewImages, cmdViewImagesvs},
            {cmdDictate, cmdDictatevs},        {cmdCoded, Command1},
            {cmdFilms, cmdFilmsVS}};
        for (const auto& [road, twin] : twins)
            if (watched == road)
                twin->setEnabled(road->isEnabled());
    }
    // Returning true consumes the Enter, so neither the box nor the base form acts on it as well.
    if (watched == txtSname && event->type() == QEvent::KeyPress && ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        txtSname_Enter();
        return true;
    }
    // The box may be too narrow for the batch, so its tooltip is refreshed with the whole list
    // when focus comes or goes.
    if (watched == txtExams && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        txtExams->setToolTip(txtExams->text());
    return frmResultEntry::eventFilter(watched, event);
}

bool frmResultEntry_QUOLT::runKey(int key)
{
    // Each F11 is answered here with true, with or without the message, so the base form's runKey
    // does not see it.
    if (key == Qt::Key_F11) {
        if (txtSname->text().isEmpty() && txtFname->text().isEmpty())
            ui::MsgBox(QStringLiteral("Unable to proceed, No patient selected"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("ERROR"));
        return true;
    }
    return frmResultEntry::runKey(key);
}

// --- The registry entry -------------------------------------------------------------

namespace resultentry {

void registerSiteResultEntryScreen()
{
    // A new window for every request: each keeps its own request state.
    ui::registerScreen(siteResultProfile().formName, [](ui::ScreenCall& c) {
        auto* form = new frmResultEntry_QUOLT(c.owner);
        // The handed-over values must be in the form before Form_Load, which reads the request
        // number from them.
        ui::applyHandOver(form, c.handOver);
        if (!form->Form_Load())
            return; // closed: a number that is not a request of the section
        ui::ui().showModeless(form);
        // Set only once the window is shown; a failed load returns earlier and leaves result as
        // the caller had it.
        c.result = 1;
    });
}

} // namespace resultentry

} // namespace talvir
