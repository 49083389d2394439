/*
 * Lists the section's discharge notices and lets the clerk pick one that has no pending requests.
 * Form_Load() resets the choice and fills the list; the button, a double-click and Enter all lead
 * to cmdSelect_Click(), which checks the chosen admission before it accepts. The choice is held in
 * idNum_ and valid_, and idNum_ counts only while valid_ is true, because a refused choice leaves
 * its number behind.
 */
#include "ward/frmdischargenotice.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "ward/discharge.h"
#include "ward/statusicons.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace talvir::ward {

// Draws the state instead of loading a picture: a green disc with a white tick when cleared, a
// plain red one otherwise. The tick tells the two apart without relying on colour.
QIcon noticeStatusIcon(bool cleared)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(cleared ? QColor(0x2E, 0x9E, 0x48) : QColor(0xD9, 0x3A, 0x2B));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    // Drawn after the disc so that it lies on top. Its points stay within the disc's radius of 6
    // around (8, 8).
    if (cleared) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 8), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(11, 5));
    }
    return QIcon(pm);
}

frmDischargeNotice::frmDischargeNotice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDischargeNotice"));
    setWindowTitle(QStringLiteral("Discharge Notice"));
    setModal(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Discharge Notice"));
    lvwRequest = ui::make<QTreeWidget>(this, "lvwRequest");
    lvwRequest->setRootIsDecorated(false);
    lvwRequest->setUniformRowHeights(true);
    lvwRequest->setAllColumnsShowFocus(true);
    lvwRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwRequest->installEventFilter(this);

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend:"), this));
    imgOpen = ui::make<QLabel>(this, "imgOpen");
    imgClear = ui::make<QLabel>(this, "imgClear");
    legend->addWidget(imgOpen);
    legend->addWidget(new QLabel(QStringLiteral("Not Cleared"), this));
    legend->addSpacing(12);
    legend->addWidget(imgClear);
    legend->addWidget(new QLabel(QStringLiteral("Cleared"), this));
    legend->addStretch(1);

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Enter elsewhere in the dialog presses Select; Enter on the list is caught by eventFilter().
    cmdSelect->setDefault(true);
    cmdClose->setAutoDefault(false);
    legend->addWidget(cmdSelect);
    legend->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(lvwRequest, 1);
    layout->addLayout(legend);
    resize(760, 380);
    ui::setTabOrder({lvwRequest, cmdSelect, cmdClose});
    lvwRequest->setFocus();
    ModFunc::ApplyColorScheme(this, {title}, {title});

    connect(cmdSelect, &QPushButton::clicked, this, &frmDischargeNotice::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDischargeNotice::cmdClose_Click);
    // The lambda drops the item and column that the signal carries, as cmdSelect_Click() reads the
    // selection itself.
    connect(lvwRequest, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
}

bool frmDischargeNotice::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the list chooses the notice, as a double-click does.
    if (watched == lvwRequest && event->type() == QEvent::KeyPress &&
        ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        cmdSelect_Click();
        // Ends the key here, so that it cannot go on to the dialog and press the default button as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// False means the notices could not be read, and the error has been shown by then. An empty list
// is still a success.
bool frmDischargeNotice::Form_Load()
{
    // Cleared before the read, so a failed load cannot leave an earlier choice looking valid.
    idNum_.clear();
    valid_ = false;
    std::vector<DischargeNotice> notices;
    try {
        notices = loadDischargeNotices(userDb(), session().gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The discharge notices could not be read."), e);
        return false;
    }
    lvwRequest->clear();
    lvwRequest->setColumnCount(5);
    lvwRequest->setHeaderLabels({QStringLiteral("Patient"), QStringLiteral("Room"), QStringLiteral("Adm. #"),
                                 QStringLiteral("Discharge Nurse"), QStringLiteral("Notice Time")});
    lvwRequest->setColumnWidth(0, 200);
    lvwRequest->setColumnWidth(1, 80);
    lvwRequest->setColumnWidth(2, 90);
    lvwRequest->setColumnWidth(3, 150);
    lvwRequest->setColumnWidth(4, 140);
    for (const DischargeNotice& n : notices) {
        auto* item = new QTreeWidgetItem(lvwRequest);
        item->setText(0, n.patientName);
        item->setText(1, n.roomId);
        item->setText(2, n.idNum);
        item->setText(3, n.dischargeNurse);
        item->setText(4, n.noticeDate.isValid() ? text::formatDate(n.noticeDate, QStringLiteral("General Date"))
                                                : QString());
        // The icon is the only sign of a clearance in the line; cleared notices are listed and can
        // be chosen like the others.
        item->setIcon(0, noticeStatusIcon(n.cleared()));
    }
    // The legend uses the same drawing as the lines, so the two cannot drift apart.
    imgOpen->setPixmap(noticeStatusIcon(false).pixmap(16, 16));
    imgClear->setPixmap(noticeStatusIcon(true).pixmap(16, 16));
    // Selects the first line, so that Enter or Select works at once; with no notices there is no
    // item to take.
    if (lvwRequest->topLevelItemCount() > 0)
        lvwRequest->setCurrentItem(lvwRequest->topLevelItem(0));
    return true;
}

// Looks at the current section alone. The clearance itself checks every code of clearanceCodes(),
// so a patient who passes here can still be refused there.
bool frmDischargeNotice::CheckPending(const QString& idNum) const
{
    return hasPendingForDischarge(userDb(), idNum, session().gSectionRevenueId);
}

void frmDischargeNotice::cmdSelect_Click()
{
    const QList<QTreeWidgetItem*> chosen = lvwRequest->selectedItems();
    if (chosen.isEmpty())
        return;
    // Column 2 is the "Adm. #" column filled in Form_Load(); moving that column would send the
    // wrong value to the check.
    idNum_ = chosen.first()->text(2);
    bool pending = false;
    try {
        pending = CheckPending(idNum_);
    } catch (const std::exception& e) {
        // An unanswered check counts as a refusal: the dialog stays open and the choice is not
        // valid.
        valid_ = false;
        ui::ui().showError(QStringLiteral("The patient's pending requests could not be checked."), e);
        return;
    }
    if (pending) {
        ui::MsgBox(pendingNoticeMessage(), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("With Pending"));
        valid_ = false;
        return;
    }
    // Set only after the check came back without pending requests, and just before the dialog
    // closes.
    valid_ = true;
    accept();
}

// Drops the number along with the flag, so nothing of a refused choice outlives the dialog's
// closing.
void frmDischargeNotice::cmdClose_Click()
{
    idNum_.clear();
    valid_ = false;
    reject();
}

} // namespace talvir::ward
