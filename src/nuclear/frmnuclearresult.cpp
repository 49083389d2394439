/*
 * Puts up the entry dialog for a nuclear exam's result, laid out from the NuclearForm it is given.
 * The constructor builds the boxes and registers them by control name in boxes_, through which
 * loading, saving, clearing, locking and the Enter key later find them. LoadRequest must succeed
 * before a save or revoke: it fills opened_, which both hand to the database functions. A save
 * checks the boxes, asks for the approver where needed, packs the boxes into a NuclearEntry and
 * keeps the returned stamp in opened_. A delegate edits the functional-parameters grid, whose two
 * cells per row are stored as one text joined by "|".
 */
#include "nuclear/frmnuclearresult.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/frmsymbols.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/base/age.h"
#include "platform/base/failure.h"
#include "platform/base/log.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/entrysave.h"
#include "suite/components.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir::nuclear {

using namespace resultentry;

namespace {

constexpr int kRightCancelResult = 35;
// Joins the resting and the stress value of a grid row in one stored column, so neither value may
// contain it. GridDelegate and gridHoldsBar both enforce this.
const QString kBar = QStringLiteral("|");

// A box the user reads but does not type in: a click can focus it to copy its text, while Tab
// passes it by. A maxLength of 0 leaves Qt's own limit; otherwise text set later is cut, so a
// 34-character name in a box of 30 shows its first 30.
QLineEdit* headerBox(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* b = ui::make<QLineEdit>(parent, QLatin1String(name));
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::ClickFocus);
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    return b;
}

// The hourglass while a save or a revoke runs.
struct Busy {
    // Tied to scope so that an exception also ends the hourglass. In the save and the revoke it is
    // declared inside the try block, so it is destroyed before the catch handler shows its
    // message.
    Busy() { ui::ui().setBusy(true); }
    ~Busy() { ui::ui().setBusy(false); }
};

void message(const QString& text, ui::Icon icon, const QString& title)
{
    ui::MsgBox(text, ui::Buttons::OK, icon, title);
}

// A save or revoke that failed: the form's one sentence with the failure's
// advice after it (the server away: the program keeps trying), its
// technical text under details and in the log file. A failure that cannot
// say "not saved" (the connection ended as the save committed: it may be
// written) is told by its advice alone. Through the one error display, so
// that a refusal telling an earlier save counts as told.
void notSaved(const std::exception& e)
{
    ui::ui().showError(QStringLiteral("Data Not Successfully Saved."), e, {QStringLiteral("Warning"), ui::Icon::None});
}

// The cell editor of the functional-parameters grid: one line over the cell,
// a "|" refused (it would split the packed row), Enter walking resting,
// stress, the next row's resting, and stopping at the last stress cell.
class GridDelegate : public QStyledItemDelegate {
  public:
    // The grid is also the delegate's parent, so it deletes the delegate and grid_ cannot outlive
    // its target.
    explicit GridDelegate(QTableWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = ui::make<QLineEdit>(parent, "txtEntry");
        e->setFrame(false);
        return e;
    }

  protected:
    // An item view installs its delegate as an event filter on the editors it opens, which is how
    // key presses arrive here before the line edit handles them.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Looks at the text of a single key press, so a pasted "|" does not show here;
            // gridHoldsBar looks at the finished cells before a save.
            if (key->text().contains(kBar)) {
                message(QStringLiteral("A cell cannot hold \"|\": it separates the resting and the stress values."),
                        ui::Icon::Information, QStringLiteral("Message"));
                return true;
            }
            if (ui::isPlainEnter(key)) {
                // The position is read before the editor closes, because the next cell is worked
                // out from it. From row 2 resting the walk goes to row 2 stress, then to row 3
                // resting; at the last row's stress cell neither test changes anything and the
                // same cell opens again.
                const int row = grid_->currentRow();
                const int col = grid_->currentColumn();
                // The text must be committed before the editor is closed, or the typed value would
                // be lost. Returning true below keeps the base delegate from handling the same
                // Enter a second time.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                int nextRow = row, nextCol = col;
                if (col == 0) {
                    nextCol = 1;
                } else if (row < grid_->rowCount() - 1) {
                    nextRow = row + 1;
                    nextCol = 0;
                }
                grid_->setCurrentCell(nextRow, nextCol);
                grid_->editItem(grid_->item(nextRow, nextCol));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    QTableWidget* grid_;
};

} // namespace

// The order matters: formLoad writes into boxes that buildLayout creates. Afterwards the form
// shows today's date and the case number's prefix but no patient until LoadRequest is called.
frmNuclearResult::frmNuclearResult(const NuclearForm& form, QWidget* parent) : QDialog(parent), form_(form)
{
    setObjectName(form_.formName);
    setWindowTitle(form_.caption);
    buildLayout();
    formLoad();
}

