#include "common/frmsymbols.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "nuclear/frmnuclearresult.h"
#include "nuclear/nuclearform.h"
#include "nuclear/nuclearstore.h"
#include "nuclear/screens.h"
#include "platform/db/dberror.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include "support/otherwriters.h"
#include "support/pgproxy.h"
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>

namespace talvir::test {

using nuclear::frmNuclearResult;
using nuclear::NuclearForm;

// The demo department, logged in as the administrator (E1001, every right)
// in the nuclear section: four admitted patients wait for a study's result,
// one of each form; the narrative and the perfusion studies came from the
// ward.
class NuclearFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gSectionCode = "NUCLEAR";
        s.gSectionNumber = "7";
        s.gSectionRevenueId = "NU";
        s.gSectionDeptId = "13";
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        ui_->clear();
    }

    QString requestOf(const QString& format)
    {
        return db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE FormType = ? AND HospNum LIKE"
                           " 'H00038%'",
                           {format})
            .toString();
    }

    static const NuclearForm& form(const char* name) { return *nuclear::nuclearFormNamed(QLatin1String(name)); }

    std::unique_ptr<frmNuclearResult> open(const NuclearForm& f, const QString& request)
    {
        auto w = std::make_unique<frmNuclearResult>(f);
        EXPECT_TRUE(w->LoadRequest(request));
        return w;
    }

    // Every box of the form given a text of its own (apostrophes too).
    static QMap<QString, QString> fill(frmNuclearResult& w, const QString& caseNumber)
    {
        QMap<QString, QString> typed;
        int n = 0;
        for (const auto& f : w.description().fields) {
            const QString v = f.kind == nuclear::FieldKind::Text ? QStringLiteral("It's %1\nline two").arg(++n)
                                                                 : QStringLiteral(" O'Neil %1 ").arg(++n);
            w.setBoxText(f.control, v);
            typed.insert(f.control, v);
        }
        w.txtCaseNum->setText(caseNumber);
        w.txtWeight->setText("61 kg");
        w.txtHeight->setText("160 cm");
        if (w.grdTable)
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 2; ++c)
                    w.grdTable->item(r, c)->setText(QStringLiteral(" %1-%2 ").arg(r).arg(c));
        return typed;
    }

    QVariant logBook(const QString& request, const char* column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM NUCLEAR..tbNucLogBook WHERE RequestNum = ?")
                               .arg(QLatin1String(column)),
                           {request});
    }
    int logLines(const QString& like)
    {
        return db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE ?", {like}).toInt();
    }
};

// Every form's boxes reach their columns and come back into the same boxes;
// the narrative's consultation is kept in Interpretation and its
// "Interpretation" page in Remarks; the radioimmunoassay's normal values,
// the isotope and the result date are kept and read back.
TEST_F(NuclearFixture, EveryFormsColumnMapRoundTrips)
{
    const char* const forms[][2] = {{"frmNucResultEntryNarrative", "1N"},
                                    {"frmNucResultEntryGFR", "2N"},
                                    {"frmNucResultEntryMPI", "3N"},
                                    {"frmNucResultRadioImmuno", "4N"}};
    int number = 0;
    for (const auto& [name, format] : forms) {
        SCOPED_TRACE(name);
        const NuclearForm& f = form(name);
        const QString request = requestOf(QLatin1String(format));
        auto w = open(f, request);
        const QMap<QString, QString> typed = fill(*w, QStringLiteral("26-10%1").arg(++number));
        w->DtResultDate->setDate(QDate(2026, 12, 1));
        ASSERT_TRUE(w->btnSave_Click()) << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(ui_->lastMessage()->text, "Data Successfully Saved!");

        auto again = open(f, request);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            EXPECT_EQ(again->boxText(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(again->txtCaseNum->text(), QStringLiteral("26-10%1").arg(number));
        EXPECT_EQ(again->txtWeight->text(), "61 kg");
        EXPECT_EQ(again->DtResultDate->date(), QDate(2026, 12, 1));
        if (again->grdTable) {
            EXPECT_EQ(again->grdTable->item(4, 1)->text(), " 4-1 ");
        }
        EXPECT_EQ(logBook(request, "Status"), "S");
        // The printout shows this request's result. Every other request is
        // made an out-patient's visit, whose number is captioned as one.
        if (number % 2 == 0)
            db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET IdNum = ? WHERE RequestNum = ?",
                      {QStringLiteral("O26090%1").arg(number), request});
        QString printed;
        ui_->onModal("frmReport", [&](QWidget*) {
            printed = reports::plainText(ModFunc::gReport->document());
            return 0;
        });
        again->btnPrint_Click();
        EXPECT_TRUE(printed.contains(QStringLiteral("26-10%1").arg(number))) << printed.toStdString();
        EXPECT_TRUE(printed.contains("O'Neil 1")) << printed.toStdString();
        // The number's caption follows what the number is.
        const bool admission =
            db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient A JOIN RADIOLOGY..tbRadiologyRequests r"
                        " ON r.IdNum = A.IdNum WHERE r.RequestNum = ?",
                        {request})
                .toInt() > 0;
        EXPECT_TRUE(printed.contains(admission ? "Adm. No.:" : "Visit No.:")) << printed.toStdString();
        EXPECT_FALSE(printed.contains(admission ? "Visit No.:" : "Adm. No.:")) << printed.toStdString();
        EXPECT_TRUE(ui_->errors().empty());
    }
    const QString narrative = requestOf("1N");
    // The narrative's boxes are numbered in its order: four technical lines, then its pages.
    EXPECT_EQ(db().scalar("SELECT Interpretation FROM NUCLEAR..tbNucResult WHERE RequestNum = ?", {narrative}).toString(),
              "It's 6\nline two"); // the consultation report
    EXPECT_EQ(db().scalar("SELECT Remarks FROM NUCLEAR..tbNucResult WHERE RequestNum = ?", {narrative}).toString(),
              "It's 8\nline two"); // the page captioned "Interpretation"
    EXPECT_EQ(db().scalar("SELECT fraction FROM NUCLEAR..tbNucResult WHERE RequestNum = ?", {requestOf("3N")}),
              " 0-0 | 0-1 ");
    EXPECT_FALSE(db().scalar("SELECT NormalInsulin FROM NUCLEAR..tbNucRadioResult WHERE RequestNum = ?",
                             {requestOf("4N")})
                     .toString()
                     .isEmpty());
    EXPECT_EQ(logLines("SAVE NUCLEAR RESULT; HOSPNUM:H00038%"), 4);
}

