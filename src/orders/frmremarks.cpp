/*
 * Collects the specimen, examination type, remarks and patient state for one laboratory exam and
 * hands them back as a single LabRemarks value. The constructor lays out the widgets and connects
 * their signals. Form_Load then reads the server clock, the exam's specimens and its stat flag, so
 * it has to run before the dialog is shown. The specimen goes into result_ as soon as it is loaded
 * or picked, while the remaining answers are copied from the widgets in Command1_Click. That
 * method also sets entered_, which lets the caller tell an Enter from a dialog closed some other
 * way.
 */
#include "orders/frmremarks.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/admissionchecks.h"
#include "lookups/labchecks.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace talvir::orders {

namespace {
// A caption's position in these two lists is the id kept in ProgramState: "Post-Dialysis" is 2
// because it stands third. Form_Load selects by that number and Command1_Click writes it back, so
// reordering the captions would change the meaning of ids already held.
const QStringList kTransplant{QStringLiteral("Non-Transplant"), QStringLiteral("Transplant")};
const QStringList kDialysis{QStringLiteral("None"), QStringLiteral("Pre-Dialysis"), QStringLiteral("Post-Dialysis")};
} // namespace

frmRemarks::frmRemarks(const QString& examId, const ProgramState& state, QWidget* parent)
    : QDialog(parent), examId_(examId.trimmed())
{
    setObjectName(QStringLiteral("frmRemarks"));
    setWindowTitle(QStringLiteral("Remarks"));
    setModal(true);
    // Form_Load selects the two status boxes from this state, and a dialog closed without Enter
    // returns it unchanged.
    result_.state = state;

    auto* fraSpecimen = new QGroupBox(QStringLiteral("Specimen"), this);
    fraSpecimen->setObjectName(QStringLiteral("fraSpecimen"));
    lblSpecimen = ui::make<QLabel>(fraSpecimen, ui::indexed(QStringLiteral("lblSpecimen"), 1));
    lblSpecimen->setAutoFillBackground(true);
    lblSpecimen->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; padding: 2px; }"));
    cmdSpecimen = ui::make<QPushButton>(fraSpecimen, "cmdSpecimen", "...");
    // Push buttons in a QDialog are auto-default unless told otherwise, and the Enter key in an
    // edit box could then press this one.
    cmdSpecimen->setAutoDefault(false);
    cmdSpecimen->setMaximumWidth(32);
    auto* sp = new QHBoxLayout(fraSpecimen);
    sp->addWidget(lblSpecimen, 1);
    sp->addWidget(cmdSpecimen);

    Picture1 = ui::make<QWidget>(this, "Picture1");
    auto* pic = new QVBoxLayout(Picture1);
    pic->setContentsMargins(0, 0, 0, 0);
    pic->addWidget(new QLabel(QStringLiteral("Click on the list to Select a Specimen"), Picture1));
    mshflexSpecimen = ui::make<QTableWidget>(Picture1, "mshflexSpecimen");
    mshflexSpecimen->setColumnCount(3);
    mshflexSpecimen->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("List of Specimens")});
    // Column 1 carries the specimen code that chooseSpecimen reads back. Column 0 gets no items at
    // all, so reading an item from it would give a null pointer.
    mshflexSpecimen->setColumnHidden(0, true);
    mshflexSpecimen->setColumnHidden(1, true);
    mshflexSpecimen->horizontalHeader()->setStretchLastSection(true);
    mshflexSpecimen->verticalHeader()->hide();
    mshflexSpecimen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mshflexSpecimen->setSelectionBehavior(QAbstractItemView::SelectRows);
    mshflexSpecimen->setMinimumHeight(110);
    pic->addWidget(mshflexSpecimen);
    Picture1->hide();

    auto* type = new QGroupBox(QStringLiteral("Examination Type"), this);
    auto* tg = new QGridLayout(type);
    const char* captions[3] = {"Routine", "Stat", "Schedule"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] =
            ui::make<QRadioButton>(type, ui::indexed(QStringLiteral("Option1"), i), QString::fromLatin1(captions[i]));
        tg->addWidget(Option1[size_t(i)], i, 0);
        // clicked comes from the user's click and not from setChecked. Code that selects a type
        // itself therefore has to call Option1_Click as well when the pickers must follow.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    DTPicker1 = ui::make<QDateEdit>(type, "DTPicker1");
    DTPicker1->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    DTPicker1->setCalendarPopup(true);
    DTPicker2 = ui::make<QTimeEdit>(type, "DTPicker2");
    DTPicker2->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    tg->addWidget(new QLabel(QStringLiteral("Schedule Date"), type), 0, 1);
    tg->addWidget(DTPicker1, 0, 2);
    tg->addWidget(new QLabel(QStringLiteral("ScheduleTime"), type), 1, 1);
    tg->addWidget(DTPicker2, 1, 2);
    DTPicker1->setEnabled(false);
    DTPicker2->setEnabled(false);

    chkAMPickUp = ui::make<QCheckBox>(this, "chkAMPickUp", "In AM Pick UP");
    chkPortable = ui::make<QCheckBox>(this, "chkPortable", "Use Portable Machine");
    chkPortable->setVisible(false); // only the imaging departments' requests use it
    txtRemarks = ui::make<QLineEdit>(this, "txtRemarks");
    // QLineEdit applies this limit to setText too, so schedule and AM pick-up texts are also cut
    // at 100 characters.
    txtRemarks->setMaxLength(100);
    ModFunc::InstallKeyFilter(txtRemarks, ModFunc::UpperKeyAscii);

    auto* status = new QGroupBox(QStringLiteral("Patient's Status"), this);
    auto* sg = new QGridLayout(status);
    cboTransplant = ui::make<QComboBox>(status, "cboTransplant");
    cboTransplant->addItems(kTransplant);
    cboDialysis = ui::make<QComboBox>(status, "cboDialysis");
    cboDialysis->addItems(kDialysis);
    ui::addRow(sg, QStringLiteral("Transplant"), cboTransplant);
    ui::addRow(sg, QStringLiteral("Dialysis"), cboDialysis);

    lblDept = ui::make<QLabel>(this, "lblDept");
    lblLBExamID = ui::make<QLabel>(this, "lblLBExamID");
    Command1 = ui::make<QPushButton>(this, "Command1", "Enter");
    Command1->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(lblDept);
    head->addWidget(lblLBExamID);
    head->addStretch();
    layout->addLayout(head);
    layout->addWidget(fraSpecimen);
    layout->addWidget(Picture1);
    layout->addWidget(type);
    layout->addWidget(chkAMPickUp);
    layout->addWidget(new QLabel(QStringLiteral("Remarks ( Excluding Additional Requests )"), this));
    layout->addWidget(txtRemarks);
    layout->addWidget(status);
    layout->addWidget(chkPortable);
    layout->addLayout(ui::buttonRow({Command1}));
    resize(460, 520);
    ui::setTabOrder({cmdSpecimen, Option1[0], Option1[1], Option1[2], DTPicker1, DTPicker2, chkAMPickUp, txtRemarks,
                     cboTransplant, cboDialysis, Command1});
    ModFunc::ApplyColorScheme(this, {}, {});

    connect(cmdSpecimen, &QPushButton::clicked, this, &frmRemarks::cmdSpecimen_Click);
    connect(mshflexSpecimen, &QTableWidget::cellClicked, this, [this](int row, int) { chooseSpecimen(row); });
    connect(chkAMPickUp, &QCheckBox::clicked, this, &frmRemarks::chkAMPickUp_Click);
    connect(Command1, &QPushButton::clicked, this, &frmRemarks::Command1_Click);
    // Keeps the remarks in step with the two pickers. The test for Schedule matters because
    // Form_Load also sets the pickers, and without it opening the dialog would put a schedule text
    // into the remarks.
    const auto schedule = [this] {
        if (Option1[2]->isChecked())
            txtRemarks->setText(scheduleRemarks(DTPicker1->date(), DTPicker2->time()));
    };
    connect(DTPicker1, &QDateEdit::dateChanged, this, schedule);
    connect(DTPicker2, &QTimeEdit::timeChanged, this, schedule);
}

