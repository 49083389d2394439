/*
 * Edits the settings of the current section and of this workstation in a tabbed dialog. build()
 * creates the widgets, wire() sends their clicks and typing to model_, and refresh() copies the
 * model's checks, texts and enabled states back; a widget's object name is its key in the model,
 * so the two must match. Form_Load() fills the model from the database and the session, and runs
 * again after a change of section and after a save. A save takes its data from the model and
 * writes the database before it updates the workstation and the session.
 */
#include "setup/frmsetup.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "lookups/workstationsettings.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "setup/sectionsetupstore.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// The object name given here is the key under which wire() reports clicks to the model and
// refresh() finds the box again. A name the model does not hold would leave the box without a
// value from there.
QCheckBox* check(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    auto* box = ui::make<QCheckBox>(parent, name, caption);
    layout->addWidget(box);
    return box;
}

QRadioButton* option(QWidget* parent, QLayout* layout, const QString& name, const QString& caption)
{
    auto* o = ui::make<QRadioButton>(parent, name, caption);
    // The model keeps one option of a group; Qt's own exclusivity would
    // clear a whole group it should keep.
    o->setAutoExclusive(false);
    layout->addWidget(o);
    return o;
}

// The save puts the settings into effect on this workstation at once, all
// but the personal account, which the session reads as the section is chosen;
// the other workstations read the section's as the section is chosen there.
// The workstation's own settings count on no other workstation: a save that
// changed only those says so, and one that changed both says which is which.
QString settingsSavedMessage(const setup::SetupEditorModel& m)
{
    // One changed control is enough to set its flag. A save that changed one workstation option
    // and one section setting sets both, and gets the section text followed by the sentence on the
    // workstation's options. A save that changed nothing sets neither and gets the section text
    // alone.
    bool own = false, section = false;
    for (auto it = m.controls().constBegin(); it != m.controls().constEnd(); ++it)
        if (m.changed(it.key()))
            (setup::isWorkstationOwn(it.key()) ? own : section) = true;
    const QString saved = QStringLiteral("Settings has been successfully saved. \n");
    if (own && !section)
        return saved + QStringLiteral("They are this workstation's own and count on this workstation only.");
    const QString sections =
        QStringLiteral("They count at once on this workstation, \"Allow Charging of Personal Account\" from the next "
                       "log-in or choice of section; on the other workstations once the section is chosen there "
                       "again.");
    return saved + sections +
           (own ? QStringLiteral(" This workstation's own options (its access, its department, its display and "
                                 "printing options) count on this workstation only.")
                : QString());
}

// Limits the characters, not the shape: 12.5 passes, and so do an empty box and 1.2.3, so a text
// that passes need not be a number. The file number box uses it as well.
const QRegularExpression kRateKeys(QStringLiteral("[0-9.]*"));
const QRegularExpression kOperatorKeys(QStringLiteral("[-+*/]?"));

// Without keys the box takes any text, and a width of 0 leaves it free to grow with its layout.
// The validator keeps its own copy of the expression, so a caller may pass the address of a local
// one, as markupsTab() does.
QLineEdit* box(QWidget* parent, const char* name, const QRegularExpression* keys = nullptr, int width = 70)
{
    auto* b = ui::make<QLineEdit>(parent, name);
    if (keys)
        b->setValidator(new QRegularExpressionValidator(*keys, b));
    if (width)
        b->setMaximumWidth(width);
    return b;
}

// A mark-up frame: its rate, its operator and, where the kind may be
// exempted from the limit, the exception box.
QGroupBox* markupFrame(QWidget* parent, const QString& caption, const char* rate, const char* op, const char* exempt,
                       const QString& exemptCaption)
{
    // The frame's layout has to stay a QGridLayout: markupsTab() casts it back to one to add rows
    // to the regular hours frame.
    auto* frame = new QGroupBox(caption, parent);
    auto* g = new QGridLayout(frame);
    ui::addRow(g, QStringLiteral("Rate"), box(frame, rate, &kRateKeys, 90));
    ui::addRow(g, QStringLiteral("Operator"), box(frame, op, &kOperatorKeys, 40));
    if (exempt)
        g->addWidget(ui::make<QCheckBox>(frame, exempt, exemptCaption), g->rowCount(), 0, 1, 2);
    return frame;
}

} // namespace

// build() has to come first, as wire() connects only the widgets that exist when it runs. Nothing
// is loaded here; the section's values come with Form_Load().
frmSetup::frmSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Radiology Information System Settings"));
    setModal(true);
    build();
    wire();
}

