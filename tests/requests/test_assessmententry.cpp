#include "common/modfunc_reports.h"
#include "entryforms_fixture.h"
#include "lookups/doctorlookups.h"
#include "lookups/storedprocs.h"
#include "patients/frmpatientlist.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "platform/ui/scriptedui.h"
#include "requests/frmassess.h"
#include "requests/frmassessstatus.h"
#include "requests/reasonpanel.h"
#include "requests/walkinscreens.h"
#include "support/pgproxy.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace talvir;
using namespace talvir::test;
using talvir::requests::assessmentSlipTitle;
using talvir::requests::printAssessmentSlip;

namespace {

using C = frmAssess::Col;

// The assessment entry form on the demo department: X-ray's STAT "+ 100"
// (the entry forms' fixture), X-ray's portable mark-up "+ 200", the supplies'
// stock card and list connected, walk-ins taken.
class AssessmentEntry : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        auto& s = session();
        s.gSupplyList = std::make_shared<suite::clsListDrugs>();
        s.gWalkIn = true;
        s.gAllowWalkInEntryText = "True";
        s.gSupplyNoPrice = false;
        s.gCashRequestForm = false;
        s.gAutoPrintForms = false;
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET PMarkUp = 200, operator = '+', HighestMarkUpLimit = 0"
                  " WHERE RevenueID = 'XR'");
        db().exec("DELETE FROM BILLING..tbCashAssessment");
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        registerWalkInScreens();
    }

    std::unique_ptr<frmAssess> form()
    {
        auto f = std::make_unique<frmAssess>();
        f->show();
        f->chkHoliday->setChecked(false); // whatever day the test runs on
        return f;
    }

    // Finds a patient of a kind by what the clerk types into the last-name box.
    static void find(frmAssess& f, QRadioButton* kind, const QString& typed)
    {
        click(kind);
        typeInto(f.txtSname, typed);
        pressKey(f.txtSname, Qt::Key_Return);
    }

    // The text of the next slip printed, as a PDF reader reads the printed
    // file (its layout kept).
    std::string slipText(const std::function<void()>& print)
    {
        const QString reader = QStandardPaths::findExecutable("pdftotext");
        if (reader.isEmpty()) {
            ADD_FAILURE() << "pdftotext reads the printed slip";
            return {};
        }
        const QString pdf = slipDir_.filePath(QStringLiteral("slip-%1.pdf").arg(++slips_));
        bool shown = false;
        ui_->onModal("frmReport", [&](QWidget*) {
            reports::writePdf(ModFunc::gReport->document(), pdf);
            shown = true;
            return 0;
        });
        print();
        if (!shown)
            return "no slip printed: " + ui_->messages().join(" | ").toStdString();
        QProcess p;
        p.start(reader, {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).toStdString();
    }
    // What the slip's text shows after a caption ("Room:"): up to two blanks.
    static std::string shownAfter(const std::string& slip, const char* caption)
    {
        const auto m = QRegularExpression(QRegularExpression::escape(QLatin1String(caption)) +
                                          QStringLiteral("[ \\t]*(\\S+(?: \\S+)*)"))
                           .match(QString::fromStdString(slip));
        return m.hasMatch() ? m.captured(1).toStdString() : std::string();
    }
    // The number of the assessment saved last.
    std::string lastNumber()
    {
        return db().scalar("SELECT refnum FROM BILLING..tbCashAssessment ORDER BY TransNum DESC LIMIT 1")
            .toString()
            .toStdString();
    }
    // Reprints an assessment from the status list, as the clerk logged in.
    void reprint(const QString& number)
    {
        frmAssessStatus status;
        status.show();
        auto* grid = child<QTableWidget>(&status, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, frmAssessStatus::ColNumber)->text().trimmed() == number)
                grid->selectRow(r);
        status.cmdReprint_Click();
    }

  private:
    QTemporaryDir slipDir_;
    int slips_ = 0;
};

TEST_F(AssessmentEntry, AWalkInAnOutPatientAndAnAdmittedPatientAreFound)
{
    auto f = form();
    EXPECT_TRUE(f->optWalkin->isVisible());
    EXPECT_TRUE(f->optReg->isChecked());
    EXPECT_FALSE(f->fraExams->isEnabled());
    struct Case {
        const char* kind;
        const char* typed;
        const char *last, *hosp, *adm;
    };
    const Case cases[] = {
        {"optWalkin", "AGUILAR", "AGUILAR", "H000008", "CASH"},
        {"optReg", "LIM", "LIM", "H000003", "O260002"},
        {"optConfined", "260002", "NAVARRO", "H000005", "260002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui_->clear();
        // A number the rules read as a name goes through the patient list.
        ui_->onModal("frmPatientList", [&](QWidget* list) {
            auto* grid = child<QTableWidget>(list, "flexMSHList");
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == QLatin1String(c.adm) ||
                    grid->item(r, 1)->text() == QLatin1String(c.hosp))
                    grid->setCurrentCell(r, 0);
            click(child<QPushButton>(list, "cmdOK"));
            return static_cast<QDialog*>(list)->result();
        });
        find(*f, child<QRadioButton>(f.get(), c.kind), c.typed);
        if (*c.last) {
            EXPECT_EQ(f->txtSname->text(), c.last);
        }
        EXPECT_EQ(f->txtHospNum->text(), c.hosp);
        EXPECT_EQ(f->txtIDNum->text(), c.adm);
        EXPECT_TRUE(f->fraExams->isEnabled());
    }

    // Typing another name: the boxes of the patient found are emptied and the
    // examinations wait for the next Find.
    typeInto(f->txtSname, "X");
    EXPECT_TRUE(f->txtHospNum->text().isEmpty());
    EXPECT_TRUE(f->txtIDNum->text().isEmpty());
    EXPECT_FALSE(f->fraExams->isEnabled());
}

