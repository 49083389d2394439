// A slip printed again is the paper Save/Print printed: each slip saved and
// printed through its entry form, then printed again from the reprint form,
// the two papers compared as text, the foot (where a reprint says so) aside.
#include "common/modfunc_reports.h"
#include "entryforms_fixture.h"
#include "platform/base/age.h"
#include "platform/reports/document.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "platform/ui/scriptedui.h"
#include "requests/frmreprint.h"
#include "requests/inpatientgrid.h"
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// A page's foot: its lowest 30 mm (the bottom margin and the foot band).
constexpr double kFootMm = 30;

struct Paper {
    QString body; // the page without its foot
    QString foot;
};

Paper paperOf(const reports::Document& printed)
{
    reports::Document body = printed, foot = printed;
    const double footTop = printed.pageSize.height() - kFootMm * reports::kTwipsPerMm;
    for (size_t p = 0; p < printed.pages.size(); ++p) {
        auto& above = body.pages[p].items;
        auto& below = foot.pages[p].items;
        above.clear();
        below.clear();
        for (const reports::Item& it : printed.pages[p].items)
            (it.rect.top() >= footTop ? below : above).push_back(it);
    }
    return {reports::plainText(body), reports::plainText(foot)};
}

class Reprints : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        auto& s = session();
        s.gAdmRequestForm = false;
        s.gOPDRequestForm = false;
        s.gAutoPrintForms = false;
        ui_->onModal("frmReport", [this](QWidget*) {
            papers_.push_back(paperOf(ModFunc::gReport->document()));
            return 0;
        });
    }

    // The slip the last save drew: the newest of the visit in the section.
    QString lastSlip(const QString& visit)
    {
        return db().scalar("SELECT RefNum FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ? ORDER BY ChargeID DESC"
                           " LIMIT 1",
                           {visit})
            .toString();
    }

    // The slip printed again from the reprint form, found by its visit.
    void reprint(bool admitted, const QString& visit, const QString& slip)
    {
        frmReprint f;
        if (!admitted)
            pressKey(child<QComboBox>(&f, "cmbPatientCode"), Qt::Key_O);
        typeInto(child<QLineEdit>(&f, "txtIDNum"), visit);
        pressKey(child<QLineEdit>(&f, "txtIDNum"), Qt::Key_Return);
        auto* grid = child<QTableWidget>(&f, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1) && grid->item(r, 1)->text() == slip)
                grid->setCurrentCell(r, 1);
        click(child<QPushButton>(&f, "cmdPrint"));
    }

    std::vector<Paper> papers_;
};

TEST_F(Reprints, EachSlipPrintedAgainIsThePaperSavePrintPrinted)
{
    struct Case {
        const char* what;
        const char* site;
        bool clientForms;
        bool admitted;
    };
    const Case cases[] = {
        {"the cost-centre slip of an admitted patient", "ZELKAN", true, true},
        {"the cost-centre slip of an out-patient", "ZELKAN", true, false},
        {"the charge slip of an admitted patient", "DEMO", false, true},
        {"the charge slip of an out-patient", "DEMO", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& s = session();
        s.gSiteCode = c.site;
        s.gClientForm = c.clientForms;
        papers_.clear();
        QString visit;
        if (c.admitted) {
            auto f = santosForm();
            visit = f->txtAdmNo->text().trimmed();
            f->enterText(1, requests::ColCode, "XR001");
            f->cmdPrint_Click();
            ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        } else {
            // As the main window's Charge button hands her over, her age too.
            const QDate birth =
                db().scalar("SELECT BirthDate FROM PATIENT_DATA..tbMaster WHERE HospNum = 'H000002'").toDate();
            QVariantMap handOver = rosarioChargeHandOver();
            handOver.insert("txtAge.text", QString::number(ageInYears(birth, db().serverNow().date())));
            auto f = std::make_unique<frmOutPatient>();
            ui::applyHandOver(f.get(), handOver);
            f->ensureLoaded();
            visit = "O260001";
            f->enterText(1, 2, "XR004");
            f->cmdPrint_Click();
            ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        }
        ASSERT_EQ(papers_.size(), 1u) << "Save/Print printed the slip alone";
        const QString slip = lastSlip(visit);
        reprint(c.admitted, visit, slip);
        ASSERT_EQ(papers_.size(), 2u) << "the reprint printed the slip";
        const Paper& original = papers_[0];
        const Paper& again = papers_[1];
        EXPECT_TRUE(original.body.contains(slip)) << original.body.toStdString();
        EXPECT_EQ(again.body.toStdString(), original.body.toStdString());
        EXPECT_FALSE(original.foot.contains("REPRINT")) << original.foot.toStdString();
        EXPECT_TRUE(again.foot.contains("REPRINT")) << again.foot.toStdString();
    }
}

} // namespace