// The NM No.: required; held by one standing result only (the request's own
// re-save passes, another request is refused, a revoked number is free), and
// the log book's index refuses two standing results one number.
// The patient's address reads as every other box writes it: one blank
// between the parts the patient's row holds, the town and province as one.
TEST_F(NuclearFixture, TheAddressHasOneBlankBetweenThePartsItHolds)
{
    const NuclearForm& narrative = form("frmNucResultEntryNarrative");
    const QString request = requestOf("1N");
    const QString hospNum =
        db().scalar("SELECT HospNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}).toString();
    struct Case {
        const char *house, *barangay, *town, *province, *shown;
    };
    const Case cases[] = {
        {"12 Luna", "", "Pasig", "Rizal", "12 Luna Pasig, Rizal"},
        {"", " San Roque ", "", "Rizal", "San Roque Rizal"},
        {"12 Luna", "San Roque", "Pasig", "", "12 Luna San Roque Pasig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        db().exec("UPDATE PATIENT_DATA..tbMaster SET HouseStreet = ?, Barangay = ?, Town = ?, Province = ?"
                  " WHERE HospNum = ?",
                  {c.house, c.barangay, c.town, c.province, hospNum});
        EXPECT_EQ(open(narrative, request)->txtAddress->text(), c.shown);
    }
}

TEST_F(NuclearFixture, CaseNumberIsOneStandingResults)
{
    const NuclearForm& narrative = form("frmNucResultEntryNarrative");
    const NuclearForm& gfr = form("frmNucResultEntryGFR");
    auto w = open(narrative, requestOf("1N"));
    w->txtCaseNum->setText("   ");
    EXPECT_FALSE(w->btnSave_Click());
    EXPECT_EQ(ui_->lastMessage()->text, "Cannot save incomplete data. Please enter Case Number.");

    w->txtCaseNum->setText("26-0001");
    ASSERT_TRUE(w->btnSave_Click());
    ASSERT_TRUE(w->btnSave_Click()) << "its own number again";

    // Two workstations: the second window read before the first saved.
    auto other = open(gfr, requestOf("2N"));
    other->txtCaseNum->setText("26-0001");
    EXPECT_FALSE(other->btnSave_Click());
    EXPECT_EQ(ui_->lastMessage()->text, "The Case Number you entered is already in use.");
    EXPECT_TRUE(logBook(requestOf("2N"), "RequestNum").isNull()) << "nothing written";
    // The save's own check, past the window's early one.
    nuclear::NuclearEntry e;
    e.caseNumber = " 26-0001 ";
    e.user = "E1001";
    const nuclear::OpenedNuclear opened = nuclear::openNuclear(db(), gfr, requestOf("2N"));
    EXPECT_THROW(nuclear::saveNuclear(db(), gfr, opened, e), nuclear::CaseNumberTaken);
    EXPECT_THROW(db().exec("UPDATE NUCLEAR..tbNucLogBook SET CaseNumber = '26-0001', Status = 'S'"
                           " WHERE RequestNum = ?",
                           {requestOf("1N") + "x"}) >= 0 &&
                     (db().exec("INSERT INTO NUCLEAR..tbNucLogBook (RequestNum, HospNum, CaseNumber, Status)"
                                " VALUES ('X1', 'H1', '26-0001', 'S')"),
                      true),
                 db::ConstraintError);

    // Revoked, the number is free again.
    ui_->answer(ui::Answer::Yes);
    w->btnRevoke_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Result successfully revoked!");
    EXPECT_TRUE(other->btnSave_Click()) << ui_->messages().join(" | ").toStdString();
}

// Revoke: asked Yes/No (No first), needs its right or the approver, needs a
// standing result, marks the ward rows by request, is logged; the request
// then opens as new.
TEST_F(NuclearFixture, RevokePaths)
{
    const NuclearForm& narrative = form("frmNucResultEntryNarrative");
    const QString request = requestOf("1N");
    auto w = open(narrative, request);

    ui_->answer(ui::Answer::Yes);
    w->btnRevoke_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "No Result to process.") << "nothing stands yet";

    w->txtCaseNum->setText("26-0002");
    ASSERT_TRUE(w->btnSave_Click());
    EXPECT_EQ(db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'W268401'"),
              "W");
    EXPECT_EQ(db().scalar("SELECT resultby FROM STATION..tbNurseLogBook WHERE RequestNum = 'W268401'"), "E1001");

    ui_->answer(ui::Answer::No);
    w->btnRevoke_Click();
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_EQ(logBook(request, "Status"), "S");

    // A user without the right is asked for the approver; refused, nothing changes.
    session().gUserCode = "E1006";
    ui_->answer(ui::Answer::Yes);
    ui_->onModal("frmAdminPassword", logInAs("cashier", "demo"));
    w->btnRevoke_Click();
    EXPECT_EQ(ui_->modalCount("frmAdminPassword"), 1);
    EXPECT_EQ(logBook(request, "Status"), "S");

    session().gUserCode = "E1001";
    ui_->answer(ui::Answer::Yes);
    w->btnRevoke_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Result successfully revoked!");
    EXPECT_EQ(logBook(request, "Status"), "R");
    EXPECT_EQ(db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'W268401'"),
              "X");
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "X");
    EXPECT_EQ(logLines("REVOKE NUCLEAR RESULT; HOSPNUM:H000381%"), 1);
    auto again = open(narrative, request);
    EXPECT_TRUE(again->btnEdit->isHidden());
    EXPECT_FALSE(again->txtCaseNum->isReadOnly());
}

