/*
 * Shows two read-only windows of assistance-fund amounts that share one layout routine and differ
 * in where the figures come from. frmPDAF takes a patient's two numbers and, when first shown,
 * reads the amounts itself through fundView for the session's section. frmCdfViewing reads
 * nothing: its opener sets the amounts, and each showing writes them again through fundAmountText.
 * In both, the numbers or amounts must be set before the window shows, or the boxes come from
 * empty or zero values.
 */
#include "requests/frmpdaf.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/outpatient.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace talvir {

namespace {

// The four amounts of a balance window, one under the other, each under its
// caption, with the title band above and Close below.
void layOutBalance(QDialog* form, const QString& caption, const char* const (&captions)[4],
                   std::array<QLineEdit**, 4> fields)
{
    // The two windows are unrelated classes, so each passes the addresses of its own four box
    // pointers. Names, captions and pointers are matched by position alone: moving one entry in
    // one list would put an amount under the wrong caption.
    form->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(ui::makeTitleBand(form, "lblTitle", QStringLiteral("CDF Details")));
    auto* g = new QGridLayout;
    const char* const names[4] = {"txtHospBill", "txtTotalCDF", "txtCDFBalance", "txtNetHospBill"};
    for (int i = 0; i < 4; ++i) {
        auto* box = ui::make<QLineEdit>(form, names[i]);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        ui::addRow(g, QLatin1String(captions[i]), box);
        *fields[size_t(i)] = box;
    }
    layout->addLayout(g);
    auto* close = ui::make<QPushButton>(form, "cmdClose", QStringLiteral("&Close"));
    QObject::connect(close, &QPushButton::clicked, form, &QDialog::accept);
    layout->addLayout(ui::buttonRow({close}));
}

} // namespace

frmPDAF::frmPDAF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPDAF"));
    layOutBalance(this, QStringLiteral("Viewing"),
                  {"Cost Center Charges :", "Total CDF :", "CDF Balance :", "Net Hosp. Bill After CDF :"},
                  {&txtHospBill, &txtTotalCDF, &txtCDFBalance, &txtNetHospBill});
}

void frmPDAF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_)
        Form_Load();
}

// The flag is set before the read, so a failed read is not tried again at the next showing.
// fundView returns before the first box is written, so its failure leaves the four boxes blank,
// not half filled.
void frmPDAF::Form_Load()
{
    loaded_ = true;
    for (QLineEdit* b : {txtHospBill, txtTotalCDF, txtCDFBalance, txtNetHospBill})
        b->clear();
    try {
        const requests::FundView v = requests::fundView(HospNum_, IdNum_, session().gSectionRevenueId);
        txtHospBill->setText(v.hospitalBill.toString());
        txtTotalCDF->setText(v.totalFund.toString());
        txtCDFBalance->setText(v.fundBalance.toString());
        txtNetHospBill->setText(v.netBill.toString());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's fund balance could not be read."), e);
    }
}

// The sign is taken off before formatting and comes back as parentheses: -1234.5 is formatted as
// "1,234.50" and returned as "(1,234.50)".
QString fundAmountText(double amount)
{
    const QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(amount), 'f', 2);
    return amount < 0 ? QStringLiteral("(%1)").arg(text) : text;
}

frmCdfViewing::frmCdfViewing(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCdfViewing"));
    layOutBalance(this, QStringLiteral("CDF"),
                  {"Hospital Bill :", "Total CDF :", "CDF Balance :", "Net Hosp. Bill After CDF :"},
                  {&txtHospBill, &txtTotalCDF, &txtCDFBalance, &txtNetHospBill});
}

// Unlike frmPDAF there is no loaded flag, so amounts set between two showings appear at the next
// one.
void frmCdfViewing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Load();
}

void frmCdfViewing::Form_Load()
{
    txtHospBill->setText(fundAmountText(HospBill_));
    txtTotalCDF->setText(fundAmountText(TotalCDF_));
    txtCDFBalance->setText(fundAmountText(CDFBalance_));
    txtNetHospBill->setText(fundAmountText(NetHospBill_));
}

} // namespace talvir
