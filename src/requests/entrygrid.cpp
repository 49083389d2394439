#include "requests/entrygrid.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/clsradiorevenuecode.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/decimal.h"
#include "requests/examsuppliesgrid.h"
#include "requests/inpatient.h"
#include "requests/inpatientsave.h"
#include "requests/outpatient.h"
#include "requests/pricing.h"
#include "suite/components.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace talvir::requests {

namespace {

int px(int twips)
{
    return twips / 15;
}

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// The most a line's exam takes (a line value, absent where the line has no
// maximum of its own).
const QString kMaxQuantity = QStringLiteral("maxQuantity");

} // namespace

EntryGrid::EntryGrid(QWidget* form, EntryColumns columns, Options options, Hooks hooks)
    : QObject(form), model_(new EntryGridModel(std::move(columns), this)), options_(options),
      hooks_(std::move(hooks)), form_(form)
{
    model_->setLineNumbers(options_.lineNumbers);
    view_ = ui::make<QTableView>(form, "grdTable");
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!options_.lineNumbers)
        view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(22);
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->installEventFilter(this);
    txtEntry_ = ui::make<QLineEdit>(view_->viewport(), "txtEntry");
    txtEntry_->hide();
    txtEntry_->installEventFilter(this);
    cmdFilm_ = ui::make<QPushButton>(view_->viewport(), "cmdFilm", QStringLiteral("..."));
    cmdFilm_->hide();
    cmbType_ = ui::make<QComboBox>(view_->viewport(), "cmbType");
    cmbType_->addItems({QStringLiteral("Stat"), QStringLiteral("Routine")});
    cmbType_->hide();
    cmbType_->installEventFilter(this);
    connect(cmdFilm_, &QPushButton::clicked, this, &EntryGrid::filmClicked);
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        leaveCell();
        row_ = i.row();
        col_ = std::max(1, i.column());
        enterCell();
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doubleClick(i.row() + 1); });
}

void EntryGrid::layOut(EntryColumns columns)
{
    model_->setColumnTable(std::move(columns));
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int w = model_->column(c).width;
        view_->setColumnHidden(c, w == 0);
        if (w > 0)
            view_->setColumnWidth(c, px(w));
    }
    model_->addLine();
    row_ = 0;
    col_ = kDeptColumn;
}

void EntryGrid::placeOver(QWidget* editor)
{
    const QRect r = view_->visualRect(model_->index(row_, col_));
    // The film button is a square at the cell's left.
    if (editor == cmdFilm_)
        editor->setGeometry(r.left(), r.top(), r.height(), r.height());
    else
        editor->setGeometry(r);
    editor->show();
    editor->raise();
}

void EntryGrid::leaveCell()
{
    // The grid keeps the focus an editor had, rather than whatever box
    // follows the hidden editor.
    if (txtEntry_->hasFocus() || cmbType_->hasFocus() || cmdFilm_->hasFocus())
        view_->setFocus();
    txtEntry_->hide();
    cmdFilm_->hide();
    cmbType_->hide();
}

void EntryGrid::enterCell()
{
    if (row_ < 0 || row_ >= model_->lines())
        return;
    // One editor at a time: whatever was open over another cell closes,
    // that cell keeping what its line holds.
    leaveCell();
    const int l = line();
    view_->setCurrentIndex(model_->index(row_, col_));
    if (col_ == options_.filmColumn && !model_->locked(l, col_)) {
        if (model_->cell(l, options_.classColumn) == u"A") {
            placeOver(cmdFilm_);
            cmdFilm_->setFocus();
            return;
        }
        // No films for this line: the cursor goes on, never back to the film cell.
        moveToNextCell();
        enterCell();
        return;
    }
    if (col_ == kDeptColumn && model_->cell(l, kDeptColumn).trimmed().isEmpty())
        model_->setCell(l, kDeptColumn, session().gSectionRevenueId);
    const Opening opening = hooks_.open(l, col_);
    if (opening.kind == Opening::Skip) {
        moveToNextCell();
        enterCell();
        return;
    }
    if (!view_->isEnabled() || opening.kind == Opening::Nothing)
        return;
    if (opening.kind == Opening::StatList) {
        // The list shows what the line is charged; the line changes only when
        // a choice is confirmed with Enter, so that the Stat cell, the
        // priority saved and the amount always agree.
        placeOver(cmbType_);
        cellBefore_ = opening.text;
        cmbType_->setCurrentText(opening.text);
        cmbType_->setFocus();
        return;
    }
    cellBefore_ = model_->cell(l, col_);
    txtEntry_->setText(opening.text);
    placeOver(txtEntry_);
    QWidget* first = hooks_.focusFirst ? hooks_.focusFirst() : nullptr;
    (first ? first : txtEntry_)->setFocus();
    txtEntry_->selectAll();
}

