/*
 * Runs the result entry window for one request: it builds the widgets in code, loads the request,
 * and saves or prints its result. Form_Load clears what an earlier request left, fills hidden
 * staging boxes from the database, copies them to the visible header and sets the buttons by the
 * user's rights. A save goes the other way: resultValues collects the staging boxes, the editor
 * and the member fields, and resultSaved takes the new stamp, verifier and edit count back into
 * the form. Keys pressed in child widgets reach the form through its event filter.
 */
#include "resultentry/frmresultentry.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/frmsymbols.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/clock.h"
#include "platform/settings/setting.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "resultentry/resultgrid.h"
#include "resultentry/resultpolicy.h"
#include "resultentry/resultprinting.h"
#include "resultentry/resultsections.h"
#include "resultentry/resulttext.h"
#include "suite/currentuser.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvir {

using namespace resultentry;

namespace {

const QString kCaption = QStringLiteral("Result Entry");
const settings::Section kAutoSearching{"ZEZAZIVOVIVUVOR", "AUTOSEARCHING"};
const settings::Setting<QString> autoSearchEnabled{kAutoSearching, "ISENABLED", QStringLiteral("1")};

// Makes a line edit that is read-only unless the caller says otherwise. A read-only box takes the
// focus by a click but not by Tab, so its text can still be selected and copied while Tab runs
// through the fields that accept typing.
QLineEdit* box(QWidget* parent, const char* name, bool readOnly = true)
{
    auto* b = ui::make<QLineEdit>(parent, QLatin1String(name));
    b->setReadOnly(readOnly);
    if (readOnly)
        b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return ui::make<QPushButton>(parent, QLatin1String(name), caption);
}

// Makes a floating panel, hidden until it is called for. Panels are children of the form but stand
// outside its main layout and lie over other widgets, so each one fills its own background;
// without that the widgets beneath would show through.
QFrame* panel(QWidget* parent, const char* name)
{
    auto* f = ui::make<QFrame>(parent, QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

// Makes a list that is read and picked from: whole rows, one at a time, no typing. A grid that is
// meant to be edited has to undo these settings after the call, as the supplies grid does.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* g = ui::make<QTableWidget>(parent, QLatin1String(name));
    g->setColumnCount(int(headings.size()));
    g->setHorizontalHeaderLabels(headings);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The C locale keeps the digits the same whatever the workstation's language is. The clock is the
// 24-hour one, so five past two in the afternoon ends in 14:05; an invalid date gives an empty
// text.
QString dateTimeText(const QDateTime& at)
{
    return at.isValid() ? QLocale::c().toString(at, QStringLiteral("MM/dd/yyyy hh:mm")) : QString();
}

// Puts the caption in the given column and the field in the next one, where it covers `span`
// columns. A field with span 3 at column 0 fills columns 1 to 3, so the next caption starts at
// column 4. The field must already have its parent, because the label is created under the same
// one.
void addLabelled(QGridLayout* g, int row, int column, const QString& caption, QWidget* field, int span = 1)
{
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    g->addWidget(label, row, column);
    g->addWidget(field, row, column + 1, 1, span);
}

// A caption and a row of controls in one run of grid cells; the caption
// leads to the first control, the one at `stretch` takes the spare width.
void addGroup(QGridLayout* g, int row, int column, const QString& caption, std::initializer_list<QWidget*> controls,
              int span = 1, int stretch = 0)
{
    auto* line = new QHBoxLayout;
    int k = 0;
    // `stretch` is the position of the control that grows. The referring physician's group passes
    // 1, so the name box takes the spare width while the code box before it and the button after
    // it keep theirs.
    for (QWidget* w : controls)
        line->addWidget(w, k++ == stretch ? 1 : 0);
    // The first control supplies both the label's parent and its buddy, so the list must hold at
    // least one control.
    auto* label = new QLabel(caption, (*controls.begin())->parentWidget());
    label->setBuddy(*controls.begin());
    g->addWidget(label, row, column);
    g->addLayout(line, row, column + 1, 1, span);
}

void logAction(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace

// --- Layout -------------------------------------------------------------------

frmResultEntry::frmResultEntry(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmResultEntry"));
    setWindowTitle(kCaption);
    // Closing the window also destroys it. It therefore has to be created with new, and a pointer
    // to it must not be used once the close has been carried out.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::registerForm(this);

    pctEntry = ui::make<QFrame>(this, "pctEntry");
    Picture2 = ui::make<QFrame>(pctEntry, "Picture2");
    Picture2->setFrameShape(QFrame::StyledPanel);
    buildHeader(Picture2);

    txtInterpretation = ui::make<QTextEdit>(pctEntry, "txtInterpretation");
    txtInterpretation->setAcceptRichText(true);
    // In the editor Tab types a tab character, as a report text may need it; in the surgical
    // history box below, Tab moves on to the next field.
    txtInterpretation->setTabChangesFocus(false);
    txtSpellCheck = ui::make<QTextEdit>(pctEntry, "txtSpellCheck");
    txtSpellCheck->hide();
    Shape1 = ui::make<QFrame>(pctEntry, "Shape1");
    Shape1->hide();
    auto* interpretation = new QLabel(QStringLiteral("INTERPRETATION"), pctEntry);
    interpretation->setBuddy(txtInterpretation);
    QFont bold = interpretation->font();
    bold.setBold(true);
    interpretation->setFont(bold);
    cmdCoded = button(pctEntry, "cmdCoded", QStringLiteral("Insert &Template"));
    cmdNormalResult = button(pctEntry, "cmdNormalResult", QStringLiteral("&Normal Result"));
    cmdSaveAsNormal = button(pctEntry, "cmdSaveAsNormal", QStringLiteral("Save as Template"));
    cmdExpand = button(pctEntry, "cmdExpand", QString(QChar(0x25B2)));
    cmdExpand->setToolTip(QStringLiteral("Enlarge or restore the editor (F11)"));
    cmdExpand->setFixedWidth(32);
    txtSurgical = ui::make<QTextEdit>(pctEntry, "txtSurgical");
    txtSurgical->setFixedHeight(44);
    txtSurgical->setTabChangesFocus(true);
    cboEquipment = ui::make<QComboBox>(pctEntry, "cboEquipment");
    cboEquipment->setMinimumContentsLength(24);

    auto* side = new QHBoxLayout;
    side->addWidget(interpretation);
    side->addStretch(1);
    side->addWidget(cmdCoded);
    side->addWidget(cmdNormalResult);
    side->addWidget(cmdSaveAsNormal);
    side->addWidget(cmdExpand);
    auto* foot = new QGridLayout;
    addLabelled(foot, 0, 0, QStringLiteral("Surgical History :"), txtSurgical);
    addLabelled(foot, 0, 2, QStringLiteral("Equipment Used :"), cboEquipment);
    foot->setColumnStretch(1, 3);
    foot->setColumnStretch(3, 1);
    auto* entry = new QVBoxLayout(pctEntry);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->addWidget(Picture2);
    entry->addLayout(side);
    entry->addWidget(txtInterpretation, 1);
    entry->addLayout(foot);

    // The order counts from here on. wireCommands connects widgets that these three functions and
    // buildHeader create, so it comes after them. The event filter goes on last, because
    // findChildren returns only the widgets that exist at that moment; a widget created later
    // would need the filter installed for itself.
    buildButtonBar();
    buildStaging();
    buildPanels();

    auto* main = new QVBoxLayout(this);
    main->addWidget(pctEntry, 1);
    main->addWidget(pctButtons);

    wireCommands();
    ui::setTabOrder({txtInterpretation, txtSurgical, cboEquipment, cmdSave, cmdPrint, cmdSaveVerify, cmdPrintVerify,
                     cmdPrint1, cmdOptions, cmdView, cmdViewImages, Spellcheck, cmdViewImage, cmdOpenLuncher,
                     cmdClose});
    // Key preview: the form answers its function keys wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Opens within a 1366x768 laptop screen; the editor takes what more there is.
    resize(1180, 690);
}

frmResultEntry::~frmResultEntry() = default;

// Builds the visible header. Most of its boxes only show what LoadNewLayout copies from the
// staging boxes; the file number, the referring physician's code, the radiologist and the
// technologist also accept typing. The date picker is a second one beside the staging picker
// dtpExamDate.
void frmResultEntry::buildHeader(QWidget* p)
{
    txtPatientName = box(p, "txtPatientName");
    txtHospitalNo = box(p, "txtHospitalNo");
    txtIDNum = box(p, "txtIDNum");
    txtFileNo = box(p, "txtFileNo", false);
    txtFileNo->setMaxLength(20);
    txtFileNo->setMinimumWidth(110);
    cmdFileNum = button(p, "cmdFileNum", QStringLiteral("..."));
    cmdFileNum->setToolTip(QStringLiteral("The patient's file numbers"));
    CmdNewFileNo = button(p, "CmdNewFileNo", QStringLiteral("*New"));
    cmdOk = button(p, "cmdOk", QStringLiteral("Save"));
    txtRoomNum = box(p, "txtRoomNum");
    txtAgeSex = box(p, "txtAgeSex");
    txtBday = box(p, "txtBday");
    txtPatientAddress = box(p, "txtPatientAddress");
    txtTransNum = box(p, "txtTransNum");
    txtRefPhysicianID = box(p, "txtRefPhysicianID", false);
    txtRefPhysicianID->setMaximumWidth(90);
    txtRefPhysician = box(p, "txtRefPhysician");
    cmdRefPhysician = button(p, "cmdRefPhysician", QStringLiteral("..."));
    txtRadiologist = box(p, "txtRadiologist", false);
    cmdRadiologist = button(p, "cmdRadiologist", QStringLiteral("..."));
    txtRadTech = box(p, "txtRadTech", false);
    cmdRadCode = button(p, "cmdRadCode", QStringLiteral("..."));
    txtExamDate = box(p, "txtExamDate");
    txtExamDate->hide(); // the picker shows the date; the box keeps it as text
    dtExamDate = ui::make<QDateTimeEdit>(p, "dtExamDate");
    dtExamDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm"));
    dtExamDate->setCalendarPopup(true);
    cmdSaveExamDate = button(p, "cmdSaveExamDate", QStringLiteral("Save"));
    txtDateVerified = box(p, "txtDateVerified");
    txtReason = box(p, "txtReason");
    txtAdmDiagnosis = box(p, "txtAdmDiagnosis");
    for (QPushButton* b : {cmdFileNum, cmdRefPhysician, cmdRadiologist, cmdRadCode})
        b->setFixedWidth(28);
    // These widths follow the caption in the current font plus a margin, so a larger font does not
    // cut the text off.
    for (QPushButton* b : {CmdNewFileNo, cmdOk, cmdSaveExamDate})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);

    // The grid has eight columns in caption and field pairs: captions in 0, 2, 4 and 6, fields in
    // 1, 3, 5 and 7. A span therefore has to be odd to end on a field column: 3 from column 1 ends
    // at 3, and 7 ends at 7. Only the field columns are stretched.
    auto* g = new QGridLayout(p);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    addLabelled(g, 0, 0, QStringLiteral("Patient Name :"), txtPatientName, 3);
    addLabelled(g, 0, 4, QStringLiteral("Hospital No. :"), txtHospitalNo);
    addLabelled(g, 0, 6, QStringLiteral("Admission No. :"), txtIDNum);
    addLabelled(g, 1, 0, QStringLiteral("Age/Sex :"), txtAgeSex);
    addLabelled(g, 1, 2, QStringLiteral("Birthdate :"), txtBday);
    addLabelled(g, 1, 4, QStringLiteral("Room No. :"), txtRoomNum);
    addGroup(g, 1, 6, QStringLiteral("File No. :"), {txtFileNo, cmdFileNum, CmdNewFileNo, cmdOk});
    addLabelled(g, 2, 0, QStringLiteral("Address :"), txtPatientAddress, 5);
    addLabelled(g, 2, 6, QStringLiteral("Trans. No. :"), txtTransNum);
    addGroup(g, 3, 0, QStringLiteral("Ref. Physician :"), {txtRefPhysicianID, txtRefPhysician, cmdRefPhysician}, 3, 1);
    addGroup(g, 3, 4, QStringLiteral("Radiologist :"), {txtRadiologist, cmdRadiologist}, 3);
    addGroup(g, 4, 0, QStringLiteral("Rad. Tech. :"), {txtRadTech, cmdRadCode}, 3);
    addGroup(g, 4, 4, QStringLiteral("Exam. Date :"), {dtExamDate, cmdSaveExamDate});
    addLabelled(g, 4, 6, QStringLiteral("Result Date :"), txtDateVerified);
    addLabelled(g, 5, 0, QStringLiteral("Reason for Imaging Requests :"), txtReason, 7);
    addLabelled(g, 6, 0, QStringLiteral("Admitting Diagnosis :"), txtAdmDiagnosis, 7);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 2);
    g->setColumnStretch(7, 2);
}

void frmResultEntry::buildButtonBar()
{
    pctButtons = ui::make<QFrame>(this, "pctButtons");
    QWidget* p = pctButtons;
    cmdSave = button(p, "cmdSave", QStringLiteral("&Save Draft"));
    cmdPrint = button(p, "cmdPrint", QStringLiteral("Save/&Print Draft"));
    cmdSaveVerify = button(p, "cmdSaveVerify", QStringLiteral("Save and Verify"));
    cmdPrintVerify = button(p, "cmdPrintVerify", QStringLiteral("Save/Verify/Print"));
    cmdPrint1 = button(p, "cmdPrint1", QStringLiteral("Print &Only"));
    cmdOptions = button(p, "cmdOptions", QStringLiteral("Show Options"));
    cmdView = button(p, "cmdView", QStringLiteral("View Versions"));
    cmdViewImages = button(p, "cmdViewImages", QStringLiteral("PACS"));
    Spellcheck = button(p, "Spellcheck", QStringLiteral("Spell Check"));
    cmdViewImage = button(p, "cmdViewImage", QStringLiteral("View Image Study"));
    cmdOpenLuncher = button(p, "cmdOpenLuncher", QStringLiteral("View Study wth Launcher"));
    cmdClose = button(p, "cmdClose", QStringLiteral("Close"));
    chkStop = ui::make<QCheckBox>(p, "chkStop", QStringLiteral("Stop"));
    chkStop->hide();
    auto* row = new QHBoxLayout(p);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdSave, cmdPrint, cmdSaveVerify, cmdPrintVerify, cmdPrint1, cmdOptions,
                                         cmdView, cmdViewImages, Spellcheck, cmdViewImage, cmdOpenLuncher, chkStop})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(cmdClose);
}

