/*
 * Gives the request-entry dialogs their common life cycle, mark-up run and panels. The first
 * showing runs the derived form's load and then its activation, and a hide asked for meanwhile is
 * put off until the showing is over. loadMarkupSetup() leaves the regular-hours flag that
 * markUpLines() later reads. The make functions store the widgets they build in members that other
 * functions use, so their order matters: the buttons come before the supplies panel, and the
 * additional diagnosis boxes before clinicalFields().
 */
#include "requests/entryform.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/entrygrid.h"
#include "requests/entrygridmodel.h"
#include "requests/entrysave.h"
#include "requests/inpatientsave.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include "requests/reasonpanel.h"
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace talvir::requests {

EntryForm::EntryForm(QWidget* parent, const QString& loadFailure) : QDialog(parent), loadFailure_(loadFailure) {}

void EntryForm::ensureLoaded()
{
    if (loaded_)
        return;
    // Set before the load runs, so that a load that fails, or that comes back here while it is
    // still running, is not started a second time.
    loaded_ = true;
    try {
        Form_Load();
    } catch (const std::exception& e) {
        // Not opened on what it could not load: its showing closes it.
        loadFailed_ = true;
        ui::ui().showError(loadFailure_ + QStringLiteral(" It was closed; nothing was entered."), e, serverAway());
    }
}

void EntryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The showing ends whatever the opening does, so that a hiding asked
    // for within it is always carried out.
    struct Showing {
        bool& flag;
        explicit Showing(bool& f) : flag(f) { flag = true; }
        ~Showing() { flag = false; }
    };
    {
        // The inner block ends before closedWhileShowing_ is looked at below, so showing_ is
        // already down by then and a later hide goes straight through.
        const Showing showing(showing_);
        ensureLoaded();
        if (!activated_) {
            // Set before the activation, so that it runs at the first showing only: a form hidden
            // and shown again keeps what it holds, and a failed activation is not repeated.
            activated_ = true;
            // A form whose load failed (said already) is not opened on what
            // it could not load; one whose first activation fails (the
            // patient not read, the server gone) says why. Either closes:
            // the clerk is back where he opened it, and opens it again once
            // the cause is mended.
            bool opened = !loadFailed_;
            if (opened) {
                try {
                    Form_Activate();
                } catch (const std::exception& e) {
                    opened = false;
                    ui::ui().showError(openFailure(), e, serverAway());
                } catch (...) {
                    opened = false;
                    ui::ui().showError(openFailure(), QString());
                }
            }
            // Closing hides the form through setVisible(), which during the showing only notes the
            // wish; the block below then carries it out.
            if (!opened)
                reject();
        }
    }
    if (closedWhileShowing_) {
        // Lowered before the hide is queued, so that the next showing does not close the form
        // again on an old request.
        closedWhileShowing_ = false;
        // Its modal loop starts as the showing ends: the hiding ends it then.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::setVisible(false); }, Qt::QueuedConnection);
    }
}

QString EntryForm::openFailure() const
{
    return QStringLiteral("%1 could not be opened and was closed; nothing was entered.").arg(windowTitle());
}

QString EntryForm::serverAway()
{
    // Nothing typed stays on a form that closed: the clerk opens it again.
    return QStringLiteral("The department's database server cannot be reached at the moment: open the form again in "
                          "a moment. If it goes on, call the department's administrator.");
}

void EntryForm::setVisible(bool visible)
{
    // Hidden in the middle of its showing, the window would still be put on
    // the screen afterwards, empty, and the modal loop that the showing
    // starts would wait on it until its title bar's x is clicked.
    if (!visible && showing_) {
        // Only a hide is put off. A call to show during the showing still goes through to QDialog.
        closedWhileShowing_ = true;
        return;
    }
    QDialog::setVisible(visible);
}

bool EntryForm::mayLeave(bool linesTyped, const QString& notSaved, const QString& leave)
{
    // A button the form never made is null and counts as off. When loadMarkupSetup() has disabled
    // both Save buttons, the form therefore closes without a question, even with lines typed.
    const bool canSave = (cmdSave && cmdSave->isEnabled()) || (cmdPrint && cmdPrint->isEnabled());
    if (!linesTyped || !canSave)
        return true;
    return ui::DiscardQuestion(leaveUnsavedQuestion(this, notSaved, leave)) == ui::Answer::Yes;
}