// Builds the frame common to the forms and, from form_.fields, the boxes that differ. SSTab1,
// SSTab2 and grdTable are made in buildResults and only for forms that need them, so they are
// tested before use here and later. A control that the lists in form_ name must be in boxes_ to be
// found.
void frmNuclearResult::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* band = ui::makeTitleBand(this, "lblTitle", QStringLiteral("Result Entry"));
    layout->addWidget(band);

    // The patient and the doctors, and beside them the hospital's numbers.
    auto* top = new QHBoxLayout;
    auto* fraPatient = ui::make<QGroupBox>(this, "fraPatient", QStringLiteral("Patient's Info."));
    auto* pg = new QGridLayout(fraPatient);
    txtPname = headerBox(fraPatient, "txtPname", 30);
    txtAddress = headerBox(fraPatient, "txtAddress", 30);
    txtAccountName = headerBox(fraPatient, "txtAccountName", 30);
    txtBdate = headerBox(fraPatient, "txtBdate", 30);
    txtAge = headerBox(fraPatient, "txtAge", 15);
    txtSex = headerBox(fraPatient, "txtSex", 15);
    // Weight and height belong to the frame, not to form_.fields, so showSaved and entry handle
    // them by name. A new box of the frame needs a line in both, or it is neither shown again nor
    // stored.
    txtWeight = ui::make<QLineEdit>(fraPatient, "txtWeight");
    txtWeight->setMaxLength(15);
    txtHeight = ui::make<QLineEdit>(fraPatient, "txtHeight");
    txtHeight->setMaxLength(15);
    // One pair of doctor boxes serves as cardiologist or as attending doctor. LoadRequest and
    // entry test the same flag, and the three must agree, or one doctor's code would be stored in
    // the other's column.
    const bool cardio = form_.cardiologist;
    txtDoctorCode = headerBox(fraPatient, cardio ? "txtCardiologistCode" : "txtAttendingDrCode", 15);
    // Read-only yet reachable by Tab, unlike the other header boxes, because Enter in it opens the
    // doctor search (see eventFilter). The requesting doctor's code is treated alike.
    txtDoctorCode->setFocusPolicy(Qt::StrongFocus);
    txtDoctorName = headerBox(fraPatient, cardio ? "txtCardiologist" : "txtAttendingDr", 30);
    txtRequestingDrCode = headerBox(fraPatient, "txtRequestingDrCode", 15);
    txtRequestingDrCode->setFocusPolicy(Qt::StrongFocus);
    txtRequestingDr = headerBox(fraPatient, "txtRequestingDr", 30);
    cmdBrowse1 = ui::make<QPushButton>(fraPatient, "cmdBrowse1", QStringLiteral("..."));
    cmdBrowse2 = ui::make<QPushButton>(fraPatient, "cmdBrowse2", QStringLiteral("..."));
    for (QPushButton* b : {cmdBrowse1, cmdBrowse2})
        b->setMaximumWidth(32);
    btnRevoke = ui::make<QPushButton>(fraPatient, "btnRevoke", QStringLiteral("Revoke"));
    auto labelled = [&](int row, int col, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, fraPatient);
        l->setBuddy(w);
        pg->addWidget(l, row, col);
        pg->addWidget(w, row, col + 1);
    };
    labelled(0, 0, QStringLiteral("Patient's  Name "), txtPname);
    labelled(0, 2, QStringLiteral("Account Name"), txtAccountName);
    labelled(1, 0, QStringLiteral("Address"), txtAddress);
    labelled(1, 2, QStringLiteral("Birth Date"), txtBdate);
    labelled(2, 0, QStringLiteral("Age "), txtAge);
    labelled(2, 2, QStringLiteral("Sex"), txtSex);
    labelled(3, 0, QStringLiteral("Weight"), txtWeight);
    labelled(3, 2, QStringLiteral("Height"), txtHeight);
    auto doctorRow = [&](int row, const QString& caption, QLineEdit* code, QPushButton* browse, QLineEdit* name) {
        auto* l = new QLabel(caption, fraPatient);
        l->setBuddy(code);
        pg->addWidget(l, row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(code, 1);
        h->addWidget(browse);
        pg->addLayout(h, row, 1);
        pg->addWidget(name, row, 2, 1, 2);
    };
    doctorRow(4, cardio ? QStringLiteral("Cardiologist") : QStringLiteral("Attending Dr."), txtDoctorCode, cmdBrowse1,
              txtDoctorName);
    doctorRow(5, QStringLiteral("Requesting Dr."), txtRequestingDrCode, cmdBrowse2, txtRequestingDr);
    pg->addWidget(btnRevoke, 6, 3, Qt::AlignRight);
    top->addWidget(fraPatient, 3);

    auto* fraHosp = ui::make<QGroupBox>(this, "fraHospInfo", QStringLiteral("Hosp. Info."));
    auto* hg = new QGridLayout(fraHosp);
    txtHospNum = headerBox(fraHosp, "txtHospNum");
    txtIDNum = headerBox(fraHosp, "txtIDNum");
    txtCaseNum = ui::make<QLineEdit>(fraHosp, "txtCaseNum");
    txtCaseNum->setReadOnly(true); // until the loader unlocks it
    txtRoomID = headerBox(fraHosp, "txtRoomID");
    txtExamDate = headerBox(fraHosp, "txtExamDate");
    DtResultDate = ui::make<QDateEdit>(fraHosp, "DtResultDate");
    DtResultDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    DtResultDate->setCalendarPopup(true);
    ui::addRow(hg, QStringLiteral("Hospital No."), txtHospNum);
    ui::addRow(hg, QStringLiteral("Adm. No."), txtIDNum);
    ui::addRow(hg, QStringLiteral("NM No."), txtCaseNum);
    ui::addRow(hg, QStringLiteral("Room No."), txtRoomID);
    ui::addRow(hg, QStringLiteral("Exam Date "), txtExamDate);
    ui::addRow(hg, QStringLiteral("Result Date "), DtResultDate);
    top->addWidget(fraHosp, 2);
    layout->addLayout(top);

    // The technical report: the procedure, then the member's lines.
    auto* fraTech = ui::make<QGroupBox>(this, "fraTechnical", QStringLiteral("Technical Report"));
    auto* tg = new QGridLayout(fraTech);
    lblProcedure = ui::make<QLabel>(fraTech, "lblProcedure");
    tg->addWidget(new QLabel(QStringLiteral("Procedure"), fraTech), 0, 0);
    tg->addWidget(lblProcedure, 0, 1, 1, 3);
    int n = 0;
    for (const NuclearField& f : form_.fields) {
        if (f.place != Place::Technical)
            continue;
        auto* e = ui::make<QLineEdit>(fraTech, f.control);
        // The control name is the key, so it must be unique within the form: a second field of the
        // same name would replace the first box here, and both columns would then be saved from
        // one box.
        boxes_.insert(f.control, e);
        auto* l = new QLabel(f.caption, fraTech);
        l->setBuddy(e);
        // Two fields to a row, each taking a label column and a box column, under the procedure in
        // row 0. Field 0 lands in row 1, column 0; field 1 in row 1, column 2; field 2 in row 2,
        // column 0.
        const int row = 1 + n / 2, col = (n % 2) * 2;
        tg->addWidget(l, row, col);
        tg->addWidget(e, row, col + 1);
        ++n;
    }
    layout->addWidget(fraTech);

    // The result area scrolls rather than push the buttons below a small
    // screen's edge (the analyte panel and the renal table are tall).
    auto* results = ui::make<QScrollArea>(this, "scrResults");
    results->setWidgetResizable(true);
    results->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself from being a stop between the technical report and the result
    // pages when tabbing.
    results->setFocusPolicy(Qt::NoFocus);
    // buildResults also fills boxes_ and sets the tab widgets and the grid, so it has to run
    // before the event filters and the tab order below. The scroll area takes ownership of the
    // widget returned.
    results->setWidget(buildResults());
    layout->addWidget(results, 1);

    auto* hint = ui::make<QLabel>(this, "lblHint", QStringLiteral("Press F5 to insert symbols."));
    btnSave = ui::make<QPushButton>(this, "btnSave", QStringLiteral("Save"));
    btnClear = ui::make<QPushButton>(this, "btnClear", QStringLiteral("Clear"));
    btnSavePrint = ui::make<QPushButton>(this, "btnSavePrint", QStringLiteral("Save/Print"));
    btnPrint = ui::make<QPushButton>(this, "btnPrint", QStringLiteral("&Print"));
    btnEdit = ui::make<QPushButton>(this, "btnEdit", QStringLiteral("Modify"));
    auto* buttons = ui::buttonRow({btnSave, btnClear, btnSavePrint, btnPrint, btnEdit});
    buttons->insertWidget(0, hint);
    layout->addLayout(buttons);
    // Push buttons in a QDialog are auto-default, so Enter in a box could otherwise press one of
    // them, Save or Revoke included.
    for (QPushButton* b : {btnSave, btnClear, btnSavePrint, btnPrint, btnEdit, btnRevoke, cmdBrowse1, cmdBrowse2})
        b->setAutoDefault(false);

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnSavePrint, &QPushButton::clicked, this, &frmNuclearResult::btnSavePrint_Click);
    connect(btnPrint, &QPushButton::clicked, this, &frmNuclearResult::btnPrint_Click);
    connect(btnEdit, &QPushButton::clicked, this, &frmNuclearResult::btnEdit_Click);
    connect(btnClear, &QPushButton::clicked, this, &frmNuclearResult::btnClear_Click);
    connect(btnRevoke, &QPushButton::clicked, this, &frmNuclearResult::btnRevoke_Click);
    connect(cmdBrowse1, &QPushButton::clicked, this, &frmNuclearResult::cmdBrowse1_Click);
    connect(cmdBrowse2, &QPushButton::clicked, this, &frmNuclearResult::cmdBrowse2_Click);

    // The frame's boxes by name, for the member's lists.
    for (QLineEdit* e : {txtCaseNum, txtWeight, txtHeight, txtDoctorCode, txtRequestingDrCode})
        boxes_.insert(e->objectName(), e);
    if (grdTable)
        boxes_.insert(QStringLiteral("grdTable"), grdTable);
    // Comes after the last insert into boxes_: a box registered later would get neither F5 nor the
    // Enter chain. Keys typed in a grid cell's editor go to GridDelegate instead, as the editor is
    // a widget of its own.
    for (QWidget* w : std::as_const(boxes_))
        w->installEventFilter(this);

    // Tab order: the renal table first where the form has one, then the
    // header's boxes, the technical report and the result pages.
    QList<QWidget*> order;
    // Appends the boxes whose place passes the test, in the order of form_.fields; that list
    // therefore also sets the tab order within a group.
    auto addPlace = [&](auto keep) {
        for (const NuclearField& f : form_.fields)
            if (keep(f.place))
                order << boxes_.value(f.control);
    };
    addPlace([](Place p) { return p == Place::GfrTable; });
    order << txtCaseNum << DtResultDate << txtWeight << txtHeight << txtDoctorCode << cmdBrowse1 << txtRequestingDrCode
          << cmdBrowse2;
    addPlace([](Place p) { return p == Place::Technical; });
    // The page tabs come before their pages: Tab reaches the tabs, the arrow
    // keys choose a page, and Tab goes on into the page shown.
    if (SSTab1)
        order << SSTab1->tabBar();
    for (const NuclearField& f : form_.fields) {
        // The inner tab bar goes in once, just ahead of the first box on an inner page; the
        // contains test stops the later ones from adding it again.
        if (f.place == Place::SubPage && SSTab2 && !order.contains(SSTab2->tabBar()))
            order << SSTab2->tabBar();
        if (f.place == Place::Page || f.place == Place::SubPage || f.place == Place::Analyte)
            order << boxes_.value(f.control);
    }
    if (grdTable)
        order << grdTable;
    order << btnSave << btnClear << btnSavePrint << btnPrint << btnEdit << btnRevoke;
    // setTabOrder links just two widgets, so the chain is made pair by pair from the front: for A,
    // B, C it links A to B, then B to C.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    ModFunc::ApplyColorScheme(this, {band}, {band});
    resize(1100, 720);
}

