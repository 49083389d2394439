#include "shell/frmmain.h"
#include "common/sections.h"
#include "platform/ui/forms.h"
#include "suite/agent.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace talvir {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), Agent1(std::make_unique<suite::AgentControl>())
{
    setObjectName(QStringLiteral("frmMain"));
    buildLayout();
    ui::registerForm(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmMain::onFocusWindowChanged);
}

frmMain::~frmMain() = default;

void frmMain::buildLayout()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    setCentralWidget(central);

    lblHospital = new QLabel(central);
    lblHospital->setObjectName(QStringLiteral("lblHospital"));
    QFont hf = lblHospital->font();
    hf.setPointSize(hf.pointSize() + 4);
    hf.setBold(true);
    lblHospital->setFont(hf);
    lblHospital->setAlignment(Qt::AlignCenter);

    // Section buttons with their waiting-work badges.
    fraRevenueID = new QGroupBox(QStringLiteral("Default Revenue Code"), central);
    fraRevenueID->setObjectName(QStringLiteral("fraRevenueID"));
    auto* sectionGrid = new QGridLayout(fraRevenueID);
    for (int i = 0; i < 7; ++i) {
        optRevenueID[i] = new QRadioButton(QString::fromLatin1(sections()[i].caption), fraRevenueID);
        optRevenueID[i]->setObjectName(QStringLiteral("optRevenueID_%1").arg(i));
        optRevenueID[i]->setEnabled(false);
        shpCount[i] = new QFrame(fraRevenueID);
        shpCount[i]->setObjectName(QStringLiteral("shpCount_%1").arg(i));
        shpCount[i]->setFixedSize(12, 12);
        shpCount[i]->setStyleSheet(QStringLiteral("background: #d32f2f; border-radius: 6px;"));
        shpCount[i]->setVisible(false);
        lblCount[i] = new QLabel(fraRevenueID);
        lblCount[i]->setObjectName(QStringLiteral("lblCount_%1").arg(i));
        lblCount[i]->setMinimumWidth(24);
        sectionGrid->addWidget(optRevenueID[i], i, 0);
        sectionGrid->addWidget(shpCount[i], i, 1);
        sectionGrid->addWidget(lblCount[i], i, 2);
    }
    lblDefault = new QLabel(QStringLiteral("No Default Revenue Code"), fraRevenueID);
    lblDefault->setObjectName(QStringLiteral("lblDefault"));
    QFont df = lblDefault->font();
    df.setBold(true);
    lblDefault->setFont(df);
    sectionGrid->addWidget(lblDefault, 7, 0, 1, 3);

    // The four main buttons.
    auto* mainBox = new QWidget(central);
    mainBox->setObjectName(QStringLiteral("pnlMainButtons"));
    auto* mainButtons = new QVBoxLayout(mainBox);
    const char* captions[4] = {"&Results", "Re&quest", "&Maintenance", "Reports"};
    for (int i = 0; i < 4; ++i) {
        cmdMain[i] = new QPushButton(QString::fromLatin1(captions[i]), mainBox);
        cmdMain[i]->setObjectName(QStringLiteral("cmdMain_%1").arg(i));
        cmdMain[i]->setMinimumSize(180, 44);
        mainButtons->addWidget(cmdMain[i]);
    }
    mainButtons->addStretch();

    // Film folder lending.
    Frame3 = new QGroupBox(QStringLiteral("Film Folder"), central);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* films = new QVBoxLayout(Frame3);
    btnBorrow = new QPushButton(QStringLiteral("&Borrow/Return"), Frame3);
    btnBorrow->setObjectName(QStringLiteral("btnBorrow"));
    btnBorrowedFilmsStatus = new QPushButton(QStringLiteral("&Status"), Frame3);
    btnBorrowedFilmsStatus->setObjectName(QStringLiteral("btnBorrowedFilmsStatus"));
    films->addWidget(btnBorrow);
    films->addWidget(btnBorrowedFilmsStatus);
    films->addStretch();

    // Film adjustment and waste by request number: their toolbar buttons stay
    // hidden; the section load switches them.
    btnAdjust = new QPushButton(QStringLiteral("Film Adjustment"), central);
    btnAdjust->setObjectName(QStringLiteral("btnAdjust"));
    btnAdjust->setVisible(false);
    btnWaste = new QPushButton(QStringLiteral("Film Waste"), central);
    btnWaste->setObjectName(QStringLiteral("btnWaste"));
    btnWaste->setVisible(false);

    lblRequest = new QPushButton(QStringLiteral("Print Requests"), central);
    lblRequest->setObjectName(QStringLiteral("lblRequest"));
    lblRequest->setVisible(false);

    Picture3 = new QFrame(central);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setFrameShape(QFrame::StyledPanel);
    Picture3->setVisible(false);
    auto* pictureLayout = new QVBoxLayout(Picture3);
    auto* systemName = new QLabel(QStringLiteral("TALVIR Radiology Information System"), Picture3);
    systemName->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(systemName);

    cmdLogOff = new QPushButton(QStringLiteral("Log &Off"), central);
    cmdLogOff->setObjectName(QStringLiteral("cmdLogOff"));
    cmdExit = new QPushButton(QStringLiteral("E&xit Application"), central);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto* body = new QHBoxLayout;
    body->addWidget(fraRevenueID);
    body->addWidget(mainBox, 1);
    body->addWidget(Frame3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblRequest);
    bottom->addStretch();
    bottom->addWidget(cmdLogOff);
    bottom->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(lblHospital);
    layout->addWidget(Picture3);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    lblUser = new QLabel(this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    statusBar()->addWidget(lblUser, 1);
    statusBar()->addPermanentWidget(lblDate);

    buildMenus();

    setTabOrder(optRevenueID[0], cmdMain[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(cmdMain[i], cmdMain[i + 1]);
    setTabOrder(cmdMain[3], btnBorrow);
    setTabOrder(btnBorrow, btnBorrowedFilmsStatus);
    setTabOrder(btnBorrowedFilmsStatus, cmdLogOff);
    setTabOrder(cmdLogOff, cmdExit);

    createIdleTimer();
    createPollingTimers();
    wireCommands();
    resize(900, 560);
}

} // namespace talvir
