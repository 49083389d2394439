#include "common/modfunc_reports.h"
#include "common/sections.h"
#include "lookups/storedprocs.h"
#include "platform/reports/render.h"
#include "requests/inpatientsave.h"
#include "tracking/frmrequeststatus.h"
#include "tracking/requestboard.h"
#include "board_fixture.h"
#include <QAction>
#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>

namespace talvir::test {
namespace {

using namespace tracking;

class Board : public BoardFixture {
  protected:
    // The board opened, then turned to the test's day.
    std::unique_ptr<frmRequestStatus> board()
    {
        auto f = std::make_unique<frmRequestStatus>();
        f->show();
        f->dtStartDate->setDate(day());
        f->DTEndDate->setDate(day());
        f->LoadRequests();
        return f;
    }
    // The visible row of a request; -1 when it is not shown.
    static int rowOf(frmRequestStatus& f, const QString& requestNum)
    {
        for (int r = 0; r < f.visibleRows(); ++r) {
            f.chooseRow(r);
            if (f.currentRow() && f.currentRow()->cell(ColRequestNum) == requestNum)
                return r;
        }
        return -1;
    }
    static QStringList shown(frmRequestStatus& f)
    {
        QStringList out;
        for (int r = 0; r < f.visibleRows(); ++r)
            out << f.grdRequest->model()->index(r, ColRequestNum).data().toString();
        return out;
    }
};

TEST_F(Board, EachStateItsLetterColourAndRowActions)
{
    givenDay();
    auto f = board();
    // It opens within the screen (its Close button on a 1280-pixel one), as
    // far as its contents allow.
    EXPECT_LE(f->width(), std::max(f->screen()->availableGeometry().width(), f->minimumSizeHint().width()));
    EXPECT_EQ(shown(*f), (QStringList{"TB0001", "TB0002", "TB0003", "TB0004", "TB0005", "TB0006"}));
    struct Case {
        const char* request;
        const char* letter;
        QColor colour;
        bool print, chargeSlip;
        const char* slipRefusal; // nullptr: the slip prints
    };
    const Case cases[] = {
        {"TB0001", "X", QColor(192, 192, 255), true, true, nullptr},
        {"TB0002", "Y", QColor(255, 128, 255), true, true, nullptr},
        {"TB0003", "V", QColor(128, 255, 128), true, true, nullptr},
        // A released result shows in the verified results' colour.
        {"TB0004", "Re", QColor(128, 255, 128), true, true, nullptr},
        // Cancelled whatever its result: no row action, no pop-up.
        {"TB0005", "R", QColor(255, 192, 128), false, false, "Can't print cancelled transaction!"},
        {"TB0006", "X", QColor(192, 192, 255), true, false, "Can't print chargeslip for cash basis!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const int r = rowOf(*f, c.request);
        ASSERT_GE(r, 0);
        const auto row = f->currentRow();
        EXPECT_EQ(row->cell(ColStatus), c.letter);
        EXPECT_EQ(f->grdRequest->model()->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), c.colour);
        EXPECT_EQ(f->cmdPrint->isEnabled(), c.print);
        EXPECT_EQ(f->CmdTime->isEnabled(), c.print);
        f->prepareMenu();
        EXPECT_EQ(f->mnuFile->isEnabled(), c.print);
        EXPECT_EQ(f->mnuChargeslipPrinting->isVisible(), c.chargeSlip);
        const auto refusal = chargeSlipRefusal(*row);
        EXPECT_EQ(refusal.has_value(), c.slipRefusal != nullptr);
        if (refusal && c.slipRefusal) {
            EXPECT_EQ(*refusal, c.slipRefusal);
        }
    }
    // The details of the row chosen, the doctor by the code search.
    rowOf(*f, "TB0003");
    EXPECT_EQ(f->lblRequestNum->text(), "TB0003");
    EXPECT_EQ(f->lblHospnum->text(), "H000005");
    EXPECT_EQ(f->lblAdmNo->text(), "260002");
    EXPECT_TRUE(f->lblPatientName->text().startsWith("NAVARRO, PEDRO"));
    EXPECT_EQ(f->lblProcedure->text(), "CHEST PA/LATERAL");
    EXPECT_EQ(f->txtBdate->text(), "09/09/1945");
    EXPECT_TRUE(f->lblDoctor->text().startsWith("DR. "));

    // A cancelled row's charge slip is refused with its message.
    rowOf(*f, "TB0005");
    f->PrintChargeSlip();
    EXPECT_EQ(ui_->lastMessage()->text, "Can't print cancelled transaction!");
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
}

// A requesting doctor from outside is stored as the code 0 with the name the
// clerk typed: the board names him as typed and looks nothing up (a look-up
// of 0 said "Item does not exist." for each such row); a doctor of the list
// is named from the list, one no longer on it by the stored name. The request
// form printed from the board says who entered the request, not who prints
// it, and never prints the code 0.
TEST_F(Board, TheRequestingDoctorAsEnteredAndTheClerkWhoEnteredIt)
{
    givenDay();
    const QDateTime at(day(), QTime(9, 0));
    struct Case {
        const char *request, *slip, *doctorId, *typedName, *shown, *printed;
    };
    const Case cases[] = {
        {"TB0101", "C7701X", "0", "DR. ELENA GARCIA", "DR. ELENA GARCIA", "Requested by: DR. ELENA GARCIA"},
        {"TB0102", "C7702X", "DR005", "REYES, MARIA", "DR. ", "Requested by: DR005 REYES, MARIA"},
        {"TB0103", "C7703X", "DR999", "DR. GONE AWAY", "DR. GONE AWAY", "Requested by: DR999 DR. GONE AWAY"},
    };
    for (const Case& c : cases)
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
                  " ChargeSlipNum, ItemID, Exam, RequestDate, DoctorID, DoctorName, RoomID, Status, swfin, UserID)"
                  " VALUES (?, 'XR', 'H000001', '260001', ?, ?, 'XR001', 'CHEST PA', ?, ?, ?, 'OPD', 'X', 'X',"
                  " 'E1003')",
                  {c.request, c.slip, c.slip, at, c.doctorId, c.typedName});
    auto f = board();
    QStringList printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ASSERT_GE(rowOf(*f, c.request), 0);
        EXPECT_TRUE(f->lblDoctor->text().startsWith(c.shown)) << f->lblDoctor->text().toStdString();
        printed.clear();
        f->cmdPrint_Click();
        ASSERT_EQ(printed.size(), 1);
        const QString text = printed.first().simplified();
        EXPECT_TRUE(text.contains(c.printed)) << text.toStdString();
        // Printed by the X-ray clerk; entered by the CT technologist.
        EXPECT_TRUE(text.contains("Entered by: CECILIA TORRES")) << text.toStdString();
    }
    EXPECT_EQ(f->lblDoctor->text(), "DR. GONE AWAY");
    EXPECT_TRUE(ui_->messages().isEmpty()) << messages().toStdString();
}

