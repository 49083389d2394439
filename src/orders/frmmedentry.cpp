/*
 * Lets a clerk pick a patient, enter item lines in a grid and post the complete ones as orders, as
 * one dialog with a pharmacy and a supply (CSS) variant chosen by kind_. The grid stays disabled
 * until pickPatient() has accepted a patient into accepted_, which then supplies the patient data
 * of a save. The grid calls back into the form through the policy built in the constructor:
 * enterCell() sends a typed text to the item, dosage or quantity handler, which looks it up and
 * writes the line's cells. cmdSave_Click() turns each line that completeRow() accepts into an
 * entry and posts them together.
 */
#include "orders/frmmedentry.h"
#include "requests/decimal.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "orders/ordergrid.h"
#include "orders/patientframe.h"
#include "orders/patientpick.h"
#include "orders/stock.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir::orders {

namespace {

const QString kItemPrompt = QStringLiteral("Type Item Code or first 4 letters of Item Name then Press <Enter>....");

// Builds the nine columns in grid order, so a position here is the column number used by prompt()
// and by the policy's length list. Reordering them means changing those too.
requests::EntryColumns medColumns(bool pharmacy)
{
    // Widths in twips: the grid is about 9000 wide.
    const int w = 9000;
    // Integer arithmetic: number is 400, code 900 and quantity 9000 / 11 = 818, the fraction
    // dropped.
    const int number = 400, code = number + 500, quantity = w / 11;
    auto col = [](const char* caption, int width) {
        requests::EntryColumn c;
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        return c;
    };
    // The description takes up what the frequency column leaves free. Pharmacy widths add up to
    // 400 + 900 + 3600 + 900 + 818 + 2136 = 8754, supply widths to 400 + 900 + 4600 + 0 + 818 +
    // 2136 = 8854, both inside the 9000. Columns of width 0 still hold values that the form reads
    // back, such as the amount.
    return {col("#", number),
            col("Code", code),
            col("Item Description", pharmacy ? code * 4 : code * 4 + 1000),
            col("Freq.", pharmacy ? number + 500 : 0),
            col("Quantity", quantity),
            col("Amount", 0),
            col("Remarks", quantity * 2 + 500),
            col("", 0),
            col("", 0)};
}

// Gives the hint for a column by its position in medColumns(); a column without a case gets an
// empty text.
QString prompt(int column)
{
    switch (column) {
    case 1:
        return kItemPrompt;
    case 3:
        return QStringLiteral("Type Dosage Code or first letters of Dosage Name then Press <Enter>....");
    case 4:
        return QStringLiteral("Type Quantity to request then Press <Enter>....");
    case 6:
        return QStringLiteral("Type Addition Remarks and then Press <Enter>....");
    default:
        return {};
    }
}

} // namespace

