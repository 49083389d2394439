#include "common/modfunc_reports.h"
#include "entryforms_fixture.h"
#include "lookups/storedprocs.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "platform/ui/screens.h"
#include "platform/ui/scriptedui.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/inpatient.h"
#include "requests/inpatientgrid.h"
#include "requests/inpatientscreens.h"
#include "support/otherwriters.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

using InPatientForm = EntryFormsFixture;

TEST(InPatientGrid, ColumnsFollowTheContractOfTheWaitingRequests)
{
    EntryGridModel m(inPatientColumns(false));
    EXPECT_EQ(m.columnCount(), 41);
    EXPECT_EQ(m.headerData(ColDept, Qt::Horizontal), "Dept.");
    EXPECT_EQ(m.headerData(ColStat, Qt::Horizontal), "Stat");
    EXPECT_EQ(m.headerData(ColHighestMarkUp, Qt::Horizontal), "Highest Mark-up Limit");
    EXPECT_EQ(m.headerData(0, Qt::Vertical), ""); // a blank fixed column, no line numbers
    // A loaded line fills the columns from column 1 on.
    QStringList values;
    for (int c = 1; c <= 40; ++c)
        values << QString::number(c);
    m.appendLoaded(values);
    m.setLineValue(1, "statChosen", true);
    EXPECT_EQ(m.cell(1, ColDept), "1");
    EXPECT_EQ(m.cell(1, ColNurseRequestRef), "30");
    EXPECT_EQ(m.cell(1, ColStat), "40");
    // The grid keeps a line to type into, and a removed line's values go with it.
    m.removeLine(1);
    EXPECT_EQ(m.lines(), 1);
    EXPECT_TRUE(m.cell(1, ColCode).isEmpty());
    EXPECT_FALSE(m.lineValue(1, "statChosen").isValid());

    // Only Dept., Code, Price, Quantity and Stat take the editor; the film
    // column only while films are entered per line.
    for (int c = 1; c < 41; ++c)
        EXPECT_EQ(m.locked(c), !(c == 1 || c == 2 || c == 4 || c == 5 || c == 40)) << c;
    EXPECT_FALSE(inPatientColumns(true)[ColEnterFilm].locked);
    EXPECT_EQ(inPatientColumns(false)[ColEnterFilm].width, 0);
    EXPECT_EQ(inPatientColumns(true)[ColEnterFilm].width, 500);
    EXPECT_EQ(m.filter(ColCode, u'x'), QChar(u'X'));
    EXPECT_TRUE(m.filter(ColQuantity, u'a').isNull());
    EXPECT_EQ(m.filter(ColPrice, u'.'), QChar(u'.'));
    EXPECT_TRUE(m.filter(ColPrice, u'-').isNull());
    EXPECT_EQ(filterKey(KeyFilter::Signed, u'-'), QChar(u'-'));
}

TEST_F(InPatientForm, AnAdmittedPatientsExamsArePricedMarkedUpSavedAndLogged)
{
    auto f = santosForm();
    EXPECT_EQ(f->txtSname->text(), "SANTOS");
    EXPECT_EQ(f->txtAdmNo->text(), "260001");
    EXPECT_EQ(f->txtHospNo->text(), "H000001");
    EXPECT_EQ(f->txtRoomNo->text(), "301-A");
    EXPECT_EQ(f->txtDoctorID->text(), "DR005"); // the attending doctor
    EXPECT_EQ(f->roomClassID(), "A");
    EXPECT_EQ(f->txtGender->text(), "Male");

    f->enterText(1, ColCode, "xr001");
    EXPECT_EQ(f->cell(1, ColCode), "XR001");
    EXPECT_EQ(f->cell(1, ColExam), "CHEST PA");
    EXPECT_EQ(f->cell(1, ColPrice), "350.00");
    EXPECT_EQ(f->cell(1, ColQuantity), "1");
    EXPECT_EQ(f->cell(1, ColAmount), "350.00");
    EXPECT_EQ(f->cell(1, ColStat), "Routine");
    f->enterText(2, ColCode, "XR004");
    f->enterText(2, ColQuantity, "0"); // a quantity of 0 counts as 1
    EXPECT_EQ(f->cell(2, ColQuantity), "1");
    EXPECT_EQ(f->txtTotal->text(), "960.00");
    // STAT on the whole request: the section's "+ 100" once per line.
    f->chkStat->setChecked(true);
    EXPECT_EQ(f->cell(1, ColAmount), "450.00");
    EXPECT_EQ(f->cell(1, ColStat), "+  100");
    // The clerk reads what STAT adds; the line keeps the text it saves.
    EXPECT_EQ(f->grdTable->model()->index(0, ColStat).data().toString(), "Stat (+100.00)");
    EXPECT_EQ(f->txtTotal->text(), "1160.00");
    f->chkStat->setChecked(false);
    // One line's Stat choice stays with that line.
    f->chooseRateType(2, "Stat");
    EXPECT_EQ(f->cell(2, ColAmount), "710.00");
    f->InitMarkUps();
    EXPECT_EQ(f->cell(2, ColAmount), "710.00");
    EXPECT_EQ(f->cell(1, ColAmount), "350.00");
    // The same exam again is refused and its cell emptied.
    f->enterText(3, ColCode, "XR001");
    EXPECT_EQ(ui_->lastMessage()->text, "Exam already selected.");
    EXPECT_TRUE(f->cell(3, ColCode).isEmpty());
    // Bad input: letters never reach a quantity; an unknown code adds nothing.
    f->enterText(3, ColCode, "ZZ999");
    EXPECT_TRUE(f->cell(3, ColExam).isEmpty());
    EXPECT_TRUE(f->cell(3, ColCode).isEmpty());

    const qint64 before = slipCounter("XRAY");
    f->cmdSave_Click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const QString slip = QStringLiteral("C%1X").arg(before);
    EXPECT_TRUE(ui_->messages().join("|").contains("Saving completed...ChargeSlip No. : " + slip));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}), 2);
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}).toDouble(), 1060);
    EXPECT_EQ(db().scalar("SELECT PriorityText FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = ? AND"
                          " ItemID = 'XR004'",
                          {slip})
                  .toString(),
              "+  100");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE ?",
                    {"%SAVE IN-PATIENT REQUEST%H000001%260001%"}),
              1);
}

