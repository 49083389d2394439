// The mark-up run, the price cells and the triggers at load, driven through
// both entry forms.
#include "platform/ui/screens.h"
#include "platform/ui/scriptedui.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/inpatientgrid.h"
#include "requests_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

// The out-patient grid's columns the tests read.
enum OutCol : int { OutDept = 1, OutCode = 2, OutPrice = 4, OutQuantity = 5, OutAmount = 6, OutStat = 40 };

class MarkupForms : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        auto& s = session();
        s.gCodeSearch = std::make_shared<suite::clsCodeSearch>();
        s.gCodeSearch->Connection = &userDb();
        s.gCodeSearch->setDoctorSearch([](const QString&) {
            return std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"});
        });
        s.gImagingReason = false;
        s.gUnifiedSections = false;
        // X-ray's only mark-up is STAT "+ 100"; regular hours all day.
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 100, MarkUpOperator = '+', BeyondRegHrsMarkUp = 0,"
                  " ERPatientMarkUp = 0, HolidayMarkUp = 0, PMarkUp = 0, HighestMarkUpLimit = 0,"
                  " BeyondRegHrsFrom = '00:00:00', BeyondRegHrsTo = '23:59:59'");
    }

    std::unique_ptr<frmInPatient> santosForm()
    {
        auto f = std::make_unique<frmInPatient>();
        f->ensureLoaded();
        f->txtSname->setText("santos");
        f->txtSname_Validate();
        return f;
    }

    std::unique_ptr<frmOutPatient> delaCruzForm()
    {
        auto f = std::make_unique<frmOutPatient>();
        ui::applyHandOver(f.get(), {{"txtOPDNo.text", "O260001"},
                                    {"txtHospNo.text", "H000002"},
                                    {"txtSname.text", "DELA CRUZ"},
                                    {"txtFname.text", "ROSARIO"},
                                    {"txtAccountNum.text", "P260001"},
                                    {"txtRoomNo.text", "OPD"},
                                    {"txtDoctorID.text", "DR005"},
                                    {"txtDoctor.text", "REYES, MARIA"},
                                    {"HospNum", "H000002"}});
        f->ensureLoaded();
        return f;
    }
};

// A doctor's fee typed as an amount is marked up from the fee itself on every
// run, with its own department's mark-ups, never those of the exam before it.
TEST_F(MarkupForms, AFeeTypedAsAnAmountIsMarkedUpOnceByItsOwnDepartment)
{
    // "MD" has a setup row of its own with STAT "+ 50"; "RD" has none.
    db().exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, Markup, MarkUpOperator) VALUES ('MD', 50, '+')");
    const struct {
        const char* dept;
        const char* withStat;
    } cases[] = {{"MD", "550.00"}, {"RD", "500.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dept);
        auto in = santosForm();
        in->enterText(1, ColCode, "XR001");
        in->model().setCell(2, ColDept, c.dept);
        in->enterText(2, ColCode, "CRUZ");
        in->enterText(2, ColAmount, "500");
        EXPECT_EQ(in->cell(2, ColAmount), "500.00");
        in->chkStat->setChecked(true);
        EXPECT_EQ(in->cell(1, ColAmount), "450.00");
        EXPECT_EQ(in->cell(2, ColAmount), c.withStat);
        in->InitMarkUps();
        EXPECT_EQ(in->cell(2, ColAmount), c.withStat);
        in->chkStat->setChecked(false);
        EXPECT_EQ(in->cell(2, ColAmount), "500.00");
        EXPECT_EQ(in->txtTotal->text(), "850.00");

        auto out = delaCruzForm();
        out->enterText(1, OutCode, "XR001");
        out->enterText(2, OutDept, c.dept);
        out->enterText(2, OutCode, "CRUZ");
        out->enterText(2, OutAmount, "500");
        EXPECT_EQ(out->cell(2, OutAmount), "500.00");
        out->chkStat->setChecked(true);
        EXPECT_EQ(out->cell(1, OutAmount), "450.00");
        EXPECT_EQ(out->cell(2, OutAmount), c.withStat);
        out->InitMarkUps();
        EXPECT_EQ(out->cell(2, OutAmount), c.withStat);
        out->chkStat->setChecked(false);
        EXPECT_EQ(out->cell(2, OutAmount), "500.00");
    }
}

} // namespace