void frmSetup::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Radiology Information System Settings")));

    auto* sectionsFrame = new QGroupBox(QStringLiteral("Section"), this);
    sectionsFrame->setObjectName(QStringLiteral("fraDepartment"));
    auto* sectionRow = new QHBoxLayout(sectionsFrame);
    const char* captions[] = {"&X-Ray", "&Ultrasound", "&CT Scan", "M&RI", "Mammo&graphy", "O&B Ultrasound",
                              "&Nuclear Med."};
    // The number in the name is the position that wire() finds through departmentOptions() and
    // optDepartment_Click() uses to index setupOptionSections(), so the captions have to keep the
    // order of both lists.
    for (int i = 0; i < 7; ++i)
        option(sectionsFrame, sectionRow, ui::indexed(QStringLiteral("optDepartment"), i), QLatin1String(captions[i]));
    layout->addWidget(sectionsFrame);

    // Each tab function returns a page without a parent. addTab() puts it under the tab widget,
    // which gives the page an owner and brings its controls within reach of the searches that
    // wire() and refresh() make below this dialog.
    SSTab1 = ui::make<QTabWidget>(this, "SSTab1");
    SSTab1->addTab(generalTab(), QStringLiteral("Gen&eral"));
    SSTab1->addTab(markupsTab(), QStringLiteral("Mar&kups"));
    SSTab1->addTab(requestsTab(), QStringLiteral("Re&quests"));
    SSTab1->addTab(resultsTab(), QStringLiteral("Resu&lts"));
    SSTab1->addTab(mappingTab(), QStringLiteral("Ma&pping"));
    SSTab1->addTab(securityTab(), QStringLiteral("Securit&y"));
    layout->addWidget(SSTab1, 1);

    // The picture preview sits over the tabs until it is closed.
    pctPreview = ui::make<QGroupBox>(this, "pctPreview", "Preview");
    auto* preview = new QVBoxLayout(pctPreview);
    imgPhoto = ui::make<QLabel>(pctPreview, "imgPhoto");
    imgPhoto->setMinimumSize(320, 180);
    imgPhoto->setAlignment(Qt::AlignCenter);
    preview->addWidget(imgPhoto);
    auto* store = ui::make<QPushButton>(pctPreview, "Image1", "Store P&icture");
    auto* closePreview = ui::make<QPushButton>(pctPreview, "Image7", "Close Pre&view");
    preview->addLayout(ui::buttonRow({store, closePreview}));
    pctPreview->setVisible(false);
    layout->addWidget(pctPreview);
    connect(store, &QPushButton::clicked, this, [this] { storePicture(); });
    connect(closePreview, &QPushButton::clicked, pctPreview, &QWidget::hide);

    layout->addWidget(ui::make<QLabel>(this, "Label23", "* Local configuration (Per Wokstation Configuration)"));
    auto* targets = ui::make<QPushButton>(this, "cmdTargets", "Turnaround-Time &Targets...");
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Cl&ose");
    auto* buttons = ui::buttonRow({cmdSave, cmdCancel});
    buttons->insertWidget(0, targets);
    layout->addLayout(buttons);
    // The targets form works on the session's section, so it follows the option last chosen at the
    // top of this form, whether or not anything was saved since.
    connect(targets, &QPushButton::clicked, this, [this] {
        ui::ScreenCall call;
        call.owner = this;
        ui::openScreen(QStringLiteral("frmBuildTAT"), call);
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 700);
}

