// The worklist's settings panel: search fields, list limit, order, colour
// coding and columns, stored per workstation by its "x".
#include "common/session.h"
#include "platform/ui/forms.h"
#include "worklist/frmstatuspatientlist_new.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir {

using namespace worklist;

namespace {

// The chosen colour is held in the label's palette and nowhere else, so the sample on screen and
// the value that cmdOKSettings_Click stores cannot differ.
QColor backgroundOf(const QLabel* l)
{
    return l->palette().color(QPalette::Window);
}

// A colour sample that opens the colour dialog when clicked; the colour is
// stored only by the panel's "x".
class ColourSample : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class handles the release first; the dialog then blocks here until it is
        // closed.
        QLabel::mouseReleaseEvent(event);
        const QColor chosen = QColorDialog::getColor(backgroundOf(this), this, QStringLiteral("Color"));
        // getColor returns an invalid colour when the dialog is cancelled, and the sample then
        // keeps its old one.
        if (chosen.isValid()) {
            QPalette p = palette();
            p.setColor(QPalette::Window, chosen);
            setPalette(p);
        }
    }
};

} // namespace

// Builds the panel hidden, as a child of the form. Just the column boxes and the interpretation
// box are filled from their settings here; cmdSettings_Click calls regSettings before each
// showing. The widgets belong to their Qt parents, so nothing is deleted by hand.
void frmStatusPatientList_New::buildSettingsPanel()
{
    fraMonitoringSettings = ui::make<QFrame>(this, "fraMonitoringSettings");
    fraMonitoringSettings->setFrameShape(QFrame::Box);
    fraMonitoringSettings->setLineWidth(2);
    // A child widget does not paint its own background by default. This panel lies over the form's
    // other widgets, which would show through without the fill.
    fraMonitoringSettings->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(fraMonitoringSettings);
    auto* head = new QHBoxLayout;
    auto* Label1 = ui::make<QLabel>(fraMonitoringSettings, "Label1",
                                    QStringLiteral("         Monitoring List Settings and Preferences"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    cmdOKSettings = ui::make<QPushButton>(fraMonitoringSettings, "cmdOKSettings", QStringLiteral("x"));
    cmdOKSettings->setFixedWidth(30);
    // In a dialog, an auto-default button can be pressed by Enter in another field. Here that
    // would store the settings and close the panel.
    cmdOKSettings->setAutoDefault(false);
    head->addWidget(Label1, 1);
    head->addWidget(cmdOKSettings);
    layout->addLayout(head);

    chkPatientListAutoSearch = ui::make<QCheckBox>(fraMonitoringSettings, "chkPatientListAutoSearch",
                                                   QStringLiteral("Enable auto search and refresh"));
    chkPatientListAutoSearch->setToolTip(
        QStringLiteral("This Enables the patientlist form to AUTOSEARCH, when loading form and typing of keywords, and "
                       "AUTOREFRESH,when after drafting or verfying result. (UNCHECK IF NETWORK CONNECTION PROBLEM)"));
    layout->addWidget(chkPatientListAutoSearch);
    auto* colours = new QGridLayout;
    chkEmail = ui::make<QCheckBox>(fraMonitoringSettings, "chkEmail", QStringLiteral("Enable Email Color Coding"));
    lblEmailColor = new ColourSample(fraMonitoringSettings);
    lblEmailColor->setObjectName(QStringLiteral("lblEmailColor"));
    chkImageAvail = ui::make<QCheckBox>(fraMonitoringSettings, "chkImageAvail", QStringLiteral("With Image Color"));
    lblImageAvailColor = new ColourSample(fraMonitoringSettings);
    lblImageAvailColor->setObjectName(QStringLiteral("lblImageAvailColor"));
    for (QWidget* w : std::initializer_list<QWidget*>{chkImageAvail, lblImageAvailColor})
        w->setToolTip(QStringLiteral("Images at PACS are available"));
    // The samples show their colour through the palette's Window role, which a label paints only
    // with the background fill switched on. The fixed size is needed because they have no text to
    // give them one.
    for (QLabel* l : {lblEmailColor, lblImageAvailColor}) {
        l->setFixedSize(40, 16);
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Box);
        l->setCursor(Qt::PointingHandCursor);
    }
    colours->addWidget(chkEmail, 0, 0);
    colours->addWidget(lblEmailColor, 0, 1);
    colours->addWidget(ui::make<QLabel>(fraMonitoringSettings, "Label2", QStringLiteral("- Color")), 0, 2);
    colours->addWidget(chkImageAvail, 1, 0);
    colours->addWidget(lblImageAvailColor, 1, 1);
    colours->addWidget(ui::make<QLabel>(fraMonitoringSettings, "Label3", QStringLiteral("- Color")), 1, 2);
    // The empty fourth column takes the spare width, which keeps the boxes and samples together at
    // the left.
    colours->setColumnStretch(3, 1);
    layout->addLayout(colours);

    auto* row = new QHBoxLayout;
    auto* fraColumn = ui::make<QGroupBox>(fraMonitoringSettings, "fraColumn", QStringLiteral("Show columns - LIST"));
    auto* columns = new QGridLayout(fraColumn);
    // Box i belongs to the i-th entry of columnChoices(). The loops that load and store the ticks
    // count the same way, so all three depend on that order staying the same, and columnBoxes must
    // have room for every entry.
    int i = 0;
    for (const ColumnChoice& c : columnChoices()) {
        columnBoxes[static_cast<size_t>(i)] =
            ui::make<QCheckBox>(fraColumn, QLatin1String(c.checkBox), QLatin1String(c.caption));
        // The boxes fill downwards, eight to a column: box 10 goes to row 10 % 8 = 2, column 10 /
        // 8 = 1.
        columns->addWidget(columnBoxes[static_cast<size_t>(i)], i % 8, i / 8);
        ++i;
    }
    row->addWidget(fraColumn);

    auto* side = new QVBoxLayout;
    auto* Frame9 = ui::make<QGroupBox>(fraMonitoringSettings, "Frame9", QStringLiteral("Number of Result"));
    auto* limit = new QVBoxLayout(Frame9);
    mnuSelectAll = ui::make<QRadioButton>(Frame9, "mnuSelectAll", QStringLiteral("ALL"));
    mnuTop100 = ui::make<QRadioButton>(Frame9, "mnuTop100", QStringLiteral("Top 100"));
    mnuTop200 = ui::make<QRadioButton>(Frame9, "mnuTop200", QStringLiteral("Top 200"));
    // Radio buttons with the same parent exclude each other, so these three must stay children of
    // Frame9 to form one choice.
    for (QRadioButton* b : {mnuSelectAll, mnuTop100, mnuTop200})
        limit->addWidget(b);
    side->addWidget(Frame9);
    auto* Frame8 = ui::make<QGroupBox>(fraMonitoringSettings, "Frame8", QStringLiteral("Order By - LIST"));
    auto* order = new QVBoxLayout(Frame8);
    auto* Frame6 = ui::make<QGroupBox>(Frame8, "Frame6", QStringLiteral("field"));
    auto* fields = new QVBoxLayout(Frame6);
    // The index is the stored value: 1 orders by name and 0 by transaction date, as
    // cmdOKSettings_Click writes them. The loop below adds the buttons by index, so the date
    // stands first on screen although it is made second.
    optOrderByFieldName[1] = ui::make<QRadioButton>(Frame6, ui::indexed(QStringLiteral("optOrderByFieldName"), 1),
                                                    QStringLiteral(" Lastname, FirstName, Middlename "));
    optOrderByFieldName[0] = ui::make<QRadioButton>(Frame6, ui::indexed(QStringLiteral("optOrderByFieldName"), 0),
                                                    QStringLiteral(" Transdate "));
    for (QRadioButton* b : optOrderByFieldName) {
        b->setToolTip(QStringLiteral("Edit caption Proper field name"));
        fields->addWidget(b);
    }
    order->addWidget(Frame6);
    // The direction buttons get a parent of their own. They exclude each other there,
    // independently of the field buttons in Frame6.
    auto* direction = new QWidget(Frame8);
    auto* directions = new QVBoxLayout(direction);
    directions->setContentsMargins(0, 0, 0, 0);
    // Here too the index matches the stored value, 1 for descending and 0 for ascending.
    optOrderBy[1] =
        ui::make<QRadioButton>(direction, ui::indexed(QStringLiteral("optOrderBy"), 1), QStringLiteral("Descending"));
    optOrderBy[0] =
        ui::make<QRadioButton>(direction, ui::indexed(QStringLiteral("optOrderBy"), 0), QStringLiteral("Ascending"));
    directions->addWidget(optOrderBy[1]);
    directions->addWidget(optOrderBy[0]);
    order->addWidget(direction);
    side->addWidget(Frame8);
    row->addLayout(side);

    auto* Frame7 = ui::make<QGroupBox>(fraMonitoringSettings, "Frame7", QStringLiteral("Show Search Fields"));
    auto* shown = new QVBoxLayout(Frame7);
    CheckByInterpretation = ui::make<QCheckBox>(Frame7, "CheckByInterpretation", QStringLiteral("Interpretation"));
    CheckByExam = ui::make<QCheckBox>(Frame7, "CheckByExam", QStringLiteral("by Exam"));
    mnuGrouping = ui::make<QCheckBox>(Frame7, "mnuGrouping", QStringLiteral("Exam Grouping by"));
    mnuGrouping->setToolTip(QStringLiteral("Search by stat/special OR routine/regular"));
    mnuHospNum = ui::make<QCheckBox>(Frame7, "mnuHospNum", QStringLiteral("Hosp Num"));
    mnuResidentDoctor = ui::make<QCheckBox>(Frame7, "mnuResidentDoctor", QStringLiteral("Resident"));
    mnuResidentDoctor->setToolTip(QStringLiteral("Resident / Draft"));
    mnuAccession = ui::make<QCheckBox>(Frame7, "mnuAccession", QStringLiteral("Accession"));
    for (QCheckBox* b : {CheckByInterpretation, CheckByExam, mnuGrouping, mnuHospNum, mnuResidentDoctor, mnuAccession})
        shown->addWidget(b);
    row->addWidget(Frame7);
    layout->addLayout(row);
    fraMonitoringSettings->adjustSize();
    fraMonitoringSettings->hide();

    // The column boxes and the report-body option as stored.
    i = 0;
    // Must follow the same order as the loop that made the boxes, since the position alone links a
    // box to its choice.
    for (const ColumnChoice& c : columnChoices())
        columnBoxes[static_cast<size_t>(i++)]->setChecked(columnBoxTicked(c));
    CheckByInterpretation->setChecked(checkByInterpretation.get());

    connect(cmdOKSettings, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdOKSettings_Click);
    // This box is stored at once, without waiting for the "x". The clicked signal comes from a
    // user's click and not from setChecked, so filling the box from code does not write the
    // setting back.
    connect(chkPatientListAutoSearch, &QCheckBox::clicked, this, [](bool on) { autoSearch.set(on); });
}

void frmStatusPatientList_New::cmdSettings_Click()
{
    // Runs before the panel is measured and shown.
    regSettings();
    fraMonitoringSettings->adjustSize();
    // Centres the panel and relies on the size set just above: on a form 1000 wide, a panel 600
    // wide starts at 200. It is worked out at each opening because the form may have been resized.
    fraMonitoringSettings->move((width() - fraMonitoringSettings->width()) / 2,
                                (height() - fraMonitoringSettings->height()) / 2);
    // Brings the panel above its sibling widgets, which could otherwise cover it.
    fraMonitoringSettings->raise();
    fraMonitoringSettings->show();
    chkPatientListAutoSearch->setFocus();
}

// Closing the panel with the "x" is what saves it: each choice goes to its setting or to its
// matching control on the form, and regSettings runs once all are stored.
void frmStatusPatientList_New::cmdOKSettings_Click()
{
    fraMonitoringSettings->hide();
    setChecked(searchByHospNum, mnuHospNum->isChecked());
    // worklistStatement has no on/off flag for the hospital number, resident or accession and goes
    // by their text alone. Unticking one of these boxes therefore also empties its field.
    if (!mnuHospNum->isChecked())
        txtHospNum->clear();
    setChecked(searchByResident, mnuResidentDoctor->isChecked());
    if (!mnuResidentDoctor->isChecked())
        txtResidentID->clear();
    setChecked(searchByAccession, mnuAccession->isChecked());
    if (!mnuAccession->isChecked())
        txtAccession->clear();
    setChecked(groupBy, mnuGrouping->isChecked());
    // The letters are the ones rowLimit reads: "A" for no limit, "B" for 100, "C" for 200. With no
    // button checked the result is "C".
    const QString limit = mnuSelectAll->isChecked() ? QStringLiteral("A")
                          : mnuTop100->isChecked()  ? QStringLiteral("B")
                                                    : QStringLiteral("C");
    selectAll.set(limit);
    // With neither button checked this stores "0", the transaction date; the direction below falls
    // back to "1", descending.
    orderFields.set(optOrderByFieldName[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    orderBy.set(optOrderBy[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    int i = 0;
    // Pairs boxes and choices by position, as buildSettingsPanel made them.
    for (const ColumnChoice& c : columnChoices())
        storeColumnChoice(c, columnBoxes[static_cast<size_t>(i++)]->isChecked());
    checkByInterpretation.set(CheckByInterpretation->isChecked());
    // The column choices are already stored when this runs; keep it after the loop above.
    FormatGridColumns();
    enableEmailColorCoding.set(chkEmail->isChecked());
    enableWithImageColorCoding.set(chkImageAvail->isChecked());
    // The colour is read back from the sample's palette and stored as a number, whether or not its
    // colour coding is ticked, so a choice survives switching the coding off.
    emailColor.set(numberOfColor(backgroundOf(lblEmailColor)));
    withImageColor.set(numberOfColor(backgroundOf(lblImageAvailColor)));
    searchByExam.set(CheckByExam->isChecked());
    // Stays last, so that it runs with every setting above already stored.
    regSettings();
}

} // namespace talvir
