#pragma once
#include "orders/orderrules.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class QWidget;

namespace talvir::orders {

// What the remarks of one laboratory exam say: the examination type, the
// remarks, the specimen and the patient's programme state.
struct LabRemarks {
    QString stat = QStringLiteral("N"); // "Y" or "N"
    QString remarks;
    QString specimenId;                 // "0": the exam takes none
    bool amPickUp = false, portable = false;
    ProgramState state;
};

// The remarks dialog of a laboratory exam (frmRemarks, "Remarks"): the
// specimen (the exam's only one, or one picked from its list), Routine, Stat
// or a schedule, an AM pick-up, free remarks and the patient's transplant and
// dialysis state, shown as read for the patient and changed here for the save.
class frmRemarks : public QDialog {
    Q_OBJECT
  public:
    frmRemarks(const QString& examId, const ProgramState& state, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();
    void cmdSpecimen_Click();
    void chooseSpecimen(int row);
    void Option1_Click(int index);
    void chkAMPickUp_Click();

    // What Enter took; before Enter, what the dialog loaded with.
    const LabRemarks& result() const { return result_; }
    bool entered() const { return entered_; }

  private:
    void applyExamType(const ExamType& t);

    QString examId_;
    LabRemarks result_;
    bool entered_ = false;
    bool severalSpecimens_ = false;
    std::array<QRadioButton*, 3> Option1{};
    QDateEdit* DTPicker1;
    QTimeEdit* DTPicker2;
    QLineEdit* txtRemarks;
    QCheckBox *chkAMPickUp, *chkPortable;
    QComboBox *cboTransplant, *cboDialysis;
    QPushButton *Command1, *cmdSpecimen;
    QLabel *lblSpecimen, *lblLBExamID, *lblDept;
    QWidget* Picture1;
    QTableWidget* mshflexSpecimen;
};

} // namespace talvir::orders