void EntryForm::keyPressEvent(QKeyEvent* event)
{
    // Swallowed here because QDialog would answer Enter by clicking its default button, which
    // could save a request halfway through the typing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the boxes, never to a default button
    if (f12OpensSop_ && event->key() == Qt::Key_F12) {
        ui::openScreen(QStringLiteral("frmSOP"));
        return;
    }
    // QDialog's own answer to Escape is to reject at once; going through the form's Exit lets it
    // ask about unsaved lines first.
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EntryForm::loadMarkupSetup(QCheckBox* holiday, std::initializer_list<QWidget*> refused)
{
    const auto& s = session();
    pricing::MarkupSettings settings;
    if (const auto found = markupSettingsOf(s.gSectionRevenueId))
        settings = *found;
    // Read once for both the date and the time, so that the holiday and the regular hours are
    // judged at the same moment.
    const QDateTime now = StoredProcs::GetServerDate();
    // The box is only ever ticked here, never cleared: on an ordinary day it stays as the form had
    // it.
    if (pricing::isSunday(now.date()) || s.gHolidayToday || pricing::isFixedHoliday(now.date(), fixedHolidays()))
        holiday->setChecked(true);
    // Three outcomes: beyond the hours, within them, or no value when the section has no hours to
    // compare with. The last is stored as false, which charges nothing wrongly because the form is
    // refused below.
    const auto beyond = pricing::isBeyondRegularHours(now.time(), settings.beyondFrom, settings.beyondTo);
    beyondRegHrs_ = beyond.value_or(false);
    // What the section lacks before it takes a request, said with the place
    // it is set: the grid prices nothing without the regular hours and takes
    // no line without the section's department codes.
    const SectionInfo* section = sectionByRevenueId(s, s.gSectionRevenueId);
    const QString name = section ? QLatin1String(section->caption) : s.gSectionCode;
    // Only the first lack found is told: a section without hours and without department codes
    // hears of the hours first, and of the codes at the next opening once the hours are set.
    QString lacking;
    if (!beyond)
        lacking = QStringLiteral("The %1 section has no regular hours: set the From and To of its \"Beyond Regular "
                                 "Hours Mark-up\" in Maintenance -> Build File -> Settings (Markups tab).")
                      .arg(name);
    else if (departmentCodes(s.gSectionRevenueId).isEmpty())
        lacking = QStringLiteral("The %1 section's revenue id \"%2\" has no department codes for its exams, supplies "
                                 "and doctors' fees: check the section's revenue id in Maintenance -> Build File -> "
                                 "Settings (Mapping tab).")
                      .arg(name, s.gSectionRevenueId);
    if (!lacking.isEmpty()) {
        ui::MsgBox(lacking, ui::Buttons::OK, ui::Icon::Information);
        for (QWidget* w : refused)
            w->setEnabled(false);
    }
}

// Prices the lines in two passes: the first gathers them into `out` and `run`, which stay in step
// index by index, the second puts each result back beside its line number. The boxes are read by
// position (STAT, ER patient, holiday, portable), so a caller that swaps two of them charges the
// wrong mark-up without any error.
std::vector<EntryForm::MarkedUpLine> EntryForm::markUpLines(EntryGridModel& m, std::array<const QCheckBox*, 4> boxes,
                                                            const pricing::MarkupPolicy& policy,
                                                            const std::function<bool(int line)>& statLine)
{
    pricing::MarkupConditions conditions;
    conditions.stat = boxes[0]->isChecked();
    conditions.erPatient = boxes[1]->isChecked();
    conditions.holiday = boxes[2]->isChecked();
    conditions.portable = boxes[3]->isChecked();
    conditions.beyondHours = beyondRegHrs_;
    constexpr int price = EntryGrid::kPriceColumn, quantity = EntryGrid::kQuantityColumn,
                  amount = EntryGrid::kAmountColumn;
    std::vector<MarkedUpLine> out;
    try {
        std::vector<pricing::MarkupRunLine> run;
        for (int line = 1; line <= m.lines(); ++line) {
            if (m.cell(line, EntryGrid::kCodeColumn).trimmed().isEmpty() || m.paidAmount(line))
                continue;
            // The derived price is written into the grid, so a later run finds it and does not
            // take an amount already marked up as the fee. An amount that is no number reads as 0
            // and sets no price.
            if (m.cell(line, price).trimmed().isEmpty() && !pricing::valueOfText(m.cell(line, amount)).isZero())
                m.setCell(line, price,
                          pricing::priceOfAmount(m.cell(line, amount), m.cell(line, quantity)).toString());
            // The result stays empty until the engine has run; both lists must grow together, or
            // the results would land on other lines.
            out.push_back({line, {}});
            run.push_back({m.cell(line, EntryGrid::kDeptColumn).trimmed(),
                           {pricing::valueOfText(m.cell(line, price)), pricing::valueOfText(m.cell(line, quantity)),
                            statLine(line)}});
        }
        // The engine gets the settings lookup itself rather than one set of settings, since the
        // lines may carry different department codes.
        const auto results = pricing::runMarkups(run, markupSettingsOf, conditions, policy);
        bool unrecognised = false;
        for (size_t i = 0; i < results.size(); ++i) {
            out[i].result = results[i];
            unrecognised = unrecognised || !results[i].unrecognised.isEmpty();
        }
        // Told after the loop, so that five lines with an unknown operator bring one message and
        // not five. The results are still returned.
        if (unrecognised)
            ui::MsgBox(QStringLiteral("Mark-up operator is not recognized. Check Radio Setup"));
        return out;
    } catch (const std::exception& e) {
        // A cell holding a number too large for a Decimal ends up here as well. The empty list
        // drops every result of the run, but prices already written into the grid stay there.
        ui::ui().showError(QStringLiteral("The mark-ups could not be computed; the amounts are not final."), e);
        return {};
    }
}

// --- The panels and buttons ----------------------------------------------------

EntryForm::Window EntryForm::makeWindow(const char* band, const QString& title)
{
    setWindowTitle(title);
    // Whole on a 1366x768 screen, below the desktop's panel and the title bar.
    resize(1180, 690);
    Window w;
    // Built on the form itself, this becomes its top layout, so the function is meant to be called
    // once. The two columns get equal stretch and so share the width evenly.
    w.layout = new QVBoxLayout(this);
    w.band = ui::makeTitleBand(this, QString::fromLatin1(band), title);
    w.layout->addWidget(w.band);
    auto* top = new QHBoxLayout;
    w.left = new QVBoxLayout;
    w.right = new QVBoxLayout;
    top->addLayout(w.left, 1);
    top->addLayout(w.right, 1);
    w.layout->addLayout(top);
    return w;
}

// The row is returned without a parent, and the form has to add it to its layout. cmdCDF and
// `beside` get no click handler here; that is left to the form.
QHBoxLayout* EntryForm::makeButtons(const QString& cdfCaption, QWidget* beside)
{
    auto* buttons = new QHBoxLayout;
    cmdSupplies = ui::make<QPushButton>(this, "cmdSupplies", QStringLiteral("Supplies"));
    cmdCDF = ui::make<QPushButton>(this, "cmdCDF", cdfCaption);
    // A hidden widget takes no room in the row, so the button can appear later without the row
    // being laid out anew.
    cmdCDF->hide();
    cmdSave = ui::make<QPushButton>(this, "cmdSave", QStringLiteral("&Save"));
    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", QStringLiteral("Save/&Print"));
    cmdClose = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&Exit"));
    buttons->addWidget(cmdSupplies);
    buttons->addWidget(cmdCDF);
    if (beside)
        buttons->addWidget(beside);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    for (QPushButton* b : {cmdSave, cmdPrint, cmdClose, cmdCDF, cmdSupplies})
        b->setAutoDefault(false);
    // The clicks go through lambdas to the virtual handlers, so the derived form's version runs,
    // the same one Escape reaches for Exit.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    return buttons;
}

QHBoxLayout* EntryForm::makeDeptCodes(QLabel* caption)
{
    auto* legend = new QHBoxLayout;
    legend->addWidget(caption);
    for (int i = 0; i < 10; ++i) {
        Label4[size_t(i)] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("Label4"), i));
        // All ten start hidden and without text, so codes that are not needed leave no gap in the
        // legend.
        Label4[size_t(i)]->hide();
        legend->addWidget(Label4[size_t(i)]);
    }
    return legend;
}

