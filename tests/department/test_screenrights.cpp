// Each saving screen's own right does the screen's work: a clerk who holds
// only what the screen asks (its rights, and the account's letter where one
// is asked) saves through the screen as the program runs it, and a clerk who
// holds every right but those is refused with nothing written. The clerk is
// the demo's X-ray clerk, logged in through the main window, whose rights
// each case sets.
#include "cashier/frmcreditmemo.h"
#include "common/sections.h"
#include "films/frmborrow.h"
#include "orders/frmcancellation.h"
#include "orders/frmmedentry.h"
#include "orders/frmremarks.h"
#include "orders/frmrequestforlab.h"
#include "orders/frmrequestlab.h"
#include "orders/ordergrid.h"
#include "platform/ui/screens.h"
#include "requests/entryforms_fixture.h"
#include "requests/frmassess.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/frmreceivableentry.h"
#include "requests/frmreceivablesearch.h"
#include "requests/inpatientgrid.h"
#include "resultentry/frmresultentry.h"
#include "setup/frmsetup.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include "support/databaseaway.h"
#include "support/fixture.h"
#include "support/handlers.h"
#include "support/lastguard.h"
#include "tracking/frmscheduling.h"
#include "users/frmuserrights.h"
#include "ward/frmnursingrequest.h"
#include "ward/wardqueue.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <functional>

using namespace talvir;
using namespace talvir::test;