QWidget* frmSetup::generalTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    auto* mode = new QGroupBox(QStringLiteral("Workstation"), tab);
    auto* m = new QVBoxLayout(mode);
    check(mode, m, "chkUnifiedSection", QStringLiteral("Unified *"));
    check(mode, m, "chkByDepartment", QStringLiteral("By Department *"));
    auto* departments = ui::make<QGroupBox>(mode, "fraByDepartment");
    auto* d = new QGridLayout(departments);
    const char* captions[] = {"X-Ray", "Ultrasound", "CT Scan", "MRI", "Mammography", "OB Ultrasound", "Nuclear Med."};
    // Four to a row: OB Ultrasound, i = 5, goes to row 5 / 4 = 1 and column 5 % 4 = 1.
    for (int i = 0; i < 7; ++i)
        d->addWidget(option(departments, new QHBoxLayout, ui::indexed(QStringLiteral("optByDepartment"), i),
                            QLatin1String(captions[i])),
                     i / 4, i % 4);
    m->addWidget(departments);
    grid->addWidget(mode, 0, 0, 2, 1);
    grid->setSpacing(4);

    auto* cash = new QGroupBox(QStringLiteral("Cash Basis Set-up"), tab);
    auto* c = new QVBoxLayout(cash);
    option(cash, c, QStringLiteral("rbtnCashRate"), QStringLiteral("Cash Rate"));
    option(cash, c, QStringLiteral("rbtnOPDRate"), QStringLiteral("OPD Rate"));
    option(cash, c, QStringLiteral("rbtnSocRate"), QStringLiteral("Socialized Rate"));
    grid->addWidget(cash, 0, 1);

    auto* company = new QGroupBox(QStringLiteral("Company Markup"), tab);
    auto* co = new QVBoxLayout(company);
    option(company, co, QStringLiteral("rbtnCompanyEnabled"), QStringLiteral("Enabled"));
    option(company, co, QStringLiteral("rbtnCompanyDisabled"), QStringLiteral("Disabled"));
    option(company, co, QStringLiteral("rbtnRateH"), QStringLiteral("Rate H"));
    co->addWidget(box(company, "txtCompanyMarkup", &kRateKeys, 90));
    grid->addWidget(company, 1, 1);

    auto* pacs = new QGroupBox(QStringLiteral("PACS"), tab);
    auto* p = new QVBoxLayout(pacs);
    option(pacs, p, QStringLiteral("OptEnable"), QStringLiteral("Enable"));
    option(pacs, p, QStringLiteral("OptDisable"), QStringLiteral("Disable"));
    grid->addWidget(pacs, 0, 2);

    auto* agents = new QGroupBox(QStringLiteral("Notifying Agents *"), tab);
    auto* a = new QVBoxLayout(agents);
    check(agents, a, "chkBonzi", QStringLiteral("Bonzi"));
    check(agents, a, "chkMerlin", QStringLiteral("Merlin"));
    check(agents, a, "chkDictation", QStringLiteral("Dictation"));
    grid->addWidget(agents, 1, 2);

    auto* files = new QGroupBox(QStringLiteral("File No. Setup"), tab);
    auto* f = new QGridLayout(files);
    auto* perSection = ui::make<QRadioButton>(files, "optPerSection", "Per Section");
    auto* all = ui::make<QRadioButton>(files, "OptAll", "All Section");
    perSection->setAutoExclusive(false);
    all->setAutoExclusive(false);
    f->addWidget(perSection, 0, 0);
    f->addWidget(all, 0, 1);
    ui::addRow(f, QStringLiteral("No."), box(files, "txtFileNo", &kRateKeys, 120));
    ui::addRow(f, QStringLiteral("Prefix"), box(files, "txtPrefix", nullptr, 120));
    ui::addRow(f, QStringLiteral("HMO"), box(files, "txtHMOFileNum", nullptr, 120));
    ui::addRow(f, QStringLiteral("Cash"), box(files, "txtCashFileNum", nullptr, 120));
    ui::addRow(f, QStringLiteral("Velmora"), box(files, "txtVelmoraFileNum", nullptr, 120));
    grid->addWidget(files, 2, 0, 2, 1);

    auto* misc = new QGroupBox(QStringLiteral("Miscellaneous"), tab);
    auto* mi = new QVBoxLayout(misc);
    check(misc, mi, "chkColorScheme", QStringLiteral("Color Scheme"));
    check(misc, mi, "chkLoginID", QStringLiteral("Login ID on Saving Item."));
    check(misc, mi, "chkChargePersonal", QStringLiteral("Allow Charging of Personal Account"));
    check(misc, mi, "chkDefaultModality",
          QStringLiteral("Set Default Modality for Selected Areas on Modality Main Menu *"));
    check(misc, mi, "chkNotify", QStringLiteral("Pending Notifications on Modality Main Menu *"));
    grid->addWidget(misc, 3, 1, 1, 2);

    auto* access = new QGroupBox(QStringLiteral("Unit Accessibility"), tab);
    auto* ac = new QVBoxLayout(access);
    check(access, ac, "chkResultEntry", QStringLiteral("Allow unit for Result Entry."));
    check(access, ac, "chkCharging", QStringLiteral("Allow unit for Charging."));
    check(access, ac, "chkPrevResults", QStringLiteral("Access on previous results."));
    grid->addWidget(access, 2, 1);
    auto* picture = ui::make<QPushButton>(tab, "cmdAddPicture", "Upload Backgroun&d Picture");
    connect(picture, &QPushButton::clicked, this, [this] { cmdAddPicture_Click(); });
    grid->addWidget(picture, 2, 2, Qt::AlignTop);
    grid->setRowStretch(4, 1);
    return tab;
}