// The revoke is judged where it is written, whatever calls it: a user of
// result entry (4) without "Cancel Result" (35) revokes only with an
// administrator's approval, and the ward's rows go with the revoke, never
// on their own.
TEST_F(NuclearFixture, TheRevokeIsJudgedWhereItIsWritten)
{
    const QString request = requestOf("1N");
    auto w = open(form("frmNucResultEntryNarrative"), request);
    w->txtCaseNum->setText("26-0003");
    ASSERT_TRUE(w->btnSave_Click());

    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|4' WHERE EmployeeID = 'E1006'");
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = '' WHERE EmployeeID = 'E1006'");
    auto clerk = connectAs("E1006");
    EXPECT_THROW(clerk->call("NUCLEAR..sp_Nuclear_CancelResult", {request}), db::NoRightError);
    EXPECT_THROW(
        clerk->call("NUCLEAR..sp_Nuclear_WardRows", {"268401", "W268401", "NU", "NU001", "X", QVariant(), "E1006"}),
        db::DbError);
    EXPECT_EQ(logBook(request, "Status"), "S");
    EXPECT_EQ(db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'W268401'"),
              "W");
}

// A revoke that names an approver is approved by an administrator: an
// approver who proved his password here and holds the result rights, even
// "Cancel Result", but is no administrator, is refused with nothing written.
TEST_F(NuclearFixture, ARevokesApproverIsAnAdministrator)
{
    const QString request = requestOf("1N");
    auto w = open(form("frmNucResultEntryNarrative"), request);
    w->txtCaseNum->setText("26-0003");
    ASSERT_TRUE(w->btnSave_Click());

    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|4' WHERE EmployeeID = 'E1006'");
    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|4|35|37' WHERE EmployeeID = 'E1003'");
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = '' WHERE EmployeeID IN ('E1003', 'E1006')");
    const QVariant resulted =
        db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request});
    auto clerk = connectAs("E1006");
    clerk->setProvedApprover("E1003");
    try {
        test::callTakingOthersFirst(*clerk, "NUCLEAR..sp_Nuclear_CancelResult", {request, "E1003"});
        ADD_FAILURE() << "approved by a user who is no administrator";
    } catch (const db::NoRightError& e) {
        EXPECT_EQ(e.technical(), "You have no right to do this: E1003 is no administrator to approve it.");
    }
    EXPECT_EQ(logBook(request, "Status"), "S");
    EXPECT_EQ(db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'W268401'"),
              "W");
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}),
              resulted);

    clerk->setProvedApprover("E1001");
    EXPECT_EQ(test::callTakingOthersFirst(*clerk, "NUCLEAR..sp_Nuclear_CancelResult", {request, "E1001"})
                  .first()
                  .toInt("Revoked"),
              1);
    EXPECT_EQ(logBook(request, "Status"), "R");
}

