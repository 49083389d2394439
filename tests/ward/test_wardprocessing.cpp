#include "../requests/requests_fixture.h"
#include "platform/db/procedures.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/inpatientgrid.h"
#include "requests/inpatientsave.h"
#include "ward/wardrequests.h"
#include "queue_fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace talvir::test {
namespace {

using namespace ward;

// A queue row of the given cells (column number, text).
QueueRow rowOf(std::initializer_list<std::pair<int, const char*>> cells)
{
    QueueRow r;
    r.cells = QStringList(34, QString());
    for (const auto& [column, text] : cells)
        r.cells[column] = QLatin1String(text);
    return r;
}

TEST(WardHandOver, WhichEntryFormWhatItGetsAndWhetherTheSectionSwitches)
{
    struct Case {
        const char* what;
        const char* patientType;
        const char* request;
        const char* sex;
        const char* civil;
        bool unified, byModality;
        const char* site;
        const char* form;
        const char* switchTo;
        const char* civilOption; // the option ticked; "" none
        const char* gender;
    };
    const Case cases[] = {
        {"admitted", "I", "XR260101", "M", "2", false, false, "", "frmInPatient", "", "optCivil_2", "Male"},
        {"out-patient", "O", "XR260103", "F", "1", false, false, "", "frmOutPatient", "", "optCivil_1", "Female"},
        {"lower-case i is no admission", "i", "XR260103", "M", "0", false, false, "", "frmOutPatient", "",
         "optCivil_0", "Male"},
        {"empty type", "", "XR260103", "m", "", false, false, "", "frmOutPatient", "", "optCivil_1", "Female"},
        {"unknown civil status ticks nothing", "I", "XR260101", "M", "6", false, false, "", "frmInPatient", "", "",
         "Male"},
        {"all sections by modality: another section's request", "I", "CT260101", "M", "3", true, true, "",
         "frmInPatient", "CT", "optCivil_3", "Male"},
        {"all sections, not by modality", "I", "CT260101", "M", "3", true, false, "", "frmInPatient", "",
         "optCivil_3", "Male"},
        {"the reason site never switches", "I", "CT260101", "M", "3", true, true, "ZTP", "frmInPatient", "",
         "optCivil_3", "Male"},
        {"all sections by modality: the current section's request", "O", "XR260103", "F", "2", true, true, "",
         "frmOutPatient", "", "optCivil_2", "Female"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.gSectionRevenueId = "XR";
        s.gUnifiedSections = c.unified;
        s.gReceiveRequestsByModality = c.byModality;
        s.gSiteCode = c.site;
        const QueueRow row = rowOf({{ColHospNum, "H000005"},
                                    {ColIdNum, "260002"},
                                    {ColLastName, "NAVARRO"},
                                    {ColItemID, "XR002"},
                                    {ColSex, c.sex},
                                    {ColCivilStatus, c.civil},
                                    {ColAge, "81"},
                                    {ColBirthDate, "09/09/1945"},
                                    {ColAdmDate, "12/12/2026 08:00 AM"},
                                    {ColRoom, "ICU-2"},
                                    {ColRemarks, "Bring oxygen"},
                                    {ColPatientType, c.patientType},
                                    {ColRequestNum, c.request},
                                    {ColRequestingNurse, "N1001"}});
        const HandOver h = handOverOf(row, s, PatientLookups{"C", "A260002 - X", "A260002", "X", "PHIC", ""});
        EXPECT_EQ(h.form, c.form);
        EXPECT_EQ(h.switchTo, c.switchTo);
        EXPECT_EQ(h.nurseRevenueId, QString(c.request).left(2));
        EXPECT_EQ(h.request.value("NursingRequest"), true);
        EXPECT_EQ(h.request.value("IdNum"), "260002");
        EXPECT_EQ(h.request.value("RequestingNurse"), "N1001");
        EXPECT_EQ(h.last.value("NursingRemarks"), "Bring oxygen");
        int ticked = 0;
        for (int i = 0; i < 6; ++i)
            if (h.fill.value(QStringLiteral("optCivil_%1.checked").arg(i)).toBool()) {
                ++ticked;
                EXPECT_EQ(QStringLiteral("optCivil_%1").arg(i), c.civilOption);
            }
        EXPECT_EQ(ticked, QString(c.civilOption).isEmpty() ? 0 : 1);
        EXPECT_EQ(h.fill.value("txtGender.text"), c.gender);
        EXPECT_EQ(h.fill.value("txtBirth.text"), "09/09/1945");
        if (h.form == u"frmInPatient") {
            EXPECT_EQ(h.request.value("ItemID"), "XR002");
            EXPECT_EQ(h.fill.value("txtAdmNo.text"), "260002");
            EXPECT_EQ(h.fill.value("txtAdmDate.text"), "12/12/2026");
            EXPECT_EQ(h.last.value("RoomClassID"), "C");
            EXPECT_TRUE(h.locked.contains("txtAdmNo"));
        } else {
            EXPECT_EQ(h.fill.value("txtOPDNo.text"), "260002");
            EXPECT_EQ(h.fill.value("txtRoomNo.text"), "OPD");
            EXPECT_EQ(h.fill.value("txtAccountNum.text"), "A260002");
            EXPECT_EQ(h.last.value("CashRequest"), false);
            EXPECT_TRUE(h.locked.contains("txtOPDNo"));
        }
    }
}

// An out-patient's OB ultrasound request is entered with OB ultrasound's
// revenue id current, whichever section the clerk works in; an admitted
// patient's, and other sections' requests, leave it as it is.
TEST(WardHandOver, AnOutPatientsObUltrasoundRequestIsEnteredUnderObUltrasound)
{
    Session s;
    s.gSectionRevenueId = "US";
    s.gRevenueIdOB = "WC";
    const struct {
        const char *type, *request, *revenue;
    } cases[] = {{"O", "WC260103", "WC"}, {"I", "WC260101", ""}, {"O", "US260103", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const QueueRow row = rowOf({{ColHospNum, "H000005"}, {ColIdNum, "O260002"}, {ColPatientType, c.type},
                                    {ColRequestNum, c.request}});
        EXPECT_EQ(handOverOf(row, s, PatientLookups{}).revenueFirst, c.revenue);
    }
}

class WardProcessing : public QueueFixture {
  protected:
    qint64 waiting(const char* requestNum)
    {
        return count("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = ?"
                     " AND ProcessDate IS NULL AND COALESCE(RECORDSTATUS, '') <> 'R'",
                     {requestNum});
    }
};

TEST_F(WardProcessing, AnAdmittedPatientsStatRequestIsHandedOverSavedAndLeavesTheQueue)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260102"));
    bool opened = false;
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        opened = true;
        auto* e = static_cast<frmInPatient*>(w);
        EXPECT_EQ(session().gNurseRequestRevenueId, "XR");
        EXPECT_EQ(e->txtAdmNo->text(), "260002");
        EXPECT_EQ(e->txtSname->text(), "NAVARRO");
        EXPECT_EQ(e->txtRoomNo->text(), "ICU-2");
        EXPECT_EQ(e->lblItemID->text(), "XR002");
        EXPECT_TRUE(e->findChild<QRadioButton*>("optCivil_3")->isChecked());
        EXPECT_EQ(e->txtGender->text(), "Male");
        for (const char* locked : {"txtHospNo", "txtAdmNo", "txtSname", "txtRoomNo", "txtAdmDate", "txtBirth"})
            EXPECT_FALSE(e->findChild<QWidget*>(locked)->isEnabled()) << locked;
        EXPECT_TRUE(e->chkStat->isChecked()); // the ward asked for it STAT
        // The remarks the ward wrote on this request.
        EXPECT_EQ(e->txtRemarks->toPlainText(), "Patient on a ventilator: portable film at the bedside, please.");
        QStringList codes;
        for (int line = 1; line <= e->lines(); ++line)
            codes << e->cell(line, requests::ColCode);
        EXPECT_TRUE(codes.contains("XR002"));
        EXPECT_FALSE(codes.contains("XR005")); // the admission's other request, processed on its own
        // Nothing leaves the queue before the save commits.
        EXPECT_EQ(waiting("XR260102"), 1);
        e->cmdSave_Click();
        EXPECT_EQ(e->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        return e->result();
    });
    f->cmdProcess_Click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(waiting("XR260102"), 0);
    EXPECT_EQ(waiting("XR260105"), 1);
    EXPECT_EQ(rowOf(*f, "XR260102"), -1);
    EXPECT_GE(rowOf(*f, "XR260101"), 0);
    EXPECT_TRUE(session().gNurseRequestRevenueId.isEmpty()); // handed over for that entry only
}

// The request processed is entered as the ward wrote it: its own reason,
// remarks and lines, not the admission's earlier request's reason nor the lines of the
// admission's other waiting request, which stays in the queue.
TEST_F(WardProcessing, TheRequestProcessedCarriesItsOwnReasonAndLines)
{
    session().gImagingReason = true;
    // An earlier request of the admission, processed with its reason, which
    // its entry also wrote as the admission's imaging reason.
    const QDateTime earlier = db().serverNow().addSecs(-3 * 3600);
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
              " ReferenceNum, StationID, Stat, Reason, RequestDate, ProcessDate) VALUES ('XR260100', '260002',"
              " 'H000005', 'XR', 'XR001', 'XR260100', 'ICU', 'N', 'Cough, r/o pneumonia', ?, ?)",
              {earlier, earlier.addSecs(600)});
    db().exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ImagingReason, UpdatedAt)"
              " VALUES ('260002', 'Cough, r/o pneumonia', ?)",
              {earlier.addSecs(600)});
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260105"));
    bool opened = false;
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        opened = true;
        auto* e = static_cast<frmInPatient*>(w);
        EXPECT_EQ(e->txtReason->toPlainText(), "Abdominal distension");
        // The ward wrote no remarks on it (only on its other request).
        EXPECT_TRUE(e->txtRemarks->toPlainText().isEmpty()) << e->txtRemarks->toPlainText().toStdString();
        QStringList codes;
        for (int line = 1; line <= e->lines(); ++line)
            if (!e->cell(line, requests::ColCode).trimmed().isEmpty())
                codes << e->cell(line, requests::ColCode);
        EXPECT_EQ(codes, QStringList{"XR005"});
        // The clerk empties the reason box: the save takes the ward's reason
        // for this request, never the earlier request's.
        e->txtReason->clear();
        e->cmdSave_Click();
        EXPECT_EQ(e->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        return e->result();
    });
    f->cmdProcess_Click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(waiting("XR260105"), 0);
    EXPECT_EQ(waiting("XR260102"), 1);
    EXPECT_EQ(db().scalar("SELECT ImagingReason FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = '260002'"
                          " AND ItemID = 'XR005'")
                  .toString(),
              "Abdominal distension");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = '260002' AND ItemID = 'XR002'"),
              0);
}

