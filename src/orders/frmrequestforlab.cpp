/*
 * Runs the grid in which a patient's laboratory exams are typed and turns its lines into rows of
 * text for the caller. The grid calls back through its policy: enterCell sends a typed code or
 * quantity to its check, and a refused entry returns false. A valid code prices the line and opens
 * frmRemarks, whose answers fill the remaining cells. The transplant and dialysis state is shared
 * by the whole form, so what one exam's dialog took is offered to the next. cmdAccept_Click
 * gathers the lines into accepted_, and cmdExit_Click empties it.
 */
#include "orders/frmrequestforlab.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/admissionchecks.h"
#include "orders/frmremarks.h"
#include "orders/ordergrid.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/decimal.h"
#include "suite/components.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir::orders {

namespace {

// The position in the returned list is the grid column, so the order must match the column
// constants of the form. Columns of width 0 hold values the clerk does not type, such as the
// amount and the answers of the remarks dialog.
requests::EntryColumns labColumns()
{
    // The integer division gives a part of 868, so the section column is 1068 wide and the remarks
    // column 3518.
    const int w = 11295, part = w / 13;
    auto col = [](const char* caption, int width) {
        requests::EntryColumn c;
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        return c;
    };
    return {col("", 0),           col("CODE", part),         col("DESCRIPTION", 4001), col("QTY", part),
            col("AMOUNT", 0),     col("SECTION", part + 200), col("STAT", part),       col("REMARKS", part + 2650),
            col("", 0),           col("", 0),                col("", 0),               col("", 0),
            col("", 0)};
}

// The case numbers are grid columns in the order of labColumns: 1 is the code, 6 the stat flag and
// 7 the remarks. They have to be changed together with that list.
QString prompt(int column)
{
    switch (column) {
    case 1:
        return QStringLiteral(
            "Type the Examination Code or First Letter(s) of the Examination name then Press the <Enter> Key");
    case 6:
        return QStringLiteral("Type [Y]-YES if the Exam. is STAT and [N]-NO if it is Routine");
    case 7:
        return QStringLiteral("Type additional Remarks.....");
    default:
        return QStringLiteral(" ");
    }
}

// The columns passed over during entry. The two sets differ in the quantity alone: it is open when
// the exam allows more than one and shut when the preset 1 is the sole choice.
const std::set<int> kQuantityOpen{frmRequestforLab::kDescription, frmRequestforLab::kAmount,
                                  frmRequestforLab::kSection};
const std::set<int> kQuantityShut{frmRequestforLab::kDescription, frmRequestforLab::kQuantity,
                                  frmRequestforLab::kAmount, frmRequestforLab::kSection};

} // namespace