// The board lists saved requests, whose charge slip and request form were
// printed with the save: printed from the board (the row's double click,
// Print) they are reprints, and their foot says so, whichever layout of the
// request form the site prints, so a same-day reprint taken to the cashier
// is never read as the original.
TEST_F(Board, TheSlipAndTheRequestFormPrintedFromTheBoardSayTheyAreReprints)
{
    givenDay();
    auto f = board();
    QStringList printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    for (const char* site : {"", "ZELKAN"}) {
        SCOPED_TRACE(site);
        session().gSiteCode = site;
        ASSERT_GE(rowOf(*f, "TB0001"), 0);
        printed.clear();
        f->cmdPrint_Click();
        f->PrintChargeSlip();
        ASSERT_EQ(printed.size(), 2) << messages().toStdString();
        for (const QString& paper : printed) {
            EXPECT_TRUE(paper.contains("REPRINT - printed again ")) << paper.toStdString();
            EXPECT_FALSE(paper.contains("Printed ")) << paper.toStdString();
        }
    }
}

// A slip printed again from the board names who issued it as its first
// print did (whoever saved its lines), its foot who printed it again, and
// its account as every box writes it.
TEST_F(Board, TheSlipPrintedAgainNamesItsIssuerAndItsFootWhoPrintedIt)
{
    givenDay();
    db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
              " Description, Quantity, Amount, UserID, ChargeDate) VALUES ('C9002X', 'XR', 'XR', 'O260001',"
              " 'H000002', 'XR004', 'LUMBOSACRAL APL', 1, 650, 'E1003', ?)",
              {db().serverNow()});
    auto f = board();
    QStringList printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed << reports::plainText(ModFunc::gReport->document()).simplified();
        return 0;
    });
    ASSERT_GE(rowOf(*f, "TB0002"), 0);
    f->PrintChargeSlip();
    f->cmdPrint_Click();
    ASSERT_EQ(printed.size(), 2) << messages().toStdString();
    const QString& slip = printed[0];
    // Saved by the CT technologist, printed again by the X-ray clerk.
    EXPECT_TRUE(slip.contains("Issued by: CECILIA TORRES")) << slip.toStdString();
    EXPECT_FALSE(slip.contains("Issued by: XAVIER RAMOS")) << slip.toStdString();
    EXPECT_TRUE(slip.contains("Account: P260001 - MAXICARE HEALTHCARE")) << slip.toStdString();
    // The request's row names nobody: the form names nobody, not the clerk
    // who prints it again.
    EXPECT_FALSE(printed[1].contains("Entered by: XAVIER RAMOS")) << printed[1].toStdString();
    for (const QString& paper : printed)
        EXPECT_TRUE(QRegularExpression("REPRINT - printed again [0-9/]+ [0-9:]+ [AP]M by XAVIER RAMOS").match(paper).hasMatch())
            << paper.toStdString();
}