TEST_F(AssessmentEntry, ANewPatientStartsANewAssessment)
{
    auto f = form();
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdOK"));
        return static_cast<QDialog*>(list)->result();
    });
    find(*f, f->optWalkin, "AGUILAR");
    typeInto(f->txtDoctorID, "DR001");
    f->enterText(1, C::ColCode, "XR001");
    ASSERT_EQ(f->cell(1, C::ColAmount), "350.00");
    find(*f, f->optWalkin, "VILLANUEVA");
    EXPECT_EQ(f->txtHospNum->text(), "H000004");
    EXPECT_EQ(f->lines(), 1);
    EXPECT_TRUE(f->cell(1, C::ColCode).isEmpty());
    EXPECT_EQ(f->txtGross->text(), "0.00");
    EXPECT_NE(f->txtDoctorID->text(), "DR001");
}

TEST_F(AssessmentEntry, TwoSectionsAFeeAndASupplyArePricedAndMarkedUpByKeyboard)
{
    auto& s = session();
    s.gUnifiedSections = true;
    auto f = form();
    find(*f, f->optReg, "LIM");
    f->chkStat->setChecked(true);

    // An X-ray exam, an ultrasound exam under its own department, a doctor's
    // fee typed as an amount and a supply of the X-ray supplies' department.
    f->enterText(1, C::ColCode, "XR001");
    f->enterText(2, C::ColDept, "US");
    f->enterText(2, C::ColCode, "US001");
    EXPECT_EQ(s.gSectionRevenueId, "XR"); // the line was priced in its section, the session's came back
    f->enterText(3, C::ColDept, "MD");
    f->enterText(3, C::ColCode, "DR002");
    f->enterText(3, C::ColAmount, "500");
    f->enterText(4, C::ColDept, "XRS");
    f->enterText(4, C::ColCode, "100102");
    f->enterText(4, C::ColQuantity, "2");

    const struct {
        int line;
        const char *dept, *code, *particular, *price, *amount;
    } expected[] = {
        {1, "XR", "XR001", "CHEST PA", "350.00", "450.00"}, // out-patient Rate A, STAT + 100
        {2, "US", "US001", "WHOLE ABDOMEN ULTRASOUND", "", ""},
        {3, "MD", "DR002", "PROF. FEE: DR. CRUZ, JOSE", "500.00", "500.00"}, // the fee as typed: no setup, no mark-up
        {4, "XRS", "100102", "X-RAY FILM 10 X 12", "70.00", "140.00"},       // an out-patient's selling price "in"
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.line);
        EXPECT_EQ(f->cell(e.line, C::ColDept), e.dept);
        EXPECT_EQ(f->cell(e.line, C::ColCode), e.code);
        EXPECT_EQ(f->cell(e.line, C::ColParticular), e.particular);
        if (*e.price) {
            EXPECT_EQ(f->cell(e.line, C::ColPrice), e.price);
        }
        if (*e.amount) {
            EXPECT_EQ(f->cell(e.line, C::ColAmount), e.amount);
        }
        for (int c = C::ColLimit; c <= C::ColLimit + 5; ++c)
            EXPECT_EQ(f->cell(e.line, c), e.line == 3 || e.line == 4 ? f->cell(e.line, c) : "0.00");
    }
    // The ultrasound line: its Rate A and ultrasound's own STAT.
    const Money us = Money::fromText(f->cell(2, C::ColPrice));
    EXPECT_FALSE(us.isZero());
    EXPECT_EQ(f->cell(2, C::ColAmount), (us + Money::fromText("100.00")).toString());
    const Money total = Money::fromText("450.00") + Money::fromText(f->cell(2, C::ColAmount)) +
                        Money::fromText("500.00") + Money::fromText("140.00");
    EXPECT_EQ(f->txtGross->text(), total.toString());
    // A second run changes nothing.
    f->InitMarkUps();
    EXPECT_EQ(f->txtGross->text(), total.toString());
    // An admitted patient pays the supply's selling price "out".
    auto g = form();
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdOK"));
        return static_cast<QDialog*>(list)->result();
    });
    find(*g, g->optConfined, "260002");
    g->enterText(1, C::ColDept, "XRS");
    g->enterText(1, C::ColCode, "100102");
    EXPECT_EQ(g->cell(1, C::ColPrice), "82.00");
}

TEST_F(AssessmentEntry, PortableIsChargedOnceWhicheverIsTickedFirst)
{
    auto before = form();
    find(*before, before->optConfined, "260002");
    before->chkPortable->setChecked(true);
    before->enterText(1, C::ColCode, "XR001");
    auto after = form();
    find(*after, after->optConfined, "260002");
    after->enterText(1, C::ColCode, "XR001");
    after->chkPortable->setChecked(true);
    EXPECT_EQ(before->cell(1, C::ColAmount), after->cell(1, C::ColAmount));
    EXPECT_EQ(Money::fromText(after->cell(1, C::ColAmount)) - Money::fromText(after->cell(1, C::ColPrice)),
              Money::fromText("200.00"));
    after->chkPortable->setChecked(false);
    EXPECT_EQ(after->cell(1, C::ColAmount), after->cell(1, C::ColPrice));
}

