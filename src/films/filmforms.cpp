#include "films/filmforms.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "films/filmroom.h"
#include "lookups/frmsearchradtech.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace talvir::films {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

QString actingUser()
{
    return businessLogUser(LogUser::Approver);
}

QLabel* makeValue(QWidget* form, const char* objectName, const QString& placeholder)
{
    auto* label = ui::make<QLabel>(form, QLatin1String(objectName), placeholder);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(90);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QGroupBox* makeHeadedGroup(QWidget* form, const QString& title, const QStringList& headings,
                           const QList<QLabel*>& values)
{
    auto* group = new QGroupBox(title, form);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < values.size(); ++i) {
        auto* heading = new QLabel(headings.value(i), group);
        heading->setBuddy(values.at(i));
        grid->addWidget(heading, 0, i);
        grid->addWidget(values.at(i), 1, i);
    }
    return group;
}

QGroupBox* makePatientInfo(QWidget* form, QLabel* last, QLabel* first, QLabel* middle)
{
    return makeHeadedGroup(form, QStringLiteral("Patient Info"),
                           {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name")},
                           {last, first, middle});
}

void showPatientNames(const FilmRequest& request, QLabel* last, QLabel* first, QLabel* middle)
{
    last->setText(request.lastName);
    first->setText(request.firstName);
    middle->setText(request.middleName);
}

namespace {

class RadTechEnter : public QObject {
  public:
    RadTechEnter(QLineEdit* box, QString indicator) : QObject(box), box_(box), indicator_(std::move(indicator)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pickRadTech(indicator_, box_->text().trimmed());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
    QString indicator_;
};

} // namespace

void openRadTechPickerOnEnter(QLineEdit* txtRadCode, const QString& indicator)
{
    txtRadCode->installEventFilter(new RadTechEnter(txtRadCode, indicator));
}

void sayRequestNotFound(const QString& requestNum)
{
    ui::MsgBox(QStringLiteral("Request %1 was not found in this section; there is nothing to save.").arg(requestNum),
               ui::Buttons::OK, ui::Icon::Information);
}

void pickRadTech(const QString& indicator, const QString& searchText)
{
    frmSearchRadTech& picker = frmSearchRadTech::instance();
    picker.setSearchText(searchText);
    picker.setIndicator(indicator);
    try {
        picker.showPicker();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The technologists could not be listed."), e);
    }
}

} // namespace talvir::films