void EntryGrid::moveToNextCell()
{
    for (int c = col_ + 1; c < model_->columnCount(); ++c)
        if (!model_->locked(line(), c) && c != 0) {
            col_ = c;
            view_->setCurrentIndex(model_->index(row_, col_));
            return;
        }
    if (row_ + 1 >= model_->lines())
        model_->addLine();
    ++row_;
    for (int c = 1; c < model_->columnCount(); ++c)
        if (!model_->locked(line(), c)) {
            col_ = c;
            break;
        }
    view_->setCurrentIndex(model_->index(row_, col_));
    // With films posted to the stock card, the exam just entered lists its
    // default supplies.
    const auto& s = session();
    const int finished = row_; // the line above, numbered from 1
    if (supplies_ && s.gFilmStockCard && col_ == kDeptColumn && finished >= 1 &&
        model_->cell(finished, kDeptColumn) == s.gSectionRevenueId) {
        clearExamSupplies(supplies_, finished);
        loadExamSupplies(supplies_, model_->cell(finished, kCodeColumn), s.gSectionRevenueId, finished);
    }
    if (hooks_.nextLine && col_ == kDeptColumn && finished >= 1)
        hooks_.nextLine(line());
}

void EntryGrid::advance()
{
    leaveCell();
    moveToNextCell();
    enterCell();
}

void EntryGrid::jumpTo(int line, int column)
{
    leaveCell();
    row_ = line - 1;
    col_ = column;
    enterCell();
}

void EntryGrid::enterText(int line, int column, const QString& text)
{
    leaveCell();
    if (hooks_.keepsCell && hooks_.keepsCell(line, column))
        return;
    while (line > model_->lines())
        model_->addLine();
    row_ = line - 1;
    col_ = column;
    // What the entry box lets through, as typed keys would.
    QString typed;
    for (QChar c : text) {
        const QChar f = model_->filter(column, c);
        if (!f.isNull())
            typed += f;
    }
    if (model_->cell(line, kDeptColumn).trimmed().isEmpty())
        model_->setCell(line, kDeptColumn, session().gSectionRevenueId);
    cellBefore_ = model_->cell(line, column);
    txtEntry_->setText(typed);
    commit();
}

