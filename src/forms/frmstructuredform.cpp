/*
 * Runs the entry window for one structured form, building its pages, inputs and tab order from a
 * form description. Form_Load reads the request through openForm and fills the boxes; entry
 * gathers them again into a FormEntry, and save asks its questions and hands that entry to
 * saveForm, so the window itself writes no result. Three flags steer the flow: loading_ mutes
 * change signals while boxes are filled, dirty_ records unsaved edits, and closingSaved_ lets a
 * finished command close without the abandon question. The description chooses one of two frames,
 * and most handlers branch on older() first, because each frame has widgets the other does not
 * create. The order is construct, Form_Load, edit, save or print, close.
 */
#include "forms/frmstructuredform.h"
#include "forms/tickgroup.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "lookups/frmsearchradtech.h"
#include "platform/db/database.h"
#include "platform/settings/setting.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "resultentry/resultprinting.h"
#include "resultentry/resulttext.h"
#include "resultentry/verification.h"
#include "resultentry/verificationflow.h"
#include "users/frmdeletepassword.h"
#include "users/frmfingerprintscan.h"
#include "users/identity.h"
#include <QCheckBox>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvir::forms {

using namespace resultentry;

namespace {

const settings::Section kAutoSearching{"ZEZAZIVOVIVUVOR", "AUTOSEARCHING"};
// RefreshWorklist compares this with exactly "1"; with any other stored text the worklist is left
// as it is after closing.
const settings::Setting<QString> autoSearchEnabled{kAutoSearching, "ISENABLED", QStringLiteral("1")};

// Read-only with click focus: Tab passes these boxes by, yet a click still lets the user select
// and copy the text. Boxes made here are filled by code only, so they are not connected to
// markEdited.
QLineEdit* headerBox(QWidget* parent, const char* name)
{
    auto* b = ui::make<QLineEdit>(parent, QLatin1String(name));
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// First name, the middle initial with "." when there is one, last name.
QString nameWithInitial(const QString& first, const QString& middle, const QString& last)
{
    // "Ana", "Maria", "Cruz" gives "Ana M. Cruz". Only the middle name is trimmed, and when it is
    // blank the spaces on both sides of it remain.
    const QString m = middle.trimmed();
    return first + QStringLiteral(" ") + (m.isEmpty() ? QString() : m.left(1) + QStringLiteral(".")) +
           QStringLiteral(" ") + last;
}

} // namespace

// The layout is chosen once here and holds for the life of the window. The boxes stay empty until
// Form_Load runs. The object name is the form's own name, the same text Command1_Click gives the
// technologist picker as its indicator. As the window deletes itself on close, no pointer to it
// may be used afterwards.
frmStructuredForm::frmStructuredForm(const FormDescription& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(form_.formName);
    setWindowTitle(form_.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    if (older())
        buildOlderLayout();
    else
        buildLayout();
}

// Builds the newer frame from top to bottom. The pages must be built before the tab order is set,
// because buildInput fills enterOrder_ while buildPage runs.
void frmStructuredForm::buildLayout()
{
    auto* layout = new QVBoxLayout(this);

    // The request header and the sonologist.
    auto* pctEntry = ui::make<QFrame>(this, "pctEntry");
    pctEntry->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(pctEntry);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* Picture2 = ui::make<QWidget>(pctEntry, "Picture2");
    outer->addWidget(Picture2);
    auto* g = new QGridLayout(Picture2);
    g->setContentsMargins(0, 0, 0, 0);
    txtPatientName = headerBox(Picture2, "txtPatientName");
    txtHospitalNo = headerBox(Picture2, "txtHospitalNo");
    txtIDNum = headerBox(Picture2, "txtIDNum");
    txtRoomNum = headerBox(Picture2, "txtRoomNum");
    txtAgeSex = headerBox(Picture2, "txtAgeSex");
    txtRefPhysician = headerBox(Picture2, "txtRefPhysician");
    txtPatientAddress = headerBox(Picture2, "txtPatientAddress");
    txtDateVerified = headerBox(Picture2, "txtDateVerified");
    txtReason = headerBox(Picture2, "txtReason");
    txtSurgical = headerBox(Picture2, "txtSurgical");
    txtAdmDiagnosis = headerBox(Picture2, "txtAdmDiagnosis");
    dtpExamDate = ui::make<QDateTimeEdit>(Picture2, "dtpExamDate");
    dtpExamDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy hh:mm"));
    dtpExamDate->setCalendarPopup(true);
    // Each logical column takes two grid columns, caption then input: col 2 puts the label in grid
    // column 4 and the input in 5. The span counts grid columns from the input on, so the address
    // with span 5 covers columns 1 to 5, the full width of the three pairs.
    auto cell = [&](int row, int col, const QString& caption, QWidget* w, int span = 1) {
        auto* l = new QLabel(caption, Picture2);
        l->setBuddy(w);
        g->addWidget(l, row, col * 2);
        g->addWidget(w, row, col * 2 + 1, 1, span);
    };
    cell(0, 0, QStringLiteral("Patient Name :"), txtPatientName);
    cell(0, 1, QStringLiteral("Hospital No. :"), txtHospitalNo);
    cell(0, 2, QStringLiteral("Admission No. :"), txtIDNum);
    cell(1, 0, QStringLiteral("Age/Sex :"), txtAgeSex);
    cell(1, 1, QStringLiteral("Room No. :"), txtRoomNum);
    cell(1, 2, QStringLiteral("Exam Da&te "), dtpExamDate);
    cell(2, 0, QStringLiteral("Ref. Physician :"), txtRefPhysician);
    cell(2, 1, QStringLiteral("Verified Date "), txtDateVerified);
    cell(3, 0, QStringLiteral("Address :"), txtPatientAddress, 5);
    cell(4, 0, QStringLiteral("Reason for Imaging Requests :"), txtReason, 3);
    cell(5, 0, QStringLiteral("Surgical History :"), txtSurgical, 3);
    cell(6, 0, QStringLiteral("Admitting Diagnosis :"), txtAdmDiagnosis, 3);

    Label15 = ui::make<QLabel>(Picture2, "Label15", form_.sonologistLabel);
    QFont bold = Label15->font();
    bold.setBold(true);
    Label15->setFont(bold);
    txtRadiologist = headerBox(Picture2, "txtRadiologist");
    txtRadioID = ui::make<QLineEdit>(Picture2, "txtRadioID");
    txtRadioID->hide(); // the code lies under the name and is never shown
    cmdRadiologist = ui::make<QPushButton>(Picture2, "cmdRadiologist", QStringLiteral("..."));
    cmdRadiologist->setToolTip(QStringLiteral("Pick the sonologist"));
    cmdRadiologist->setMaximumWidth(36);
    auto* sono = new QHBoxLayout;
    sono->addWidget(txtRadiologist, 1);
    sono->addWidget(cmdRadiologist);
    g->addWidget(Label15, 7, 0, 1, 2, Qt::AlignRight);
    g->addLayout(sono, 7, 2, 1, 4);
    // These boxes and buttons exist only for a form with doctorRows, so Form_Load and entry test
    // the same flag before touching them.
    if (form_.doctorRows) {
        // The codes lie under the names and are never shown.
        const auto row = [&](int at, const char* label, const QString& caption, QLineEdit*& name, const char* nameObj,
                             QLineEdit*& code, const char* codeObj, QPushButton*& pick, const char* pickObj,
                             const QString& tip) {
            auto* l = ui::make<QLabel>(Picture2, label, caption);
            name = headerBox(Picture2, nameObj);
            code = ui::make<QLineEdit>(Picture2, codeObj);
            code->hide();
            pick = ui::make<QPushButton>(Picture2, pickObj, QStringLiteral("..."));
            pick->setToolTip(tip);
            pick->setMaximumWidth(36);
            l->setBuddy(pick);
            auto* line = new QHBoxLayout;
            line->addWidget(name, 1);
            line->addWidget(pick);
            g->addWidget(l, at, 0, 1, 2, Qt::AlignRight);
            g->addLayout(line, at, 2, 1, 4);
        };
        // The member names do not match the captions: txtRadTech and txtRadTechID hold the second
        // doctor, saved as the co-sonologist, while txtNucTechName and txtNucTechID hold the
        // technologist, saved as radTechId.
        row(8, "Label13", QStringLiteral("SECOND DOCTOR"), txtRadTech, "txtRadTech", txtRadTechID, "txtRadTechID",
            cmdRadCode, "cmdRadCode", QStringLiteral("Pick the second doctor"));
        row(9, "Label10_0", QStringLiteral("TECHNOLOGIST"), txtNucTechName, "txtNucTechName", txtNucTechID,
            "txtNucTechID", Command1, "Command1", QStringLiteral("Pick the technologist"));
        connect(cmdRadCode, &QPushButton::clicked, this, &frmStructuredForm::cmdRadCode_Click);
        connect(Command1, &QPushButton::clicked, this, &frmStructuredForm::Command1_Click);
    }
    layout->addWidget(pctEntry);

    // The pages of the description, then the remarks.
    tabResult = ui::make<QTabWidget>(this, "tabResult");
    // The tab index equals the page index that the fields carry in f.page, so pages must be added
    // in the description's order.
    for (int p = 0; p < form_.pages.size(); ++p)
        tabResult->addTab(buildPage(p), form_.pages[p].caption);
    auto* remarksPage = new QWidget;
    auto* rl = new QVBoxLayout(remarksPage);
    auto* fraRemarks = ui::make<QGroupBox>(remarksPage, "fraRemarks", QStringLiteral("REMARKS"));
    auto* fl = new QVBoxLayout(fraRemarks);
    txtRemarks = ui::make<QTextEdit>(fraRemarks, "txtRemarks");
    txtRemarks->setTabChangesFocus(true);
    fl->addWidget(txtRemarks);
    rl->addWidget(fraRemarks);
    tabResult->addTab(remarksPage, form_.remarksPage);
    layout->addWidget(tabResult, 1);
    // Both signals also fire when code sets the widget, as Form_Load does; markEdited ignores them
    // then because loading_ is set.
    connect(txtRemarks, &QTextEdit::textChanged, this, &frmStructuredForm::markEdited);
    connect(dtpExamDate, &QDateTimeEdit::dateTimeChanged, this, &frmStructuredForm::markEdited);

    cmdSave = ui::make<QPushButton>(this, "cmdSave", QStringLiteral("&Draft"));
    cmdSaveVerify = ui::make<QPushButton>(this, "cmdSaveVerify", QStringLiteral("&Verify"));
    cmdPrint1 = ui::make<QPushButton>(this, "cmdPrint1", form_.previewButton);
    cmdClose = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("E&xit"));
    layout->addLayout(ui::buttonRow({cmdSave, cmdSaveVerify, cmdPrint1, cmdClose}));
    connect(cmdSave, &QPushButton::clicked, this, &frmStructuredForm::cmdSave_Click);
    connect(cmdSaveVerify, &QPushButton::clicked, this, &frmStructuredForm::cmdSaveVerify_Click);
    connect(cmdPrint1, &QPushButton::clicked, this, &frmStructuredForm::cmdPrint1_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStructuredForm::cmdClose_Click);
    connect(cmdRadiologist, &QPushButton::clicked, this, &frmStructuredForm::cmdRadiologist_Click);

    // Tab and Enter move through the inputs in the description's order.
    QWidget* previous = dtpExamDate;
    // setTabOrder links one pair at a time and needs both widgets in the same window, so the chain
    // is made only after the pages have been added to the tab widget. previous carries the end of
    // the chain on to the remarks and the buttons.
    for (QWidget* w : enterOrder_) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{txtRemarks, cmdRadiologist, cmdSave, cmdSaveVerify, cmdPrint1,
                                                      cmdClose}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    resize(1040, 720);
}

// Turns the fields of one page into group boxes. Groups appear in the order in which the fields
// first name them, and fields of one group need not stand together in the description. The widget
// returned is the scroll area around the page, not the page content.
QWidget* frmStructuredForm::buildPage(int page)
{
    auto* content = new QWidget;
    auto* pageLayout = new QHBoxLayout(content);
    QList<QVBoxLayout*> pageColumns;
    // The page's own frame first, then the captioned frames, as the fields name them.
    QStringList groups;
    // Runs parallel to groups: entry g is the page column of the first field that named group g.
    // The pageColumn of later fields in the group has no effect.
    QList<int> groupColumns;
    for (const FieldDescription& f : form_.fields)
        if (f.page == page && !groups.contains(f.group)) {
            groups << f.group;
            groupColumns << f.pageColumn;
        }
    for (int g = 0; g < groups.size(); ++g) {
        const QString& group = groups[g];
        // Creates every column up to the one needed, so the index below is valid even when a
        // description skips one: a first group in column 2 makes columns 0, 1 and 2.
        while (pageColumns.size() <= groupColumns[g]) {
            pageColumns << new QVBoxLayout;
            pageLayout->addLayout(pageColumns.last(), 1);
        }
        auto* box = new QGroupBox(group, content);
        auto* columns = new QHBoxLayout(box);
        // One grid for each column inside the box; rows holds the next free row of the grid with
        // the same index, so the two lists must grow together.
        QList<QGridLayout*> grids;
        QList<int> rows;
        QHBoxLayout* line = nullptr; // the line the last input started or joined
        int lineAt = -1;
        QList<QHBoxLayout*> lines;   // lines to close with a stretch (no text of several lines in them)
        // Holds pointers into form_.fields, which must not be changed while the page is being
        // built. The list lets the loop look ahead to the next field of the same group.
        QList<const FieldDescription*> inGroup;
        for (const FieldDescription& f : form_.fields)
            if (f.page == page && f.group == group)
                inGroup << &f;
        for (int i = 0; i < inGroup.size(); ++i) {
            const FieldDescription& f = *inGroup[i];
            while (grids.size() <= f.column) {
                grids << new QGridLayout;
                rows << 0;
                columns->addLayout(grids.last(), 1);
            }
            QGridLayout* grid = grids[f.column];
            // A hidden field still gets its input, registered in inputs_, so its stored value is
            // shown into it and comes back out at the next save. It only takes no place in the
            // grid.
            QWidget* input = buildInput(f, box);
            if (f.hidden) {
                input->hide();
                continue;
            }
            if (!f.heading.isEmpty()) {
                auto* heading = new QLabel(f.heading, box);
                QFont font = heading->font();
                font.setBold(true);
                heading->setFont(font);
                grid->addWidget(heading, rows[f.column]++, 0, 1, 2);
                // A heading ends the current line, so the next field starts a new one below it
                // even when it is marked sameLine.
                line = nullptr;
            }
            // A field joins the current line when it is marked sameLine, or when it is a box
            // without a row caption that follows a line started by a box directly above the next
            // free row. After a box has started a line in row 4, lineAt is 4 and the next free row
            // is 5, so 4 == 5 - 1 holds and the next box joins it.
            const bool joins = line && (f.sameLine || (f.kind == FieldKind::Check && f.rowLabel.isEmpty() &&
                                                       lineAt == rows[f.column] - 1 && line->property("checks").toBool()));
            // ownLabel is false when the caption already stands in the grid's first column, which
            // keeps it from appearing twice. A box never gets a label here because its caption is
            // part of the checkbox.
            auto addToLine = [&](QHBoxLayout* l, bool ownLabel) {
                if (ownLabel && f.kind != FieldKind::Check && !f.label.isEmpty()) {
                    auto* label = new QLabel(f.label, box);
                    label->setBuddy(input);
                    l->addWidget(label);
                }
                l->addWidget(input, f.kind == FieldKind::Text ? 1 : 0);
                if (!f.unit.isEmpty())
                    l->addWidget(new QLabel(f.unit, box));
                // A line with a multi-line text is taken off the list of lines to close with a
                // stretch, since that stretch would compete with the text for the width.
                if (f.kind == FieldKind::Text)
                    lines.removeAll(l);
            };
            if (joins) {
                addToLine(line, true);
                continue;
            }
            // A new line: its caption, then the input (with what shares its line).
            const QString caption = !f.rowLabel.isEmpty() ? f.rowLabel : f.kind == FieldKind::Check ? QString() : f.label;
            if (!caption.isEmpty()) {
                auto* label = new QLabel(caption, box);
                label->setBuddy(input);
                grid->addWidget(label, rows[f.column], 0,
                                f.kind == FieldKind::Text ? Qt::AlignTop : Qt::AlignVCenter);
            }
            // Decides whether the input needs a horizontal line of its own or can sit directly in
            // the grid. The look at the next field matters: a line must exist before a sameLine
            // field can join it.
            const bool shared = !f.unit.isEmpty() || !f.rowLabel.isEmpty() || f.kind == FieldKind::Check ||
                                (i + 1 < inGroup.size() && inGroup[i + 1]->sameLine);
            if (!shared) {
                grid->addWidget(input, rows[f.column]++, 1);
                line = nullptr;
                continue;
            }
            line = new QHBoxLayout;
            // Remembers whether a box started this line. The joining test reads it back, so a
            // plain box does not attach itself to a line that began with, for example, a text and
            // its unit.
            line->setProperty("checks", f.kind == FieldKind::Check);
            lines << line;
            grid->addLayout(line, rows[f.column], 1);
            // Keeps the row of this line and moves the free row on: with 4 free, lineAt becomes 4
            // and the next new line goes to row 5.
            lineAt = rows[f.column]++;
            addToLine(line, !f.rowLabel.isEmpty());
        }
        for (QHBoxLayout* l : std::as_const(lines))
            l->addStretch();
        // The lines keep their height; a taller frame leaves its room below them.
        for (int c = 0; c < grids.size(); ++c)
            if (std::none_of(inGroup.cbegin(), inGroup.cend(), [c](const FieldDescription* x) {
                    return x->column == c && x->kind == FieldKind::Text && !x->hidden;
                }))
                grids[c]->setRowStretch(rows[c], 1);
        // Captioned frames share the spare height of the column; the page's own frame, with an
        // empty caption, gets stretch 0 and leaves the room to them.
        pageColumns[groupColumns[g]]->addWidget(box, group.isEmpty() ? 0 : 1);
    }
    for (QVBoxLayout* c : std::as_const(pageColumns))
        c->addStretch(0);
    // A page taller than the window scrolls.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

// Makes the widget for one field, connects its change signal to markEdited and registers it under
// the field's number. That number is the key by which enteredValues and showValues meet the stored
// values, so two fields must not share one.
QWidget* frmStructuredForm::buildInput(const FieldDescription& f, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (f.kind) {
    case FieldKind::Line: {
        auto* e = ui::make<QLineEdit>(parent, f.control);
        // textEdited fires for the user's typing only, not for setText. The other kinds use
        // signals that also fire when code sets the value and so depend on loading_.
        connect(e, &QLineEdit::textEdited, this, &frmStructuredForm::markEdited);
        w = e;
        break;
    }
    case FieldKind::Text: {
        auto* e = ui::make<QPlainTextEdit>(parent, f.control);
        e->setTabChangesFocus(true);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setMinimumHeight(48);
        connect(e, &QPlainTextEdit::textChanged, this, &frmStructuredForm::markEdited);
        w = e;
        break;
    }
    case FieldKind::Check: {
        auto* c = ui::make<QCheckBox>(parent, f.control, f.label);
        // The field is captured as a copy because the handler outlives this call. Ticking box 12
        // while box 11 of the same checkGroup is on unticks 11; the handler of 11 then runs with
        // on false and clears nothing, so the two do not call each other endlessly. The cast is
        // unchecked: every field that shares a checkGroup must be of the Check kind and have its
        // input built.
        connect(c, &QCheckBox::toggled, this, [this, c, f](bool on) {
            // A box of a check group clears the others of its group.
            if (on && !f.checkGroup.isEmpty())
                for (const FieldDescription& other : form_.fields)
                    if (other.checkGroup == f.checkGroup && other.number != f.number)
                        static_cast<QCheckBox*>(inputs_.value(other.number))->setChecked(false);
            Q_UNUSED(c);
            markEdited();
        });
        w = c;
        break;
    }
    case FieldKind::Choice: {
        auto* c = ui::make<QComboBox>(parent, f.control);
        // Being editable, the box also takes text that is not among the codes, and enteredValues
        // reads that text rather than an index. Index -1 makes it start empty instead of on the
        // first code.
        c->setEditable(true);
        c->addItems(f.codes);
        c->setCurrentIndex(-1);
        connect(c, &QComboBox::currentTextChanged, this, &frmStructuredForm::markEdited);
        w = c;
        break;
    }
    case FieldKind::Ticks: {
        auto* t = new TickGroup(f.control, f.codes, parent);
        connect(t, &TickGroup::edited, this, &frmStructuredForm::markEdited);
        // Key events go to the box that has the focus, not to the group around it, so each box
        // needs the filter for Enter to work inside a group.
        for (QCheckBox* box : t->boxes())
            box->installEventFilter(this);
        w = t;
        break;
    }
    }
    w->installEventFilter(this);
    inputs_.insert(f.number, w);
    // Hidden inputs stay out of the order; otherwise Enter and Tab would lead to a widget that
    // cannot be seen.
    if (!f.hidden)
        enterOrder_ << w;
    return w;
}

// Watches the inputs for Enter, and in the older frame also for focus and that frame's own keys,
// which come first. Returning true swallows the key, so the widget does not act on it as well;
// everything else goes on to the base class.
bool frmStructuredForm::eventFilter(QObject* watched, QEvent* event)
{
    if (older() && event->type() == QEvent::FocusIn)
        olderFocus(watched);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (older() && olderKey(watched, key))
            return true;
        auto* w = qobject_cast<QWidget*>(watched);
        // Enter in a box of a tick group moves to the group's next box, from its last one on.
        if (auto* group = w ? qobject_cast<TickGroup*>(w->parentWidget()) : nullptr;
            group && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // In a group of three boxes, Enter on index 0 moves to index 1; on index 2 the test 3
            // < 3 fails and the focus leaves the group. A box that is not in the list gives -1 and
            // leaves the group too.
            const int at = group->boxes().indexOf(static_cast<QCheckBox*>(w));
            if (at >= 0 && at + 1 < group->boxes().size())
                group->boxes()[at + 1]->setFocus(Qt::TabFocusReason);
            else
                moveAfter(group);
            return true;
        }
        // Enter moves on from a one-line input; a text of several lines takes it as a new line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && w &&
            !qobject_cast<QPlainTextEdit*>(w) && enterOrder_.contains(w)) {
            moveAfter(w);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the focus to the next input that can be reached, over page borders. After the last input
// comes the remarks box of the frame in use, and when that lies on a disabled page, the save
// button.
void frmStructuredForm::moveAfter(QWidget* input)
{
    auto pageOf = [this](QWidget* w) {
        for (int p = 0; p < tabResult->count(); ++p)
            if (tabResult->widget(p) == w || tabResult->widget(p)->isAncestorOf(w))
                return p;
        return -1;
    };
    // Inputs on a page that cannot be chosen are passed over.
    auto reachable = [this, &pageOf](QWidget* w) {
        const int p = pageOf(w);
        // -1 means the widget is on no tab page, as the save button is, and such a widget counts
        // as reachable.
        return p < 0 || tabResult->isTabEnabled(p);
    };
    // An input that is not in the order gives -1 + 1 = 0, so the search then starts at the first
    // input.
    int at = enterOrder_.indexOf(input) + 1;
    while (at < enterOrder_.size() && !reachable(enterOrder_[at]))
        ++at;
    QWidget* next = at < enterOrder_.size() ? enterOrder_[at]
                    : !older()               ? static_cast<QWidget*>(txtRemarks)
                    : form_.older.remarks       ? static_cast<QWidget*>(rtfRemarks)
                                             : static_cast<QWidget*>(txtRemarks);
    if (!reachable(next))
        next = cmdSave;
    // The next input may lie on another page.
    if (const int p = pageOf(next); p >= 0)
        tabResult->setCurrentIndex(p);
    next->setFocus(Qt::TabFocusReason);
}

// The single place where an edit is recorded. Filling the boxes raises many of the same signals as
// typing does; without the loading_ test a form just opened would ask about abandoning an entry
// nobody made.
void frmStructuredForm::markEdited()
{
    if (!loading_)
        dirty_ = true;
}

// Reads every registered input, hidden ones included, and tells the kind by the widget's class. An
// unticked box yields "0" and an empty text yields an empty string, so each number is present in
// the result whatever the user left blank.
QMap<int, QString> frmStructuredForm::enteredValues() const
{
    QMap<int, QString> values;
    for (auto it = inputs_.cbegin(); it != inputs_.cend(); ++it) {
        QWidget* w = it.value();
        if (auto* g = qobject_cast<TickGroup*>(w))
            values.insert(it.key(), g->value());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            values.insert(it.key(), e->text());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            values.insert(it.key(), t->toPlainText());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            values.insert(it.key(), c->checkState() == Qt::PartiallyChecked ? QStringLiteral("2")
                                    : c->isChecked()                        ? QStringLiteral("1")
                                                                            : QStringLiteral("0"));
        else if (auto* b = qobject_cast<QComboBox*>(w))
            values.insert(it.key(), b->currentText());
    }
    return values;
}

// The counterpart of enteredValues. A number missing from values leaves its input as it stands, so
// the inputs must be cleared before another request is shown, as Form_Load does.
void frmStructuredForm::showValues(const QMap<int, QString>& values)
{
    for (auto it = inputs_.cbegin(); it != inputs_.cend(); ++it) {
        if (!values.contains(it.key()))
            continue;
        const QString v = values.value(it.key());
        QWidget* w = it.value();
        if (auto* g = qobject_cast<TickGroup*>(w))
            g->setValue(v);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->setPlainText(v);
        else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // "2" is the greyed state a stored check group may carry.
            const bool greyed = v.trimmed() == u"2";
            // Only a stored "2" makes the box three-state; otherwise clicks go between ticked and
            // unticked. Any text other than "1" or "2" shows as unticked. Ticking here also runs
            // the check group's handler, so if two boxes of one group were stored as "1", the one
            // shown later stays on.
            c->setTristate(greyed);
            c->setCheckState(greyed ? Qt::PartiallyChecked : v.trimmed() == u"1" ? Qt::Checked : Qt::Unchecked);
        }
        else if (auto* b = qobject_cast<QComboBox*>(w))
            b->setCurrentText(v);
    }
}

void frmStructuredForm::clearForm()
{
    if (older()) {
        clearOlder();
        return;
    }
    for (QLineEdit* b : {txtPatientName, txtHospitalNo, txtIDNum, txtRoomNum, txtAgeSex, txtRefPhysician,
                         txtPatientAddress, txtDateVerified, txtReason, txtSurgical, txtAdmDiagnosis, txtRadiologist,
                         txtRadioID})
        b->clear();
    clearValues();
    txtRemarks->clear();
    // With opened_ emptied there is no request, which is the state setButtons and save take as
    // nothing loaded.
    opened_ = {};
    setWindowTitle(form_.caption);
}

// Empties the described inputs only; the header, the sonologist and the remarks are the caller's
// to clear. It has to know the same widget classes as enteredValues and showValues, so a new field
// kind needs a branch in all three.
void frmStructuredForm::clearValues()
{
    for (QWidget* w : std::as_const(inputs_)) {
        if (auto* g = qobject_cast<TickGroup*>(w))
            g->clear();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->clear();
        else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setChecked(false);
            c->setTristate(false);
        }
        else if (auto* b = qobject_cast<QComboBox*>(w))
            b->setCurrentIndex(-1);
    }
}

// Clears the window, reads the request named by pubRequestnum and fills header, findings, remarks
// and doctors. loading_ stays set throughout, and both flags are reset at the end so that the form
// starts unedited.
void frmStructuredForm::Form_Load()
{
    if (older()) {
        loadOlder();
        return;
    }
    loading_ = true;
    clearForm();
    try {
        opened_ = openForm(userDb(), form_, pubRequestnum);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request could not be read."), e);
        // After a failed read the form still opens, but empty: the filling below is skipped and
        // setButtons disables the commands with their reason.
        opened_ = {};
    }
    if (opened_.request) {
        const RequestHeader& r = opened_.request->request;
        txtPatientName->setText(patientName(r.lastName, r.firstName, r.middleName));
        txtHospitalNo->setText(r.hospNum);
        txtIDNum->setText(r.idNum);
        txtRoomNum->setText(r.roomId);
        txtAgeSex->setText(ageSex(ageText(r.birthDate, QDate::currentDate()), r.sex));
        txtRefPhysician->setText(r.doctorName);
        txtPatientAddress->setText(patientAddress(r));
        txtReason->setText(opened_.history.reason);
        txtSurgical->setText(opened_.history.surgical);
        txtAdmDiagnosis->setText(opened_.history.diagnosis);
        const std::optional<SavedResult>& saved = opened_.request->saved;
        // The saved result's exam date wins, then the request's own, then its transaction date;
        // each is taken only when valid or, for the last, when nothing better is there.
        QDateTime examDate = r.examDate.isValid() ? r.examDate : r.transDate;
        if (saved && saved->examDate.isValid())
            examDate = saved->examDate;
        dtpExamDate->setDateTime(examDate);
        if (opened_.verified() && saved->verifyDate.isValid())
            txtDateVerified->setText(saved->verifyDate.toString(QStringLiteral("MM/dd/yyyy")));
        setWindowTitle(txtPatientName->text() + QStringLiteral(" Result Entry"));
        // Another form's result shows nothing here; its values stay its own.
        if (opened_.otherOwner.isEmpty()) {
            if (opened_.stored)
                showValues(opened_.stored->values);
            if (saved)
                showStored(saved->stored, *txtRemarks->document());
            // The code and the name are set as a pair. Only the code is checked and signed with,
            // so changing the name alone would show one doctor and save another.
            txtRadioID->setText(opened_.sonologistId);
            txtRadiologist->setText(opened_.sonologistName);
            if (form_.doctorRows && saved) {
                txtRadTechID->setText(saved->coRadiologistId[0]);
                txtRadTech->setText(doctorNameOf(userDb(), saved->coRadiologistId[0]));
                txtNucTechID->setText(saved->radTechId);
                txtNucTechName->setText(radTechNameOf(userDb(), saved->radTechId));
            }
        }
    }
    setButtons();
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Open ") + form_.caption + QStringLiteral("; "));
    dirty_ = false;
    loading_ = false;
}

// Draft is closed for a verified result, while Verify stays open because changes to such a result
// are saved only by verifying again. Preview stays open as well, since it can print what is
// stored. It reads opened_, so it must run after the request is read.
void frmStructuredForm::setButtons()
{
    if (older()) {
        setOlderButtons();
        return;
    }
    const bool loaded = opened_.request.has_value();
    const QString noRequest = QStringLiteral("No request is loaded.");
    ui::setEnabledWithReason(cmdSave, loaded && !opened_.verified(),
                             loaded ? QStringLiteral("The result is verified: Verify saves changes to it.") : noRequest);
    ui::setEnabledWithReason(cmdSaveVerify, loaded, noRequest);
    ui::setEnabledWithReason(cmdPrint1, loaded, noRequest);
    ui::setEnabledWithReason(cmdRadiologist, loaded, noRequest);
}

// Collects what the window holds for saveForm. The Shown flags tell the core which values this
// frame displays; those it does not display are kept as stored. In the older frame a request must
// be loaded, because its exam id is read below; save checks that before calling.
FormEntry frmStructuredForm::entry() const
{
    FormEntry e;
    e.values = enteredValues();
    e.sonologistId = txtRadioID->text();
    e.examDate = dtpExamDate->dateTime();
    e.remarks = textOf(*txtRemarks->document());
    e.user = businessLogUser(LogUser::Approver);
    e.sonologistName = txtRadiologist->text();
    if (form_.doctorRows) {
        e.coSonologistShown = true;
        e.coSonologistId = txtRadTechID->text();
        e.coSonologistName = txtRadTech->text();
        e.radTechShown = true;
        e.radTechId = txtNucTechID->text();
    }
    if (older()) {
        // The user agreed to save without a sonologist, so code "0" is sent in place of the empty
        // box and no name goes with it.
        if (noSonologist_) {
            e.sonologistId = QStringLiteral("0");
            e.sonologistName.clear();
        }
        e.coSonologistShown = true;
        e.coSonologistId = txtRadioID2->text();
        e.coSonologistName = txtRadio2->text();
        e.resultDate = dtpResultDate->dateTime();
        e.notes = form_.older.remarks ? rtfRemarks->toPlainText() : QString();
        e.fileShown = true;
        e.fileNum = txtXrayNo->text();
        e.doctorShown = true;
        e.doctorId = txtDoctorID->text();
        e.mammographyFileSeries = ModFunc::CheckSectionID(opened_.request->request.examId);
        // The approval goes along only while the box still holds the number it was given for.
        // Approved for 1234 and then retyped as 1235, the entry names no approver.
        if (!takenFileNum_.isEmpty() && txtXrayNo->text().trimmed() == takenFileNum_)
            e.fileTakeoverApprover = takenFileApprover_;
    }
    return e;
}

void frmStructuredForm::cmdRadiologist_Click()
{
    if (older()) {
        // A code typed in the box is looked up first (a sonologist of that
        // code is named at once); an empty box, or a code of nobody, offers
        // the list.
        clsSonologist s;
        const QString typed = txtRadioID->text().trimmed();
        try {
            // With "17" typed and found, the first part is already false and the list is not
            // opened. With an empty box or an unknown code, the second Validate offers the list,
            // and the handler returns, changing nothing, only when that gives nobody either.
            if (!(!typed.isEmpty() && s.Validate(typed)) && !s.Validate(QString()))
                return;
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The sonologists could not be searched; the name is as it was."), e);
            return;
        }
        txtRadioID->setText(s.DoctorID());
        txtRadiologist->setText(nameWithInitial(s.FirstName(), s.MiddleName(), s.LastName()));
        markEdited();
        dtpResultDate->setFocus();
        return;
    }
    clsRadiologist doctor;
    bool picked = false;
    try {
        picked = doctor.ValidateALL(QString());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The radiologists could not be listed; the radiologist is as he was."), e);
        return;
    }
    // Leaving the list without a choice clears the sonologist, which is how this frame removes
    // one; a list that failed to open has returned above and keeps the old name. Both outcomes
    // here count as an edit.
    txtRadiologist->clear();
    txtRadioID->clear();
    if (picked) {
        txtRadioID->setText(doctor.DoctorID());
        txtRadiologist->setText(joinName(doctor.FirstName(), QString(), doctor.LastName()));
    }
    markEdited();
}

// Unlike the sonologist's button, leaving this list without a choice keeps the second doctor as
// shown and does not mark the form edited.
void frmStructuredForm::cmdRadCode_Click()
{
    clsRadiologist doctor;
    bool picked = false;
    try {
        picked = doctor.ValidateALL(QString());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The radiologists could not be listed."), e);
        return;
    }
    if (picked) {
        txtRadTechID->setText(doctor.DoctorID());
        txtRadTech->setText(joinName(doctor.FirstName(), QString(), doctor.LastName()));
        markEdited();
    }
}

void frmStructuredForm::Command1_Click()
{
    // The picker writes the chosen technologist into the two boxes of the
    // window registered under the form's name: this one.
    ui::registerForm(this);
    frmSearchRadTech& picker = frmSearchRadTech::instance();
    picker.setSearchText(txtNucTechName->text());
    picker.setIndicator(form_.formName);
    // The picker sets the boxes itself and they are not connected to markEdited, so a change is
    // found by comparing the code before and after. The comparison also runs after a failure, in
    // case a code was written first.
    const QString before = txtNucTechID->text();
    try {
        picker.showPicker();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The technologists could not be listed."), e);
    }
    if (txtNucTechID->text() != before)
        markEdited();
}

// Returns the id of the person who proved to be the verifier, or an empty string when the proof
// was cancelled or failed; save stops on the empty string. The fingerprint is asked for when the
// section's rules want it and verifiedByPassword does not exempt this sonologist; otherwise the
// password dialog is used. Both dialogs are shared instances, so their answer is read right after
// they close.
QString frmStructuredForm::proveVerifier()
{
    const SectionResultRules rules = currentSectionRules();
    if (rules.verifyByFingerprint && !verifiedByPassword(txtRadioID->text())) {
        frmFingerPrintScan& f = frmFingerPrintScan::instance();
        f.showDialog();
        return f.OkFingerPrint ? f.Verifier.trimmed() : QString();
    }
    frmDeletePassword& d = frmDeletePassword::instance();
    d.showDialog();
    return d.OKProceed ? d.VerifyID.trimmed() : QString();
}

// The one way all commands save. Everything that can stop the save, from a missing request through
// the questions to the proof of the verifier, comes before the single saveForm call, so each false
// means that nothing was written and the entries are still in the window. Callers must log, clear,
// print or close only after true.
bool frmStructuredForm::save(FormCommand command)
{
    if (!opened_.request) {
        ui::MsgBox(QStringLiteral("No request is loaded: there is nothing to save."), ui::Buttons::OK,
                   ui::Icon::Information, windowTitle());
        return false;
    }
    // The older frame asks before saving without a sonologist (No by
    // default); the result then names none and never verifies.
    noSonologist_ = false;
    // A code typed without Enter is named before it is saved, so the result
    // keeps the sonologist's name with the code.
    if (older() && !txtRadioID->text().trimmed().isEmpty() && txtRadiologist->text().trimmed().isEmpty()) {
        try {
            clsSonologist s;
            // The name is taken only when the doctor found carries exactly the typed code;
            // otherwise the box stays unnamed and a different person's name cannot end up beside
            // this code.
            if (s.Validate(txtRadioID->text().trimmed()) && s.DoctorID().trimmed() == txtRadioID->text().trimmed())
                txtRadiologist->setText(nameWithInitial(s.FirstName(), s.MiddleName(), s.LastName()));
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The sonologist could not be looked up. Nothing was saved."), e);
            return false;
        }
    }
    // Yes goes on with code "0". For a draft that is accepted; for Verify the check below refuses
    // "0", so the command ends there with nothing saved.
    if (older() && txtRadioID->text().trimmed().isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Please fill up the entry for the RADIOLOGIST. Do you want to save the entry "
                                      "without a Radiologist?"),
                       ui::Buttons::YesNo, ui::Icon::Question, windowTitle(), ui::Answer::No) != ui::Answer::Yes)
            return false;
        noSonologist_ = true;
    }
    // The sonologist first: a refused code saves nothing.
    QString refusal;
    try {
        // Checked before the questions that follow, so nobody is asked to prove a verification for
        // a code that cannot sign it.
        refusal = sonologistRefusal(userDb(), noSonologist_ ? QStringLiteral("0") : txtRadioID->text(), command);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctor code could not be checked. Nothing was saved."), e);
        return false;
    }
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Information, windowTitle());
        txtRadiologist->setFocus();
        return false;
    }
    // Saving replaces the values another form or result entry wrote, so it needs a clear Yes; No
    // is the default answer.
    if (!opened_.otherOwner.isEmpty()) {
        const QString owner = opened_.otherOwner == u"RESULT ENTRY"
                                  ? ownerCaption(opened_)
                                  : QStringLiteral("another form (%1)").arg(ownerCaption(opened_));
        if (ui::MsgBox(QStringLiteral("The result of this request was written in %1. Saving this form replaces it. "
                                      "Continue?")
                           .arg(owner),
                       ui::Buttons::YesNo, ui::Icon::Warning, windowTitle(), ui::Answer::No) != ui::Answer::Yes)
            return false;
    }
    // The verifier proved serves this save alone. The approval of a file
    // number taken over lives until the save that names it.
    users::ProvedForThisCommand proved;
    // Stays empty for Draft and Preview, and saveForm then receives nullptr. Verify and
    // PrintVerify both fill it, since both sign the result.
    std::optional<Verification> verification;
    if (command == FormCommand::Verify || command == FormCommand::PrintVerify) {
        if (ui::MsgBox(verifyQuestion(), ui::Buttons::YesNo, ui::Icon::Warning, windowTitle(), ui::Answer::No) !=
            ui::Answer::Yes)
            return false;
        const QString verifier = proveVerifier();
        if (verifier.isEmpty())
            return false;
        // The section's limits are only passed along here; the core judges them during the save
        // and answers with ResultSaveRefused when they are not met.
        const SectionResultRules rules = currentSectionRules();
        verification = Verification{verifier, txtRadiologist->text(), rules.radiologistOnly, rules.editLimit};
    }
    // A section that confirms saves asks for the approver first; that
    // approval serves this save alone.
    if (session().gLoginID) {
        if (!ModFunc::AskAdministratorPassword(this))
            return false;
        proved.alsoTheApprover();
    }
    FormSaved saved;
    // The three expected refusals are shown as plain information with their own sentence, anything
    // else as an error. In each case dirty_ stays as it was, so closing afterwards still asks
    // about unsaved edits.
    try {
        saved = saveForm(userDb(), form_, opened_, entry(), command, verification ? &*verification : nullptr);
    } catch (const FormRefused& e) {
        ui::MsgBox(e.sentence(), ui::Buttons::OK, ui::Icon::Information, windowTitle());
        return false;
    } catch (const ResultSaveRefused& e) {
        ui::MsgBox(e.sentence(), ui::Buttons::OK, ui::Icon::Information, windowTitle());
        return false;
    } catch (const StoreMovedOn& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::Buttons::OK, ui::Icon::Information, windowTitle());
        return false;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result could not be saved. Nothing was saved; your entries are kept."),
                           e);
        return false;
    }
    // Only a completed save clears the flag.
    dirty_ = false;
    // The number shown was the one expected next: when another result took
    // it meanwhile, the user learns the number this result got.
    const QString drawn = saved.result.controlNum;
    // Only a newly created result can have drawn a different number. If 1050 was shown and another
    // result took it, this one gets 1051, the box is corrected and the message names both. When
    // the box no longer holds the number first shown, it is left alone and no message appears.
    if (older() && saved.result.created && !shownControlNum_.isEmpty() && !drawn.isEmpty() &&
        drawn != shownControlNum_ && txtControlNum->text() == shownControlNum_) {
        txtControlNum->setText(drawn);
        ui::MsgBox(QStringLiteral("Control number %1 went to another result while this form was open: this result "
                                  "was saved with control number %2.")
                       .arg(shownControlNum_, drawn),
                   ui::Buttons::OK, ui::Icon::Information, windowTitle());
    }
    return true;
}

