/*
 * Builds the patient box shared by the order forms and fills it from a picked patient.
 * makePatientFrame creates the widgets under the given parent and returns plain pointers to them,
 * so the struct can be copied but owns nothing and must not be used after the parent is gone. show
 * then needs a struct that came from makePatientFrame.
 */
#include "orders/patientframe.h"
#include "common/modfunc.h"
#include "platform/ui/forms.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace talvir::orders {

namespace {
QLineEdit* shownBox(QWidget* parent, const char* name)
{
    auto* e = ui::make<QLineEdit>(parent, name);
    e->setReadOnly(true);
    // Without focus the box is skipped by Tab and by clicks, which leaves the name box as the
    // frame's one place to type.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
} // namespace

PatientFrame makePatientFrame(QWidget* parent)
{
    PatientFrame f;
    f.frame = new QGroupBox(QStringLiteral("Patient's Info"), parent);
    f.frame->setObjectName(QStringLiteral("Frame1"));
    f.grid = new QGridLayout(f.frame);
    f.txtPname = ui::make<QLineEdit>(f.frame, "txtPname");
    ModFunc::InstallKeyFilter(f.txtPname, ModFunc::UpperKeyAscii);
    f.txtHospNum = shownBox(f.frame, "txtHospNum");
    f.txtIDNum = shownBox(f.frame, "txtIDNum");
    f.txtRoomNo = shownBox(f.frame, "txtRoomNo");
    f.txtAgeSex = shownBox(f.frame, "txtAgeSex");
    f.grid->addWidget(new QLabel(QStringLiteral("Patient Name "), f.frame), 0, 0);
    f.grid->addWidget(f.txtPname, 0, 1, 1, 3);
    f.grid->addWidget(new QLabel(QStringLiteral("Hosp. No. "), f.frame), 1, 0);
    f.grid->addWidget(f.txtHospNum, 1, 1);
    f.grid->addWidget(new QLabel(QStringLiteral("Adm. No. "), f.frame), 1, 2);
    f.grid->addWidget(f.txtIDNum, 1, 3);
    f.grid->addWidget(new QLabel(QStringLiteral("Room No. "), f.frame), 2, 0);
    f.grid->addWidget(f.txtRoomNo, 2, 1);
    f.grid->addWidget(new QLabel(QStringLiteral("Age/ Sex"), f.frame), 2, 2);
    f.grid->addWidget(f.txtAgeSex, 2, 3);
    return f;
}

// Replaces the typed search text with the full name. The age and sex box is left as it was, since
// OrderPatient carries neither.
void PatientFrame::show(const OrderPatient& p) const
{
    txtHospNum->setText(p.hospNum);
    txtIDNum->setText(p.idNum);
    txtPname->setText(p.name);
    txtRoomNo->setText(p.room);
}

} // namespace talvir::orders
