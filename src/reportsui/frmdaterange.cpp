/*
 * Builds the modal date-range dialog and turns its two dates, with the report code, revenue id and
 * patient type set by the caller, into a report run. The constructor fills in the current month
 * and ties each text box to its picker, and the event filter checks a box as the focus leaves it.
 * OK gathers the launch values, checks the range, lets planReport answer with a plan or a refusal,
 * and passes a plan to runPlan. The public strings are read at each OK, so they must be set before
 * the first one.
 */
#include "reportsui/frmdaterange.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "reportsui/dispatch.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <utility>
#include <QVBoxLayout>

namespace talvir::reportsui {

namespace {

QString mdy(const QDate& d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// A date box: typed as "mm/dd/yyyy", with its calendar beside it.
QLineEdit* dateBox(QWidget* parent, const char* name)
{
    auto* box = ui::make<QLineEdit>(parent, name);
    // The mask only fixes digits and slashes, so 99/99/9999 can still be typed and a date check is
    // needed. An empty box reads as two slashes, not as an empty text.
    box->setInputMask(QStringLiteral("99/99/9999"));
    box->setMaximumWidth(110);
    return box;
}

QDateEdit* calendar(QWidget* parent, const char* name)
{
    auto* picker = ui::make<QDateEdit>(parent, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // Keeps the pickers out of the Tab chain: Tab or Enter in the first box goes straight to the
    // second.
    picker->setFocusPolicy(Qt::ClickFocus);
    return picker;
}

} // namespace

frmDateRange::frmDateRange(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateRange"));
    setWindowTitle(QStringLiteral("Report Generation"));
    setModal(true);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Date Range Filter"));
    mskRange1 = dateBox(this, "mskRange1");
    mskRange2 = dateBox(this, "mskRange2");
    dtStartDate = calendar(this, "dtStartDate");
    DTEndDate = calendar(this, "DTEndDate");
    cmdOk = ui::make<QPushButton>(this, "cmdOk", QStringLiteral("&Ok"));
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    ui::addRow(grid, QStringLiteral("&Beginning Date:"), mskRange1);
    grid->addWidget(dtStartDate, 0, 2);
    ui::addRow(grid, QStringLiteral("&Ending Date:"), mskRange2);
    grid->addWidget(DTEndDate, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({cmdOk, cmdCancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({mskRange1, mskRange2, cmdOk, cmdCancel, dtStartDate, DTEndDate});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    // The current calendar month by the program's clock, whatever was used last time.
    const QDate today = Clock::today();
    const QDate first(today.year(), today.month(), 1);
    // One month on and one day back fits any month length: 1 December goes to 1 January, then to
    // 31 December.
    const QDate last = first.addMonths(1).addDays(-1);
    mskRange1->setText(mdy(first));
    mskRange2->setText(mdy(last));
    dtStartDate->setDate(first);
    DTEndDate->setDate(last);

    // A picked date goes into its box, and a date typed moves its picker:
    // the two never show different dates.
    connect(dtStartDate, &QDateEdit::userDateChanged, this, [this](const QDate& d) { mskRange1->setText(mdy(d)); });
    connect(DTEndDate, &QDateEdit::userDateChanged, this, [this](const QDate& d) { mskRange2->setText(mdy(d)); });
    for (auto [box, picker] : {std::pair{mskRange1, dtStartDate}, std::pair{mskRange2, DTEndDate}})
        connect(box, &QLineEdit::textChanged, this, [picker](const QString& typed) {
            const QDateTime at = text::parseDate(typed);
            // Half-typed text is no date and leaves the picker alone until the entry is complete.
            if (text::IsDate(typed) && at.isValid() && at.date() != picker->date()) {
                // Blocked, the picker cannot write its date back into the box the user is still
                // typing in.
                const QSignalBlocker quiet(picker);
                picker->setDate(at.date());
            }
        });
    mskRange1->installEventFilter(this);
    mskRange2->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmDateRange::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    mskRange1->setFocus();
}

bool frmDateRange::checkBox(QLineEdit* box)
{
    if (text::IsDate(box->text()))
        return true;
    // The message box takes the focus itself; the flag stops eventFilter from starting a second
    // check meanwhile.
    checking_ = true;
    ui::MsgBox(QStringLiteral("Invalid date %1.").arg(box->text()), ui::Buttons::OK, ui::Icon::Critical);
    checking_ = false;
    // The focus returns only after the current focus change has finished. With the box as context,
    // the call is dropped if the box is gone.
    QTimer::singleShot(0, box, [box] { box->setFocus(); });
    return false;
}

bool frmDateRange::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress && ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        // Enter moves on, as Tab does.
        focusNextChild();
        return true;
    }
    // Cancel must work with a bad date in the box, and a hidden dialog must not raise messages.
    if (box && event->type() == QEvent::FocusOut && !checking_ && isVisible() && !cmdCancel->hasFocus())
        checkBox(box);
    return QDialog::eventFilter(watched, event);
}

void frmDateRange::cmdOk_Click()
{
    auto& memory = dispatchMemory();
    const LaunchValues v = sessionLaunchValues(ReportCode, RevID, PatientType, mskRange1->text(), mskRange2->text());
    // A section without a number, which gives 0, keeps the number remembered from before.
    if (const int n = sectionNumberOf(v.sectionCode))
        memory.sectionNumber = n;
    if (const auto problem = rangeProblem(v.start, v.end)) {
        ui::MsgBox(*problem, ui::Buttons::OK, *problem == kRangeMessage ? ui::Icon::Warning : ui::Icon::Critical);
        return;
    }
    ui::ui().setBusy(true);
    try {
        // planReport calls back here when it needs a doctor; nullopt means that none was
        // validated.
        const PlanOutcome outcome = planReport(v, memory, [](bool sonologist) -> std::optional<QString> {
            if (sonologist) {
                clsSonologist doctor;
                if (doctor.Validate(QString()))
                    return doctor.DoctorID();
                return std::nullopt;
            }
            clsRadiologist doctor;
            if (doctor.Validate(QString()))
                return doctor.DoctorID();
            return std::nullopt;
        });
        if (outcome.refusal) {
            // This early return skips the reset at the end, so the busy state is ended here,
            // before the message.
            ui::ui().setBusy(false);
            ui::MsgBox(outcome.refusal->message, ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
        // The plan is dereferenced unchecked: planReport must supply one whenever it gives no
        // refusal.
        runPlan(
            *outcome.plan, folder, v, memory,
            [&v]() -> QVariant { return prepareWasteRows(userDb(), v); },
            [this] { reject(); });
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The report could not be printed."), e);
    }
    ui::ui().setBusy(false);
}

// Accept and reject both end in done, so the exit is logged however the dialog is left.
void frmDateRange::done(int result)
{
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Exit Verification of Result; "));
    QDialog::done(result);
}

} // namespace talvir::reportsui