void EntryGrid::commit()
{
    const int l = line();
    if (hooks_.keepsCell && hooks_.keepsCell(l, col_)) {
        leaveCell();
        return;
    }
    // The cell's last accepted value: what the line holds until this text
    // passes the cell's check, and what a refusal gives back.
    const QString accepted = cellBefore_;
    const QString typed = txtEntry_->text();
    const bool lookUp = model_->isLookUp(col_);
    const EntryGridModel::Line unpriced = model_->line(l);
    // A code is written on the line by its look-up, never as typed.
    if (!lookUp)
        model_->setCell(l, col_, typed);
    // A typed amount also gives the line's price: both go back if the line is refused.
    const QString priceBefore = col_ == kPriceColumn ? accepted : model_->cell(l, kPriceColumn);
    // A refused text goes back to the box to be corrected; the line keeps what
    // it held before, so nothing refused is priced or saved.
    if (!acceptNumber())
        return;
    const bool number = col_ == kPriceColumn || col_ == kQuantityColumn || col_ == kAmountColumn;
    const auto price = [&] {
        if (hooks_.commit)
            hooks_.commit(l, col_);
    };
    bool held = false;
    try {
        held = priced(price) && (!number || totalHolds());
    } catch (const std::exception& e) {
        // Pricing that failed half-way (the server away) leaves nothing of
        // it: the line as it was, the text in the box, so that Enter tries
        // it again.
        model_->restoreLine(l, unpriced);
        priced(hooks_.changed);
        txtEntry_->setText(typed);
        ui::ui().showError(QStringLiteral("The line could not be priced; it is as it was."), e);
        return;
    }
    if (!held) {
        // The line as it was, priced again.
        model_->setCell(l, kPriceColumn, priceBefore);
        model_->setCell(l, col_, accepted);
        priced(price);
        refuse(QStringLiteral("Invalid Amount!"));
        return;
    }
    if (lookUp) {
        const int column = col_;
        const EntryGridModel::Line before = model_->line(l);
        // The line as it was, its own locks too, and the cell open again
        // showing `shown`.
        const auto putBack = [&](const QString& shown) {
            model_->restoreLine(l, before);
            leaveCell();
            row_ = l - 1;
            col_ = column;
            enterCell();
            txtEntry_->setText(shown);
            txtEntry_->selectAll();
        };
        bool found = false;
        try {
            found = lookUpCode(typed);
        } catch (const std::exception& e) {
            // A look-up that failed half-way (the server away) leaves nothing
            // of it; the code stays in the box, so that Enter tries it again.
            putBack(typed);
            priced(hooks_.changed);
            ui::ui().showError(QStringLiteral("The code could not be looked up; the line is as it was."), e);
            return;
        }
        const bool holds = priced(hooks_.lookedUp) && totalHolds();
        if (found && holds) {
            priced(hooks_.changed);
            return;
        }
        // Refused (the look-up said why), or a price looked up that takes
        // the request beyond what a charge holds: the line as it was, the
        // box showing the cell's last accepted value, so that nothing shown
        // is left unconfirmed.
        putBack(accepted);
        // A line left without an item holds no item's text either: the
        // department's name its look-up wrote goes, so that every save
        // leaves the line out alike, never refusing it as an item without
        // its code. The line keeps its department for the code typed next.
        if (column == kCodeColumn && model_->cell(l, kCodeColumn).trimmed().isEmpty())
            model_->setCell(l, kExamColumn, QString());
        priced(hooks_.changed);
        if (found) {
            ui::MsgBox(QStringLiteral("Invalid Amount!"), ui::Buttons::OK, ui::Icon::Warning);
            txtEntry_->setFocus();
            txtEntry_->selectAll();
        }
        return;
    }
    advance();
    priced(hooks_.changed);
}

bool EntryGrid::priced(const std::function<void()>& step)
{
    try {
        if (step)
            step();
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

bool EntryGrid::totalHolds() const
{
    try {
        pricing::Decimal total;
        for (int l = 1; l <= model_->lines(); ++l)
            total += pricing::valueOfText(model_->cell(l, kAmountColumn));
        return total <= pricing::kLargestAmount && total >= -pricing::kLargestAmount;
    } catch (const std::overflow_error&) {
        return false;
    }
}

void EntryGrid::expose(QTableView*& grid, QLineEdit*& box, QPushButton*& film, QComboBox*& stat) const
{
    grid = view_;
    box = txtEntry_;
    film = cmdFilm_;
    stat = cmbType_;
}

void EntryGrid::refuse(const QString& message)
{
    // The cell and its box both show the last value accepted (or nothing),
    // never the refused text, so that what shows is what is saved.
    model_->setCell(line(), col_, cellBefore_);
    txtEntry_->setText(cellBefore_);
    priced(hooks_.changed);
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Warning);
    txtEntry_->setFocus();
    txtEntry_->selectAll();
}

std::optional<EntryGrid::Unconfirmed> EntryGrid::unconfirmed() const
{
    if (row_ < 0 || row_ >= model_->lines())
        return std::nullopt;
    // The editor that is open, and only it: a closed box's text is stale.
    if (!txtEntry_->isHidden()) {
        const QString shown = txtEntry_->text();
        if (shown == model_->cell(line(), col_))
            return std::nullopt;
        return Unconfirmed{line(), col_, shown};
    }
    if (!cmbType_->isHidden()) {
        // The list shows the line's choice when it opens (cellBefore_).
        const QString shown = cmbType_->currentText();
        if (shown == cellBefore_)
            return std::nullopt;
        return Unconfirmed{line(), col_, shown};
    }
    return std::nullopt;
}

bool EntryGrid::refuseUnconfirmed()
{
    const auto u = unconfirmed();
    if (!u)
        return false;
    ui::MsgBox(QStringLiteral("Line %1: its %2 shows \"%3\", which is not what the line holds: confirm it with Enter "
                              "or type it again. Nothing was saved.")
                   .arg(u->line)
                   .arg(model_->column(u->column).caption.trimmed(), u->text),
               ui::Buttons::OK, ui::Icon::Warning);
    if (!cmbType_->isHidden()) {
        cmbType_->setFocus();
        return true;
    }
    txtEntry_->setFocus();
    txtEntry_->selectAll();
    return true;
}

void EntryGrid::doubleClick(int line)
{
    if (line < 1 || line > model_->lines())
        return;
    if (hooks_.doubleClick && hooks_.doubleClick(line))
        return;
    leaveCell();
    model_->removeLine(line);
    if (options_.removalAddsLine)
        model_->addLine();
    row_ = std::min(row_, model_->lines() - 1);
    if (hooks_.changed)
        hooks_.changed();
}

void EntryGrid::commitStat()
{
    const int l = line();
    if (!priced([&] { hooks_.chooseStat(l, cmbType_->currentText()); }) || !totalHolds()) {
        // The choice the line was charged with.
        priced([&] { hooks_.chooseStat(l, cellBefore_); });
        cmbType_->setCurrentText(cellBefore_);
        ui::MsgBox(QStringLiteral("Invalid Amount!"), ui::Buttons::OK, ui::Icon::Warning);
        return;
    }
    advance();
}

void EntryGrid::markUp(QCheckBox* box, const std::function<void()>& run)
{
    // A mark-up is refused as a typed amount is: beyond what pricing computes,
    // or taking the request's total beyond what a charge holds.
    if (priced(run) && totalHolds())
        return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(!box->isChecked());
    }
    priced(run);
    ui::MsgBox(QStringLiteral("Invalid Amount!"), ui::Buttons::OK, ui::Icon::Warning);
}