// A save that fails anywhere writes nothing and says so; the form keeps
// what was typed.
TEST_F(NuclearFixture, FailedSaveRollsBack)
{
    const NuclearForm& radio = form("frmNucResultRadioImmuno");
    const QString request = requestOf("4N");
    auto w = open(radio, request);
    fill(*w, "26-0003");
    db().ddl("DROP TABLE NUCLEAR..tbNucRadioResult");
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    w->btnSavePrint_Click();
    // The message says what failed: here the table the save writes is gone.
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Data Not Successfully Saved. The database lacks a part that this "
                                                    "program uses"))
        << ui_->lastMessage()->text.toStdString();
    EXPECT_EQ(ui_->lastMessage()->title, "Warning");
    EXPECT_EQ(ui_->modalCount("frmReport"), 0) << "prints only after a commit";
    EXPECT_TRUE(logBook(request, "RequestNum").isNull());
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "X");
    EXPECT_EQ(w->txtCaseNum->text(), "26-0003");
}

// The connection ends as the save commits and the server cannot be asked
// what became of it: the form says so in the words of a save whose outcome
// is not known, never that the data was not saved.
TEST_F(NuclearFixture, ASaveWhoseOutcomeIsNotKnownIsNotSaidToHaveFailed)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    ASSERT_TRUE(logInThrough(proxy.configFor(config_), "admin"));
    const QString request = requestOf("1N");
    auto w = open(form("frmNucResultEntryNarrative"), request);
    w->txtCaseNum->setText("26-0004");
    ui_->clear();
    proxy.cutNextCommit(PgProxy::Cut::WholeRound, true);
    EXPECT_FALSE(w->btnSave_Click());
    ASSERT_TRUE(proxy.cutDone());
    proxy.setDown(false);
    const auto said = ui_->lastMessage();
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, db::CommitOutcomeUnknownError(QString(), db::CommitOutcomeUnknownError::Asked::Later).advice());
    EXPECT_EQ(said->title, "Warning");
    EXPECT_EQ(ui_->messages().size(), 1) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(logBook(request, "Status"), "S") << "written all the same";
}

// What a saved result opens greyed, read-only or editable, per form, and
// what Modify gives back.
TEST_F(NuclearFixture, SavedStateMatrix)
{
    struct Case {
        const char *form, *format, *control;
        bool enabled, enabledAfterModify;
    };
    const Case cases[] = {
        {"frmNucResultEntryNarrative", "1N", "txtCaseNum", false, true},
        {"frmNucResultEntryNarrative", "1N", "txtRemarks", false, true},
        {"frmNucResultEntryNarrative", "1N", "txtWeight", true, true},
        {"frmNucResultEntryGFR", "2N", "txtCaseNum", true, true},
        {"frmNucResultEntryGFR", "2N", "txtLeft_6", true, true},
        {"frmNucResultEntryGFR", "2N", "txtDose", false, true},
        {"frmNucResultEntryMPI", "3N", "txtCardiologistCode", false, false},
        {"frmNucResultEntryMPI", "3N", "grdTable", false, true},
        {"frmNucResultEntryMPI", "3N", "txtQuantitativeData", false, true},
        {"frmNucResultRadioImmuno", "4N", "txtNormal_21", true, true},
        {"frmNucResultRadioImmuno", "4N", "txtRoute", false, true},
    };
    QStringList saved;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        const QString request = requestOf(QLatin1String(c.format));
        if (!saved.contains(request)) {
            auto w = open(form(c.form), request);
            w->txtCaseNum->setText(QStringLiteral("26-02%1").arg(++n));
            ASSERT_TRUE(w->btnSave_Click());
            saved << request;
        }
        auto w = open(form(c.form), request);
        EXPECT_FALSE(w->btnEdit->isHidden());
        EXPECT_FALSE(w->btnPrint->isHidden());
        EXPECT_FALSE(w->btnClear->isEnabled());
        EXPECT_TRUE(w->txtCaseNum->isReadOnly());
        ASSERT_NE(w->box(QLatin1String(c.control)), nullptr);
        EXPECT_EQ(w->box(QLatin1String(c.control))->isEnabled(), c.enabled);
        w->btnEdit_Click();
        EXPECT_EQ(w->box(QLatin1String(c.control))->isEnabled(), c.enabledAfterModify);
        EXPECT_FALSE(w->txtCaseNum->isReadOnly());
        EXPECT_TRUE(w->btnClear->isEnabled());
    }
}

