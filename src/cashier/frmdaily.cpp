/*
 * Builds a small dialog for a date and a grouping tick, and turns each press of Ok into one
 * printed daily report. The constructor fills the date box with the server's day, or the
 * workstation's when the server cannot be asked, and wires the two buttons. cmdOk_Click then
 * gathers the date, the tick and the session's report kind into one request and hands it to
 * cashier::printDailyReport.
 */
#include "cashier/frmdaily.h"
#include "cashier/dailyreports.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

frmDaily::frmDaily(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDaily"));
    setWindowTitle(QStringLiteral("Report Generation"));
    setWindowFlag(Qt::Tool);
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Daily Census"));
    // A date box: what reaches the preparations and the reports is a date,
    // never text that could be read another way.
    mskRange1 = ui::make<QDateEdit>(this, "mskRange1");
    mskRange1->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    mskRange1->setCalendarPopup(true);
    QDate today = QDate::currentDate();
    try {
        today = StoredProcs::GetServerDate().date();
    } catch (const std::exception&) {
        // The workstation's date stands in; the clerk can change it.
    }
    mskRange1->setDate(today);
    chkGroup = ui::make<QCheckBox>(this, "chkGroup", "By Station/Doctor");
    chkGroup->setChecked(true);
    cmdOk = ui::make<QPushButton>(this, "cmdOk", "&Ok");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    cmdOk->setDefault(true);

    auto* grid = new QGridLayout;
    ui::addRow(grid, QStringLiteral("Enter &Date (mm/dd/yyyy)"), mskRange1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(grid);
    layout->addWidget(chkGroup);
    layout->addLayout(ui::buttonRow({cmdOk, cmdCancel}));
    // The window takes exactly the size its layout asks for, so the clerk cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({mskRange1, chkGroup, cmdOk, cmdCancel});
    mskRange1->setFocus();
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    connect(cmdOk, &QPushButton::clicked, this, &frmDaily::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDaily::cmdOk_Click()
{
    cashier::DailyReportRequest request;
    // The kind comes from the session and not from a control here, so it has to be set before Ok
    // is pressed.
    request.kind = session().gDailyReportKind;
    request.day = mskRange1->date();
    request.grouped = chkGroup->isChecked();
    request.folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
    // Nothing between here and setBusy(false) returns early, and a std::exception is caught and
    // shown, so a failed report ends the busy state too.
    ui::ui().setBusy(true);
    try {
        cashier::printDailyReport(userDb(), request);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The daily report could not be printed."), e);
    }
    ui::ui().setBusy(false);
}

} // namespace talvir
