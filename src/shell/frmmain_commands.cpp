#include "shell/frmmain.h"
#include <QAction>
#include <QMenuBar>
#include <QPushButton>

// The main window's commands: the main buttons, the lower bar and the menus.

namespace talvir {

void frmMain::buildMenus()
{
    auto* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuExit = file->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    auto* requests = menuBar()->addMenu(QStringLiteral("&Request"));
    requests->setObjectName(QStringLiteral("mnuRequest"));
    mnuPendingRequest = requests->addAction(QStringLiteral("Pending Request"));
    mnuPendingRequest->setObjectName(QStringLiteral("mnuPendingRequest"));
    mnuPendingRequest->setEnabled(false);
}

void frmMain::wireCommands()
{
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(cmdLogOff, &QPushButton::clicked, this, [this] { Logout(false); });
}

void frmMain::InitMainPanels() {}

} // namespace talvir