QWidget* frmSetup::markupsTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    grid->addWidget(markupFrame(tab, QStringLiteral("STAT Mark-up"), "txtMarkupRate", "txtStatOperator", "chkExStat",
                                QStringLiteral("Exception from MU Limit")),
                    0, 0);
    grid->addWidget(markupFrame(tab, QStringLiteral("Portable Mark-up"), "txtMrkupRate", "txtOperator", "chkExPortable",
                                QStringLiteral("Exception from MU Limit")),
                    0, 1);
    grid->addWidget(markupFrame(tab, QStringLiteral("ER Mark-up"), "txtERPatient", "txtEROperator", "chkExER",
                                QStringLiteral("Exception from MU Limit")),
                    0, 2);
    grid->addWidget(markupFrame(tab, QStringLiteral("Holiday Mark-up"), "txtHoliday", "txtHolidayOperator",
                                "chkExHoliday", QStringLiteral("Exception from MU Limit")),
                    1, 0);
    grid->addWidget(markupFrame(tab, QStringLiteral("Mark-up Limit"), "txtMarkUpLimit", "txtMarkUpLimitOperator",
                                nullptr, QString()),
                    1, 1);
    auto* beyond = markupFrame(tab, QStringLiteral("Beyond Regular Hours Mark-up"), "txtBRegHrsRate",
                               "txtBRegHrsOperator", "chkExBeyond", QStringLiteral("Exception from Mark-up Limit"));
    auto* g = static_cast<QGridLayout*>(beyond->layout());
    // Lets a time grow as it is typed: 8, 08:, 08:30 and 08:30:00 all pass. It counts digits and
    // not hours, so 99:99 passes here as well.
    const QRegularExpression timeKeys(QStringLiteral("[0-9]{0,2}(:[0-9]{0,2}(:[0-9]{0,2})?)?"));
    auto* from = box(beyond, "dtRegFrom", &timeKeys, 70);
    auto* to = box(beyond, "dtRegTo", &timeKeys, 70);
    from->setPlaceholderText(QStringLiteral("hh:mm"));
    to->setPlaceholderText(QStringLiteral("hh:mm"));
    ui::addRow(g, QStringLiteral("From"), from);
    ui::addRow(g, QStringLiteral("To"), to);
    // With 08:00 and 17:00 this text means that a request at exactly 08:00 or 17:00 gets the
    // mark-up and one at 12:00 does not: both ends count as outside the regular hours.
    auto* meaning = ui::make<QLabel>(beyond, "lblRegularHours",
                                     "From and To are the regular hours (24-hour clock): the mark-up applies to "
                                     "requests at or before From and at or after To.");
    meaning->setWordWrap(true);
    g->addWidget(meaning, g->rowCount(), 0, 1, 2);
    grid->addWidget(beyond, 1, 2);
    auto* note = ui::make<QLabel>(tab, "lblZeroRate",
                                  "*Zero rate value on Markups signifies that mark-up is inactive/disabled.");
    grid->addWidget(note, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget* frmSetup::requestsTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    auto* options = new QGroupBox(QStringLiteral("Requests Options"), tab);
    auto* o = new QVBoxLayout(options);
    check(options, o, "chkAddNurseRequests",
          QStringLiteral("Allow additional requests to be inputed in the communication/pending requests."));
    check(options, o, "chkCompanyRates", QStringLiteral("Allow company rates."));
    check(options, o, "chkOPDRequestForm", QStringLiteral("Allow OPD Request Form printing."));
    check(options, o, "chkCashRequestForm", QStringLiteral("Allow Cash Patient Request Form printing."));
    check(options, o, "chkAdmittedRequestForm", QStringLiteral("Allow Inpatient Request Form printing."));
    check(options, o, "chkAutoPrintForms", QStringLiteral("Autoprinting of Slip and Request Form."));
    check(options, o, "chkFilm", QStringLiteral("Films"));
    check(options, o, "chkFilmStockCard", QStringLiteral("Films Stockcard"));
    check(options, o, "chkOutsideDoctors", QStringLiteral("Enable Outside Doctors"));
    check(options, o, "chkSupplyNoPrice", QStringLiteral("Exclude Supplies Price"));
    check(options, o, "chkClientForm", QStringLiteral("Use Client Forms (Charge Slips)."));
    check(options, o, "chkWalkIn", QStringLiteral("Enable Walk-in Request Entry."));
    check(options, o, "chkRequestByModality", QStringLiteral("Receive Requests by Modality *"));
    grid->addWidget(options, 0, 0, 2, 1);
    auto* velmora = new QGroupBox(QStringLiteral("Velmora (Rate F)"), tab);
    auto* v = new QVBoxLayout(velmora);
    check(velmora, v, "chkVelmoraIn", QStringLiteral("Admitted Patients."));
    check(velmora, v, "chkVelmoraOut", QStringLiteral("Regular Patients."));
    check(velmora, v, "chkVelmoraCash", QStringLiteral("Assessment."));
    grid->addWidget(velmora, 0, 1);
    auto* er = new QGroupBox(QStringLiteral("ER (Rate B)"), tab);
    auto* e = new QVBoxLayout(er);
    check(er, e, "chkERIn", QStringLiteral("Admitted Patients."));
    check(er, e, "chkEROut", QStringLiteral("Regular Patients"));
    check(er, e, "chkERCash", QStringLiteral("Assessment."));
    grid->addWidget(er, 1, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

QWidget* frmSetup::resultsTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    auto* options = new QGroupBox(QStringLiteral("Results Options"), tab);
    auto* o = new QVBoxLayout(options);
    check(options, o, "chkResultDLL", QStringLiteral("Use Result Entry DLL."));
    check(options, o, "chkFormatted", QStringLiteral("Results in Multiple Formats."));
    check(options, o, "chkNarrative", QStringLiteral("Narrative Result (use newer version.)"));
    check(options, o, "chkSelectFormat", QStringLiteral("Select Format on Result Entry."));
    check(options, o, "chkSignature", QStringLiteral("Allow electronic signature."));
    check(options, o, "chkReason", QStringLiteral("Enforce Imaging Reason input."));
    check(options, o, "chkThumbPrint", QStringLiteral("Verify by thumb print/password."));
    check(options, o, "chkResultsUpdateByRad", QStringLiteral("Results are only verified by Radiologist."));
    check(options, o, "chkResultDirectPrint", QStringLiteral("Direct Print (No Result Print Preview) *"));
    check(options, o, "chkResultPrintOptions", QStringLiteral("Show Print Options *"));
    check(options, o, "chkResultInsertExam", QStringLiteral("Insert Procedure Name in Result Entry *"));
    check(options, o, "chkAutoPacs", QStringLiteral("Auto-show PACS *"));
    auto* edits = new QGridLayout;
    ui::addRow(edits, QStringLiteral("No. o&f Result Edits:"), box(options, "txtResultEdit", nullptr, 60));
    o->addLayout(edits);
    grid->addWidget(options, 0, 0, 2, 1);

    auto* font = new QGroupBox(QStringLiteral("Default Font"), tab);
    auto* f = new QGridLayout(font);
    auto* fontName = box(font, "txtFont", nullptr, 180);
    auto* fontSize = box(font, "txtFontSize", nullptr, 60);
    // Typing is shut off so that the font changes only through cmdFont_Click(), which writes the
    // model. refresh() can still set the text, as read-only stops the user and not the program.
    fontName->setReadOnly(true);
    fontSize->setReadOnly(true);
    ui::addRow(f, QStringLiteral("Font"), fontName);
    ui::addRow(f, QStringLiteral("Font Size"), fontSize);
    auto* chooseFont = ui::make<QPushButton>(font, "cmdFont", "...");
    chooseFont->setToolTip(QStringLiteral("Choose the font of result texts"));
    f->addWidget(chooseFont, 0, 2);
    connect(chooseFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    grid->addWidget(font, 0, 1);

    fraSyngo = ui::make<QGroupBox>(tab, "fraSyngo", "Syngo PACS Setup");
    auto* s = new QGridLayout(fraSyngo);
    ui::addRow(s, QStringLiteral("PATH(exe) :"), box(fraSyngo, "txtPACSPath", nullptr, 0));
    ui::addRow(s, QStringLiteral("PATH(vbs) :"), box(fraSyngo, "txtPACSPathVbs", nullptr, 0));
    ui::addRow(s, QStringLiteral("Username:"), box(fraSyngo, "txtPACSUsername", nullptr, 0));
    auto* password = box(fraSyngo, "txtPACSPassword", nullptr, 0);
    password->setEchoMode(QLineEdit::Password);
    ui::addRow(s, QStringLiteral("Pasword:"), password);
    auto* savePacsButton = ui::make<QPushButton>(fraSyngo, "Command1", "Save Syngo Pacs Setup");
    s->addWidget(savePacsButton, s->rowCount(), 1);
    connect(savePacsButton, &QPushButton::clicked, this, [this] { savePacs(); });
    grid->addWidget(fraSyngo, 1, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

QWidget* frmSetup::mappingTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* frame = new QGroupBox(QStringLiteral("Assign Revenue Code For Each Section"), tab);
    auto* g = new QGridLayout(frame);
    // The labels go by position with revenueBoxes(), in an order that differs from that of the
    // section options: CT-Scan comes second here and third there. Moving a label alone would put
    // it beside another section's code.
    const char* labels[] = {"X-Ray", "CT-Scan", "Ultrasound", "MRI", "OB Ultrasound", "Nuclear", "Mammography"};
    static const QRegularExpression xrayKeys(QStringLiteral("[A-Za-z0-9]*"));
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = setup::SetupEditorModel::revenueBoxes()[i].toLatin1();
        auto* b = box(frame, name.constData(), i == 0 ? &xrayKeys : nullptr, 90);
        ui::addRow(g, QLatin1String(labels[i]), b);
        // Ids are kept in capitals, as typed.
        connect(b, &QLineEdit::textEdited, b, [b](const QString& t) {
            // This handler answers textEdited, which comes only from the user's typing, so the
            // setText() below does not start it again.
            if (t != t.toUpper()) {
                // setText() moves the cursor to the end. Putting it back lets the user go on in
                // the middle of a code: typing b between A and C gives ABC with the cursor still
                // after the B.
                const int at = b->cursorPosition();
                b->setText(t.toUpper());
                b->setCursorPosition(at);
            }
        });
    }
    layout->addWidget(frame);
    layout->addWidget(ui::make<QLabel>(tab, "lblMapping",
                                       "A changed revenue code takes effect when the program is started again. A "
                                       "code that saved requests or settings use cannot be changed."));
    layout->addStretch();
    return tab;
}

QWidget* frmSetup::securityTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::make<QCheckBox>(tab, "chkAutoLock", "Execute &Auto-Lock in"));
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,4}"));
    row->addWidget(box(tab, "txtAutoLock", &digits, 60));
    row->addWidget(new QLabel(QStringLiteral("mins."), tab));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return tab;
}