TEST_F(InPatientForm, AFailedSaveKeepsWhatWasTypedAndConsumesNoNumber)
{
    auto f = santosForm();
    f->enterText(1, ColCode, "XR001");
    // A doctor's fee after the exam: its table is gone, so the save fails midway.
    f->enterText(2, ColDept, "MD");
    pressKey(f->txtEntry, Qt::Key_Escape); // the fee's cells written as a loaded line's
    f->model().setCell(2, ColCode, "DR005");
    f->model().setCell(2, ColExam, "DR. REYES, MARIA");
    f->model().setCell(2, ColQuantity, "1");
    f->model().setCell(2, ColAmount, "500.00");
    db().ddl("DROP TABLE RADIOLOGY..tbRadioDoctorFee");
    const qint64 before = slipCounter("XRAY");
    const qint64 chargedBefore = charges("260001");
    f->cmdPrint_Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(slipCounter("XRAY"), before);
    EXPECT_EQ(charges("260001"), chargedBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE ItemID = 'XR001' AND IdNum = '260001'"
                    " AND RefNum = ?",
                    {QStringLiteral("C%1X").arg(before)}),
              0);
    EXPECT_TRUE(ui_->messages().join("|").contains("The request was not saved; nothing of it was written."));
    EXPECT_EQ(f->cell(1, ColCode), "XR001");
    EXPECT_EQ(f->cell(2, ColAmount), "500.00");
    EXPECT_EQ(f->txtAdmNo->text(), "260001");
}

TEST_F(InPatientForm, ClosedAccountsAndCashBasisAreRefused)
{
    // Billed yesterday: the account is closed and the form ends.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = '260001'",
              {StoredProcs::GetServerDate().addDays(-1)});
    auto f = santosForm();
    EXPECT_EQ(ui_->lastMessage()->text, "Cannot post charges. The patient's account has been already closed. Please "
                                        "contact billing for further instructions.");
    EXPECT_EQ(f->result(), QDialog::Rejected);

    // Billed tomorrow: open. X-ray placed on cash basis: nothing can be saved.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = '260001'",
              {StoredProcs::GetServerDate().addDays(1)});
    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET OkeyXRay = 0 WHERE IdNum = '260001'");
    auto g = santosForm();
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Cannot post charges because the patient has been placed under"));
    EXPECT_FALSE(g->cmdSave->isEnabled());
    EXPECT_FALSE(g->cmdPrint->isEnabled());
}

// Close asks "Request not saved. Exit anyway?" only where lines typed would
// be lost: not for a patient found with no line, nor on a cash-basis account
// whose Save and Save/Print are off.
TEST_F(InPatientForm, CloseAsksOnlyWhereLinesTypedWouldBeLost)
{
    const auto closes = [this](frmInPatient& f) {
        ui_->clear();
        int closed = 0;
        QObject::connect(&f, &QDialog::finished, [&] { ++closed; });
        click(f.cmdClose); // No is the default answer
        return std::pair{closed == 1, ui_->messages()};
    };
    auto empty = santosForm();
    EXPECT_EQ(closes(*empty), std::pair(true, QStringList()));
    auto typed = santosForm();
    typed->enterText(1, ColCode, "XR001");
    EXPECT_EQ(closes(*typed), std::pair(false, QStringList{"Request not saved. Exit anyway?"}));

    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET OkeyXRay = 0 WHERE IdNum = '260001'");
    auto cash = santosForm();
    ASSERT_FALSE(cash->cmdSave->isEnabled());
    cash->enterText(1, ColCode, "XR001");
    EXPECT_EQ(closes(*cash), std::pair(true, QStringList()));
}