// Builds the hidden boxes that hold the request's working values. resultValues reads the patient,
// doctor, radiologist and technologist ids from here and not from the header, so a handler that
// changes one of them has to write the staging box as well, or the save sends the old value.
void frmResultEntry::buildStaging()
{
    // The request boxes the loading fills first; the header shows copies.
    Picture1 = ui::make<QFrame>(this, "Picture1");
    Picture1->hide();
    QWidget* p = Picture1;
    // Each entry pairs the address of a member pointer with the object name of its box, and the
    // loop creates the box and stores it through that address. A further staging box needs its
    // member and one entry here.
    for (auto [ptr, name] :
         std::initializer_list<std::pair<QLineEdit**, const char*>>{{&txtSname, "txtSname"},
                                                                    {&txtFname, "txtFname"},
                                                                    {&txtMname, "txtMname"},
                                                                    {&txtHospNo, "txtHospNo"},
                                                                    {&txtAdmNo, "txtAdmNo"},
                                                                    {&txtAdmDate, "txtAdmDate"},
                                                                    {&txtRoomNo, "txtRoomNo"},
                                                                    {&txtTransNo, "txtTransNo"},
                                                                    {&txtTransDate, "txtTransDate"},
                                                                    {&txtXrayNo, "txtXrayNo"},
                                                                    {&txtControlNum, "txtControlNum"},
                                                                    {&txtTest, "txtTest"},
                                                                    {&txtDoctorID, "txtDoctorID"},
                                                                    {&txtDoctor, "txtDoctor"},
                                                                    {&txtRadioID, "txtRadioID"},
                                                                    {&txtRadio, "txtRadio"},
                                                                    {&txtBirth, "txtBirth"},
                                                                    {&txtAge, "txtAge"},
                                                                    {&txtGender, "txtGender"},
                                                                    {&txtCivilStatus, "txtCivilStatus"},
                                                                    {&txtTelNum, "txtTelNum"},
                                                                    {&txtAddress, "txtAddress"},
                                                                    {&txtInterpretationCode, "txtInterpretationCode"},
                                                                    {&txtRadTechID, "txtRadTechID"},
                                                                    {&txtCheckWord, "txtCheckWord"}})
        *ptr = box(p, name, false);
    cmdDoctor = button(p, "cmdDoctor", QStringLiteral("..."));
    cmdRadio = button(p, "cmdRadio", QStringLiteral("..."));
    cmdDirectPrintVerify = button(p, "cmdDirectPrintVerify", QStringLiteral("Direct Print/Verif&y"));
    cmdDirectPrintVerify->setEnabled(false);
    cmdPrevious = button(p, "cmdPrevious", QStringLiteral("Previous"));
    // Each option array is a group of its own: sex and civil status are
    // chosen apart.
    auto* sexGroup = new QButtonGroup(p);
    auto* civilGroup = new QButtonGroup(p);
    const char* sexes[] = {"Male", "Female"};
    for (int i = 0; i < 2; ++i) {
        optSex[i] = ui::make<QRadioButton>(p, ui::indexed(QStringLiteral("optSex"), i), QLatin1String(sexes[i]));
        sexGroup->addButton(optSex[i], i);
    }
    // The order is tied to the stored codes: showRequest uses a patient's one-digit code as the
    // index into optCivil, so code 2 checks Married. Moving a caption would show the wrong status.
    const char* civil[] = {"Child", "Single", "Married", "Widow/er", "Separated", "Divorced"};
    for (int i = 0; i < 6; ++i) {
        optCivil[i] = ui::make<QRadioButton>(p, ui::indexed(QStringLiteral("optCivil"), i), QLatin1String(civil[i]));
        civilGroup->addButton(optCivil[i], i);
    }
    dtpResultDate = ui::make<QDateTimeEdit>(p, "dtpResultDate");
    dtpExamDate = ui::make<QDateTimeEdit>(p, "dtpExamDate");
    fraPrevious = ui::make<QGroupBox>(p, "fraPrevious", QStringLiteral("Previous Interpretation"));
    txtPreInterpret = ui::make<QTextEdit>(fraPrevious, "txtPreInterpret");
    frmAdditionalRad = ui::make<QFrame>(p, "frmAdditionalRad");
}