// Builds the widgets of both variants. The grid must exist before the layouts and the tab order
// that use it, and pharmacy() already works here because kind_ is set in the initializer list.
frmMedEntry::frmMedEntry(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setObjectName(pharmacy() ? QStringLiteral("frmPHEntry") : QStringLiteral("frmCSEntry"));
    setWindowTitle(pharmacy() ? QStringLiteral("Pharmacy Request Entry") : QStringLiteral("CSS Request Entry"));
    setModal(true);

    // Both forms enter requests: the pharmacy's band says so too (it was
    // designed reading "Result Entry", which misled its clerks).
    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Request Entry"));

    auto* Frame2 = new QGroupBox(QStringLiteral("Patient Type"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // The indexes only form the object names (2 for confined, 1 for out-patients); the code tells
    // the two apart by their pointers. Confined is checked below, so one type is chosen from the
    // start.
    optConfined = ui::make<QRadioButton>(Frame2, ui::indexed(QStringLiteral("optType"), 2),
                                         QStringLiteral("&Confined Patients"));
    optOPD = ui::make<QRadioButton>(Frame2, ui::indexed(QStringLiteral("optType"), 1), QStringLiteral("&OPD Patients"));
    auto* typeLayout = new QVBoxLayout(Frame2);
    typeLayout->addWidget(optConfined);
    typeLayout->addWidget(optOPD);
    optConfined->setChecked(true);

    patientFrame_ = makePatientFrame(this);
    QGroupBox* Frame1 = patientFrame_.frame;
    // These members point at the widgets of patientFrame_, not at copies, so what
    // patientFrame_.show() writes is what txtIDNum and the others return later.
    txtPname = patientFrame_.txtPname;
    txtHospNum = patientFrame_.txtHospNum;
    txtIDNum = patientFrame_.txtIDNum;
    txtRoomNo = patientFrame_.txtRoomNo;
    txtAgeSex = patientFrame_.txtAgeSex;
    // The filter makes Enter in the name box start the patient search instead of reaching the
    // dialog.
    txtPname->installEventFilter(this);

    OrderGrid::Policy policy;
    policy.columns = medColumns(pharmacy());
    // One entry per column, in the order of medColumns(): 5 characters for the code, 35 for the
    // description, 3 for the quantity, 30 for the remarks.
    policy.maxLength = {0, 5, 35, 8, 3, 3, 30, 0, 0};
    policy.numeric = {kQuantity, kAmount};
    policy.skipped = pharmacy() ? std::set<int>{kAmount} : std::set<int>{kDosage, kAmount};
    policy.lastColumn = kRemarks;
    // The callbacks capture this and reach the grid through grid_, which is assigned further down,
    // so they must not run before that assignment.
    policy.complete = [this](int line) { return completeRow(line); };
    policy.enter = [this](int line, int column, const QString& text) { return enterCell(line, column, text); };
    policy.prompt = prompt;
    // A line whose code is "00" skips nothing.
    policy.skips = [this](int line, int column) {
        if (grid_->cell(line, kCode) == QLatin1String("00"))
            return false;
        // The amount is worked out by the form, so it is passed over. Once an item has been
        // entered its name comes from the stock record, and the description is passed over as
        // well; on the supply form the cursor then has the code, quantity and remarks to visit.
        // itemEntered_ belongs to the whole form, not to one line.
        std::set<int> skipped{kAmount};
        if (!pharmacy())
            skipped.insert(kDosage);
        if (itemEntered_)
            skipped.insert(kDescription);
        return skipped.count(column) > 0;
    };
    // F3 removes the current row on the pharmacy form.
    policy.key = [this](int key) {
        // False leaves the key to the grid; true tells it that the key was used up here.
        if (key != Qt::Key_F3 || !pharmacy())
            return false;
        DeleteRow(grid_->line());
        return true;
    };

    QWidget* gridHolder = this;
    if (!pharmacy()) {
        fmeItemList = new QGroupBox(QStringLiteral("Item List"), this);
        fmeItemList->setObjectName(QStringLiteral("fmeItemList"));
        gridHolder = fmeItemList;
    }
    grid_ = new OrderGrid(this, policy);
    // Created without a parent, because its owner depends on the variant: the item list box takes
    // it on the supply form, the dialog's main layout on the pharmacy form.
    auto* gridLayout = new QVBoxLayout;
    gridLayout->addWidget(grid_->view());
    gridLayout->addWidget(grid_->promptLabel());
    if (fmeItemList)
        fmeItemList->setLayout(gridLayout);
    grid_->view()->setMinimumHeight(260);
    grid_->view()->setMinimumWidth(620);

    // The order fixes the button indexes, 0 save, 1 exit and 2 delete, which the connections, the
    // tab order and the enabling of Save rely on.
    const char* captions[3] = {"&Save", "&Exit", "&Delete"};
    for (int i = 0; i < 3; ++i) {
        cmdMedOption[size_t(i)] = ui::make<QPushButton>(this, ui::indexed(QStringLiteral("cmdMedOption"), i),
                                                        QString::fromLatin1(captions[i]));
        // In a QDialog an auto-default button is pressed by Enter, and here Enter accepts a name
        // or a cell.
        cmdMedOption[size_t(i)]->setAutoDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    top->addWidget(Frame2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(top);
    if (fmeItemList)
        layout->addWidget(fmeItemList, 1);
    else
        layout->addLayout(gridLayout, 1);
    layout->addLayout(ui::buttonRow({cmdMedOption[0], cmdMedOption[1], cmdMedOption[2]}));
    resize(760, 560);
    ui::setTabOrder({txtPname, optConfined, optOPD, grid_->box(), cmdMedOption[0], cmdMedOption[1], cmdMedOption[2]});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    Q_UNUSED(gridHolder);

    connect(cmdMedOption[0], &QPushButton::clicked, this, &frmMedEntry::cmdSave_Click);
    connect(cmdMedOption[1], &QPushButton::clicked, this, &frmMedEntry::cmdExit_Click);
    connect(cmdMedOption[2], &QPushButton::clicked, this, &frmMedEntry::cmdDelete_Click);
}

void frmMedEntry::logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// The item list, the item lookup and the stock check all take their location from here, so the
// stock checked is that of the place the item was found in.
QString frmMedEntry::location() const
{
    return pharmacy() ? stock::kPharmacyLocation : stock::kSupplyLocation;
}

void frmMedEntry::Form_Load()
{
    logPhrase(pharmacy() ? QStringLiteral("Open Pharmacy Request Entry Form; ")
                         : QStringLiteral("Open CSS Request Entry Form; "));
    // The grid is prepared first and then locked; pickPatient() unlocks the same three widgets
    // once a patient is accepted.
    grid_->prepare();
    // Nothing is typed or saved before a patient is accepted.
    grid_->setEnabled(false);
    if (fmeItemList)
        fmeItemList->setEnabled(false);
    cmdMedOption[0]->setEnabled(false);
    txtPname->setFocus();
}

bool frmMedEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so QDialog does not handle Enter or Escape a second time.
    if (watched == txtPname && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickPatient();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && pharmacy() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        DeleteRow(grid_->line());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog's accept() and reject() both end here, so the exit phrase is logged after a save as well
// as after a cancel.
void frmMedEntry::done(int result)
{
    logPhrase(pharmacy() ? QStringLiteral("Exit Pharmacy Request Entry Form; ")
                         : QStringLiteral("Exit CSS Request Entry Form; "));
    QDialog::done(result);
}

void frmMedEntry::showPatient(const OrderPatient& p)
{
    patientFrame_.show(p);
}

// Runs the search for the chosen patient type. The search functions change accepted_ only on
// success, so a refusal, a cancelled pick or an error can put the earlier patient back on the
// screen.
void frmMedEntry::pickPatient()
{
    const QString typed = txtPname->text();
    bool picked = false;
    try {
        if (optOPD->isChecked())
            picked = searchOutPatient(typed);
        else if (optConfined->isChecked())
            picked = searchInPatient(typed);
        else
            ui::MsgBox(QStringLiteral("Please select Patient Classification."), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("Message"));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient could not be looked up."), e);
        picked = false;
    }
    if (!picked) {
        // A refused pick leaves the last accepted patient in place.
        showPatient(accepted_);
        // With no earlier patient to show, the typed text is put back so that the clerk can
        // correct it rather than type it again.
        if (!accepted_.valid())
            txtPname->setText(typed);
        return;
    }
    grid_->setEnabled(true);
    if (fmeItemList)
        fmeItemList->setEnabled(true);
    cmdMedOption[0]->setEnabled(true);
    // Column 0 holds the running number and takes no entry, so the cursor goes to column 1 when
    // the grid stands there.
    grid_->makeCurrent(grid_->line(), grid_->column() > 0 ? grid_->column() : 1);
}

// Looks up an admitted patient. The supply form also asks whether the admission must be refused;
// the pharmacy form goes without that check but trims the typed text first.
bool frmMedEntry::searchInPatient(const QString& text)
{
    const auto p = pickAdmission(pharmacy() ? text.trimmed() : text);
    if (!p)
        return false;
    if (!pharmacy()) {
        if (refusePick(supplyAdmissionRefusal(userDb(), p->idNum))) {
            txtPname->setFocus();
            return false;
        }
    }
    // Set last, after every check has passed, because pickPatient() and cmdSave_Click() treat
    // accepted_ as the patient in force.
    accepted_ = *p;
    showPatient(*p);
    return true;
}

// Looks up a registered out-patient. The cash basis check applies to the supply form, the check
// for a revoked registration to both, and accepted_ is left alone unless all of them pass.
bool frmMedEntry::searchOutPatient(const QString& text)
{
    const auto p = pickRegisteredOutPatient(text);
    if (!p)
        return false;
    if (!pharmacy()) {
        if (refusePick(outPatientCashBasisRefusal(userDb(), p->idNum)))
            return false;
    }
    if (!outPatientRegistrationActive(userDb(), p->idNum)) {
        ui::MsgBox(QStringLiteral("Patient's Registration is Revoked."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message"));
        return false;
    }
    accepted_ = *p;
    showPatient(*p);
    return true;
}

bool frmMedEntry::completeRow(int line) const
{
    if (line < 1 || line > grid_->lines())
        return false;
    for (int c : {kCode, kDosage, kQuantity, kAmount})
        if ((pharmacy() || c != kDosage) && grid_->cell(line, c).isEmpty())
            return false;
    return true;
}

// Dispatches a typed cell to its handler; false means the entry was refused. Database and price
// errors thrown by the handlers are caught here, so a failed lookup shows a message instead of
// leaving the grid's callback as an exception.
bool frmMedEntry::enterCell(int line, int column, const QString& text)
{
    try {
        switch (column) {
        case kCode:
            return enterItem(line, text);
        case kDescription:
        case kRemarks:
            grid_->setCell(line, column, text);
            return true;
        case kDosage:
            return enterDosage(line, text);
        case kQuantity:
            return enterQuantity(line, text);
        default:
            return true;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The item could not be looked up."), e);
        return false;
    }
}

pricing::Decimal frmMedEntry::unitPrice(int line) const
{
    // The supply form prices an admitted patient's item at its inside
    // price, an out-patient's at the outside price; the pharmacy always at
    // the inside price. Read from the line's own item, never from its amount,
    // so that a quantity entered again is not multiplied twice.
    if (!pharmacy() && !optOPD->isChecked())
        return pricing::Decimal::fromDouble(grid_->model().lineValue(line, QStringLiteral("priceIn")).toDouble());
    return pricing::valueOfText(grid_->cell(line, kUnitPrice));
}

QString frmMedEntry::amountOf(int line, const QString& quantity) const
{
    // Exact, as every price of the program is worked out; a product beyond
    // what pricing holds is an error the cell's entry shows.
    return (unitPrice(line) * pricing::valueOfText(quantity)).toString();
}

// Resolves a typed code, or the first letters of a name, to a stock item and fills the line from
// it. Each refusal before the prices are read returns without writing to the line.
bool frmMedEntry::enterItem(int line, const QString& typed)
{
    QString code = typed.trimmed();
    if (code == QLatin1String("00")) {
        grid_->box()->clear();
        return true;
    }
    itemEntered_ = true;
    auto& s = session();
    // Text without a positive leading number counts as a name; the code chosen in the list then
    // goes through the same lookup and checks as a typed one.
    if (text::Val(code) <= 0) {
        // A name's first letters: the item is picked from the list.
        if (!s.gSupplyList)
            return false;
        s.gSupplyList->ListTitle = pharmacy() ? QStringLiteral("List Of Medicines") : QStringLiteral("List Of Supplies");
        s.gSupplyList->DrugsORCSR = pharmacy();
        QString where = location();
        code = s.gSupplyList->ShowList(code, false, where).trimmed();
        if (code.isEmpty())
            return false;
        grid_->box()->setText(code);
    }
    const auto item = stock::findItem(userDb(), location(), code);
    if (!item) {
        ui::MsgBox(QStringLiteral("Code Not Exists!"));
        return false;
    }
    if (!item->active) {
        ui::MsgBox(QStringLiteral("Record is inactive...please reenter..."), ui::Buttons::OK, ui::Icon::Warning,
                   QStringLiteral("Message"));
        return false;
    }
    grid_->box()->setText(item->code);
    // Compared by the code of the stock record rather than by the typed text, so an item picked by
    // name is caught as a duplicate too.
    if (grid_->duplicate(item->code, kCode)) {
        ui::MsgBox(pharmacy() ? QStringLiteral("Can't Request the Same Medicine!")
                              : QStringLiteral("Can't Request the Same Supply!"));
        grid_->box()->clear();
        return false;
    }
    const QString department = pharmacy() ? QStringLiteral("PH") : QStringLiteral("CS");
    // The line is filled only when both questions return false; the second is not asked if the
    // first already returned true. Otherwise the code is cleared and the entry refused.
    if (!ModFunc::ConfirmIfAlreadyRequested(txtIDNum->text(), item->code, department) &&
        !ModFunc::ConfirmIfPostedToday(txtIDNum->text(), item->code, department)) {
        // Both prices read before the line changes: one no Decimal holds is
        // an error the cell shows (enterCell), the line as it was.
        const QString unit = pricing::Decimal::fromDouble(pharmacy() ? item->priceIn : item->priceOut).toString();
        const QString inside = pricing::Decimal::fromDouble(item->priceIn).toString();
        grid_->setCell(line, kCode, item->code);
        grid_->setCell(line, kDescription, item->name);
        grid_->setCell(line, kUnitPrice, unit);
        grid_->setCell(line, kFlag, QStringLiteral("0"));
        grid_->model().setLineValue(line, QStringLiteral("priceIn"), item->priceIn);
        // An amount already standing follows the new item's price.
        const QString quantity = grid_->cell(line, kQuantity);
        // amountOf() reads the unit price and priceIn, so both must be stored on the line before
        // this. With a price of 12.5 and a standing quantity of 3 the amount becomes 37.5; without
        // a valid quantity the inside price stands until enterQuantity() replaces it.
        grid_->setCell(line, kAmount,
                       validQuantity(quantity) ? amountOf(line, quantity) : inside);
        return true;
    }
    grid_->box()->clear();
    grid_->setCell(line, kCode, QString());
    return false;
}

bool frmMedEntry::enterDosage(int line, const QString& typed)
{
    auto& search = session().gCodeSearch;
    // A session without a code search gives the same message as an unknown dosage, and the null
    // test has to come first.
    if (!search || !search->SearchListing(typed, suite::clsCodeSearch::kDosage)) {
        ui::MsgBox(QStringLiteral("Dosage Code Does not Exist !"));
        return false;
    }
    grid_->setCell(line, kDosage, search->DosageRecord.ResultCode);
    // The dosage's frequency is the proposed quantity, priced with it.
    const QString frequency = search->DosageRecord.Frequency.trimmed();
    // A frequency of 3 on an item priced 12.5 sets quantity 3 and amount 37.5, replacing any
    // quantity already there. A frequency that is no valid quantity leaves both cells as they
    // were.
    if (validQuantity(frequency)) {
        grid_->setCell(line, kQuantity, frequency);
        grid_->setCell(line, kAmount, amountOf(line, frequency));
    }
    return true;
}

// Stores the quantity and the amount derived from it. As the amount starts again from the unit
// price, changing 3 to 4 at 12.5 gives 50, not 37.5 times 4.
bool frmMedEntry::enterQuantity(int line, const QString& typed)
{
    if (!validQuantity(typed)) {
        ui::MsgBox(QStringLiteral("Quantity should be greater than zero!"));
        return false;
    }
    const double quantity = readNumber(typed).value;
    grid_->setCell(line, kQuantity, typed.trimmed());
    grid_->setCell(line, kAmount, amountOf(line, typed.trimmed()));
    if (pharmacy()) {
        // The stock of the row's own item.
        const double onHand = stock::onHand(userDb(), location(), grid_->cell(line, kCode));
        // Requesting exactly what is on hand passes: with 5 in stock, 5 is accepted and 6 is not.
        if (onHand < quantity || onHand <= 0) {
            ui::MsgBox(QStringLiteral("No stock available for this code!"));
            return false;
        }
    }
    return true;
}

void frmMedEntry::DeleteRow(int line)
{
    // The first line is emptied instead of removed, so the grid keeps a line to type in; the
    // running number goes down only when a line really goes away.
    if (line == 1) {
        grid_->clearLine(1, kCode, kRemarks);
    } else {
        grid_->removeLine(line);
        grid_->setRunningNumber(grid_->runningNumber() - 1);
    }
    grid_->makeCurrent(grid_->lines(), kCode);
}

// Deletes the current line after a confirmation. With gLoginID set an administrator password is
// needed too: the supply form asks for it before anything else, the pharmacy form only after the
// clerk has answered yes.
void frmMedEntry::cmdDelete_Click()
{
    const auto& s = session();
    if (!pharmacy() && s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    const int line = grid_->line();
    if (!grid_->qualified(line, kUnitPrice)) {
        ui::MsgBox(QStringLiteral("Row cannot be deleted because there are no entries yet."), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure to delete the request?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("MESSAGE"), ui::Answer::Yes) == ui::Answer::Yes) {
        if (pharmacy() && s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        // The last remaining line is cleared rather than removed, so the grid does not end up
        // without lines.
        if (grid_->lines() > 1) {
            grid_->removeLine(line);
            grid_->setRunningNumber(grid_->runningNumber() - 1);
        } else {
            grid_->clearLine(line, kCode, kUnitPrice);
        }
        grid_->putTextBox();
    }
    // Reached after a No as well, so the log records the click and not a deletion.
    grid_->renumber();
    logPhrase(pharmacy() ? QStringLiteral("Click Delete; ")
                         : QStringLiteral("Click Delete CSS Resquest of ") + txtPname->text().trimmed() +
                               QStringLiteral(";"));
}

// Collects the complete lines, asks for approval where needed, posts them and closes the form.
// Each way out before the posting leaves the form open with its rows.
void frmMedEntry::cmdSave_Click()
{
    const auto& s = session();
    if (!accepted_.valid())
        return;
    std::vector<LogBookEntry> entries;
    const QString department = pharmacy() ? QStringLiteral("PH") : QStringLiteral("CS");
    for (int line = 1; line <= grid_->lines(); ++line) {
        // Incomplete lines are left out without a message: with three lines of which the last has
        // no quantity, two are posted.
        if (!completeRow(line))
            continue;
        LogBookEntry e;
        // The patient comes from accepted_ and not from the text boxes, because the name box may
        // hold text typed for another search that was never accepted.
        e.hospNum = accepted_.hospNum;
        e.idNum = accepted_.idNum;
        e.patientKind = accepted_.kind;
        e.itemCode = grid_->cell(line, kCode);
        e.amount = grid_->cell(line, kAmount);
        e.quantity = grid_->cell(line, kQuantity);
        e.dosage = pharmacy() ? grid_->cell(line, kDosage) : QString();
        e.section = department;
        e.department = department;
        e.attendingDoctor = accepted_.attendingDoctor;
        e.remarks = grid_->cell(line, kRemarks);
        e.description = grid_->cell(line, kDescription);
        e.requestingSection = s.gSectionRevenueId;
        e.flag = grid_->cell(line, kFlag);
        entries.push_back(e);
    }
    if (entries.empty()) {
        ui::MsgBox(QStringLiteral("There is no complete item to save: enter the code, quantity and amount of at "
                                  "least one item."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    // Read after the password prompt, so that gApproverCode belongs to this approval. Without
    // gLoginID the current user's employee code is taken, or an empty text when there is no
    // current user.
    const QString requestedBy =
        s.gLoginID ? s.gApproverCode : (s.gCurrentUser ? s.gCurrentUser->employeecode() : QString());
    for (LogBookEntry& e : entries)
        e.requestedBy = requestedBy;
    try {
        // The entries are moved into the call and must not be used after it; another attempt
        // builds them again from the grid.
        postOrders(userDb(), std::move(entries));
    } catch (const std::exception& e) {
        // Nothing of the save was kept; the form keeps its rows.
        ui::ui().showError(QStringLiteral("Error While Saving Pharmacy Requests: nothing of them was saved."), e);
        return;
    }
    logPhrase(pharmacy() ? QStringLiteral("Click Save; ")
                         : QStringLiteral("Click Save CSS Resquest of ") + txtPname->text().trimmed() +
                               QStringLiteral(";"));
    // The form closes on a save: say that the rows were kept, as the other
    // request forms do.
    ui::MsgBox(QStringLiteral("Request(s) has been successfully saved!"), ui::Buttons::OK, ui::Icon::Information);
    accept();
}

void frmMedEntry::cmdExit_Click()
{
    logPhrase(pharmacy() ? QStringLiteral("Exit Pharmacy Request Entry Form; ")
                         : QStringLiteral("Exit CSS Request Entry Form; "));
    reject();
}

} // namespace talvir::orders