TEST_F(InPatientForm, AZeroPricedExamIsClearedAndTheDoctorIsRequired)
{
    auto f = santosForm();
    f->setRoomClassID("Z"); // a room class without a rate letter prices at 0
    f->enterText(1, ColCode, "XR002");
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Cannot process Zero Amount. CHEST PA/LATERAL"));
    EXPECT_TRUE(f->cell(1, ColCode).isEmpty());
    EXPECT_TRUE(f->cell(1, ColPrice).isEmpty());

    f->setRoomClassID("A");
    f->enterText(1, ColCode, "XR002");
    f->txtDoctorID->clear();
    f->cmdSave_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Please enter patient's requesting doctor");
    EXPECT_NE(f->result(), QDialog::Accepted);
}

TEST_F(InPatientForm, TheReasonIsMandatoryWhenTheSectionAsksForIt)
{
    session().gImagingReason = true;
    db().exec("DELETE FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = '260001'");
    auto f = santosForm();
    f->enterText(1, ColCode, "XR001");
    f->txtReason->clear();
    f->cmdPrint_Click();
    EXPECT_FALSE(f->fraMsg->isHidden());
    EXPECT_TRUE(f->lblWarningMsg->text().startsWith("No chief complaint or purpose of request is indicated."));
    EXPECT_NE(f->result(), QDialog::Accepted);
    f->cmdOk->click();
    EXPECT_TRUE(f->fraMsg->isHidden());
    // Save asks the same; its OK gives back the grid and both save buttons,
    // with the line typed.
    click(f->cmdSave);
    EXPECT_FALSE(f->fraMsg->isHidden());
    EXPECT_NE(f->result(), QDialog::Accepted);
    click(f->cmdOk);
    EXPECT_TRUE(f->fraMsg->isHidden());
    EXPECT_TRUE(f->grdTable->isEnabled());
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->cmdPrint->isEnabled());
    EXPECT_EQ(f->cell(1, ColCode), "XR001");
    // A reason typed is kept with the admission's history and the save goes on.
    f->txtReason->setPlainText("Fever and the patient's cough"); // an apostrophe is kept as typed
    f->txtSurgical->setPlainText("NONE");
    f->cmdPrint_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar("SELECT ImagingReason FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = '260001'").toString(),
              "Fever and the patient's cough");
}

TEST_F(InPatientForm, OpensByNameFromTheMainWindow)
{
    registerInPatientScreens();
    EXPECT_TRUE(ui::isScreenRegistered("frmInPatient"));
    bool opened = false;
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        opened = w->findChild<QTableView*>("grdTable") != nullptr;
        return 0;
    });
    ui::openScreen("frmInPatient");
    EXPECT_TRUE(opened);
}

// Pictures of the form for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(InPatientForm, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    auto f = santosForm();
    f->txtReason->setPlainText("Cough and fever for two weeks");
    f->txtSurgical->setPlainText("NONE");
    f->show();
    f->enterText(1, ColCode, "XR001");
    f->enterText(2, ColCode, "XR004");
    f->enterText(2, ColQuantity, "2");
    f->chooseRateType(2, "Stat");
    f->chkHoliday->setChecked(true);
    settleForGrab();
    f->grab().save(dir + "/inpatient-01-priced.png");
    // The slips Save/Print shows, as PDF files to turn into pictures.
    int n = 0;
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(),
                          dir + QStringLiteral("/inpatient-%1-slip.pdf").arg(++n + 1, 2, 10, QChar(u'0')));
        return 0;
    });
    f->cmdPrint_Click();
    f->hide();
}

} // namespace