int EntryGrid::filmCountColumn(int size) const
{
    return size < kFilmSizes ? options_.firstFilmCount + size - 1 : options_.eighthFilmCount;
}

void EntryGrid::filmClicked()
{
    const int l = line();
    std::array<QString, kFilmSizes> counts;
    for (int size = 1; size <= kFilmSizes; ++size)
        counts[size_t(size - 1)] = model_->cell(l, filmCountColumn(size));
    if (const auto films = askLineFilms(counts, form_))
        for (int size = 1; size <= kFilmSizes; ++size)
            model_->setCell(l, filmCountColumn(size), (*films)[size_t(size - 1)]);
    advance();
}

void EntryGrid::loadAllSupplies()
{
    for (int l = 1; supplies_ && l <= model_->lines(); ++l)
        if (!model_->cell(l, kCodeColumn).trimmed().isEmpty())
            loadExamSupplies(supplies_, model_->cell(l, kCodeColumn), model_->cell(l, kDeptColumn), l);
}

bool EntryGrid::acceptNumber()
{
    const int l = line();
    const QString text = model_->cell(l, col_);
    const QString price = model_->cell(l, kPriceColumn), quantity = model_->cell(l, kQuantityColumn);
    if (col_ == kPriceColumn) {
        // A price typed 0 charges nothing of its own, whatever a mark-up
        // would add: it is refused as any price that cannot be, here, not
        // at Save.
        if (!ModFunc::IsDecimalText(text) || !pricing::isValidPrice(text, quantity) ||
            pricing::isUnpricedExam(text)) {
            refuse(QStringLiteral("Invalid Price!"));
            return false;
        }
    } else if (col_ == kQuantityColumn) {
        // A quantity within what the line's exam takes, shown as it is read
        // and saved (a pasted " 7 " is 7).
        const QVariant most = model_->lineValue(l, kMaxQuantity);
        const pricing::TypedQuantity q =
            pricing::readTypedQuantity(text, price, most.isValid() ? std::optional<int>(most.toInt()) : std::nullopt);
        if (!ModFunc::IsIntegerText(text) || !q.quantity) {
            refuse(q.refusal.isEmpty() ? QStringLiteral("Invalid Quantity!") : q.refusal);
            return false;
        }
        model_->setCell(l, kQuantityColumn, QString::number(*q.quantity));
    } else if (col_ == kAmountColumn) {
        if (!ModFunc::IsDecimalText(text) || !pricing::isValidAmount(text)) {
            refuse(QStringLiteral("Invalid Amount!"));
            return false;
        }
        QString amount = pricing::amountText(pricing::valueOfText(text));
        if (amount == u"0.00")
            amount = pricing::amountText(pricing::valueOfText(quantity) * pricing::valueOfText(price));
        model_->setCell(l, kPriceColumn, pricing::priceOfAmount(amount, quantity).toString());
    }
    return true;
}

