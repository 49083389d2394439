#pragma once
#include "orders/orderrules.h"
#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir::orders {

class OrderGrid;

// The laboratory exam grid (frmRequestforLab) of one patient's request: each
// exam looked up in the laboratory's list, priced by the patient's room
// class, refused when already in the grid or declined when already requested
// or processed today, its remarks asked in the remarks dialog and its
// quantity limited to the exam's maximum. Accept hands the rows to the
// request form.
class frmRequestforLab : public QDialog {
    Q_OBJECT
  public:
    frmRequestforLab(const OrderPatient& patient, const ProgramState& state, QWidget* parent = nullptr);

    void Form_Load();
    void cmdAccept_Click();
    void cmdExit_Click();
    void cmdDelete_Click();

    // Columns of the grid.
    static constexpr int kCode = 1, kDescription = 2, kQuantity = 3, kAmount = 4, kSection = 5, kStat = 6,
                         kRemarks = 7, kSpecimen = 8, kTransplant = 9, kDialysis = 10, kAMPickUp = 11, kPortable = 12;

    OrderGrid& grid() { return *grid_; }
    // The rows Accept handed over: columns 1 to 12 of each coded row.
    const std::vector<QStringList>& accepted() const { return accepted_; }
    // The patient's state as the last remarks left it.
    const ProgramState& state() const { return state_; }

  private:
    bool completeRow(int line) const;
    bool enterCell(int line, int column, const QString& text);
    bool enterCode(int line, const QString& text);
    bool enterQuantity(int line, const QString& text);
    void deleteRow(int line);

    OrderPatient patient_;
    ProgramState state_;
    OrderGrid* grid_;
    std::vector<QStringList> accepted_;
    QLineEdit* txtDept;
    std::array<QPushButton*, 3> cmdOption{};
};

} // namespace talvir::orders