TEST_F(Board, AllSectionsFilterBySectionAndTheSearchIsBound)
{
    givenDay();
    session().gUnifiedSections = true;
    auto f = board();
    EXPECT_TRUE(f->picDept->isEnabled());
    EXPECT_EQ(f->loadedRows(), 7);
    for (int i = 0; i < 7; ++i)
        f->chkRev[i]->setChecked(i == 1); // CT scan alone
    EXPECT_EQ(shown(*f), QStringList{"TB0007"});
    EXPECT_FALSE(f->cmdPrint->isEnabled());
    f->chkRev[1]->setChecked(false);
    EXPECT_EQ(f->visibleRows(), 0);
    EXPECT_FALSE(f->grdRequest->isEnabled());
    for (int i = 0; i < 7; ++i)
        f->chkRev[i]->setChecked(true);

    struct Case {
        const char* search;
        QStringList rows;
    };
    const Case cases[] = {
        {"navarro", {"TB0003", "TB0007"}},
        {"dela cruz, ros", {"TB0002", "TB0005"}},
        // Every number the grid shows finds its rows, whatever it begins
        // with: an admission number, a visit number, a hospital number.
        {"260002", {"TB0003", "TB0007"}},
        {"O260001", {"TB0002", "TB0005"}},
        {"o260001", {"TB0002", "TB0005"}},
        {"H000003", {"TB0006"}},
        {"x' OR '1'='1", {}},
        {"O260001 DROP", {}}, // two words: a name, never a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        f->txtSearch->setText(c.search);
        f->LoadRequests();
        EXPECT_EQ(shown(*f), c.rows);
    }
    // A text past the longest a search takes is refused in words, by name
    // and by number.
    for (const QChar typed : {u'A', u'2'}) {
        SCOPED_TRACE(int(typed.unicode()));
        ui_->clear();
        f->txtSearch->setText(QString(1001, typed));
        f->LoadRequests();
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_TRUE(ui_->lastMessage()->text.contains(
            "The text to search for is 1,001 characters long; a search takes at most 1,000."))
            << ui_->lastMessage()->text.toStdString();
    }
    // A range that ends before it starts reads nothing.
    f->txtSearch->clear();
    f->DTEndDate->setDate(day().addDays(-1));
    f->LoadRequests();
    EXPECT_EQ(ui_->lastMessage()->text, "The date range ends before it starts.");
}