TEST_F(WardProcessing, AnOutPatientsRequestIsHandedOverSavedAndLeavesTheQueue)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260103"));
    bool opened = false;
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        opened = true;
        auto* e = static_cast<frmOutPatient*>(w);
        EXPECT_EQ(e->txtOPDNo->text(), "O260002");
        EXPECT_EQ(e->txtHospNo->text(), "H000003");
        EXPECT_EQ(e->txtRoomNo->text(), "OPD");
        EXPECT_EQ(e->txtAgeSex->text().section('/', 1), "Male");
        EXPECT_FALSE(e->txtOPDNo->isEnabled());
        EXPECT_EQ(waiting("XR260103"), 1);
        e->txtDoctorID->setText("DR005");
        e->txtDoctor->setText("REYES, MARIA");
        e->cmdSave_Click();
        EXPECT_EQ(e->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        return e->result();
    });
    f->cmdProcess_Click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(waiting("XR260103"), 0);
    EXPECT_EQ(rowOf(*f, "XR260103"), -1);
}

// The ward road fills in-patient entry's town, account and file number as
// the typed road shows them for the same patient: the town with or without
// its province, or no address; the account with its company ("A260002 -
// MEDICARD PHILIPPINES") or its number alone; the patient's file number.
TEST_F(WardProcessing, TheTownAndTheAccountShowAsTheTypedRoadShowsThem)
{
    const char* const boxes[] = {"txtTown", "txtAccountName", "txtFileNumber"};
    const auto shown = [&](QWidget* form) {
        QStringList texts;
        for (const char* box : boxes)
            texts << form->findChild<QLineEdit*>(box)->text();
        return texts;
    };
    struct Case {
        const char* name;
        QVariant town, province;
        bool company;
    };
    const Case cases[] = {
        {"a town and its province, an account with its company", "PASIG  ", " METRO MANILA", true},
        {"a town without a province", "MARIKINA", QVariant(), true},
        {"no address, an account without its company", QVariant(), QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("UPDATE PATIENT_DATA..tbMaster SET Town = ?, Province = ? WHERE HospNum = 'H000005'",
                  {c.town, c.province});
        if (!c.company)
            db().exec("DELETE FROM BUILD_FILE..tbCoCompany WHERE AccountNum = 'A260002'");
        QStringList ward;
        auto f = queue();
        f->chooseRow(rowOf(*f, "XR260102"));
        ui_->onModal("frmInPatient", [&](QWidget* w) {
            ward = shown(w);
            return int(QDialog::Rejected);
        });
        f->cmdProcess_Click();

        frmInPatient typed;
        typed.ensureLoaded();
        typed.txtSname->setText("navarro");
        typed.txtSname_Validate();
        ASSERT_EQ(typed.txtAdmNo->text(), "260002");
        const QStringList typedRoad = shown(&typed);
        EXPECT_EQ(ward, typedRoad);
        // Both roads show the account and the file number NAVARRO has.
        EXPECT_TRUE(typedRoad[1].startsWith("A260002")) << typedRoad[1].toStdString();
        EXPECT_FALSE(typedRoad[2].isEmpty());
    }
}

TEST_F(WardProcessing, AFailedSaveLeavesTheRequestPending)
{
    db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR260104'"); // no memo in the way
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260101"));
    const db::Procedure keep = *db::Procedures::find("RADIOLOGY..spRadio_SaveInCharges");
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        auto* e = static_cast<frmInPatient*>(w);
        db::Procedures::add("RADIOLOGY..spRadio_SaveInCharges",
                            db::Procedures::need("RADIOLOGY..spRadio_SaveInCharges"), [](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError("disk full"); });
        e->cmdSave_Click();
        db::Procedures::add("RADIOLOGY..spRadio_SaveInCharges", db::Procedures::need("RADIOLOGY..spRadio_SaveInCharges"), keep);
        EXPECT_NE(e->result(), QDialog::Accepted);
        return int(QDialog::Rejected); // the clerk closes it unsaved
    });
    f->cmdProcess_Click();
    EXPECT_EQ(waiting("XR260101"), 1);
    EXPECT_GE(rowOf(*f, "XR260101"), 0);
}