// Builds the floating panels with their own layouts inside. They are not part of the form's main
// layout, so their place and size come from placePanel and not from Qt; a new panel should also be
// added to the list that resetRequestState hides.
void frmResultEntry::buildPanels()
{
    // Each panel: its title and a close button of its own.
    auto titled = [this](QFrame* p, const QString& title, const char* closeName) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(title, p);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        row->addWidget(label, 1);
        // A null name means no close button in the title row. The template panel uses this, since
        // it has a Close button of its own beside Save.
        if (closeName) {
            auto* close = ui::make<QToolButton>(p, QLatin1String(closeName));
            close->setText(QStringLiteral("x"));
            close->setToolTip(QStringLiteral("Close"));
            close->setAutoRaise(true);
            // A click on the button leaves the keyboard focus where it was, and Tab passes the
            // button by.
            close->setFocusPolicy(Qt::NoFocus);
            // The click is connected straight to the panel's hide, so no handler of the form runs
            // when a panel is closed this way.
            connect(close, &QToolButton::clicked, p, &QWidget::hide);
            row->addWidget(close);
        }
        return row;
    };

    // Versions of the verified result.
    pctPrevious = panel(this, "pctPrevious");
    grdVersions =
        grid(pctPrevious, "grdVersions",
             {QString(), QStringLiteral("Version"), QStringLiteral("Verify Date"), QStringLiteral("Verified By")});
    {
        auto* l = new QVBoxLayout(pctPrevious);
        l->addLayout(titled(pctPrevious, QStringLiteral("Previous Verified Results"), "imgClosePrevious"));
        l->addWidget(grdVersions);
    }

    // Coded interpretations (their handlers insert the chosen text).
    pctInterpretations = panel(this, "pctInterpretations");
    txtInterpretSearch = ui::make<QLineEdit>(pctInterpretations, "txtInterpretSearch");
    grdInterpretations = grid(pctInterpretations, "grdInterpretations",
                              {QString(), QStringLiteral("Interpretation"), QStringLiteral("Code")});
    txtInterpretPreview = ui::make<QTextEdit>(pctInterpretations, "txtInterpretPreview");
    txtInterpretPreview->setReadOnly(true);
    cmdInsertCoded = button(pctInterpretations, "cmdInsertCoded", QStringLiteral("&Insert"));
    {
        auto* l = new QVBoxLayout(pctInterpretations);
        l->addLayout(titled(pctInterpretations, QStringLiteral("Coded Interpretations"), "Image8"));
        l->addWidget(txtInterpretSearch);
        l->addWidget(grdInterpretations, 1);
        l->addWidget(txtInterpretPreview, 1);
        l->addWidget(cmdInsertCoded, 0, Qt::AlignRight);
    }

    // The doctors' and technologists' picker.
    pctDoctors = panel(this, "pctDoctors");
    lblDoctors = ui::make<QLabel>(pctDoctors, "lblDoctors", QStringLiteral("Doctors"));
    grdDoctors = grid(pctDoctors, "grdDoctors", {QString(), QString(), QString()});
    chkDefaultRadTech =
        ui::make<QCheckBox>(pctDoctors, "chkDefaultRadTech", QStringLiteral("Set as default for this result"));
    chkDefaultRadTech->hide();
    {
        auto* l = new QVBoxLayout(pctDoctors);
        // The title is passed empty because the member label lblDoctors is put in front to serve
        // as the title. Being a member, it can be given a text that fits whoever is being picked.
        auto* row = titled(pctDoctors, QString(), "Image7");
        row->insertWidget(0, lblDoctors, 1);
        l->addLayout(row);
        l->addWidget(grdDoctors, 1);
        l->addWidget(chkDefaultRadTech);
    }

    // Options.
    pctOptions = panel(this, "pctOptions");
    cmdSupplies = button(pctOptions, "cmdSupplies", QStringLiteral("Supplies"));
    Command3 = button(pctOptions, "Command3", QStringLiteral("Interpretation"));
    Command3->hide();
    cmdDictate = button(pctOptions, "cmdDictate", QStringLiteral("Dictate"));
    cmdResultTable = button(pctOptions, "cmdResultTable", QStringLiteral("Result Grid"));
    cmdPreviousresult = button(pctOptions, "cmdPreviousresult", QStringLiteral("Prev. Result"));
    cmdFilmsReleased = button(pctOptions, "cmdFilmsReleased", QStringLiteral("Films Released"));
    cmdFilms = button(pctOptions, "cmdFilms", QStringLiteral("Films Used"));
    {
        auto* l = new QVBoxLayout(pctOptions);
        l->addLayout(titled(pctOptions, QStringLiteral("Options"), "imgCloseOptions"));
        auto* g = new QGridLayout;
        QPushButton* all[] = {cmdSupplies, cmdDictate, cmdResultTable, cmdPreviousresult, cmdFilmsReleased, cmdFilms};
        // Lays the buttons out in two rows of three. Index 4, Films Released, goes to row 4 / 3 =
        // 1 and column 4 % 3 = 1.
        for (int i = 0; i < 6; ++i)
            g->addWidget(all[i], i / 3, i % 3);
        l->addLayout(g);
    }
    fraOptions = panel(this, "fraOptions");
    mOptionsPanel = pctOptions;

    // Supplies used in the exam.
    picSupplies = panel(this, "picSupplies");
    grdSupplies = grid(picSupplies, "grdSupplies",
                       {QString(), QStringLiteral("Department"), QStringLiteral("Code"), QStringLiteral("Exam"),
                        QStringLiteral("Quantity"), QStringLiteral("Location"), QStringLiteral("InventoryCode"),
                        QString(), QString()});
    // Undoes three of the defaults grid sets, because this list is typed into cell by cell. Each
    // change of a cell raises itemChanged, which wireCommands passes on to grdSupplies_Changed.
    grdSupplies->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdSupplies->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdSupplies->horizontalHeader()->setStretchLastSection(false);
    // The box is a child of the viewport, so its position is counted in the same coordinates as
    // the grid's cells and it scrolls within the cell area.
    txtEntry = ui::make<QLineEdit>(grdSupplies->viewport(), "txtEntry");
    txtEntry->hide();
    txtRevenueID = ui::make<QLineEdit>(picSupplies, "txtRevenueID");
    txtRevenueID->hide();
    {
        auto* l = new QVBoxLayout(picSupplies);
        l->addLayout(titled(picSupplies, QStringLiteral("Supplies"), "Image11"));
        l->addWidget(grdSupplies, 1);
    }

    // Further radiologists.
    frmHint = panel(this, "frmHint");
    {
        auto* l = new QVBoxLayout(frmHint);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(new QLabel(QStringLiteral("<b>HINT</b> Press Ctrl  to add additional Radiologist"), frmHint));
    }
    picAdditionalRad = panel(this, "picAdditionalRad");
    txtRadioID2 = box(picAdditionalRad, "txtRadioID2", false);
    txtRadio2 = box(picAdditionalRad, "txtRadio2");
    txtRadioID3 = box(picAdditionalRad, "txtRadioID3", false);
    txtRadio3 = box(picAdditionalRad, "txtRadio3");
    txtRadioID4 = box(picAdditionalRad, "txtRadioID4", false);
    txtRadio4 = box(picAdditionalRad, "txtRadio4");
    cmdRadio2 = button(picAdditionalRad, "cmdRadio2", QStringLiteral("..."));
    cmdRadio3 = button(picAdditionalRad, "cmdRadio3", QStringLiteral("..."));
    cmdRadio4 = button(picAdditionalRad, "cmdRadio4", QStringLiteral("..."));
    {
        auto* outer = new QVBoxLayout(picAdditionalRad);
        outer->addLayout(titled(picAdditionalRad, QStringLiteral("Additional Radiologists"), "Image10"));
        auto* l = new QGridLayout;
        outer->addLayout(l);
        // The rows follow the order of the saved co-radiologists: boxes 2, 3 and 4 are elements 0,
        // 1 and 2 of coRadiologistId, both in showSavedResult and in resultValues. The captions
        // are only labels; the position decides where an id is stored.
        const std::array<std::tuple<const char*, QLineEdit*, QLineEdit*, QPushButton*>, 3> rows{
            {{"Resident :", txtRadioID2, txtRadio2, cmdRadio2},
             {"Co-Radiologist :", txtRadioID3, txtRadio3, cmdRadio3},
             {"Co-Radiologist :", txtRadioID4, txtRadio4, cmdRadio4}}};
        int r = 0;
        for (const auto& [caption, id, name, pick] : rows) {
            auto* label = new QLabel(QLatin1String(caption), picAdditionalRad);
            label->setBuddy(id);
            id->setMaximumWidth(90);
            name->setMinimumWidth(220);
            pick->setFixedWidth(28);
            // With the pick buttons out of the focus order and the name boxes read-only, Tab goes
            // straight from one id box to the next.
            pick->setFocusPolicy(Qt::NoFocus);
            l->addWidget(label, r, 0);
            l->addWidget(id, r, 1);
            l->addWidget(name, r, 2);
            l->addWidget(pick, r, 3);
            ++r;
        }
    }

    // Clinical history pop-ups.
    pctDiagnosis = panel(this, "pctDiagnosis");
    txtDiagnosis = ui::make<QTextEdit>(pctDiagnosis, "txtDiagnosis");
    txtDiagnosis->setReadOnly(true);
    (new QVBoxLayout(pctDiagnosis))->addWidget(txtDiagnosis);
    pctToolTip = panel(this, "pctToolTip");
    txtSurgicalToolTip = ui::make<QTextEdit>(pctToolTip, "txtSurgicalToolTip");
    txtSurgicalToolTip->setReadOnly(true);
    (new QVBoxLayout(pctToolTip))->addWidget(txtSurgicalToolTip);

    // The verifier's identity panels (their handlers are the verification's).
    pctPassword = panel(this, "pctPassword");
    txtUserIDPword = ui::make<QLineEdit>(pctPassword, "txtUserIDPword");
    txtPassword = ui::make<QLineEdit>(pctPassword, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    {
        auto* l = new QGridLayout(pctPassword);
        l->addLayout(titled(pctPassword, QStringLiteral("Enter Password"), "Image6"), 0, 0, 1, 2);
        addLabelled(l, 1, 0, QStringLiteral("User ID :"), txtUserIDPword);
        addLabelled(l, 2, 0, QStringLiteral("Password :"), txtPassword);
        cmdEnter = button(pctPassword, "cmdEnter", QStringLiteral("&Enter"));
        l->addWidget(cmdEnter, 3, 1, Qt::AlignRight);
    }
    // The Enter button checks the password as Enter in the password box does.
    connect(cmdEnter, &QPushButton::clicked, this, [this] { identityPanelKey(txtPassword, Qt::Key_Return); });
    pctFingerPrint = panel(this, "pctFingerPrint");
    txtUserID = ui::make<QLineEdit>(pctFingerPrint, "txtUserID");
    lblEvents = ui::make<QLabel>(pctFingerPrint, "lblEvents");
    lblEvents->setWordWrap(true);
    lblQuality = ui::make<QLabel>(pctFingerPrint, "lblQuality");
    picSample = ui::make<QLabel>(pctFingerPrint, "picSample");
    {
        auto* l = new QGridLayout(pctFingerPrint);
        l->addLayout(titled(pctFingerPrint, QStringLiteral("Fingerprint"), "Image1"), 0, 0, 1, 2);
        addLabelled(l, 1, 0, QStringLiteral("Doctor Code :"), txtUserID);
        l->addWidget(picSample, 2, 0, 1, 2);
        l->addWidget(lblQuality, 3, 0, 1, 2);
        l->addWidget(lblEvents, 4, 0, 1, 2);
    }

    buildResultTable();
    // buildResultTable leaves row 0 of its layout free for this title bar. The bar spans five
    // columns: column 0 with the row names and columns 1 to 4 with the heads and cells. The cast
    // is valid only as long as that layout is a QGridLayout, and the call must follow
    // buildResultTable, which creates it.
    static_cast<QGridLayout*>(fraResultTable->layout())
        ->addLayout(titled(fraResultTable, QStringLiteral("Result Grid"), "Image3"), 0, 0, 1, 5);

    // Save as template.
    pctBuildTemplate = panel(this, "pctBuildTemplate");
    txtTemplateTitle = ui::make<QLineEdit>(pctBuildTemplate, "txtTemplateTitle");
    txtTemplate = ui::make<QTextEdit>(pctBuildTemplate, "txtTemplate");
    chkNormal = ui::make<QCheckBox>(pctBuildTemplate, "chkNormal", QStringLiteral("Normal"));
    cmdSaveTemplate = button(pctBuildTemplate, "cmdSaveTemplate", QStringLiteral("&Save"));
    cmdCloseTemplate = button(pctBuildTemplate, "cmdCloseTemplate", QStringLiteral("&Close"));
    {
        auto* l = new QGridLayout(pctBuildTemplate);
        l->addLayout(titled(pctBuildTemplate, QStringLiteral("On-Demand Build Template"), nullptr), 0, 0, 1, 2);
        addLabelled(l, 1, 0, QStringLiteral("Title :"), txtTemplateTitle);
        l->addWidget(txtTemplate, 2, 0, 1, 2);
        l->addWidget(chkNormal, 3, 0);
        l->addLayout(ui::buttonRow({cmdSaveTemplate, cmdCloseTemplate}), 3, 1);
    }

    // The patient's previous results: the list, and the result picked from it.
    pctPreviousResults = panel(this, "pctPreviousResults");
    SSTab1 = ui::make<QTabWidget>(pctPreviousResults, "SSTab1");
    auto* listTab = new QWidget(SSTab1);
    // The filter buttons share one parent, so Qt lets only one of them be checked at a time
    // without a button group.
    optAll = ui::make<QRadioButton>(pctPreviousResults, "optAll", QStringLiteral("ALL"));
    optXR = ui::make<QRadioButton>(pctPreviousResults, "optXR", QStringLiteral("XR"));
    optCT = ui::make<QRadioButton>(pctPreviousResults, "optCT", QStringLiteral("CT"));
    optUS = ui::make<QRadioButton>(pctPreviousResults, "optUS", QStringLiteral("US"));
    OptMRI = ui::make<QRadioButton>(pctPreviousResults, "OptMRI", QStringLiteral("MRI"));
    optMammo = ui::make<QRadioButton>(pctPreviousResults, "optMammo", QStringLiteral("MAMMO"));
    optNU = ui::make<QRadioButton>(pctPreviousResults, "optNU", QStringLiteral("NUCLEAR"));
    optWC = ui::make<QRadioButton>(pctPreviousResults, "optWC", QStringLiteral("WC"));
    fraList = ui::make<QFrame>(listTab, "fraList");
    grdList = grid(fraList, "grdList",
                   {QString(), QStringLiteral("Request No."), QStringLiteral("Result Date"), QStringLiteral("Section"),
                    QStringLiteral("Exam"), QStringLiteral("Radiologist")});
    (new QVBoxLayout(fraList))->addWidget(grdList);
    fraList->layout()->setContentsMargins(0, 0, 0, 0);
    frmOLDFiles = ui::make<QFrame>(listTab, "frmOLDFiles");
    grdOldfile = grid(frmOLDFiles, "grdOldfile", {QString(), QStringLiteral("File")});
    (new QVBoxLayout(frmOLDFiles))->addWidget(grdOldfile);
    frmOLDFiles->hide();
    {
        auto* l = new QVBoxLayout(listTab);
        l->addWidget(fraList, 1);
        l->addWidget(frmOLDFiles);
    }
    SSTab1->addTab(listTab, QStringLiteral("List of Exams"));
    auto* resultTab = new QWidget(SSTab1);
    lblReader1 = ui::make<QLabel>(resultTab, "lblReader1");
    txtResultDate1 = box(resultTab, "txtResultDate1");
    txtViewPrevInterpret = ui::make<QTextEdit>(resultTab, "txtViewPrevInterpret");
    txtViewPrevInterpret->setReadOnly(true);
    {
        auto* l = new QGridLayout(resultTab);
        auto* reader = new QLabel(QStringLiteral("Reader :"), resultTab);
        l->addWidget(reader, 0, 0);
        l->addWidget(lblReader1, 0, 1);
        addLabelled(l, 0, 2, QStringLiteral("Result Date :"), txtResultDate1);
        l->addWidget(txtViewPrevInterpret, 1, 0, 1, 4);
        l->setColumnStretch(1, 1);
    }
    SSTab1->addTab(resultTab, QStringLiteral("Result"));
    {
        auto* l = new QVBoxLayout(pctPreviousResults);
        l->addLayout(titled(pctPreviousResults, QStringLiteral("Previous Results"), "Image9"));
        auto* filters = new QHBoxLayout;
        for (QRadioButton* o : {optAll, optXR, optCT, optUS, OptMRI, optMammo, optNU, optWC})
            filters->addWidget(o);
        filters->addStretch(1);
        l->addLayout(filters);
        l->addWidget(SSTab1, 1);
    }
    // placePanel starts from the size adjustSize gives, which follows the contents and can be
    // small while a list is empty. These minimums keep the panels large enough to read before any
    // rows are in them.
    pctPreviousResults->setMinimumSize(720, 360);
    pctPrevious->setMinimumSize(460, 200);
    pctDoctors->setMinimumSize(420, 260);
    picSupplies->setMinimumSize(640, 220);
    pctInterpretations->setMinimumSize(560, 420);
    fraResultTable->setMinimumWidth(760);
}

