/*
 * Checks the printing of out-patient requests and the list of file numbers. The fixture seeds two
 * waiting requests and one printed 40 days ago, and sends the printer's output to PDF files in a
 * temporary folder. A request may be marked printed only after the print dialog is accepted, so
 * the first test follows that answer from the report window to the table and back to the list. The
 * other two run searches by category and compare the rows found, including text with quotes that
 * must match nothing.
 */
#include "platform/reports/print.h"
#include "tracking/filenumbers.h"
#include "tracking/frmfilenumbers.h"
#include "tracking/frmrequestprinting.h"
#include "tracking/opdprinting.h"
#include "board_fixture.h"
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace talvir::test {
namespace {

using namespace tracking;

class OpdPrinting : public BoardFixture {
  protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // The tests compare whole lists, so the table may hold just the rows inserted below.
        db().exec("DELETE FROM PATIENT_DATA..tbOPDCommunicationFile");
        const char* rows[][6] = {
            {"O260001", "H000002", "OP0001", "XR001", "CHEST PA", "350.00"},
            {"O260002", "H000003", "OP0002", "XR004", "LUMBOSACRAL APL", "610.00"},
        };
        // Printed is not among the columns, so both requests start as waiting.
        for (const auto& r : rows)
            db().exec("INSERT INTO PATIENT_DATA..tbOPDCommunicationFile (IdNum, HospNum, RequestNum, RevenueID,"
                      " ItemID, Description, Quantity, Amount, CommDate) VALUES (?, ?, ?, 'XR', ?, ?, 1, ?, ?)",
                      {r[0], r[1], r[2], r[3], r[4], QString(r[5]).toDouble(), db().serverNow()});
        // An older request printed long ago: neither listed nor painted.
        db().exec("INSERT INTO PATIENT_DATA..tbOPDCommunicationFile (IdNum, HospNum, RequestNum, RevenueID, ItemID,"
                  " Description, Quantity, Amount, Printed, PrintedDate) VALUES ('O250001', 'H000002', 'OP0000',"
                  " 'XR', 'XR001', 'CHEST PA', 1, 350, 'Y', ?)",
                  {db().serverNow().addDays(-40)});
        // The number goes up at each printer setup, even when the dialog is then cancelled, so a
        // number can be used without a file of that name appearing.
        reports::setPrinterSetup([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir_.path() + QString("/print%1.pdf").arg(++prints_));
        });
        session().gPrintOptions = true; // the print dialog is asked
    }
    void TearDown() override
    {
        // The setup function captures this fixture. Left in place, a later print in the same
        // program would call into a destroyed object.
        reports::setPrinterSetup({});
        BoardFixture::TearDown();
    }
    std::unique_ptr<frmRequestPrinting> screen()
    {
        auto f = std::make_unique<frmRequestPrinting>();
        f->show();
        return f;
    }
    // Skips hidden rows, because rowCount() counts them too; the rest come in the grid's own
    // order.
    static QStringList shown(frmRequestPrinting& f)
    {
        QStringList out;
        for (int r = 0; r < f.grdRequest->rowCount(); ++r)
            if (!f.grdRequest->isRowHidden(r))
                out << f.grdRequest->item(r, ColOpdRequestNum)->text();
        return out;
    }
    // A NULL and an empty flag both read as "", which the tests take as still waiting.
    QString printed(const char* requestNum)
    {
        return db()
            .scalar("SELECT Printed FROM PATIENT_DATA..tbOPDCommunicationFile WHERE RequestNum = ?", {requestNum})
            .toString();
    }
    // The report window: its Print button pressed, with the print dialog
    // answered as given.
    void printFromWindow(bool dialogAccepted)
    {
        // Must be called before cmdPrint_Click, which opens the window. The button is pressed
        // inside the modal handler, and the window's own result is passed on, so the screen learns
        // how the dialog ended.
        ui_->answerPrint(dialogAccepted);
        ui_->onModal("frmReport", [](QWidget* w) {
            child<QPushButton>(w, "cmdPrint")->click();
            return static_cast<QDialog*>(w)->result();
        });
    }

    QTemporaryDir dir_;
    // After a print this is the number of the latest file, which is how the test finds it.
    int prints_ = 0;
};