TEST_F(WardProcessing, AnEntryLineOfNoWardRequestClosesNone)
{
    // A clerk who opened the queue once enters the same exam from the main
    // window: the ward's request of it stays waiting.
    session().gFromPendingRequest = "1";
    requests::InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    e.lines[0].wardRef = QStringLiteral(""); // a typed line's empty cell
    requests::saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(waiting("XR260101"), 1);
}

TEST_F(WardProcessing, AllSectionsSwitchToTheRequestsSectionAndAnUnsavedRequestStays)
{
    auto& s = session();
    s.gUnifiedSections = true;
    s.gReceiveRequestsByModality = true;
    // NAVARRO's account takes CT charges here (the demo keeps him under cash
    // basis there, which refuses the request before its entry opens).
    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET OkeyCT = 1 WHERE IdNum = '260002'");
    auto f = queue();
    f->chooseRow(rowOf(*f, "CT260101"));
    QString sectionWhileOpen;
    ui_->onModal("frmInPatient", [&](QWidget*) {
        sectionWhileOpen = session().gSectionRevenueId;
        return int(QDialog::Rejected);
    });
    f->cmdProcess_Click();
    EXPECT_EQ(sectionWhileOpen, s.gRevenueIdCT);
    EXPECT_EQ(s.gSectionRevenueId, "XR") << "the clerk's section is back once the entry closes";
    EXPECT_EQ(s.gSectionCode, "XRAY");
    EXPECT_EQ(waiting("CT260101"), 1);
    EXPECT_GE(rowOf(*f, "CT260101"), 0);
}