// Builds the table for measured values: two heads over two columns each, four column titles, and
// kGridRows rows with a name box in front. Layout rows 1 and 2 hold the heads and titles, so the
// first result row is layout row 3 and the Save button comes after the last one.
void frmResultEntry::buildResultTable()
{
    fraResultTable = panel(this, "fraResultTable");
    QWidget* p = fraResultTable;
    txtHead1 = box(p, "txtHead1", false);
    txtHead2 = box(p, "txtHead2", false);
    auto* g = new QGridLayout(p);
    g->setHorizontalSpacing(2);
    g->setVerticalSpacing(2);
    g->addWidget(txtHead1, 1, 1, 1, 2);
    g->addWidget(txtHead2, 1, 3, 1, 2);
    for (int c = 0; c < 4; ++c) {
        txtSubHead[c] = box(p, "", false);
        txtSubHead[c]->setObjectName(QStringLiteral("txtSubHead%1").arg(c + 1));
        g->addWidget(txtSubHead[c], 2, 1 + c);
    }
    for (int r = 0; r < kGridRows; ++r) {
        txtFieldRow[r] = box(p, "", false);
        txtFieldRow[r]->setObjectName(QStringLiteral("txtFieldRow%1").arg(r + 1));
        g->addWidget(txtFieldRow[r], 3 + r, 0);
        for (int c = 0; c < kGridColumns; ++c) {
            // gridCell counts rows and columns from 1 while the loops count from 0, hence the + 1.
            // The index it returns selects the pointer in txtResultGrid and also forms the
            // widget's object name, so the two always agree.
            QLineEdit*& cell = txtResultGrid[gridCell(r + 1, c + 1)];
            cell = box(p, "", false);
            cell->setObjectName(ui::indexed(QStringLiteral("txtResultGrid"), gridCell(r + 1, c + 1)));
            g->addWidget(cell, 3 + r, 1 + c);
        }
    }
    lblUpdate = button(p, "lblUpdate", QStringLiteral("Save"));
    g->addWidget(lblUpdate, 3 + kGridRows, 4);
    showGrid(kidneyGrid());
    // Tab runs heads, titles and row by row through the cells.
    QWidget* previous = txtHead1;
    // setTabOrder links only two widgets, so `previous` has to move forward after each link. The
    // order of the calls below is the order Tab follows.
    auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(txtHead2);
    for (QLineEdit* t : txtSubHead)
        chain(t);
    for (int r = 0; r < kGridRows; ++r) {
        chain(txtFieldRow[r]);
        for (int c = 0; c < kGridColumns; ++c)
            chain(txtResultGrid[gridCell(r + 1, c + 1)]);
    }
    chain(lblUpdate);
}

void frmResultEntry::wireCommands()
{
    // Connects a button to a member function and catches what it throws. Exceptions must not
    // travel out of a slot into Qt's event loop, so a failed command ends as a message and the
    // window stays open. Buttons whose handler may throw belong here.
    auto on = [this](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ui::ui().showError(QStringLiteral("The command could not be completed."), e);
            }
        });
    };
    on(cmdSave, &frmResultEntry::cmdSave_Click);
    on(cmdPrint, &frmResultEntry::cmdPrint_Click);
    on(cmdSaveVerify, &frmResultEntry::cmdSaveVerify_Click);
    on(cmdPrintVerify, &frmResultEntry::cmdPrintVerify_Click);
    on(cmdDirectPrintVerify, &frmResultEntry::cmdDirectPrintVerify_Click);
    on(cmdPrint1, &frmResultEntry::cmdPrint1_Click);
    on(cmdClose, &frmResultEntry::cmdClose_Click);
    on(cmdCoded, &frmResultEntry::cmdCoded_Click);
    on(cmdNormalResult, &frmResultEntry::cmdNormalResult_Click);
    on(cmdSaveAsNormal, &frmResultEntry::cmdSaveAsNormal_Click);
    on(cmdSaveTemplate, &frmResultEntry::cmdSaveTemplate_Click);
    on(cmdCloseTemplate, &frmResultEntry::cmdCloseTemplate_Click);
    on(Spellcheck, &frmResultEntry::Spellcheck_Click);
    on(cmdDictate, &frmResultEntry::cmdDictate_Click);
    on(cmdExpand, &frmResultEntry::toggleExpand);
    on(cmdView, &frmResultEntry::cmdView_Click);
    on(cmdOptions, &frmResultEntry::cmdOptions_Click);
    on(cmdPreviousresult, &frmResultEntry::cmdPreviousresult_Click);
    on(cmdResultTable, &frmResultEntry::cmdResultTable_Click);
    on(lblUpdate, &frmResultEntry::lblUpdate_Click);
    on(cmdRefPhysician, &frmResultEntry::cmdRefPhysician_Click);
    on(cmdRadiologist, &frmResultEntry::cmdRadiologist_Click);
    on(cmdRadCode, &frmResultEntry::cmdRadCode_Click);
    on(cmdFileNum, &frmResultEntry::cmdFileNum_Click);
    on(CmdNewFileNo, &frmResultEntry::CmdNewFileNo_Click);
    on(cmdOk, &frmResultEntry::cmdOk_Click);
    on(cmdSaveExamDate, &frmResultEntry::cmdSaveExamDate_Click);
    on(cmdFilms, &frmResultEntry::cmdFilms_Click);
    on(cmdFilmsReleased, &frmResultEntry::cmdFilmsReleased_Click);
    on(cmdSupplies, &frmResultEntry::cmdSupplies_Click);
    on(cmdViewImages, &frmResultEntry::cmdViewImages_Click);
    on(Command3, &frmResultEntry::LoadHistory);
    connect(grdVersions, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grdVersions_DblClick(row); });
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grdList_DblClick(row); });
    connect(grdDoctors, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grdDoctors_DblClick(row); });
    connect(dtExamDate, &QDateTimeEdit::dateTimeChanged, this, [this] { dtExamDate_Change(); });
    connect(cboEquipment, &QComboBox::currentIndexChanged, this, [this] { cboEquipment_Changed(); });
    // The header's text is copied to the staging box at every change, those made by code included.
    // This carries the name only: the id in txtRadioID stays as it was and has to be set
    // separately.
    connect(txtRadiologist, &QLineEdit::textChanged, txtRadio, &QLineEdit::setText);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { ShowPrevious(); });
    auto& s = session();
    // The list keeps pointers to the session's revenue ids and not copies, so each click uses the
    // value the session holds at that moment, even if it was filled after this window was built.
    const std::pair<QRadioButton*, const QString*> filters[] = {
        {optXR, &s.gRevenueIdXR},    {optCT, &s.gRevenueIdCT}, {optUS, &s.gRevenueIdUS}, {OptMRI, &s.gRevenueIdMR},
        {optMammo, &s.gRevenueIdMM}, {optNU, &s.gRevenueIdNU}, {optWC, &s.gRevenueIdOB}};
    connect(optAll, &QRadioButton::clicked, this, [this] { prevFilter_Click(QString()); });
    for (const auto& [option, revenue] : filters)
        connect(option, &QRadioButton::clicked, this, [this, revenue] { prevFilter_Click(*revenue); });
    connect(cmdRadio2, &QPushButton::clicked, this, [this] { cmdRadio_Click(2); });
    connect(cmdRadio3, &QPushButton::clicked, this, [this] { cmdRadio_Click(3); });
    connect(cmdRadio4, &QPushButton::clicked, this, [this] { cmdRadio_Click(4); });
    connect(cmdViewImage, &QPushButton::clicked, this, [this] { cmdViewImage_Click(); });
    connect(cmdOpenLuncher, &QPushButton::clicked, this, [this] { cmdOpenLuncher_Click(); });
    connect(chkDefaultRadTech, &QCheckBox::toggled, this, [this] { chkDefaultRadTech_Click(); });
    // itemChanged is raised by code that fills a cell as well as by typing, so the handler must
    // expect to be called while the grid is being loaded.
    connect(grdSupplies, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        try {
            grdSupplies_Changed(item);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The supply could not be looked up."), e);
        }
    });
    connect(grdDoctors, &QTableWidget::cellClicked, this, [this](int row, int) {
        // A short list picks on a single click.
        if (grdDoctors->rowCount() <= 6)
            grdDoctors_DblClick(row);
    });
    // A new code typed without its look-up no longer names the doctor shown.
    connect(txtRefPhysicianID, &QLineEdit::textEdited, txtRefPhysician, &QLineEdit::clear);
    // Without mouse tracking, Qt reports a move only while a button is held, and the pop-ups of
    // showHint would not appear on a plain hover. A QTextEdit receives its mouse events on its
    // viewport, so the surgical history box needs tracking and the filter there, and showHint
    // compares against the viewport too.
    for (QWidget* w : {static_cast<QWidget*>(txtAdmDiagnosis), static_cast<QWidget*>(txtSurgical),
                       static_cast<QWidget*>(pctEntry), static_cast<QWidget*>(Picture2)})
        w->setMouseTracking(true);
    txtSurgical->viewport()->setMouseTracking(true);
    txtSurgical->viewport()->installEventFilter(this);
    connect(txtRefPhysicianID, &QLineEdit::returnPressed, this, [this] { cmdRefPhysician_Click(); });
}