// The board lists admissions and out-patient visits side by side: the
// column says it holds either, and the details and the reason panel caption
// a row's number by what it is.
TEST_F(Board, ANumbersCaptionSaysWhetherItIsAnAdmissionOrAVisit)
{
    givenDay();
    auto f = board();
    EXPECT_EQ(f->grdRequest->model()->headerData(ColIdNum, Qt::Horizontal).toString(), "Admission / Visit #");
    const auto caption = [](QWidget* panel, QWidget* field) {
        return static_cast<QLabel*>(static_cast<QFormLayout*>(panel->layout())->labelForField(field))->text();
    };
    struct Case {
        const char *request, *number, *caption;
    };
    for (const Case& c : {Case{"TB0005", "O260001", "Visit #"}, Case{"TB0001", "260001", "Admission #"},
                          Case{"TB0006", "O260002", "Visit #"}}) {
        SCOPED_TRACE(c.request);
        f->chooseRow(rowOf(*f, c.request));
        EXPECT_EQ(f->lblAdmNo->text(), c.number);
        EXPECT_EQ(caption(f->frmICD, f->lblAdmNo), c.caption);
        click(f->lblNoResult);
        EXPECT_EQ(f->txtAdmNum->text(), c.number);
        EXPECT_EQ(caption(f->fraNoResult, f->txtAdmNum), c.caption);
        click(f->lblCancelNoResult);
    }
}

TEST_F(Board, PrintingWorksInTheRowsSectionAndPutsTheClerksSectionBack)
{
    givenDay();
    auto& s = session();
    s.gUnifiedSections = true;
    StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
    QStringList sectionsWhileShown;
    ui_->onModal("frmReport", [&](QWidget*) {
        sectionsWhileShown << s.gSectionRevenueId + "/" + s.gSectionCode;
        return 0;
    });
    auto f = board();
    rowOf(*f, "TB0007");
    f->cmdPrint_Click();
    f->PrintChargeSlip();
    EXPECT_EQ(sectionsWhileShown, (QStringList{"CT/CTSCAN", "CT/CTSCAN"}));
    EXPECT_EQ(s.gSectionRevenueId, "XR");
    EXPECT_EQ(s.gSectionCode, "XRAY");
    EXPECT_EQ(s.gSectionNumber, "2");
}

TEST_F(Board, OpeningTheBoardLeavesTheWardRequestsToTheirOwnSaves)
{
    givenDay();
    auto f = board();
    f->close();
    EXPECT_EQ(session().gFromPendingRequest, "0");
    // An exam entered from the main window afterwards, the same one the ward
    // asked for: the ward's request stays waiting.
    EXPECT_TRUE(wardsChestStaysWaitingAfterEntry());
}

// The board reads a month in pages: every row once, in the board's order,
// whatever the page's size (ties on the date fall across page edges), and
// the count is the whole list's before any further page is read.
TEST_F(Board, PagesHoldEveryRowOnceInTheBoardsOrder)
{
    const QStringList month = givenMonth(40, 6);
    const QDate last = day().addDays(27);
    // The X-rays of the visit O260001: every third of the month's first 34.
    QStringList visit;
    for (int i = 1; i < 34; i += 3)
        visit << month[i];
    struct Case {
        const char* what;
        BoardQuery query;
        QStringList rows;
    };
    const Case cases[] = {
        {"every section", {QString(), day(), last, QString()}, month},
        {"X-ray", {"XR", day(), last, QString()}, month.mid(0, 34)},
        {"CT scan", {"CT", day(), last, QString()}, month.mid(34)},
        {"a name", {QString(), day(), last, "navarro"}, month.mid(34)},
        {"an admission number", {QString(), day(), last, "260002"}, month.mid(34)},
        {"a hospital number", {QString(), day(), last, "H000005"}, month.mid(34)},
        {"a visit number", {"XR", day(), last, "O260001"}, visit},
        // Four items a day from the first: the first week holds 28.
        {"the first week", {QString(), day(), day().addDays(6), QString()}, month.mid(0, 28)},
    };
    for (const Case& c : cases)
        for (const int page : {1, 3, 4, 7, 100}) {
            SCOPED_TRACE(QStringLiteral("%1, pages of %2").arg(QLatin1String(c.what)).arg(page).toStdString());
            BoardModel model;
            model.open(db(), c.query, day(), page);
            EXPECT_EQ(model.rowCount(), std::min(page, int(c.rows.size())));
            EXPECT_EQ(model.totalRows(), c.rows.size());
            int ct = 0;
            for (const QString& n : c.rows)
                ct += month.indexOf(n) >= 34;
            EXPECT_EQ(model.totalRows({"CT"}), ct);
            EXPECT_EQ(model.totalRows({"XR", "CT"}), c.rows.size());
            while (model.canFetchMore())
                model.fetchMore();
            QStringList got;
            for (int r = 0; r < model.rowCount(); ++r)
                got << model.row(r).cell(ColRequestNum);
            EXPECT_EQ(got, c.rows);
            EXPECT_EQ(model.totalRows(), c.rows.size());
        }
}