// The perfusion grid: Enter walks resting, stress, the next row; a "|" is
// refused in the cell and at the save.
TEST_F(NuclearFixture, PerfusionGridCells)
{
    auto w = open(form("frmNucResultEntryMPI"), requestOf("3N"));
    w->show();
    QTableWidget* g = w->grdTable;
    g->setCurrentCell(0, 0);
    g->editItem(g->item(0, 0));
    // The cell's editor; a closed one is deleted once the events run.
    auto editor = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return g->findChild<QLineEdit*>("txtEntry");
    };
    ASSERT_NE(editor(), nullptr);
    typeInto(editor(), "55");
    pressKey(editor(), Qt::Key_Return);
    EXPECT_EQ(g->item(0, 0)->text(), "55");
    EXPECT_EQ(g->currentColumn(), 1);
    typeInto(editor(), "6|0");
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("A cell cannot hold \"|\""));
    pressKey(editor(), Qt::Key_Return);
    EXPECT_EQ(g->item(0, 1)->text(), "60");
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);

    g->item(4, 1)->setText("hypo|kinetic"); // pasted, not typed
    w->txtCaseNum->setText("26-0004");
    EXPECT_FALSE(w->btnSave_Click());
    EXPECT_TRUE(logBook(requestOf("3N"), "RequestNum").isNull());
    EXPECT_EQ(nuclear::unpackRow("1|2|3"), qMakePair(QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_EQ(nuclear::unpackRow("|"), qMakePair(QString(), QString()));
}

// A saved result opens in one statement (a round trip to a department
// server): the request with its doctors' names, the result core's request
// and result, and the form's values. The core's part is what the core opens
// by itself. Each doctor is named as before: whatever the case of the code,
// a code with blanks around it, a code twice, a code without a doctor.
TEST_F(NuclearFixture, ASavedResultOpensInOneStatementWithItsDoctorsNamed)
{
    const NuclearForm& perfusion = form("frmNucResultEntryMPI");
    const QString request = requestOf("3N");
    auto w = open(perfusion, request);
    fill(*w, "26-0301");
    ASSERT_TRUE(w->btnSave_Click()) << ui_->messages().join(" | ").toStdString();
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Active)"
              " VALUES ('DR097', 'SORIANO', 'PAZ', NULL, '1'), ('DR098', 'BAUTISTA', 'LEON', 'CRUZ', '1')");
    struct Case {
        const char *attending, *cardiologist, *requesting;
        const char *attendingName, *cardiologistName, *requestingName;
    };
    const Case cases[] = {
        {"DR097", "DR098", "DR005", "DR. SORIANO,PAZ ", "DR. BAUTISTA,LEON CRUZ", "DR. GARCIA,ANA VILLA"},
        {"dr098", "DR098", "DR404", "DR. BAUTISTA,LEON CRUZ", "DR. BAUTISTA,LEON CRUZ", ""},
        {" DR097 ", "DR098", " DR005", "DR. SORIANO,PAZ ", "DR. BAUTISTA,LEON CRUZ", "DR. GARCIA,ANA VILLA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attending);
        db().exec("UPDATE NUCLEAR..tbNucResult SET AttendingDocCode = ?, CardiologistCode = ?, RequestDocCode = ?"
                  " WHERE RequestNum = ?",
                  {c.attending, c.cardiologist, c.requesting, request});
        const quint64 before = db().statementsSent();
        const nuclear::OpenedNuclear o = nuclear::openNuclear(db(), perfusion, request);
        EXPECT_EQ(db().statementsSent() - before, 1u);
        ASSERT_TRUE(o.request && o.saved && o.core && o.core->saved);
        const auto core = resultentry::openRequest(db(), "7", request);
        ASSERT_TRUE(core && core->saved);
        EXPECT_EQ(o.core->stamp, core->stamp);
        EXPECT_EQ(o.core->status, core->status);
        EXPECT_EQ(o.core->request.lastControlNum, core->request.lastControlNum);
        EXPECT_EQ(o.core->request.doctorName, core->request.doctorName);
        EXPECT_EQ(o.core->saved->controlNum, core->saved->controlNum);
        EXPECT_EQ(o.core->saved->radiologistName, core->saved->radiologistName);
        EXPECT_EQ(o.core->saved->resultDate, core->saved->resultDate);
        EXPECT_EQ(o.core->saved->plain, core->saved->plain);
        EXPECT_EQ(o.request->attendingName, c.attendingName);
        EXPECT_EQ(o.request->cardiologist, c.cardiologistName);
        EXPECT_EQ(o.request->requestDocName, c.requestingName);
        EXPECT_EQ(o.request->requestDocName.isNull(), *c.requestingName == 0) << "no doctor: no name";
        EXPECT_EQ(o.saved->value("casenumber"), "26-0301");
    }
}