// --- Opening a request ------------------------------------------------------------

void frmResultEntry::resetRequestState()
{
    // Nothing of an earlier request may be saved under the next one.
    mRequestStatus.clear();
    mResultTable.clear();
    mVerifyById.clear();
    mEditCount = 0;
    mEquipment.clear();
    mTranscribedById.clear();
    mResultCode.clear();
    mLoadedFileNum.clear();
    mOriginalText.clear();
    mStudyId.clear();
    mResultSaved = mVerifySave = mPrintFlag = false;
    mContinueVerify = mContinuePrint = mFingerPrintArmed = false;
    mEquipmentCode.clear();
    mEquipmentName.clear();
    mPrevResultsRevenueId.clear();
    mExamId.clear();
    mExamName.clear();
    mOpened.reset();
    mStamp = {};
    // Clearing by type reaches the staging boxes, the panels and the result table alike, so a box
    // added later is covered without a line here. A new member variable that belongs to one
    // request is not, and needs its own line above.
    for (QLineEdit* b : findChildren<QLineEdit*>())
        b->clear();
    for (QTextEdit* t : findChildren<QTextEdit*>())
        t->clear();
    for (QTableWidget* g : findChildren<QTableWidget*>())
        g->setRowCount(0);
    for (auto* group : {optSex[0]->group(), optCivil[0]->group()}) {
        // An exclusive group does not let its checked button be cleared, so the rule is lifted
        // while all are unchecked and then put back. Otherwise the last patient's sex and civil
        // status would stay checked.
        group->setExclusive(false);
        for (QAbstractButton* o : group->buttons())
            o->setChecked(false);
        group->setExclusive(true);
    }
    cboEquipment->clear();
    showGrid(kidneyGrid());
    txtInterpretation->setReadOnly(false);
    for (QFrame* f :
         {pctPrevious, pctInterpretations, pctDoctors, pctOptions, picSupplies, frmHint, picAdditionalRad, pctDiagnosis,
          pctToolTip, fraOptions, pctPassword, fraResultTable, pctFingerPrint, pctBuildTemplate, pctPreviousResults})
        f->hide();
    cmdDirectPrintVerify->setEnabled(false);
    cmdCoded->setEnabled(true);
    cmdNormalResult->setEnabled(true);
    cmdPrevious->setVisible(true);
    // The new number is drawn only where the section's numbering asks for
    // it; the box takes a typed number and Save stores it.
    CmdNewFileNo->setEnabled(false);
    cmdOk->setEnabled(true);
    cmdSaveExamDate->setEnabled(true);
    chkDefaultRadTech->setEnabled(true);
    mPrevFilterChosen = false;
    mSupplyCount = 0;
    lblReader1->clear();
    SSTab1->setTabEnabled(1, true);
    SSTab1->setCurrentIndex(0);
    cmdView->setText(QStringLiteral("View Versions"));
    cmdOptions->setText(QStringLiteral("Show Options"));
    // The commands stay off until applyAccess gives them back by right and status, so nothing can
    // be saved or printed while a request is only partly loaded.
    EnableResultButtons(false, false, false, false, false);
}

// Moves this same window to another request. What is in the editor is cleared without a question,
// so a caller that cares about unsaved typing has to ask first.
bool frmResultEntry::LoadRequestByNumber(const QString& requestNum)
{
    mRequestNum = requestNum;
    return Form_Load();
}

// Loads the request named by mRequestNum and tells whether it opened. It may run again in the same
// window. The section and its rules are taken from the session on the first run and then kept, so
// a window goes on working for its own section even if the session changes to another.
bool frmResultEntry::Form_Load()
{
    const QString requestNum = mRequestNum.trimmed();
    resetRequestState();
    mRequestNum = requestNum;
    // Counterpart of SaveWindowPlacementPacs in closeEvent.
    ModFunc::RestoreWindowPlacementPacs(this);
    auto& s = session();
    if (mSectionCode.isEmpty()) {
        mSectionCode = s.gSectionCode;
        mSectionNumber = s.gSectionNumber;
        mSectionRevenueId = s.gSectionRevenueId;
    }
    if (!mRulesTaken) {
        mRules = currentSectionRules();
        mRulesTaken = true;
    }
    try {
        const auto opened = openRequest(userDb(), mSectionNumber, requestNum);
        // The reset has just emptied the editor, so closeEvent sees no text and does not ask about
        // unsaved changes. Qt deletes the window later from the event loop and not inside close(),
        // so returning through this object is still valid.
        if (!opened) {
            // No such request of the section: the window closes without a word.
            close();
            return false;
        }
        mResultTable = resultTableOf(mSectionCode);
        // The request's own values go in first and the saved result is laid over them afterwards;
        // the other way round, the request would overwrite what was saved. The equipment list is
        // loaded in between, ahead of the SelectEquipment call in showSavedResult.
        showRequest(*opened);
        LoadEquipments(QString());
        if (opened->saved) {
            showSavedResult(*opened->saved);
            cmdSaveExamDate->setEnabled(false);
            chkDefaultRadTech->setEnabled(false);
        } else if (s.gInsertExam)
            txtInterpretation->setPlainText(mExamName);
        // This has to be set before LoadNewLayout runs, since that function leaves the result date
        // empty when no request is open and no verifier is known.
        mOpened = opened;
        mStamp = opened->stamp;
        mRequestStatus = opened->status;
        LoadNewLayout();
        LoadHistory();
        // Taken after the header is filled. resultValues sends this number along with the one now
        // in the box, so the save can tell whether the user changed it.
        mLoadedFileNum = txtFileNo->text().trimmed();
        InitSuppliesGrid();
        LoadExamSupplies();
        CanUpdate_Results(mVerifyById);
        logAction(QStringLiteral("Open Retrieve and Inquiry Result; "));
        ApplyPacsSetting();
        cmdView->setText(QStringLiteral("Show"));
        LoadVersions();
        cmdFilms->setEnabled(mSectionCode != QLatin1String("ULTRA"));
        cmdDictate->setEnabled(s.gDictation);
        setWindowTitle(txtPatientName->text() + QStringLiteral(" - [ ") + mExamName + QStringLiteral(" ]"));
        // Comes near the end because it reads the status, the verifier and the edit count set
        // above, and because it records the editor's text as the state closeEvent later compares
        // with. Text put into the editor after this point counts as typed by the user.
        applyAccess();
        txtInterpretation->setFocus();
        return true;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request %1 could not be opened.").arg(requestNum), e);
        // The failure may have come halfway, with some boxes already filled, so the commands are
        // switched off again before the caller is told.
        EnableResultButtons(false, false, false, false, false);
        return false;
    }
}

// Fills the staging boxes from the request. The technologist's name and the file number have no
// staging box of their own and go straight to the header; the rest becomes visible only when
// LoadNewLayout copies it.
void frmResultEntry::showRequest(const OpenedRequest& o)
{
    const RequestHeader& r = o.request;
    mExamId = r.examId;
    mExamName = r.examName;
    session().gCurrentExamId = r.examId;
    txtHospNo->setText(r.hospNum);
    txtAdmNo->setText(r.idNum);
    txtTest->setText(r.examName);
    txtTransNo->setText(mRequestNum);
    txtSname->setText(r.lastName);
    txtFname->setText(r.firstName);
    txtMname->setText(r.middleName);
    txtAdmDate->setText(dateTimeText(r.admDate));
    txtRoomNo->setText(r.roomId);
    txtTransDate->setText(dateTimeText(r.transDate));
    txtDoctorID->setText(r.doctorId);
    txtDoctor->setText(r.doctorName);
    txtRadTechID->setText(r.radTechId);
    txtRadTech->setText(r.radTechName);
    txtBirth->setText(r.birthDate.isValid() ? QLocale::c().toString(r.birthDate, QStringLiteral("MM/dd/yyyy"))
                                            : QString());
    txtAge->setText(ageText(r.birthDate, QDate::currentDate()));
    txtTelNum->setText(r.telNum);
    txtAddress->setText(patientAddress(r));
    txtFileNo->setText(r.fileNum);
    // A new result's number is the section's next one; the save draws it, so
    // two windows expecting the same number never both save it.
    txtControlNum->setText(o.saved ? QString() : controlNumberAfter(r.lastControlNum));
    if (r.sex == u"M")
        optSex[0]->setChecked(true);
    else if (r.sex == u"F")
        optSex[1]->setChecked(true);
    // A patient without a civil status counts as single; a code the list
    // does not know leaves every button clear rather than guess one.
    const QString civilCode = r.civilStatus.trimmed().isEmpty() ? QStringLiteral("1") : r.civilStatus.trimmed();
    bool ok = false;
    const int civil = civilCode.toInt(&ok);
    // The length test turns away spellings that toInt would accept: "02" and "+2" both read as 2
    // and would check Married, although neither is the one-character code. The range test protects
    // the array of six buttons.
    if (ok && civil >= 0 && civil <= 5 && civilCode.size() == 1)
        optCivil[civil]->setChecked(true);
    // A request without an exam date of its own is shown with the date of its transaction.
    const QDateTime examAt = r.examDate.isValid() ? r.examDate : r.transDate;
    dtpExamDate->setDateTime(examAt);
    dtpResultDate->setDateTime(QDateTime::currentDateTime());
}