TEST_F(AssessmentEntry, AQuantityIsAWholePositiveNumber)
{
    auto f = form();
    find(*f, f->optConfined, "260002");
    f->enterText(1, C::ColCode, "XR001");
    f->enterText(1, C::ColQuantity, "2");
    const QString amount = f->cell(1, C::ColAmount);
    ASSERT_EQ(amount, (Money::fromText(f->cell(1, C::ColPrice)) + Money::fromText(f->cell(1, C::ColPrice))).toString());
    for (const char* bad : {"-1", "2.5", "+-3", ""}) {
        SCOPED_TRACE(bad);
        ui_->clear();
        f->enterText(1, C::ColQuantity, bad);
        EXPECT_EQ(ui_->lastMessage() ? ui_->lastMessage()->text : QString(), "Invalid Quantity!");
        EXPECT_EQ(f->cell(1, C::ColQuantity), "2");
        EXPECT_EQ(f->cell(1, C::ColAmount), amount);
    }
    // Text pasted into the box passes no key filter; Enter refuses it all the same.
    ui_->clear();
    f->model(); // the box is laid over the quantity by the last refusal
    f->txtEntry->setText("abc");
    pressKey(f->txtEntry, Qt::Key_Return);
    EXPECT_EQ(ui_->lastMessage() ? ui_->lastMessage()->text : QString(), "Invalid Quantity!");
    EXPECT_EQ(f->cell(1, C::ColQuantity), "2");
}

// A price pasted into the box with thousands separators is read as it
// stands, never up to the comma; one more exact than the cent is refused.
TEST_F(AssessmentEntry, APastedPriceIsReadAsItStands)
{
    auto f = form();
    find(*f, f->optConfined, "260002");
    f->enterText(1, C::ColDept, "MD");
    f->enterText(1, C::ColCode, "DR002");
    ui_->clear();
    f->enterText(1, C::ColPrice, "750.005");
    EXPECT_EQ(ui_->lastMessage() ? ui_->lastMessage()->text : QString(), "Invalid Price!");
    f->txtEntry->setText("1,000.00"); // the box is laid over the price by the refusal
    pressKey(f->txtEntry, Qt::Key_Return);
    EXPECT_EQ(f->cell(1, C::ColPrice), "1000.00");
    EXPECT_EQ(f->cell(1, C::ColAmount), "1000.00");
    EXPECT_EQ(f->txtGross->text(), "1000.00");
}

// The assessment closed after its Save lost its answer with the server away:
// the question says that whether it was saved is not known yet and that the
// clerk will be told, not that the data is not saved.
TEST_F(AssessmentEntry, ClosingAfterASaveNotKnownYetSaysItWillBeTold)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    ASSERT_TRUE(logInThrough(proxy.configFor(config_), "xray"));
    auto f = form();
    find(*f, f->optConfined, "260002");
    f->txtDoctorID->setText("DR001");
    f->enterText(1, C::ColCode, "XR001");
    proxy.cutNextCommit(PgProxy::Cut::WholeRound, true);
    f->cmdSave_Click();
    ASSERT_TRUE(ui_->lastMessage()->text.contains("may be saved or not")) << ui_->lastMessage()->text.toStdString();
    ui_->answer(ui::Answer::No);
    f->reject();
    const QString asked = ui_->lastMessage()->text;
    EXPECT_TRUE(asked.contains("not known yet") && asked.contains("told") && asked.endsWith("Abandon current entry?"))
        << asked.toStdString();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_TRUE(f->isVisible());
}

// Save refuses each line at the cell to mend: a zero amount at its price, a
// missing quantity at its quantity.
TEST_F(AssessmentEntry, SaveRefusesALineAtTheCellToMend)
{
    const struct {
        const char* what;
        const char *quantity, *price, *message;
        C column;
    } cases[] = {
        {"a zero amount", "1", "0.00", "Cannot process Zero Amount. LUMBOSACRAL APL", C::ColPrice},
        {"no quantity", "0", "610.00", "Please enter the quantity for the exam LUMBOSACRAL APL", C::ColQuantity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = form();
        find(*f, f->optConfined, "260002");
        f->txtDoctorID->setText("DR001");
        f->enterText(1, C::ColCode, "XR001");
        f->enterText(2, C::ColCode, "XR004");
        ASSERT_EQ(f->cell(2, C::ColParticular), "LUMBOSACRAL APL");
        // The line as a price read as nothing leaves it (the entry box over
        // its cell showing the same).
        const QModelIndex at = f->grdTable->currentIndex();
        f->model().setCell(2, C::ColQuantity, c.quantity);
        f->model().setCell(2, C::ColPrice, c.price);
        f->model().setCell(2, C::ColAmount, c.price);
        f->txtEntry->setText(f->cell(at.row() + 1, at.column()));
        f->grdTable->setCurrentIndex(f->grdTable->model()->index(0, int(C::ColDept)));
        ui_->clear();
        f->cmdSave_Click();
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith(c.message)) << ui_->lastMessage()->text.toStdString();
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(f->grdTable->currentIndex().row(), 1);
        EXPECT_EQ(f->grdTable->currentIndex().column(), int(c.column));
        EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment"), 0);
    }
}

TEST_F(AssessmentEntry, SaveWritesTheLinesAndAFailedSaveKeepsTheForm)
{
    auto f = form();
    find(*f, f->optConfined, "260002");
    f->txtDoctorID->setText("DR404");
    f->enterText(1, C::ColCode, "XR001");
    f->enterText(2, C::ColDept, "MD");
    f->enterText(2, C::ColCode, "DR002");
    f->enterText(2, C::ColPrice, "750.50");

    // An unknown doctor is refused by its code.
    f->cmdSave_Click();
    EXPECT_TRUE(ui_->lastMessage()->text.contains("DR404")) << ui_->lastMessage()->text.toStdString();
    EXPECT_NE(f->result(), QDialog::Accepted);
    f->txtDoctorID->setText("DR001");

    // The counter is gone: nothing is written and the form keeps everything.
    const QVariant counter = db().scalar("SELECT AssessmentNum FROM BILLING..tbAssessmentNum");
    db().exec("DELETE FROM BILLING..tbAssessmentNum");
    f->cmdSave_Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->EntrySaved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment"), 0);
    EXPECT_EQ(f->cell(2, C::ColAmount), "750.50");
    EXPECT_EQ(f->txtHospNum->text(), "H000005");
    db().exec("INSERT INTO BILLING..tbAssessmentNum (CounterKey, AssessmentNum) VALUES (1, ?)", {counter});

    ui_->clear();
    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(f->EntrySaved);
    const QString number = "XR" + QString::number(counter.toLongLong());
    EXPECT_EQ(ui_->lastMessage()->text, "Assessment successfully saved!\nAssessment No. : " + number);
    const db::Result rows =
        db().query("SELECT ItemID, Amount, IdNum, HospNum FROM BILLING..tbCashAssessment WHERE refnum = ?"
                   " ORDER BY TransNum",
                   {number});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("ItemID"), "XR001");
    EXPECT_EQ(rows[1].text("ItemID"), "DR002");
    EXPECT_DOUBLE_EQ(rows[1].toDouble("Amount"), 750.5);
    EXPECT_EQ(rows[0].text("HospNum"), "H000005");
}

