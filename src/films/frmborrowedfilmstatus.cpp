/*
 * Shows the film-folder loans of the current section in a list, and one loan's details in a panel
 * beside it. display fills the list before the form appears; Enter in the search box reads the
 * loans again and replaces the list through the same fill. Opening a row takes the request number
 * from its first column, reads that loan and the patient's folder exams, and fills both pages of
 * the panel, so switching pages needs no further read. Reads use the session's section, and a
 * failed one is shown as a message while the form stays in use.
 */
#include "films/frmborrowedfilmstatus.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "films/filmforms.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The order is shared with the value list in fill: heading and value are matched by position,
// eleven of each. RequestNum has to stay first, because opening a loan reads column 0 as its key.
const QStringList kHeaders = {"RequestNum",    "HospNum",  "PatientName", "Code",          "Exam", "Borrowed By",
                              "Borrowed Date", "Location", "Returned By", "Returned Date", "User"};

QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = ui::make<QLineEdit>(parent, QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

QLabel* legendPicture(QWidget* parent, const char* name, const QIcon& icon)
{
    auto* picture = ui::make<QLabel>(parent, QLatin1String(name));
    picture->setPixmap(icon.pixmap(16, 16));
    return picture;
}

} // namespace

frmBorrowedFilmStatus::frmBorrowedFilmStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBorrowedFilmStatus"));
    setWindowTitle(QStringLiteral("Borrowed Film Status"));
    setModal(true);
    ui::registerForm(this);
    // The pictures are stored under the key that loanStateKey gives, and fill looks them up the
    // same way. The legend below asks by the literal keys Returned, UnReturned and Due, so a
    // changed key has to be changed there too; QMap::value answers an unknown key with an empty
    // icon.
    for (auto state : {films::LoanState::Returned, films::LoanState::UnReturned, films::LoanState::Due})
        ImageList1.insert(films::loanStateKey(state), films::loanStateIcon(state));
    imgList = films::folderMarkIcon();

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Borrowed Film Status"));
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    cmbSearch->addItems(
        {QString(), QStringLiteral("Borrower"), QStringLiteral("PatientName"), QStringLiteral("RequestNum")});
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    // Enter in the box reaches txtSearch_Enter only through this filter; no signal of the box is
    // connected.
    txtSearch->installEventFilter(this);
    txtSearch->setPlaceholderText(QStringLiteral("Type and press Enter"));

    frmList = ui::make<QGroupBox>(this, "frmList");
    lvwBorrowed = ui::make<QTreeWidget>(frmList, "lvwBorrowed");
    lvwBorrowed->setRootIsDecorated(false);
    lvwBorrowed->setUniformRowHeights(true);
    lvwBorrowed->setAllColumnsShowFocus(true);
    lvwBorrowed->setColumnCount(static_cast<int>(kHeaders.size()));
    lvwBorrowed->setHeaderLabels(kHeaders);
    lvwBorrowed->setColumnWidth(0, 1200 / 15 + 24);
    lvwBorrowed->installEventFilter(this);
    (new QVBoxLayout(frmList))->addWidget(lvwBorrowed);

    imgReturned = legendPicture(this, "imgReturned", ImageList1.value(QStringLiteral("Returned")));
    imgUnReturned = legendPicture(this, "imgUnReturned", ImageList1.value(QStringLiteral("UnReturned")));
    imgDue = legendPicture(this, "imgDue", ImageList1.value(QStringLiteral("Due")));

    fmeBorrowedFilm = ui::make<QGroupBox>(this, "fmeBorrowedFilm", "Borrowed Film Information");
    txtHospNum = readOnlyBox(fmeBorrowedFilm, "txtHospNum");
    txtPatientName = readOnlyBox(fmeBorrowedFilm, "txtPatientName");
    txtRequestNum = readOnlyBox(fmeBorrowedFilm, "txtRequestNum");
    txtProcedure = readOnlyBox(fmeBorrowedFilm, "txtProcedure");
    lblFileNumber = ui::make<QLabel>(fmeBorrowedFilm, "lblFileNumber", "File No. : ");
    txtBorrowedBy = readOnlyBox(fmeBorrowedFilm, "txtBorrowedBy");
    txtBorrowedDate = readOnlyBox(fmeBorrowedFilm, "txtBorrowedDate");
    txtReturnedBy = readOnlyBox(fmeBorrowedFilm, "txtReturnedBy");
    txtReturnedDate = readOnlyBox(fmeBorrowedFilm, "txtReturnedDate");
    lblUserName = ui::make<QLabel>(fmeBorrowedFilm, "lblUserName", "USER");
    cmdView = ui::make<QPushButton>(fmeBorrowedFilm, "cmdView", "&ViewFolder");
    cmdClose = ui::make<QPushButton>(fmeBorrowedFilm, "cmdClose", "&Close");

    // The loan's fields, and the folder frame that lies in front of them.
    auto* fields = new QWidget(fmeBorrowedFilm);
    auto* fieldGrid = new QGridLayout(fields);
    fieldGrid->setContentsMargins(0, 0, 0, 0);
    ui::addRow(fieldGrid, QStringLiteral("Hosp.No.:"), txtHospNum);
    ui::addRow(fieldGrid, QStringLiteral("Patient Name : "), txtPatientName);
    ui::addRow(fieldGrid, QStringLiteral("Request No.:"), txtRequestNum);
    ui::addRow(fieldGrid, QStringLiteral("Procedure :"), txtProcedure);
    // rowCount is the first row below those added so far, so this label, and the frames added the
    // same way further down, each land under the last one; the span of two covers both columns.
    fieldGrid->addWidget(lblFileNumber, fieldGrid->rowCount(), 0, 1, 2);
    auto* borrowed = new QGroupBox(QStringLiteral("Borrowed By:"), fields);
    auto* borrowedGrid = new QGridLayout(borrowed);
    ui::addRow(borrowedGrid, QStringLiteral("Name :"), txtBorrowedBy);
    ui::addRow(borrowedGrid, QStringLiteral("Date/Time :"), txtBorrowedDate);
    auto* returned = new QGroupBox(QStringLiteral("Returned By:"), fields);
    auto* returnedGrid = new QGridLayout(returned);
    ui::addRow(returnedGrid, QStringLiteral("Name :"), txtReturnedBy);
    ui::addRow(returnedGrid, QStringLiteral("Date/Time :"), txtReturnedDate);
    fieldGrid->addWidget(borrowed, fieldGrid->rowCount(), 0, 1, 2);
    fieldGrid->addWidget(returned, fieldGrid->rowCount(), 0, 1, 2);
    fieldGrid->addWidget(lblUserName, fieldGrid->rowCount(), 0, 1, 2);

    fmeFolder = ui::make<QWidget>(fmeBorrowedFilm, "fmeFolder");
    grdFolder = films::makeFolderGrid(fmeFolder, "grdFolder", {300, 0, 0, 2000, 1000, 2000, 0});
    cmdBack = ui::make<QPushButton>(fmeFolder, "cmdBack", ">> BACK");
    auto* folderLayout = new QVBoxLayout(fmeFolder);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(grdFolder);
    folderLayout->addWidget(cmdBack, 0, Qt::AlignRight);

    // The loan's fields must be added first: cmdBack returns to them by index 0, while cmdView
    // finds the folder page by its widget.
    pages_ = new QStackedWidget(fmeBorrowedFilm);
    pages_->addWidget(fields);
    pages_->addWidget(fmeFolder);
    auto* panel = new QVBoxLayout(fmeBorrowedFilm);
    panel->addWidget(pages_);
    panel->addLayout(ui::buttonRow({cmdView, cmdClose}));
    fmeBorrowedFilm->setMinimumWidth(380);
    fmeBorrowedFilm->hide();

    cmdCloseA = ui::make<QPushButton>(this, "cmdCloseA", "&Close");
    // A QPushButton in a dialog is auto-default unless told otherwise, and Enter could then press
    // one of these instead of searching or opening a loan.
    for (QPushButton* b : {cmdView, cmdClose, cmdBack, cmdCloseA})
        b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    auto* searchBy = new QLabel(QStringLiteral("Search by:"), this);
    searchBy->setBuddy(cmbSearch);
    search->addWidget(searchBy);
    search->addWidget(cmbSearch);
    search->addWidget(txtSearch, 1);
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend :"), this));
    for (auto [picture, caption] : {std::pair{imgReturned, "Returned"}, std::pair{imgUnReturned, "Un-Returned"},
                                    std::pair{imgDue, "Due (More than 2 Days)"}}) {
        legend->addWidget(picture);
        legend->addWidget(new QLabel(QLatin1String(caption), this));
        legend->addSpacing(12);
    }
    legend->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(frmList, 1);
    left->addLayout(legend);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(fmeBorrowedFilm);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(body, 1);
    layout->addLayout(ui::buttonRow({cmdCloseA}));
    resize(1100, 560);
    ui::setTabOrder({cmbSearch, txtSearch, lvwBorrowed, cmdView, cmdClose, grdFolder, cmdBack, cmdCloseA});

    connect(lvwBorrowed, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { lvwBorrowed_DblClick(item); });
    connect(cmdView, &QPushButton::clicked, this, [this] {
        pages_->setCurrentWidget(fmeFolder);
        films::logPhrase(QStringLiteral("Click View Folder; "));
    });
    connect(cmdBack, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(0); });
    // This closes the panel only; cmdCloseA is the button that ends the dialog.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        fmeBorrowedFilm->hide();
        films::logPhrase(QStringLiteral("Close Folder; "));
    });
    connect(cmdCloseA, &QPushButton::clicked, this, &frmBorrowedFilmStatus::reject);
}