// Needs cmdSupplies, so makeButtons() must have run before. The panel belongs to no layout: it
// lies over the form at `place`, which is why it fills its own background and is raised when
// shown.
void EntryForm::makeSuppliesPanel(const QRect& place)
{
    fraSupplies = ui::make<QGroupBox>(this, "fraSupplies", QStringLiteral("Supplies"));
    auto* sg = new QVBoxLayout(fraSupplies);
    grdSupplies = ui::make<QTableWidget>(fraSupplies, "grdSupplies");
    grdSupplies->setColumnCount(8);
    grdSupplies->setHorizontalHeaderLabels({QStringLiteral("Revenue ID"), QStringLiteral("Code"),
                                            QStringLiteral("Description"), QStringLiteral("Quantity"),
                                            QStringLiteral("Location"), QStringLiteral("Inventory Code"),
                                            QStringLiteral("Exam Code"), QStringLiteral("Exam Row")});
    // Location, Inventory Code and Exam Code are hidden from the clerk but keep their column
    // numbers, so code that fills or reads the table must still count all eight.
    for (int c : {4, 5, 6})
        grdSupplies->setColumnHidden(c, true);
    grdSupplies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->addWidget(grdSupplies);
    fraSupplies->setAutoFillBackground(true);
    fraSupplies->setGeometry(place);
    fraSupplies->hide();
    connect(cmdSupplies, &QPushButton::clicked, this, [this] {
        fraSupplies->setVisible(!fraSupplies->isVisible());
        fraSupplies->raise();
    });
}

