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
    auto* central = ui::make<QWidget>(this, "pnlMain");
    setCentralWidget(central);

    lblHospital = ui::make<QLabel>(central, "lblHospital");
    QFont hf = lblHospital->font();
    hf.setPointSize(hf.pointSize() + 4);
    hf.setBold(true);
    lblHospital->setFont(hf);
    lblHospital->setAlignment(Qt::AlignCenter);

    // Section buttons with their waiting-work badges.
    fraRevenueID = ui::make<QGroupBox>(central, "fraRevenueID", "Default Revenue Code");
    auto* sectionGrid = new QGridLayout(fraRevenueID);
    for (int i = 0; i < 7; ++i) {
        optRevenueID[i] = ui::make<QRadioButton>(fraRevenueID, ui::indexed("optRevenueID", i),
                                                 QString::fromLatin1(sections()[i].caption));
        optRevenueID[i]->setEnabled(false);
        shpCount[i] = ui::make<QFrame>(fraRevenueID, ui::indexed("shpCount", i));
        shpCount[i]->setFixedSize(12, 12);
        shpCount[i]->setStyleSheet(QStringLiteral("background: #d32f2f; border-radius: 6px;"));
        shpCount[i]->setVisible(false);
        lblCount[i] = ui::make<QLabel>(fraRevenueID, ui::indexed("lblCount", i));
        lblCount[i]->setMinimumWidth(24);
        sectionGrid->addWidget(optRevenueID[i], i, 0);
        sectionGrid->addWidget(shpCount[i], i, 1);
        sectionGrid->addWidget(lblCount[i], i, 2);
    }
    lblDefault = ui::make<QLabel>(fraRevenueID, "lblDefault", "No Default Revenue Code");
    QFont df = lblDefault->font();
    df.setBold(true);
    lblDefault->setFont(df);
    sectionGrid->addWidget(lblDefault, 7, 0, 1, 3);

    // The four main buttons.
    auto* mainBox = ui::make<QWidget>(central, "pnlMainButtons");
    auto* mainButtons = new QVBoxLayout(mainBox);
    const char* captions[4] = {"&Results", "Re&quest", "&Maintenance", "Reports"};
    for (int i = 0; i < 4; ++i) {
        cmdMain[i] = ui::make<QPushButton>(mainBox, ui::indexed("cmdMain", i), QString::fromLatin1(captions[i]));
        cmdMain[i]->setMinimumSize(180, 44);
        mainButtons->addWidget(cmdMain[i]);
    }
    mainButtons->addStretch();

    // Film folder lending.
    Frame3 = ui::make<QGroupBox>(central, "Frame3", "Film Folder");
    auto* films = new QVBoxLayout(Frame3);
    btnBorrow = ui::make<QPushButton>(Frame3, "btnBorrow", "&Borrow/Return");
    btnBorrowedFilmsStatus = ui::make<QPushButton>(Frame3, "btnBorrowedFilmsStatus", "&Status");
    films->addWidget(btnBorrow);
    films->addWidget(btnBorrowedFilmsStatus);
    films->addStretch();

    // Film adjustment and waste by request number: their toolbar buttons stay
    // hidden; the section load switches them.
    btnAdjust = ui::make<QPushButton>(central, "btnAdjust", "Film Adjustment");
    btnAdjust->setVisible(false);
    btnWaste = ui::make<QPushButton>(central, "btnWaste", "Film Waste");
    btnWaste->setVisible(false);

    lblRequest = ui::make<QPushButton>(central, "lblRequest", "Print Requests");
    lblRequest->setVisible(false);

    Picture3 = ui::make<QFrame>(central, "Picture3");
    Picture3->setFrameShape(QFrame::StyledPanel);
    Picture3->setVisible(false);
    auto* pictureLayout = new QVBoxLayout(Picture3);
    auto* systemName = new QLabel(QStringLiteral("TALVIR Radiology Information System"), Picture3);
    systemName->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(systemName);

    cmdLogOff = ui::make<QPushButton>(central, "cmdLogOff", "Log &Off");
    cmdExit = ui::make<QPushButton>(central, "cmdExit", "E&xit Application");

    auto* body = new QHBoxLayout;
    body->addWidget(fraRevenueID);
    body->addWidget(mainBox, 1);
    body->addWidget(Frame3);
    auto* bottom = ui::buttonRow({cmdLogOff, cmdExit});
    bottom->insertWidget(0, lblRequest);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(lblHospital);
    layout->addWidget(Picture3);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    lblUser = ui::make<QLabel>(this, "lblUser");
    lblDate = ui::make<QLabel>(this, "lblDate");
    statusBar()->addWidget(lblUser, 1);
    statusBar()->addPermanentWidget(lblDate);

    buildMenus();

    ui::setTabOrder({optRevenueID[0], cmdMain[0], cmdMain[1], cmdMain[2], cmdMain[3], btnBorrow, btnBorrowedFilmsStatus,
                     cmdLogOff, cmdExit});

    createIdleTimer();
    createPollingTimers();
    wireCommands();
    resize(900, 560);
}

} // namespace talvir
