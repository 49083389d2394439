#include "common/modfunc_reports.h"
#include "platform/db/procedures.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "platform/ui/screens.h"
#include "ward/discharge.h"
#include "ward/frmclearpatient.h"
#include "ward/frmdischargenotice.h"
#include "ward_fixture.h"
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class Discharge : public WardFixture {
  protected:
    int clearances(const QString& idNum)
    {
        return db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = ?", {idNum}).toInt();
    }
    int clearanceLogs(const QString& idNum)
    {
        return db()
            .scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks = ?",
                    {"SAVE CLEARANCE OF PATIENT; IDNUM:" + idNum})
            .toInt();
    }
    // Opens the clearance of the admission; the handler acts on the form.
    void openClearance(const QString& idNum, std::function<void(ward::frmClearPatient*)> act)
    {
        ui_->onModal("frmClearPatient", [act](QWidget* w) {
            act(static_cast<ward::frmClearPatient*>(w));
            return 0;
        });
        ui::ScreenCall call;
        call.handOver = {{"IdNum", idNum}};
        ui::openScreen("frmClearPatient", call);
    }
    QTreeWidgetItem* itemOf(QTreeWidget* list, const QString& idNum)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == idNum)
                return list->topLevelItem(i);
        ADD_FAILURE() << "no notice of " << idNum.toStdString();
        return nullptr;
    }
};

// The list marks the cleared notice, refuses a patient with a pending request
// and hands back one without.
TEST_F(Discharge, NoticesRefuseAPendingPatientAndHandBackAClearOne)
{
    int refusals = 0;
    ui_->onModal("frmDischargeNotice", [&](QWidget* w) {
        auto* list = child<QTreeWidget>(w, "lvwRequest");
        EXPECT_EQ(list->topLevelItemCount(), 4);
        EXPECT_EQ(list->headerItem()->text(4), "Notice Time");
        auto* pending = itemOf(list, "260001");
        EXPECT_EQ(pending->text(0), "SANTOS, JUAN PEREZ");
        EXPECT_EQ(pending->text(3), "R. DIZON");
        list->setCurrentItem(pending);
        click(child<QPushButton>(w, "cmdSelect"));
        refusals = int(ui_->messages().size());
        EXPECT_EQ(w->property("Valid").toBool(), false);
        EXPECT_EQ(lastMessage(), ward::pendingNoticeMessage());
        EXPECT_EQ(ui_->lastMessage()->title, "With Pending");
        list->setCurrentItem(itemOf(list, "260004"));
        pressKey(list, Qt::Key_Return);
        return 1;
    });
    ui::ScreenCall call;
    call.readBack = {"Valid", "IdNum"};
    ui::openScreen("frmDischargeNotice", call);
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(call.reply.value("Valid").toBool());
    EXPECT_EQ(call.reply.value("IdNum").toString(), "260004");

    const auto notices = ward::loadDischargeNotices(db(), "XR");
    for (const auto& n : notices)
        EXPECT_EQ(n.cleared(), n.idNum == "260005") << n.idNum.toStdString();
    // A ward request waiting in the section counts as pending, and so does nothing elsewhere.
    EXPECT_TRUE(ward::hasPendingForDischarge(db(), "260002", "XR"));
    EXPECT_FALSE(ward::hasPendingForDischarge(db(), "260002", "MR"));
    EXPECT_FALSE(ward::hasPendingForDischarge(db(), "NO SUCH", "XR"));
}

// Clearing writes the three sections' clearances and the business log, under
// the logged-in user, with an apostrophe of the remark kept as a backquote.
TEST_F(Discharge, ClearingWritesEverySectionAndTheLog)
{
    openClearance("260004", [&](ward::frmClearPatient* f) {
        EXPECT_EQ(child<QLineEdit>(f, "txtSname")->text(), "FLORES");
        EXPECT_EQ(child<QLineEdit>(f, "txtRoomNo")->text(), "PICU-1");
        EXPECT_EQ(child<QLineEdit>(f, "txtClearDate")->text(), "For clearing");
        EXPECT_EQ(child<QLineEdit>(f, "txtClearedBy")->text(), "(E1001) SYSTEM ADMINISTRATOR");
        // View Charges shows the patient's ledger.
        click(child<QPushButton>(f, "cmdView"));
        EXPECT_EQ(ui_->modalCount("frmReport"), 1);
        EXPECT_TRUE(ui_->errors().empty());
        typeInto(child<QLineEdit>(f, "txtClearRemarks"), "pt's films released");
        click(child<QPushButton>(f, "cmdSave"));
    });
    EXPECT_EQ(lastMessage(), "Patient has been cleared for discharge.");
    const db::Result rows = db().query("SELECT RevenueID, UserID, ClearRemarks FROM RADIOLOGY..tbDischargeClearance"
                                       " WHERE IdNum = '260004' ORDER BY RevenueID");
    ASSERT_EQ(rows.size(), 3);
    QStringList codes;
    for (const auto& r : rows) {
        codes << r.text("RevenueID");
        EXPECT_EQ(r.text("UserID"), "E1001");
        EXPECT_EQ(r.text("ClearRemarks"), "PT`S FILMS RELEASED");
    }
    EXPECT_EQ(codes, (QStringList{"CT", "US", "XR"}));
    EXPECT_EQ(clearanceLogs("260004"), 1);
    EXPECT_TRUE(actionLog().contains("Open Clear Patient Form; Click Save discharge clearance of H000006; "
                                     "Exit Clear Patient Form; "))
        << actionLog().toStdString();
}