namespace {

class ScreenRights;

// One saving screen: what its user holds, the section it is used in, its
// save as the program runs it, and the rows it writes (what a save adds).
struct Road {
    const char* name;
    QList<int> rights;
    const char* letters; // the account's right letters the screen asks ("" none)
    const char* section;
    std::function<void(ScreenRights&)> save;
    std::function<qint64(ScreenRights&)> written;
    qint64 rows; // what one save adds to `written`
    // The entry forms' writers serve every screen that opens an entry form
    // (the ward queue, the scheduling board, receivable entry, the paid
    // assessments), so the refused clerk's other rights save through them
    // as they should: for those screens, the main window's control that
    // opens the screen, which refuses him. Otherwise he is refused on the
    // screen's own road.
    const char* command = nullptr;
};

const std::vector<Road>& roads();

class ScreenRights : public DbFixture, public ::testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override
    {
        setUpDemo();
        registerAllScreens();
        // The clerk works in every department, so that any section is his to choose.
        for (int department : {13, 23})
            db().exec("INSERT INTO PASSWORD..tbPasswordMain (EmployeeID, DepartmentID, OriginalDepartment)"
                      " VALUES ('E1002', ?, '11')",
                      {department});
    }
    void TearDown() override
    {
        closeWindows();
        DbFixture::TearDown();
    }
    void closeWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        main.reset();
        session().reset();
    }

    // The clerk holds exactly these rights and letters.
    void hold(const QList<int>& rights, const QString& letters)
    {
        QString text;
        for (int r : rights)
            text += u'|' + QString::number(r);
        for (const char* table : {"RADIOLOGY..tbDuvidAdovRights", "RADIOLOGY..tbradiouserrights"})
            db().exec(
                QStringLiteral("UPDATE %1 SET EmployeeRights = ? WHERE EmployeeID = 'E1002'").arg(QLatin1String(table)),
                {text});
        db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = ? WHERE EmployeeID = 'E1002'", {letters});
    }
    // Every right of the catalogue but these.
    QList<int> everyRightBut(const QList<int>& rights)
    {
        QList<int> out;
        for (const db::Row& r :
             db().query("SELECT ItemID FROM RADIOLOGY..tbDuvidAdovSettings WHERE Status = 'A' ORDER BY ItemID"))
            if (!rights.contains(r.toInt("ItemID")))
                out << r.toInt("ItemID");
        return out;
    }

    // The clerk's session in the main window, in the section; the
    // administrator's prompt is answered with his own password.
    void startIn(const char* section)
    {
        closeWindows();
        ui_.reset();
        ui_ = std::make_unique<ui::ScriptedUi>();
        ui_->onModal("frmLogin", logInAs("xray", "demo"));
        main = std::make_unique<frmMain>();
        ASSERT_TRUE(main->Form_Load()) << messages().toStdString();
        for (const SectionInfo& s : sections())
            if (QLatin1String(s.code) == QLatin1String(section))
                click(child<QRadioButton>(main.get(), QStringLiteral("optRevenueID_%1").arg(s.button)));
        ASSERT_EQ(session().gSectionCode.toStdString(), section);
        ui_->onModal("frmAdminPassword", logInAs("xray", "demo"));
        ui_->clear();
    }

    // A button or menu command of the main window.
    void command(const QString& name)
    {
        if (auto* action = main->findChild<QAction*>(name))
            action->trigger();
        else
            click(child<QAbstractButton>(main.get(), name));
    }

  public:
    // A modal screen opened by name as the main window opens it, shown and
    // driven by `drive` while it shows.
    void modal(const QString& form, const QVariantMap& handOver, const std::function<void(QWidget*)>& drive)
    {
        ui_->onModal(form, [drive](QWidget* w) {
            w->show();
            drive(w);
            const int result = qobject_cast<QDialog*>(w) ? static_cast<QDialog*>(w)->result() : 0;
            w->hide();
            return result;
        });
        ui::ScreenCall call;
        call.owner = main.get();
        call.handOver = handOver;
        ui::openScreen(form, call);
    }
    qint64 count(const QString& sql, const QVariantList& args = {}) { return db().scalar(sql, args).toLongLong(); }
    QString value(const QString& sql, const QVariantList& args = {}) { return db().scalar(sql, args).toString(); }
    // What the clerk was told, errors included.
    QString messages() const
    {
        if (!ui_)
            return QString();
        QStringList out = ui_->messages();
        for (const auto& e : ui_->errors())
            out << e.text + u' ' + e.details;
        return out.join(QStringLiteral(" | "));
    }
    ui::ScriptedUi& scripted() { return *ui_; }
    frmMain* window() { return main.get(); }
    // The screen's own save, pressed as the clerk presses it: every road
    // saves through here, so that a test may change what surrounds the
    // press (the server away at that moment) for every screen alike.
    void press(QWidget* form, const std::function<void()>& save)
    {
        if (pokeAtPress_) {
            pokeAtPress_ = false;
            pokeWithTheServerAway(form);
            return;
        }
        if (!awayAtPress_) {
            save();
            return;
        }
        awayAtPress_ = false;
        pressWithTheServerAway(form, save);
    }

  protected:
    // The server away at the press: the form lives and keeps every value,
    // one message says why nothing was saved, nothing is written; the
    // server back, the same press saves.
    void pressWithTheServerAway(QWidget* form, const std::function<void()>& save)
    {
        const QPointer<QWidget> kept(form);
        const QStringList typed = valuesOf(form);
        const ui::ScriptedUi::Queued answers = ui_->queued();
        const size_t told = ui_->calls().size();
        {
            const DatabaseAway away(store_->config(), userDb());
            pressOnItsOwnRoad(save);
        }
        ASSERT_TRUE(kept) << "the form was closed";
        const QStringList after = valuesOf(form);
        for (qsizetype i = 0; i < std::max(typed.size(), after.size()); ++i)
            EXPECT_EQ(after.value(i).toStdString(), typed.value(i).toStdString()) << "changed by the failed save";
        QStringList said;
        bool cannotBeReached = false;
        for (size_t i = told; i < ui_->calls().size(); ++i) {
            const ui::ScriptedUi::Call& c = ui_->calls()[i];
            // A question the save asks before it writes is no message of its outcome.
            if (c.kind == u"error" || (c.kind == u"msgBox" && c.buttons == ui::Buttons::OK)) {
                said << c.text;
                cannotBeReached = c.text.contains(u"cannot be reached") && c.text.contains(u"keeps trying");
            }
        }
        EXPECT_EQ(said.size(), 1) << "one message for one failed save: " << said.join(u" | ").toStdString();
        EXPECT_TRUE(cannotBeReached) << "the message says the server cannot be reached and the program keeps "
                                        "trying: "
                                     << said.join(u" | ").toStdString();
        EXPECT_EQ(road_->written(*this), writtenBefore_) << "written while the server was away";
        ui_->requeue(answers);
        pressOnItsOwnRoad(save);
    }
    // In place of the save, every handler of the screen with the server
    // away: none lets the error out (it would end the program).
    void pokeWithTheServerAway(QWidget* form)
    {
        const int before = ui::GuardedApplication::caught();
        QStringList leaked;
        {
            const DatabaseAway away(store_->config(), userDb());
            leaked = handlersLettingErrorsOut(form, {"cmdClose", "cmdExit", "cmdCancel", "Command2"});
        }
        expectLastGuardCatches(ui::GuardedApplication::caught() - before);
        EXPECT_TRUE(leaked.isEmpty()) << leaked.join(u'\n').toStdString();
    }
    // A press whose error escapes the screen would end the program.
    static void pressOnItsOwnRoad(const std::function<void()>& save)
    {
        try {
            save();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped the screen: " << e.what();
        }
    }
    // What a clerk has typed and chosen on the form: every box, check,
    // choice, list and grid cell, in the order of the controls.
    static QStringList valuesOf(QWidget* form)
    {
        QStringList out;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            const QString name = w->objectName() + u'=';
            if (auto* e = qobject_cast<QLineEdit*>(w))
                out << name + e->text();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                out << name + p->toPlainText();
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                out << name + t->toPlainText();
            else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                out << name + (b->isChecked() ? u'1' : u'0');
            else if (auto* c = qobject_cast<QComboBox*>(w))
                out << name + c->currentText();
            else if (auto* d = qobject_cast<QDateTimeEdit*>(w))
                out << name + d->dateTime().toString(Qt::ISODate);
            else if (auto* n = qobject_cast<QAbstractSpinBox*>(w))
                out << name + n->text();
            else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
                const QAbstractItemModel& m = *v->model();
                for (int r = 0; r < m.rowCount(); ++r)
                    for (int col = 0; col < m.columnCount(); ++col) {
                        const QModelIndex i = m.index(r, col);
                        out << name + QStringLiteral("%1,%2:").arg(r).arg(col) + i.data().toString() + u'/' +
                                   i.data(Qt::CheckStateRole).toString();
                    }
            }
        }
        return out;
    }
    std::unique_ptr<frmMain> main;
    bool awayAtPress_ = false;
    bool pokeAtPress_ = false;
    const Road* road_ = nullptr;
    qint64 writtenBefore_ = 0;
};

