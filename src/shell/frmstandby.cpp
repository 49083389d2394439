/*
 * Builds and runs the modal panel that hides the work until a log-in succeeds, the program is
 * ended or the user logs out. The constructor makes the widgets, then Form_Load colours them and
 * fills in the initials from the shared session. When shown, the dialog stretches itself over the
 * rectangle that coveredArea gives. The three click handlers close it through accept(); a failed
 * log-in or a declined exit returns before that call and leaves it open. A successful log-in also
 * replaces the session's current user and tells the main window.
 */
#include "shell/frmstandby.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/ui/ui.h"
#include "shell/frmmain.h"
#include "shell/shellsession.h"
#include "suite/currentuser.h"
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace talvir {

frmStandBy::frmStandBy(frmMain* main)
    : QDialog(main, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog), main_(main)
{
    setObjectName(QStringLiteral("frmStandBy"));
    setWindowTitle(QString());
    setModal(true);
    // A palette's Window colour fills a widget only when it paints its own background, so the flag
    // and the colour go together here and on the panel below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    setPalette(p);

    fraDetail = new QFrame(this);
    fraDetail->setObjectName(QStringLiteral("fraDetail"));
    fraDetail->setFrameShape(QFrame::StyledPanel);
    fraDetail->setAutoFillBackground(true);
    fraDetail->setMinimumWidth(420);
    QPalette light = fraDetail->palette();
    light.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
    light.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    fraDetail->setPalette(light);

    Label1 = new QLabel(QStringLiteral("TALVIR Auto-Lock"), fraDetail);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("STAND-BY MODE"), fraDetail);
    Label3->setObjectName(QStringLiteral("Label3"));
    lblUser = new QLabel(QStringLiteral("User Initials"), fraDetail);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    QFont big = Label3->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    Label3->setFont(big);
    // With its own background filled, each label shows as a band; Form_Load later recolours two of
    // the three.
    for (QLabel* l : {Label1, Label3, lblUser}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setContentsMargins(8, 6, 8, 6);
    }
    auto* hint = new QLabel(QStringLiteral("The workstation is locked. Unlock it by logging in; any user may do so."),
                            fraDetail);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);

    cmdOk = new QPushButton(QStringLiteral("&Unlock"), fraDetail);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("E&xit Program"), fraDetail);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdChangeUser = new QPushButton(QStringLiteral("&Log Out"), fraDetail);
    cmdChangeUser->setObjectName(QStringLiteral("cmdChangeUser"));
    // A hidden button takes no room in the layout, so the row centres on the two visible ones. The
    // click is still connected below.
    cmdChangeUser->setVisible(false);
    for (QPushButton* b : {cmdOk, cmdExit})
        b->setMinimumSize(130, 38);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdChangeUser);
    buttons->addStretch();
    auto* detail = new QVBoxLayout(fraDetail);
    detail->setContentsMargins(24, 20, 24, 20);
    detail->setSpacing(12);
    detail->addWidget(Label1);
    detail->addWidget(Label3);
    detail->addWidget(lblUser);
    detail->addWidget(hint);
    detail->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    // Equal stretches above and below, and left and right in the inner row, keep the panel centred
    // whatever size showEvent gives the dialog.
    outer->addStretch();
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(fraDetail);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch();

    connect(cmdOk, &QPushButton::clicked, this, &frmStandBy::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmStandBy::cmdExit_Click);
    connect(cmdChangeUser, &QPushButton::clicked, this, &frmStandBy::cmdChangeUser_Click);
    // Must come last: Form_Load writes to labels that have to exist by then.
    Form_Load();
}

