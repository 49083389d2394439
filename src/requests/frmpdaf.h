#pragma once
#include <QDialog>

class QLineEdit;

namespace talvir {

// The patient's assistance-fund balance in the current section ("CDF"): the
// section's charges to the visit, the fund allocated, what is left of it, and
// the bill after the fund's payments.
class frmPDAF : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString HospNum WRITE setHospNum READ hospNum)
    Q_PROPERTY(QString IdNum WRITE setIdNum READ idNum)

  public:
    explicit frmPDAF(QWidget* parent = nullptr);
    void setHospNum(const QString& v) { HospNum_ = v; }
    QString hospNum() const { return HospNum_; }
    void setIdNum(const QString& v) { IdNum_ = v; }
    QString idNum() const { return IdNum_; }
    void Form_Load();

    QLineEdit *txtHospBill = nullptr, *txtTotalCDF = nullptr, *txtCDFBalance = nullptr, *txtNetHospBill = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString HospNum_, IdNum_;
    bool loaded_ = false;
};

// The plainer balance window ("CDF"): the amounts its opener hands in, each
// with two decimals, grouped digits and a negative amount in parentheses.
class frmCdfViewing : public QDialog {
    Q_OBJECT
    Q_PROPERTY(double HospBill WRITE setHospBill READ hospBill)
    Q_PROPERTY(double TotalCDF WRITE setTotalCDF READ totalCDF)
    Q_PROPERTY(double PaidCDF WRITE setPaidCDF READ paidCDF)
    Q_PROPERTY(double CDFBalance WRITE setCDFBalance READ cdfBalance)
    Q_PROPERTY(double NetHospBill WRITE setNetHospBill READ netHospBill)

  public:
    explicit frmCdfViewing(QWidget* parent = nullptr);
    void setHospBill(double v) { HospBill_ = v; }
    double hospBill() const { return HospBill_; }
    void setTotalCDF(double v) { TotalCDF_ = v; }
    double totalCDF() const { return TotalCDF_; }
    void setPaidCDF(double v) { PaidCDF_ = v; }
    double paidCDF() const { return PaidCDF_; }
    void setCDFBalance(double v) { CDFBalance_ = v; }
    double cdfBalance() const { return CDFBalance_; }
    void setNetHospBill(double v) { NetHospBill_ = v; }
    double netHospBill() const { return NetHospBill_; }
    void Form_Load();

    QLineEdit *txtHospBill = nullptr, *txtTotalCDF = nullptr, *txtCDFBalance = nullptr, *txtNetHospBill = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    double HospBill_ = 0, TotalCDF_ = 0, PaidCDF_ = 0, CDFBalance_ = 0, NetHospBill_ = 0;
};

// An amount as the balance windows show it: "1,234.50", "(20.00)".
QString fundAmountText(double amount);

} // namespace talvir