TEST_F(AssessmentEntry, SavePrintPrintsTheAssessmentSlipWithItsLines)
{
    auto f = form();
    find(*f, f->optConfined, "260002");
    f->txtDoctorID->setText("DR001");
    f->txtDoctor->setText("DR. REYES,MARIA SANTOS");
    f->enterText(1, C::ColCode, "XR001");
    const QString amount = f->cell(1, C::ColAmount);
    QStringList texts;
    ui_->onModal("frmReport", [&](QWidget*) {
        texts << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    f->cmdPrint_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("; ").toStdString();
    ASSERT_EQ(texts.size(), 1) << ui_->messages().join("; ").toStdString();
    EXPECT_TRUE(texts[0].contains("X-RAY ASSESSMENT NO. XR")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("260002")) << "the admission of an admitted patient: " << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("CHEST PA"));
    EXPECT_TRUE(texts[0].contains(amount));
    EXPECT_EQ(session().gSectionRevenueId, "XR");

    // Reprinted by a caller that names no issuer: the place stays blank, no stray brackets.
    const QString number = db().scalar("SELECT MAX(refnum) FROM BILLING..tbCashAssessment").toString();
    printAssessmentSlip(number, {{"TITLE", assessmentSlipTitle("XRAY", number)}, {"PATIENT", "NAVARRO, PEDRO"}}, false);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_FALSE(texts[1].contains("()")) << texts[1].toStdString();
}

TEST_F(AssessmentEntry, AWalkInRegisteredFromThePatientListComesBackFound)
{
    auto f = form();
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdAddWalkIn"));
        return static_cast<QDialog*>(list)->result();
    });
    ui_->onModal("frmWalkIn", [](QWidget* form) {
        EXPECT_TRUE(form->property("FromAssessment").toBool());
        typeInto(child<QLineEdit>(form, "txtSname"), "PADILLA");
        typeInto(child<QLineEdit>(form, "txtFname"), "ROSE");
        typeInto(child<QLineEdit>(form, "txtBirth"), "07/04/1999");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    find(*f, f->optWalkin, "PADILLA");
    const QString number =
        db().scalar("SELECT HospNum FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'PADILLA'").toString();
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(f->txtHospNum->text(), number);
    EXPECT_EQ(f->txtSname->text(), "PADILLA");
    EXPECT_EQ(f->txtFname->text(), "ROSE");
    EXPECT_EQ(f->HospitalNumber, number);
    EXPECT_TRUE(f->fraExams->isEnabled());
}

// In a section without a file-number series, a walk-in registered from the
// patient list is told once that no number can be proposed: the find that
// brings the new walk-in back proposes, the find that opened the list does
// not propose again.
TEST_F(AssessmentEntry, AWalkInRegisteredWithoutAFileNumberSeriesIsToldItOnce)
{
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup");
    auto f = form();
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdAddWalkIn"));
        return static_cast<QDialog*>(list)->result();
    });
    ui_->onModal("frmWalkIn", [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtSname"), "PADILLA");
        typeInto(child<QLineEdit>(form, "txtFname"), "ROSE");
        typeInto(child<QLineEdit>(form, "txtBirth"), "07/04/1999");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    ui_->clear();
    find(*f, f->optWalkin, "PADILLA");
    EXPECT_EQ(f->txtSname->text(), "PADILLA");
    EXPECT_EQ(ui_->messages().count(StoredProcs::noFileNumberSeries()), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(f->txtFileNumber->text().isEmpty());
}

// Where the section posts films to the stock card, going on from an exam of
// the section to the next line fills that line with the exam's default film
// (the demo's chest PA takes a 14 x 17 film): its department, the film item,
// one of it at an admitted patient's price.
TEST_F(AssessmentEntry, GoingOnFromAnExamAddsItsDefaultFilm)
{
    // A default film under a doctor's code: only the line's department keeps it out.
    db().exec("INSERT INTO RADIOLOGY..tbInvDefaultFilm (ItemID, DepartmentID, RevenueID, FilmCode)"
              " VALUES ('DR002', 'XR', 'XRS', '100102')");
    struct Case {
        const char* what;
        bool stockCard;
        const char *dept, *code;
        bool film;
    };
    const Case cases[] = {
        {"an X-ray exam with a default film", true, "XR", "XR001", true},
        {"films not posted to the stock card", false, "XR", "XR001", false},
        {"a doctor's fee above", true, "MD", "DR002", false},
        {"an exam without a default film", true, "XR", "XR004", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session().gFilmStockCard = c.stockCard;
        auto f = form();
        find(*f, f->optConfined, "260002");
        if (QLatin1String(c.dept) != QLatin1String("XR"))
            f->enterText(1, C::ColDept, c.dept);
        f->enterText(1, C::ColCode, c.code);
        if (QLatin1String(c.dept) == QLatin1String("MD"))
            f->enterText(1, C::ColAmount, "500");
        // Enter on along the line, as the clerk does, until the next line.
        for (int i = 0; i < 10 && f->grdTable->currentIndex().row() < 1; ++i)
            pressKey(f->txtEntry, Qt::Key_Return);
        ASSERT_EQ(f->grdTable->currentIndex().row(), 1);
        if (!c.film) {
            EXPECT_TRUE(f->cell(2, C::ColCode).isEmpty()) << f->cell(2, C::ColCode).toStdString();
            continue;
        }
        EXPECT_EQ(f->cell(2, C::ColDept), "XRS");
        EXPECT_EQ(f->cell(2, C::ColCode), "100101");
        EXPECT_EQ(f->cell(2, C::ColParticular), "X-RAY FILM 14 X 17");
        EXPECT_EQ(f->cell(2, C::ColQuantity), "1");
        EXPECT_EQ(f->cell(2, C::ColPrice), "110.00"); // the stock card's selling price "out"
        EXPECT_EQ(f->cell(2, C::ColAmount), "110.00");
        EXPECT_EQ(f->txtGross->text(),
                  (Money::fromText(f->cell(1, C::ColAmount)) + Money::fromText("110.00")).toString());
        EXPECT_EQ(f->grdTable->currentIndex().column(), int(C::ColCode)); // the cursor goes on along the film's line
        // Saved with the exam, under its number.
        f->txtDoctorID->setText("DR001");
        f->cmdSave_Click();
        EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE ItemID = '100101' AND Amount = 110"), 1)
            << ui_->messages().join("; ").toStdString();
    }
}

// Where the section asks for the imaging reason, a visit is assessed only
// with its chief complaint on file: without one the warning panel shows and
// nothing is written, and its OK gives the form back; with one, or for a
// walk-in (no visit to ask about), the assessment is saved.
TEST_F(AssessmentEntry, SaveAsksForTheVisitsChiefComplaintOnFile)
{
    session().gImagingReason = true;
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdOK"));
        return static_cast<QDialog*>(list)->result();
    });
    const auto entered = [this](const char* kind, const char* typed) {
        auto f = form();
        find(*f, child<QRadioButton>(f.get(), kind), typed);
        typeInto(f->txtReason, "Fall from a ladder");
        typeInto(f->txtSurgical, "NONE");
        f->txtDoctorID->setText("DR001");
        f->enterText(1, C::ColCode, "XR004");
        return f;
    };
    const auto saved = [this] { return count("SELECT COUNT(*) FROM BILLING..tbCashAssessment"); };

    // NAVARRO's admission: its brief history holds no complaint, then none at all.
    for (const char* blank : {"UPDATE PATIENT_DATA..tbPatientHistory SET ChiefComplaint = '  ' WHERE IDNum = '260002'",
                              "DELETE FROM PATIENT_DATA..tbPatientHistory WHERE IDNum = '260002'"}) {
        SCOPED_TRACE(blank);
        db().exec(blank);
        auto f = entered("optConfined", "260002");
        ui_->clear();
        f->cmdSave_Click();
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_FALSE(f->EntrySaved);
        EXPECT_EQ(saved(), 0);
        EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join("; ").toStdString();
        EXPECT_FALSE(f->fraMsg->isHidden());
        EXPECT_EQ(f->lblWarningMsg->text(), QLatin1String(requests::kReasonMessage));
        EXPECT_FALSE(f->fraExams->isEnabled());
        click(f->cmdOk);
        EXPECT_TRUE(f->fraMsg->isHidden());
        EXPECT_TRUE(f->fraExams->isEnabled());
        EXPECT_EQ(f->cell(1, C::ColCode), "XR004");
    }

    // Its complaint on file: saved. A walk-in is not asked.
    db().exec("INSERT INTO PATIENT_DATA..tbPatientHistory (IDNum, ChiefComplaint) VALUES ('260002', 'Loss of consciousness')");
    for (const auto& [kind, typed] : {std::pair{"optConfined", "260002"}, std::pair{"optWalkin", "AGUILAR"}}) {
        SCOPED_TRACE(typed);
        const qint64 before = saved();
        auto f = entered(kind, typed);
        f->cmdSave_Click();
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("; ").toStdString();
        EXPECT_EQ(saved(), before + 1);
    }
}

// Find runs once for each search the clerk starts (Enter in the last-name
// box, the Find button) and once for a name handed in before the form shows;
// the form's coming back to the front never runs it again.
TEST_F(AssessmentEntry, FindRunsOncePerSearchNeverOnActivation)
{
    int pickers = 0; // an unknown name opens the patient list at each Find
    ui_->onModal("frmPatientList", [&pickers](QWidget* list) {
        ++pickers;
        click(child<QPushButton>(list, "cmdCancel"));
        return static_cast<QDialog*>(list)->result();
    });
    frmAssess f;
    f.txtSname->setText("ZZYZX"); // handed in by name, as the cash communication list does
    f.show();
    EXPECT_EQ(pickers, 1);
    for (int again = 0; again < 3; ++again) {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&f, &activate);
        f.hide();
        f.show();
        f.activateWindow();
        QApplication::processEvents();
    }
    EXPECT_EQ(pickers, 1);
    pressKey(f.txtSname, Qt::Key_Return);
    EXPECT_EQ(pickers, 2);
    click(f.cmdFind);
    EXPECT_EQ(pickers, 3);
    f.hide();
    f.show();
    EXPECT_EQ(pickers, 3);
    EXPECT_EQ(f.txtSname->text(), "ZZYZX");
}