TEST_P(ScreenRights, TheScreensOwnRightSavesAndEveryOtherRightIsRefused)
{
    const Road& road = roads()[GetParam()];
    SCOPED_TRACE(road.name);

    hold(everyRightBut(road.rights), QString(road.letters).remove(u'A'));
    startIn(road.section);
    if (HasFatalFailure())
        return;
    const qint64 before = road.written(*this);
    if (road.command)
        command(QLatin1String(road.command));
    else
        road.save(*this);
    EXPECT_EQ(road.written(*this), before) << "written without " << road.name << ": " << messages().toStdString();

    hold(road.rights, QLatin1String(road.letters));
    startIn(road.section);
    if (HasFatalFailure())
        return;
    road.save(*this);
    EXPECT_EQ(road.written(*this), before + road.rows) << messages().toStdString();
}

// The shared server away at the moment of the press (restarting, or its
// connections ended): the program and the form live, every value typed
// stays, one message says that the server cannot be reached and that the
// program keeps trying, and nothing is written; the server back, the same
// press saves the road's rows once.
TEST_P(ScreenRights, WithTheServerAwayAtTheSaveNothingTypedIsLostAndTheSecondSaveWritesOnce)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never away";
    const Road& road = roads()[GetParam()];
    SCOPED_TRACE(road.name);

    hold(road.rights, QLatin1String(road.letters));
    startIn(road.section);
    if (HasFatalFailure())
        return;
    road_ = &road;
    writtenBefore_ = road.written(*this);
    awayAtPress_ = true;
    road.save(*this);
    EXPECT_FALSE(awayAtPress_) << "the road never pressed its save";
    EXPECT_EQ(road.written(*this), writtenBefore_ + road.rows) << messages().toStdString();
}

// The shared server away while the clerk is on the screen: whatever he
// presses, types or chooses says so on the screen's own road; nothing ends
// the program.
TEST_P(ScreenRights, WithTheServerAwayNoHandlerOfTheScreenLetsAnErrorOut)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never away";
    const Road& road = roads()[GetParam()];
    SCOPED_TRACE(road.name);

    hold(road.rights, QLatin1String(road.letters));
    startIn(road.section);
    if (HasFatalFailure())
        return;
    pokeAtPress_ = true;
    road.save(*this);
    EXPECT_FALSE(pokeAtPress_) << "the road never pressed its save";
}

// --- The roads ---------------------------------------------------------------

void enterLine(QLineEdit* box, const QString& text)
{
    typeInto(box, text);
    pressKey(box, Qt::Key_Return);
}