// The older frame stays open and empty after a draft unless its options say that saving closes it;
// the newer frame always closes.
void frmStructuredForm::cmdSave_Click()
{
    if (!save(FormCommand::Draft))
        return;
    if (older()) {
        logAction(QStringLiteral("Click Save Exam Result of "));
        clearOlder();
        if (form_.older.saveCloses)
            close();
        return;
    }
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Click Draft; "));
    // Lets closeEvent pass without the abandon question, as the entry has just been stored.
    closingSaved_ = true;
    close();
}

// Follows the same two paths as the draft. The newer frame confirms the verification before it
// closes, while the older one confirms nothing here.
void frmStructuredForm::cmdSaveVerify_Click()
{
    if (!save(FormCommand::Verify))
        return;
    if (older()) {
        logAction(QStringLiteral("Click Save and Verify Exam Result of "));
        clearOlder();
        if (form_.older.saveCloses)
            close();
        return;
    }
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Click Verify; "));
    ui::MsgBox(QStringLiteral("Result has been successfully saved and verified!"), ui::Buttons::OK,
               ui::Icon::Information, windowTitle());
    closingSaved_ = true;
    close();
}

// Saves before printing only when needed: an unverified result is saved as Preview first, a
// verified one without edits prints as it is stored, and a verified one with edits is turned away
// because a preview may not change a signed result.
void frmStructuredForm::cmdPrint1_Click()
{
    if (older()) {
        printOlder(FormCommand::Preview);
        return;
    }
    // A missing report file is refused before anything is written.
    const QString path = QCoreApplication::applicationDirPath() + u'/' + form_.reportFile;
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return;
    }
    if (!opened_.request) {
        ui::MsgBox(QStringLiteral("No request is loaded: there is nothing to print."), ui::Buttons::OK,
                   ui::Icon::Information, windowTitle());
        return;
    }
    if (refuseOthersSignedResult())
        return;
    // A verified result prints as stored; changes to it are verified first.
    if (opened_.verified()) {
        if (dirty_) {
            ui::MsgBox(QStringLiteral("The result is verified: Verify saves your changes, then preview it."),
                       ui::Buttons::OK, ui::Icon::Information, windowTitle());
            return;
        }
    } else if (!save(FormCommand::Preview)) {
        return;
    }
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Click Preview; "));
    showReportAndClose(path, FormCommand::Preview);
}