// Connects the widgets by type and tells the special ones apart by object name. Boxes and options
// use clicked, which setChecked() does not send, so a refresh() is not reported back as a user's
// choice. It is to run once: a second run would connect everything twice.
void frmSetup::wire()
{
    for (QCheckBox* b : findChildren<QCheckBox*>()) {
        if (b->objectName() == u"chkNotify") {
            // Stored the moment it is clicked, Save or not.
            connect(b, &QCheckBox::clicked, this, [this](bool on) {
                workstation::notifyOnIntro.set(on);
                // The model is told as well, so that a later refresh() does not set the box back
                // to its old state.
                model_.click(QStringLiteral("chkNotify"), on);
            });
            continue;
        }
        connect(b, &QCheckBox::clicked, this, [this, b](bool on) {
            model_.click(b->objectName(), on);
            refresh();
        });
    }
    for (QRadioButton* o : findChildren<QRadioButton*>()) {
        // indexOf() gives -1 for an option that is not a section, and those go to the model below.
        // A section option does not: it switches the session's section and reloads the form.
        const int section = setup::SetupEditorModel::departmentOptions().indexOf(o->objectName());
        if (section >= 0) {
            connect(o, &QRadioButton::clicked, this, [this, section] { optDepartment_Click(section); });
            continue;
        }
        // Reports true whatever the button now shows. With Qt's exclusivity off, clicking an
        // option that is already on turns it off on the screen; the model still gets true, and
        // refresh() draws the group as the model has it.
        connect(o, &QRadioButton::clicked, this, [this, o] {
            model_.click(o->objectName(), true);
            refresh();
        });
    }
    // textChanged, unlike textEdited, also fires for text set by the program. While refresh() is
    // writing, loading_ keeps the model's own texts from coming back to it.
    for (QLineEdit* b : findChildren<QLineEdit*>()) {
        connect(b, &QLineEdit::textChanged, this, [this, b](const QString& t) {
            if (!loading_)
                model_.setText(b->objectName(), t);
        });
        // Only these boxes are watched, and eventFilter() counts on it: a line edit other than
        // txtAutoLock is treated there as a revenue code.
        if (b->objectName() == u"txtAutoLock" || setup::SetupEditorModel::revenueBoxes().contains(b->objectName()))
            b->installEventFilter(this);
    }
}