namespace {

// A saved slip as the report prints it.
QString printedSlip(ui::ScriptedUi& scripted, const std::function<void()>& print)
{
    QStringList printed;
    scripted.onModal("frmReport", [&](QWidget*) {
        printed << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    print();
    return printed.join("\n=====\n");
}

TEST_F(InPatientForm, SavePrintShowsTheSlipsOfTheSavedLinesInEntryOrder)
{
    auto f = santosForm();
    int line = 0;
    for (const char* code : {"XR004", "XR001", "XR005", "XR003", "XR002"})
        f->enterText(++line, ColCode, code);
    const qint64 before = slipCounter("XRAY");
    const QString printed = printedSlip(*ui_, [&] { f->cmdPrint_Click(); });
    EXPECT_EQ(f->result(), QDialog::Accepted);
    SCOPED_TRACE(printed.toStdString());
    EXPECT_TRUE(printed.contains(QStringLiteral("C%1X").arg(before)));
    EXPECT_TRUE(printed.contains("SANTOS, JUAN PEREZ"));
    EXPECT_TRUE(printed.contains("A260001"));
    // The lines as the clerk entered them, amounts with thousands separators.
    const QStringList order = {"XR004", "XR001", "XR005", "XR003", "XR002"};
    int at = -1;
    for (const QString& code : order) {
        const int next = printed.indexOf(code);
        EXPECT_GT(next, at) << code.toStdString();
        at = next;
    }
    EXPECT_TRUE(QRegularExpression(R"(TOTAL\s+2,535\.50)").match(printed).hasMatch());
}

TEST_F(InPatientForm, TheClientsCostCenterSlipCarriesThePatientAndTheAccount)
{
    auto& s = session();
    s.gClientForm = true;
    s.gSiteCode = "ZELKAN";
    auto f = santosForm();
    f->enterText(1, ColCode, "XR001");
    const QString printed = printedSlip(*ui_, [&] { f->cmdPrint_Click(); });
    SCOPED_TRACE(printed.toStdString());
    EXPECT_TRUE(printed.contains("X-RAY COST CENTER SLIP"));
    EXPECT_TRUE(printed.contains("SANTOS, JUAN PEREZ"));
    EXPECT_TRUE(printed.contains("301-A"));
    EXPECT_TRUE(QRegularExpression(R"(XR001\s+CHEST PA\s+1\s+350\.00)").match(printed).hasMatch());
    // Elsewhere the client's path prints nothing.
    s.gSiteCode = "QRM";
    auto g = santosForm();
    g->enterText(1, ColCode, "XR002");
    EXPECT_TRUE(printedSlip(*ui_, [&] { g->cmdPrint_Click(); }).isEmpty());
    EXPECT_EQ(g->result(), QDialog::Accepted);
}

// In-patient entry opened as the ward queue opens it for SANTOS's (260001)
// waiting ward requests of X-ray, an administrator's password dialog at hand.
std::unique_ptr<frmInPatient> wardRequestForm()
{
    auto& s = session();
    s.gNurseRequestRevenueId = "XR";
    s.gFromPendingRequest = "1";
    s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
    auto f = std::make_unique<frmInPatient>();
    ui::applyHandOver(f.get(), {{"NursingRequest", true},
                                {"IdNum", "260001"},
                                {"txtAdmNo.text", "260001"},
                                {"txtHospNo.text", "H000001"},
                                {"txtSname.text", "SANTOS"},
                                {"txtFname.text", "JUAN"},
                                {"RoomClassID", "A"}});
    f->ensureLoaded();
    return f;
}

TEST_F(InPatientForm, AWardRequestLoadsItsLinesAndRevokingItTakesTheRight)
{
    // SANTOS's ward asks for two exams, the first STAT, before anything else.
    db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE IDNum = '260001'");
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, Stat,"
              " RequestDate) VALUES ('XR9101', '260001', 'H000001', 'XR', 'XR002', 'Y', ?),"
              " ('XR9102', '260001', 'H000001', 'XR', 'XR003', NULL, ?)",
              {db().serverNow(), db().serverNow().addSecs(60)});
    const auto ward = wardRequestForm;
    // The line of a ward request's item.
    const auto lineOf = [](frmInPatient& form, const char* code) {
        for (int line = 1; line <= form.lines(); ++line)
            if (form.cell(line, ColCode) == QLatin1String(code))
                return line;
        return 0;
    };
    auto f = ward();
    const int xr002 = lineOf(*f, "XR002");
    ASSERT_GT(xr002, 0);
    EXPECT_GT(lineOf(*f, "XR003"), 0);
    EXPECT_TRUE(f->cell(f->lines(), ColCode).isEmpty()); // the entry line below
    EXPECT_TRUE(f->chkStat->isChecked());                // the ward asked for it STAT

    // No is the default: nothing is revoked.
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    f->grdTable_DblClick(xr002);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RECORDSTATUS = 'R'").toInt(),
              0);
    // Yes, with an administrator's confirmation: the line's request is revoked and logged.
    ui_->answer(ui::Answer::Yes);
    f->grdTable_DblClick(xr002);
    EXPECT_EQ(db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR9101'")
                  .toString(),
              "R");
    EXPECT_EQ(db().scalar("SELECT Revoke_UserID FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR9101'")
                  .toString(),
              "E1002");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RECORDSTATUS = 'R'").toInt(),
              1);
    EXPECT_EQ(f->result(), QDialog::Rejected);