// Opening by name: a request that is not there opens nothing and says so.
TEST_F(NuclearFixture, UnknownRequestOpensNothing)
{
    nuclear::registerNuclearScreens();
    ui::ScreenCall call;
    call.handOver = {{"RequestNum", "999999"}};
    ui::openScreen("frmNucResultEntryGFR", call);
    EXPECT_EQ(ui_->modalCount("frmNucResultEntryGFR"), 0);
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Request 999999 was not found"));
    call.handOver = {{"RequestNum", requestOf("2N")}};
    ui::openScreen("frmNucResultEntryGFR", call);
    EXPECT_EQ(ui_->modalCount("frmNucResultEntryGFR"), 1);
}

// F5 shows the symbol picker and appends its symbol, the caret at the end,
// in the boxes each form names and in no other box of the form; a picker
// closed without a symbol appends nothing.
TEST_F(NuclearFixture, F5InsertsASymbolOnlyInTheFormsSymbolBoxes)
{
    const std::pair<const char*, QStringList> forms[] = {
        {"frmNucResultEntryNarrative",
         {"txtClinicalHistory", "txtConsultation", "txtConclusion", "txtRadiopharmaceutical", "txtDose", "txtRoute",
          "txtProjections"}},
        {"frmNucResultEntryGFR", {"txtRadiopharmaceutical", "txtDose", "txtRoute", "txtProjections"}},
        {"frmNucResultEntryMPI",
         {"txtRadiopharmaceutical", "txtProtocol", "txtClinicalHistory", "txtTechnique", "txtStressDetails",
          "txtStressImages", "txtRestingImages", "txtQuantitativeData", "txtConclusion"}},
        {"frmNucResultRadioImmuno", {"txtRadiopharmaceutical", "txtDose", "txtRoute", "txtProjections"}},
    };
    const QString symbol(QChar(0x00BE));
    bool choose = true;
    ui_->onModal("frmSymbols", [&](QWidget* picker) {
        QEvent enter(QEvent::Enter); // pointing at the fourth symbol chooses it
        QApplication::sendEvent(child<QLabel>(picker, "Label1_3"), &enter);
        click(child<QPushButton>(picker, choose ? "cmdSelect" : "Command1"));
        return choose ? 1 : 0;
    });
    for (const auto& [name, symbolBoxes] : forms) {
        SCOPED_TRACE(name);
        const NuclearForm& f = form(name);
        auto w = open(f, requestOf(f.formatCode));
        QStringList boxes{"txtCaseNum", "txtWeight", "txtHeight", w->txtDoctorCode->objectName(),
                          "txtRequestingDrCode"};
        for (const auto& field : f.fields)
            boxes << field.control;
        for (const QString& b : boxes) {
            QWidget* box = w->box(b);
            ASSERT_NE(box, nullptr) << b.toStdString();
            w->setBoxText(b, "ab");
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->setCursorPosition(0);
            const int shown = ui_->modalCount("frmSymbols");
            pressKey(box, Qt::Key_F5);
            const bool inserts = symbolBoxes.contains(b);
            EXPECT_EQ(w->boxText(b), inserts ? "ab" + symbol : QString("ab")) << b.toStdString();
            EXPECT_EQ(ui_->modalCount("frmSymbols"), shown + (inserts ? 1 : 0)) << b.toStdString();
            if (!inserts)
                continue;
            if (auto* line = qobject_cast<QLineEdit*>(box)) {
                EXPECT_EQ(line->cursorPosition(), 3) << b.toStdString();
            } else if (auto* page = qobject_cast<QPlainTextEdit*>(box)) {
                EXPECT_TRUE(page->textCursor().atEnd()) << b.toStdString();
            }
        }
    }
    choose = false;
    auto w = open(form("frmNucResultEntryNarrative"), requestOf("1N"));
    w->setBoxText("txtConclusion", "Normal");
    pressKey(w->box("txtConclusion"), Qt::Key_F5);
    EXPECT_EQ(w->boxText("txtConclusion"), "Normal");
}

