/*
 * A box for editing a request's clinical details, hidden until openFor has read them from the
 * database. The request and patient numbers kept from the last successful load decide where
 * saveShown writes the fields. Update saves, then hides the box and emits closed; Cancel hides it
 * and emits the same signal without saving, so a listener cannot tell from the signal alone which
 * one happened.
 */
#include "tracking/clinicalpanel.h"
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir::tracking {

ClinicalPanel::ClinicalPanel(QWidget* parent, Wording wording) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("frmAddInfo"));
    Label10 = ui::make<QLabel>(this, "Label10", "Patient Diagnosis");
    QFont bold = Label10->font();
    bold.setBold(true);
    Label10->setFont(bold);
    txtContactNum = ui::make<QLineEdit>(this, "txtContactNum");
    txtMedia = ui::make<QLineEdit>(this, "txtMedia");
    txtCreatinine = ui::make<QLineEdit>(this, "txtCreatinine");
    txtOximeter = ui::make<QLineEdit>(this, "txtOximeter");
    txtEKG = ui::make<QLineEdit>(this, "txtEKG");
    txtParticular = ui::make<QLineEdit>(this, "txtParticular");
    txtRelevant = ui::make<QLineEdit>(this, "txtRelevant");
    txtPrecaution = ui::make<QLineEdit>(this, "txtPrecaution");
    lblCloseAddInfo = ui::make<QPushButton>(this, "lblCloseAddInfo", "&Update");
    Label12 = ui::make<QPushButton>(this, "Label12", "Ca&ncel");
    // Inside a dialog, push buttons are auto-default, and Enter in a text field could then press
    // Update or Cancel by accident.
    for (QPushButton* b : {lblCloseAddInfo, Label12})
        b->setAutoDefault(false);

    // The wording changes only two captions; the fields and what is saved are the same for both.
    const bool ct = wording == Wording::CtScan;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Contact Number"), txtContactNum);
    form->addRow(QStringLiteral("Contrast Media Used"), txtMedia);
    form->addRow(QStringLiteral("Creatinine Result"), txtCreatinine);
    form->addRow(QStringLiteral("Need Pulse Oximeter?"), txtOximeter);
    form->addRow(QStringLiteral("Need EKG Monitor?"), txtEKG);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label10);
    layout->addLayout(form);
    // These captions are too long for the form's label column, so each wraps on its own line above
    // its box. The layout places items in call order, so the order of the longRow calls is the
    // order on screen.
    auto longRow = [&](const QString& caption, QLineEdit* box) {
        auto* label = new QLabel(caption, this);
        label->setWordWrap(true);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
    };
    longRow(ct ? QStringLiteral("Particular Clinical attention Requested for the Radiologys during CT Scan "
                                "Interpretation : ")
               : QStringLiteral("Particular Clinical attention Requested for the Radiologys during Radiologic "
                                "Interpretation : "),
            txtParticular);
    longRow(QStringLiteral("Relevant Clinical Data, Laboratory or Surgery of the Patient : "), txtRelevant);
    longRow(ct ? QStringLiteral("Precaution to the Patient During the CT Scan Examination : ")
               : QStringLiteral("Precaution to the Patient During the Radiologic Examination : "),
            txtPrecaution);
    layout->addLayout(ui::buttonRow({lblCloseAddInfo, Label12}));
    hide();
    // The result is not needed here: after a failed save the panel simply stays open.
    connect(lblCloseAddInfo, &QPushButton::clicked, this, [this] { saveShown(); });
    connect(Label12, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

void ClinicalPanel::openFor(const QString& requestNum, const QString& hospNum, const QString& idNum,
                            const QString& patientName)
{
    try {
        // Loaded before any member changes. If the read throws, the panel keeps the earlier
        // request's numbers along with the earlier request's fields, so a later save cannot put
        // one request's text under another.
        const ClinicalDetails c = loadClinicalDetails(userDb(), requestNum, hospNum, idNum);
        requestNum_ = requestNum;
        hospNum_ = hospNum;
        showDetails(patientName, c);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The clinical details could not be read."), e);
    }
}

bool ClinicalPanel::saveShown()
{
    // Without a request number there is nothing to save under, and text that fails the check stops
    // here, before the database is touched.
    if (requestNum_.isEmpty() || !ui::checkTypedText(this))
        return false;
    try {
        saveClinicalDetails(userDb(), requestNum_, hospNum_, details(), businessLogUser(LogUser::LoggedIn));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The clinical details could not be saved."), e);
        return false;
    }
    // Reached only once the save has gone through. After an error the panel stays open with the
    // typed text, so the user can try again.
    hide();
    emit closed();
    return true;
}

void ClinicalPanel::showDetails(const QString& patientName, const ClinicalDetails& c)
{
    // The panel is reused from request to request, so a blank name must put the default heading
    // back or the previous patient's name would remain.
    Label10->setText(patientName.trimmed().isEmpty() ? QStringLiteral("Patient Diagnosis") : patientName);
    txtMedia->setText(c.media);
    txtCreatinine->setText(c.creatinine);
    txtEKG->setText(c.ekg);
    txtOximeter->setText(c.oximeter);
    txtParticular->setText(c.particular);
    txtRelevant->setText(c.relevant);
    txtPrecaution->setText(c.precaution);
    txtContactNum->setText(c.contactNum);
    // Shown before the focus is set, because a hidden widget cannot take the focus at once.
    show();
    txtContactNum->setFocus();
}

// Returns the fields as typed, untrimmed. The order is that of the ClinicalDetails members, not of
// the screen: the contact number is the top field but comes last here.
ClinicalDetails ClinicalPanel::details() const
{
    return {txtMedia->text(),      txtCreatinine->text(), txtEKG->text(),        txtOximeter->text(),
            txtParticular->text(), txtRelevant->text(),   txtPrecaution->text(), txtContactNum->text()};
}

} // namespace talvir::tracking
