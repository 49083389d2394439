/*
 * Looks up one patient by admission number and shows the hospital number and name. The find button
 * and Enter in the number field both reach search(true), which asks the shared gAssessInfo()
 * object first and opens frmPatientList when nobody is found. A number chosen there goes through
 * search(false), which does not open the list again. The patient code box decides both the kind of
 * lookup and the kind of list.
 */
#include "patients/frmsearchpatient.h"
#include "common/modfunc.h"
#include "patients/frmpatientlist.h"
#include "patients/patientlookups.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

frmSearchPatient::frmSearchPatient(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchPatient"));
    setWindowTitle(QStringLiteral("Search Patient"));
    auto* frame = new QGroupBox(QStringLiteral("Search Patient"), this);
    cmbPatientCode = ui::make<QComboBox>(frame, "cmbPatientCode");
    cmbPatientCode->addItems({QStringLiteral("Inpatient"), QStringLiteral("Outpatient")});
    cmbPatientCode->installEventFilter(this);
    txtIDNum = ui::make<QLineEdit>(frame, "txtIDNum");
    txtIDNum->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtIDNum, ModFunc::UpperKeyAscii);
    cmdFind = ui::make<QPushButton>(frame, "cmdFind", "...");
    cmdFind->setToolTip(QStringLiteral("Find the patient"));
    txtHospNum = ui::make<QLineEdit>(frame, "txtHospNum");
    txtHospNum->setReadOnly(true);
    txtPatientName = ui::make<QLineEdit>(frame, "txtPatientName");
    txtPatientName->setReadOnly(true);
    txtIdNumDup = ui::make<QLineEdit>(frame, "txtIdNumDup");
    txtIdNumDup->setVisible(false);
    cmdView = ui::make<QPushButton>(this, "cmdView", "&View");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdFind, cmdView, cmdClose})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(frame);
    ui::addRow(grid, QStringLiteral("&Patient Code:"), cmbPatientCode);
    auto* idRow = new QWidget(frame);
    auto* idLayout = new QHBoxLayout(idRow);
    idLayout->setContentsMargins(0, 0, 0, 0);
    idLayout->addWidget(txtIDNum, 1);
    idLayout->addWidget(cmdFind);
    // The row holds a container widget, so the label's buddy is moved to the line edit; otherwise
    // the label's shortcut key would lead to the container instead of the field.
    ui::addRow(grid, QStringLiteral("&Admission No.:"), idRow)->setBuddy(txtIDNum);
    ui::addRow(grid, QStringLiteral("&Hospital No.:"), txtHospNum);
    ui::addRow(grid, QStringLiteral("Patient &Name:"), txtPatientName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(ui::buttonRow({cmdView, cmdClose}));
    resize(460, 220);
    ui::setTabOrder({cmbPatientCode, txtIDNum, cmdFind, txtHospNum, txtPatientName, cmdView, cmdClose});

    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The view of the found patient belongs to no screen yet; it does nothing.
    connect(cmdView, &QPushButton::clicked, this, [] {});
    Form_Load();
}

void frmSearchPatient::Form_Load()
{
    cmbPatientCode->setCurrentIndex(0);
    cmdView->setEnabled(false);
}

void frmSearchPatient::cmdFind_Click()
{
    search(true);
}

// The outcome shows in the fields. A match fills them and enables View. After an error or a
// cancelled list the name and hospital number stay empty and View stays disabled, while the typed
// number is kept.
void frmSearchPatient::search(bool listWhenNotFound)
{
    if (!ui::checkTypedText(this))
        return;
    const bool inpatient = cmbPatientCode->currentIndex() == 0;
    // The same kind goes to the lookup and to the list, so both follow one choice: 6 for Inpatient
    // (index 0) and 5 for Outpatient.
    const int kind = inpatient ? 6 : 5;
    // A new search shows nothing of the previous patient until it finds one.
    txtPatientName->clear();
    txtHospNum->clear();
    cmdView->setEnabled(false);
    try {
        clsAssessInfo& info = gAssessInfo();
        if (info.PatientInformationFound(kind, 2, txtIDNum->text().trimmed())) {
            txtPatientName->setText(info.LastName + QStringLiteral(", ") + info.FirstName + u' ' + info.MiddleName);
            txtHospNum->setText(info.Hospnumber);
            txtIDNum->setText(info.Idnumber);
            cmdView->setEnabled(true);
            return;
        }
    } catch (const std::exception& e) {
        // An error is not treated as a miss: it ends the search without opening the list.
        ui::ui().showError(QStringLiteral("The patient could not be searched."), e);
        return;
    }
    // The number chosen in the list is searched once more, never the list
    // again: a number that still finds nobody ends the search.
    if (!listWhenNotFound)
        return;
    frmPatientList& list = frmPatientList::instance(frmPatientList::Variant::SearchDialogList);
    list.ListOption = kind;
    list.SearchString = txtIDNum->text();
    list.setWindowTitle(inpatient ? QStringLiteral("In Patient") : QStringLiteral("Out Patient"));
    list.showPicker();
    if (list.isCancel || list.Idnumber.isEmpty()) {
        SearchNow = false;
        return;
    }
    txtHospNum->setText(list.Hospnumber);
    txtIDNum->setText(list.Idnumber);
    // This call clears the name and hospital number again and refills them from the lookup, so it
    // depends on the chosen number alone. The nesting ends here because false returns before the
    // list.
    search(false);
}

bool frmSearchPatient::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == cmbPatientCode) {
            const QString typed = key->text().toUpper();
            // Typing i or o picks the patient code directly: o becomes O and selects index 1.
            // Enter keeps the present choice. The cursor then moves on to the admission number;
            // other keys, such as the arrows, are left to the box.
            if (typed == QLatin1String("I") || typed == QLatin1String("O") || enter) {
                if (!enter)
                    cmbPatientCode->setCurrentIndex(typed == QLatin1String("I") ? 0 : 1);
                if (txtIDNum->isVisible() || !isVisible())
                    txtIDNum->setFocus();
                return true;
            }
        }
        if (watched == txtIDNum && enter) {
            cmdFind_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
