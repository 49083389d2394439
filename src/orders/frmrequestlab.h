#pragma once
#include "orders/orderrules.h"
#include "orders/patientframe.h"
#include <QDialog>
#include <array>
#include <map>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir::orders {

// The laboratory request form (frmRequestLab, "Laboratory Requesting"): the
// clerk picks an admitted patient or a registered out-patient, names the
// requesting doctor, picks the exams in the exam grid and saves; every order
// row becomes one log-book row of the nursing station, in one transaction
// with the transplant and dialysis state of each patient ordered for. Each
// row keeps the patient it was picked for.
class frmRequestLab : public QDialog {
    Q_OBJECT
  public:
    explicit frmRequestLab(QWidget* parent = nullptr);

    void Form_Load();
    void pickPatient();
    void cmdReqDoc_Click();
    void cmdSave_Click();
    void optType_Click(int index);

    // Columns of the order list.
    static constexpr int kDept = 1, kCode = 2, kDescription = 3, kQuantity = 4, kAmount = 5, kSection = 6, kStat = 7,
                         kRemarks = 8, kSpecimen = 12, kTransplant = 13, kDialysis = 14, kAMPickUp = 15,
                         kPortable = 16;

    QTableWidget* orders() const { return mshflexOrders; }
    const OrderPatient& patient() const { return accepted_; }
    // Adds the rows the exam grid accepted for the current patient.
    void addOrders(const std::vector<QStringList>& rows, const ProgramState& state);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool pickInPatient(const QString& text);
    bool pickOutPatient(const QString& text);
    void showPatient(const OrderPatient& p);
    void showExamGrid();

    QString kind_;
    OrderPatient accepted_;
    PatientFrame patientFrame_;
    std::map<QString, OrderPatient> patients_;  // by admission or out-patient number
    std::map<QString, ProgramState> states_;
    std::array<QRadioButton*, 3> optType{};
    QLineEdit *txtPname, *txtHospNum, *txtIDNum, *txtRoomNo, *txtAgeSex;
    std::array<QLineEdit*, 2> txtRequestingDoctor{};
    QPushButton *cmdReqDoc, *cmdSave, *cmdExit;
    QTableWidget* mshflexOrders;
};

} // namespace talvir::orders