// Enter walks each form's technical report, on to the page it names (its
// tab brought forward); where a chain ends the focus stays, a line takes no
// Enter of its own and a page takes it as a new line.
TEST_F(NuclearFixture, EnterWalksEachFormsChain)
{
    struct Case {
        const char *form, *from, *to; // to: "" when the focus stays
    };
    const Case cases[] = {
        {"frmNucResultEntryNarrative", "txtRadiopharmaceutical", "txtDose"},
        {"frmNucResultEntryNarrative", "txtDose", "txtRoute"},
        {"frmNucResultEntryNarrative", "txtRoute", "txtProjections"},
        {"frmNucResultEntryNarrative", "txtProjections", "txtConsultation"},
        {"frmNucResultEntryNarrative", "txtCaseNum", ""},
        {"frmNucResultEntryGFR", "txtRoute", "txtProjections"},
        {"frmNucResultEntryGFR", "txtProjections", ""},
        {"frmNucResultEntryGFR", "txtLeft_0", ""},
        {"frmNucResultEntryGFR", "txtIsotope", ""},
        {"frmNucResultEntryMPI", "txtRadiopharmaceutical", "txtProtocol"},
        {"frmNucResultEntryMPI", "txtProtocol", "txtClinicalHistory"},
        {"frmNucResultRadioImmuno", "txtRadiopharmaceutical", "txtDose"},
        {"frmNucResultRadioImmuno", "txtProjections", ""},
        {"frmNucResultRadioImmuno", "txtTechnologist", ""},
        {"frmNucResultRadioImmuno", "txtNormal_0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.from);
        const NuclearForm& f = form(c.form);
        auto w = open(f, requestOf(f.formatCode));
        w->show();
        QApplication::setActiveWindow(w.get());
        if (w->SSTab1 && *c.to)
            w->SSTab1->setCurrentIndex(w->SSTab1->count() - 1); // away from the page Enter leads to
        QWidget* from = w->box(QLatin1String(c.from));
        ASSERT_NE(from, nullptr);
        from->setFocus();
        const QString before = w->boxText(QLatin1String(c.from));
        pressKey(from, Qt::Key_Return);
        QWidget* expected = *c.to ? w->box(QLatin1String(c.to)) : from;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_TRUE(expected->isVisible()) << "its page is the one shown";
        EXPECT_EQ(w->boxText(QLatin1String(c.from)), before) << "a line takes no Enter of its own";
    }
    auto w = open(form("frmNucResultEntryNarrative"), requestOf("1N"));
    w->setBoxText("txtRemarks", "First");
    auto* remarks = qobject_cast<QPlainTextEdit*>(w->box("txtRemarks"));
    remarks->moveCursor(QTextCursor::End);
    pressKey(remarks, Qt::Key_Return);
    EXPECT_EQ(w->boxText("txtRemarks"), "First\n");
}

// The doctor searches: Enter in a doctor's code box or its "..." searches
// with the code shown (every doctor when it is empty) and fills that
// doctor's boxes, "DR. LAST,FIRST MIDDLE"; a cancelled search changes
// nothing; the perfusion form's first search fills the cardiologist's boxes.
TEST_F(NuclearFixture, DoctorSearchesFillTheirOwnDoctor)
{
    auto& s = session();
    s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
    s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
    struct Case {
        const char *form, *code, *name, *other;
    };
    const Case cases[] = {
        {"frmNucResultEntryNarrative", "txtAttendingDrCode", "txtAttendingDr", "txtRequestingDrCode"},
        {"frmNucResultEntryNarrative", "txtRequestingDrCode", "txtRequestingDr", "txtAttendingDrCode"},
        {"frmNucResultEntryMPI", "txtCardiologistCode", "txtCardiologist", "txtRequestingDrCode"},
        {"frmNucResultEntryGFR", "txtRequestingDrCode", "txtRequestingDr", "txtAttendingDrCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.code);
        const NuclearForm& f = form(c.form);
        auto w = open(f, requestOf(f.formatCode));
        auto* code = child<QLineEdit>(w.get(), c.code);
        auto* name = child<QLineEdit>(w.get(), c.name);
        const QString other = child<QLineEdit>(w.get(), c.other)->text();

        // A code that names one doctor: no list.
        code->setText("dr005");
        pressKey(code, Qt::Key_Return);
        EXPECT_EQ(name->text(), "DR. GARCIA,ANA VILLA");
        EXPECT_EQ(code->text(), "DR005");
        EXPECT_EQ(ui_->modalCount("frmSearch"), 0);

        // An empty code lists every doctor; the list cancelled changes nothing.
        code->clear();
        ui_->onModal("frmSearch", [](QWidget* list) {
            click(child<QPushButton>(list, "cmdCancel"));
            return 0;
        });
        click(code == w->txtDoctorCode ? w->cmdBrowse1 : w->cmdBrowse2);
        EXPECT_EQ(ui_->modalCount("frmSearch"), 1);
        EXPECT_EQ(code->text(), "");
        EXPECT_EQ(name->text(), "DR. GARCIA,ANA VILLA");
        EXPECT_EQ(child<QLineEdit>(w.get(), c.other)->text(), other) << "the other doctor is left alone";
        ui_->clear();
    }

    // On a saved result the codes are greyed, but "..." still changes the
    // doctor; a name longer than its box is cut to the box's 30 characters.
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Active)"
              " VALUES ('DR099', 'VILLAFRANCA-DELOS SANTOS', 'MARIA CRISTINA', 'ARAGON', '1')");
    const QString request = requestOf("1N");
    auto w = open(form("frmNucResultEntryNarrative"), request);
    w->txtCaseNum->setText("26-0501");
    ASSERT_TRUE(w->btnSave_Click());
    auto saved = open(form("frmNucResultEntryNarrative"), request);
    ASSERT_FALSE(saved->txtRequestingDrCode->isEnabled());
    saved->txtRequestingDrCode->setText("DR099");
    click(saved->cmdBrowse2);
    EXPECT_EQ(saved->txtRequestingDrCode->text(), "DR099");
    EXPECT_EQ(saved->txtRequestingDr->text(), QString("DR. VILLAFRANCA-DELOS SANTOS,MARIA CRISTINA ARAGON").left(30));
}

