/*
 * Opens the look-up's windows one after another with sample data and saves a numbered picture of
 * each. The modal windows are photographed from handlers that must be queued before the call that
 * opens them; the patient search dialog is built here and photographed directly. Filters and
 * patient numbers are set on the shared form objects before they are shown, and the order of the
 * blocks matches the numbers in the picture names.
 */
#include "patients/frmlistprevpatients.h"
#include "patients/frmpatientlist.h"
#include "patients/frmpatientlistopd.h"
#include "patients/frmprevious.h"
#include "patients/frmrequestmaster.h"
#include "patients/frmsearchpatient.h"
#include "patients/frmsearchrequest.h"
#include "patients/frmselectexam.h"
#include "patients/patientlookups.h"
#include "patients/requestsearch.h"
#include "patients/screens.h"
#include "patients_fixture.h"
#include "suite/components.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class PatientScreens : public PatientsFixture {};

// Pictures of the look-up's screens for a person to look at; taken only
// when TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(PatientScreens, Screenshots)
{
    // Without the variable the test is skipped before it registers or writes anything.
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    registerPatientsScreens();
    db().exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum, ResultDate, Interpretation, RadiologistID)"
              " VALUES ('1001', 'H0001', '2026-03-02 11:00:00', 'The lungs are clear. The heart is not enlarged.',"
              " 'DR01')");
    // The request gets the same result date as the result row just inserted, as the
    // previous-results windows show both together.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET ResultDate = '2026-03-02 11:00:00' WHERE RequestNum = '1001'");
    // The form has to be shown and given time to settle before the grab, or the picture could miss
    // parts not yet laid out or painted. It is hidden again before the next window comes.
    const auto shot = [&](QWidget* form, const QString& name) {
        form->show();
        settleForGrab();
        form->grab().save(dir + "/" + name + ".png");
        form->hide();
    };
    // Makes a modal handler that prepares the form, if asked to, and then takes its picture. The
    // handler runs after this function has returned, so it keeps copies of the name and the
    // preparation instead of references. It answers 0, the value of QDialog::Rejected, so no
    // choice is reported.
    const auto shoot = [&](const QString& name, std::function<void(QWidget*)> before = {}) {
        return [=](QWidget* form) {
            if (before)
                before(form);
            shot(form, name);
            return 0;
        };
    };

    ui_->onModal("frmSearchRequest", shoot("patients-01-request-picker", [](QWidget* form) {
                     auto* box = child<QLineEdit>(form, "txtSearch");
                     box->setText("SAN");
                     static_cast<frmSearchRequest*>(form)->LoadRequestList();
                     static_cast<QTableWidget*>(child<QTableWidget>(form, "grdTable"))->setCurrentCell(1, 2);
                 }));
    clsRequestSearch search;
    search.setRevenueID("XR");
    // The text matches nothing, which is what brings the picker up; the answer does not matter
    // here.
    search.Validate("NOBODY");

    ui_->onModal("frmPatientList", shoot("patients-02-patient-picker"));
    frmPatientList& picker = frmPatientList::instance();
    picker.ListOption = 3;
    picker.SearchString = "SAN";
    picker.setWindowTitle("In Patient");
    picker.showPicker();

    frmSearchPatient dialog;
    typeInto(child<QLineEdit>(&dialog, "txtIDNum"), "A100");
    click(child<QPushButton>(&dialog, "cmdFind"));
    shot(&dialog, "patients-03-search-patient");

    ui_->onModal("frmPatientListOPD", shoot("patients-04-registered-patients"));
    // The component is created by its registered name, and its PatientListing call is what opens
    // the window for picture 4.
    auto component = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    component->RevenueID = "XR";
    component->PatientListing("SAN", suite::clsRadioSearch::kInpatient, true);

    ui_->onModal("frmListPrevPatients", shoot("patients-05-previous-patients"));
    frmListPrevPatients& prev = frmListPrevPatients::instance();
    prev.Patient_Type = "I";
    prev.SearchString = "SAN";
    prev.showList();

    ui_->onModal("frmRequestMaster", shoot("patients-06-request-master", [](QWidget* form) {
                     // Clicks only if the box is ticked, since a click on an unticked one would
                     // turn the filter on.
                     if (auto* current = child<QCheckBox>(form, "chkCurrent"); current->isChecked())
                         click(current);
                 }));
    frmRequestMaster::instance().SearchCriteria = "S";
    frmRequestMaster::instance().showList();
    ui_->onModal("frmRequestFile", shoot("patients-07-request-file"));
    frmRequestFile::instance().HospNum = "H0001";
    frmRequestFile::instance().PatientName = "SANTOS, JUAN PEREZ";
    frmRequestFile::instance().showList();

    ui_->onModal("frmPrevious", shoot("patients-08-previous-results"));
    frmPrevious::instance().strHospNum = "H0001";
    frmPrevious::instance().showBrowser();
    // A second handler for the same window: this time row 0 is opened first, so the picture shows
    // the result and not the list. The patient number set above still holds.
    ui_->onModal("frmPrevious", shoot("patients-09-previous-result-view",
                                      [](QWidget* form) { static_cast<frmPrevious*>(form)->viewResult(0); }));
    frmPrevious::instance().showBrowser();

    ui_->onModal("frmSelectExam", shoot("patients-10-batch-exams",
                                        [](QWidget* form) { static_cast<frmSelectExam*>(form)->grdExams_Click(0); }));
    frmSelectExam::instance().RequestNum = "1002";
    frmSelectExam::instance().showSelector();
}

} // namespace
