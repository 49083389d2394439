// Each saving screen's own right does the screen's work: a clerk who holds
// only what the screen asks (its rights, and the account's letter where one
// is asked) saves through the screen as the program runs it, and a clerk who
// holds every right but those is refused with nothing written. The clerk is
// the demo's X-ray clerk, logged in through the main window, whose rights
// each case sets.
#include "cashier/frmcreditmemo.h"
#include "common/modfunc_reports.h"
#include "common/sections.h"
#include "films/frmborrow.h"
#include "inquiry/frmverificationlist.h"
#include "orders/frmcancellation.h"
#include "orders/frmmedentry.h"
#include "orders/frmremarks.h"
#include "orders/frmrequestforlab.h"
#include "orders/frmrequestlab.h"
#include "orders/ordergrid.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"
#include "platform/ui/screens.h"
#include "requests/entryforms_fixture.h"
#include "requests/frmassess.h"
#include "requests/frmassessstatus.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/frmreceivableentry.h"
#include "requests/frmreceivablesearch.h"
#include "requests/inpatientgrid.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/frmretrieve.h"
#include "resultentry/resultprinting.h"
#include "setup/frmsetup.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include "support/databaseaway.h"
#include "support/fixture.h"
#include "support/handlers.h"
#include "support/lastguard.h"
#include "support/printhooks.h"
#include "tracking/clinicalpanel.h"
#include "tracking/frmrequestprinting.h"
#include "tracking/frmrequeststatus.h"
#include "tracking/frmscheduling.h"
#include "tracking/opdprinting.h"
#include "tracking/schedule.h"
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
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>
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
    qint64 rows; // what one save adds to `written` (a deletion takes away)
    // The entry forms' writers serve every screen that opens an entry form
    // (the ward queue, the scheduling board, receivable entry, the paid
    // assessments), so the refused clerk's other rights save through them
    // as they should: for those screens, the main window's control that
    // opens the screen, which refuses him. Otherwise he is refused on the
    // screen's own road.
    const char* command = nullptr;
    // The section has saves confirmed by an administrator ("Login ID on
    // Saving Item."): the screens that ask an approval only there.
    bool confirmed = false;
};

const std::vector<Road>& roads();