// Checks a watched box as it loses the focus. loading_ keeps it quiet while refresh() fills the
// boxes, and isVisible() while the form is not on the screen.
bool frmSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box whose value cannot stand keeps the focus there.
    if (event->type() == QEvent::FocusOut && !loading_ && isVisible()) {
        auto* b = qobject_cast<QLineEdit*>(watched);
        const QString name = b ? b->objectName() : QString();
        QString message;
        // The minutes matter only while auto-lock is checked. toInt() gives 0 for an empty box, so
        // empty and 0 are refused and 1 is the lowest value let through. A revenue box is refused
        // when it holds nothing but blanks.
        if (name == u"txtAutoLock" && model_.checked(QStringLiteral("chkAutoLock")) && b->text().trimmed().toInt() < 1)
            message = QStringLiteral("Invalid value for autolock time!");
        else if (b && name != u"txtAutoLock" && b->text().trimmed().isEmpty())
            message = QStringLiteral("Invalid Revenue Code");
        if (!message.isEmpty()) {
            ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Warning);
            b->setFocus();
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetup::refresh()
{
    // Besides the text handlers this also silences eventFilter(): disabling the box that has the
    // focus takes the focus away, and the user would be told of an invalid value in the middle of
    // a refresh.
    loading_ = true;
    for (auto it = model_.controls().constBegin(); it != model_.controls().constEnd(); ++it) {
        QWidget* w = findChild<QWidget*>(it.key());
        // A control of the model that has no widget of its name is passed over.
        if (!w)
            continue;
        const QSignalBlocker block(w);
        // Line edits are written only where the text differs, as setText() moves the cursor to the
        // end and drops a selection. A widget that is neither a button nor a line edit gets its
        // enabled state and nothing else.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setChecked(it->checked);
        else if (auto* t = qobject_cast<QLineEdit*>(w); t && t->text() != it->text)
            t->setText(it->text);
        w->setEnabled(it->enabled);
    }
    loading_ = false;
}

// Loads the model for the section the session holds and shows it. Returns false, with the widgets
// not refreshed, when the database cannot be read. optDepartment_Click() and cmdSave_Click() do
// not look at the result; the error has been shown by then.
bool frmSetup::Form_Load()
{
    auto& s = session();
    try {
        const SectionInfo* sec = sectionByCode(s.gSectionCode);
        // revenueId is a pointer to a member: it says which field of the session holds that
        // section's id, so the id itself comes from the session and not from the section table. An
        // unknown section code gives an empty id.
        const QString revenueId = sec ? s.*sec->revenueId : QString();
        const auto row = setup::loadSetupRow(userDb(), revenueId);
        model_.load(s.gSectionCode, row, s, setup::loadWorkstationValues(userDb(), s.gWindowsUser));
        // Opening the editor brings these four up to date with the row.
        if (row) {
            // A section without a row leaves the four session values as they were. ResultEdit
            // becomes 0 when it is empty or not a number, as toInt() gives 0 then.
            s.gHMOFileNum = row->value(QStringLiteral("HMOFileNum"));
            s.gCashFileNum = row->value(QStringLiteral("CashFileNum"));
            s.gVelmoraFileNum = row->value(QStringLiteral("VelmoraFileNum"));
            s.gResultEdit = row->value(QStringLiteral("ResultEdit")).toInt();
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section's settings could not be read."), e);
        return false;
    }
    refresh();
    fraSyngo->setVisible(s.gSiteCode == u"YQW");
    // A change of section and a save come through here too, so both return to the General tab.
    SSTab1->setCurrentIndex(0);
    return true;
}

void frmSetup::optDepartment_Click(int index)
{
    auto& s = session();
    // The chosen section becomes the program's current section.
    try {
        // index is the option's place in its group, and the list gives the session field that
        // holds that section's revenue id. The switch has to come first, as the load on the next
        // line goes by the section id then in the session.
        StoredProcs::SwitchSection(s.*setupOptionSections()[size_t(index)]->revenueId);
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId, StoredProcs::MissingSetup::LeaveToCaller);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section's settings could not be read."), e);
    }
    // Runs after a failure as well. The click has already changed the option on the screen, and
    // loading again draws the form from the section the session really holds.
    Form_Load();
}

// Works in a fixed order: checks, approval, database, workstation, session, rights, log, reload.
// Each return before the database write leaves the edits in the form, to be corrected or saved
// again.
void frmSetup::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    if (const auto refused = model_.refusal()) {
        ui::MsgBox(refused->message, ui::Buttons::OK, ui::Icon::Warning);
        // A widget on a tab that is not in front cannot be shown with the focus, so its tab is
        // brought up first. A control outside the tabs leaves the current tab in front.
        for (int i = 0; i < SSTab1->count(); ++i)
            if (SSTab1->widget(i)->findChild<QWidget*>(refused->control))
                SSTab1->setCurrentIndex(i);
        if (auto* w = findChild<QWidget*>(refused->control))
            w->setFocus();
        return;
    }
    auto& s = session();
    // What the message says depends on what this save changed.
    const QString saved = settingsSavedMessage(model_);
    try {
        // With confirmation on, the approver confirms each save and is recorded.
        const std::optional<QString> administrator = ModFunc::ApproverWhereAsked(this, administrator_);
        // No value ends the save before anything is written. The test is on the optional and not
        // on its text, so an empty string goes on to the save.
        if (!administrator)
            return;
        // One object serves both the write and the log line below, so the logged text is made from
        // the same data that was written.
        const setup::SetupSave save = setup::saveOf(model_, s, *administrator);
        setup::saveSectionSetup(userDb(), save);
        // Committed: the workstation's options and the session follow.
        setup::storeWorkstationValues(model_, s);
        setup::applySavedSetup(model_, s);
        ModFunc::ApplyUserRights();
        logPhrase(QStringLiteral("Saved Module Settings; SQLCommand - ") + setup::setupWriteText(save) +
                  QStringLiteral(";"));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The settings could not be saved; nothing of them was changed."), e);
        return;
    }
    // The file number now stored is the one the next save compares with.
    Form_Load();
    // The text was made before the save: Form_Load() has by now loaded the model again, and what
    // this save changed can no longer be asked of it.
    ui::MsgBox(saved, ui::Buttons::OK, ui::Icon::Information);
}

