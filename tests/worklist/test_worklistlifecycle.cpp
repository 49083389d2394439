// A result's whole life through the windows: the worklist opens the request
// in result entry, the draft, the verification and the print are made there,
// and the worklist shows each state from what the saves wrote. A result
// window keeps the section it opened with while the worklist opens another
// section's request.
#include "platform/base/clock.h"
#include "platform/ui/screens.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/verify_fixture.h"
#include "worklist/frmstatuspatientlist_new.h"
#include "worklist/screens.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTextEdit>

using namespace talvir;
using namespace talvir::test;

namespace {

class ResultLifecycle : public VerifyFixture {
  protected:
    void SetUp() override
    {
        VerifyFixture::SetUp();
        resultentry::registerResultEntryScreens();
        worklist::registerWorklistScreens();
        auto& s = session();
        s.gRevenueIdXR = "XR";
        s.gRevenueIdCT = "CT";
        s.gRightVerifyResult = true;
        s.gResultEdit = 2;
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        delete frmStatusPatientList_New::instance(false);
        VerifyFixture::TearDown();
    }

    // An out-patient request of yesterday, of the section's own tables.
    void givenYesterdaysRequest(const QString& num, const QString& revenue, const QString& requestTable,
                                const QString& item, const QString& exam)
    {
        const QDateTime at(Clock::now().date().addDays(-1), QTime(9, 15));
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
                  " Exam, RequestDate, DoctorID, Status, PatientType) VALUES (?, ?, 'H0002', 'O300', ?, ?, ?, ?,"
                  " 'DR005', 'X', 'O')",
                  {num, revenue, "C" + num, item, exam, at});
        db().exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
                                 " RequestDate) VALUES (?, ?, ?, ?, 'H0002', 'O300', 'DR005', ?)")
                      .arg(requestTable),
                  {num, "C" + num, item, exam, at});
    }

    frmStatusPatientList_New* openWorklist()
    {
        ui::openScreen("frmStatusPatientList_New");
        frmStatusPatientList_New* w = frmStatusPatientList_New::instance(false);
        if (!w)
            return nullptr;
        const QDate yesterday = Clock::now().date().addDays(-1);
        child<QDateEdit>(w, "dtSearchStartDate")->setDate(yesterday);
        child<QDateEdit>(w, "dtSearchEndDate")->setDate(yesterday);
        return w;
    }

    // The worklist searched again: the status its row shows ("" when not listed).
    static QString shownStatus(frmStatusPatientList_New* w, const QString& request)
    {
        w->Search();
        for (int i = 0; i < w->lines().rows().size(); ++i)
            if (w->lines().cell(i, 16) == request)
                return w->lines().cell(i, 2);
        return {};
    }

    // Selects the request's row and presses Select: the result window it opened.
    frmResultEntry* select(frmStatusPatientList_New* w, const QString& request)
    {
        w->Search();
        int line = -1;
        for (int i = 0; i < w->lines().rows().size(); ++i)
            if (w->lines().cell(i, 16) == request)
                line = i;
        if (line < 0) {
            ADD_FAILURE() << request.toStdString() << " is not listed";
            return nullptr;
        }
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            before.insert(top);
        child<QTableView>(w, "grdRequest")->selectRow(line);
        click(child<QPushButton>(w, "cmdSelectPatient"));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry*>(top); f && !before.contains(top) && f->isVisible()) {
                QApplication::setActiveWindow(f);
                return f;
            }
        ADD_FAILURE() << "no result window for " << request.toStdString() << ": "
                      << ui_->messages().join(" | ").toStdString();
        return nullptr;
    }

};

// Without the right to earlier work the worklist lists yesterday's
// out-patient request only while it is pending or its result was made
// today; each state it shows comes from what result entry saved.
TEST_F(ResultLifecycle, TheWorklistShowsEachStateResultEntrySaved)
{
    ASSERT_TRUE(logIn("drcruz", "secret"));
    session().gUserCode = "E4001";
    session().gAccessPrevResults = session().gRightAllPrevResults = false;
    givenYesterdaysRequest("2001", "XR", "RADIOLOGY..tbXRRequest", "XR001", "CHEST PA");
    frmStatusPatientList_New* w = openWorklist();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownStatus(w, "2001"), "Pending");

    // The draft.
    QPointer<frmResultEntry> f = select(w, "2001");
    ASSERT_TRUE(f);
    write(f, "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    click(f->cmdSave);
    EXPECT_EQ(ui_->messages().last(), "Draft result has been successfully saved!");
    f->close();
    EXPECT_EQ(shownStatus(w, "2001"), "Draft") << "listed through its result made today";

    // The verification, without an identity panel: the window closes.
    f = select(w, "2001");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdSaveVerify);
    EXPECT_TRUE(!f || !f->isVisible()) << ui_->messages().join(" | ").toStdString();
    EXPECT_FALSE(db().scalar("SELECT VerifyDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '2001'").isNull());
    EXPECT_EQ(shownStatus(w, "2001"), "Verified");

    // The print from the report window releases it.
    f = select(w, "2001");
    ASSERT_TRUE(f);
    printFromTheViewer();
    click(f->cmdPrint1);
    EXPECT_TRUE(shown.contains("Normal chest.")) << shown.toStdString();
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(shownStatus(w, "2001"), "Released");
}

// The worklist switches the program's section when it opens another
// section's row; a result window already open keeps its own: its save and
// its print stay with the request it shows.
TEST_F(ResultLifecycle, AResultWindowKeepsTheSectionItOpenedWith)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum, Active) VALUES"
              " ('CT', 'CT SCAN', '1', '11', '1'), ('XR', 'X-RAY', '2', '11', '1')");
    session().gUnifiedSections = true;
    session().gAccessPrevResults = session().gRightAllPrevResults = true;
    givenYesterdaysRequest("2001", "XR", "RADIOLOGY..tbXRRequest", "XR001", "CHEST PA");
    givenYesterdaysRequest("2002", "CT", "RADIOLOGY..tbCTRequest", "CT001", "CT BRAIN PLAIN");
    frmStatusPatientList_New* w = openWorklist();
    ASSERT_TRUE(w);
    click(child<QCheckBox>(w, "chkRevenues_1")); // CT ticked beside the X-ray section

    frmResultEntry* xray = select(w, "2001");
    ASSERT_TRUE(xray);
    frmResultEntry* ct = select(w, "2002");
    ASSERT_TRUE(ct);
    EXPECT_EQ(session().gSectionCode, "CTSCAN") << "opening the CT row switched the program's section";

    write(xray, "Clear lungs.");
    printFromTheViewer();
    click(xray->cmdPrint); // the draft saved and printed
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "2001"), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(count("RADIOLOGY..tbCTResult", "2001"), 0) << "never in another section's table";
    EXPECT_TRUE(shown.contains("X-RAY SECTION")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Clear lungs."));

    write(ct, "Normal brain.");
    click(ct->cmdSave);
    EXPECT_EQ(count("RADIOLOGY..tbCTResult", "2002"), 1);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "2002"), 0);
}

} // namespace