// View Charges shows the patient ledger of the visit: the statement-of-account
// row in fourteen values by position, and every radiology line charged to
// the visit (SANTOS's demo charges, one cancelled since) with its balance. A
// visit without that row still shows its lines, the patient values and kind
// empty.
TEST_F(Discharge, ViewChargesShowsThePatientLedgerOfTheVisit)
{
    QStringList texts, captions;
    std::vector<QVariantList> values;
    ui_->onModal("frmReport", [&](QWidget* w) {
        texts << reports::plainText(ModFunc::gReport->document());
        captions << w->windowTitle();
        // The printed ledger to look at, where screenshots are taken.
        if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty() && texts.size() == 1)
            reports::writePdf(ModFunc::gReport->document(), dir + QStringLiteral("/PatientLedger.pdf"));
        QVariantList v;
        for (int i = 0; i < ModFunc::gReport->parameterCount(); ++i)
            v << ModFunc::gReport->parameterValue(i).value_or(QVariant());
        values.push_back(v);
        return 0;
    });
    auto& s = session();
    s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
    s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
    openClearance("260001", [](ward::frmClearPatient* f) { click(child<QPushButton>(f, "cmdView")); });
    ASSERT_EQ(texts.size(), 1) << ui_->messages().join("; ").toStdString();
    EXPECT_TRUE(ui_->errors().empty());
    EXPECT_EQ(captions[0], "Patient Ledger");
    const QVariantList& v = values[0];
    ASSERT_EQ(v.size(), 14);
    EXPECT_EQ(v[0].toString(), "I");
    EXPECT_EQ(v[1].toString(), "260001");
    EXPECT_EQ(v[2].toString(), s.gHospitalName);
    EXPECT_EQ(v[3].toString(), s.gHospitalAddress);
    EXPECT_EQ(v[5].toString(), "SANTOS, JUAN PEREZ");
    EXPECT_EQ(v[10].toString(), "H000001");
    EXPECT_EQ(v[13].toString(), "301-A");
    for (int blank : {4, 6, 7})
        EXPECT_TRUE(v[blank].toString().isEmpty()) << blank;
    // The visit's lines and their totals as charged: every line a debit, the cancelled one also a credit.
    const auto amount = [this](const char* which) {
        const double value = db().scalar(QStringLiteral("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge"
                                                        " WHERE IdNum = '260001'%1").arg(QLatin1String(which)))
                                 .toDouble();
        return QLocale(QLocale::English).toString(value, 'f', 2);
    };
    const QString debits = amount(""), credits = amount(" AND CancelDate IS NOT NULL"),
                  balance = amount(" AND CancelDate IS NULL");
    EXPECT_EQ(credits, "75.00");
    for (const QString& shown : {s.gHospitalName, s.gHospitalAddress, QStringLiteral("PATIENT LEDGER"), QStringLiteral("SANTOS, JUAN PEREZ"),
                                 QStringLiteral("CHEST PA"), QStringLiteral("SKULL SERIES"),
                                 QStringLiteral("LUMBOSACRAL APL"), QStringLiteral("TOTAL ") + debits,
                                 QStringLiteral("BALANCE ") + balance})
        EXPECT_TRUE(texts[0].simplified().contains(shown)) << shown.toStdString() << "\n" << texts[0].toStdString();

    ASSERT_TRUE(ward::viewPatientLedger(db(), "H999999", "260001"));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(values[1][0].toString().isEmpty());
    EXPECT_TRUE(values[1][5].toString().isEmpty());
    EXPECT_FALSE(texts[1].contains("SANTOS"));
    EXPECT_TRUE(texts[1].simplified().contains(QStringLiteral("BALANCE ") + balance)) << texts[1].toStdString();
}

