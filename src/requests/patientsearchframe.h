#pragma once

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace talvir {

// The "Search Patient" frame of the forms that find an admitted or
// out-patient by admission number (the reprint, the ledger): the patient
// kind ("Inpatient", "Outpatient"), the number with its Find button, and the
// patient's hospital number and names, shown only.
struct PatientSearchFrame {
    QGroupBox* frame = nullptr;
    QComboBox* cmbPatientCode = nullptr;
    QLineEdit *txtIDNum = nullptr, *txtHospNum = nullptr, *txtLastname = nullptr, *txtFirstname = nullptr,
              *txtMiddlename = nullptr;
    QPushButton* cmdFind = nullptr;
};

// Builds the frame in the form; the kind box and the boxes send their keys
// to the filter.
PatientSearchFrame makePatientSearchFrame(QWidget* form, QObject* keyFilter);

// A key pressed in the kind box: "I" or "O" chooses the kind, and that or
// Enter moves on to the number. True when the key was used.
bool patientCodeKey(const PatientSearchFrame& f, const QKeyEvent* key);

} // namespace talvir