bool EntryGrid::lookUpCode(const QString& typed)
{
    auto& s = session();
    const int l = line();
    if (col_ == kDeptColumn) {
        const EntryGridModel::Line kept = model_->line(l);
        const QString previous = model_->cell(l, kDeptColumn).trimmed();
        if (lookUpDepartment(typed)) {
            takeDepartment(l, previous, kept);
            advance();
            return true;
        }
        // A doctor's fee has no revenue code of its own where the section
        // lists none: it stays, a line of that department. Any other
        // department the look-up refused (it said why) leaves the line its own.
        if (!isDoctorFeeCode(typed.trimmed()))
            return false;
        model_->setCell(l, kDeptColumn, typed.trimmed());
        takeDepartment(l, previous, kept);
        return true;
    }
    if (col_ != kCodeColumn)
        return false;
    const QString home = s.gSectionRevenueId;
    QString lineSection;
    bool found = false;
    {
        // The line's section prices it and lists its supplies as the cursor
        // leaves it; the clerk's section, with its setup, comes back after.
        const SectionScope scope;
        found = lookUpLineCode(typed);
        lineSection = s.gSectionRevenueId;
    }
    // A fresh line the cursor came on to took the line's section: it takes
    // the clerk's, as every fresh line does.
    const int now = line();
    if (now != l && lineSection != home && model_->cell(now, kCodeColumn).isEmpty() &&
        model_->cell(now, kDeptColumn) == lineSection) {
        model_->setCell(now, kDeptColumn, home);
        if (col_ == kDeptColumn)
            enterCell();
    }
    return found;
}

void EntryGrid::takeDepartment(int l, const QString& previous, const EntryGridModel::Line& kept)
{
    const QString dept = model_->cell(l, kDeptColumn).trimmed();
    if (dept == previous) {
        // The same department again: a line with its item keeps it whole
        // (its description too); a fresh one takes the department's name.
        if (!kept.cells.empty() && !kept.cells[size_t(kCodeColumn)].trimmed().isEmpty())
            model_->restoreLine(l, kept);
        return;
    }
    // Another department: nothing of the old one's item stays on the line
    // (its code, price, quantity, amount, mark-ups, a ward request's
    // reference, its supplies), so that an exam's code is never charged as
    // a doctor or a supply. Only what the department look-up wrote stays.
    EntryGridModel::Line fresh;
    fresh.cells.assign(size_t(model_->columnCount()), QString());
    for (int c : {int(kDeptColumn), int(kExamColumn), options_.locationColumn, options_.inventoryColumn})
        if (c >= 0 && c < model_->columnCount())
            fresh.cells[size_t(c)] = model_->cell(l, c);
    model_->restoreLine(l, fresh);
    if (supplies_)
        clearExamSupplies(supplies_, l);
}

bool EntryGrid::lookUpLineCode(const QString& typed)
{
    auto& s = session();
    const int l = line();
    const QString dept = model_->cell(l, kDeptColumn).trimmed();
    s.gRowRevenueId = dept;
    StoredProcs::SwitchSection(dept);
    if (!dept.isEmpty() && dept == s.gSectionRevenueId) {
        if (!hooks_.exam(l, typed))
            return false;
        // The exam's price is typed only where its rate is not fixed; its
        // amount is always priced.
        const QString code = model_->cell(l, kCodeColumn);
        model_->setLineLocked(l, kPriceColumn, gLoadExam().ISExamFixRate(s.gSectionRevenueId, code));
        model_->setLineLocked(l, kAmountColumn, true);
        takeExamQuantity(l, readExamQuantity(code, s.gSectionRevenueId));
    } else if (isDoctorFeeCode(dept)) {
        if (!lookUpDoctorFee(typed)) {
            ui::MsgBox(QStringLiteral("Invalid Code."), ui::Buttons::OK, ui::Icon::Warning);
            return false;
        }
    } else if (!model_->cell(l, options_.locationColumn).isEmpty()) {
        if (!lookUpSupply(typed, model_->cell(l, options_.locationColumn)))
            return false;
    } else {
        return false;
    }
    advance();
    return true;
}

