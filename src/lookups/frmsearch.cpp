#include "lookups/frmsearch.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The grid's widths were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

} // namespace

frmSearch& frmSearch::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmSearch> form;
    if (!form)
        form = new frmSearch();
    return *form;
}

frmSearch::frmSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setModal(true);
    ui::registerForm(this);

    auto* band = new QHBoxLayout;
    Shape2 = ui::make<QFrame>(this, "Shape2");
    Shape2->setAutoFillBackground(true);
    auto* bandLayout = new QHBoxLayout(Shape2);
    imgTitle = ui::make<QLabel>(Shape2, "imgTitle");
    auto* titles = new QVBoxLayout;
    lblHospital = ui::make<QLabel>(Shape2, "lblHospital");
    lblTitle = ui::make<QLabel>(Shape2, "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblTitle->setFont(titleFont);
    lblSTitle = ui::make<QLabel>(Shape2, "lblSTitle");
    titles->addWidget(lblHospital);
    titles->addWidget(lblTitle);
    titles->addWidget(lblSTitle);
    bandLayout->addWidget(imgTitle);
    bandLayout->addLayout(titles, 1);
    band->addWidget(Shape2);

    txtSearchStr = ui::make<QLineEdit>(this, "txtSearchStr");
    txtSearchStr->installEventFilter(this);
    // Typed letters enter the box in upper case.
    ModFunc::InstallKeyFilter(txtSearchStr, ModFunc::UpperKeyAscii);

    fraDispWinFrame = ui::make<QGroupBox>(this, "fraDispWinFrame", "Records List");
    grdDispWindow = ui::make<QTableWidget>(fraDispWinFrame, "grdDispWindow");
    grdDispWindow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDispWindow->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDispWindow->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDispWindow->verticalHeader()->setFixedWidth(twips(200));
    grdDispWindow->verticalHeader()->setDefaultSectionSize(grdDispWindow->fontMetrics().height() + 6);
    grdDispWindow->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(fraDispWinFrame);
    frameLayout->addWidget(grdDispWindow);

    lblTotalCap = ui::make<QLabel>(this, "lblTotalCap", "Total Records:");
    lblTotal = ui::make<QLabel>(this, "lblTotal");
    chkAutoSearch = ui::make<QCheckBox>(this, "chkAutoSearch", "AutoSearch");
    imgHelpTip = ui::make<QLabel>(this, "imgHelpTip");
    lblHelpTip = ui::make<QLabel>(this, "lblHelpTip", "Help Tip");

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    cmdRegister = ui::make<QPushButton>(this, "cmdRegister", "Register New Patient");
    cmdRegister->setVisible(false);
    // Enter belongs to the search box and the grid, not to a default button.
    for (QPushButton* b : {cmdSelect, cmdCancel, cmdRegister})
        b->setAutoDefault(false);

    auto* totals = new QHBoxLayout;
    totals->addWidget(lblTotalCap);
    totals->addWidget(lblTotal);
    totals->addStretch(1);
    totals->addWidget(chkAutoSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(imgHelpTip);
    buttons->addWidget(lblHelpTip);
    buttons->addStretch(1);
    buttons->addWidget(cmdRegister);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(txtSearchStr);
    layout->addWidget(fraDispWinFrame, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    resize(twips(200 + 4150 + 1500) + 80, 420);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtSearchStr, &QLineEdit::textChanged, this, [this] { txtSearchStr_Change(); });
    connect(grdDispWindow, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { grdDispWindow_RowChange(row); });
    connect(grdDispWindow, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
}

void frmSearch::Form_Load()
{
    list_.restart();
    ModFunc::ApplyColorScheme(this, {Shape2}, {});
    lblHospital->setText(session().gHospitalName);
    setWindowTitle(searchCaption_);
    lblSTitle->setText(searchCaption_);
    lblTitle->setText(searchCaption_);
    FillList();
    if (grdDispWindow->rowCount() > 0)
        grdDispWindow->setCurrentCell(0, 0);
    grdDispWindow->setColumnWidth(0, twips(4150));
    if (grdDispWindow->columnCount() > 1)
        grdDispWindow->setColumnWidth(1, twips(1500));
    if (lblSTitle->text() == QLatin1String("Coded Interpretation"))
        cmdRegister->setVisible(false);
    txtSearchStr->setFocus();
    txtSearchStr->selectAll();
}

void frmSearch::showPicker()
{
    Form_Load();
    ui::ui().showModal(this);
}

void frmSearch::FillList()
{
    list_.refill();
    const db::Result& rows = list_.rows();
    // Refilling the grid moves its current row; that must not reach the
    // search box.
    const QSignalBlocker blocker(grdDispWindow);
    grdDispWindow->clear();
    const QStringList columns = rows.columnNames();
    grdDispWindow->setColumnCount(int(columns.size()));
    grdDispWindow->setRowCount(rows.size());
    for (int c = 0; c < columns.size(); ++c) {
        auto* header = new QTableWidgetItem(columns[c]);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        grdDispWindow->setHorizontalHeaderItem(c, header);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows[r];
        for (int c = 0; c < row.size(); ++c)
            grdDispWindow->setItem(r, c, new QTableWidgetItem(row.at(c).toString()));
    }
    grdDispWindow->setCurrentCell(-1, -1);
    cmdSelect->setEnabled(rows.size() > 0);
    lblTotal->setText(QString::number(rows.size()));
}

void frmSearch::txtSearchStr_Change()
{
    if (!list_.takeTyping())
        return;
    if (!ui::checkTypedText(this))
        return;
    list_.setCriteria(txtSearchStr->text());
    try {
        FillList();
    } catch (const db::DbError& e) {
        // The dialog stays usable: the list is emptied and the user may
        // type again or cancel.
        {
            const QSignalBlocker blocker(grdDispWindow);
            grdDispWindow->setRowCount(0);
        }
        cmdSelect->setEnabled(false);
        lblTotal->setText(QStringLiteral("0"));
        ui::ui().showError(QStringLiteral("The list could not be searched."), e);
    }
}

void frmSearch::grdDispWindow_RowChange(int row)
{
    if (row < 0)
        return;
    // The row's text shown in the box is no search.
    list_.rowCopied();
    const QTableWidgetItem* item = grdDispWindow->item(row, 0);
    txtSearchStr->setText(item ? item->text() : QString());
}

void frmSearch::selectTopVisibleRow()
{
    if (grdDispWindow->rowCount() == 0)
        return;
    const int top = grdDispWindow->rowAt(0);
    grdDispWindow->setCurrentCell(top < 0 ? 0 : top, 0);
}

void frmSearch::cmdSelect_Click()
{
    const int row = grdDispWindow->currentRow();
    if (row < 0)
        return;
    list_.choose(row);
    done(QDialog::Accepted);
}

void frmSearch::cmdCancel_Click()
{
    list_.cancel();
    done(QDialog::Rejected);
}

void frmSearch::reject()
{
    // Esc and the window's close control both cancel.
    cmdCancel_Click();
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearchStr && event->type() == QEvent::FocusIn) {
        txtSearchStr->selectAll();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == grdDispWindow) {
        if (enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            return true;
        }
        return false;
    }
    if (watched != txtSearchStr || key->key() == Qt::Key_Escape)
        return false;
    if (key->key() == Qt::Key_Down) {
        selectTopVisibleRow();
        grdDispWindow->setFocus();
        return true;
    }
    if (enter) {
        const int row = list_.rowForEnter(grdDispWindow->currentRow(), grdDispWindow->rowAt(0));
        if (row >= 0) {
            grdDispWindow->setCurrentCell(row, 0);
            cmdSelect_Click();
        }
        return true;
    }
    list_.keyTyped();
    return false;
}

} // namespace talvir