// The form lives on the stack for one showing. Form_Load returns nothing, so after a failed read
// the message appears first and the form then opens with an empty list.
void frmBorrowedFilmStatus::display(QWidget* parent)
{
    frmBorrowedFilmStatus form(parent);
    form.Form_Load();
    ui::ui().showModal(&form);
}

void frmBorrowedFilmStatus::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    films::logPhrase(QStringLiteral("Open Borrowed Films Status; "));
    // The busy state has no guard object, so each way out has to switch it off itself; in the
    // failing case that happens before the message is shown.
    ui::ui().setBusy(true);
    std::vector<films::LoanStatusRow> rows;
    try {
        // The opening list is asked for with mode "1" and no search text; txtSearch_Enter sends
        // the mode chosen in cmbSearch instead.
        rows = films::loanStatus(userDb(), session().gSectionRevenueId, QStringLiteral("1"), QString());
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The loans of the film folders could not be read."), e);
        return;
    }
    fill(rows);
    if (rows.empty())
        frmList->setEnabled(false);
    ui::ui().setBusy(false);
}

// Rebuilds the list from nothing. clear deletes the old items, so a QTreeWidgetItem pointer kept
// from before the call must not be used after it. New items appear in the order of rows, because
// each is built with the tree as its parent.
void frmBorrowedFilmStatus::fill(const std::vector<films::LoanStatusRow>& rows)
{
    lvwBorrowed->clear();
    for (const films::LoanStatusRow& r : rows) {
        auto* item = new QTreeWidgetItem(lvwBorrowed, QStringList{r.requestNum, r.hospNum, r.patientName, r.code,
                                                                  r.exam, r.borrowedBy, r.borrowedDate, r.location,
                                                                  r.returnedBy, r.returnedDate, r.user});
        // loanState may give no state for a due value; such a row stays without a picture.
        if (const auto state = films::loanState(r.due))
            item->setIcon(0, ImageList1.value(films::loanStateKey(*state)));
        item->setData(0, Qt::UserRole, r.due);
    }
    // Every column shows what it holds; the request numbers keep their width.
    for (int c = 1; c < lvwBorrowed->columnCount(); ++c)
        lvwBorrowed->resizeColumnToContents(c);
}