// A pending request or ward request of any section the clearance is written
// for stops it, whatever the current section; nothing is written.
TEST_F(Discharge, ClearanceIsRefusedForAPendingRequestInAnotherSection)
{
    const struct {
        const char* what;
        const char* sql;
        bool refused;
    } cases[] = {
        {"a CT request without a result",
         "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam, Status, swfin)"
         " VALUES ('T1', 'CT', 'H000006', '260004', 'CT001', 'CRANIAL CT SCAN PLAIN', 'X', 'X')",
         true},
        {"an ultrasound ward request",
         "INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID)"
         " VALUES ('T2', '260004', 'H000006', 'US', 'US001')",
         true},
        {"a cancelled CT request",
         "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam, Status, swfin)"
         " VALUES ('T3', 'CT', 'H000006', '260004', 'CT001', 'CRANIAL CT SCAN PLAIN', 'X', 'C')",
         false},
        {"an MRI request, a section the clearance is not written for",
         "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam, Status, swfin)"
         " VALUES ('T4', 'MR', 'H000006', '260004', 'MR001', 'MRI BRAIN', 'X', 'X')",
         false},
    };
    for (const auto& c : cases) {
        db().exec("DELETE FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = '260004'");
        db().exec("DELETE FROM BUILD_FILE..tbLogUserUpdate");
        db().exec("DELETE FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum LIKE 'T%'");
        db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum LIKE 'T%'");
        db().exec(c.sql);
        ui_->clear();
        openClearance("260004", [](ward::frmClearPatient* f) { click(child<QPushButton>(f, "cmdSave")); });
        EXPECT_EQ(clearances("260004"), c.refused ? 0 : 3) << c.what;
        EXPECT_EQ(clearanceLogs("260004"), c.refused ? 0 : 1) << c.what;
        EXPECT_EQ(lastMessage(), c.refused ? ward::pendingClearanceMessage()
                                           : QString("Patient has been cleared for discharge."))
            << c.what;
        // The rules refuse as the form does, naming the section.
        if (c.refused) {
            const auto outcome = ward::clearForDischarge(db(), "260004", "");
            EXPECT_FALSE(outcome.cleared) << c.what;
            EXPECT_FALSE(outcome.pendingSection.isEmpty()) << c.what;
            EXPECT_EQ(clearances("260004"), 0) << c.what;
        }
    }
}

// From every other section the clearance is checked and written for the
// same sections: X-ray, CT, ultrasound and the section's own, whose notice
// then shows it cleared and whose Save cannot be repeated.
TEST_F(Discharge, EverySectionChecksAndClearsItsOwnClearanceToo)
{
    const struct {
        const char *code, *revenueId, *exam;
    } sections[] = {
        {"MRI", "MR", "MR001"}, {"MAMMO", "MM", "MM001"}, {"OBULTRA", "WC", "WC001"}, {"NUCLEAR", "NU", "NU001"}};
    for (const auto& sec : sections) {
        SCOPED_TRACE(sec.code);
        db().exec("DELETE FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = '260004'");
        db().exec("DELETE FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = 'T9'");
        auto& s = session();
        s.gSectionCode = sec.code;
        s.gSectionRevenueId = sec.revenueId;
        // The section's own pending request stops the clearance.
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
                  " Status, swfin) VALUES ('T9', ?, 'H000006', '260004', ?, 'EXAM', 'X', 'X')",
                  {sec.revenueId, sec.exam});
        ui_->clear();
        openClearance("260004", [](ward::frmClearPatient* f) { click(child<QPushButton>(f, "cmdSave")); });
        EXPECT_EQ(lastMessage(), ward::pendingClearanceMessage());
        EXPECT_EQ(clearances("260004"), 0);
        db().exec("DELETE FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = 'T9'");

        ui_->clear();
        openClearance("260004", [](ward::frmClearPatient* f) { click(child<QPushButton>(f, "cmdSave")); });
        EXPECT_EQ(lastMessage(), "Patient has been cleared for discharge.");
        QStringList codes;
        for (const auto& r : db().query("SELECT RevenueID FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = '260004'"
                                        " ORDER BY RevenueID"))
            codes << r.text("RevenueID");
        QStringList expected{"CT", "US", "XR", sec.revenueId};
        expected.sort();
        EXPECT_EQ(codes, expected);
        // The section's notice shows it cleared; a second clearance is refused.
        bool cleared = false;
        for (const auto& n : ward::loadDischargeNotices(db(), sec.revenueId))
            cleared = cleared || (n.idNum == "260004" && n.cleared());
        EXPECT_TRUE(cleared);
        EXPECT_TRUE(ward::clearForDischarge(db(), "260004", "AGAIN").alreadyCleared);
        openClearance("260004",
                      [](ward::frmClearPatient* f) { EXPECT_FALSE(child<QPushButton>(f, "cmdSave")->isEnabled()); });
    }
    EXPECT_EQ(clearanceLogs("260004"), 4);
}