// The file-number panel: another patient's number is asked about as the
// box is left (No empties the box, Yes takes the series' next number), the
// patient's own is not; Save stores the number and says so, or says there is
// none.
TEST_F(AssessmentEntry, TheFileNumberPanelAsksAboutAnotherPatientsNumberAndSaysItSaved)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 1234)");
    auto f = form();
    find(*f, f->optReg, "LIM");
    ASSERT_EQ(f->txtHospNum->text(), "H000003");
    const auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(f->txtFileNumber, &out);
    };
    const struct {
        ui::Answer answer;
        const char* after;
    } cases[] = {{ui::Answer::No, ""}, {ui::Answer::Yes, "X-1235"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        ui_->clear();
        typeInto(f->txtFileNumber, "XR-0005"); // NAVARRO's
        ui_->answer(c.answer);
        leave();
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith("The File Num. XR-0005 is assigned to NAVARRO, PEDRO"))
            << ui_->lastMessage()->text.toStdString();
        EXPECT_EQ(f->txtFileNumber->text(), c.after);
    }
    // The proposal taken is stored for LIM, and the clerk is told.
    ui_->clear();
    click(f->cmdSaveFileNum);
    EXPECT_EQ(ui_->messages(), QStringList{"File Number Saved!"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND FileNum = 'X-1235'"
                    " AND HospNum = 'H000003'"),
              1);
    // The patient's own number asks nothing.
    ui_->clear();
    leave();
    EXPECT_TRUE(ui_->messages().isEmpty());
    // An empty box stores nothing.
    f->txtFileNumber->clear();
    click(f->cmdSaveFileNum);
    EXPECT_EQ(ui_->messages(), QStringList{"No file number found!"});
}