void EntryGrid::takeExamQuantity(int l, const ExamQuantity& exam)
{
    model_->setLineLocked(l, kQuantityColumn, !exam.open);
    model_->setLineValue(l, kMaxQuantity, exam.maximum ? QVariant(*exam.maximum) : QVariant());
    // A quantity the line kept from its previous item that this exam does
    // not take: the exam is counted once (the form prices the line after).
    const auto q = pricing::storedQuantity(model_->cell(l, kQuantityColumn));
    if (q && ((!exam.open && *q != 1) || (exam.maximum && *q > *exam.maximum)))
        model_->setCell(l, kQuantityColumn, QStringLiteral("1"));
}

bool EntryGrid::lookUpDepartment(const QString& code)
{
    auto& s = session();
    if (!s.gRadioRevenueCode)
        s.gRadioRevenueCode = std::make_shared<clsRadioRevenueCode>();
    clsRadioRevenueCode& r = *s.gRadioRevenueCode;
    if (!r.Validate(code))
        return false;
    const int l = line();
    model_->setCell(l, kDeptColumn, r.RevenueID());
    model_->setCell(l, kExamColumn, r.Revenue());
    model_->setCell(l, options_.locationColumn, r.LocationID());
    model_->setCell(l, options_.inventoryColumn, r.InventoryCode());
    return true;
}

bool EntryGrid::lookUpDoctorFee(const QString& typed)
{
    auto& s = session();
    if (!s.gCodeSearch)
        return false;
    s.gCodeSearch->SearchMode = true;
    if (!s.gCodeSearch->SearchListing(typed, suite::clsCodeSearch::kDoctor))
        return false;
    const int l = line();
    const suite::CodeSearchDoctor& d = s.gCodeSearch->DoctorRecord;
    model_->setCell(l, kCodeColumn, d.ResultCode);
    model_->setCell(l, kExamColumn, options_.feeCaption + d.LastName + QStringLiteral(", ") + d.FirstName);
    model_->setCell(l, kPriceColumn, QString());
    // A doctor's fee is charged once, by its price or its amount as typed.
    model_->setCell(l, kQuantityColumn, QStringLiteral("1"));
    model_->setLineLocked(l, kPriceColumn, false);
    model_->setLineLocked(l, kQuantityColumn, true);
    model_->setLineLocked(l, kAmountColumn, false);
    model_->setLineValue(l, kMaxQuantity, QVariant());
    if (options_.statColumn >= 0 && model_->cell(l, options_.statColumn).isEmpty())
        model_->setCell(l, options_.statColumn, QStringLiteral("Routine"));
    return true;
}