// On screen: the first page fills the grid and the count is the month's;
// scrolling reads on; the section filter and the search find rows not read
// yet; Abort stops a long walk and keeps the count.
TEST_F(Board, TheBoardReadsOnAsTheClerkScrollsFiltersAndSearches)
{
    const QStringList month = givenMonth(250, 5);
    session().gUnifiedSections = true;
    auto f = std::make_unique<frmRequestStatus>();
    f->resize(1366, 740);
    f->show();
    f->dtStartDate->setDate(day());
    f->DTEndDate->setDate(day().addDays(27));
    f->LoadRequests();
    EXPECT_EQ(f->loadedRows(), BoardModel::kPageRows);
    EXPECT_EQ(f->lblCount->text(), "250 requests");
    EXPECT_EQ(shown(*f).mid(0, 3), month.mid(0, 3));

    // Scrolled to its foot, the grid reads the next page.
    f->grdRequest->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->loadedRows(), 2 * BoardModel::kPageRows);
    EXPECT_EQ(shown(*f), month.mid(0, 2 * BoardModel::kPageRows));

    // The CT scans are the month's last five rows: ticking CT alone reads on
    // to them.
    for (int i = 0; i < 7; ++i)
        f->chkRev[i]->setChecked(i == 1);
    EXPECT_EQ(shown(*f), month.mid(245));
    EXPECT_EQ(f->lblCount->text(), "5 of 250 requests shown");
    EXPECT_FALSE(f->pctLoading->isVisible());

    // A search finds them from its first page.
    for (int i = 0; i < 7; ++i)
        f->chkRev[i]->setChecked(true);
    f->txtSearch->setText("navarro");
    f->LoadRequests();
    EXPECT_EQ(shown(*f), month.mid(245));
    EXPECT_EQ(f->lblCount->text(), "5 requests");

    // Abort during the walk to the CT scans: the rows read stay, the count
    // stays the month's.
    f->txtSearch->clear();
    f->LoadRequests();
    for (int i = 2; i < 7; ++i)
        f->chkRev[i]->setChecked(false);
    EXPECT_EQ(f->loadedRows(), BoardModel::kPageRows);
    auto* rows = qobject_cast<QSortFilterProxyModel*>(f->grdRequest->model())->sourceModel();
    const auto abort = QObject::connect(rows, &QAbstractItemModel::rowsInserted, f.get(), [&] { f->cmdAbort->click(); });
    f->chkRev[0]->setChecked(false); // CT scan alone
    QObject::disconnect(abort);
    EXPECT_EQ(f->loadedRows(), 2 * BoardModel::kPageRows);
    EXPECT_EQ(f->visibleRows(), 0);
    EXPECT_EQ(f->lblCount->text(), "5 of 250 requests shown");
    EXPECT_FALSE(f->pctLoading->isVisible());
}

} // namespace
} // namespace talvir::test