// "*New" in a section that keeps no file-number series (a new
// department's) gives no number and says why, and where the series is set.
TEST_F(AssessmentEntry, NewFileNumberWithoutASeriesSaysWhereTheSeriesIsSet)
{
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup");
    auto f = form();
    find(*f, f->optReg, "LIM");
    ASSERT_EQ(f->txtHospNum->text(), "H000003");
    f->txtFileNumber->clear();
    ui_->clear();
    click(f->CmdNewFileNo);
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_EQ(ui_->messages().first(),
              "The section has no file-number series; type the number instead. An administrator sets the series in "
              "Maintenance -> Build File -> \"Settings\", General tab, \"File No. Setup\" (the prefix and the last "
              "number given).");
    EXPECT_TRUE(f->txtFileNumber->text().isEmpty());
}

// A file number shown as the patient's is held by the save: the series'
// proposal shown at the Find is drawn and stored with the assessment, so that
// "*New" on out-patient entry for another patient proposes the next one; a
// proposal that another workstation took meanwhile gives the patient the
// series' next, which the clerk is told. No two patients share a number.
TEST_F(AssessmentEntry, TheFileNumberShownAtTheFindIsHeldByTheSave)
{
    session().gCashFileNum.clear();
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 0)");
    const auto fileNumberOf = [&](const char* hospNum) {
        return db()
            .scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = ?", {hospNum})
            .toString()
            .toStdString();
    };
    const auto assess = [&](QRadioButton* frmAssess::*kind, const char* typed, const char* shown,
                            const std::function<void()>& meanwhile) {
        auto f = form();
        find(*f, (*f).*kind, typed);
        EXPECT_EQ(f->txtFileNumber->text().toStdString(), shown);
        f->txtDoctorID->setText("DR001");
        f->enterText(1, C::ColCode, "XR001");
        meanwhile();
        ui_->clear();
        f->cmdSave_Click();
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        return ui_->messages().join(" | ").toStdString();
    };

    // LIM, an out-patient without a number, is shown X-1: his save holds it.
    const std::string lim = assess(&frmAssess::optReg, "LIM", "X-1", [] {});
    EXPECT_EQ(lim, "Assessment successfully saved!\nAssessment No. : " + lastNumber());
    EXPECT_EQ(fileNumberOf("H000003"), "X-1");

    // Out-patient entry's "*New" for Rosario Dela Cruz proposes the next one.
    {
        auto o = charge();
        click(o->CmdNewFileNo);
        EXPECT_EQ(o->txtFileNumber->text().toStdString(), "X-2");
        o->enterText(1, 2, "XR001");
        o->cmdSave_Click();
        EXPECT_EQ(o->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
    }
    EXPECT_EQ(fileNumberOf("H000002"), "X-2");

    // The walk-in AGUILAR is shown X-3, which another workstation gives
    // VILLANUEVA before his save: he is given X-4, and told.
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdOK"));
        return static_cast<QDialog*>(list)->result();
    });
    const std::string said = assess(&frmAssess::optWalkin, "AGUILAR", "X-3", [&] {
        requests::storeAssessmentFileNumber(user(), session(), "XR", "X-3", true,
                                            {"H000004", "VILLANUEVA", "", ""});
    });
    EXPECT_EQ(said, "Assessment successfully saved!\nAssessment No. : " + lastNumber() +
                        "\nThe patient's file number is X-4 (X-3 was given to another patient meanwhile).");
    EXPECT_EQ(fileNumberOf("H000008"), "X-4");
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR'"
                    " GROUP BY FileNum HAVING COUNT(DISTINCT HospNum) > 1) AS shared"),
              0);
}