// Lays a saved result over the values showRequest has set. A field that is empty in the saved row,
// such as the doctor, room or file number, leaves the request's value standing. The radiologist is
// written as it comes, because showRequest sets none.
void frmResultEntry::showSavedResult(const SavedResult& saved)
{
    mEditCount = saved.editCount;
    mEquipment = saved.equipmentName;
    showStored(saved.stored, *txtInterpretation->document());
    // The exam's name stands in only when the stored result has no text at all; a stored text is
    // never replaced by it.
    if (txtInterpretation->toPlainText().isEmpty() && session().gInsertExam)
        txtInterpretation->setPlainText(mExamName);
    txtControlNum->setText(saved.controlNum);
    if (!saved.examination.isEmpty())
        txtTest->setText(saved.examination);
    if (!saved.doctorId.isEmpty()) {
        txtDoctorID->setText(saved.doctorId);
        if (!saved.doctorName.isEmpty())
            txtDoctor->setText(saved.doctorName);
    }
    txtRadioID->setText(saved.radiologistId);
    txtRadio->setText(saved.radiologistName);
    if (!saved.fileNum.isEmpty())
        txtFileNo->setText(saved.fileNum);
    if (!saved.roomId.isEmpty())
        txtRoomNo->setText(saved.roomId);
    if (saved.resultDate.isValid())
        dtpResultDate->setDateTime(saved.resultDate);
    if (saved.examDate.isValid())
        dtpExamDate->setDateTime(saved.examDate);
    mTranscribedById = saved.transcribedById;
    mVerifyById = saved.verifyById;
    mResultCode = saved.resultCode;
    txtInterpretationCode->setText(saved.interpretationCode);
    QLineEdit* ids[] = {txtRadioID2, txtRadioID3, txtRadioID4};
    QLineEdit* names[] = {txtRadio2, txtRadio3, txtRadio4};
    for (int i = 0; i < 3; ++i) {
        ids[i]->setText(saved.coRadiologistId[i]);
        names[i]->setText(saved.coRadiologistName[i]);
    }
    if (!saved.radTechId.isEmpty()) {
        txtRadTechID->setText(saved.radTechId);
        txtRadTech->setText(saved.radTechName);
    }
    txtPreInterpret->setPlainText(plainOf(saved.prevInterpretation));
    // The entry is looked for as code and name together when there is a code: code 12 with name
    // Scanner A becomes "12. Scanner A". Without a code the name is used alone.
    SelectEquipment(saved.equipmentCode.isEmpty() ? saved.equipmentName
                                                  : saved.equipmentCode + QStringLiteral(". ") + saved.equipmentName);
    // Selecting an entry can set off cboEquipment_Changed, so the saved code and name are written
    // after it and hold whatever that handler did.
    mEquipmentCode = saved.equipmentCode;
    mEquipmentName = saved.equipmentName;
    // Verification shuts off the two commands that insert ready-made texts but leaves the editor
    // open, because a verified result may still be corrected. CanUpdate_Results locks the editor
    // once the section's edit limit is used up.
    const bool verified = !mVerifyById.isEmpty();
    cmdPrevious->setVisible(verified);
    cmdDirectPrintVerify->setEnabled(true);
    cmdCoded->setEnabled(!verified);
    cmdNormalResult->setEnabled(!verified);
    txtInterpretation->setReadOnly(false);
}

// Copies the staging boxes into the visible header, in that direction only. It must run after
// showRequest and showSavedResult have both finished, or the header keeps showing older values
// than the ones a save would send.
void frmResultEntry::LoadNewLayout()
{
    txtPatientName->setText(patientName(txtSname->text(), txtFname->text(), txtMname->text()));
    txtHospitalNo->setText(txtHospNo->text());
    txtRefPhysician->setText(txtDoctor->text());
    txtPatientAddress->setText(txtAddress->text());
    txtIDNum->setText(txtAdmNo->text());
    txtRoomNum->setText(txtRoomNo->text());
    txtAgeSex->setText(ageSex(txtAge->text(), optSex[0]->isChecked() ? QStringLiteral("M") : QStringLiteral("F")));
    txtBday->setText(txtBirth->text());
    txtRadiologist->setText(txtRadio->text());
    {
        // Setting the picker from code raises dateTimeChanged just as a user's choice does. The
        // blocker keeps dtExamDate_Change from running while a request is being loaded, and the
        // braces end it right after the assignment.
        const QSignalBlocker block(dtExamDate);
        dtExamDate->setDateTime(dtpExamDate->dateTime());
    }
    txtExamDate->setText(dateTimeText(dtpExamDate->dateTime()));
    txtDateVerified->setText(mVerifyById.isEmpty() && !mOpened ? QString() : dateTimeText(dtpResultDate->dateTime()));
    txtTransNum->setText(txtTransNo->text());
    txtRefPhysicianID->setText(txtDoctorID->text());
    // At this site a radiologist who is already named cannot be changed from the header: the box
    // and its picker are both off. While the name is blank both stay open.
    if (session().gSiteCode == QLatin1String("ZTP")) {
        const bool named = !txtRadiologist->text().trimmed().isEmpty();
        txtRadiologist->setReadOnly(named);
        txtRadiologist->setEnabled(!named);
        cmdRadiologist->setEnabled(!named);
    }
}

// Fills the reason, the surgical history and the admitting diagnosis. The nurse's remarks are
// fetched only if the reason box is empty. An error is shown and ends here, so a request still
// opens when its history cannot be read.
void frmResultEntry::LoadHistory()
{
    try {
        const QString reason = txtReason->text().trimmed();
        const QString remarks = reason.isEmpty()
                                    ? StoredProcs::GetNurseRequestRemarks(txtAdmNo->text(), mSectionRevenueId)
                                    : QString();
        const ClinicalHistory h =
            clinicalHistory(userDb(), txtTransNo->text(), mSectionRevenueId, reason, remarks);
        txtReason->setText(h.reason);
        txtSurgical->setPlainText(h.surgical);
        txtAdmDiagnosis->setText(h.diagnosis);
        // After setText the cursor stands at the end, and a long text would show its tail;
        // position 0 brings the beginning into view.
        txtReason->setCursorPosition(0);
        txtAdmDiagnosis->setCursorPosition(0);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The clinical history of the request could not be read."), e);
    }
}

