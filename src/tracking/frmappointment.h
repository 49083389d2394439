#pragma once
#include "tracking/appointment.h"
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace talvir {

// The single appointment ("New Appointment"): books an ultrasound
// appointment (New, then Save, ready for the next one), or, opened with an
// appointment from the list (Edit), changes that appointment in place.
class frmAppointment : public QDialog {
    Q_OBJECT
  public:
    explicit frmAppointment(QWidget* parent = nullptr);

    // Opens on a listed appointment: the boxes filled, Save enabled.
    void editAppointment(const tracking::Appointment& a);

    void cmdNew_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    // Closing, however it closes, is logged.
    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QLabel* Label6 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit *txtPatientName = nullptr, *txtProcedure = nullptr, *txtDoctor = nullptr, *txtTime = nullptr,
              *txtContact = nullptr, *txtNo = nullptr;
    QDateEdit* dtpDate = nullptr;
    QPushButton *cmdNew = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;
};

// The appointment list ("List of Appointment"), in the mode of
// gAppointmentMode at load: "SHOW" the section's open appointments with
// Present and Revoke, "EDIT" a search by patient name with Edit. From the
// list the clerk also switches to the search and opens the single
// appointment to book a new one. Present, Revoke and Edit need a chosen row.
class frmEditAppointment : public QDialog {
    Q_OBJECT
  public:
    explicit frmEditAppointment(QWidget* parent = nullptr);

    void Form_Load();
    void Init_Grid();       // the search by name
    void Get_Appointment(); // the section's list
    void Command1_Click();
    void cmdPresent_Click();
    void cmdRevoke_Click();
    void cmdEdit_Click();
    void cmdNew_Click();
    void cmdSearchMode_Click();
    void cmdCancel_Click();
    void sortBy(int column);

    int rows() const;
    void chooseRow(int row);
    std::optional<tracking::Appointment> currentAppointment() const;

    // Closing, however it closes, is logged.
    void done(int result) override;

  private:
    void fill(const std::vector<tracking::Appointment>& list, bool withRecorder);
    void refill();
    void logPhrase(const QString& phrase);

    bool searchMode_ = false;
    std::vector<tracking::Appointment> list_;
    int sortColumn_ = -1;
    bool descending_ = true;

  public:
    QLabel* Label6 = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* Command1 = nullptr;
    QTreeWidget* lstAppointment = nullptr;
    QPushButton *cmdPresent = nullptr, *cmdEdit = nullptr, *cmdRevoke = nullptr, *cmdCancel = nullptr;
    QPushButton *cmdNew = nullptr, *cmdSearchMode = nullptr;
};

} // namespace talvir