// The clearances and the log are one transaction: a log that cannot be
// written takes the clearances with it, and the clerk is told.
TEST_F(Discharge, AFailedLogLeavesNoClearance)
{
    const QString name = "BUILD_FILE..spBuild_LogUserUpdate";
    bool rowLocked = false;
    db::Need need;
    const db::Procedure original = *db::Procedures::find(name, &rowLocked, &need);
    db::Procedures::add(name, need, [](db::Database&, const db::ProcArgs&) -> db::Result {
        throw db::DbError("the log is full");
    });
    struct Restore {
        QString name;
        db::Procedure p;
        bool rowLocked;
        db::Need need;
        ~Restore()
        {
            rowLocked ? db::Procedures::addRowLocked(name, need, p) : db::Procedures::add(name, need, p);
        }
    } restore{name, original, rowLocked, need};

    openClearance("260004", [](ward::frmClearPatient* f) { click(child<QPushButton>(f, "cmdSave")); });
    EXPECT_EQ(clearances("260004"), 0);
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors()[0].text.contains("nothing of it was written")) << ui_->errors()[0].text.toStdString();
}

// A patient cleared before is shown with that clearance and cannot be cleared again.
TEST_F(Discharge, AClearedPatientIsShownReadOnly)
{
    openClearance("260005", [&](ward::frmClearPatient* f) {
        EXPECT_NE(child<QLineEdit>(f, "txtClearDate")->text(), "For clearing");
        EXPECT_FALSE(child<QLineEdit>(f, "txtClearDate")->text().isEmpty());
        EXPECT_EQ(child<QLineEdit>(f, "txtClearedBy")->text(), "E1002");
        EXPECT_EQ(child<QLineEdit>(f, "txtClearRemarks")->text(), "NO PENDING EXAMS");
        EXPECT_TRUE(child<QLineEdit>(f, "txtClearRemarks")->isReadOnly());
        EXPECT_FALSE(child<QPushButton>(f, "cmdSave")->isEnabled());
        EXPECT_EQ(child<QPushButton>(f, "cmdIgnore")->text(), "&Close");
        f->cmdSave_Click();
    });
    EXPECT_EQ(clearanceLogs("260005"), 0);
    // The rules refuse a second clearance too.
    const auto outcome = ward::clearForDischarge(db(), "260005", "AGAIN");
    EXPECT_TRUE(outcome.alreadyCleared);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbDischargeClearance WHERE ClearRemarks = 'AGAIN'").toInt(),
              0);
}

// The clearance is written in the name of the connection's user, or of the
// administrator a prompt proved on it: a workstation where nobody is logged
// in, or whose user names another, clears nothing, by the rules or directly.
TEST_F(Discharge, AClearanceWithoutAUserOrInAnotherUsersNameIsRefused)
{
    auto nobody = db::Database::open(config_);
    auto filmroom = connectAs("E1007"); // the session's rules name E1001, its user
    const std::pair<db::Database*, const char*> refused[] = {{nobody.get(), "nobody logged in"},
                                                             {filmroom.get(), "the film room's clerk as E1001"}};
    for (const auto& [d, what] : refused) {
        EXPECT_THROW(ward::clearForDischarge(*d, "260004", "OK"), db::NoRightError) << what;
        EXPECT_THROW(d->call("Radiology..spRadio_ClearPatientForDischarge", {"260004", "XR", "E1001", "OK"}),
                     db::NoRightError)
            << what;
        EXPECT_EQ(clearances("260004"), 0) << what;
        EXPECT_EQ(clearanceLogs("260004"), 0) << what;
    }
    // In his own name, and in that of the administrator he proved.
    filmroom->call("Radiology..spRadio_ClearPatientForDischarge", {"262001", "XR", "E1007", "OWN"});
    EXPECT_EQ(clearances("262001"), 1);
    filmroom->setProvedApprover("E1001");
    EXPECT_TRUE(ward::clearForDischarge(*filmroom, "260004", "OK").cleared);
    EXPECT_EQ(clearances("260004"), 3);
}

// With the log-in confirmation on, the clearance carries the approver's code.
TEST_F(Discharge, TheApproverClearsWhenTheSectionAsksForOne)
{
    session().gLoginID = true;
    session().gApproverCode = "E1004";
    ward::clearForDischarge(db(), "260004", "OK");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = '260004'"
                          " AND UserID = 'E1004'")
                  .toInt(),
              3);
    EXPECT_EQ(db().scalar("SELECT UserID FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks ="
                          " 'SAVE CLEARANCE OF PATIENT; IDNUM:260004'")
                  .toString(),
              "E1004");
}

} // namespace