void frmStandBy::Form_Load()
{
    const auto& s = session();
    if (s.gColorScheme) {
        // Changes one colour role on a copy of the widget's current palette, so the second call on
        // a label keeps the background set by the first.
        const auto paint = [](QWidget* w, QPalette::ColorRole role, const QColor& c) {
            QPalette p = w->palette();
            p.setColor(role, c);
            w->setPalette(p);
            w->setAutoFillBackground(true);
        };
        paint(this, QPalette::Window, ModFunc::ColorSchemeColor(QStringLiteral("BackColor")));
        for (QLabel* l : {Label1, lblUser}) {
            paint(l, QPalette::Window, ModFunc::ColorSchemeColor(QStringLiteral("BandColor")));
            paint(l, QPalette::WindowText, ModFunc::ColorSchemeColor(QStringLiteral("OtherColor")));
        }
    }
    // With no current user the prefix stands alone, without initials.
    lblUser->setText(QStringLiteral("Current User Initials: ") +
                     (s.gCurrentUser ? s.gCurrentUser->Initial() : QString()));
}

QRect frmStandBy::coveredArea() const
{
    // The whole screen of the main window, above every window of the program.
    QScreen* screen = main_ && main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the empty rectangle is invalid, and showEvent then leaves the geometry
    // as it is.
    return screen ? screen->geometry() : QRect();
}

void frmStandBy::showEvent(QShowEvent* event)
{
    // Nothing of the work shows while locked: the lock covers the screen.
    if (const QRect area = coveredArea(); area.isValid())
        setGeometry(area);
    // The geometry is set before the base class handles the event, so the dialog already has its
    // full size by then.
    QDialog::showEvent(event);
    cmdOk->setFocus();
}

void frmStandBy::cmdOk_Click()
{
    // The department and the parent form must be set before ShowMain, which runs the log-in. The
    // result is read from Connected(), and nothing in the session changes until that is true.
    auto& s = session();
    auto user = std::make_shared<suite::clsCurrentUser>();
    // Someone who works in the section's department unlocks it (anyone of
    // the program's users while no section is chosen).
    user->PasswordDeptCode = s.gSectionDeptId;
    // The log-in belongs to the lock: a window manager shows it above the
    // panel, which covers everything else.
    user->hwndParentForm = this;
    user->ShowMain();
    if (!user->Connected()) {
        // The lock stays; the main window comes to the front behind it.
        if (main_) {
            main_->showMaximized();
            main_->raise();
        }
        // Raising the main window would put it over the lock, so the lock is raised again after
        // it.
        raise();
        return;
    }
    user->SqlConnection()->setCommandTimeout(120);
    // Compared before replaceCurrentUser, while the session still holds the previous user. Case is
    // ignored: "ab12" unlocking after "AB12" counts as the same person, and the rows stay open.
    // With no previous user there is nothing to close.
    if (main_ && s.gCurrentUser &&
        user->employeecode().compare(s.gCurrentUser->employeecode(), Qt::CaseInsensitive) != 0)
        main_->closeRowsOfTheUserWhoLeft();
    // The pointer is moved away here, so the lines below read the new user through the session and
    // not through the local variable.
    replaceCurrentUser(std::move(user));
    s.gLoginEmployeeCode = s.gCurrentUser->employeecode();
    s.gUserCode = s.gCurrentUser->employeecode();
    if (main_)
        main_->unlockedBy(s.gCurrentUser->Initial());
    accept();
}

void frmStandBy::cmdExit_Click()
{
    // No is the preset answer, and anything other than Yes keeps the lock up.
    if (ui::MsgBox(QStringLiteral("Do you want to terminate the program?"), ui::Buttons::YesNo, ui::Icon::Warning,
                   QString(), ui::Answer::No) != ui::Answer::Yes)
        return;
    // Ends without the exit phrase (nobody has logged in here), the
    // session's login rows closed.
    if (main_)
        main_->exitFromLock();
    accept();
}

void frmStandBy::cmdChangeUser_Click()
{
    // Closing comes first, so the lock is already hidden when the main window starts its log-out.
    accept();
    if (main_)
        main_->Logout(false);
}

} // namespace talvir
