#pragma once
#include "requests/decimal.h"
#include "orders/orderrules.h"
#include "orders/patientframe.h"
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace talvir::orders {

class OrderGrid;

// The pharmacy's and central supply's request forms (frmPHEntry "Pharmacy
// Request Entry", frmCSEntry "CSS Request Entry"): the clerk picks an
// admitted patient or a registered out-patient, types the items into the
// item grid and saves; every complete row becomes one log-book row of the
// nursing station, all rows of one save in one transaction. The two forms
// differ as their kind says: the supply form asks no dosage, checks no
// stock, prices an admitted patient's item at its inside price and checks
// the account's cash basis at the pick.
class frmMedEntry : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Pharmacy, Supply };
    explicit frmMedEntry(Kind kind, QWidget* parent = nullptr);

    void Form_Load();
    void cmdSave_Click();
    void cmdExit_Click();
    void cmdDelete_Click();
    // Enter in the patient's name box: the pick of the selected kind.
    void pickPatient();
    // The grid's row deletion (F3 on the pharmacy form).
    void DeleteRow(int line);

    OrderGrid& grid() { return *grid_; }
    const OrderPatient& patient() const { return accepted_; }

    // Grid columns.
    static constexpr int kCode = 1, kDescription = 2, kDosage = 3, kQuantity = 4, kAmount = 5, kRemarks = 6,
                         kFlag = 7, kUnitPrice = 8;

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool pharmacy() const { return kind_ == Kind::Pharmacy; }
    bool completeRow(int line) const;
    bool enterCell(int line, int column, const QString& text);
    bool enterItem(int line, const QString& text);
    bool enterDosage(int line, const QString& text);
    bool enterQuantity(int line, const QString& text);
    bool searchInPatient(const QString& text);
    bool searchOutPatient(const QString& text);
    void showPatient(const OrderPatient& p);
    void logPhrase(const QString& phrase);
    QString location() const;
    pricing::Decimal unitPrice(int line) const;
    // The line's amount for a quantity: its unit price times it.
    QString amountOf(int line, const QString& quantity) const;

    Kind kind_;
    OrderGrid* grid_;
    OrderPatient accepted_;
    PatientFrame patientFrame_;
    bool itemEntered_ = false;
    QRadioButton *optConfined, *optOPD;
    QLineEdit *txtPname, *txtHospNum, *txtIDNum, *txtRoomNo, *txtAgeSex;
    QGroupBox* fmeItemList = nullptr;
    std::array<QPushButton*, 3> cmdMedOption{};
    QLabel* Label6;
};

} // namespace talvir::orders