    // The rest of the request is saved as it came and leaves the queue.
    auto g = ward();
    EXPECT_EQ(lineOf(*g, "XR002"), 0);
    ASSERT_GT(lineOf(*g, "XR003"), 0);
    g->cmdSave_Click();
    EXPECT_EQ(g->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR9102'"
                          " AND ProcessDate IS NOT NULL")
                  .toInt(),
              1);
}

// The ward writes its request while the clerk revokes its line from the
// form: the revocation waits holding nothing, tells the clerk for what it
// waits, and revokes the line's request once the ward has written.
TEST_F(InPatientForm, RevokingAWardLineWaitsForTheWardsRequestAndSaysSo)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite: the ward's write and the revocation never meet";
    db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE IDNum = '260001'");
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
              " RequestDate) VALUES ('XR9101', '260001', 'H000001', 'XR', 'XR002', ?)",
              {db().serverNow()});
    auto f = wardRequestForm();
    ASSERT_EQ(f->cell(1, ColCode), "XR002");
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    FirstWaitShown notice(*ui_);
    HeldByAnotherSystem ward(
        db(), {"UPDATE station.tbnursecommunicationfile SET remarks = 'Portable' WHERE requestnum = 'XR9101'"},
        [&] { return notice.shown(); });
    f->grdTable_DblClick(1);
    ward.finish();
    EXPECT_EQ(ward.failed.toStdString(), "");
    EXPECT_FALSE(ward.queued) << "the revocation waited in the server's queue for the ward's row";
    EXPECT_EQ(notice.text().toStdString(), "The ward's request of XR002 is being written by the ward or at another "
                                           "workstation: the cancellation waits until it has finished.");
    EXPECT_EQ(db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR9101'")
                  .toString(),
              "R")
        << ui_->messages().join("|").toStdString();
    EXPECT_EQ(db().scalar("SELECT Remarks FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR9101'")
                  .toString(),
              "Portable");
    EXPECT_EQ(f->result(), QDialog::Rejected);
}

} // namespace

namespace {

TEST_F(InPatientForm, InAllSectionsModeEachSectionGetsItsSlipAndItsPapers)
{
    session().gUnifiedSections = true;
    auto f = santosForm();
    f->enterText(1, ColCode, "XR001");
    // An ultrasound on the next line: the line's department decides its section.
    f->model().setCell(2, ColDept, "US");
    f->enterText(2, ColCode, "US002");
    ASSERT_EQ(f->cell(2, ColExam), "KUB ULTRASOUND");
    const qint64 xray = slipCounter("XRAY"), ultrasound = slipCounter("ULTRA");
    const QString printed = printedSlip(*ui_, [&] { f->cmdPrint_Click(); });
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const QString xraySlip = QStringLiteral("C%1X").arg(xray), usSlip = QStringLiteral("C%1U").arg(ultrasound);
    EXPECT_TRUE(ui_->messages().join("|").contains("(XR) " + xraySlip));
    EXPECT_TRUE(ui_->messages().join("|").contains("(US) " + usSlip));
    // X-ray's slip first, then ultrasound's, each with its own line.
    const QStringList slips = printed.split("\n=====\n");
    ASSERT_EQ(slips.size(), 2) << printed.toStdString();
    EXPECT_TRUE(slips[0].contains(xraySlip) && slips[0].contains("CHEST PA") && !slips[0].contains("KUB"));
    EXPECT_TRUE(slips[1].contains(usSlip) && slips[1].contains("KUB ULTRASOUND"));
    // The entry's slips are forgotten after the save.
    EXPECT_TRUE(session().gSlipNumXR.isEmpty() && session().gSlipNumUS.isEmpty());
}

} // namespace

