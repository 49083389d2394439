/*
 * Runs the modal screen on which a section's coded interpretations are listed, edited, saved and
 * deleted. display() shows it only if Form_Load finds a section chosen and has filled the lists. A
 * listed row goes through cmdEdit_Click to LoadInterpretation, which fills the entry tab from the
 * session's shared patient search and a second read of details; cmdSave_Click gathers the boxes
 * again and writes them. EntryMode and loadedCode_ carry over from opening an entry to saving it,
 * so both must be set before the user can save. Focus changes and key presses of the watched boxes
 * pass through eventFilter, which starts the code check, the look-ups and the typing picture.
 */
#include "results/frminterpretbuild.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/masterdata.h"
#include "suite/components.h"
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace talvir {

using results::twips;

namespace {

// These are the positions given by the order of the addTab calls in the constructor, so a tab
// inserted or moved there has to be matched here.
constexpr int kListing = 0;
constexpr int kEntry = 1;
constexpr int kFilterByExam = 2;

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The typing picture: a pen nib turning through twelve positions.
QPixmap typingPicture(int frame)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre of the picture, the rotation below turns the line about the
    // middle of the circle.
    p.translate(16, 16);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.drawEllipse(QPointF(0, 0), 13, 13);
    // Each frame is 30 degrees clockwise: frame 3 is 90 degrees and points right, and frame 12 is
    // a full turn, pointing up again.
    p.rotate(30.0 * frame);
    p.setPen(QPen(QColor(30, 60, 140), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(0, -10));
    return pixmap;
}

} // namespace

// Only builds and connects the widgets. The data, the colours and the site's choice of fields come
// from Form_Load, so the form must not be shown before that has returned true.
frmInterpretBuild::frmInterpretBuild(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInterpretBuild"));
    setWindowTitle(QStringLiteral("Interpretation Maintenance"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = results::newTitleBand(this, "Shape2", "Label6", QString(), &Label6);

    fraOptions = ui::make<QGroupBox>(this, QStringLiteral("fraOptions"), QStringLiteral("Options"));
    cmdTemplates = results::newButton(fraOptions, "cmdTemplates", QStringLiteral("Tag Templates"));
    cmdResultTable = results::newButton(fraOptions, "cmdResultTable", QStringLiteral("Result Table"));
    // A hidden button takes no room in the layout, so the others close up around it.
    // tabBuild_Click still switches it on and off with the tabs.
    cmdResultTable->setVisible(false);
    cmdNew = results::newButton(fraOptions, "cmdNew", QStringLiteral("&New"));
    cmdEdit = results::newButton(fraOptions, "cmdEdit", QStringLiteral("&Edit"));
    cmdRefresh = results::newButton(fraOptions, "cmdRefresh", QStringLiteral("&Refresh"));
    cmdClose = results::newButton(fraOptions, "cmdClose", QStringLiteral("&Close"));
    auto* options = new QVBoxLayout(fraOptions);
    for (QPushButton* b : {cmdNew, cmdEdit, cmdRefresh, cmdResultTable, cmdTemplates, cmdClose})
        options->addWidget(b);
    options->addStretch(1);

    tabBuild = ui::make<QTabWidget>(this, QStringLiteral("tabBuild"));
    auto* listing = new QWidget(tabBuild);
    auto* entry = new QWidget(tabBuild);
    auto* exams = new QWidget(tabBuild);
    buildListingTab(listing);
    buildEntryTab(entry);
    buildExamTab(exams);
    tabBuild->addTab(listing, QStringLiteral("Listing"));
    tabBuild->addTab(entry, QStringLiteral("Add / Edit"));
    tabBuild->addTab(exams, QStringLiteral("Filter by Exam"));

    auto* body = new QHBoxLayout;
    body->addWidget(tabBuild, 1);
    body->addWidget(fraOptions);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addLayout(body, 1);
    resize(900, 640);

    // The panels are made after the tabs because Qt stacks a later child above its earlier
    // siblings. They are not added to the layout above; Form_Load places them.
    buildTemplatePanel();
    buildResultTablePanel();

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdTemplates, &QPushButton::clicked, this, [this] { cmdTemplates_Click(); });
    connect(cmdResultTable, &QPushButton::clicked, this, [this] { cmdResultTable_Click(); });
    // Connected after the tabs are added, since adding the first one already signals a change of
    // the current tab.
    connect(tabBuild, &QTabWidget::currentChanged, this, [this](int index) { tabBuild_Click(index); });
}

void frmInterpretBuild::buildListingTab(QWidget* tab)
{
    // The box is given the address of SearchTyped, the flag that txtSearch_Change tests before it
    // reads the list again.
    txtSearch = results::newSearchBox(tab, "txtSearch", this, &SearchTyped);
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    grdTable = results::newListGrid(tab, "grdTable");
    grdTable->installEventFilter(this);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] { cmdEdit_Click(); });
    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Search"), tab);
    label->setBuddy(txtSearch);
    search->addWidget(label);
    search->addWidget(txtSearch, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(search);
    layout->addWidget(grdTable, 1);
}

void frmInterpretBuild::buildEntryTab(QWidget* tab)
{
    txtCode = results::newLineEdit(tab, "txtCode");
    // The limit holds for setText as well as for typing, so a longer code put in by the program is
    // cut to four characters. The placeholder NEW fits.
    txtCode->setMaxLength(4);
    txtCode->setMaximumWidth(txtCode->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 12);
    txtCode->installEventFilter(this);
    txtDescription = results::newLineEdit(tab, "txtDescription");
    txtSectionID = results::newLineEdit(tab, "txtSectionID");
    txtSectionID->installEventFilter(this);
    cmdSection = results::newButton(tab, "cmdSection", QStringLiteral("..."));
    txtSection = results::newLineEdit(tab, "txtSection", true);
    txtExamID = results::newLineEdit(tab, "txtExamID");
    txtExamID->installEventFilter(this);
    txtExamName = results::newLineEdit(tab, "txtExamName", true);
    cmdExam = results::newButton(tab, "cmdExam", QStringLiteral("..."));
    cmdSaveExam = results::newButton(tab, "cmdSaveExam", QStringLiteral("Save"));
    cmdExamDel = results::newButton(tab, "cmdExamDel", QStringLiteral("Del"));
    txtEquipment = results::newLineEdit(tab, "txtEquipment");
    txtRadioID = results::newLineEdit(tab, "txtRadioID");
    txtRadioID->installEventFilter(this);
    cmdRadio = results::newButton(tab, "cmdRadio", QStringLiteral("..."));
    txtRadio = results::newLineEdit(tab, "txtRadio", true);
    // Hidden until Form_Load has looked at the site code and decided whether the radiologist is
    // shown.
    for (QWidget* w : std::initializer_list<QWidget*>{txtRadioID, cmdRadio, txtRadio})
        w->setVisible(false);

    auto* gender = ui::make<QGroupBox>(tab, QStringLiteral("fraGender"), QStringLiteral("Gender"));
    optMale = ui::make<QRadioButton>(gender, QStringLiteral("optMale"), QStringLiteral("Male"));
    optFemale = ui::make<QRadioButton>(gender, QStringLiteral("optFemale"), QStringLiteral("Female"));
    optNoData = ui::make<QRadioButton>(gender, QStringLiteral("optNoData"), QStringLiteral("No Data"));
    auto* genderLayout = new QHBoxLayout(gender);
    for (QRadioButton* o : {optMale, optFemale, optNoData})
        genderLayout->addWidget(o);
    // Radio buttons with the same parent exclude one another. The classification pair gets a
    // container of its own so that choosing one does not clear the gender.
    auto* classification = new QWidget(tab);
    optClassification[0] = ui::make<QRadioButton>(classification, ui::indexed(QStringLiteral("optClassification"), 0),
                                                  QStringLiteral("Normal Template"));
    optClassification[1] = ui::make<QRadioButton>(classification, ui::indexed(QStringLiteral("optClassification"), 1),
                                                  QStringLiteral("Complicated"));
    auto* classLayout = new QHBoxLayout(classification);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->addWidget(optClassification[0]);
    classLayout->addWidget(optClassification[1]);
    classLayout->addStretch(1);

    auto* text = ui::make<QGroupBox>(tab, QStringLiteral("fraInterpretation"), QStringLiteral("Interpretation"));
    txtInterpretation = ui::make<QPlainTextEdit>(text, QStringLiteral("txtInterpretation"));
    // A fixed-width font keeps text that is lined up with spaces in its columns.
    txtInterpretation->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtInterpretation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box instead of putting a tab character into the interpretation.
    txtInterpretation->setTabChangesFocus(true);
    txtInterpretation->installEventFilter(this);
    img = ui::make<QLabel>(text, QStringLiteral("img"));
    img->setFixedSize(32, 32);
    auto* textLayout = new QHBoxLayout(text);
    textLayout->addWidget(txtInterpretation, 1);
    textLayout->addWidget(img, 0, Qt::AlignTop);

    cmdDelete = results::newButton(tab, "cmdDelete", QStringLiteral("&Delete File"));
    cmdPrint = results::newButton(tab, "cmdPrint", QStringLiteral("&Print"));
    cmdSave = results::newButton(tab, "cmdSave", QStringLiteral("&Save"));
    cmdSave->setEnabled(false);
    cmdCancel = results::newButton(tab, "cmdCancel", QStringLiteral("Cance&l"));

    auto* grid = new QGridLayout;
    ui::addRow(grid, QStringLiteral(" Code : "), txtCode);
    ui::addRow(grid, QStringLiteral("Description : "), txtDescription);
    auto* section = new QHBoxLayout;
    section->addWidget(txtSectionID);
    section->addWidget(cmdSection);
    section->addWidget(txtSection, 1);
    auto* sectionLabel = new QLabel(QStringLiteral("Section : "), tab);
    sectionLabel->setBuddy(txtSectionID);
    // These rows are placed by fixed numbers between those of ui::addRow. A new row above means
    // renumbering the ones that follow, or two rows would share the same cells.
    grid->addWidget(sectionLabel, 2, 0);
    grid->addLayout(section, 2, 1);
    auto* exam = new QHBoxLayout;
    exam->addWidget(txtExamID);
    exam->addWidget(cmdExam);
    exam->addWidget(txtExamName, 1);
    exam->addWidget(cmdSaveExam);
    exam->addWidget(cmdExamDel);
    auto* examLabel = new QLabel(QStringLiteral("Exam: "), tab);
    examLabel->setBuddy(txtExamID);
    grid->addWidget(examLabel, 3, 0);
    grid->addLayout(exam, 3, 1);
    ui::addRow(grid, QStringLiteral("Equipment Used : "), txtEquipment);
    auto* radiologist = new QHBoxLayout;
    radiologist->addWidget(txtRadioID);
    radiologist->addWidget(cmdRadio);
    radiologist->addWidget(txtRadio, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Radiologist : "), tab), 5, 0);
    grid->addLayout(radiologist, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Classification :"), tab), 6, 0);
    grid->addWidget(classification, 6, 1);
    grid->addWidget(gender, 7, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(text, 1);
    layout->addLayout(ui::buttonRow({cmdDelete, cmdPrint, cmdSave, cmdCancel}));
    // The boxes that only show a looked-up name, txtSection, txtExamName and txtRadio, are left
    // out of the Tab order.
    ui::setTabOrder({txtCode,
                     txtDescription,
                     txtSectionID,
                     cmdSection,
                     txtExamID,
                     cmdExam,
                     cmdSaveExam,
                     cmdExamDel,
                     txtEquipment,
                     txtRadioID,
                     cmdRadio,
                     optClassification[0],
                     optClassification[1],
                     optMale,
                     optFemale,
                     optNoData,
                     txtInterpretation,
                     cmdDelete,
                     cmdPrint,
                     cmdSave,
                     cmdCancel});

    // The button passes an empty criterion, while Enter in txtSectionID passes what has been typed
    // there.
    connect(cmdSection, &QPushButton::clicked, this,
            [this] { results::pickSection(txtSectionID, txtSection, QString()); });
    connect(cmdRadio, &QPushButton::clicked, this, [this] { results::pickRadiologist(txtRadioID, txtRadio); });
    connect(cmdExam, &QPushButton::clicked, this, [this] { pickExam(); });
    connect(cmdSaveExam, &QPushButton::clicked, this, [this] { cmdSaveExam_Click(); });
    connect(cmdExamDel, &QPushButton::clicked, this, [this] { cmdExamDel_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    // Save follows the text whoever changes it: loading an interpretation with text enables the
    // button, and the clearing in ClearEntry disables it again. An interpretation without text
    // therefore cannot be saved from here.
    connect(txtInterpretation, &QPlainTextEdit::textChanged, this,
            [this] { cmdSave->setEnabled(!txtInterpretation->toPlainText().isEmpty()); });
}

void frmInterpretBuild::buildExamTab(QWidget* tab)
{
    // Typing here does not read the exams again, unlike the search on the listing tab; eventFilter
    // calls RefreshExams when Enter is pressed.
    txtExamCriteria = results::newLineEdit(tab, "txtExamCriteria");
    txtExamCriteria->installEventFilter(this);
    grdExams = results::newListGrid(tab, "grdExams");
    grdExams->installEventFilter(this);
    connect(grdExams, &QTableWidget::cellDoubleClicked, this, [this] { grdExams_DblClick(); });
    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Search"), tab);
    label->setBuddy(txtExamCriteria);
    search->addWidget(label);
    search->addWidget(txtExamCriteria, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(search);
    layout->addWidget(grdExams, 1);
}

// The form lives on the stack and is destroyed when the modal run ends, so each opening starts
// with fresh fields and flags.
void frmInterpretBuild::display(QWidget* parent)
{
    frmInterpretBuild form(parent);
    if (form.Form_Load())
        ui::ui().showModal(&form);
}

// Returns false, before anything is loaded, when no section is chosen; display() then shows
// nothing. The lists need the section's codes from the session, which is why this test comes
// first.
bool frmInterpretBuild::Form_Load()
{
    const auto& s = session();
    if (!results::sectionChosen())
        return false;
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    // One site keeps the radiologist off its coded interpretations.
    const bool radiologist = s.gSiteCode != QLatin1String("FJZ");
    for (QWidget* w : std::initializer_list<QWidget*>{txtRadioID, cmdRadio, txtRadio})
        w->setVisible(radiologist);
    LoadInterpretationList();
    RefreshExams();
    // Cleared after the first load, so that the next reading of the list waits for real typing.
    SearchTyped = false;
    tabBuild->setCurrentIndex(kListing);
    // Called by hand because setCurrentIndex signals nothing when the listing is already the
    // current tab, and the Result Table button would keep its wrong state.
    tabBuild_Click(kListing);
    // The panels stand over the tabs.
    for (QWidget* panel : std::initializer_list<QWidget*>{frmTemplate, fraResultTable}) {
        panel->move(twips(2010), twips(2310));
        panel->setVisible(false);
    }
    Label6->setText(QStringLiteral("Interpretation Maintenance ( ") + s.gSectionTitle + QStringLiteral(" )"));
    setWindowTitle(Label6->text());
    // The form is not visible yet; Qt remembers the box and gives it the focus when the window
    // opens.
    txtSearch->setFocus();
    return true;
}

// Built from the session at each call, so a save or delete works with the section and user of that
// moment and not those of the opening.
results::MasterContext frmInterpretBuild::context() const
{
    return {session().gSectionRevenueId, session().gSectionCode, results::actingUser()};
}

void frmInterpretBuild::LoadInterpretationList()
{
    // The query is handed over as a function, so that it runs inside fillList, next to the message
    // for a failed listing. It passes the current search text, so each reload keeps the filter.
    results::fillList(grdTable,
                      [&] {
                          return userDb().call(QStringLiteral("RADIOLOGY..spRadio_ViewInterpretation"),
                                               {session().gSectionRevenueId, txtSearch->text(), QString(), QString()});
                      },
                      QStringLiteral("The coded interpretations of the section cannot be listed."), {1000, 5500});
}

void frmInterpretBuild::txtSearch_Change()
{
    // Each reading uses up the flag: one typed change gives one query, and a change of the text
    // made by the program gives none.
    if (!SearchTyped)
        return;
    LoadInterpretationList();
    SearchTyped = false;
}

void frmInterpretBuild::cmdNew_Click()
{
    // Has to come before the placeholder is set, as it empties the code box too.
    ClearEntry();
    results::logAction(QStringLiteral("Click Add; "));
    tabBuild->setCurrentIndex(kEntry);
    EntryMode = results::EntryMode::New;
    // No stored code belongs to a new entry. A code left from an earlier edit would otherwise be
    // passed to the save along with it.
    loadedCode_.clear();
    // The placeholder counts as a code: the empty-code tests in txtCode_LostFocus and
    // cmdSave_Click let it pass, and cmdCancel_Click asks before throwing the entry away.
    txtCode->setText(QStringLiteral("NEW"));
    txtDescription->setFocus();
}

void frmInterpretBuild::cmdEdit_Click()
{
    EntryMode = results::EntryMode::Edit;
    if (grdTable->rowCount() > 0) {
        // With no row selected, the first one is opened.
        const int row = grdTable->currentRow() < 0 ? 0 : grdTable->currentRow();
        LoadInterpretation(results::cellText(grdTable, row, 0));
    }
    results::logAction(QStringLiteral("Click Edit; "));
}

// Fills the entry tab in two steps: the patient search finds the record by its code, then
// loadInterpretationDetails reads the exam name, radiologist, gender, equipment and text. A
// failure in either step is reported, with the boxes filled so far left as they are.
void frmInterpretBuild::LoadInterpretation(const QString& code)
{
    const auto& s = session();
    try {
        auto& search = s.gPatientSearch;
        if (!search)
            throw std::logic_error("The patient search was not created at start-up.");
        // The search object is shared through the session, so a section left from another use is
        // cleared and the revenue code set before it is used here.
        search->SectionID.clear();
        search->RevenueID = s.gSectionRevenueId;
        if (!search->SearchListing(code, suite::clsRadioSearch::kInterpretation, true)) {
            ui::MsgBox(results::codeNotFoundMessage(), ui::Buttons::OK, ui::Icon::Warning);
            // The row was still listed although its code is not found, for instance after a
            // deletion elsewhere, so the list is read again.
            LoadInterpretationList();
            return;
        }
        // A reference into the shared search object, not a copy: another search on that object
        // while the boxes are being filled would change it.
        const suite::RadioInterpretationRecord& record = search->Interpretation;
        txtCode->setText(record.Code);
        txtDescription->setText(record.Description);
        txtSectionID->setText(record.SectionID);
        txtSection->setText(record.SectionName);
        tabBuild->setCurrentIndex(kEntry);
        txtExamID->setText(record.ExamCode);
        const results::InterpretationDetails details =
            results::loadInterpretationDetails(userDb(), s.gSectionRevenueId, txtCode->text());
        if (!details.examFound) {
            txtExamName->clear();
        } else {
            txtExamName->setText(details.examName);
            txtRadio->setText(details.radName);
            txtRadioID->setText(details.radCode);
            // M and F choose their buttons; every other value, an empty one included, chooses No
            // Data.
            QRadioButton* gender = details.gender == QLatin1String("M")   ? optMale
                                   : details.gender == QLatin1String("F") ? optFemale
                                                                          : optNoData;
            gender->setChecked(true);
        }
        // Blanks around the flag are ignored, so "1 " also means Normal Template. Any value but 1
        // means Complicated.
        optClassification[record.Normal.trimmed() == QLatin1String("1") ? 0 : 1]->setChecked(true);
        if (details.rowFound) {
            txtEquipment->setText(details.equipment);
            txtInterpretation->setPlainText(details.text);
        }
        // Kept apart from the box, which the user may edit: with both, the save can tell the code
        // that was loaded from the one now entered.
        loadedCode_ = txtCode->text();
        txtCode->setFocus();
        txtCode->selectAll();
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretation cannot be loaded."), e);
    }
}

// Leaves the form empty for the next entry. Clearing the interpretation also disables Save,
// through the textChanged connection made in buildEntryTab.
void frmInterpretBuild::ClearEntry()
{
    for (QLineEdit* box : {txtCode, txtDescription, txtSectionID, txtSection, txtExamID, txtExamName, txtRadio,
                           txtRadioID, txtEquipment})
        box->clear();
    txtInterpretation->clear();
    // None of the genders stays chosen.
    for (QRadioButton* o : {optMale, optFemale, optNoData}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the exclusion
        // is lifted while the button is cleared and then restored.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

// Checks the code of a new entry when the user leaves the box: an empty code or one already in use
// brings a message and puts the focus back. An entry opened for editing is not checked, since its
// code is expected to exist.
void frmInterpretBuild::txtCode_LostFocus()
{
    if (EntryMode != results::EntryMode::New || codeChecking_)
        return;
    // The message box and the setFocus below move the focus again. The flag keeps such a change
    // from starting a second check inside this one.
    codeChecking_ = true;
    if (txtCode->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a valid code."), ui::Buttons::OK, ui::Icon::Information);
        txtCode->setFocus();
    } else {
        try {
            if (results::interpretationExists(userDb(), session().gSectionRevenueId, txtCode->text())) {
                ui::MsgBox(results::codeExistsMessage(), ui::Buttons::OK, ui::Icon::Information,
                           QStringLiteral("Message"));
                txtCode->setFocus();
            }
        } catch (const std::exception&) {
            // The check only helps the user; Save checks again.
        }
    }
    codeChecking_ = false;
}

void frmInterpretBuild::cmdSave_Click()
{
    results::InterpretationEntry entry;
    // No button is chosen after ClearEntry, and that is saved as N, the same as No Data.
    entry.gender = optMale->isChecked()     ? QStringLiteral("M")
                   : optFemale->isChecked() ? QStringLiteral("F")
                                            : QStringLiteral("N");
    // With neither button chosen the value is 0, the same as for Complicated.
    entry.normal = optClassification[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    entry.code = txtCode->text();
    entry.description = txtDescription->text();
    entry.sectionId = txtSectionID->text();
    entry.examId = txtExamID->text();
    entry.radCode = txtRadioID->text();
    entry.text = txtInterpretation->toPlainText();
    entry.equipment = txtEquipment->text();
    // Tested before the approver is asked, so nobody has to confirm an entry that cannot be saved.
    if (entry.code.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select an interpretation first."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    results::InterpretationSave saved;
    try {
        // Nothing has been written at this point. Without the confirmation the entry stays on the
        // screen as typed, and no further message is shown here.
        if (!results::approverConfirms(this))
            return;
        // The mode and the loaded code go along with the entry, so the save knows whether it is
        // adding a record or changing one, and which.
        saved = results::saveInterpretation(userDb(), entry, EntryMode, loadedCode_, context());
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretation could not be saved; nothing was changed."), e);
        return;
    }
    // A refusal is an ordinary answer and not an exception: nothing is cleared, and the user
    // returns to the code box to correct it.
    if (!saved.saved()) {
        // The kind of refusal is told by its text, so this depends on the save using the same
        // codeExistsMessage(). A code in use gets the information icon; any other refusal is a
        // warning.
        const bool exists = saved.refusal == results::codeExistsMessage();
        ui::MsgBox(saved.refusal, ui::Buttons::OK, exists ? ui::Icon::Information : ui::Icon::Warning,
                   exists ? QStringLiteral("Message") : QString());
        txtCode->setFocus();
        return;
    }
    // The code logged is the one the save returned, not the text in the box.
    results::logAction(QStringLiteral("Click Save ") + saved.code.trimmed() + QStringLiteral("; "));
    ui::MsgBox(QStringLiteral("The entry has been saved."), ui::Buttons::OK, ui::Icon::Information);
    ClearEntry();
    loadedCode_.clear();
    tabBuild->setCurrentIndex(kListing);
    LoadInterpretationList();
}

void frmInterpretBuild::cmdDelete_Click()
{
    // Taken once at the start, so the deletion and the log entry name the same code whatever
    // happens to the box in between.
    const QString code = txtCode->text();
    try {
        // Two consents are needed, the approver's and then the user's answer to the question;
        // without either one nothing is deleted.
        if (!results::approverConfirms(this))
            return;
        if (ui::MsgBox(QStringLiteral("Are you sure to Delete the Coded Result? "), ui::Buttons::YesNo,
                       ui::Icon::Question, QString(), ui::Answer::Yes) != ui::Answer::Yes)
            return;
        results::deleteInterpretation(userDb(), code, context());
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretation could not be deleted."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Record Successfully Deleted!"), ui::Buttons::OK, ui::Icon::Information);
    results::logAction(QStringLiteral("Click Delete Code") + code.trimmed() + QStringLiteral("; "));
    tabBuild->setCurrentIndex(kListing);
    LoadInterpretationList();
    SearchTyped = false;
}

void frmInterpretBuild::cmdCancel_Click()
{
    // An empty code box counts as nothing to lose, so no question is asked. A new entry holds NEW
    // and does ask, even if nothing else was typed.
    if (!txtCode->text().isEmpty() &&
        ui::DiscardQuestion(QStringLiteral("Current entry will not be saved! Do you want to continue?")) !=
            ui::Answer::Yes)
        return;
    ClearEntry();
    loadedCode_.clear();
    tabBuild->setCurrentIndex(kListing);
    LoadInterpretationList();
}

void frmInterpretBuild::cmdRefresh_Click()
{
    results::logAction(QStringLiteral("Click Refresh; "));
    LoadInterpretationList();
}

void frmInterpretBuild::cmdClose_Click()
{
    // QDialog::reject() ends in done(), so this button also passes through the override below
    // before the form closes.
    reject();
}

// QDialog::done() hides the form, which takes the focus from the code box. The flag has to be set
// before that call, and need not be reset because display() makes a new form each time.
void frmInterpretBuild::done(int result)
{
    // The code check does not run for a closing form.
    codeChecking_ = true;
    QDialog::done(result);
}

void frmInterpretBuild::tabBuild_Click(int index)
{
    cmdResultTable->setEnabled(index == kEntry);
}

// A full stop or Backspace (8) turns the picture back one step, and any other key turns it
// forward. The frame stays within 1 to 12: a letter takes 5 to 6 and 12 to 1, while a full stop
// takes 5 to 4 and 1 to 12.
void frmInterpretBuild::txtInterpretation_KeyPress(int keyAscii)
{
    if (keyAscii == '.' || keyAscii == 8)
        TypingFrame = TypingFrame <= 1 ? 12 : TypingFrame - 1;
    else
        TypingFrame = TypingFrame >= 12 ? 1 : TypingFrame + 1;
    img->setPixmap(typingPicture(TypingFrame));
}

// Returning true swallows the event, and false lets the box handle it as well. The order matters:
// focus events of the code box come first, then keys in the interpretation, then the list keys,
// and last the keys that only count when they are Enter.
bool frmInterpretBuild::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCode && event->type() == QEvent::FocusIn) {
        txtCode->selectAll();
        return false;
    }
    if (watched == txtCode && event->type() == QEvent::FocusOut) {
        // Leaving for another window or a pop-up is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtCode_LostFocus();
        // The box still has to see its own focus event, or it would go on showing its cursor.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == txtInterpretation) {
        // Backspace carries a control character, which fails the isPrint() test below, so it is
        // recognised by its key. Arrow keys carry no text and leave the picture alone.
        if (key->key() == Qt::Key_Backspace)
            txtInterpretation_KeyPress(8);
        else if (!key->text().isEmpty() && key->text().at(0).isPrint())
            txtInterpretation_KeyPress(key->text().at(0).unicode());
        // The key still goes to the text box. Returning here also keeps Enter as a new line in the
        // interpretation, out of reach of the Enter handling further down.
        return false;
    }
    // Comes before the test for Enter, because moving from the search box into the list is done
    // with Down, which that test would turn away.
    if (results::searchListKey(
            watched, key, txtSearch, grdTable, [this] { cmdEdit_Click(); }, true))
        return true;
    // The exams' list answers its search box's Down as the interpretations' does.
    if (results::searchListKey(watched, key, txtExamCriteria, grdExams, [this] { grdExams_DblClick(); }))
        return true;
    if (!isEnter(key))
        return QDialog::eventFilter(watched, event);
    if (watched == txtSectionID) {
        results::pickSection(txtSectionID, txtSection, txtSectionID->text());
        // Swallowing Enter here and in the cases below keeps it from the dialog, which would
        // otherwise press its default button.
        return true;
    }
    if (watched == txtRadioID) {
        results::pickRadiologist(txtRadioID, txtRadio);
        return true;
    }
    if (watched == txtExamID) {
        pickExam();
        return true;
    }
    if (watched == txtExamCriteria) {
        RefreshExams();
        return true;
    }
    // Enter in a box of the result table moves on as Tab does.
    if (fraResultTable->isAncestorOf(qobject_cast<QWidget*>(watched)) && qobject_cast<QLineEdit*>(watched)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