void frmRemarks::Form_Load()
{
    lblDept->setText(QStringLiteral("LB"));
    const QDateTime now = userDb().serverNow();
    DTPicker1->setDate(now.date());
    DTPicker2->setTime(now.time());
    lblLBExamID->setText(examId_);
    // Just the id "1" selects Transplant; an empty or other id shows Non-Transplant.
    cboTransplant->setCurrentIndex(result_.state.transplantId == QLatin1String("1") ? 1 : 0);
    // Text that is no number reads as 0 and the clamp keeps the index inside the list: an empty id
    // shows None, and "7" shows Post-Dialysis.
    cboDialysis->setCurrentIndex(std::clamp(result_.state.dialysisId.toInt(), 0, 2));
    try {
        // The exam's own specimen, or the list of its specimens to pick from.
        const db::Result specimens = labSpecimens(userDb(), examId_);
        // Must be set before cmdSpecimen_Click below, which decides by it whether the list opens.
        // With several specimens no id is chosen here, so Command1_Click refuses until the clerk
        // picks one.
        severalSpecimens_ = specimens.size() > 1;
        if (specimens.empty()) {
            // "0" is a real answer and not a blank: together with the text "None" it passes the
            // specimen test in Command1_Click.
            result_.specimenId = QStringLiteral("0");
            lblSpecimen->setText(QStringLiteral("None"));
        } else if (specimens.size() == 1) {
            result_.specimenId = specimens.first().text(QStringLiteral("Code"));
            lblSpecimen->setText(specimens.first().text(QStringLiteral("Description")));
        }
        cmdSpecimen_Click();
        const ExamType t = examTypeOf(checks::labExamStat(userDb(), examId_).value_or(QString()),
                                      userDb().serverNow(), false);
        // An exam without a stat flag starts as Routine and leaves both Routine and Stat open to
        // choice.
        if (checks::labExamStat(userDb(), examId_))
            applyExamType(t);
        else
            Option1[0]->setChecked(true);
    } catch (const std::exception& e) {
        // If the specimens themselves could not be read, the specimen id is still empty and
        // Command1_Click will not accept the dialog.
        ui::ui().showError(QStringLiteral("The exam's specimens and examination type could not be read."), e);
        Option1[0]->setChecked(true);
    }
    // Records the type already at load, because the caller reads result() even when the dialog is
    // closed without Enter.
    result_.stat = Option1[1]->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

// Applies what the exam permits and preselects Stat or Routine; Schedule is left as it is. The
// direct call to Option1_Click shuts the date and time pickers, since setChecked does not emit
// clicked.
void frmRemarks::applyExamType(const ExamType& t)
{
    Option1[0]->setEnabled(t.routineEnabled);
    Option1[1]->setEnabled(t.statEnabled);
    Option1[t.stat ? 1 : 0]->setChecked(true);
    Option1_Click(t.stat ? 1 : 0);
}

// Fills and opens the specimen list, or hides it when there is nothing to choose between. It
// serves the "..." button, the first load and a refused Enter alike.
void frmRemarks::cmdSpecimen_Click()
{
    // Emptied first, as the rows below are appended and a second press would otherwise list the
    // specimens twice.
    mshflexSpecimen->setRowCount(0);
    if (!severalSpecimens_) {
        Picture1->hide();
        return;
    }
    const db::Result specimens = labSpecimens(userDb(), examId_);
    for (const db::Row& r : specimens) {
        const int row = mshflexSpecimen->rowCount();
        mshflexSpecimen->insertRow(row);
        mshflexSpecimen->setItem(row, 1, new QTableWidgetItem(r.text(QStringLiteral("Code"))));
        mshflexSpecimen->setItem(row, 2, new QTableWidgetItem(r.text(QStringLiteral("Description"))));
    }
    Picture1->show();
}

void frmRemarks::chooseSpecimen(int row)
{
    if (row < 0 || row >= mshflexSpecimen->rowCount())
        return;
    // The id and the label change together because Command1_Click requires both to be filled.
    result_.specimenId = mshflexSpecimen->item(row, 1)->text();
    lblSpecimen->setText(mshflexSpecimen->item(row, 2)->text());
    Picture1->hide();
}

void frmRemarks::Option1_Click(int index)
{
    const bool schedule = index == 2;
    DTPicker1->setEnabled(schedule);
    DTPicker2->setEnabled(schedule);
    if (!schedule)
        return;
    // A schedule within the coming week, from the server's clock; its date
    // and time become the remarks, which stay as the schedule wrote them.
    const QDateTime now = userDb().serverNow();
    // Today and the seventh day after it are both allowed, which makes eight dates: opened on 10
    // March, the picker takes 10 to 17 March.
    DTPicker1->setMinimumDate(now.date());
    DTPicker1->setMaximumDate(now.date().addDays(7));
    DTPicker1->setDate(now.date());
    DTPicker2->setTime(now.time());
    // Written here as well as by the pickers' signals, because those fire just on a change: a
    // picker already showing today's date stays silent.
    txtRemarks->setText(scheduleRemarks(DTPicker1->date(), DTPicker2->time()));
    txtRemarks->setReadOnly(true);
}

// Ticking the box replaces the remarks with the pick-up text and forces Routine. Clearing it
// undoes this by asking for the exam's own stat flag again.
void frmRemarks::chkAMPickUp_Click()
{
    if (chkAMPickUp->isChecked()) {
        // The answer is used for its remarks alone, so no stat flag or time is passed; the buttons
        // are set by hand below.
        const ExamType t = examTypeOf(QString(), QDateTime(), true);
        txtRemarks->setText(t.remarks);
        Option1[1]->setEnabled(false);
        Option1[0]->setChecked(true);
        Option1_Click(0);
        return;
    }
    // Empties the whole box, including anything the clerk added to the pick-up text.
    txtRemarks->clear();
    // Stat is opened before the lookup, so it stays available when the exam has no flag or the
    // lookup fails. applyExamType may shut it again.
    Option1[1]->setEnabled(true);
    try {
        if (const auto flag = checks::labExamStat(userDb(), lblLBExamID->text().trimmed()))
            applyExamType(examTypeOf(*flag, userDb().serverNow(), false));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam's examination type could not be read."), e);
    }
}

void frmRemarks::Command1_Click()
{
    result_.portable = chkPortable->isChecked();
    // Both parts are needed: the id for the caller and the text for the clerk. On refusal
    // cmdSpecimen_Click opens the list again if the exam has several specimens.
    if (result_.specimenId.isEmpty() || lblSpecimen->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Select Specimen!"), ui::Buttons::OK, ui::Icon::Warning,
                   QStringLiteral("Message"));
        cmdSpecimen_Click();
        return;
    }
    result_.stat = Option1[1]->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    result_.remarks = txtRemarks->text();
    const QString transplant = cboTransplant->currentText().trimmed();
    // The caption's position becomes the id, so "Transplant" gives "1". A text that is not in the
    // list gives -1 and leaves the loaded id alone.
    if (const int i = int(kTransplant.indexOf(transplant)); i >= 0)
        result_.state.transplantId = QString::number(i);
    const QString dialysis = cboDialysis->currentText().trimmed();
    if (const int i = int(kDialysis.indexOf(dialysis)); i >= 0)
        result_.state.dialysisId = QString::number(i);
    result_.amPickUp = chkAMPickUp->isChecked();
    // Set on this path alone and before the dialog closes, because the caller asks entered() once
    // the modal call returns.
    entered_ = true;
    accept();
}

} // namespace talvir::orders