// The reason for the imaging, which the demo's sections ask before a save.
void giveReason(QWidget* form)
{
    auto* box = child<QWidget>(form, "txtReason");
    if (auto* line = qobject_cast<QLineEdit*>(box))
        typeInto(line, "Fall from a ladder");
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText("Fall from a ladder");
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setPlainText("Fall from a ladder");
}

// In-patient entry for SANTOS: an exam, a reading fee and a film on one slip.
void inPatient(ScreenRights& t)
{
    t.modal("frmInPatient", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmInPatient*>(w);
        f->txtSname->setText("santos");
        f->txtSname_Validate();
        giveReason(f);
        f->enterText(1, requests::ColCode, "XR002");
        f->enterText(2, requests::ColDept, "RD");
        f->enterText(2, requests::ColCode, "DR002");
        f->enterText(2, requests::ColPrice, "1500");
        f->enterText(3, requests::ColDept, "XRS");
        f->enterText(3, requests::ColCode, "100101");
        f->enterText(3, requests::ColQuantity, "1");
        t.press(f, [f] { f->cmdSave_Click(); });
    });
}

// Out-patient entry as the Charge button hands Rosario Dela Cruz over.
void outPatient(ScreenRights& t)
{
    t.modal("frmOutPatient", rosarioChargeHandOver(), [&t](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        giveReason(f);
        f->enterText(1, 2, "XR001");
        t.press(f, [f] { f->cmdSave_Click(); });
    });
}

// A paid cash assessment's items, handed to out-patient entry under the
// receipt as the cash patient listing hands them.
void cashRequest(ScreenRights& t)
{
    t.modal("frmOutPatient",
            {{"txtOPDNo.text", "C260001"},
             {"txtHospNo.text", "H000004"},
             {"txtDoctorID.text", "DR005"},
             {"txtORNo.text", "OR100231"},
             {"CashRequest", true}},
            [&t](QWidget* w) {
                giveReason(w);
                t.press(w, [w] { static_cast<frmOutPatient*>(w)->cmdSave_Click(); });
            });
}

// A cash assessment of a walk-in: an exam and a doctor's fee.
void assessment(ScreenRights& t)
{
    t.modal("frmAssess", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmAssess*>(w);
        f->chkHoliday->setChecked(false);
        click(child<QRadioButton>(w, "optWalkin"));
        typeInto(f->txtSname, "AGUILAR");
        pressKey(f->txtSname, Qt::Key_Return);
        typeInto(f->txtReason, "Fall from a ladder");
        typeInto(f->txtSurgical, "NONE");
        f->txtDoctorID->setText("DR001");
        f->enterText(1, frmAssess::ColCode, "XR001");
        f->enterText(2, frmAssess::ColDept, "MD");
        f->enterText(2, frmAssess::ColCode, "DR002");
        f->enterText(2, frmAssess::ColPrice, "750.50");
        t.press(f, [f] { f->cmdSave_Click(); });
    });
}

// The billed-patient search hands SANTOS to receivable entry: an exam.
void receivable(ScreenRights& t)
{
    t.modal("frmReceivableSearch", {}, [&t](QWidget* w) {
        auto* search = static_cast<frmReceivableSearch*>(w);
        enterLine(search->txtSearch, "SANTOS");
        t.scripted().onModal("frmReceivableEntry", [&t](QWidget* e) {
            auto* f = static_cast<frmReceivableEntry*>(e);
            f->show();
            giveReason(f);
            f->enterText(1, frmReceivableEntry::ColCode, "XR002");
            t.press(f, [f] { f->cmdSave_Click(); });
            f->hide();
            return f->result();
        });
        for (int row = 1; row <= 20; ++row)
            if (search->listCell(row, 2) == u"260001") {
                search->OpenReceivableEntry(row);
                break;
            }
        search->close();
    });
}

// The pending queue processes NAVARRO's STAT ward request into in-patient entry.
void wardRequest(ScreenRights& t)
{
    t.modal("frmNursingRequest", {}, [&t](QWidget* w) {
        auto* q = static_cast<frmNursingRequest*>(w);
        t.scripted().onModal("frmInPatient", [&t](QWidget* e) {
            auto* f = static_cast<frmInPatient*>(e);
            f->show();
            t.press(f, [f] { f->cmdSave_Click(); });
            f->hide();
            return f->result();
        });
        for (int r = 0; r < q->visibleRows(); ++r) {
            q->chooseRow(r);
            if (q->currentRequest() && q->currentRequest()->cell(ward::ColRequestNum) == u"XR260102") {
                q->cmdProcess_Click();
                break;
            }
        }
        q->close();
    });
}

