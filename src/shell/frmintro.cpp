/*
 * Offers a column of seven sections and Exit, and hands control back to its owner through two
 * callbacks. Mouse and keyboard move one shared highlight and end in imgMenu_Click, which writes
 * the section into the session before it calls openMain. Form_Load belongs before any choice,
 * because it loads the revenue ids and settles whether the workstation is bound to one department.
 * It also opens the registry connection that ShowSectionCounts reads from.
 */
#include "shell/frmintro.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/settings/setting.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "shell/polls.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace talvir {

namespace {
const settings::Section kLogin{"ZEZAZIVOVIVUVOR", "LOGINSETTINGS"};
const settings::Setting<QString> radiologyDepartment{kLogin, "RadiologyDepartment"};
const settings::Setting<bool> defaultModalityOnMainMenu{kLogin, "DefaultModalityOnMainMenu", false};
} // namespace

frmIntro::frmIntro(std::function<void()> openMain, std::function<void()> endProgram, QWidget* parent)
    : QDialog(parent), openMain_(std::move(openMain)), endProgram_(std::move(endProgram))
{
    setObjectName(QStringLiteral("frmIntro"));
    setWindowTitle(QStringLiteral(" Talvir Radiology Information System"));
    auto* grid = new QGridLayout(this);
    // The row number doubles as the item number in the whole class: 0 to 6 follow the order of
    // sections(), and 7 is Exit, which has no count.
    for (int i = 0; i < 8; ++i) {
        const QString caption = i < 7 ? QString::fromLatin1(sections()[i].caption) : QStringLiteral("Exit");
        imgMenu[i] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("imgMenu"), i), QStringLiteral("\u25B6"));
        Label1[i] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("Label1"), i), caption);
        for (QLabel* l : {imgMenu[i], Label1[i]}) {
            // A QLabel has no clicked signal, so hovering and clicking on both labels of a row are
            // caught in eventFilter.
            l->installEventFilter(this);
            // Without tracking, Qt sends mouse moves only while a button is held down.
            l->setMouseTracking(true);
        }
        Label1[i]->setMinimumHeight(28);
        grid->addWidget(imgMenu[i], i, 0);
        grid->addWidget(Label1[i], i, 1);
        if (i < 7) {
            shpCount[i] = ui::make<QFrame>(this, ui::indexed(QStringLiteral("shpCount"), i));
            shpCount[i]->setStyleSheet(QStringLiteral("QFrame { background: #c62828; border-radius: 9px; }"));
            // The number is a child of its coloured frame, so hiding the frame hides both. The
            // initial text stands until ShowSectionCounts clears it.
            lblCount[i] =
                ui::make<QLabel>(shpCount[i], ui::indexed(QStringLiteral("lblCount"), i), QStringLiteral("100"));
            lblCount[i]->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
            lblCount[i]->setAccessibleName(caption + QStringLiteral(" waiting"));
            auto* inner = new QHBoxLayout(shpCount[i]);
            inner->setContentsMargins(6, 0, 6, 0);
            inner->addWidget(lblCount[i]);
            grid->addWidget(shpCount[i], i, 2);
        }
    }
    // Lets the dialog itself take the keyboard focus, so that the arrow keys arrive in
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    repaintItems();
}

void frmIntro::Form_Load()
{
    auto& s = session();
    // Without the registry connection the sections keep the revenue ids they
    // have; the user is told, and nothing switches to the fixed ids.
    try {
        StoredProcs::openRegistryConnection();
        ModFunc::LoadRevenueCodes(s.gRegistryConnection.get());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The workstation's registry connection cannot be opened; the section "
                                          "counts are not shown. Check the connection settings."),
                           e);
    }
    s.gRadiologyDepartment = radiologyDepartment.get();
    s.gDefaultModalityOnMainMenu = defaultModalityOnMainMenu.get();
    // A blank department means that the workstation serves all sections. A bound one also drops
    // the default-modality setting just read, so imgMenu_Click below does not save one.
    if (s.gRadiologyDepartment.trimmed().isEmpty()) {
        s.gUnifiedSections = true;
    } else {
        s.gUnifiedSections = false;
        s.gDefaultModalityOnMainMenu = false;
    }
    // A workstation bound to a department opens that section at once.
    for (const int item : {0, 2, 1, 3, 4, 5, 6})
        if (s.gRadiologyDepartment == s.*sections()[item].revenueId)
            imgMenu_Click(item);
    // done closes the dialog without passing through the overridden reject, so neither its
    // question nor endProgram comes into play.
    if (!s.gUnifiedSections)
        done(QDialog::Accepted);
}

