#pragma once
#include "orders/orderrules.h"

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace talvir::orders {

// The "Patient's Info" frame of the order forms: the name box the clerk types
// the search into, and the boxes that show the picked patient.
struct PatientFrame {
    QGroupBox* frame = nullptr;
    QGridLayout* grid = nullptr; // rows 0 to 2 taken; a form adds below
    QLineEdit *txtPname = nullptr, *txtHospNum = nullptr, *txtIDNum = nullptr, *txtRoomNo = nullptr,
              *txtAgeSex = nullptr;

    void show(const OrderPatient& p) const;
};

PatientFrame makePatientFrame(QWidget* parent);

} // namespace talvir::orders
