/*
 * Builds the group box in which a form looks up a patient, and handles the keys of its
 * patient-kind list. makePatientSearchFrame returns the controls as plain pointers for the form to
 * use, and the given key filter watches the list and the text boxes. patientCodeKey is for that
 * filter to call with a key pressed in the list; it needs the controls made here.
 */
#include "requests/patientsearchframe.h"
#include "platform/ui/forms.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace talvir {

PatientSearchFrame makePatientSearchFrame(QWidget* form, QObject* keyFilter)
{
    PatientSearchFrame f;
    f.frame = ui::make<QGroupBox>(form, "fraSearch");
    f.frame->setTitle(QStringLiteral("Search Patient"));
    f.cmbPatientCode = ui::make<QComboBox>(form, "cmbPatientCode");
    f.cmbPatientCode->addItems({QStringLiteral("Inpatient"), QStringLiteral("Outpatient")});
    f.cmbPatientCode->installEventFilter(keyFilter);
    const auto box = [form, keyFilter](const char* name) {
        auto* e = ui::make<QLineEdit>(form, name);
        e->installEventFilter(keyFilter);
        return e;
    };
    f.txtIDNum = box("txtIDNum");
    f.txtHospNum = box("txtHospNum");
    f.txtLastname = box("txtLastname");
    f.txtFirstname = box("txtFirstname");
    f.txtMiddlename = box("txtMiddlename");
    // Only the number is typed; these boxes show the patient it leads to.
    for (QLineEdit* e : {f.txtHospNum, f.txtLastname, f.txtFirstname, f.txtMiddlename})
        e->setReadOnly(true);
    f.cmdFind = ui::make<QPushButton>(form, "cmdFind", "&Find");
    f.cmdFind->setAutoDefault(false);
    auto* grid = new QGridLayout(f.frame);
    ui::addRow(grid, QStringLiteral("Patient C&ode:"), f.cmbPatientCode);
    auto* number = new QHBoxLayout;
    number->addWidget(f.txtIDNum, 1);
    number->addWidget(f.cmdFind);
    // The box holds an admission's number or an out-patient's visit number,
    // and says which.
    auto* numberLabel = ui::make<QLabel>(f.frame, "lblIDNum", "&Admission No.:");
    // With the buddy set, the letter after the ampersand moves the cursor to the number box: Alt+A
    // for an admission, Alt+V once the label reads Visit No.
    numberLabel->setBuddy(f.txtIDNum);
    QObject::connect(f.cmbPatientCode, &QComboBox::currentIndexChanged, numberLabel, [numberLabel](int kind) {
        numberLabel->setText(kind == 1 ? QStringLiteral("&Visit No.:") : QStringLiteral("&Admission No.:"));
    });
    // Taken once, so that the label and the box with its button share one new row.
    const int row = grid->rowCount();
    grid->addWidget(numberLabel, row, 0);
    grid->addLayout(number, row, 1);
    ui::addRow(grid, QStringLiteral("Hospital No.:"), f.txtHospNum);
    ui::addRow(grid, QStringLiteral("Last Name:"), f.txtLastname);
    ui::addRow(grid, QStringLiteral("First Name:"), f.txtFirstname);
    ui::addRow(grid, QStringLiteral("Middle Name:"), f.txtMiddlename);
    return f;
}

bool patientCodeKey(const PatientSearchFrame& f, const QKeyEvent* key)
{
    // Upper-casing lets "i" and "I" both choose Inpatient, index 0 in the order the items were
    // added.
    const QString typed = key->text().toUpper();
    const bool choice = typed == u"I" || typed == u"O";
    if (choice)
        f.cmbPatientCode->setCurrentIndex(typed == u"I" ? 0 : 1);
    // A plain Enter keeps the present choice and just moves on; other keys return false, left to
    // the caller.
    if (!choice && !ui::isPlainEnter(key))
        return false;
    if (f.txtIDNum->isVisible())
        f.txtIDNum->setFocus();
    return true;
}

} // namespace talvir