// In all-sections mode, a ward request processed by its number brings its
// own lines alone: not the admission's other requests of its section, nor
// those of other sections, which stay waiting.
TEST_F(WardProcessing, AllSectionsModeBringsTheLinesOfTheRequestProcessedAlone)
{
    auto& s = session();
    s.gUnifiedSections = true;
    s.gReceiveRequestsByModality = false;
    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET OkeyCT = 1 WHERE IdNum = '260002'");
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260102"));
    QStringList codes;
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        auto* e = static_cast<frmInPatient*>(w);
        for (int line = 1; line <= e->lines(); ++line)
            if (!e->cell(line, requests::ColCode).trimmed().isEmpty())
                codes << e->cell(line, requests::ColCode);
        return int(QDialog::Rejected);
    });
    f->cmdProcess_Click();
    EXPECT_EQ(codes, QStringList{"XR002"});
    for (const char* other : {"XR260105", "CT260101"})
        EXPECT_EQ(waiting(other), 1) << other;
}

// All sections in one entry: the out-patient's waiting lines are priced each
// in its own section, and the clerk's section is back once they are.
TEST_F(WardProcessing, AnEntryLoadingAnotherSectionsLinesKeepsTheClerksSection)
{
    auto& s = session();
    s.gUnifiedSections = true;
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
              " ReferenceNum, StationID, Stat, RequestDate) VALUES ('CT260109', 'O260002', 'H000003', 'CT', 'CT001',"
              " 'CT260109', 'OPD', 'N', ?)",
              {db().serverNow()});
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260103"));
    QStringList loaded;
    QString sectionWhileOpen;
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        auto* e = static_cast<frmOutPatient*>(w);
        for (int line = 1; line <= e->lines(); ++line)
            loaded << e->cell(line, requests::ColCode) + "=" + e->cell(line, requests::ColPrice);
        sectionWhileOpen = session().gSectionRevenueId;
        return int(QDialog::Rejected);
    });
    f->cmdProcess_Click();
    EXPECT_EQ(loaded.filter(QRegularExpression("^CT001=[1-9]")).size(), 1) << loaded.join(" ").toStdString();
    EXPECT_EQ(sectionWhileOpen, "XR");
    EXPECT_EQ(s.gSectionRevenueId, "XR");
}