namespace {

TEST_F(InPatientForm, FilmsOfAnXrayLineAreEnteredOverItsCellAndSaved)
{
    auto& s = session();
    s.gFilm = true;
    s.gFilmStockCard = false;
    // The film dialog as the film room registers it: the counts handed in, the chosen ones back.
    QVariantMap handedIn;
    ui::registerScreen("frmFilms", [&](ui::ScreenCall& call) {
        handedIn = call.handOver;
        call.reply = {{"Film1", 2}, {"Film2", 0}, {"Film3", 1}, {"Film4", 0},
                      {"Film5", 0}, {"Film6", 0}, {"Film7", 0}, {"Film8", 3}};
        call.result = QDialog::Accepted;
    });
    auto f = santosForm();
    f->enterText(1, ColCode, "XR001");
    emit f->grdTable->clicked(f->model().index(0, ColEnterFilm));
    ASSERT_FALSE(f->cmdFilm->isHidden()); // a class "A" exam takes films
    f->cmdFilm->click();
    ui::unregisterScreen("frmFilms");
    EXPECT_EQ(handedIn.value("Film1").toInt(), 0);
    EXPECT_TRUE(handedIn.contains("Film8"));
    EXPECT_EQ(f->cell(1, ColFilm1), "2");
    EXPECT_EQ(f->cell(1, ColFilm1 + 2), "1");
    EXPECT_EQ(f->cell(1, ColFilm8), "3");

    const qint64 before = slipCounter("XRAY");
    f->cmdSave_Click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const db::Result films = db().query("SELECT Film1, Film3, Film8 FROM RADIOLOGY..tbXRRequest WHERE RefNum = ?",
                                        {QStringLiteral("C%1X").arg(before)});
    ASSERT_EQ(films.size(), 1);
    EXPECT_EQ(films.first().toLongLong("Film1"), 2);
    EXPECT_EQ(films.first().toLongLong("Film3"), 1);
    EXPECT_EQ(films.first().toLongLong("Film8"), 3);
}

} // namespace

namespace {

TEST_F(InPatientForm, AnExamIsEnteredWithTheKeyboardAlone)
{
    auto f = santosForm();
    f->show();
    QCoreApplication::processEvents();
    // The cursor on the first line: the editor lies over the department, the section's own.
    emit f->grdTable->clicked(f->model().index(0, ColDept));
    ASSERT_FALSE(f->txtEntry->isHidden());
    EXPECT_EQ(f->txtEntry->text(), "XR");
    QTest::keyClick(f->txtEntry, Qt::Key_Return);
    QTest::keyClicks(f->txtEntry, "xr001");
    EXPECT_EQ(f->txtEntry->text(), "XR001"); // typed in upper case
    QTest::keyClick(f->txtEntry, Qt::Key_Return);
    EXPECT_EQ(f->cell(1, ColExam), "CHEST PA")
        << ui_->messages().join("|").toStdString() << " cell " << f->cell(1, ColCode).toStdString();
    // On to the price, which Enter confirms; the quantity of this exam is fixed.
    EXPECT_EQ(f->txtEntry->text(), "350.00");
    QTest::keyClicks(f->txtEntry, "abc"); // letters never reach a price
    EXPECT_EQ(f->txtEntry->text(), "350.00");
    QTest::keyClick(f->txtEntry, Qt::Key_Return);
    // The rate type: Stat chosen with the arrow key and Enter.
    ASSERT_FALSE(f->cmbType->isHidden());
    QTest::keyClick(f->cmbType, Qt::Key_Up);
    EXPECT_EQ(f->cmbType->currentText(), "Stat");
    QTest::keyClick(f->cmbType, Qt::Key_Return);
    EXPECT_EQ(f->cell(1, ColAmount), "450.00");
    EXPECT_EQ(f->txtTotal->text(), "450.00");
    // The next line opens on its department, the section's own.
    EXPECT_FALSE(f->txtEntry->isHidden());
    EXPECT_EQ(f->txtEntry->text(), "XR");
    f->cmdSave->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    f->hide();
}

} // namespace

namespace {

TEST_F(InPatientForm, TheAdmittedPatientSearchListsOnlyThePatientsStillAdmitted)
{
    const auto search = [&](const char* mode, const char* text) {
        return user().call("RADIOLOGY..spRadio_SearchAdmittedPatients", {QString(mode), QString(text)});
    };
    EXPECT_EQ(search("2", "san").first().toLongLong("RecCount"), 1);
    const db::Result listed = search("0", "SAN");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().text("IdNum"), "260001");
    EXPECT_EQ(listed.first().text("Patient"), "SANTOS, JUAN PEREZ");
    EXPECT_EQ(search("1", "260002").size(), 1);
    // Discharged: no longer found, by name or by number.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET DcrDate = ? WHERE IdNum = '260001'", {db().serverNow()});
    EXPECT_EQ(search("2", "SAN").first().toLongLong("RecCount"), 0);
    EXPECT_TRUE(search("0", "SAN").empty());
    EXPECT_TRUE(search("1", "260001").empty());
}