// A number the patient himself was given at another workstation while the
// assessment stood open is his: the save keeps it, draws none over it, and
// says so.
TEST_F(AssessmentEntry, AFileNumberThePatientGotElsewhereMeanwhileIsKept)
{
    session().gCashFileNum.clear();
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 0)");
    auto f = form();
    find(*f, f->optReg, "LIM");
    EXPECT_EQ(f->txtFileNumber->text(), "X-1");
    f->txtDoctorID->setText("DR001");
    f->enterText(1, C::ColCode, "XR001");
    // Another workstation's "*New" gives LIM himself X-1.
    requests::storeAssessmentFileNumber(user(), session(), "XR", "X-1", true, {"H000003", "LIM", "", ""});
    ui_->clear();
    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(ui_->messages().join(" | ").toStdString(),
              "Assessment successfully saved!\nAssessment No. : " + lastNumber() +
                  "\nThe patient already had file number X-1, given at another workstation meanwhile; that number is "
                  "kept.");
    EXPECT_EQ(f->txtFileNumber->text(), "X-1");
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000003'")
                  .toString(),
              "X-1");
    // Nothing was drawn over it: the series' next is still X-2.
    EXPECT_EQ(requests::proposeAssessmentFileNumber(user(), session()), "X-2");
}

// The assessment slip names the room an admitted patient lies in (a walk-in's
// says OPD), as printed with the save and as reprinted from the status list:
// read as a PDF reader reads the printed file.
TEST_F(AssessmentEntry, TheSlipNamesTheRoomOfAnAdmittedPatient)
{
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdOK"));
        return static_cast<QDialog*>(list)->result();
    });
    const struct {
        QRadioButton* frmAssess::*kind;
        const char *typed, *room;
    } cases[] = {{&frmAssess::optConfined, "260002", "ICU-2"}, {&frmAssess::optWalkin, "AGUILAR", "OPD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto f = form();
        find(*f, (*f).*c.kind, c.typed);
        f->txtDoctorID->setText("DR001");
        f->enterText(1, C::ColCode, "XR001");
        EXPECT_EQ(shownAfter(slipText([&] { f->cmdPrint_Click(); }), "Room:"), c.room);
        ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();

        const QString number = db().scalar("SELECT MAX(refnum) FROM BILLING..tbCashAssessment").toString();
        EXPECT_EQ(shownAfter(slipText([&] { reprint(number); }), "Room:"), c.room) << "reprinted";
    }
}