TEST_F(OpdPrinting, ARequestIsMarkedPrintedOnlyOnceItsFormWasPrinted)
{
    auto f = screen();
    EXPECT_EQ(shown(*f), (QStringList{"OP0001", "OP0002"}));
    EXPECT_TRUE(f->lblOpenAddInfo->isVisibleTo(f.get()));

    // The clerk cancels the print dialog: the request still waits.
    f->grdRequest->setCurrentCell(0, ColOpdPatientName);
    printFromWindow(false);
    f->cmdPrint_Click();
    EXPECT_EQ(ui_->modalCount("frmReport"), 1);
    EXPECT_EQ(printed("OP0001"), "");
    EXPECT_EQ(shown(*f), (QStringList{"OP0001", "OP0002"}));
    // Closing the window without printing marks nothing either.
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    // The row chosen for the first try is still the current one; the 0 returned is
    // QDialog::Rejected, as when a user closes the window.
    f->cmdPrint_Click();
    EXPECT_EQ(printed("OP0001"), "");

    // Printed: marked, by whom and when, and gone from the list.
    f->grdRequest->setCurrentCell(0, ColOpdPatientName);
    printFromWindow(true);
    f->cmdPrint_Click();
    // Only the accepted print reached the printer.
    EXPECT_FALSE(QFile::exists(dir_.path() + "/print1.pdf"));
    // The cancelled try took number 1 and wrote no file, so the accepted one has a higher number,
    // read from prints_.
    EXPECT_TRUE(QFile::exists(dir_.path() + QString("/print%1.pdf").arg(prints_)));
    EXPECT_EQ(printed("OP0001"), "Y");
    EXPECT_EQ(db().scalar("SELECT PrintedBy FROM PATIENT_DATA..tbOPDCommunicationFile WHERE RequestNum = 'OP0001'")
                  .toString(),
              "E1002");
    EXPECT_EQ(shown(*f), QStringList{"OP0002"});

    // Today's printed requests show, painted, with the box ticked.
    f->chkShow->click();
    // Only OP0001 joins the list: OP0000 is marked 'Y' as well, but was printed 40 days ago.
    EXPECT_EQ(shown(*f), (QStringList{"OP0001", "OP0002"}));
    EXPECT_EQ(f->grdRequest->item(0, ColOpdExam)->background().color(), QColor(255, 192, 128));

    // Nothing chosen prints nothing.
    f->grdRequest->setCurrentCell(-1, -1);
    f->cmdPrint_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Choose the request to print.");
}

TEST_F(OpdPrinting, SearchesFindPrintedAndWaitingRequestsByBoundText)
{
    auto f = screen();
    struct Case {
        int category;
        const char* text;
        QStringList rows;
    };
    // Category 0 searches by name, 1 by visit number, 2 by hospital number. "dela" finds both
    // requests of H000002, whatever the case of the letters; "O2600" fits O260001 and O260002 but
    // not O250001. Spliced into the SQL, the quoted text would be true for each row; bound, it
    // matches no name.
    const Case cases[] = {
        {0, "dela", {"OP0000", "OP0001"}},
        {0, "", {"OP0000", "OP0001", "OP0002"}},
        {1, "O2600", {"OP0001", "OP0002"}},
        {2, "H000003", {"OP0002"}},
        {0, "x' OR '1'='1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f->cboSearch->setCurrentIndex(c.category);
        f->txtSearch->setText(c.text);
        f->Search();
        QStringList found = shown(*f);
        // Sorted because the order of the results is not what is checked here.
        found.sort();
        EXPECT_EQ(found, c.rows);
    }
}

TEST_F(OpdPrinting, FileNumbersOfTheSectionLastListedAndSearched)
{
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'XR-', 12)");
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR'");
    // Inserted in rising order, so XR-12 in the first row proves that the form sorts.
    for (const auto& [hosp, number] : {std::pair{"H000001", "XR-10"}, std::pair{"H000002", "XR-11"},
                                       std::pair{"H000005", "XR-12"}})
        db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('XR', ?, ?)",
                  {hosp, number});
    // The patient's file number of another section is never listed.
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'CT' AND HospNum = 'H000005'");
    // H000005 also holds XR-12, so the NAVARRO search below would return two rows if it lost its
    // section filter.
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('CT', 'H000005', 'CT-99')");
    auto f = std::make_unique<frmFileNumbers>();
    f->show();
    EXPECT_EQ(f->lblLastNumber->text(), "XR-12");
    EXPECT_FALSE(f->txtSearch->isEnabled());
    ASSERT_EQ(f->grdTable->rowCount(), 3);
    EXPECT_EQ(f->grdTable->item(0, 0)->text(), "XR-12"); // the latest first

    struct Case {
        int display;
        const char* text;
        QStringList numbers;
    };
    // Display 1 lists all numbers, 2 searches by file number, 3 by patient name. "SANTOS, JU" runs
    // past the comma, so last and first name have to be matched as one joined text.
    const Case cases[] = {
        {1, "", {"XR-10", "XR-11", "XR-12"}},
        {2, "XR-11", {"XR-11"}},
        {3, "NAVARRO", {"XR-12"}},
        {3, "SANTOS, JU", {"XR-10"}},
        {3, "X' OR '1'='1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f->cmbDisplay->setCurrentIndex(c.display);
        f->txtSearch->setText(c.text);
        f->LoadFileNumbers();
        QStringList numbers;
        for (int r = 0; r < f->grdTable->rowCount(); ++r)
            numbers << f->grdTable->item(r, 0)->text();
        // Not sorted first, so the order counts: display 1 starts at XR-10, while the opening list
        // starts at XR-12.
        EXPECT_EQ(numbers, c.numbers);
    }
    // A section without any number gives an empty text, not a failure.
    EXPECT_EQ(lastFileNumber(db(), "NU"), "");
    // A section whose series was never counted (numbers given before it, as
    // the demo's were) shows the highest number it holds, not nothing.
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    EXPECT_EQ(lastFileNumber(db(), "XR"), "XR-12");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'XR-', 0)");
    // A counter of 0 is treated like a missing one: the answer is the highest number held, not one
    // built from the 0.
    EXPECT_EQ(lastFileNumber(db(), "XR"), "XR-12");
}

} // namespace
} // namespace talvir::test