// With more than ten thousand patients admitted at once the search by letters
// reads the letters' patients first instead of the admitted: the same page
// comes back either way, cut at the caller's row limit.
TEST_F(InPatientForm, TheAdmittedPatientSearchListsTheSamePageWithManyAdmitted)
{
    const auto pages = [&] {
        std::vector<QStringList> found;
        for (const char* letters : {"S", "D", "R", "G", "A", "M", "C", "L", ""})
            for (int limit : {0, 1}) {
                QStringList rows;
                for (const db::Row& r :
                     user().call("RADIOLOGY..spRadio_SearchAdmittedPatients", {QString("0"), QString(letters)}, limit))
                    rows << r.text("Patient") + u'|' + r.text("IdNum") + u'|' + r.text("RoomID");
                found.push_back(rows);
            }
        return found;
    };
    const std::vector<QStringList> fewAdmitted = pages();
    ASSERT_FALSE(fewAdmitted.front().isEmpty());
    {
        db::Transaction tx(db());
        // 10,001 more admitted patients, the count bound.
        db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName)"
                  " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                  " SELECT 'ZH' || CAST(i AS TEXT), 'ZZ' || CAST(i AS TEXT), 'ANA' FROM n",
                  {10001});
        db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID)"
                  " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                  " SELECT 'ZA' || CAST(i AS TEXT), 'ZH' || CAST(i AS TEXT), 'R1' FROM n",
                  {10001});
        tx.commit();
    }
    const std::vector<QStringList> manyAdmitted = pages();
    // The empty letters take every patient: the new ones come last, after
    // the same first rows.
    ASSERT_EQ(manyAdmitted.size(), fewAdmitted.size());
    for (size_t i = 0; i + 2 < fewAdmitted.size(); ++i)
        EXPECT_EQ(manyAdmitted[i], fewAdmitted[i]) << i;
    EXPECT_EQ(manyAdmitted.back(), fewAdmitted.back());
    EXPECT_EQ(manyAdmitted[manyAdmitted.size() - 2].mid(0, fewAdmitted[fewAdmitted.size() - 2].size()),
              fewAdmitted[fewAdmitted.size() - 2]);
}

} // namespace

namespace {

TEST_F(InPatientForm, ADoctorsFeeAndASupplyAreChargedOnTheExamsSlip)
{
    auto& s = session();
    s.gSupplyList = std::make_shared<suite::clsListDrugs>();
    s.gSupplyList->InitConnection(&userDb());
    s.gCodeSearch->setDoctorSearch([](const QString&) {
        return std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"});
    });
    auto f = santosForm();
    f->enterText(1, ColCode, "XR001");
    // A reading fee: the fee code in Dept., the doctor in Code, the fee in Price.
    f->model().setCell(2, ColDept, "RD");
    f->enterText(2, ColCode, "CRUZ");
    EXPECT_EQ(f->cell(2, ColCode), "DR006");
    EXPECT_EQ(f->cell(2, ColExam), "DR. CRUZ, JOSE");
    EXPECT_TRUE(f->cell(2, ColPrice).isEmpty());
    f->enterText(2, ColPrice, "1500");
    EXPECT_EQ(f->cell(2, ColAmount), "1500.00");
    // A film from the X-ray supplies' stock.
    f->enterText(3, ColDept, "XRS");
    EXPECT_EQ(f->cell(3, ColLocation), "CSR");
    f->enterText(3, ColCode, "100101");
    EXPECT_EQ(f->cell(3, ColExam), "X-RAY FILM 14 X 17");
    f->enterText(3, ColQuantity, "2");
    const Money film = Money::fromText(f->cell(3, ColPrice));
    EXPECT_EQ(f->cell(3, ColAmount), (film + film).toString());
    EXPECT_EQ(f->txtTotal->text(), (Money::fromText("1850.00") + film + film).toString());

    const qint64 before = slipCounter("XRAY");
    f->cmdSave_Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
    const QString slip = QStringLiteral("C%1X").arg(before);
    const db::Result lines =
        db().query("SELECT RevenueID, ItemID FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ? ORDER BY ChargeID", {slip});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].text("RevenueID"), "RD");
    EXPECT_EQ(lines[2].text("ItemID"), "100101");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ? AND DoctorID = 'DR006'", {slip}),
              1);
}

// Both entry forms open whole on a 1366x768 screen: the desktop's panel and
// the window's title bar take about 70 pixels of its height, and the form
// shrinks no further than its controls allow.
TEST_F(InPatientForm, TheEntryFormsFitALaptopScreen)
{
    const QSize room(1366, 768 - 70);
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.push_back(std::make_unique<frmInPatient>());
    forms.push_back(std::make_unique<frmOutPatient>());
    for (const auto& f : forms) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->show();
        QCoreApplication::processEvents();
        EXPECT_LE(f->minimumSizeHint().height(), room.height());
        EXPECT_LE(f->minimumSizeHint().width(), room.width());
        EXPECT_LE(f->height(), room.height());
        EXPECT_LE(f->width(), room.width());
        // Its buttons stay inside what is seen.
        for (const char* name : {"cmdSave", "cmdPrint", "cmdClose"}) {
            auto* b = child<QPushButton>(f.get(), name);
            EXPECT_LE(b->mapTo(f.get(), QPoint(0, b->height())).y(), room.height()) << name;
        }
        f->hide();
    }
}