// Tells whether the result may still be changed. Without a verifier it may; with one, the number
// of edits so far is held against the section's limit. A refusal also locks the editor, turns the
// two verify commands off and tells the user, so the call is more than a test.
bool frmResultEntry::CanUpdate_Results(const QString& verifier)
{
    if (verifier.trimmed().isEmpty())
        return true;
    const int limit = mRules.editLimit;
    if (mayEditVerified(mEditCount, limit))
        return true;
    txtInterpretation->setReadOnly(true);
    cmdSaveVerify->setEnabled(false);
    cmdPrintVerify->setEnabled(false);
    cmdPrevious->setVisible(false);
    ui::MsgBox(editLimitMessage(limit), ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Attention !"));
    return false;
}

void frmResultEntry::applyAccess()
{
    auto& s = session();
    if (s.gAutoShowPacs)
        cmdViewImages_Click();
    // The text as loaded, line by line as the editor returns it. closeEvent compares with it to
    // see whether there is typing to lose, and resultSaved replaces it after each save.
    mOriginalText = txtInterpretation->toPlainText();
    // Without a current user object, the session's user code stands in and the name stays empty.
    const QString employee = s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
    const QString employeeName = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    if (mRules.radiologistOnly) {
        StoredProcs::ClearUserDoctorContext();
        QString code = employee;
        StoredProcs::LoadUserDoctorContext(code);
        if (txtRadioID->text().isEmpty()) {
            // A user who has a doctor id is entered as the radiologist; anyone else gets the
            // session's default radiologist. This happens only when the result names none, so a
            // stored radiologist is kept.
            const bool doctor = !s.gUserDoctorId.isEmpty();
            txtRadioID->setText(doctor ? s.gUserDoctorId : s.gDefaultRadiologistId);
            txtRadio->setText(doctor ? s.gUserDoctorName : s.gDefaultRadiologistName);
            txtRadiologist->setText(txtRadio->text());
        }
    } else {
        if (mRequestStatus == u"X") {
            StoredProcs::LoadDefaultRadiologist();
            txtRadioID->setText(s.gDefaultRadiologistId);
            // Only the id and the header's name are written here; the staging box txtRadio follows
            // by itself through the textChanged connection made in wireCommands.
            txtRadiologist->setText(s.gDefaultRadiologistName);
        }
        // A result without a technologist gets the employee who opened it. An id that came with
        // the request or the saved result is left as it is.
        if (txtRadTechID->text().isEmpty()) {
            txtRadTechID->setText(employee);
            txtRadTech->setText(employeeName);
        }
    }
    if (mRequestStatus == u"X" && !s.gResultFont.isEmpty()) {
        QFont f = txtInterpretation->font();
        f.setFamily(s.gResultFont);
        bool ok = false;
        const double size = s.gResultFontSize.toDouble(&ok);
        // A size that is not a number, or is zero or less, is passed over and the editor's present
        // size stays; the font family is changed in either case.
        if (ok && size > 0)
            f.setPointSizeF(size);
        txtInterpretation->setFont(f);
    }
    // The two study viewers belong to the site whose PACS keeps study ids.
    const bool yqw = s.gSiteCode == QLatin1String("YQW");
    cmdViewImage->setVisible(yqw);
    cmdOpenLuncher->setVisible(yqw);
    if (yqw) {
        mStudyId = ModFunc::GetPacsStudyID(mRequestNum, mSectionRevenueId);
        const bool images = ModFunc::IsImageAvailable(mRequestNum, mSectionRevenueId);
        cmdViewImage->setEnabled(images);
        cmdOpenLuncher->setEnabled(images);
    }
    const QString rights = ModFunc::EmployeeRightsText(employee);
    const bool commands = holdsRight(rights, kRightResultCommands);
    const ResultButtons b = resultButtons(commands, s.gRightVerifyResult, mRequestStatus, !mVerifyById.isEmpty());
    // A command off for want of a right says which right the user lacks.
    const QString noCommands = commands ? QString() : ModFunc::MissingRightNote(kRightResultCommands);
    // Explains the draft buttons, which depend on two rights. The missing command right is named
    // first; only a user who has that one but cannot verify is told about the second. A user with
    // both gets an empty reason.
    const QString noDraft = !commands                ? noCommands
                            : !s.gRightVerifyResult ? ModFunc::MissingRightNote(kRightVerifyResult)
                                                    : QString();
    EnableResultButtons(b.save, b.print, b.saveVerify, b.printVerify, b.printOnly, noDraft, noCommands);
    // A verified result edited as often as the section allows stays locked.
    if (!mVerifyById.isEmpty() && !mayEditVerified(mEditCount, mRules.editLimit)) {
        // CanUpdate_Results already turned these off during loading, but EnableResultButtons has
        // just set them again without knowing the edit count, so the lock has to be repeated after
        // it.
        cmdSaveVerify->setEnabled(false);
        cmdPrintVerify->setEnabled(false);
    }
}

// Sets the five result commands together. The first reason goes to the two draft buttons and the
// second to the verify and print-only buttons, because different rights stand behind them. A call
// without reasons simply switches the buttons.
void frmResultEntry::EnableResultButtons(bool save, bool print, bool saveVerify, bool printVerify, bool printOnly,
                                         const QString& whyDraftOff, const QString& whyOthersOff)
{
    ui::setEnabledWithReason(cmdSave, save, whyDraftOff);
    ui::setEnabledWithReason(cmdPrint, print, whyDraftOff);
    ui::setEnabledWithReason(cmdSaveVerify, saveVerify, whyOthersOff);
    ui::setEnabledWithReason(cmdPrintVerify, printVerify, whyOthersOff);
    ui::setEnabledWithReason(cmdPrint1, printOnly, whyOthersOff);
}

// Names the user a save is recorded under. Where the section confirms saves by a login it is the
// approver and not the person logged in, so the value must be read after the password has been
// asked, as draftSave does by calling resultValues last.
QString frmResultEntry::actingUser() const
{
    return mRules.loginConfirms ? session().gApproverCode : businessLogUser(LogUser::LoggedIn);
}

void frmResultEntry::RefreshWorklist()
{
    // Only the exact setting "1" lets the worklist search again by itself.
    if (autoSearchEnabled.get() != QLatin1String("1"))
        return;
    // The worklist is found and called by name, so this form does not depend on its class. Its
    // Search must therefore remain a slot or an invokable method; a renamed one would fail at run
    // time and not at compile time. If the list is not found, nothing happens.
    if (QWidget* worklist = ui::findForm(QStringLiteral("frmStatusPatientList_New")))
        QMetaObject::invokeMethod(worklist, "Search");
}

// --- The values a save writes -----------------------------------------------------

ResultValues frmResultEntry::resultValues() const
{
    // Takes a snapshot of the form for the save and changes nothing. Most values come trimmed from
    // the staging boxes; the file number, the co-radiologists and the text come from the fields
    // the user types in.
    ResultValues v;
    v.sectionCode = mSectionCode;
    v.sectionNumber = mSectionNumber;
    v.revenueId = mSectionRevenueId;
    v.requestNum = mRequestNum;
    v.hospNum = txtHospNo->text().trimmed();
    v.idNum = txtAdmNo->text().trimmed();
    v.examId = mExamId;
    v.examName = txtTest->text().trimmed();
    v.roomId = txtRoomNo->text().trimmed();
    v.controlNum = txtControlNum->text().trimmed();
    v.lastName = txtSname->text().trimmed();
    v.firstName = txtFname->text().trimmed();
    v.middleName = txtMname->text().trimmed();
    v.fileNum = txtFileNo->text().trimmed();
    v.loadedFileNum = mLoadedFileNum;
    v.mammographyFileSeries = ModFunc::CheckSectionID(mExamId);
    // Taken from the opened record and not from txtTransDate, whose text stops at the minutes and
    // would lose the seconds.
    v.transDate = mOpened ? mOpened->request.transDate : QDateTime();
    // The program's clock, as the lists that judge "made today" read it.
    v.resultDate = Clock::now();
    // The staging picker supplies the date that is saved, not the header's dtExamDate, which only
    // received a copy of it at loading.
    v.examDate = dtpExamDate->dateTime();
    v.doctorId = txtDoctorID->text().trimmed();
    v.radiologistId = txtRadioID->text().trimmed();
    v.radTechId = txtRadTechID->text().trimmed();
    v.coRadiologistId[0] = txtRadioID2->text().trimmed();
    v.coRadiologistId[1] = txtRadioID3->text().trimmed();
    v.coRadiologistId[2] = txtRadioID4->text().trimmed();
    v.text = textOf(*txtInterpretation->document());
    v.prevInterpretation = mOpened && mOpened->saved ? mOpened->saved->prevInterpretation : QString();
    v.resultCode = mResultCode;
    v.interpretationCode = txtInterpretationCode->text().trimmed();
    v.equipmentCode = mEquipmentCode;
    // A name without a code is not sent, so the stored equipment is either a code with its name or
    // nothing.
    v.equipmentName = mEquipmentCode.isEmpty() ? QString() : mEquipmentName;
    v.user = actingUser();
    return v;
}

// Makes what was just stored the form's new starting point. The next save works with the new stamp
// instead of the one read at opening, the present text becomes the one closeEvent compares with,
// and the present file number becomes the loaded one. Skipping this after a save would leave the
// form acting on outdated state.
void frmResultEntry::resultSaved(const SaveOutcome& outcome)
{
    mStamp = outcome.stamp;
    mVerifyById = outcome.verifyById;
    mEditCount = outcome.editCount;
    // The status follows from the verifier: "V" when the save recorded one, otherwise "Y".
    mRequestStatus = mVerifyById.isEmpty() ? QStringLiteral("Y") : QStringLiteral("V");
    mResultSaved = true;
    mLoadedFileNum = txtFileNo->text().trimmed();
    mOriginalText = txtInterpretation->toPlainText();
    // The number is drawn by the save that creates the result and may differ from the expected one
    // shown until then. Later saves keep the number already in the box.
    if (outcome.created && !outcome.controlNum.isEmpty())
        txtControlNum->setText(outcome.controlNum);
    if (mOpened) {
        mOpened->stamp = outcome.stamp;
        mOpened->status = mRequestStatus;
    }
    LoadVersions();
}

// Reads the same request again from the database. Typing that was not saved is lost, since loading
// clears the editor first.
bool frmResultEntry::reload()
{
    return LoadRequestByNumber(mRequestNum);
}

// --- Draft save and draft print ---------------------------------------------------

bool frmResultEntry::draftSave(bool print)
{
    // Runs the checks first, then the password, then the save, and returns true only when the
    // draft is stored. Each refusal returns false with the typed text untouched. `print` changes
    // the messages and the log phrase; the printing itself is left to the caller.
    const auto& s = session();
    mVerifyById.clear();
    if (txtRadiologist->text().trimmed().isEmpty())
        txtRadio->clear();
    // Emptying the name is how a user takes the technologist out. The id has to go with it, or the
    // check further down would pass on the id of the person removed.
    if (txtRadTech->text().trimmed().isEmpty())
        txtRadTechID->clear();
    // This one site may save a draft without naming a radiologist or a technologist; the others
    // must name both.
    if (s.gSiteCode != QLatin1String("ZELKAN")) {
        if (txtRadioID->text().isEmpty()) {
            ui::MsgBox(print ? QStringLiteral("Please fill up the entry for the RADIOLOGIST. ")
                             : QStringLiteral("Please fill up the entry for the RADIOLOGIST."),
                       ui::Buttons::OK, print ? ui::Icon::Question : ui::Icon::Information);
            // The picker opens right after the message, but this attempt still ends here: the user
            // chooses someone and then saves again.
            cmdRadiologist_Click();
            return false;
        }
        if (txtRadTechID->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please fill up the entry for the Radiologic Technologist."), ui::Buttons::OK,
                       ui::Icon::Information);
            cmdRadCode_Click();
            return false;
        }
    }
    if (txtInterpretation->toPlainText().isEmpty()) {
        ui::MsgBox(QStringLiteral("No result has been inputed. Please input result and continue saving the result."),
                   ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    if (!ui::checkTypedText(this))
        return false;
    // The password comes after the other checks, so nobody is asked to confirm a draft that would
    // be turned down anyway.
    if (mRules.loginConfirms && !ModFunc::AskAdministratorPassword(this))
        return false;
    mVerifySave = false;
    LogLine log;
    log.action = print ? BusinessAction::SavedPrintedDraft : BusinessAction::SavedDraftResult;
    log.values = {txtHospNo->text(), txtAdmNo->text()};
    SaveOutcome outcome;
    try {
        outcome = saveDraft(userDb(), resultValues(), mStamp, log);
    } catch (const ResultSaveRefused& refused) {
        // A refusal brings its own sentence for the user and appears as a warning; other
        // exceptions are reported as errors. Both leave before resultSaved, so the stamp, the
        // status and the comparison text stay those of the last good save.
        ui::MsgBox(refused.sentence(), ui::Buttons::OK, ui::Icon::Warning);
        return false;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The draft result was not saved; the text stays in the window."), e);
        return false;
    }
    resultSaved(outcome);
    if (print) {
        ui::MsgBox(QStringLiteral("Draft result has been successfully saved!"), ui::Buttons::OK, ui::Icon::Information);
        logAction(QStringLiteral("SAVED/PRINTED DRAFT ") + txtIDNum->text().trimmed() + QStringLiteral("; "));
    } else {
        logAction(QStringLiteral("SAVED DRAFT RESULT - ") + txtIDNum->text().trimmed() + QStringLiteral("; "));
        ui::MsgBox(QStringLiteral("Draft result has been successfully saved!"), ui::Buttons::OK, ui::Icon::Information);
    }
    return true;
}

void frmResultEntry::cmdSave_Click()
{
    draftSave(false);
}

void frmResultEntry::cmdPrint_Click()
{
    // Printing depends on the save, so a draft that was refused or failed is not put on paper.
    if (draftSave(true))
        printResult();
}

void frmResultEntry::cmdClose_Click()
{
    mResultSaved = false;
    // This goes through closeEvent like the window's own close button, so the question about
    // unsaved text may still keep the window open.
    close();
}

// --- Keys, layout and closing -------------------------------------------------------

bool frmResultEntry::runKey(int key)
{
    // Presses a button for a function key. A disabled button counts as handled too, so the key
    // goes no further and does nothing, which keeps the shortcuts under the same rights as the
    // buttons.
    auto press = [](QPushButton* b) {
        if (b->isEnabled())
            b->click();
        return true;
    };
    switch (key) {
    case Qt::Key_F1:
        frmHelp::ShowShortcutKeys(this, 1);
        return true;
    case Qt::Key_F2:
        // This button sits on the hidden staging frame and cannot be clicked with the mouse. It is
        // off after a reset and comes on once a saved result has been shown.
        return press(cmdDirectPrintVerify);
    case Qt::Key_F3:
        return press(cmdSaveVerify);
    case Qt::Key_F4:
        return press(cmdPrintVerify);
    case Qt::Key_F5:
        return press(cmdSave);
    case Qt::Key_F6:
        return press(cmdPrint);
    case Qt::Key_F7:
        cmdPreviousresult->click();
        return true;
    case Qt::Key_F8:
        return press(cmdCoded);
    case Qt::Key_F11:
        toggleExpand();
        return true;
    case Qt::Key_F12:
        if (txtSname->text().isEmpty() && txtFname->text().isEmpty())
            ui::MsgBox(QStringLiteral("Unable to proceed, No patient selected"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("ERROR"));
        return true;
    default:
        // F9 and F10 have no case, so they end here and go on to the widget that has the focus.
        return false;
    }
}

// Handles the keys that mean something in one particular field and returns true when the key is
// used up. The order of the branches matters: Enter on the doctors' grid is tested before the
// wider branch for that panel, which then sees the grid's other keys, such as Escape.
bool frmResultEntry::fieldKey(QObject* watched, QKeyEvent* key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool ztp = session().gSiteCode == QLatin1String("ZTP");
    if (watched == txtRadiologist) {
        // At the site named above Enter opens no picker from the radiologist or technologist box;
        // it falls through to the normal handling of the key.
        if (enter && !ztp) {
            cmdRadiologist_Click();
            return true;
        }
        // Ctrl opens the panel for further radiologists and puts the cursor in its first id box;
        // pressed again there, it moves on to the next one.
        if (key->key() == Qt::Key_Control) {
            showPanel(picAdditionalRad, true);
            txtRadioID2->setFocus();
            return true;
        }
    } else if (watched == txtRadTech && enter && !ztp) {
        cmdRadCode_Click();
        return true;
    } else if (watched == txtRadioID2) {
        if (enter || key->key() == Qt::Key_F1) {
            cmdRadio_Click(2);
            return true;
        }
        if (key->key() == Qt::Key_Control) {
            txtRadioID3->setFocus();
            return true;
        }
    } else if (watched == txtRadioID3 && enter) {
        cmdRadio_Click(3);
        // The focus moves on only when a name stands in the box after the look-up; otherwise it is
        // not sent to the next id.
        if (!txtRadio3->text().isEmpty())
            txtRadioID4->setFocus();
        return true;
    } else if (watched == txtRadioID4 && enter) {
        cmdRadio_Click(4);
        txtInterpretation->setFocus();
        return true;
    } else if (watched == grdDoctors && enter) {
        grdDoctors_DblClick(grdDoctors->currentRow());
        return true;
    } else if (watched == pctDoctors || watched == grdDoctors) {
        if (key->key() == Qt::Key_Escape) {
            pctDoctors->hide();
            return true;
        }
    }
    // Enter moves through the result table's titles as Tab does.
    if (enter && qobject_cast<QLineEdit*>(watched) &&
        static_cast<QWidget*>(watched)->parentWidget() == fraResultTable) {
        // Enter is used up here, so it only moves the focus and does not reach the box as a key of
        // its own.
        focusNextChild();
        return true;
    }
    return false;
}

// Shows the full text when the mouse is over a field too short for it. The limit is a count of
// characters: a diagnosis of 107 shows nothing extra, one of 108 opens the pop-up. Opening one
// pop-up closes the other, so they do not cover each other.
void frmResultEntry::showHint(QObject* watched)
{
    if (watched == txtAdmDiagnosis) {
        if (txtAdmDiagnosis->text().size() > 107) {
            txtDiagnosis->setPlainText(txtAdmDiagnosis->text());
            showPanel(pctDiagnosis, true);
            pctDiagnosis->move(txtAdmDiagnosis->mapTo(this, QPoint(0, txtAdmDiagnosis->height())));
            pctToolTip->hide();
        }
    } else if (watched == txtSurgical->viewport()) {
        if (txtSurgical->toPlainText().size() > 110) {
            txtSurgicalToolTip->setPlainText(txtSurgical->toPlainText());
            showPanel(pctToolTip, true);
            // This pop-up stands above its box, so its own height is taken off the position. The
            // height is read after showPanel, when the new text is already in it.
            pctToolTip->move(txtSurgical->mapTo(this, QPoint(0, 0)) - QPoint(0, pctToolTip->height()));
            pctDiagnosis->hide();
        }
    } else if (watched == pctEntry || watched == Picture2) {
        pctToolTip->hide();
    }
}

// Sees the events of the child widgets before they do; returning true keeps an event from its
// widget. A key is offered first to the identity panels, then to the function keys, then to the
// single fields, and whatever none of them takes goes on as usual. Exceptions are caught here,
// because they must not pass into Qt's event loop, and the key then counts as used.
bool frmResultEntry::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        try {
            if (identityPanelKey(watched, key->key()))
                return true;
            // F1 in the first additional radiologist box is left out on purpose: there fieldKey
            // uses it to look up the doctor, and runKey would open the help instead.
            if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12 &&
                !(watched == txtRadioID2 && key->key() == Qt::Key_F1) && runKey(key->key()))
                return true;
            if (fieldKey(watched, key))
                return true;
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The key could not be carried out."), e);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The hint stays just above the radiologist box while that box has the focus. It is raised
        // because it overlaps its sibling widgets and could otherwise lie beneath them.
        if (watched == txtRadiologist)
            frmHint->show(), frmHint->raise(),
                frmHint->move(txtRadiologist->mapTo(this, QPoint(0, -frmHint->sizeHint().height())));
        else if (watched == txtRadioID2 && txtRadio3->text().isEmpty() && frmAdditionalRad->isVisible())
            txtRadio3->setFocus();
        break;
    case QEvent::FocusOut:
        if (watched == txtRadiologist)
            frmHint->hide();
        else if (watched == txtRadioID4 && txtRadioID4->text().isEmpty())
            frmAdditionalRad->hide();
        break;
    case QEvent::MouseMove:
        showHint(watched);
        if (mDragging && (watched == mDragging.data())) {
            // The position is worked out in the form's coordinates, less the point where the panel
            // was taken hold of, so the panel does not jump to the cursor. Held at (10, 5) with
            // the cursor now at (210, 105), it moves to (200, 100).
            const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            mDragging->move(at - mDragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // Only these two panels can be dragged. The press point is kept relative to the panel, as
        // the move needs it, and the release ends the drag.
        if (watched == pctDoctors || watched == pctPreviousResults) {
            mDragging = static_cast<QWidget*>(watched);
            mDragOffset = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mDragging && watched == mDragging.data()) {
            mDragging = nullptr;
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A double-click on a panel's own surface closes it.
        for (QWidget* p : {static_cast<QWidget*>(pctOptions), static_cast<QWidget*>(pctPreviousResults),
                           static_cast<QWidget*>(pctDoctors), static_cast<QWidget*>(pctInterpretations),
                           static_cast<QWidget*>(pctPrevious), static_cast<QWidget*>(fraResultTable),
                           static_cast<QWidget*>(pctDiagnosis)})
            if (watched == p) {
                p->hide();
                return true;
            }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The event filter is installed on the children only, so this catches function keys that reach the
// form itself, for instance when the form has the focus.
void frmResultEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12 && runKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

// Hides or shows the header to make room for the text. The editor is the only part of the entry
// layout that stretches, so it receives the height the header gives up. Loading another request
// does not change this choice.
void frmResultEntry::toggleExpand()
{
    mExpanded = !mExpanded;
    Picture2->setVisible(!mExpanded);
    cmdExpand->setText(QString(QChar(mExpanded ? 0x25BC : 0x25B2)));
}

// Only visible direct children are placed again. The entry area and the button bar are left out
// because the main layout already positions them; moving them here would work against it. Without
// a `below` widget, placePanel keeps a panel where the user dragged it as far as it still fits.
void frmResultEntry::layoutEditor()
{
    // Floating panels keep inside the window when it shrinks.
    for (QFrame* f : findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        if (f->isVisible() && f != pctEntry && f != pctButtons)
            placePanel(f, nullptr);
}

void frmResultEntry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutEditor();
}

// Gives a floating panel its size and place. With `below`, the panel starts at that widget's left
// edge and stands just above the button bar; without it, the panel keeps its position. Both are
// then pulled inside the window.
void frmResultEntry::placePanel(QWidget* p, QWidget* below)
{
    p->adjustSize();
    // The window's limit is applied after the lower bound of 420, so it has the last word in this
    // calculation: a panel of 300 becomes 420 wide in a window of 1180, but 380 in a window of
    // 400.
    const int width = std::min(std::max(p->width(), 420), this->width() - 20);
    // A wrapped message takes the height it needs at the width given.
    int wanted = p->height();
    if (p->layout() && p->layout()->hasHeightForWidth())
        wanted = std::max(wanted, p->layout()->totalHeightForWidth(width));
    const int height = std::min(wanted, pctButtons->y() - 20);
    p->resize(width, height);
    int x = below ? below->mapTo(this, QPoint(0, below->height())).x() : p->x();
    // With the button bar at 650 and a panel that wants 700, the height is cut to 630 and the top
    // lands at 650 - 630 - 4 = 16, which leaves a gap of 4 above the bar.
    int y = below ? pctButtons->y() - height - 4 : p->y();
    // std::clamp needs a lower bound that is not above the upper one. In a window too small for
    // the panel the difference would fall below 4, and the inner max keeps the bounds in order;
    // the panel then starts at 4.
    x = std::clamp(x, 4, std::max(4, this->width() - width - 4));
    y = std::clamp(y, 4, std::max(4, this->height() - height - 4));
    p->move(x, y);
}

void frmResultEntry::closeEvent(QCloseEvent* event)
{
    try {
        const QString text = txtInterpretation->toPlainText();
        const bool unchanged = text.trimmed() == mOriginalText.trimmed() || text.trimmed().isEmpty();
        // Edits made after the last save are asked about too: a save earlier
        // in this window does not make later typing safe to drop.
        if (!unchanged) {
            // Only a clear Yes closes the window. Any other answer keeps it open with the text in
            // place; the worklist is refreshed even then, since an earlier save in this window may
            // have changed what it lists.
            const ui::Answer a = ui::DiscardQuestion(QStringLiteral("The text typed since the last save is not "
                                                                    "saved. Do you want to exit result entry?"));
            if (a != ui::Answer::Yes) {
                event->ignore();
                RefreshWorklist();
                return;
            }
        }
        logAction(QStringLiteral("Exit Retrieve and Inquiry Result; "));
        setWindowTitle(kCaption);
        ModFunc::SaveWindowPlacementPacs(this);
        RefreshWorklist();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("Result entry closed with an error."), e);
    }
    // The close is accepted even after an error above, so a failing log entry or a window position
    // that cannot be stored does not hold the user in the window.
    event->accept();
}

// --- The registry entry -------------------------------------------------------------

namespace resultentry {

void registerResultEntryScreens()
{
    // A new window for every request: each keeps its own request state.
    ui::registerScreen(QStringLiteral("frmResultEntry"), [](ui::ScreenCall& c) {
        // The window stays open after this function returns, so it is created on the heap and
        // deletes itself when closed. The handed-over values have to be in place before Form_Load,
        // which reads the request number.
        auto* form = new frmResultEntry(c.owner);
        ui::applyHandOver(form, c.handOver);
        if (!form->Form_Load())
            return; // a request the section does not have closes the window
        ui::ui().showModeless(form);
        // The window is not modal, so this says only that it opened, not how the work in it ended.
        // When the load fails, the result is left as the caller set it.
        c.result = 1;
    });
    registerSiteResultEntryScreen();
    registerRetrieveScreen();
}

} // namespace resultentry

} // namespace talvir