// Tab walks the technical report to the page tabs, the arrow keys choose a
// page and Tab goes on into the page shown, then to the buttons; no frame
// of the layout takes a stop of its own.
TEST_F(NuclearFixture, TabReachesEveryPageThroughItsTabs)
{
    auto w = open(form("frmNucResultEntryNarrative"), requestOf("1N"));
    w->show();
    QApplication::setActiveWindow(w.get());
    auto focused = [] { return QApplication::focusWidget(); };
    w->box("txtProjections")->setFocus();
    pressKey(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), w->SSTab1->tabBar()) << focused()->objectName().toStdString();
    pressKey(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), w->box("txtClinicalHistory")) << focused()->objectName().toStdString();
    w->SSTab1->tabBar()->setFocus();
    pressKey(focused(), Qt::Key_Right);
    pressKey(focused(), Qt::Key_Right);
    EXPECT_EQ(w->SSTab1->currentIndex(), 2);
    pressKey(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), w->box("txtConclusion")) << focused()->objectName().toStdString();
    pressKey(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), w->btnSave);

    // The perfusion form's inner tabs stand before its inner pages.
    auto mpi = open(form("frmNucResultEntryMPI"), requestOf("3N"));
    mpi->show();
    QApplication::setActiveWindow(mpi.get());
    mpi->SSTab1->setCurrentIndex(3); // "Visual Analysis (Spect)"
    mpi->SSTab1->tabBar()->setFocus();
    pressKey(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), mpi->SSTab2->tabBar()) << focused()->objectName().toStdString();
    pressKey(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), mpi->box("txtStressImages"));
}

// Every form fits a 1366x768 screen with its title bar: nothing of it,
// least of all its buttons, is left below the screen's edge.
TEST_F(NuclearFixture, EveryFormFitsTheScreen)
{
    for (const NuclearForm& f : nuclear::nuclearForms()) {
        auto w = open(f, requestOf(f.formatCode));
        EXPECT_LE(w->minimumSizeHint().height(), 720) << f.formName.toStdString();
        EXPECT_LE(w->minimumSizeHint().width(), 1366) << f.formName.toStdString();
    }
}

// The four forms and their printouts, saved with every box filled, as PNGs
// in TALVIR_SCREENSHOT_DIR (1366x768 screen).
TEST_F(NuclearFixture, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    int n = 0;
    for (const NuclearForm& f : nuclear::nuclearForms()) {
        const QString request = requestOf(f.formatCode);
        auto w = open(f, request);
        fill(*w, QStringLiteral("26-30%1").arg(++n));
        ASSERT_TRUE(w->btnSave_Click());
        auto again = open(f, request);
        again->resize(1366, 740);
        again->show();
        settleForGrab();
        again->grab().save(dir + "/" + f.formName + ".png");
        ui_->onModal("frmReport", [&](QWidget* report) {
            report->resize(1000, 740);
            report->show();
            settleForGrab();
            report->grab().save(dir + "/" + f.formName + "-report.png");
            return 0;
        });
        again->btnPrint_Click();
    }
}

} // namespace talvir::test
