/*
 * Walks one worklist window through its list, settings and status views, then the chooser and the
 * printout, saving four PNG pictures and one PDF into the folder the environment names. The steps
 * share that window and build on each other: the settings panel is confirmed before the statuses
 * are shown. The rows come from WorklistFixture, while the login, rights and hospital details are
 * added here.
 */
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "worklist/frm_qplv_sel.h"
#include "worklist/frmstatuspatientlist_new.h"
#include "worklist/screens.h"
#include "worklist_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QTableView>

using namespace talvir;
using namespace talvir::test;

namespace {

class WorklistScreens : public WorklistFixture {};

// Pictures of the worklist's screens for a person to look at; taken only
// when TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(WorklistScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    givenEmployee("E1001", "tech", "secret", {11});
    ASSERT_TRUE(logIn("tech", "secret"));
    auto& s = session();
    // Set after logIn, so these values replace any that the login put in the session.
    s.gUserCode = "E1001";
    s.gUserDoctorId = "DR2";
    s.gAccessPrevResults = s.gRightAllPrevResults = true;
    givenHospital("TALVIR GENERAL HOSPITAL", "123 Rizal Avenue, Quezon City", "ANY");
    s.gHospitalName = "TALVIR GENERAL HOSPITAL";
    s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
    worklist::registerWorklistScreens();
    ui::openScreen("frmStatusPatientList_New");
    frmStatusPatientList_New* w = frmStatusPatientList_New::instance(false);
    ASSERT_TRUE(w);
    w->showNormal();
    w->resize(1366, 740);
    auto* grid = child<QTableView>(w, "grdRequest");
    grid->selectRow(1);
    settleForGrab();
    w->grab().save(dir + "/worklist-01-list.png");
    w->cmdSettings_Click();
    settleForGrab();
    w->grab().save(dir + "/worklist-02-settings.png");
    w->cmdOKSettings_Click();
    click(child<QCheckBox>(w, "chkAllExams"));
    settleForGrab();
    w->grab().save(dir + "/worklist-03-statuses.png");
    frm_QPLV_sel::display("2");
    settleForGrab();
    frm_QPLV_sel::instance()->grab().save(dir + "/worklist-04-chooser.png");
    delete frm_QPLV_sel::instance();
    // Both the modal handler and the typed title must be in place before mnuPrintGrid_Click, which
    // asks for them while it runs. The PDF is written inside the handler, while the report window
    // is up.
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(), dir + "/worklist-05-printout.pdf");
        return 0;
    });
    ui_->answerInput(QString("X-RAY MONITORING LIST"));
    w->mnuPrintGrid_Click();
    delete w;
}

} // namespace