// A credit memo among the patient's waiting requests is never charged: the
// queue says to recognise it first and makes it the current row; once it is
// recognised the patient's other request is processed and charged.
TEST_F(WardProcessing, ACreditMemoInTheWayIsToBeRecognisedFirst)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260101"));
    int opened = 0;
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        ++opened;
        auto* e = static_cast<frmInPatient*>(w);
        e->cmdSave_Click();
        EXPECT_EQ(e->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        return e->result();
    });
    f->cmdProcess_Click();
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_TRUE(ui_->lastMessage()->text.contains("\"Recognize Credit Memo\""))
        << ui_->lastMessage()->text.toStdString();
    EXPECT_TRUE(ui_->lastMessage()->text.contains("XR260104"));
    ASSERT_TRUE(f->currentRequest());
    EXPECT_EQ(f->currentRequest()->cell(ColRequestNum), "XR260104");
    EXPECT_FALSE(f->cmdAccept->isHidden());
    EXPECT_EQ(waiting("XR260101"), 1);

    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    f->cmdAccept_Click();
    EXPECT_EQ(waiting("XR260104"), 0);
    const char* charged = "SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001' AND ItemID = 'XR001'";
    const qint64 before = count(charged);
    f->chooseRow(rowOf(*f, "XR260101"));
    f->cmdProcess_Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(waiting("XR260101"), 0);
    EXPECT_EQ(count(charged), before + 1);
}

TEST_F(WardProcessing, AtTheReasonSiteARequestWithoutAReasonIsNotProcessed)
{
    session().gSiteCode = "ZTP";
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET Reason = ' X ' WHERE RequestNum = 'XR260101'");
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET Reason = NULL WHERE RequestNum = 'XR260103'");
    int opened = 0;
    ui_->onModal("frmInPatient", [&](QWidget*) { return ++opened, int(QDialog::Rejected); });
    ui_->onModal("frmOutPatient", [&](QWidget*) { return ++opened, int(QDialog::Rejected); });
    auto f = queue();
    for (const char* request : {"XR260101", "XR260103"}) {
        SCOPED_TRACE(request);
        f->chooseRow(rowOf(*f, request));
        f->cmdProcess_Click();
        EXPECT_EQ(opened, 0);
        EXPECT_FALSE(f->fraMsg->isHidden());
        EXPECT_TRUE(f->lblMsg->text().startsWith("No chief complaint or purpose of request is indicated."));
        EXPECT_FALSE(f->grdRequest->isEnabled());
        EXPECT_FALSE(f->cmdProcess->isEnabled());
        EXPECT_FALSE(f->cmdCancelRequest->isEnabled());
        f->cmdOk->click();
        EXPECT_TRUE(f->fraMsg->isHidden());
        EXPECT_TRUE(f->grdRequest->isEnabled());
    }
    // A reason of two characters or more opens the entry form.
    f->chooseRow(rowOf(*f, "XR260102"));
    f->cmdProcess_Click();
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace talvir::test