// Returns true when it has refused and told the user, so the caller must stop. An unverified
// result of another form passes here; save then asks before replacing it.
bool frmStructuredForm::refuseOthersSignedResult()
{
    // A result another form signed prints only from that form: under this
    // form's captions its values would read as other findings.
    if (!opened_.verified() || opened_.otherOwner.isEmpty())
        return false;
    ui::MsgBox(QStringLiteral("The result of this request was verified in %1. Print it from there.")
                   .arg(ownerCaption(opened_)),
               ui::Buttons::OK, ui::Icon::Information, windowTitle());
    return true;
}

// Needs a loaded request, as it reads its number and hospital number without checking. It
// registers the print, shows the reports and then closes the window, even when a report could not
// be opened.
void frmStructuredForm::showReportAndClose(const QString& path, FormCommand command)
{
    const QString user = businessLogUser(LogUser::Approver);
    // The print row lets the report window's Print release a verified result.
    QString releasable = opened_.request->request.requestNum;
    try {
        // The request is read again because the save just before may have changed the result,
        // while opened_ still holds it as it was loaded. The print is thus registered with the
        // stamp of what is stored now.
        const std::optional<OpenedRequest> now = openRequest(userDb(), opened_.section.number, pubRequestnum);
        stageResultPrint(userDb(), opened_.section.code, pubRequestnum, now ? now->stamp : ResultStamp{}, user,
                         PrintKind::Viewer);
    } catch (const std::exception&) {
        releasable.clear(); // printed, but this print releases nothing
    }
    QStringList paths{path};
    // A result format may print a second report after the form's own.
    if (const ResultFormatVariant* variant = resultFormatVariant(form_, opened_);
        variant && !variant->alsoPrints.isEmpty())
        paths << QCoreApplication::applicationDirPath() + u'/' + variant->alsoPrints;
    // The form's own report comes first and the format's additional one second, both with the same
    // values. A report that does not open is skipped without holding back the other.
    for (const QString& p : std::as_const(paths))
        if (ModFunc::OpenReport(p, QStringLiteral("RADIOLOGY"),
                                reportValues(form_, opened_, user, txtRadiologist->text(), command))) {
            ModFunc::ShowReport(false, form_.previewCaption, false, releasable, resultTableOf(opened_.section.code),
                                opened_.request->request.hospNum);
        }
    closingSaved_ = true;
    close();
}