// Replaces the whole list with the loans found, rather than hiding rows, so each search that
// passes the text check reads the loans again. When the read fails the earlier list stays, since
// fill runs only after it.
void frmBorrowedFilmStatus::txtSearch_Enter()
{
    if (!ui::checkTypedText(this))
        return;
    const QString mode = films::statusSearchMode(cmbSearch->currentText());
    ui::ui().setBusy(true);
    std::vector<films::LoanStatusRow> rows;
    try {
        // The text is trimmed, so " 1042 " searches for "1042"; an empty box passes an empty text
        // on to loanStatus.
        rows = films::loanStatus(userDb(), session().gSectionRevenueId, mode, txtSearch->text().trimmed());
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The loans could not be searched."), e);
        return;
    }
    fill(rows);
    ui::ui().setBusy(false);
}

// Shared by a double-click and by Enter in the list. Both reads finish before the first box is
// filled, so a failure of the second one changes none of the boxes.
void frmBorrowedFilmStatus::lvwBorrowed_DblClick(QTreeWidgetItem* item)
{
    // An empty list (a search that found nothing) has nothing to show.
    if (!item)
        return;
    fmeBorrowedFilm->show();
    const QString requestNum = item->text(0).trimmed();
    std::vector<films::LoanStatusRow> loan;
    std::vector<films::FolderExam> exams;
    try {
        // Mode "4" is sent with the request number of the opened row; of the rows that come back
        // only the first is used below.
        loan = films::loanStatus(userDb(), session().gSectionRevenueId, QStringLiteral("4"), requestNum);
        exams = films::folderExams(userDb(), requestNum, session().gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The loan's details could not be read."), e);
        return;
    }
    if (!loan.empty()) {
        const films::LoanStatusRow& r = loan.front();
        txtHospNum->setText(r.hospNum);
        txtPatientName->setText(r.patientName);
        txtRequestNum->setText(r.requestNum);
        txtProcedure->setText(r.exam);
        lblFileNumber->setText(QStringLiteral("File No. : ") + r.fileNum);
        txtBorrowedBy->setText(r.borrowedBy);
        txtBorrowedDate->setText(r.borrowedDate);
        txtReturnedBy->setText(r.returnedBy);
        txtReturnedDate->setText(r.returnedDate);
        lblUserName->setText(r.user);
    }
    if (!exams.empty())
        films::showFolderExams(grdFolder, exams);
}

// Sees the events of the two widgets it was installed on in the constructor. Returning true ends
// the key press there, so Enter does not travel on to the dialog; other keys and events pass to
// the base class.
bool frmBorrowedFilmStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == txtSearch) {
            txtSearch_Enter();
            return true;
        }
        // Enter on a loan opens it, as a double-click does.
        if (enter && watched == lvwBorrowed) {
            lvwBorrowed_DblClick(lvwBorrowed->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog sends accept, reject, Esc and the window's close button through done, so the exit is
// logged here for each of them.
void frmBorrowedFilmStatus::done(int result)
{
    films::logPhrase(QStringLiteral("Exit Borrowed Films Status; "));
    QDialog::done(result);
}

} // namespace talvir