// A schedule booked for a registered out-patient.
void schedule(ScreenRights& t)
{
    t.modal("frmScheduling", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmScheduling*>(w);
        click(f->cmdAdd);
        typeInto(f->txtIDNum, "O260001");
        f->cmdFind_Click();
        f->txtExamID->setText("XR005");
        f->LookUpExam();
        f->dtSchedDate->setDate(f->dtStart->date().addDays(2));
        f->dtSchedTime->setTime(QTime(15, 45));
        t.press(f, [f] { click(f->cmdSave); });
        f->close();
    });
}

// An order of the pharmacy's or central supply's form for an admitted
// patient: the item's cells typed in the grid's order, then Save.
void order(ScreenRights& t, const QString& form, const QStringList& cells)
{
    t.modal(form, {}, [&t, cells](QWidget* w) {
        child<QRadioButton>(w, "optType_2")->setChecked(true);
        enterLine(child<QLineEdit>(w, "txtPname"), "261001");
        for (const QString& cell : cells)
            enterLine(child<QLineEdit>(w, "txtEntry"), cell);
        t.press(w, [w] { click(child<QPushButton>(w, "cmdMedOption_0")); });
    });
}

// The laboratory's log book: an exam for an admitted patient.
void laboratory(ScreenRights& t)
{
    t.modal("frmRequestLab", {}, [&t](QWidget* w) {
        t.scripted().onModal("frmRemarks", [](QWidget* r) {
            click(child<QPushButton>(r, "Command1"));
            return 1;
        });
        t.scripted().onModal("frmRequestforLab", [](QWidget* g) {
            auto* grid = static_cast<orders::frmRequestforLab*>(g);
            enterLine(grid->grid().box(), "L006");
            click(child<QPushButton>(g, "cmdOption_0"));
            return 1;
        });
        click(child<QRadioButton>(w, "optType_2"));
        enterLine(child<QLineEdit>(w, "txtPname"), "261001");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// PASCUAL's cranial CT cancelled, with its fee and its contrast medium.
void cancellation(ScreenRights& t)
{
    const QString request = t.value("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = '262001'");
    t.modal("frmCancellation", {{"RequestNum", request}}, [&t](QWidget* w) {
        auto* f = static_cast<frmCancellation*>(w);
        click(f->chkMarkAll);
        typeInto(f->txtReason, "Patient's request");
        t.press(f, [f] { pressKey(f->txtReason, Qt::Key_Return); });
    });
}

// A credit memo of O'Brien's paid X-ray (receipt OR260002).
void creditMemo(ScreenRights& t)
{
    t.modal("frmCreditMemo", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmCreditMemo*>(w);
        enterLine(f->txtCSlip, "OR260002");
        f->grdExams->setCurrentCell(0, 1);
        f->grdExams_DblClick();
        t.scripted().answer(ui::Answer::Yes);
        t.press(f, [f] { click(f->cmdSave); });
    });
}

// A result of today's waiting X-ray, by the worklist's road: the window
// opened on the request, the result typed, saved as a draft or verified.
QString waitingXray(ScreenRights& t)
{
    return t.value("SELECT MIN(r.RequestNum) FROM RADIOLOGY..tbRadiologyRequests r WHERE r.RevenueID = 'XR'"
                   " AND r.Status = 'X' AND NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbXRResult x"
                   " WHERE x.RequestNum = r.RequestNum)");
}
void result(ScreenRights& t, bool verify)
{
    const QString request = waitingXray(t);
    ASSERT_FALSE(request.isEmpty());
    ui::ScreenCall call;
    call.owner = t.window();
    call.handOver = {{"RequestNum", request}, {"RequestStatus", "X"}};
    ui::openScreen("frmResultEntry", call);
    frmResultEntry* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmResultEntry*>(w); r && r->RequestNum() == request)
            f = r;
    if (!f)
        return; // refused at the opening
    f->show();
    f->txtRadioID->setText("DR001");
    f->txtRadiologist->setText("REYES, MARIA");
    f->txtInterpretation->setPlainText("FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    t.scripted().answer(ui::Answer::Yes);
    t.press(f, [f, verify] { click(verify ? f->cmdSaveVerify : f->cmdSave); });
}

// SANTOS's X-ray folder lent to a doctor.
void borrow(ScreenRights& t)
{
    const QString request = t.value(
        "SELECT MIN(RequestNum) FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'XR' AND IdNum = '260001'");
    t.modal("frmBorrow", {{"RequestNum", request}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtBorrowerCode"), "DR001");
        click(child<QPushButton>(w, "cmdSearchA"));
        typeInto(child<QLineEdit>(w, "txtLocation"), "CLINIC");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The section's setup: a mark-up rate changed and saved.
void setupSave(ScreenRights& t)
{
    t.modal("frmSetup", {}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtMarkupRate"), "42");
        t.scripted().answer(ui::Answer::Yes);
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The rights editor gives the film-room clerk the pending ward requests' right.
void rightsEditor(ScreenRights& t)
{
    t.modal("frmUserRights", {}, [&t](QWidget* w) {
        enterLine(child<QLineEdit>(w, "txtEmployeeID"), "E1007");
        auto* l = child<QListWidget>(w, "lstRights");
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toString().trimmed() == u"25")
                l->item(i)->setCheckState(Qt::Checked);
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// What a road writes: the rows the statements count, summed.
std::function<qint64(ScreenRights&)> rowsOf(std::initializer_list<const char*> statements)
{
    const QStringList sql(statements.begin(), statements.end());
    return [sql](ScreenRights& t) {
        qint64 n = 0;
        for (const QString& statement : sql)
            n += t.count(statement);
        return n;
    };
}

void pharmacy(ScreenRights& t)
{
    order(t, "frmPHEntry", {"21001", "BID", "2", ""});
}
void centralSupply(ScreenRights& t)
{
    order(t, "frmCSEntry", {"31001", "2", ""});
}
void draft(ScreenRights& t)
{
    result(t, false);
}
void verified(ScreenRights& t)
{
    result(t, true);
}

const std::vector<Road>& roads()
{
    // clang-format off
    static const std::vector<Road> list = {
        {"InPatientExamSupplyAndReadingFee", {3}, "", "XRAY", inPatient,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE IdNum = '260001'"}), 4, "btnInRequest"},
        {"OutPatientCharge", {2}, "", "XRAY", outPatient,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'O260001'"}), 1, "cmdCharge"},
        {"CashRequestOfAPaidAssessment", {1}, "", "XRAY", cashRequest,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'C260001'"}), 1, "mnuCashCommunication"},
        {"CashAssessment", {1}, "", "XRAY", assessment,
         rowsOf({"SELECT COUNT(*) FROM BILLING..tbCashAssessment"}), 2},
        {"ReceivableEntry", {28}, "S", "XRAY", receivable,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"}), 1},
        {"PendingWardRequest", {25}, "", "XRAY", wardRequest,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260002'"}), 3, "cmdPendingReq"},
        {"Scheduling", {32}, "", "XRAY", schedule,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioSchedule"}), 1},
        {"PharmacyLogBook", {26}, "", "XRAY", pharmacy,
         rowsOf({"SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RevenueID = 'PH'"}), 1},
        {"CentralSupplyLogBook", {27}, "", "XRAY", centralSupply,
         rowsOf({"SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RevenueID = 'CS'"}), 1},
        {"LaboratoryLogBook", {26}, "", "XRAY", laboratory,
         rowsOf({"SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RevenueID = 'LB'"}), 1},
        {"Cancellation", {15}, "", "CTSCAN", cancellation,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '262001' AND CancelDate IS NOT NULL"}), 3},
        {"CreditMemo", {}, "A", "XRAY", creditMemo,
         rowsOf({"SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise"}), 1},
        // The results saved, and once more each verified one.
        {"ResultDraft", {4, 6, 37}, "", "XRAY", draft,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRResult",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE VerifyByID <> ''"}), 1},
        {"ResultSaveAndVerify", {4, 6, 37}, "", "XRAY", verified,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRResult",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE VerifyByID <> ''"}), 2},
        {"FilmBorrowing", {7}, "", "XRAY", borrow,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioBorrowedFilms"}), 1},
        {"Setup", {}, "A", "XRAY", setupSave,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'XR' AND Markup = 42"}), 1},
        {"RightsEditor", {}, "A", "XRAY", rightsEditor,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1007'"
                 " AND EmployeeRights LIKE '%|25%'"}), 1},
    };
    // clang-format on
    return list;
}

std::vector<size_t> roadIndices()
{
    std::vector<size_t> out;
    for (size_t i = 0; i < roads().size(); ++i)
        out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Roads, ScreenRights, ::testing::ValuesIn(roadIndices()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(roads()[info.param].name);
                         });

} // namespace