void frmSetup::cmdAddPicture_Click()
{
    const QString chosen =
        ui::ui().openFileName(QStringLiteral("Background Picture"), QStringLiteral("JPEG Files (*.jpg *.jpeg)"));
    // A cancelled choice keeps the earlier path, so the preview opens again with the picture
    // chosen before, or empty when there was none.
    if (!chosen.isEmpty())
        picturePath_ = chosen;
    // A file that holds no picture previews as empty; storing it is refused.
    const QPixmap picture = picturePath_.isEmpty() ? QPixmap() : QPixmap(picturePath_);
    // Fitted into the label's 320 by 180 with its proportions kept: a picture of 1600 by 1200 is
    // shown at 240 by 180. An empty pixmap is passed on unscaled and clears the label.
    imgPhoto->setPixmap(picture.isNull() ? picture : picture.scaled(imgPhoto->minimumSize(), Qt::KeepAspectRatio));
    pctPreview->setVisible(true);
}

// Hands over the path of the file and not the preview, which is scaled down. The preview stays
// open either way, after an error for another try and after a success until it is closed.
void frmSetup::storePicture()
{
    try {
        setup::storeBackgroundPicture(userDb(), picturePath_, administrator_);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The background picture could not be stored."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("The background picture has been stored."), ui::Buttons::OK, ui::Icon::Information);
}

// Asks for the font in a small dialog made on the spot. wire() ran when the form was built, so
// these boxes are not connected to the model, and cancelling leaves no trace there.
void frmSetup::cmdFont_Click()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmFont"));
    dialog.setWindowTitle(QStringLiteral("Default Font"));
    auto* grid = new QGridLayout(&dialog);
    auto* name = ui::make<QFontComboBox>(&dialog, "cboFont");
    name->setCurrentFont(QFont(model_.text(QStringLiteral("txtFont"))));
    auto* size = ui::make<QLineEdit>(&dialog, "txtSize");
    // One or two digits, with .0 or .5 after them if wanted: 10.5 can be typed, 10.25 and 100
    // cannot.
    size->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,2}(\\.[05])?")), size));
    size->setText(model_.text(QStringLiteral("txtFontSize")));
    ui::addRow(grid, QStringLiteral("&Font"), name);
    ui::addRow(grid, QStringLiteral("&Size"), size);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    grid->addWidget(buttons, grid->rowCount(), 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK with the size left empty counts as a cancel too, so the model does not get a font without
    // a size.
    if (ui::ui().showModal(&dialog) != QDialog::Accepted || size->text().trimmed().isEmpty())
        return; // cancelled: the font stays as it was
    // Only the model changes here. The font is stored with the other settings by cmdSave_Click(),
    // and refresh() shows it in the two read-only boxes.
    model_.setText(QStringLiteral("txtFont"), name->currentFont().family());
    model_.setText(QStringLiteral("txtFontSize"), size->text().trimmed());
    refresh();
}

// Stores the four PACS values on their own, apart from the Save button. They are read from the
// model, which wire() keeps in step with the typing.
void frmSetup::savePacs()
{
    try {
        setup::storePacsSettings(model_.text(QStringLiteral("txtPACSPath")), model_.text(QStringLiteral("txtPACSPathVbs")),
                                 model_.text(QStringLiteral("txtPACSUsername")),
                                 model_.text(QStringLiteral("txtPACSPassword")));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The PACS settings could not be saved."), e);
        return;
    }
    // The main window reads the viewer's settings once, as the program starts.
    ui::MsgBox(QStringLiteral("Settings has been successfully saved. \nThe PACS viewer's settings count from the next "
                              "start of the program."),
               ui::Buttons::OK, ui::Icon::Information);
    // Closes the form after a successful store; edits that Save has not stored are not kept. After
    // an error the form stays open.
    accept();
}

} // namespace talvir
