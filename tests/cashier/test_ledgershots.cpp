/*
 * Drives the ledger and daily report forms to save their pictures and the PDF files of their
 * reports, checking nothing about the content. Before a click that prints, a handler for the
 * report window is installed, which writes the open report to a named file.
 */
#include "cashier/frmdaily.h"
#include "cashier/frmledger.h"
#include "cashier_fixture.h"
#include "platform/reports/render.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace talvir;
using namespace talvir::test;

namespace {

class CashierScreens : public CashierFixture {};

// Pictures of the ledger and daily report forms and of their reports (as
// PDF files) for a person to look at; taken only when TALVIR_SCREENSHOT_DIR
// names a folder.
TEST_F(CashierScreens, LedgerAndDailyReports)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto keepPdf = [&](const QString& name) {
        // The folder and name are captured by value, because the handler runs during a later
        // click, when this call's arguments are gone.
        ui_->onModal("frmReport", [dir, name](QWidget*) {
            reports::writePdf(ModFunc::gReport->document(), dir + "/" + name + ".pdf");
            return 0;
        });
    };

    frmLedger ledger;
    ledger.show();
    typeInto(child<QLineEdit>(&ledger, "txtIDNum"), "260001");
    pressKey(child<QLineEdit>(&ledger, "txtIDNum"), Qt::Key_Return);
    settleForGrab();
    ledger.grab().save(dir + "/cashier-ledger.png");
    keepPdf("cashier-ledger-statement");
    click(child<QCheckBox>(&ledger, "chkPayment"));
    click(child<QPushButton>(&ledger, "cmdView"));
    // A new handler is needed before the second print, or the ledger would be written under the
    // statement's name.
    keepPdf("cashier-ledger-report");
    click(child<QCheckBox>(&ledger, "chkPayment"));
    click(child<QPushButton>(&ledger, "cmdView"));

    frmDaily daily;
    daily.show();
    settleForGrab();
    daily.grab().save(dir + "/cashier-daily.png");
    for (const char* kind : {"IN", "OUT", "XRAY-FILM", "XRAY-WASTE", "DIPS-REPORT", "24HOURS"}) {
        // One form serves the six kinds, so the kind must change before each click. XRAY-FILM is
        // saved as cashier-daily-xray-film.pdf.
        session().gDailyReportKind = kind;
        keepPdf(QStringLiteral("cashier-daily-") + QString::fromLatin1(kind).toLower());
        click(child<QPushButton>(&daily, "cmdOk"));
    }
}

} // namespace