// The index must be 0 to 7, as it goes into sections() without a range check. Form_Load, the keys
// and the mouse all call this, so a section opens the same way from each.
void frmIntro::imgMenu_Click(int index)
{
    if (index == 7) {
        // Calling an empty std::function throws, so both callbacks are tested before use.
        if (endProgram_)
            endProgram_();
        return;
    }
    auto& s = session();
    const SectionInfo& sec = sections()[index];
    s.gSectionTitle = QString::fromLatin1(sec.title);
    s.gSectionDeptId = QString::fromLatin1(sec.deptId);
    s.gSectionCode = QString::fromLatin1(sec.code);
    // The section table holds which Session field to read, not the id itself, so this takes the id
    // the session has at this moment.
    s.gSectionRevenueId = s.*sec.revenueId;
    s.gSectionNumber = QString::fromLatin1(sec.number);
    try {
        if (openMain_)
            openMain_();
        // The choice is remembered after openMain has returned; if opening throws, the stored
        // default stays as it was.
        if (s.gDefaultModalityOnMainMenu)
            ModFunc::SaveCurrentSectionAsDefaultModality();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section could not be opened."), e);
    }
}

void frmIntro::ShowSectionCounts()
{
    auto& s = session();
    if (!s.gRegistryConnection)
        return;
    try {
        const auto rows = waitingCommunications(*s.gRegistryConnection);
        if (rows.empty())
            return;
        // Everything is cleared first, so that a section absent from the new rows does not keep
        // its old count.
        for (int i = 0; i < 7; ++i) {
            shpCount[i]->setVisible(false);
            lblCount[i]->clear();
        }
        // The section's own button number picks the badge, not its place in the list. A row whose
        // revenue id matches no section is passed over.
        for (const auto& [revenueId, count] : rows)
            for (const auto& sec : sections())
                if (revenueId == s.*sec.revenueId) {
                    shpCount[sec.button]->setVisible(true);
                    lblCount[sec.button]->setText(QString::number(count));
                    break;
                }
    } catch (const std::exception&) {
        // The counts are a courtesy: a failure leaves them as they were.
    }
}

// Draws the highlight from highlighted_ alone, so whoever changes that index has to call this
// afterwards.
void frmIntro::repaintItems()
{
    for (int i = 0; i < 8; ++i) {
        const bool on = i == highlighted_;
        imgMenu[i]->setText(on ? QStringLiteral("\u25B6") : QStringLiteral("\u25B7"));
        QFont f = Label1[i]->font();
        f.setBold(on);
        Label1[i]->setFont(f);
    }
}

void frmIntro::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The remainder wraps the highlight round: from Exit, 7, it goes to (7 + 1) % 8 = 0.
        highlighted_ = (highlighted_ + 1) % 8;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Adding 7 steps back by one without going negative: 0 becomes 7, and 3 becomes 10 % 8 =
        // 2.
        highlighted_ = (highlighted_ + 7) % 8;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        imgMenu_Click(highlighted_);
        break;
    default:
        // Keys not handled here go on to QDialog, which turns Escape into a call of reject.
        QDialog::keyPressEvent(event);
        return;
    }
    repaintItems();
}

bool frmIntro::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 8; ++i) {
        if (watched != imgMenu[i] && watched != Label1[i])
            continue;
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            highlighted_ = i;
            repaintItems();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            imgMenu_Click(i);
        }
    }
    // The event is passed on rather than swallowed, so the labels still get their normal handling.
    return QDialog::eventFilter(watched, event);
}

// Escape and the window's close button both lead here. With all sections offered, the user must
// confirm and the program then ends; on a workstation bound to one department the dialog just
// closes.
void frmIntro::reject()
{
    if (session().gUnifiedSections &&
        ui::MsgBox(QStringLiteral("Do you want to terminate the entire Radiology Information System?"),
                   ui::Buttons::YesNo, ui::Icon::Warning, QString(), ui::Answer::No) != ui::Answer::Yes)
        return;
    if (session().gUnifiedSections && endProgram_)
        endProgram_();
    QDialog::reject();
}

} // namespace talvir