frmRequestforLab::frmRequestforLab(const OrderPatient& patient, const ProgramState& state, QWidget* parent)
    : QDialog(parent), patient_(patient), state_(state)
{
    setObjectName(QStringLiteral("frmRequestforLab"));
    setWindowTitle(QStringLiteral("Laboratory Examinations"));
    setModal(true);

    auto* fraReq = new QGroupBox(this);
    fraReq->setObjectName(QStringLiteral("fraReq"));
    OrderGrid::Policy policy;
    policy.columns = labColumns();
    // The code takes the five characters of the laboratory's exam codes.
    policy.maxLength = {0, 5, 45, 2, 6, 3, 1, 100};
    policy.numeric = {kQuantity};
    // Holds until the first code is accepted; from then on enterCode picks the set that suits the
    // exam.
    policy.skipped = kQuantityOpen;
    // Typing ends at the remarks; the columns after them are filled by enterCode from the dialog's
    // answers.
    policy.lastColumn = kRemarks;
    policy.complete = [this](int line) { return completeRow(line); };
    policy.enter = [this](int line, int column, const QString& text) { return enterCell(line, column, text); };
    policy.prompt = prompt;
    // F3 in the editor removes the current row without a question.
    policy.key = [this](int key) {
        if (key != Qt::Key_F3)
            return false;
        deleteRow(grid_->line());
        return true;
    };
    // The callbacks above reach the grid through grid_, which has no value until this assignment
    // is done.
    grid_ = new OrderGrid(this, policy);
    auto* g = new QVBoxLayout(fraReq);
    g->addWidget(grid_->view());
    grid_->view()->setMinimumSize(740, 240);

    auto* fraMessage = new QGroupBox(QStringLiteral("Message"), this);
    fraMessage->setObjectName(QStringLiteral("fraMessage"));
    auto* m = new QHBoxLayout(fraMessage);
    m->addWidget(grid_->promptLabel());
    txtDept = ui::make<QLineEdit>(this, "txtDept");
    txtDept->setReadOnly(true);
    txtDept->setFocusPolicy(Qt::NoFocus);
    txtDept->setMaximumWidth(30);
    txtDept->setText(QStringLiteral("LB"));

    // The index gives the button its role: 0 accepts, 1 exits, 2 deletes. The layout below places
    // them in another order, so go by the index and not by the position on screen.
    const char* captions[3] = {"&Accept", "&Exit", "&Delete"};
    for (int i = 0; i < 3; ++i) {
        cmdOption[size_t(i)] =
            ui::make<QPushButton>(this, ui::indexed(QStringLiteral("cmdOption"), i), QString::fromLatin1(captions[i]));
        cmdOption[size_t(i)]->setAutoDefault(false);
    }
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(txtDept);
    head->addStretch();
    layout->addLayout(head);
    layout->addWidget(fraReq, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(fraMessage, 1);
    foot->addWidget(cmdOption[2]);
    foot->addWidget(cmdOption[0]);
    foot->addWidget(cmdOption[1]);
    layout->addLayout(foot);
    resize(800, 360);
    ui::setTabOrder({grid_->box(), grid_->view(), cmdOption[1], cmdOption[0], cmdOption[2]});
    ModFunc::ApplyColorScheme(this, {}, {});

    connect(cmdOption[0], &QPushButton::clicked, this, &frmRequestforLab::cmdAccept_Click);
    connect(cmdOption[1], &QPushButton::clicked, this, &frmRequestforLab::cmdExit_Click);
    connect(cmdOption[2], &QPushButton::clicked, this, &frmRequestforLab::cmdDelete_Click);
}

void frmRequestforLab::Form_Load()
{
    grid_->prepare();
}

// Lines count from 1. Section, stat and remarks may be blank; the amount must be there, and since
// enterCode writes it, a line whose code was not accepted does not pass.
bool frmRequestforLab::completeRow(int line) const
{
    if (line < 1 || line > grid_->lines())
        return false;
    for (int c : {kCode, kDescription, kQuantity, kAmount})
        if (grid_->cell(line, c).isEmpty())
            return false;
    return true;
}

bool frmRequestforLab::enterCell(int line, int column, const QString& text)
{
    // One handler covers the exam lookup, the price checks and the loading of the remarks dialog.
    // A failure in any of them becomes a message and a refused entry instead of leaving the grid's
    // callback as an exception.
    try {
        switch (column) {
        case kCode:
            return enterCode(line, text);
        case kQuantity:
            return enterQuantity(line, text);
        case kStat:
        case kRemarks:
            grid_->setCell(line, column, text);
            return true;
        default:
            return true;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The examination could not be looked up."), e);
        return false;
    }
}

// Takes a code or the first letters of a name and fills the line from the exam found. Price,
// duplicate and earlier requests are checked before the first cell is written, and the remarks
// dialog comes last because it needs the final code.
bool frmRequestforLab::enterCode(int line, const QString& typed)
{
    auto& search = session().gCodeSearch;
    if (!search || !search->SearchListing(typed.trimmed(), suite::clsCodeSearch::kLabExam))
        return false;
    // A reference into the session's shared search object, not a copy; a further search before the
    // last use below could change the exam being entered.
    const suite::CodeSearchLabExam& exam = search->LABExamRecord;
    // The patient's id number and room decide which of the six rates applies. No rate is a
    // separate case from a rate that is not an amount, and each has its own message.
    const auto rate = labRate({exam.RateA, exam.RateB, exam.RateC, exam.RateD, exam.RateE, exam.RateF},
                              patient_.idNum, patient_.room);
    if (!rate) {
        // An exam cannot be requested without its price.
        ui::MsgBox(QStringLiteral("The examination has no price for the patient's room class."), ui::Buttons::OK,
                   ui::Icon::Warning, QStringLiteral("Message"));
        return false;
    }
    // The rate read as every money box reads it: a rate the master holds
    // that is no amount (or one more exact than the cent) prices nothing.
    const auto price = pricing::amountOfText(*rate);
    if (!price) {
        ui::MsgBox(QStringLiteral("The examination's price \"%1\" is not an amount.").arg(*rate), ui::Buttons::OK,
                   ui::Icon::Warning, QStringLiteral("Message"));
        return false;
    }
    const QString code = exam.ResultCode.trimmed();
    // The clerk may have typed just a few letters of the name, so the box is given the code that
    // was found.
    grid_->box()->setText(code);
    if (grid_->duplicate(code, kCode)) {
        ui::MsgBox(QStringLiteral("Can't Request the Same Examination!"), ui::Buttons::OK, ui::Icon::Warning,
                   QStringLiteral("Message"));
        grid_->box()->clear();
        grid_->clearLine(line, kCode, kAMPickUp);
        return false;
    }
    // A true answer from either check means the exam is not to be requested. The second check runs
    // just when the first has not already refused.
    if (ModFunc::ConfirmIfAlreadyRequested(patient_.idNum, code, QStringLiteral("LB")) ||
        ModFunc::ConfirmIfPostedToday(patient_.idNum, code, QStringLiteral("LB"))) {
        grid_->clearLine(line, kCode, kAMPickUp);
        return false;
    }
    grid_->setCell(line, kCode, code);
    grid_->setCell(line, kDescription, exam.LabExam);
    grid_->setCell(line, kAmount, price->toString());
    grid_->setCell(line, kSection, exam.LabSectionID);
    grid_->setCell(line, kQuantity, QStringLiteral("1"));
    // The unit price is kept apart from the amount cell, which enterQuantity overwrites. With a
    // rate of 150.00, quantity 2 gives 300.00 and a later 3 gives 450.00, not three times 300.00.
    grid_->model().setLineValue(line, QStringLiteral("rate"), price->toString());

    frmRemarks remarks(code, state_, this);
    // The constructor reads nothing from the database, so the dialog has to be loaded before it is
    // shown.
    remarks.Form_Load();
    ui::ui().showModal(&remarks);
    // Read whether or not Enter was pressed: a dialog closed early still leaves the exam on its
    // line, with the type and specimen it had by then.
    const LabRemarks& r = remarks.result();
    QString said = r.remarks;
    // Keeps the remarks on one line. Each character is replaced separately, so a carriage return
    // with line feed becomes two spaces.
    said.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    grid_->setCell(line, kStat, r.stat);
    grid_->setCell(line, kRemarks, said);
    grid_->setCell(line, kSpecimen, r.specimenId);
    // Changed state is taken over on Enter alone and then goes to the next exam's dialog. Lines
    // entered earlier keep the values already in their cells.
    if (remarks.entered())
        state_ = r.state;
    grid_->setCell(line, kTransplant, state_.transplantId);
    grid_->setCell(line, kDialysis, state_.dialysisId);
    grid_->setCell(line, kAMPickUp, r.amPickUp ? QStringLiteral("1") : QStringLiteral("0"));
    grid_->setCell(line, kPortable, r.portable ? QStringLiteral("1") : QStringLiteral("0"));
    // With a maximum of 1 the quantity is passed over and the 1 written above stands.
    grid_->setSkipped(checks::labExamMaxQty(userDb(), code) > 1 ? kQuantityOpen : kQuantityShut);
    return true;
}

// Checks the quantity against the exam's maximum and prices the line anew. With a maximum of 3,
// "3" is accepted while "0" and "4" are refused; a refusal leaves the old quantity and amount in
// the cells.
bool frmRequestforLab::enterQuantity(int line, const QString& typed)
{
    const double maxQty = checks::labExamMaxQty(userDb(), grid_->cell(line, kCode).trimmed());
    const ReadNumber q = readNumber(typed);
    if (!q.plain || q.value <= 0 || q.value > maxQty) {
        ui::MsgBox(QStringLiteral("Quantity should be > 0 and <=  ") + shortNumber(maxQty) + QStringLiteral("!"));
        grid_->putTextBox();
        return false;
    }
    // The rate times the quantity, exact and to the cent, as the log book takes it.
    const auto amount =
        pricing::lineAmount(pricing::valueOfText(grid_->model().lineValue(line, QStringLiteral("rate")).toString()),
                            pricing::valueOfText(typed));
    // Without a computable product nothing is stored, so quantity and amount cannot drift apart.
    if (!amount) {
        ui::MsgBox(QStringLiteral("Invalid Amount!"));
        grid_->putTextBox();
        return false;
    }
    grid_->setCell(line, kQuantity, typed.trimmed());
    grid_->setCell(line, kAmount, amount->rounded(2).toString());
    return true;
}

// Deletion by F3. The first line is emptied rather than removed, so the grid keeps a line to type
// in; if other lines follow, cmdAccept_Click passes over the blank one. Removing a later line
// lowers the running number by one to match.
void frmRequestforLab::deleteRow(int line)
{
    if (line == 1)
        grid_->clearLine(1, kCode, kPortable);
    else {
        grid_->removeLine(line);
        grid_->setRunningNumber(grid_->runningNumber() - 1);
    }
    grid_->makeCurrent(grid_->lines(), kCode);
}

void frmRequestforLab::cmdDelete_Click()
{
    const int line = grid_->line();
    if (!grid_->qualified(line, kPortable)) {
        ui::MsgBox(QStringLiteral("Row cannot be deleted because there are no entries yet."), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure to delete the request?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("MESSAGE")) == ui::Answer::Yes) {
        if (grid_->lines() > 1) {
            grid_->removeLine(line);
        } else {
            grid_->clearLine(line, kCode, kPortable);
        }
        grid_->putTextBox();
    }
    // Runs after either answer. The running number is taken from the line count and not reduced by
    // one, because emptying a sole line leaves the count at 1.
    grid_->renumber();
    grid_->setRunningNumber(grid_->lines());
}

void frmRequestforLab::cmdAccept_Click()
{
    // Starts afresh, so accepting a second time does not add the same rows again.
    accepted_.clear();
    for (int line = 1; line <= grid_->lines(); ++line) {
        if (grid_->cell(line, kCode).trimmed().isEmpty())
            continue;
        // The department goes first and the cells follow from the code on, so position c of the
        // row holds grid column c. Readers of these rows depend on that order.
        QStringList row{txtDept->text().trimmed()};
        for (int c = kCode; c <= kPortable; ++c)
            row << grid_->cell(line, c);
        accepted_.push_back(row);
    }
    // Accepts even when no line has a code; the caller then finds an empty list.
    accept();
}

void frmRequestforLab::cmdExit_Click()
{
    accepted_.clear();
    reject();
}

} // namespace talvir::orders
