/*
 * Walks the inquiry screens in a fixed order on the requests fixture's data, saving one picture of
 * each. Nothing is asserted, so the test guards only against a screen that crashes while it loads
 * or paints. Session rights and the section title are set before the first window loads, and all
 * the windows share them. The verification list also feeds later steps: its first row fills the
 * verification dialog and gives the cancel screen its request number.
 */
#include "../requests/requests_fixture.h"
#include "inquiry/frmcancelresult.h"
#include "inquiry/frmresultformat.h"
#include "inquiry/frmresultpicklists.h"
#include "inquiry/frmstatuspatientlist.h"
#include "inquiry/frmverificationlist.h"
#include "inquiry/screens.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace talvir::test {
namespace {

class InquiryScreens : public RequestsFixture {};

// Pictures of the older road's screens for a person to look at; taken only
// when TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(InquiryScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    // An unset variable reads as an empty string too, and the skip leaves the test body before a
    // window is made.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    auto& s = session();
    s.gAccessPrevResults = s.gRightAllPrevResults = true;
    s.gSectionTitle = "X-RAY SECTION";
    inquiry::registerInquiryScreens();

    frmStatusPatientList list;
    list.Form_Load();
    list.chkAllDates->click();
    list.optAll->click();
    list.resize(1366, 740);
    list.show();
    list.grdRequest->selectRow(1);
    settleForGrab();
    // The folder must exist beforehand, as QPixmap::save does not create one.
    list.grab().save(dir + "/inquiry-01-older-list.png");
    list.hide();

    frmResultFormat chooser;
    chooser.Form_Load();
    chooser.show();
    settleForGrab();
    chooser.grab().save(dir + "/inquiry-02-chooser.png");
    chooser.hide();

    frmVerificationList verify("E1004");
    verify.Form_Load();
    verify.show();
    settleForGrab();
    verify.grab().save(dir + "/inquiry-03-verification-list.png");
    frmVerification dialog;
    dialog.loadRow(verify.rows().value(0));
    dialog.show();
    settleForGrab();
    dialog.grab().save(dir + "/inquiry-04-verification.png");
    dialog.hide();
    verify.hide();

    frmResultMaster master;
    master.txtSearch->setText("A");
    master.SearchList();
    master.show();
    settleForGrab();
    master.grab().save(dir + "/inquiry-05-result-master.png");
    master.hide();

    frmResultsFile file;
    file.HospNum = "H000341";
    file.PatientName = "AGUILAR, TERESITA LIM";
    file.Form_Load();
    file.show();
    settleForGrab();
    file.grab().save(dir + "/inquiry-06-results-file.png");
    file.hide();

    frmCancelResult cancel;
    cancel.Form_Load();
    // The verification list is only hidden by now, not destroyed, so its rows can still be read
    // here.
    cancel.txtRequestNum->setText(verify.rows().value(0).requestNum);
    cancel.LoadRequest();
    cancel.show();
    settleForGrab();
    cancel.grab().save(dir + "/inquiry-07-cancel-result.png");
}

} // namespace
} // namespace talvir::test