TEST_F(InPatientForm, TheFileNumberButtonDrawsOnlyAProposalAndRefusesAnotherPatientsNumber)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    const auto series = [&] {
        return count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    };
    const auto santosNumber = [&] {
        return db()
            .scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000001'")
            .toString();
    };
    auto f = santosForm();
    // *New proposes X-42; another workstation draws it before this one saves.
    click(f->CmdNewFileNo);
    EXPECT_EQ(f->txtFileNumber->text(), "X-42");
    EXPECT_EQ(series(), 41);
    EXPECT_EQ(StoredProcs::DrawFileNumber(user(), "XR", requests::kInPatientRight), "X-42");
    click(f->cmdSaveFileNum);
    EXPECT_EQ(ui_->lastMessage()->text, "File Number Saved!");
    EXPECT_EQ(f->txtFileNumber->text(), "X-43");
    EXPECT_EQ(santosNumber(), "X-43");
    EXPECT_EQ(series(), 43);

    // A number typed by hand is stored as it is and moves no series.
    typeInto(f->txtFileNumber, "X-7");
    click(f->cmdSaveFileNum);
    EXPECT_EQ(santosNumber(), "X-7");
    EXPECT_EQ(series(), 43);

    // Another patient's number is refused, naming its holder.
    const QString navarro =
        db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000005'")
            .toString();
    ASSERT_FALSE(navarro.isEmpty());
    f->txtFileNumber->setText(navarro);
    click(f->cmdSaveFileNum);
    ASSERT_FALSE(ui_->errors().empty());
    EXPECT_TRUE(ui_->errors().back().text.contains("belongs to NAVARRO, PEDRO CASTRO (H000005)"))
        << ui_->errors().back().text.toStdString();
    EXPECT_EQ(santosNumber(), "X-7");
    EXPECT_EQ(series(), 43);
}

TEST_F(InPatientForm, AWardRequestTakenMeanwhileOpensAnEmptyUsableForm)
{
    db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE IDNum = '260001'");
    auto f = wardRequestForm();
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "The patient has no waiting request in the section.");
    EXPECT_TRUE(ui_->errors().empty());
    // The grid is laid out with its entry line, open for exams.
    session().gAddNurseRequests = false;
    f->show();
    QApplication::processEvents();
    ASSERT_EQ(f->lines(), 1);
    EXPECT_TRUE(f->grdTable->isEnabled());
    EXPECT_TRUE(f->grdTable->isVisibleTo(f.get()));
    f->enterText(1, ColCode, "XR001");
    EXPECT_EQ(f->cell(1, ColExam), "CHEST PA");
    f->hide();
}

TEST_F(InPatientForm, AnEmptyEntryIsNoSave)
{
    const qint64 logs = count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate");
    const qint64 slips = slipCounter("XRAY");
    auto f = santosForm();
    click(f->cmdSave);
    EXPECT_EQ(ui_->lastMessage()->text, "There are no entries to be saved.");
    EXPECT_FALSE(ui_->messages().join("|").contains("Saving completed"));
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate"), logs);
    EXPECT_EQ(slipCounter("XRAY"), slips);
}

TEST_F(InPatientForm, TheDoctorIsCheckedOnSaveAndEscapeInTheLastNameBoxAsksForTypedLines)
{
    auto f = santosForm();
    // The department codes the Dept. column takes are listed, as out-patient entry lists them.
    ASSERT_FALSE(f->Label4[0]->isHidden());
    EXPECT_TRUE(f->Label4[0]->text().contains(u'-')) << f->Label4[0]->text().toStdString();

    f->enterText(1, ColCode, "XR001");
    f->txtDoctorID->setText("DR999");
    click(f->cmdSave);
    EXPECT_EQ(ui_->lastMessage()->text, "Pls verify the doctor code.");
    EXPECT_NE(f->result(), QDialog::Accepted);

    int closed = 0;
    QObject::connect(f.get(), &QDialog::finished, [&] { ++closed; });
    pressKey(f->txtSname, Qt::Key_Escape); // No is the default
    EXPECT_EQ(ui_->lastMessage()->text, "Request not saved. Exit anyway?");
    EXPECT_TRUE(ui_->lastMessage()->settles) << "a key typed ahead answers it";
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(f->cell(1, ColCode), "XR001");
    ui_->answer(ui::Answer::Yes);
    pressKey(f->txtSname, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);

    // Nothing typed: Escape closes at once.
    auto g = santosForm();
    const int messages = ui_->messages().size();
    QObject::connect(g.get(), &QDialog::finished, [&] { ++closed; });
    pressKey(g->txtSname, Qt::Key_Escape);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(ui_->messages().size(), messages);
}

} // namespace
