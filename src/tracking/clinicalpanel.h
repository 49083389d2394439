#pragma once
#include "tracking/boarddetails.h"
#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir::tracking {

// The clinical-details panel of a request form ("Patient Diagnosis",
// frmAddInfo), shared by the status board and the out-patient printing
// screen: the eight boxes, "Update" (lblCloseAddInfo) and "Cancel" (Label12).
// The heading names the patient while the panel is open.
class ClinicalPanel : public QGroupBox {
    Q_OBJECT
  public:
    // The wording of the three long labels: the out-patient screen speaks of
    // the CT scan, the board of any radiologic examination.
    enum class Wording { Radiologic, CtScan };
    ClinicalPanel(QWidget* parent, Wording wording);

    // Loads the request's details and shows them; a failure is shown and
    // leaves the panel closed.
    void openFor(const QString& requestNum, const QString& hospNum, const QString& idNum,
                 const QString& patientName);
    // Update: keeps the details for the request the panel was opened for and
    // closes it; false (the panel open, as typed) when they were not saved.
    bool saveShown();
    ClinicalDetails details() const;

    QLabel* Label10 = nullptr;
    QLineEdit *txtContactNum = nullptr, *txtMedia = nullptr, *txtCreatinine = nullptr, *txtOximeter = nullptr,
              *txtEKG = nullptr, *txtParticular = nullptr, *txtRelevant = nullptr, *txtPrecaution = nullptr;
    QPushButton *lblCloseAddInfo = nullptr, *Label12 = nullptr;

  signals:
    void closed();

  private:
    void showDetails(const QString& patientName, const ClinicalDetails& details);
    QString requestNum_, hospNum_;
};

} // namespace talvir::tracking
