#include "requests/frmpdaf.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/outpatient.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

frmPDAF::frmPDAF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPDAF"));
    setWindowTitle(QStringLiteral("Viewing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::makeTitleBand(this, "lblTitle", QStringLiteral("CDF Details")));
    auto* g = new QGridLayout;
    for (auto [field, name, caption] : {std::tuple{&txtHospBill, "txtHospBill", "Cost Center Charges :"},
                                        std::tuple{&txtTotalCDF, "txtTotalCDF", "Total CDF :"},
                                        std::tuple{&txtCDFBalance, "txtCDFBalance", "CDF Balance :"},
                                        std::tuple{&txtNetHospBill, "txtNetHospBill", "Net Hosp. Bill After CDF :"}}) {
        *field = ui::make<QLineEdit>(this, name);
        (*field)->setReadOnly(true);
        (*field)->setAlignment(Qt::AlignRight);
        ui::addRow(g, QLatin1String(caption), *field);
    }
    layout->addLayout(g);
    auto* close = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(ui::buttonRow({close}));
}

void frmPDAF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_)
        Form_Load();
}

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

QString fundAmountText(double amount)
{
    const QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(amount), 'f', 2);
    return amount < 0 ? QStringLiteral("(%1)").arg(text) : text;
}

frmCdfViewing::frmCdfViewing(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCdfViewing"));
    setWindowTitle(QStringLiteral("CDF"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::makeTitleBand(this, "lblTitle", QStringLiteral("CDF Details")));
    auto* g = new QGridLayout;
    for (auto [field, name, caption] : {std::tuple{&txtHospBill, "txtHospBill", "Hospital Bill :"},
                                        std::tuple{&txtTotalCDF, "txtTotalCDF", "Total CDF :"},
                                        std::tuple{&txtCDFBalance, "txtCDFBalance", "CDF Balance :"},
                                        std::tuple{&txtNetHospBill, "txtNetHospBill", "Net Hosp. Bill After CDF :"}}) {
        *field = ui::make<QLineEdit>(this, name);
        (*field)->setReadOnly(true);
        (*field)->setAlignment(Qt::AlignRight);
        ui::addRow(g, QLatin1String(caption), *field);
    }
    layout->addLayout(g);
    auto* close = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(ui::buttonRow({close}));
}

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