void EntryForm::makeMessagePanel(MessageHeading heading, const QRect& place)
{
    const QString text = QStringLiteral("Patients Diagnosis and Chief Complaints");
    // The heading appears once, either as the box's title or as a label inside it; with a title
    // Label21 stays null. The OK button is connected by the form, not here.
    fraMsg = ui::make<QGroupBox>(this, "fraMsg", heading == MessageHeading::Title ? text : QString());
    auto* mg = new QVBoxLayout(fraMsg);
    if (heading == MessageHeading::Label) {
        Label21 = ui::make<QLabel>(fraMsg, "Label21", text);
        Label21->setStyleSheet(QStringLiteral("font-weight: bold"));
        mg->addWidget(Label21);
    }
    lblWarningMsg = ui::make<QLabel>(fraMsg, "lblWarningMsg");
    lblWarningMsg->setWordWrap(true);
    cmdOk = ui::make<QPushButton>(fraMsg, "cmdOk", QStringLiteral("OK"));
    mg->addWidget(lblWarningMsg);
    mg->addWidget(cmdOk, 0, Qt::AlignRight);
    fraMsg->setAutoFillBackground(true);
    fraMsg->setGeometry(place);
    fraMsg->hide();
}

QLabel* EntryForm::makeAdditionalDiagnosis(std::initializer_list<std::pair<const char*, QString>> boxes,
                                           const QRect& place)
{
    lblOpenAddInfo =
        ui::make<QLabel>(this, "lblOpenAddInfo", QStringLiteral("<a href=\"open\">Additional Diagnosis</a>"));
    frmAddInfo = ui::make<QGroupBox>(this, "frmAddInfo", QStringLiteral("Additional Diagnosis"));
    auto* a = new QGridLayout(frmAddInfo);
    // Ties each control name to the member that will point at its box. A new box needs a row here
    // as well as a member, or its name is refused below.
    const std::pair<const char*, QLineEdit**> named[] = {
        {"txtMedia", &txtMedia},       {"txtCreatinine", &txtCreatinine}, {"txtEKG", &txtEKG},
        {"txtOximeter", &txtOximeter}, {"txtParticular", &txtParticular}, {"txtPrecaution", &txtPrecaution},
        {"txtRelevant", &txtRelevant},
    };
    std::vector<std::pair<QLineEdit*, QString>> rows;
    for (const auto& [name, caption] : boxes) {
        auto* box = ui::make<QLineEdit>(frmAddInfo, name);
        const auto it = std::find_if(std::begin(named), std::end(named),
                                     [&](const auto& n) { return qstrcmp(n.first, name) == 0; });
        // A misspelt name is a mistake in the calling form and stops it at once; otherwise the box
        // would show on the panel while no member pointed at it.
        if (it == std::end(named))
            throw std::logic_error(std::string("The additional diagnosis has no box ") + name);
        *it->second = box;
        rows.emplace_back(box, caption);
    }
    for (const auto& [box, caption] : rows)
        ui::addRow(a, caption, box);
    lblCloseAddInfo = ui::make<QLabel>(frmAddInfo, "lblCloseAddInfo", QStringLiteral("<a href=\"close\">Close</a>"));
    // Placed after the rows are in, so that rowCount() gives the first free row below the last
    // box.
    a->addWidget(lblCloseAddInfo, a->rowCount(), 1, Qt::AlignRight);
    frmAddInfo->setAutoFillBackground(true);
    frmAddInfo->setGeometry(place);
    frmAddInfo->hide();
    connect(lblOpenAddInfo, &QLabel::linkActivated, this, [this] {
        frmAddInfo->show();
        frmAddInfo->raise();
    });
    connect(lblCloseAddInfo, &QLabel::linkActivated, frmAddInfo, &QWidget::hide);
    return lblOpenAddInfo;
}

// The values are given by position, so their order must follow the members of ClinicalFields; note
// that relevant comes before precaution here. All seven boxes are read without a null check, so
// the form must have named every one of them to makeAdditionalDiagnosis() first.
ClinicalFields EntryForm::clinicalFields(const QWidget* reason, const QWidget* surgical) const
{
    return {txtMedia->text(),    txtCreatinine->text(), txtEKG->text(),  txtOximeter->text(), txtParticular->text(),
            txtRelevant->text(), txtPrecaution->text(), boxText(reason), boxText(surgical)};
}

} // namespace talvir::requests