// Builds the scrolling part in two passes: the first gathers the page captions and notes which
// kinds of field occur, the second makes the widgets. A form without pages gets at most the
// left/right table and no tabs. The inner pages are attached after the third outer page, so a form
// with SubPage fields needs at least three captions. The caller takes over the parentless widget.
QWidget* frmNuclearResult::buildResults()
{
    auto* area = new QWidget;
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    QStringList pages, subPages;
    bool gfrTable = false, analytes = false;
    for (const NuclearField& f : form_.fields) {
        // A caption is kept the first time it is met, so tabs follow the order of the fields:
        // captions A, A, B give two tabs, A then B.
        if ((f.place == Place::Page || f.place == Place::Analyte) && !pages.contains(f.page))
            pages << f.page;
        if (f.place == Place::SubPage && !subPages.contains(f.page))
            subPages << f.page;
        gfrTable |= f.place == Place::GfrTable;
        analytes |= f.place == Place::Analyte;
    }
    QFont fixed(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint asks for another typewriter font, so that text
    // aligned with spaces keeps its columns.
    fixed.setStyleHint(QFont::TypeWriter);
    auto textBox = [&](const NuclearField& f, QWidget* parent) {
        auto* t = ui::make<QPlainTextEdit>(parent, f.control);
        t->setFont(fixed);
        // A text box would otherwise take Tab as a character, and the tab order set in buildLayout
        // would end there.
        t->setTabChangesFocus(true);
        boxes_.insert(f.control, t);
        return t;
    };
    if (gfrTable) {
        auto* frame = ui::make<QGroupBox>(area, "fraGFR");
        auto* g = new QGridLayout(frame);
        QFont bold = frame->font();
        bold.setBold(true);
        auto* left = ui::make<QLabel>(frame, ui::indexed(QStringLiteral("Label12"), 8), QStringLiteral("LEFT"));
        auto* right = ui::make<QLabel>(frame, ui::indexed(QStringLiteral("Label12"), 9), QStringLiteral("RIGHT"));
        left->setFont(bold);
        right->setFont(bold);
        g->addWidget(left, 0, 1, Qt::AlignCenter);
        g->addWidget(right, 0, 2, Qt::AlignCenter);
        for (const NuclearField& f : form_.fields) {
            if (f.place != Place::GfrTable)
                continue;
            // Row 0 and column 0 of the layout hold the headings and captions, hence the added 1:
            // a field with row 0 and col 1 stands in layout row 1, column 2, under RIGHT. The
            // row's caption comes from its col 0 field. The headings use Label12 numbers 8 and 9,
            // so rows 0 to 7 keep the label names distinct.
            auto* e = ui::make<QLineEdit>(frame, f.control);
            boxes_.insert(f.control, e);
            if (f.col == 0)
                g->addWidget(ui::make<QLabel>(frame, ui::indexed(QStringLiteral("Label12"), f.row), f.caption), f.row + 1,
                             0);
            g->addWidget(e, f.row + 1, f.col + 1);
        }
        g->setColumnStretch(1, 1);
        g->setColumnStretch(2, 1);
        l->addWidget(frame);
    }
    if (pages.isEmpty())
        return area;
    SSTab1 = ui::make<QTabWidget>(area, "SSTab1");
    for (const QString& caption : pages) {
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        // The flag is for the whole form, not for this page, so once a form has an analyte field
        // its outer pages made in this loop get the two headings.
        if (analytes) {
            auto* g = new QGridLayout;
            QFont bold = page->font();
            bold.setBold(true);
            // Both columns are headed "RESULT"; the pointer tells them apart.
            const QString meaning[] = {QStringLiteral("Normal value"), QStringLiteral("Result")};
            for (int c = 0; c < 2; ++c) {
                auto* h = new QLabel(QStringLiteral("RESULT"), page);
                h->setFont(bold);
                h->setToolTip(meaning[c]);
                g->addWidget(h, 0, c + 1, Qt::AlignCenter);
            }
            // The row advances only at a col 0 field, so the list must give an analyte's normal
            // value directly before its result. Fields with col 0, 1, 0, 1 land in rows 1, 1, 2,
            // 2; a result listed first would join the row above.
            int row = 0;
            for (const NuclearField& f : form_.fields) {
                if (f.place != Place::Analyte || f.page != caption)
                    continue;
                auto* e = ui::make<QLineEdit>(page, f.control);
                e->setToolTip(meaning[f.col] + QStringLiteral(": ") + f.caption);
                boxes_.insert(f.control, e);
                if (f.col == 0)
                    g->addWidget(new QLabel(f.caption, page), ++row, 0);
                g->addWidget(e, row, f.col + 1);
            }
            g->setColumnStretch(1, 1);
            g->setColumnStretch(2, 1);
            pl->addLayout(g);
            pl->addStretch(1);
        }
        for (const NuclearField& f : form_.fields)
            if (f.place == Place::Page && f.page == caption)
                pl->addWidget(textBox(f, page));
        SSTab1->addTab(page, caption);
        // The perfusion form's inner pages stand on its fourth page.
        if (!subPages.isEmpty() && SSTab1->count() == 3) {
            // The count is 3 just once, right after the third caption's page is added. The page
            // made here raises it to 4, so a fourth caption in the list would become the fifth
            // tab.
            auto* visual = new QWidget;
            auto* vl = new QVBoxLayout(visual);
            SSTab2 = ui::make<QTabWidget>(visual, "SSTab2");
            for (const QString& sub : subPages) {
                auto* sp = new QWidget;
                auto* sl = new QVBoxLayout(sp);
                for (const NuclearField& f : form_.fields)
                    if (f.place == Place::SubPage && f.page == sub) {
                        QPlainTextEdit* t = textBox(f, sp);
                        // Long lines scroll sideways instead of wrapping, which keeps lines that
                        // are aligned with one another in step.
                        t->setLineWrapMode(QPlainTextEdit::NoWrap);
                        sl->addWidget(t);
                    }
                SSTab2->addTab(sp, sub);
            }
            if (form_.perfusionGrid)
                SSTab2->addTab(buildGrid(), QStringLiteral("Functional Parameters"));
            vl->addWidget(SSTab2);
            SSTab1->addTab(visual, QStringLiteral("Visual Analysis (Spect)"));
        }
    }
    l->addWidget(SSTab1, 1);
    return area;
}

// Makes the resting/stress table with a row for each entry of perfusionRows(). The same list, in
// the same order, names the columns in showSaved and entry, so the row index links a cell to its
// stored column.
QWidget* frmNuclearResult::buildGrid()
{
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    grdTable = ui::make<QTableWidget>(page, "grdTable");
    grdTable->setRowCount(perfusionRows().size());
    grdTable->setColumnCount(2);
    grdTable->setHorizontalHeaderLabels({QStringLiteral(" RESTING "), QStringLiteral(" STRESS ")});
    QStringList captions;
    for (const GridRow& r : perfusionRows())
        captions << QLatin1String(r.caption);
    grdTable->setVerticalHeaderLabels(captions);
    // A table returns null for a cell that was never given an item. showSaved, entry and
    // gridHoldsBar use the items without a test and the delegate opens the next one for editing,
    // so the cells are filled up front.
    for (int r = 0; r < grdTable->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            grdTable->setItem(r, c, new QTableWidgetItem);
    grdTable->setColumnWidth(0, 160);
    grdTable->setColumnWidth(1, 160);
    grdTable->verticalHeader()->setMinimumWidth(190);
    grdTable->setItemDelegate(new GridDelegate(grdTable));
    // A cell opens for typing as soon as it is reached, without a double click.
    grdTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // With no editor open, Tab leaves the grid for the buttons, as the tab order has it, rather
    // than going from cell to cell.
    grdTable->setTabKeyNavigation(false);
    pl->addWidget(grdTable);
    return page;
}

// Sets the starting values of a new result. LoadRequest runs later, and showSaved then replaces
// them where a result is already stored.
void frmNuclearResult::formLoad()
{
    // The day and year of the server, the clock of record.
    QDate today = QDate::currentDate();
    // If the server cannot be asked, the workstation's date stands and the form still opens.
    try {
        today = userDb().serverNow().date();
    } catch (const std::exception&) {
    }
    DtResultDate->setDate(today);
    // Only the year's prefix is filled in: in 2024 the box starts as "24-" and the user types the
    // rest.
    txtCaseNum->setText(today.toString(QStringLiteral("yy")) + u'-');
    if (form_.doseUnit)
        setBoxText(QStringLiteral("txtDose"), QStringLiteral(" mCi"));
}

// Gives null for a name that has no box on this form. The lists in form_ may name such a control,
// so callers test the result.
QWidget* frmNuclearResult::box(const QString& control) const
{
    return boxes_.value(control);
}

// An unknown name, or a widget that is neither a line nor a text box, such as the grid, reads as
// empty text.
QString frmNuclearResult::boxText(const QString& control) const
{
    QWidget* w = box(control);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    return {};
}

// Does nothing for an unknown name or for the grid, so the shared lists can be applied without
// knowing which boxes exist.
void frmNuclearResult::setBoxText(const QString& control, const QString& text)
{
    QWidget* w = box(control);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(text);
}

// Fills the form from a request and returns false, after telling the user, when there is none. In
// that case the handed-over values stay empty and the boxes are left as they were. Errors from the
// database are not caught here but reach the caller.
bool frmNuclearResult::LoadRequest(const QString& requestNum)
{
    // Every opening starts from nothing handed over.
    PatientType.clear();
    RequestNum.clear();
    RefNum.clear();
    ItemCode.clear();
    NurseRequestNum.clear();
    // Replaces whatever an earlier opening left. The save and the revoke work from this object, so
    // it must belong to the request shown in the boxes.
    opened_ = openNuclear(userDb(), form_, requestNum);
    if (!opened_.request) {
        message(QStringLiteral("Request %1 was not found: there is no nuclear request of that number.")
                    .arg(requestNum.trimmed()),
                ui::Icon::Information, QStringLiteral("Message"));
        return false;
    }
    // A reference into opened_, valid as long as opened_ is not assigned again.
    const NuclearRequest& r = *opened_.request;
    txtPname->setText(headerName(r));
    txtAccountName->setText(r.company);
    txtAddress->setText(r.address);
    // The age is reckoned to the day that the result date box holds at this point; without a valid
    // birth date both age and birth date stay blank.
    txtAge->setText(r.birthDate.isValid() ? ageText(r.birthDate, DtResultDate->date()) : QString());
    txtDoctorCode->setText(form_.cardiologist ? r.cardiologistCode : r.attendingCode);
    txtDoctorName->setText(form_.cardiologist ? r.cardiologist : r.attendingName);
    txtBdate->setText(r.birthDate.isValid() ? r.birthDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    txtExamDate->setText(r.transDate.isValid() ? r.transDate.toString(QStringLiteral("MM/dd/yyyy hh:mm")) : QString());
    txtHospNum->setText(r.hospNum);
    txtIDNum->setText(r.idNum);
    txtRequestingDrCode->setText(r.requestDocCode);
    txtRequestingDr->setText(r.requestDocName);
    txtRoomID->setText(r.roomId);
    txtSex->setText(r.sex);
    lblProcedure->setText(procedureCaption(r));
    PatientType = r.patientType;
    // Kept as it was handed in, spaces included; btnPrint_Click trims it before passing it to the
    // report.
    RequestNum = requestNum;
    RefNum = r.refNum;
    ItemCode = r.itemId;
    NurseRequestNum = r.nurseRequestNum;
    // The new-result state, unless a result stands.
    btnEdit->hide();
    btnPrint->hide();
    // Unlocks the number for a new result. When a saved result is found, setSavedState locks it
    // again, so that call has to come after this line.
    txtCaseNum->setReadOnly(false);
    if (opened_.saved) {
        showSaved(*opened_.saved);
        setSavedState();
    }
    return true;
}

// Writes the stored columns back into the boxes; a column missing from the map clears its box. The
// keys are case-sensitive, so "casenumber" and "Weight" must be spelled as they stand in the map.
void frmNuclearResult::showSaved(const QMap<QString, QString>& values)
{
    for (const NuclearField& f : form_.fields)
        setBoxText(f.control, values.value(f.column));
    txtCaseNum->setText(values.value(QStringLiteral("casenumber")));
    txtWeight->setText(values.value(QStringLiteral("Weight")));
    txtHeight->setText(values.value(QStringLiteral("Height")));
    if (grdTable) {
        for (int r = 0; r < perfusionRows().size(); ++r) {
            // A filled column such as "60|72" gives resting 60 and stress 72. An empty one is
            // replaced by a bare "|", so that unpackRow finds its separator and both cells come
            // out blank.
            QString packed = values.value(QLatin1String(perfusionRows()[r].column));
            if (packed.isEmpty())
                packed = kBar;
            const auto [resting, stress] = unpackRow(packed);
            grdTable->item(r, 0)->setText(resting);
            grdTable->item(r, 1)->setText(stress);
        }
    }
    // Without a valid stored date the box keeps the day it already shows.
    if (opened_.resultDate.isValid())
        DtResultDate->setDate(opened_.resultDate.date());
}

// Shows a stored result as locked: Modify and Print appear, Clear is off and the controls in
// savedDisabled are greyed. The case number is made read-only, and greyed as well where the form
// asks for it. btnEdit_Click undoes this from a separate list, modifyEnables.
void frmNuclearResult::setSavedState()
{
    btnEdit->show();
    btnPrint->show();
    btnClear->setEnabled(false);
    for (const QString& c : form_.savedDisabled)
        if (QWidget* w = box(c))
            w->setEnabled(false);
    txtCaseNum->setReadOnly(true);
    txtCaseNum->setEnabled(!form_.caseNumberGreyed);
}

// Gathers the boxes under their column names, the reverse of showSaved. An insert replaces an
// earlier value under the same key, so the frame's own values below win over a field that names
// the same column. The doctor's code goes into one of two columns, chosen by the form's
// cardiologist flag.
NuclearEntry frmNuclearResult::entry() const
{
    NuclearEntry e;
    for (const NuclearField& f : form_.fields)
        e.values.insert(f.column, boxText(f.control));
    e.values.insert(QStringLiteral("PatientType"), PatientType.trimmed());
    e.values.insert(form_.cardiologist ? QStringLiteral("CardiologistCode") : QStringLiteral("AttendingDocCode"),
                    txtDoctorCode->text().trimmed());
    e.values.insert(QStringLiteral("RequestDocCode"), txtRequestingDrCode->text().trimmed());
    e.values.insert(QStringLiteral("ItemID"), ItemCode);
    e.values.insert(QStringLiteral("Weight"), txtWeight->text());
    e.values.insert(QStringLiteral("Height"), txtHeight->text());
    if (grdTable)
        for (int r = 0; r < perfusionRows().size(); ++r)
            e.values.insert(QLatin1String(perfusionRows()[r].column),
                            packRow(grdTable->item(r, 0)->text(), grdTable->item(r, 1)->text()));
    e.caseNumber = txtCaseNum->text();
    e.resultDay = DtResultDate->date();
    // Read at this moment; btnSave_Click builds the entry after the approver has been asked, and
    // that order should be kept.
    e.user = businessLogUser(LogUser::Approver);
    return e;
}

// Catches what the key check in GridDelegate does not see, such as pasted text. With a "|" inside
// a value, the packed row could not be split back into the same two cells.
bool frmNuclearResult::gridHoldsBar() const
{
    if (!grdTable)
        return false;
    for (int r = 0; r < grdTable->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (grdTable->item(r, c)->text().contains(kBar))
                return true;
    return false;
}

// Returns true only when the result has been written. The checks that need just the form come
// first, then the look at the case number, then the approver, so nobody is asked for a password
// for an entry that is already known to be refused.
bool frmNuclearResult::btnSave_Click()
{
    if (!ui::checkTypedText(this))
        return false;
    if (txtCaseNum->text().trimmed().isEmpty()) {
        message(QStringLiteral("Cannot save incomplete data. Please enter Case Number."), ui::Icon::Warning,
                QStringLiteral("Message"));
        txtCaseNum->setFocus();
        return false;
    }
    if (gridHoldsBar()) {
        message(QStringLiteral("A cell of the functional parameters holds \"|\", which separates the resting and the "
                               "stress values. Remove it, then save."),
                ui::Icon::Information, QStringLiteral("Message"));
        return false;
    }
    // A number in use is said before the approver is asked; the save checks it again.
    try {
        // A failure of this early look is passed over: the save that follows uses the same
        // database, and its own errors are reported.
        if (caseNumberTaken(userDb(), txtCaseNum->text(), RequestNum)) {
            message(form_.caseTaken, ui::Icon::Warning, QStringLiteral("Message"));
            return false;
        }
    } catch (const std::exception&) {
    }
    // The password is asked only when gLoginID is set. If it is not confirmed, the save ends here
    // with nothing written and no further message.
    if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
        return false;
    resultSaved_ = false;
    try {
        Busy busy;
        // Where the ward is writing the exam's request, the save waits and says so.
        requests::WaitNotice waitShown(&userDb());
        const NuclearSaved saved = saveNuclear(userDb(), form_, opened_, entry());
        // The form stays open after a save. Keeping the new stamp and date means that a second
        // save or a revoke hands over the state just written, not the one read at opening.
        opened_.core->stamp = saved.stamp;
        opened_.resultDate = saved.resultDate;
    } catch (const NuclearRefused& e) {
        // A refusal brings its own sentence for the user, whereas other errors go through
        // notSaved. The general handler must stay last, since handlers are tried in order.
        message(e.sentence(), ui::Icon::Warning, QStringLiteral("Message"));
        return false;
    } catch (const ResultSaveRefused& e) {
        message(e.sentence(), ui::Icon::Warning, QStringLiteral("Message"));
        return false;
    } catch (const std::exception& e) {
        notSaved(e);
        return false;
    }
    resultSaved_ = true;
    message(QStringLiteral("Data Successfully Saved!"), ui::Icon::Information, QStringLiteral("Notification"));
    return true;
}

void frmNuclearResult::btnSavePrint_Click()
{
    // Prints only what this click committed.
    if (btnSave_Click() && resultSaved_)
        btnPrint_Click();
}

// Closes the form and shows the stored result as a report. When no admission number is shown or
// the report file is missing, it says so and leaves the form open.
void frmNuclearResult::btnPrint_Click()
{
    if (txtIDNum->text().isEmpty()) {
        message(QStringLiteral("No Result to process."), ui::Icon::None, ui::appTitle());
        return;
    }
    const QString path = QCoreApplication::applicationDirPath() + u'/' + form_.reportFile;
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return;
    }
    // Copied before close(), so that the steps after it work from locals and no longer need the
    // form.
    const QString request = RequestNum.trimmed();
    close();
    if (ModFunc::OpenReport(path, QStringLiteral("NUCLEAR"), {request}))
        ModFunc::ShowReport(false, QStringLiteral("Imaging Section Report"), false, QString(), QString(), QString());
}

// Unlocks what modifyEnables names. The last line lifts only the read-only state of the case
// number; where setSavedState greyed it too, the list must name txtCaseNum for it to open again.
void frmNuclearResult::btnEdit_Click()
{
    for (const QString& c : form_.modifyEnables)
        if (QWidget* w = box(c))
            w->setEnabled(true);
    btnClear->setEnabled(true);
    txtCaseNum->setReadOnly(false);
}

// Empties just the text boxes named in clearSet. The grid cannot be cleared this way, because
// setBoxText passes over a table.
void frmNuclearResult::btnClear_Click()
{
    for (const QString& c : form_.clearSet)
        setBoxText(c, QString());
}

void frmNuclearResult::btnRevoke_Click()
{
    if (ui::MsgBox(QStringLiteral("Do you want to revoke the result of this request?"), ui::Buttons::YesNo,
                   ui::Icon::Question, QStringLiteral("Confirmation"), ui::Answer::No) != ui::Answer::Yes)
        return;
    // Revoking needs its right, or an approver who confirms it; the revoke
    // names that approver, and is judged by it where it is written.
    QString approver;
    // A user who holds the right leaves approver empty; otherwise it carries the code of the
    // person who confirmed. Declining the password ends the revoke without a change.
    if (!ModFunc::UserHasRight(session().gUserCode, QString::number(kRightCancelResult))) {
        if (!ModFunc::AskAdministratorPassword(this))
            return;
        approver = session().gApproverCode;
    }
    // There are three outcomes: an exception is reported as not saved, false means there was no
    // result to revoke, and true closes the form. The first two leave it open.
    bool revoked = false;
    try {
        Busy busy;
        requests::WaitNotice waitShown(&userDb());
        revoked = revokeNuclear(userDb(), opened_, approver);
    } catch (const std::exception& e) {
        notSaved(e);
        return;
    }
    if (!revoked) {
        message(QStringLiteral("No Result to process."), ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    message(QStringLiteral("Result successfully revoked!"), ui::Icon::Information, QStringLiteral("Message"));
    close();
}

// Serves both browse buttons. The code already in the box starts the search, and both boxes keep
// their text if there is no search component, nothing is chosen or the search fails.
void frmNuclearResult::searchDoctor(QLineEdit* code, QLineEdit* name)
{
    auto& search = session().gCodeSearch;
    if (!search)
        return;
    try {
        if (!search->SearchListing(code->text(), 1))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctors could not be searched; the doctor is as he was."), e);
        return;
    }
    const suite::CodeSearchDoctor& d = search->DoctorRecord;
    // Last name LAST, first name FIRST and middle name MIDDLE show as "DR. LAST,FIRST MIDDLE".
    // This text is for display; entry() stores only the code, so the two boxes must change
    // together.
    name->setText(QStringLiteral("DR. ") + d.LastName + u',' + d.FirstName + u' ' + d.MiddleName);
    code->setText(d.ResultCode);
}

void frmNuclearResult::cmdBrowse1_Click()
{
    searchDoctor(txtDoctorCode, txtDoctorName);
}

void frmNuclearResult::cmdBrowse2_Click()
{
    searchDoctor(txtRequestingDrCode, txtRequestingDr);
}

// Sees the keys of the boxes in boxes_ before they do. Returning true uses the key up; returning
// false lets the box handle it as usual.
bool frmNuclearResult::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        const QString name = w ? w->objectName() : QString();
        if (key->key() == Qt::Key_F5) {
            // F5 appends a symbol only in fields marked for symbols; elsewhere the key goes on to
            // the box.
            for (const NuclearField& f : form_.fields)
                if (f.control == name && f.symbols) {
                    frmSymbols::AppendSymbolTo(w);
                    return true;
                }
            return false;
        }
        // The grid is left out, since Enter there belongs to the table and its cell editor.
        if (ui::isPlainEnter(key) && !qobject_cast<QTableWidget*>(w)) {
            if (w == txtDoctorCode) {
                cmdBrowse1_Click();
                return true;
            }
            if (w == txtRequestingDrCode) {
                cmdBrowse2_Click();
                return true;
            }
            // The first pair whose start is this box decides the move. If its target is not on
            // this form, Enter is still used up and the focus stays.
            for (const auto& [from, to] : form_.enterChain)
                if (from == name) {
                    if (QWidget* next = box(to)) {
                        // A box on a hidden page cannot be seen or typed in, so the pages holding
                        // it are brought to the front before it gets the focus. For a box on an
                        // inner page this turns both the outer and the inner tabs.
                        for (QTabWidget* tabs : {SSTab1, SSTab2})
                            if (tabs)
                                for (int p = 0; p < tabs->count(); ++p)
                                    if (tabs->widget(p)->isAncestorOf(next))
                                        tabs->setCurrentIndex(p);
                        // With the Tab reason a line edit selects its text, so typing replaces the
                        // old value just as it does after the Tab key.
                        next->setFocus(Qt::TabFocusReason);
                    }
                    return true;
                }
            // Enter in a line of its own moves nowhere; a page takes it as a new line.
            return qobject_cast<QLineEdit*>(w) != nullptr;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir::nuclear
