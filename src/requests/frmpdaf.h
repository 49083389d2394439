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

} // namespace talvir