void frmStructuredForm::cmdClose_Click()
{
    close();
}

// The question comes first, so a user who stays leaves no exit entry in the log and triggers no
// refresh. The older frame logs its exit only when its options ask for an action log.
void frmStructuredForm::closeEvent(QCloseEvent* event)
{
    if (!closingSaved_ && dirty_ &&
        ui::DiscardQuestion(QStringLiteral("Abandon current entry?"), windowTitle()) != ui::Answer::Yes) {
        event->ignore();
        return;
    }
    if (!older() || form_.older.actionLog)
        gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Exit ") + form_.caption + QStringLiteral("; "));
    QWidget::closeEvent(event);
    // Last, so the list is searched after anything this window saved. The window still exists
    // here, because deletion on close happens only after this handler returns.
    RefreshWorklist();
}

// Does nothing when the worklist window is not open. Search is called by name through Qt's
// meta-object system, so the compiler does not notice when that slot is renamed; the call then
// simply has no effect on the list.
void frmStructuredForm::RefreshWorklist()
{
    if (autoSearchEnabled.get() != QLatin1String("1"))
        return;
    if (QWidget* worklist = ui::findForm(QStringLiteral("frmStatusPatientList_New")))
        QMetaObject::invokeMethod(worklist, "Search");
}

} // namespace talvir::forms