bool EntryGrid::lookUpSupply(const QString& typed, const QString& location)
{
    auto& s = session();
    if (!s.gDrugStockCard || !s.gSupplyList)
        return false;
    const int l = line();
    s.gSupplyList->ListTitle = text::properCase(model_->cell(l, kExamColumn));
    s.gSupplyList->DrugsORCSR = false;
    QString code = typed.trimmed();
    QString loc = location;
    bool numeric = false;
    code.toLongLong(&numeric);
    if (!numeric)
        code = s.gSupplyList->ShowList(code, true, loc);
    if (code.isEmpty() || !s.gDrugStockCard->Drug().SearchDrug(code, loc)) {
        ui::MsgBox(QStringLiteral("Supply not found on file."), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    model_->setCell(l, kCodeColumn, code);
    model_->setCell(l, kExamColumn, s.gDrugStockCard->Drug().DrugName);
    model_->setCell(l, kPriceColumn,
                    s.gSupplyNoPrice ? QStringLiteral("0.00")
                                     : Money::fromDouble(s.gDrugStockCard->Drug().Invent.SellingPriceIn).toString());
    if (options_.statColumn >= 0 && model_->cell(l, options_.statColumn).isEmpty())
        model_->setCell(l, options_.statColumn, QStringLiteral("Routine"));
    // A supply's quantity is typed, up to what a quantity holds, at the
    // stock card's price: its price and amount are never typed.
    model_->setLineLocked(l, kPriceColumn, true);
    model_->setLineLocked(l, kQuantityColumn, false);
    model_->setLineLocked(l, kAmountColumn, true);
    model_->setLineValue(l, kMaxQuantity, QVariant());
    if (hooks_.supplyFound)
        hooks_.supplyFound(l);
    return true;
}

bool EntryGrid::editorKey(QKeyEvent* key)
{
    if (isEnter(key)) {
        commit();
        return true;
    }
    if (leavingKey(key))
        return true;
    const QString t = key->text();
    if (t.size() != 1 || t.at(0).unicode() < 32)
        return false;
    const QChar c = model_->filter(col_, t.at(0));
    if (c.isNull())
        return true;
    if (c != t.at(0)) {
        txtEntry_->insert(QString(c));
        return true;
    }
    return false;
}

bool EntryGrid::leavingKey(QKeyEvent* key)
{
    // Every way out of a cell but Enter puts the cell's last accepted value
    // back: the line never took what was typed, and the editor closes.
    switch (key->key()) {
    case Qt::Key_Escape:
        leaveCell();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        leaveCell();
        // The focus goes on from the grid, as Tab goes on from any box.
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        QWidget* w = view_;
        for (int guard = 0; guard < 1000; ++guard) {
            w = back ? w->previousInFocusChain() : w->nextInFocusChain();
            if (!w || w == view_)
                break;
            if (!view_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form_) &&
                w->isEnabled()) {
                w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The box closes; the grid's cursor moves as the grid's own keys move it.
        leaveCell();
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(view_, &copy);
        const QModelIndex at = view_->currentIndex();
        if (at.isValid()) {
            row_ = at.row();
            col_ = std::max(1, at.column());
        }
        return true;
    }
    default:
        return false;
    }
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == txtEntry_ || watched == view_) && hooks_.key && hooks_.key(key))
            return true;
        if (watched == txtEntry_)
            return editorKey(key);
        if (watched == cmbType_ && isEnter(key)) {
            commitStat();
            return true;
        }
        // The list's arrows choose; Escape and Tab leave it, the line as it was.
        if (watched == cmbType_ && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
                                    key->key() == Qt::Key_Backtab) && leavingKey(key))
            return true;
        if (watched == view_ && isEnter(key)) {
            row_ = std::max(0, view_->currentIndex().row());
            col_ = std::max(1, view_->currentIndex().column());
            enterCell();
            return true;
        }
    }
    // Clicked into, from elsewhere or while it has the focus already, the
    // box has its text selected, as entering the cell does: typing replaces
    // it, never adds to it ("1" and a typed 4 are 4, not 14). (The focus
    // comes just before the click that gave it.)
    if (watched == txtEntry_ && event->type() == QEvent::FocusIn)
        txtEntry_->selectAll();
    if (watched == txtEntry_ && event->type() == QEvent::MouseButtonPress) {
        if (!txtEntry_->hasFocus())
            txtEntry_->setFocus(Qt::MouseFocusReason);
        txtEntry_->selectAll();
        return true;
    }
    // The box lies over the cell: a double-click on it is one on the line.
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtEntry_) {
        doubleClick(line());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString pickSectionExam(const QString& typed, const QString& lineDept)
{
    const auto exam = pickSectionExamRecord(typed, lineDept);
    return exam ? exam->ResultCode : QString();
}

std::optional<suite::CodeSearchExam> pickSectionExamRecord(const QString& typed, const QString& lineDept)
{
    auto& s = session();
    if (!s.gCodeSearch)
        throw std::runtime_error("The code search component was not created at start-up.");
    suite::clsCodeSearch& search = *s.gCodeSearch;
    search.SearchMode = true;
    struct Kind {
        const char* section;
        int kind;
    };
    static const Kind kKinds[] = {
        {"CTSCAN", suite::clsCodeSearch::kCTExam},       {"XRAY", suite::clsCodeSearch::kXRayExam},
        {"ULTRA", suite::clsCodeSearch::kUltraSound},    {"NUCLEAR", suite::clsCodeSearch::kNuclearExam},
        {"MRI", suite::clsCodeSearch::kOtherRevenue},    {"MAMMO", suite::clsCodeSearch::kOtherRevenue},
        {"OBULTRA", suite::clsCodeSearch::kOtherRevenue}};
    for (const Kind& k : kKinds) {
        if (s.gSectionCode != QLatin1String(k.section))
            continue;
        if (k.kind == suite::clsCodeSearch::kOtherRevenue)
            search.OtherSectionID = lineDept.trimmed();
        QString criteria = typed;
        if (search.SearchListing(criteria, k.kind))
            return *search.examRecord(k.kind);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace talvir::requests
