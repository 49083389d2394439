#pragma once
#include "platform/ui/screens.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests_fixture.h"
#include <QLineEdit>
#include <memory>

namespace talvir::test {

// What the main window's Charge button hands out-patient entry for the
// demo's Rosario Dela Cruz, a senior citizen.
inline QVariantMap rosarioChargeHandOver()
{
    return {{"txtOPDNo.text", "O260001"},
            {"txtHospNo.text", "H000002"},
            {"txtSname.text", "DELA CRUZ"},
            {"txtFname.text", "ROSARIO"},
            {"txtMname.text", "AQUINO"},
            {"txtAccountNum.text", "P260001"},
            {"txtAccount.text", "MAXICARE HEALTHCARE"},
            {"txtRoomNo.text", "OPD"},
            {"txtDoctorID.text", "DR005"},
            {"txtDoctor.text", "REYES, MARIA"},
            {"HospNum", "H000002"},
            {"Account", "MAXICARE HEALTHCARE"}};
}

// The entry forms on the demo department: the code search connected, no
// imaging reason asked, one section at a time, X-ray's and ultrasound's STAT
// "+ 100" and regular hours all day.
class EntryFormsFixture : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        auto& s = session();
        s.gCodeSearch = std::make_shared<suite::clsCodeSearch>();
        s.gCodeSearch->Connection = &userDb();
        s.gImagingReason = false;
        s.gUnifiedSections = false;
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 100, MarkUpOperator = '+',"
                  " BeyondRegHrsFrom = '00:00:00', BeyondRegHrsTo = '23:59:59' WHERE RevenueID IN ('XR', 'US')");
    }

    // In-patient entry from the main window, with SANTOS found by the last name as typed.
    std::unique_ptr<frmInPatient> santosForm()
    {
        auto f = std::make_unique<frmInPatient>();
        f->ensureLoaded();
        f->txtSname->setText("santos");
        f->txtSname_Validate();
        return f;
    }

    // Out-patient entry as the main window's Charge button fills it for
    // Rosario Dela Cruz, a senior citizen.
    std::unique_ptr<frmOutPatient> charge()
    {
        auto f = std::make_unique<frmOutPatient>();
        ui::applyHandOver(f.get(), rosarioChargeHandOver());
        f->ensureLoaded();
        return f;
    }

    // The main window's in-patient entry saving SANTOS's chest PA, the exam
    // the ward asked for as XR260101 (its line carries that number); answers
    // whether the ward's request is still waiting afterwards.
    bool wardsChestStaysWaitingAfterEntry()
    {
        requests::InPatientEntry e = santos();
        requests::EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
        l.wardRef = "XR260101";
        e.lines = {l};
        session().gSlipNumXR.clear();
        requests::saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
        return count("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR260101'"
                     " AND ProcessDate IS NULL") == 1;
    }

    qint64 charges(const char* admission)
    {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ?", {admission});
    }
};

} // namespace talvir::test