class ScreenRights : public DbFixture, public ::testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override
    {
        setUpDemo();
        registerAllScreens();
        // As the program starts: the report window's hooks and the release
        // on print. Prints go to PDF files of the test, and the demo's
        // simulated reader stands in for the fingerprint reader.
        ModFunc::InstallReportWindowHooks();
        resultentry::installReleaseOnPrint();
        reports::setPrinterSetup([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(prints_.filePath(QStringLiteral("print%1.pdf").arg(++printed_)));
        });
        auto reader = std::make_unique<devices::SimulatedFingerprintReader>();
        reader_ = reader.get();
        devices::setFingerprintReader(std::move(reader));
        // The clerk works in every department, so that any section is his to choose.
        for (int department : {13, 23})
            db().exec("INSERT INTO PASSWORD..tbPasswordMain (EmployeeID, DepartmentID, OriginalDepartment)"
                      " VALUES ('E1002', ?, '11')",
                      {department});
    }
    void TearDown() override
    {
        closeWindows();
        forgetPrintHooks();
        ModFunc::gReport.reset();
        devices::setFingerprintReader(nullptr);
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
    // The department as a road finds it, set before the screen opens.
    void given(const QString& sql) { db().exec(sql); }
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
    devices::SimulatedFingerprintReader& reader() { return *reader_; }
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
        if (withdrawnAtPress_) {
            withdrawnAtPress_ = false;
            hold({}, QString());
            pressOnItsOwnRoad(save);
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
        // What the road saved before its press (a file number by its frame's
        // own Save) stays saved.
        const qint64 atThePress = road_->written(*this);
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
        EXPECT_EQ(road_->written(*this), atThePress) << "written while the server was away";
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
    devices::SimulatedFingerprintReader* reader_ = nullptr;
    QTemporaryDir prints_;
    int printed_ = 0;
    bool awayAtPress_ = false;
    bool pokeAtPress_ = false;
    // Every right of the clerk taken away at the press.
    bool withdrawnAtPress_ = false;
    const Road* road_ = nullptr;
    qint64 writtenBefore_ = 0;
};

TEST_P(ScreenRights, TheScreensOwnRightSavesAndEveryOtherRightIsRefused)
{
    const Road& road = roads()[GetParam()];
    SCOPED_TRACE(road.name);
    if (road.confirmed)
        for (const SectionInfo& s : sections())
            if (QLatin1String(s.code) == QLatin1String(road.section))
                db().exec("UPDATE RADIOLOGY..tbRadioSetup SET LoginID = 1 WHERE RevenueID = ?",
                          {QLatin1String(s.fallbackRevenueId)});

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
// The server away: on a server only. Suites of their own, so that the
// test runner runs them beside the table's first.
class ScreenRightsServerAway : public ScreenRights {
  protected:
    void SetUp() override
    {
        if (testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a file is never away";
        ScreenRights::SetUp();
    }
};
class ScreenRightsHandlers : public ScreenRightsServerAway {};
class ScreenRightsOfTheFileNumber : public ScreenRights {};

TEST_P(ScreenRightsServerAway, WithTheServerAwayAtTheSaveNothingTypedIsLostAndTheSecondSaveWritesOnce)
{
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
TEST_P(ScreenRightsHandlers, WithTheServerAwayNoHandlerOfTheScreenLetsAnErrorOut)
{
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

// Out-patient entry as the Charge button hands Rosario Dela Cruz over: an
// exam, and her film folder's number typed, stored with the save.
void outPatient(ScreenRights& t)
{
    t.modal("frmOutPatient", rosarioChargeHandOver(), [&t](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        giveReason(f);
        typeInto(f->txtFileNumber, "XR-7001");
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

// A cash assessment of a walk-in: her film folder's number typed and stored
// with the frame's Save, then an exam and a doctor's fee.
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
        typeInto(f->txtFileNumber, "XR-7002");
        click(f->cmdSaveFileNum);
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
    // The queue hands over the request processed, its own line alone,
    // whatever else NAVARRO's admission has waiting.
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

QString waitingXray(ScreenRights& t)
{
    return t.value("SELECT MIN(r.RequestNum) FROM RADIOLOGY..tbRadiologyRequests r WHERE r.RevenueID = 'XR'"
                   " AND r.Status = 'X' AND NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbXRResult x"
                   " WHERE x.RequestNum = r.RequestNum)");
}
// Today's waiting chest film in result entry, opened from the worklist.
frmResultEntry* waitingResult(ScreenRights& t)
{
    const QString request = waitingXray(t);
    EXPECT_FALSE(request.isEmpty());
    ui::ScreenCall call;
    call.owner = t.window();
    call.handOver = {{"RequestNum", request}, {"RequestStatus", "X"}};
    ui::openScreen("frmResultEntry", call);
    frmResultEntry* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmResultEntry*>(w); r && r->RequestNum() == request)
            f = r;
    if (f)
        f->show();
    return f;
}
// A result of today's waiting X-ray, by the worklist's road: the window
// opened on the request, the result typed, saved as a draft or verified.
void result(ScreenRights& t, bool verify)
{
    frmResultEntry* f = waitingResult(t);
    if (!f)
        return; // refused at the opening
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

// A count typed into a film dialog's grid, as the film room types it.
void typeCount(QWidget* form, int row, int column, const QString& text)
{
    child<QTableWidget>(form, "grdTable")->setCurrentCell(row - 1, column);
    typeInto(child<QLineEdit>(form, "txtEntry"), text);
}

// SANTOS's X-ray that the film room has not recorded yet.
QString unrecordedXray(ScreenRights& t)
{
    return t.value("SELECT MIN(r.RequestNum) FROM RADIOLOGY..tbRadiologyRequests r WHERE r.RevenueID = 'XR'"
                   " AND r.IdNum = '260001' AND NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbRadioRequestFilms f"
                   " WHERE f.RevenueID = 'XR' AND f.RequestNum = r.RequestNum)");
}

// The films used of the request corrected: nine of the first size.
void filmsUsed(ScreenRights& t)
{
    t.modal("frmFilmsUsedEntry", {{"RequestNum", unrecordedXray(t)}}, [&t](QWidget* w) {
        typeCount(w, 1, 2, "9");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The films wasted of the request: nine of the first size.
void filmsWasted(ScreenRights& t)
{
    t.modal("frmFilmsWasteEntry", {{"RequestNum", unrecordedXray(t)}}, [&t](QWidget* w) {
        typeCount(w, 1, 2, "9");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The request's film inventory: films spoiled, with their cause.
void filmInventory(ScreenRights& t)
{
    t.modal("frmFilmInventory", {{"RequestNum", unrecordedXray(t)}}, [&t](QWidget* w) {
        typeCount(w, 1, 3, "1");
        typeInto(child<QLineEdit>(w, "txtRemarks"), "FOGGED IN THE CASSETTE");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The request's films and result handed to the patient's daughter.
void filmsReleased(ScreenRights& t)
{
    t.modal("frmFilmsReleased", {{"RequestNum", unrecordedXray(t)}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtReceivedBy"), "ANA SANTOS");
        click(child<QCheckBox>(w, "chkFilmResult"));
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// A new film type of the section.
void filmType(ScreenRights& t)
{
    t.modal("frmBuildFilms", {}, [&t](QWidget* w) {
        click(child<QPushButton>(w, "cmdAdd"));
        typeInto(child<QLineEdit>(w, "txtDescription"), "11 X 14 DRY");
        click(child<QCheckBox>(w, "chkActive"));
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The scheduling board's listed schedule of the day, by admission number.
int scheduleRow(frmScheduling* f, const QString& idNum)
{
    for (int r = 0; r < f->scheduleRows(); ++r) {
        f->chooseRow(r);
        if (f->currentSchedule()->cell(tracking::SchedColIdNum) == idNum)
            return r;
    }
    return -1;
}

// BAUTISTA's schedule, booked before she registered, given her number.
void scheduleVerify(ScreenRights& t)
{
    t.modal("frmScheduling", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmScheduling*>(w);
        t.scripted().onModal("frmPatientListRad", [](QWidget* picker) {
            child<QTableWidget>(picker, "flexMSHList")->setCurrentCell(0, 0);
            click(child<QPushButton>(picker, "cmdOK"));
            return int(QDialog::Accepted);
        });
        f->chooseRow(scheduleRow(f, "TEMP"));
        t.press(f, [&t, f] {
            t.scripted().answer(ui::Answer::Yes);
            click(f->cmdVerify);
        });
        f->close();
    });
}

// The out-patient's schedule of the day cancelled.
void scheduleDelete(ScreenRights& t)
{
    t.modal("frmScheduling", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmScheduling*>(w);
        f->chooseRow(scheduleRow(f, "O260001"));
        t.press(f, [&t, f] {
            t.scripted().answer(ui::Answer::Yes);
            click(f->cmdRevoke);
        });
        f->close();
    });
}

// A window the road opened beside the main window, by its class; null when
// the opening refused it.
template <class Form> Form* openedWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Opens a screen by name for the request as the older road opens a result
// form: modal, waited for while it shows.
void resultForm(ScreenRights& t, const QString& form, const QVariantMap& handOver,
                const std::function<void(QWidget*)>& drive)
{
    t.scripted().onModal(form, [drive](QWidget* w) {
        w->show();
        drive(w);
        w->hide();
        return 1;
    });
    ui::ScreenCall call;
    call.owner = t.window();
    call.modal = true;
    call.handOver = handOver;
    ui::openScreen(form, call);
}

QString requestOfPatient(ScreenRights& t, const char* hospNum)
{
    return t.value("SELECT MIN(RequestNum) FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?", {hospNum});
}

// The narrative nuclear study of H000381 read, under its NM No.
void nuclearResult(ScreenRights& t)
{
    resultForm(t, "frmNucResultEntryNarrative", {{"RequestNum", requestOfPatient(t, "H000381")}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtCaseNum"), "26-0901");
        t.press(w, [w] { click(child<QPushButton>(w, "btnSave")); });
    });
}

// The gynaecologic form of H000181's pelvic ultrasound saved as a draft.
void structuredForm(ScreenRights& t)
{
    resultForm(t, "frmGYNECOLOGIC", {{"pubRequestnum", requestOfPatient(t, "H000181")}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtResult_0"), "G1P1 (2020)");
        typeInto(child<QLineEdit>(w, "txtRadioID"), "DR003");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The older form of H000301's obstetric ultrasound saved as a draft.
void olderStructuredForm(ScreenRights& t)
{
    resultForm(t, "frmSecondThirdTriUS_V1", {{"ResultRequestNum", requestOfPatient(t, "H000301")}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtResult_0"), "06/12/2026");
        typeInto(child<QLineEdit>(w, "txtRadioID"), "DR003");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// AGUILAR's chest X-ray draft reopened in the retrieve form: a BI-RADS
// category ticked and a diagnosis code added, saved as a draft.
void retrieve(ScreenRights& t)
{
    ui::ScreenCall call;
    call.owner = t.window();
    call.handOver = {{"RequestNum", requestOfPatient(t, "H000341")}};
    ui::openScreen("frmRetrieve", call);
    auto* f = openedWindow<frmRetrieve>();
    if (!f)
        return; // refused at the opening
    click(f->chkFindings[2]);
    f->txtICDCode[0]->setText("K80.20");
    t.press(f, [f] { click(f->cmdSave); });
}

// The verified chest X-ray of H000361 printed from result entry: the print
// row staged, and the result released by the report window's Print.
void printAndRelease(ScreenRights& t)
{
    ui::ScreenCall call;
    call.owner = t.window();
    call.handOver = {{"RequestNum", requestOfPatient(t, "H000361")}, {"RequestStatus", "V"}};
    ui::openScreen("frmResultEntry", call);
    auto* f = openedWindow<frmResultEntry>();
    if (!f)
        return;
    t.scripted().onModal("frmReport", [](QWidget* viewer) {
        click(child<QPushButton>(viewer, "cmdPrint"));
        return 1;
    });
    t.press(f, [f] { click(f->cmdPrint1); });
}

// The verification list of Dr. Reyes, who gives her password; her finger
// verifies the first of her waiting X-ray drafts.
void verificationList(ScreenRights& t)
{
    t.scripted().onModal("frmDeletePassword", [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserID"), "E1004");
        typeInto(child<QLineEdit>(form, "txtPassword"), "demo");
        pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
        return 0;
    });
    t.scripted().onModal("frmFingerPrintScan", [&t](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserID"), "E1004");
        t.reader().placeFinger("E1004", "RI");
        return static_cast<QDialog*>(form)->result();
    });
    t.scripted().onModal("frmVerification", [&t](QWidget* w) {
        t.press(w, [w] { click(child<QPushButton>(w, "cmdVerify")); });
        return static_cast<QDialog*>(w)->result();
    });
    t.modal("frmVerificationList", {}, [](QWidget* w) {
        auto* grid = child<QTableWidget>(w, "grdVerify");
        if (grid->rowCount() > 0)
            static_cast<frmVerificationList*>(w)->grdVerify_DblClick(0);
    });
}

// The out-patient request form of the X-ray printed from the report window,
// which marks it printed.
void requestPrinting(ScreenRights& t)
{
    t.modal("frmRequestPrinting", {}, [&t](QWidget* w) {
        auto* f = static_cast<frmRequestPrinting*>(w);
        t.scripted().onModal("frmReport", [](QWidget* viewer) {
            click(child<QPushButton>(viewer, "cmdPrint"));
            return 1;
        });
        f->grdRequest->setCurrentCell(0, tracking::ColOpdPatientName);
        t.press(f, [f] { click(f->cmdPrint); });
    });
}

// The rights editor's F3 opens the fingerprint enrolment: the film-room
// clerk's left thumb enrolled, which the administrator confirms.
void fingerprint(ScreenRights& t)
{
    t.scripted().onModal("frmRegFingerPrint", [&t](QWidget* w) {
        w->show();
        click(child<QPushButton>(w, "cmdNew"));
        auto* code = child<QLineEdit>(w, "txtRadioID");
        typeInto(code, "E1007");
        pressKey(code, Qt::Key_Return);
        auto* grid = child<QTableWidget>(w, "grdUsers");
        grid->setCurrentCell(0, 1);
        pressKey(grid, Qt::Key_Return);
        click(child<QRadioButton>(w, "optFinger_0"));
        for (int i = 0; i < 4; ++i)
            t.reader().placeFinger("E1007", "LT");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
        w->hide();
        return 0;
    });
    t.modal("frmUserRights", {}, [](QWidget* w) { pressKey(child<QLineEdit>(w, "txtEmployeeID"), Qt::Key_F3); });
}

// The section's exam US004 given the gynaecologic result format.
void examFormat(ScreenRights& t)
{
    t.modal("frmBuildFormFormats", {}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtExamID"), "US004");
        typeInto(child<QLineEdit>(w, "txtFormatID"), "GY");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The main window's appointments button opens the day's appointments.
void appointments(ScreenRights& t, const std::function<void(QWidget*)>& drive)
{
    t.scripted().onModal("frmEditAppointment", [drive](QWidget* w) {
        w->show();
        drive(w);
        w->hide();
        return 0;
    });
    click(child<QPushButton>(t.window(), "cmdAppoint"));
}

// GARCIA's appointment of the day revoked.
void appointmentRevoke(ScreenRights& t)
{
    appointments(t, [&t](QWidget* w) {
        auto* list = child<QTreeWidget>(w, "lstAppointment");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == u"GARCIA, ELENA")
                list->setCurrentItem(list->topLevelItem(i));
        t.press(w, [&t, w] {
            t.scripted().answer(ui::Answer::OK);
            click(child<QPushButton>(w, "cmdRevoke"));
        });
    });
}

// A new appointment booked from the list.
void appointmentBooked(ScreenRights& t)
{
    appointments(t, [&t](QWidget* w) {
        t.scripted().onModal("frmAppointment", [&t](QWidget* a) {
            a->show();
            click(child<QPushButton>(a, "cmdNew"));
            typeInto(child<QLineEdit>(a, "txtPatientName"), "LOPEZ, ANA");
            typeInto(child<QLineEdit>(a, "txtProcedure"), "THYROID ULTRASOUND");
            t.press(a, [a] { click(child<QPushButton>(a, "cmdSave")); });
            a->hide();
            return 0;
        });
        click(child<QPushButton>(w, "cmdNew"));
    });
}

// The exam master: a new X-ray exam.
void examMaster(ScreenRights& t)
{
    t.modal("frmExamBuild", {}, [&t](QWidget* w) {
        click(child<QPushButton>(w, "cmdNew"));
        typeInto(child<QLineEdit>(w, "txtExam"), "SKULL SERIES");
        enterLine(child<QLineEdit>(w, "txtSectionID"), "XR");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The coded interpretations: a new code for a clear chest.
void newInterpretation(ScreenRights& t)
{
    t.modal("frmInterpretBuild", {}, [&t](QWidget* w) {
        click(child<QPushButton>(w, "cmdNew"));
        typeInto(child<QLineEdit>(w, "txtDescription"), "CLEAR CHEST");
        child<QPlainTextEdit>(w, "txtInterpretation")->setPlainText("The lungs are clear.");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}
// The normal chest's text corrected.
void interpretation(ScreenRights& t)
{
    t.modal("frmInterpretBuild", {}, [&t](QWidget* w) {
        auto* list = child<QTableWidget>(w, "grdTable");
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0) && list->item(r, 0)->text().trimmed() == u"1")
                list->setCurrentCell(r, 0);
        click(child<QPushButton>(w, "cmdEdit"));
        child<QPlainTextEdit>(w, "txtInterpretation")->setPlainText("Clear lungs.\n\nIMPRESSION: Normal chest.");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The section's default radiologist: Dr. Cruz.
void defaultRadiologist(ScreenRights& t)
{
    t.modal("frmDefaultRadio", {}, [&t](QWidget* w) {
        child<QLineEdit>(w, "txtCode")->setText("DR002");
        child<QLineEdit>(w, "txtSname")->setText("CRUZ");
        child<QLineEdit>(w, "txtFname")->setText("JOSE");
        child<QLineEdit>(w, "txtMname")->setText("LIM");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdOk")); });
    });
}

// Dr. Garcia tagged as a radiologist.
void radiologistTag(ScreenRights& t)
{
    t.modal("frmRadiologist", {}, [&t](QWidget* w) {
        enterLine(child<QLineEdit>(w, "txtDoctorID"), "DR005");
        click(child<QCheckBox>(w, "chkRadiologist"));
        t.press(w, [w] { click(child<QPushButton>(w, "cmdTagRad")); });
    });
}

// The chest film's turnaround targets.
void turnaround(ScreenRights& t)
{
    t.modal("frmBuildTAT", {}, [&t](QWidget* w) {
        enterLine(child<QLineEdit>(w, "txtExamID"), "XR001");
        typeInto(child<QLineEdit>(w, "txtOutHours"), "2");
        typeInto(child<QLineEdit>(w, "txtOutMinutes"), "30");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// A walk-in registered at the desk.
void walkIn(ScreenRights& t)
{
    t.modal("frmWalkIn", {}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtSname"), "MALLARI");
        typeInto(child<QLineEdit>(w, "txtFname"), "ROSA");
        typeInto(child<QLineEdit>(w, "txtBirth"), "03/15/1990");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The walk-in master file: O'Brien's first name corrected.
void walkInMaster(ScreenRights& t)
{
    t.modal("frmWalkInUpdate", {}, [&t](QWidget* w) {
        enterLine(child<QLineEdit>(w, "txtSearch"), "O'BRIEN");
        click(child<QPushButton>(w, "cmdEdit"));
        typeInto(child<QLineEdit>(w, "txtFirstname"), "LUCIANA");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The status board: SANTOS's first X-ray of the day.
void onTheBoard(ScreenRights& t, const std::function<void(frmRequestStatus*)>& drive)
{
    const QString request = t.value("SELECT MIN(RequestNum) FROM RADIOLOGY..tbRadiologyRequests"
                                    " WHERE RevenueID = 'XR' AND IdNum = '260001'");
    t.modal("frmRequestStatus", {}, [request, drive](QWidget* w) {
        auto* f = static_cast<frmRequestStatus*>(w);
        for (int r = 0; r < f->visibleRows(); ++r) {
            f->chooseRow(r);
            if (f->currentRow() && f->currentRow()->cell(tracking::ColRequestNum) == request) {
                drive(f);
                return;
            }
        }
        ADD_FAILURE() << "the board lists no request " << request.toStdString();
    });
}
// Its clinical details corrected.
void boardDetails(ScreenRights& t)
{
    onTheBoard(t, [&t](frmRequestStatus* f) {
        f->lblOpenAddInfo_Click();
        f->frmAddInfo->txtMedia->setText("Iohexol 50 ml");
        t.press(f, [f] { f->lblCloseAddInfo_Click(); });
    });
}
// Why it has no result.
void boardReason(ScreenRights& t)
{
    onTheBoard(t, [&t](frmRequestStatus* f) {
        f->lblNoResult_Click();
        f->txtCancelReason->setText("Patient left before the examination");
        t.press(f, [f] { f->lblUpdateWoResult_Click(); });
    });
}

// A verified chest film's result taken away on the screen `form` that the
// main window's `action` opens, the administrator confirming it as asked:
// the question is answered at each press, as a save pressed again asks it
// again.
void deleteVerifiedChestResult(ScreenRights& t, const char* form, const char* action)
{
    const QString request = t.value("SELECT MIN(r.RequestNum) FROM RADIOLOGY..tbRadiologyRequests r"
                                    " WHERE r.RevenueID = 'XR' AND r.Status = 'V' AND EXISTS (SELECT 1"
                                    " FROM RADIOLOGY..tbXRResult x WHERE x.RequestNum = r.RequestNum)");
    t.scripted().onModal(form, [&t, request](QWidget* w) {
        w->show();
        typeInto(child<QLineEdit>(w, "txtRequestNum"), request);
        t.press(w, [&t, w] {
            t.scripted().answer(ui::Answer::Yes);
            click(child<QPushButton>(w, "cmdDelete"));
        });
        w->hide();
        return static_cast<QDialog*>(w)->result();
    });
    t.window()->findChild<QAction*>(action)->trigger();
}

// The wrong result of a verified chest film deleted.
void wrongResult(ScreenRights& t)
{
    deleteVerifiedChestResult(t, "frmRequestNumEntry", "mnuCancelResult");
}

// SANTOS's X-ray ledger printed: its seven lines prepared for the report.
void ledger(ScreenRights& t)
{
    t.modal("frmLedger", {}, [&t](QWidget* w) {
        enterLine(child<QLineEdit>(w, "txtIDNum"), "260001");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdView")); });
    });
}

// Dela Cruz's unpaid assessment revoked.
void assessmentRevoke(ScreenRights& t)
{
    t.modal("frmAssessStatus", {}, [&t](QWidget* w) {
        auto* grid = child<QTableWidget>(w, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, frmAssessStatus::ColNumber) &&
                grid->item(r, frmAssessStatus::ColNumber)->text().trimmed() == u"XR2")
                grid->selectRow(r);
        click(child<QPushButton>(w, "cmdRevoke"));
        typeInto(child<QLineEdit>(w, "txtReason"), "Patient's request");
        t.press(w, [&t, w] {
            t.scripted().answer(ui::Answer::Yes);
            click(child<QPushButton>(w, "cmdOkRevoke"));
        });
    });
}

// A ward request of the pending queue, chosen by its number.
void inTheQueue(ScreenRights& t, const QString& requestNum, const std::function<void(frmNursingRequest*)>& drive)
{
    t.modal("frmNursingRequest", {}, [requestNum, drive](QWidget* w) {
        auto* q = static_cast<frmNursingRequest*>(w);
        for (int r = 0; r < q->visibleRows(); ++r) {
            q->chooseRow(r);
            if (q->currentRequest() && q->currentRequest()->cell(ward::ColRequestNum) == requestNum) {
                drive(q);
                return;
            }
        }
        ADD_FAILURE() << "the queue lists no request " << requestNum.toStdString();
    });
}
// The ward's low-back X-ray revoked.
void wardRevoke(ScreenRights& t)
{
    inTheQueue(t, "XR260103", [&t](frmNursingRequest* q) {
        click(q->cmdCancelRequest);
        typeInto(q->txtReason, "Ordered twice");
        t.press(q, [&t, q] {
            t.scripted().answer(ui::Answer::Yes);
            click(q->cmdOkRevoke);
        });
    });
}
// The ward's credit memo recognized.
void wardCreditMemo(ScreenRights& t)
{
    inTheQueue(t, "XR260104", [&t](frmNursingRequest* q) {
        t.press(q, [&t, q] {
            t.scripted().answer(ui::Answer::Yes);
            click(q->cmdAccept);
        });
    });
}

// MERCADO cleared for discharge.
void dischargeClearance(ScreenRights& t)
{
    t.modal("frmClearPatient", {{"IdNum", "260004"}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtClearRemarks"), "Films released");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The setup editor's workstation settings: previous results shown no more here.
void settings(ScreenRights& t)
{
    t.modal("frmSetup", {}, [&t](QWidget* w) {
        click(child<QCheckBox>(w, "chkPrevResults"));
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The rights catalogue gets an item.
void programSettings(ScreenRights& t)
{
    t.modal("frmProgSettings", {}, [&t](QWidget* w) {
        click(child<QPushButton>(w, "cmdAdd"));
        typeInto(child<QLineEdit>(w, "txtDescription"), "Teleradiology Reading");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// The clerk's own charge-slip number in the X-ray section.
void chargeSlip(ScreenRights& t)
{
    t.modal("frmChargeSlip", {}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtNewCSlip"), "CS7701");
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}

// A daily report of the day, of the kind the report browser's button sets.
void dailyReport(ScreenRights& t, const QString& kind)
{
    session().gDailyReportKind = kind;
    t.modal("frmDaily", {}, [&t](QWidget* w) { t.press(w, [w] { click(child<QPushButton>(w, "cmdOk")); }); });
}
void inPatientCensus(ScreenRights& t)
{
    dailyReport(t, "IN");
}
void filmConsumption(ScreenRights& t)
{
    dailyReport(t, "XRAY-FILM");
}

// The inquiry's Cancel Result: the verified chest film's result cancelled
// so that a new one can be written.
void cancelResult(ScreenRights& t)
{
    deleteVerifiedChestResult(t, "frmCancelResult", "mnuInquiryCancel");
}

// The narrative nuclear study's result, saved under its NM No., revoked.
void nuclearRevoke(ScreenRights& t)
{
    resultForm(t, "frmNucResultEntryNarrative", {{"RequestNum", requestOfPatient(t, "H000381")}}, [&t](QWidget* w) {
        typeInto(child<QLineEdit>(w, "txtCaseNum"), "26-0902");
        click(child<QPushButton>(w, "btnSave"));
        t.press(w, [&t, w] {
            t.scripted().answer(ui::Answer::Yes);
            click(child<QPushButton>(w, "btnRevoke"));
        });
    });
}

// The STAT abdominal film's ward request: the patient's chief complaint
// completed in the queue's brief history, then the request processed.
void wardChiefComplaint(ScreenRights& t)
{
    inTheQueue(t, "XR260105", [&t](frmNursingRequest* q) {
        // No action of the queue shows the panel: it is shown as a panel
        // that would be.
        auto* panel = child<QWidget>(q, "fraBriefHistory");
        panel->show();
        child<QPlainTextEdit>(q, "txtComplaint")->setPlainText("Abdominal distension since morning");
        t.press(q, [q] { click(child<QPushButton>(q, "lblUpdateWoResult")); });
    });
}

// Its patient's film folder number typed and saved.
void resultFileNumber(ScreenRights& t)
{
    frmResultEntry* f = waitingResult(t);
    if (!f)
        return;
    f->txtFileNo->setText("XR-7701");
    t.press(f, [f] { click(f->cmdOk); });
}
// The day and hour of the examination corrected.
void resultExamDate(ScreenRights& t)
{
    frmResultEntry* f = waitingResult(t);
    if (!f)
        return;
    f->dtExamDate->setDateTime(QDateTime(QDate(2026, 1, 5), QTime(9, 30)));
    t.press(f, [f] { click(f->cmdSaveExamDate); });
}
// The technologist chosen from the section's list and kept with the request.
void resultTechnologist(ScreenRights& t)
{
    frmResultEntry* f = waitingResult(t);
    if (!f)
        return;
    f->txtRadTech->setText("SANTIAGO");
    click(f->cmdRadCode);
    for (int r = 0; r < f->grdDoctors->rowCount(); ++r)
        if (f->grdDoctors->item(r, 1) && f->grdDoctors->item(r, 1)->text().trimmed() == u"RT002")
            f->grdDoctors->setCurrentCell(r, 1);
    t.press(f, [f] { click(f->chkDefaultRadTech); });
}
// The result saved as a draft with the equipment used.
void resultEquipment(ScreenRights& t)
{
    frmResultEntry* f = waitingResult(t);
    if (!f)
        return;
    f->txtRadioID->setText("DR001");
    f->txtRadiologist->setText("REYES, MARIA");
    f->txtInterpretation->setPlainText("FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    for (int i = 0; i < f->cboEquipment->count(); ++i)
        if (f->cboEquipment->itemText(i).startsWith(u"XR2."))
            f->cboEquipment->setCurrentIndex(i);
    t.scripted().answer(ui::Answer::Yes);
    t.press(f, [f] { click(f->cmdSave); });
}

// The setup editor, opened by the main window's Settings button, driven
// and saved.
void inTheSetup(ScreenRights& t, const std::function<void(QWidget*)>& drive)
{
    t.modal("frmSetup", {}, [&t, drive](QWidget* w) {
        drive(w);
        t.scripted().answer(ui::Answer::Yes);
        t.press(w, [w] { click(child<QPushButton>(w, "cmdSave")); });
    });
}
// The section's file-number series moved on.
void setupFileNumber(ScreenRights& t)
{
    inTheSetup(t, [](QWidget* w) { typeInto(child<QLineEdit>(w, "txtFileNo"), "7700"); });
}
// The mammography section, which has no revenue code yet, given one.
void setupRevenueCodes(ScreenRights& t)
{
    t.given("UPDATE RADIOLOGY..tbradiorevenuecodes SET Mammography = NULL");
    inTheSetup(t, [](QWidget* w) { typeInto(child<QLineEdit>(w, "txtMammography"), "MG"); });
}
// Charging of personal accounts allowed in every section.
void setupSwitches(ScreenRights& t)
{
    inTheSetup(t, [](QWidget* w) {
        auto* box = child<QCheckBox>(w, "chkChargePersonal");
        box->setChecked(false);
        click(box);
    });
}
// The main window's background picture stored.
void setupBackground(ScreenRights& t)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("background.jpg"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(path, "JPG");
    t.modal("frmSetup", {}, [&t, path](QWidget* w) {
        t.scripted().answerFile(path);
        click(child<QPushButton>(w, "cmdAddPicture"));
        t.press(w, [w] { click(child<QPushButton>(w, "Image1")); });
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
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'O260001'",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE FileNum = 'XR-7001'"}),
         2, "cmdCharge"},
        {"CashRequestOfAPaidAssessment", {1}, "", "XRAY", cashRequest,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'C260001'"}), 1, "mnuCashCommunication"},
        // The film folder's number is kept by every screen that shows it:
        // the refused clerk's other rights keep it, and he is refused at the
        // main window's command.
        {"CashAssessment", {1}, "", "XRAY", assessment,
         rowsOf({"SELECT COUNT(*) FROM BILLING..tbCashAssessment",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE FileNum = 'XR-7002'"}),
         3, "mnuAssessment"},
        {"ReceivableEntry", {28}, "S", "XRAY", receivable,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"}), 1},
        {"PendingWardRequest", {25}, "", "XRAY", wardRequest,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260002'"}), 1, "cmdPendingReq"},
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
        {"ScheduleVerify", {32}, "", "XRAY", scheduleVerify,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioSchedule WHERE IDNum = 'O264001'"}), 1},
        {"ScheduleDelete", {32}, "", "XRAY", scheduleDelete,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioSchedule WHERE IDNum = 'O260001' AND RevenueID = 'XR'"}), -1},
        // The film inventory (opened by result entry's right 4 or by 17)
        // saves films used as well: the film adjustment is refused at its
        // button. Its films wasted and the inventory are its own.
        {"FilmsUsed", {16}, "", "XRAY", filmsUsed,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest WHERE Film1 = 9"}), 1, "btnAdjust"},
        {"FilmsWasted", {16}, "", "XRAY", filmsWasted,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFilms WHERE FilmWaste1 = 9"}), 1},
        {"FilmInventory", {4, 17}, "", "XRAY", filmInventory,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFilms"
                 " WHERE WastageCause = 'FOGGED IN THE CASSETTE'"}), 1},
        {"FilmsReleased", {4}, "", "XRAY", filmsReleased,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFilms WHERE FilmsReceivedBy = 'ANA SANTOS'"}), 1},
        {"FilmTypes", {11}, "", "XRAY", filmType,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRFilm WHERE Description = '11 X 14 DRY'"}), 1},
        // Results are written by result entry's commands (37) and by the forms
        // that result entry's own right (4) opens: the forms are refused at
        // the main window's result entry, which opens them.
        {"NuclearResult", {4}, "", "NUCLEAR", nuclearResult,
         rowsOf({"SELECT COUNT(*) FROM NUCLEAR..tbNucLogBook WHERE CaseNumber = '26-0901' AND Status = 'S'"}), 1,
         "mnuResultEntry"},
        {"StructuredForm", {4}, "", "ULTRA", structuredForm,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbULResult r JOIN RADIOLOGY..tbRadiologyRequests q"
                 " ON q.RequestNum = r.RequestNum WHERE q.HospNum = 'H000181'"}), 1, "mnuResultEntry"},
        {"OlderStructuredForm", {4}, "", "OBULTRA", olderStructuredForm,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbULWomensResultOB r JOIN RADIOLOGY..tbRadiologyRequests q"
                 " ON q.RequestNum = r.RequestNum WHERE q.HospNum = 'H000301'"}), 1, "mnuResultEntry"},
        {"RetrieveFindingsAndDiagnosis", {4, 6, 37}, "", "XRAY", retrieve,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE Findings = '0|0|1|0|0|0|0'",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbXRICD10 WHERE DiagnosisID = 'K80.20'"}), 2},
        {"ResultPrintAndRelease", {4, 37}, "", "XRAY", printAndRelease,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioResult WHERE UserID = 'E1002'",
                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE ReleasedDate IS NOT NULL"}), 2},
        // The verifier proves herself; the clerk's verify right opens the list.
        {"VerificationListVerify", {4, 6}, "", "XRAY", verificationList,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE VerifyByID = 'E1004'"}), 1, "mnuInquiryVerify"},
        {"RequestPrinting", {37}, "", "XRAY", requestPrinting,
         rowsOf({"SELECT COUNT(*) FROM PATIENT_DATA..tbOPDCommunicationFile WHERE Printed = 'Y'"}), 1},
        {"FingerprintEnrolment", {}, "A", "XRAY", fingerprint,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbFingerPrint WHERE Empnum = 'E1007'"}), 1},
        // The appointment book asks no right: where the section confirms
        // saves, the administrator's approval.
        {"AppointmentRevoked", {}, "A", "ULTRA", appointmentRevoke,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbUltraAppointment WHERE Status = 'R'"}), 1, nullptr, true},
        {"AppointmentBooked", {}, "A", "ULTRA", appointmentBooked,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbUltraAppointment WHERE PatientName = 'LOPEZ, ANA'"}), 1, nullptr,
         true},
        {"ExamResultFormat", {}, "A", "ULTRA", examFormat,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbBillExamListing WHERE ItemID = 'US004' AND RevenueID = 'US'"
                 " AND FormType = 'GY'"}), 1},
        {"ExamMaster", {12}, "", "XRAY", examMaster,
         rowsOf({"SELECT COUNT(*) FROM BUILD_FILE..tbCoXrayExam"}), 1},
        // A new code is saved by the writer that result entry shares: the
        // button refuses him.
        {"InterpretationBuildNewCode", {13}, "", "XRAY", newInterpretation,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRInterpretation"}), 1, "btnInterpretation"},
        {"InterpretationBuild", {13}, "", "XRAY", interpretation,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRInterpretation WHERE Code = '1'"
                 " AND Interpretation LIKE 'Clear lungs.%'"}), 1},
        {"DefaultRadiologist", {14}, "", "XRAY", defaultRadiologist,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRDefaultRadiologist WHERE Code = 'DR002'"}), 1},
        {"RadiologistTag", {34}, "", "XRAY", radiologistTag,
         rowsOf({"SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = 'DR005' AND Radiologist = 'Y'"}), 1},
        {"TurnaroundTarget", {33}, "A", "XRAY", turnaround,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbBuildTAT WHERE itemid = 'XR001'"}), 1},
        // Walk-in registration and the discharge clearance have no right of
        // their own: any user registers a walk-in and clears a patient, with
        // an administrator's password where the section asks for the
        // approver of each save.
        {"WalkInRegistration", {}, "A", "XRAY", walkIn,
         rowsOf({"SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'MALLARI'"}), 1, nullptr, true},
        {"WalkInMaster", {18}, "", "XRAY", walkInMaster,
         rowsOf({"SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE FirstName = 'LUCIANA'"}), 1},
        // The clinical details are saved by the writer that the out-patient
        // request forms' screen shares: the button refuses him.
        {"StatusBoardDetails", {30}, "", "XRAY", boardDetails,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFormDiag"}), 1, "btnRequestStatus"},
        {"StatusBoardReasonWithoutResult", {30}, "", "XRAY", boardReason,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest"
                 " WHERE CancelReason = 'Patient left before the examination'"}), 1},
        {"WrongResultDeletion", {35}, "A", "XRAY", wrongResult,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult"}), 1},
        {"Ledger", {21}, "", "XRAY", ledger,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioLedgerPrint"}), 7},
        {"AssessmentRevoke", {29}, "", "XRAY", assessmentRevoke,
         rowsOf({"SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RecordStatus = 'R'"}), 1},
        {"WardRequestRevoke", {25, 15}, "", "XRAY", wardRevoke,
         rowsOf({"SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RECORDSTATUS = 'R'"}), 1},
        {"WardCreditMemo", {25}, "A", "XRAY", wardCreditMemo,
         rowsOf({"SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE CreditMemoBy = 'E1002'"}), 1},
        {"DischargeClearance", {}, "A", "XRAY", dischargeClearance,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = '260004'"}), 3, nullptr, true},
        {"Settings", {}, "A", "XRAY", settings,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioAccess WHERE PrevResults = '0'"}), 1},
        {"ProgramSettings", {}, "A", "XRAY", programSettings,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbDuvidAdovSettings"}), 1},
        {"ChargeSlipNumber", {2}, "", "XRAY", chargeSlip,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRChargeSlip WHERE ChargeSlipNum = 'CS7701'"}), 1},
        // The daily reports prepare the lines they print: the census under
        // "Daily Census" (9), the film reports under the statistical reports (10).
        {"DailyInPatientCensus", {9}, "", "XRAY", inPatientCensus,
         rowsOf({"SELECT COUNT(DISTINCT PrintKey) FROM RADIOLOGY..tbRadioDailyPrint WHERE PatientType = 'I'"}), 1},
        {"DailyFilmConsumption", {10}, "", "XRAY", filmConsumption,
         rowsOf({"SELECT COUNT(DISTINCT PrintKey) FROM RADIOLOGY..tbRadioDailyPrint WHERE PatientType IS NULL"}), 1},
        {"CancelResult", {35}, "A", "XRAY", cancelResult,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult"}), 1},
        // The nuclear result form is result entry's (4); its revoke asks
        // "Cancel Result" (35), or an administrator's approval.
        {"NuclearRevoke", {4, 35}, "", "NUCLEAR", nuclearRevoke,
         rowsOf({"SELECT COUNT(*) FROM NUCLEAR..tbNucLogBook WHERE CaseNumber = '26-0902' AND Status = 'R'",
                 "SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RequestNum = 'W268401' AND RecordStatus = 'X'"}),
         2, "mnuResultEntry"},
        {"WardChiefComplaint", {25}, "", "XRAY", wardChiefComplaint,
         rowsOf({"SELECT COUNT(*) FROM PATIENT_DATA..tbPatientHistory"
                 " WHERE ChiefComplaint = 'Abdominal distension since morning'"}), 1},
        // Result entry's saves beside the result: its commands (37) or the
        // worklist's right (4). The film folder's number is kept by request
        // entry as well: the worklist refuses him.
        {"ResultFileNumber", {4, 37}, "", "XRAY", resultFileNumber,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE FileNum = 'XR-7701'"}), 1, "mnuResultEntry"},
        {"ResultExamDate", {4, 37}, "", "XRAY", resultExamDate,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest WHERE ExamDate IS NOT NULL"
                 " AND ExamDate >= '2026-01-05' AND ExamDate < '2026-01-06'"}), 1},
        {"ResultTechnologist", {4, 37}, "", "XRAY", resultTechnologist,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest WHERE RadTech = 'RT002'"}), 1},
        {"ResultEquipmentUsed", {4, 6, 37}, "", "XRAY", resultEquipment,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE EquipmentCode = 'XR2'"}), 1},
        // The setup editor's other saves, each allowed by the administrator
        // who opened it.
        {"SetupFileNumber", {}, "A", "XRAY", setupFileNumber,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR' AND FileNumber = 7700"}), 1},
        {"SetupRevenueCodes", {}, "A", "XRAY", setupRevenueCodes,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbradiorevenuecodes WHERE Mammography = 'MG'"}), 1},
        {"SetupSectionSwitches", {}, "A", "XRAY", setupSwitches,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'XR' AND isAllowChargePersonal = 1"}), 1},
        {"SetupBackgroundPicture", {}, "A", "XRAY", setupBackground,
         rowsOf({"SELECT COUNT(*) FROM RADIOLOGY..tbRadBG WHERE BGImage IS NOT NULL"}), 1},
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

std::string roadName(const ::testing::TestParamInfo<size_t>& info)
{
    return std::string(roads()[info.param].name);
}

// The film folder's number kept by a screen: typed or drawn, saved with
// the frame's own Save or with the request.
void outPatientFileNumber(ScreenRights& t)
{
    t.modal("frmOutPatient", rosarioChargeHandOver(), [&t](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        typeInto(f->txtFileNumber, "XR-7011");
        t.press(f, [f] { click(f->cmdSaveFileNum); });
    });
}
// In-patient entry for SANTOS, then what `then` does on it.
void inPatientForSantos(ScreenRights& t, const std::function<void(frmInPatient*)>& then)
{
    t.modal("frmInPatient", {}, [then](QWidget* w) {
        auto* f = static_cast<frmInPatient*>(w);
        f->txtSname->setText("santos");
        f->txtSname_Validate();
        then(f);
    });
}
void inPatientDrawnFileNumber(ScreenRights& t)
{
    inPatientForSantos(t, [&t](frmInPatient* f) {
        click(f->CmdNewFileNo);
        t.press(f, [f] { click(f->cmdSaveFileNum); });
    });
}
void inPatientWithFileNumber(ScreenRights& t)
{
    inPatientForSantos(t, [&t](frmInPatient* f) {
        giveReason(f);
        typeInto(f->txtFileNumber, "XR-7013");
        f->enterText(1, requests::ColCode, "XR002");
        t.press(f, [f] { f->cmdSave_Click(); });
    });
}

// The file-number procedures serve the clerk of every screen that keeps the
// number, and a refusal names the right of the screen he called from, which
// each screen passes. His rights taken away as he presses the save, the
// file-number procedure is the first to refuse him, and names his screen's
// right; nothing is written and the series does not move.
TEST_F(ScreenRightsOfTheFileNumber, ARefusalNamesTheRightOfTheScreenThatKeepsTheNumber)
{
    // The section asks no imaging reason, whose brief history a request's
    // save would write before its file number.
    given("UPDATE RADIOLOGY..tbRadioSetup SET ImagingReason = 0 WHERE RevenueID = 'XR'");
    given("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    given("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'XR-', 7011)");
    const struct {
        const char* name;
        int right;
        std::function<void(ScreenRights&)> save;
    } screens[] = {
        {"the out-patient frame's Save of a typed number", 2, outPatientFileNumber},
        {"the out-patient save of a typed number", 2, outPatient},
        {"the in-patient frame's Save of a drawn number", 3, inPatientDrawnFileNumber},
        {"the in-patient save of a typed number", 3, inPatientWithFileNumber},
    };
    const auto kept = [this] {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE FileNum LIKE 'XR-70%'") +
               count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    };
    const qint64 before = kept();
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        hold({screen.right}, QString());
        startIn("XRAY");
        if (HasFatalFailure())
            return;
        withdrawnAtPress_ = true;
        screen.save(*this);
        EXPECT_FALSE(withdrawnAtPress_) << "the road never pressed its save";
        const QString told = messages();
        EXPECT_TRUE(told.contains(QStringLiteral("You have no right to ")) &&
                    told.contains(QStringLiteral("(right %1).").arg(screen.right)))
            << told.toStdString();
        EXPECT_EQ(kept(), before) << told.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ScreenRights, ::testing::ValuesIn(roadIndices()), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, ScreenRightsServerAway, ::testing::ValuesIn(roadIndices()), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, ScreenRightsHandlers, ::testing::ValuesIn(roadIndices()), roadName);

} // namespace