// The reprint is the slip as it was saved: who saved it, the room the patient
// lay in, the time of the save and the age shown then; never the user who
// reprints it, the room the patient was moved to since, or the reprint's time.
// Its foot says it is a reprint and when it was printed again, so that a
// same-day reprint is never taken for the original.
TEST_F(AssessmentEntry, TheReprintShowsTheSlipAsItWasSaved)
{
    Clock::fix(QDateTime(QDate(2026, 12, 12), QTime(22, 5)));
    auto f = form();
    find(*f, f->optConfined, "260002");
    const std::string age = f->txtAge->text().trimmed().toStdString();
    ASSERT_FALSE(age.empty());
    f->txtDoctorID->setText("DR001");
    f->enterText(1, C::ColCode, "XR001");
    const std::string saved = slipText([&] { f->cmdPrint_Click(); });
    ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
    const QString number = db().scalar("SELECT MAX(refnum) FROM BILLING..tbCashAssessment").toString();

    // The patient is moved; the cashier reprints the slip later.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = '305-C' WHERE IdNum = '260002'");
    Clock::fix(QDateTime(QDate(2026, 12, 12), QTime(22, 41)));
    ASSERT_TRUE(logIn("cashier", "demo"));
    const std::string again = slipText([&] { reprint(number); });
    for (const std::string& slip : {saved, again}) {
        EXPECT_EQ(shownAfter(slip, "Assessed by:"), "XAVIER RAMOS") << slip;
        EXPECT_EQ(shownAfter(slip, "User ID:"), "E1002") << slip;
        EXPECT_EQ(shownAfter(slip, "Room:"), "ICU-2") << slip;
        EXPECT_EQ(shownAfter(slip, "Date:"), "12/12/2026 10:05 PM") << slip;
        EXPECT_EQ(shownAfter(slip, "Age:"), age) << slip;
    }
    EXPECT_NE(saved.find("Printed 12/12/2026"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("REPRINT"), std::string::npos) << saved;
    // The foot names the cashier who printed it again; the slip, who saved it.
    const std::string cashier = session().gCurrentUser->employeename().toStdString();
    ASSERT_FALSE(cashier.empty());
    EXPECT_NE(again.find("REPRINT - printed again 12/12/2026 10:41 PM by " + cashier), std::string::npos) << again;
    EXPECT_EQ(again.find("Printed 12/12/2026"), std::string::npos) << again;

    // Lines saved before the slip's values were kept with them: the slip
    // says what is known (the user the lines name, the time of the save) and
    // names no saver, no room and no age rather than today's.
    db().exec("UPDATE BILLING..tbCashAssessment SET IssuedBy = NULL, IssuerName = NULL, RoomID = NULL, Age = NULL"
              " WHERE refnum = ?",
              {number});
    const std::string older = slipText([&] { reprint(number); });
    EXPECT_EQ(shownAfter(older, "User ID:"), "E1002") << older;
    EXPECT_EQ(shownAfter(older, "Date:"), "12/12/2026 10:05 PM") << older;
    EXPECT_EQ(shownAfter(older, "Adm. No.:"), "260002") << older;
    // (The foot names the cashier as the one who printed it again, not as its saver.)
    const std::string body = older.substr(0, older.find("REPRINT - printed again"));
    for (const char* untrue : {"CARMEN DIZON", "XAVIER RAMOS", "305-C", "ICU-2"})
        EXPECT_EQ(body.find(untrue), std::string::npos) << untrue << "\n" << older;
    EXPECT_EQ(shownAfter(older, "Age:"), "") << older;
}

// Where the section prints the cash request form with the slip, the
// reprint from the status list prints both again, and each one's foot says
// it is a reprint; the papers printed with the save say "Printed" alone.
TEST_F(AssessmentEntry, TheCashRequestFormPrintedAgainWithTheSlipSaysItIsAReprint)
{
    session().gCashRequestForm = true;
    session().gClientForm = false;
    QStringList papers;
    ui_->onModal("frmReport", [&](QWidget*) {
        papers << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    auto f = form();
    find(*f, f->optReg, "LIM");
    f->txtDoctorID->setText("DR001");
    f->enterText(1, C::ColCode, "XR001");
    f->cmdPrint_Click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
    const QString number = db().scalar("SELECT MAX(refnum) FROM BILLING..tbCashAssessment").toString();
    ASSERT_EQ(papers.size(), 2) << ui_->messages().join(" | ").toStdString();
    const QStringList saved = std::exchange(papers, {});
    reprint(number);
    ASSERT_EQ(papers.size(), 2) << ui_->messages().join(" | ").toStdString();
    // The slip first, then the request form, each time.
    for (const QStringList* printed : std::initializer_list<const QStringList*>{&saved, &papers}) {
        EXPECT_TRUE((*printed)[0].contains(number)) << (*printed)[0].toStdString();
        EXPECT_TRUE((*printed)[1].contains("CHEST PA")) << (*printed)[1].toStdString();
    }
    for (const QString& paper : saved)
        EXPECT_TRUE(paper.contains("Printed ") && !paper.contains("REPRINT")) << paper.toStdString();
    for (const QString& paper : papers)
        EXPECT_TRUE(paper.contains("REPRINT - printed again ") && !paper.contains("Printed ")) << paper.toStdString();
}

// What the slip says of the exam and the patient, printed with the save and
// reprinted from the status list: "PORTABLE" for a portable exam; under
// "Adm. No." an admitted patient's admission and nothing for an out-patient's
// visit or a walk-in. A slip whose lines were saved before the room was kept
// with them names no room for an admitted patient (not "OPD": where he lay
// then is not known) and "OPD" for a patient in none.
TEST_F(AssessmentEntry, TheSlipSaysPortableTheAdmissionAndTheRoomAsSaved)
{
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdOK"));
        return static_cast<QDialog*>(list)->result();
    });
    // A caption with nothing after it reads the next caption of its line.
    const auto startsWith = [](const std::string& shown, const char* start) {
        return shown.rfind(start, 0) == 0;
    };
    const struct {
        QRadioButton* frmAssess::*kind;
        const char* typed;
        bool portable;
        const char *admNo, *olderRoom;
    } cases[] = {{&frmAssess::optConfined, "260002", true, "260002", "Company:"},
                 {&frmAssess::optReg, "LIM", false, "Age:", "OPD"},
                 {&frmAssess::optWalkin, "AGUILAR", true, "Age:", "OPD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto f = form();
        find(*f, (*f).*c.kind, c.typed);
        f->txtDoctorID->setText("DR001");
        f->chkPortable->setChecked(c.portable);
        f->enterText(1, C::ColCode, "XR001");
        const std::string saved = slipText([&] { f->cmdPrint_Click(); });
        ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        const QString number = db().scalar("SELECT MAX(refnum) FROM BILLING..tbCashAssessment").toString();
        const std::string again = slipText([&] { reprint(number); });
        for (const std::string& slip : {saved, again}) {
            EXPECT_EQ(slip.find("PORTABLE") != std::string::npos, c.portable) << slip;
            EXPECT_PRED2(startsWith, shownAfter(slip, "Adm. No.:"), c.admNo) << slip;
        }
        db().exec("UPDATE BILLING..tbCashAssessment SET RoomID = NULL WHERE refnum = ?", {number});
        const std::string older = slipText([&] { reprint(number); });
        EXPECT_PRED2(startsWith, shownAfter(older, "Room:"), c.olderRoom) << older;
    }
}

TEST_F(AssessmentEntry, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    auto& s = session();
    s.gHospitalName = "TALVIR GENERAL HOSPITAL";
    s.gHospitalAddress = "123 Rizal Avenue";
    auto f = form();
    f->resize(1340, 700);
    find(*f, f->optConfined, "260002");
    f->txtReason->setText("Cough for two weeks");
    f->txtSurgical->setText("NONE");
    f->txtDoctorID->setText("DR001");
    f->txtDoctor->setText("DR. REYES,MARIA SANTOS");
    f->chkStat->setChecked(true);
    f->enterText(1, C::ColCode, "XR001");
    f->enterText(2, C::ColCode, "XR004");
    f->enterText(3, C::ColDept, "MD");
    f->enterText(3, C::ColCode, "DR002");
    f->enterText(3, C::ColPrice, "500");
    f->enterText(4, C::ColDept, "XRS");
    f->enterText(4, C::ColCode, "100102");
    f->enterText(4, C::ColQuantity, "2");
    settleForGrab();
    f->grab().save(dir + "/assessment-entry-01-priced.png");
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(), dir + "/assessment-entry-02-slip.pdf");
        return 0;
    });
    f->cmdPrint_Click();
    // The status list's reprint, by the cashier after the patient was moved:
    // the slip as it was saved.
    {
        const QString number = db().scalar("SELECT MAX(refnum) FROM BILLING..tbCashAssessment").toString();
        db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = '305-C' WHERE IdNum = '260002'");
        Clock::fix(Clock::now().addSecs(36 * 60));
        ASSERT_TRUE(logIn("cashier", "demo"));
        s.gHospitalName = "TALVIR GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue";
        ui_->onModal("frmReport", [&](QWidget*) {
            reports::writePdf(ModFunc::gReport->document(), dir + "/assessment-entry-04-reprint.pdf");
            return 0;
        });
        reprint(number);
        ASSERT_TRUE(logIn("xray", "demo"));
    }

    // An out-patient without a folder number is shown the series' next, held by the save.
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 0)");
    auto next = form();
    next->resize(1340, 700);
    find(*next, next->optReg, "LIM");
    settleForGrab();
    next->grab().save(dir + "/assessment-entry-03-file-number-shown.png");
}

} // namespace
