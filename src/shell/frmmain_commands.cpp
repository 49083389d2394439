#include "platform/ui/forms.h"
#include "shell/frmmain.h"
#include <QAction>
#include <QMenuBar>
#include <QPushButton>

// The main window's commands: the main buttons, the lower bar and the menus.

namespace talvir {

void frmMain::buildMenus()
{
    QMenu* file = ui::addMenu(menuBar(), "mnuFile", "&File");
    mnuExit = ui::addAction(file, "mnuExit", "E&xit");
    QMenu* requests = ui::addMenu(menuBar(), "mnuRequest", "&Request");
    mnuPendingRequest = ui::addAction(requests, "mnuPendingRequest", "Pending Request");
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
