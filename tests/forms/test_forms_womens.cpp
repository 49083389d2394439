#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/formreportlines.h"
#include "forms/frmstructuredform.h"
#include "forms/valuestore.h"
#include "platform/db/database.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace talvir::test {

using forms::StoredValues;
using forms::valueStore;

// The women's results store: one row per request and kind, written by three
// families of save procedures and read back by their readers by position.
class WomensStoreFixture : public DbFixture {
  protected:
    // A header as the older frame hands it over.
    static StoredValues entry(const QString& request, const QString& formCode, const QMap<int, QString>& values)
    {
        StoredValues v;
        forms::StoredHeader& h = v.header;
        h.requestNum = request;
        h.revenueId = QStringLiteral("WC");
        h.sectionCode = QStringLiteral("OBULTRA");
        h.formCode = formCode;
        h.savedBy = QStringLiteral("E1005");
        h.sectionNumber = QStringLiteral("6");
        h.hospNum = QStringLiteral("H000501");
        h.idNum = QStringLiteral("269001");
        h.examCode = QStringLiteral("WC010");
        h.doctorId = QStringLiteral("DR001");
        h.sonologistId = QStringLiteral("DR003");
        h.sonologistName = QStringLiteral("O'HARA, MARIA");
        h.coSonologistId = QStringLiteral("DR004");
        h.coSonologistName = QStringLiteral("SANTOS, ANA");
        h.examDate = QDateTime(QDate(2026, 12, 11), QTime(14, 5));
        h.resultDate = QDateTime(QDate(2026, 12, 12), QTime(8, 0));
        h.remarks = QStringLiteral("Remark's\nsecond line");
        h.interpretation = QStringLiteral("Single live intrauterine pregnancy.\nIt's cephalic.");
        v.values = values;
        return v;
    }

    // Values 1..count with apostrophes, line breaks and surrounding blanks.
    static QMap<int, QString> typed(int count)
    {
        QMap<int, QString> values;
        for (int k = 1; k <= count; ++k)
            values.insert(k, k % 3 == 0 ? QStringLiteral(" O'Brien %1 ").arg(k)
                                        : k % 3 == 1 ? QStringLiteral("line %1\nnext's").arg(k)
                                                     : QStringLiteral("%1 cm").arg(k));
        return values;
    }

    db::Row readBack(const char* reader, const QString& request)
    {
        const db::Result r = db().call(QStringLiteral("RADIOLOGY..") + QLatin1String(reader), {request});
        EXPECT_EQ(r.size(), 1u) << reader;
        return r.first();
    }

    // A call of a save procedure by its positions: the nineteen header
    // values, then the given values.
    void callSave(const char* procedure, const QString& request, const QStringList& values)
    {
        QVariantList args{"6",  "H000501", "269001", request, "WC010", "DR001", "DR003", "", "DR. O'HARA", "",
                          "12/11/2026", "12/12/2026", "12/12/2026", "12/12/2026", "", "E1005", "", "", "Impression"};
        for (const QString& v : values)
            args << v;
        db().call(QStringLiteral("RADIOLOGY..") + QLatin1String(procedure), args);
    }

    static QStringList numbered(int count, const QString& prefix = QStringLiteral("v"))
    {
        QStringList values;
        for (int k = 1; k <= count; ++k)
            values << prefix + QString::number(k);
        return values;
    }
};

// Every family keeps what it was given, header and values, exactly (the
// apostrophes, line breaks and blanks included); a later save raises the
// version and replaces the values, and a save from a window that read an
// older version writes nothing.
TEST_F(WomensStoreFixture, EachFamilyRoundTripsExactlyAndRefusesAStaleSave)
{
    struct Family {
        const char* store;
        int values;
    };
    const Family families[] = {{"spRadio_SaveResultWomens_OB", 48}, {"spRadio_CongenitalAnomality", 109},
                               {"spRadio_CongenitalAnomality", 50}, {"spRadio_SaveResultWomens", 28},
                               {"spOB_SaveResultWomens", 31}};
    int n = 0;
    for (const Family& f : families) {
        SCOPED_TRACE(f.store);
        const QString request = QStringLiteral("R%1").arg(++n);
        const auto& store = valueStore(QLatin1String(f.store));
        const StoredValues first = entry(request, QStringLiteral("X"), typed(f.values));
        EXPECT_FALSE(store.load(db(), request, {"OBULTRA", "WC"}));
        EXPECT_EQ(store.save(db(), first, 0), 1);
        const auto loaded = store.load(db(), request, {"OBULTRA", "WC"});
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->values, first.values);
        const forms::StoredHeader& h = loaded->header;
        EXPECT_EQ(h.formCode, "X");
        EXPECT_EQ(h.version, 1);
        EXPECT_EQ(h.savedBy, "E1005");
        EXPECT_EQ(h.firstSavedBy, "E1005");
        EXPECT_EQ(h.hospNum, "H000501");
        EXPECT_EQ(h.idNum, "269001");
        EXPECT_EQ(h.examCode, "WC010");
        EXPECT_EQ(h.doctorId, "DR001");
        EXPECT_EQ(h.sonologistId, "DR003");
        EXPECT_EQ(h.sonologistName, "O'HARA, MARIA");
        EXPECT_EQ(h.coSonologistId, "DR004");
        EXPECT_EQ(h.coSonologistName, "SANTOS, ANA");
        EXPECT_EQ(h.examDate, first.header.examDate);
        EXPECT_EQ(h.resultDate, first.header.resultDate);
        EXPECT_EQ(h.remarks, first.header.remarks);
        EXPECT_EQ(h.interpretation, first.header.interpretation);

        StoredValues second = entry(request, QStringLiteral("Y"), typed(f.values));
        second.values[2] = QStringLiteral("changed");
        second.header.savedBy = QStringLiteral("E2000");
        EXPECT_EQ(store.save(db(), second, 1), 2);
        EXPECT_THROW(store.save(db(), first, 1), forms::StoreMovedOn);
        const auto again = store.load(db(), request, {"OBULTRA", "WC"});
        EXPECT_EQ(again->values.value(2), "changed");
        EXPECT_EQ(again->header.formCode, "Y");
        EXPECT_EQ(again->header.savedBy, "E2000");
        EXPECT_EQ(again->header.firstSavedBy, "E1005");
        EXPECT_EQ(again->header.version, 2);
    }
}

// A save that gives only some numbers keeps the others as stored; a number
// beyond the store is refused before anything is written.
TEST_F(WomensStoreFixture, NumbersNotGivenKeepTheirStoredValues)
{
    const auto& store = valueStore("spRadio_SaveResultWomens_OB");
    store.save(db(), entry("R1", "O", typed(10)), 0);
    store.save(db(), entry("R1", "O", {{3, "three"}, {10, "ten"}}), 1);
    const auto loaded = store.load(db(), "R1", {"OBULTRA", "WC"});
    QMap<int, QString> expected = typed(10);
    expected[3] = "three";
    expected[10] = "ten";
    EXPECT_EQ(loaded->values, expected);
    EXPECT_THROW(store.save(db(), entry("R2", "O", {{151, "x"}}), 0), std::out_of_range);
    EXPECT_FALSE(store.load(db(), "R2", {"OBULTRA", "WC"}));
}

// The positions the older forms and their reports read: argument 19 + k
// answered at column k; the congenital layout's comments by name and its
// box i (argument 21 + i) at column i + 1; the women's OB reader's values
// from 31 on at column k + 12.
TEST_F(WomensStoreFixture, EachReaderAnswersTheColumnsItsFormsRead)
{
    // The obstetric form: 67 arguments, box 45 at 67 read from column 48.
    callSave("spRadio_SaveResultWomens_OB", "R1", numbered(48));
    db::Row row = readBack("spRadio_GetResultWomen_OB", "R1");
    EXPECT_EQ(row.at(1).toString(), "v1");
    EXPECT_EQ(row.at(48).toString(), "v48");
    EXPECT_EQ(row.text("Interpretation"), "Impression");
    EXPECT_EQ(row.text("SONOLOGISTID"), "DR003");
    EXPECT_EQ(row.text("SONOLOGIST"), "DR. O'HARA");

    // The congenital form: 128 arguments, comments at 20, box 107 at 128 read from column 108.
    QStringList congenital{QStringLiteral("first line\nsecond's")};
    congenital += numbered(108, QStringLiteral("box"));
    callSave("spRadio_CongenitalAnomality", "R2", congenital);
    row = readBack("spRadio_GetResultWomen_OB", "R2");
    EXPECT_EQ(row.text("Comments"), "first line\nsecond's");
    EXPECT_EQ(row.at(1).toString(), "box1");
    EXPECT_EQ(row.at(108).toString(), "box108");

    // The Doppler form through the same procedure: 69 arguments, boxes 45 and 46 at 65 and 66.
    callSave("spRadio_CongenitalAnomality", "R3", numbered(50));
    row = readBack("spRadio_GetResultWomen_OB", "R3");
    EXPECT_EQ(row.at(46).toString(), "v46");
    EXPECT_EQ(row.at(47).toString(), "v47");
    EXPECT_TRUE(row.isNull("Comments"));

    // The transvaginal family: 47 arguments, column k.
    callSave("spRadio_SaveResultWomens", "R4", numbered(28));
    row = readBack("spRadio_GetResultWomen", "R4");
    EXPECT_EQ(row.at(28).toString(), "v28");

    // The women's OB family: value 30 at column 30, value 31 (argument 50) at column 43.
    callSave("spOB_SaveResultWomens", "R5", numbered(31));
    row = readBack("spOB_GetResultWomen", "R5");
    EXPECT_EQ(row.at(30).toString(), "v30");
    EXPECT_EQ(row.at(43).toString(), "v31");
    EXPECT_EQ(row.text("Remarks"), "");
}

// Each check procedure answers only for its own kind: a request's obstetric
// result is no transvaginal or women's OB result, and the families' rows of
// one request stay apart.
TEST_F(WomensStoreFixture, KindsStayApart)
{
    auto has = [this](const char* check, const char* request, const char* letter) {
        return !db().call(QStringLiteral("RADIOLOGY..") + QLatin1String(check), {request, letter}).empty();
    };
    callSave("spRadio_SaveResultWomens_OB", "R1", numbered(3, "o"));
    EXPECT_TRUE(has("spRadio_CheckIfWithResult", "R1", "O"));
    EXPECT_FALSE(has("spRadio_CheckIfWithResult", "R1", "T"));
    EXPECT_FALSE(has("spOB_CheckIfWithResult", "R1", "T"));
    callSave("spRadio_SaveResultWomens", "R1", numbered(3, "t"));
    callSave("spOB_SaveResultWomens", "R1", numbered(3, "w"));
    EXPECT_TRUE(has("spRadio_CheckIfWithResult", "R1", "T"));
    EXPECT_TRUE(has("spOB_CheckIfWithResult", "R1", "T"));
    EXPECT_FALSE(has("spRadio_CheckIfWithResult", "R1", "X"));
    EXPECT_EQ(readBack("spRadio_GetResultWomen_OB", "R1").at(1).toString(), "o1");
    EXPECT_EQ(readBack("spRadio_GetResultWomen", "R1").at(1).toString(), "t1");
    EXPECT_EQ(readBack("spOB_GetResultWomen", "R1").at(1).toString(), "w1");
    EXPECT_FALSE(has("spRadio_CheckIfWithResult", "R2", "O"));
}

// --- The six older OB forms on the store -----------------------------------

// The demo department's OB ultrasound section, logged in as the sonologist
// (E1005, doctor DR003, who may verify): a request per form, listed with its
// format (H000501 obstetric, with a draft, to H000506 pelvic).
class OlderObFormsFixture : public DemoFormsFixture {
  protected:
    OlderObFormsFixture() : DemoFormsFixture(kObUltrasound) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        forms::registerFormReportLines();
        openLogInRow();
        const char* hosp[] = {"H000501", "H000502", "H000503", "H000504", "H000505", "H000506"};
        const char* forms[] = {"frmObstetrics", "frmFetalAnomalies", "frmCongenitalAnomality", "frmBiophysical",
                               "frmDopplerVelocity", "frmPelvis"};
        for (int i = 0; i < 6; ++i)
            requestOf_[QLatin1String(forms[i])] = requestOf(hosp[i]);
    }

    QPointer<forms::frmStructuredForm> open(const char* name)
    {
        return DemoFormsFixture::open(form(name), requestOf_.value(QLatin1String(name)));
    }

    db::Row readBack(const QString& request)
    {
        const db::Result r = db().call("RADIOLOGY..spRadio_GetResultWomen_OB", {request});
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? db::Row() : r.first();
    }

    QMap<QString, QString> requestOf_;
};

// An admitted patient's new result starts from the admission's diagnosis as
// the admission history keeps it, not the ward's brief history; without an
// admission history row the impression stays empty. The obstetric and fetal
// anomaly forms keep the patient's address and telephone in hidden boxes.
TEST_F(OlderObFormsFixture, TheAdmissionsDiagnosisStartsTheImpressionAndTheAddressIsKept)
{
    const QString request = requestOf_.value("frmFetalAnomalies");
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET IdNum = '260777' WHERE RequestNum = ?", {request});
    db().exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis) VALUES"
              " ('260777', 'Abdominal pain', 'The ward''s brief history')");
    auto w = open("frmFetalAnomalies");
    EXPECT_TRUE(w->txtRemarks->toPlainText().isEmpty()) << "no admission history row";
    w->close();
    db().exec("INSERT INTO PATIENT_DATA..tbPatientHistory (IDNum, ChiefComplaint, AdmDiagnosis) VALUES"
              " ('260777', 'Abdominal pain', 'PRETERM LABOR')");
    w = open("frmFetalAnomalies");
    EXPECT_EQ(w->txtRemarks->toPlainText(), "PRETERM LABOR");

    const QString hosp = w->txtHospNo->text();
    db().exec("UPDATE PATIENT_DATA..tbMaster SET HouseStreet = '12 Mabini St.', Barangay = '', Town = 'PASIG',"
              " Province = 'METRO MANILA', TelNum = '8123-4567' WHERE HospNum = ?",
              {hosp});
    w->close();
    for (const char* name : {"frmFetalAnomalies", "frmObstetrics", "frmPelvis"}) {
        SCOPED_TRACE(name);
        w = open(name);
        auto* address = w->findChild<QLineEdit*>("txtAddress");
        if (QLatin1String(name) == "frmPelvis") {
            EXPECT_FALSE(address);
            continue;
        }
        ASSERT_TRUE(address);
        EXPECT_FALSE(address->isVisibleTo(w));
        if (QLatin1String(name) == "frmFetalAnomalies") {
            EXPECT_EQ(address->text(), "12 Mabini St., PASIG, METRO MANILA");
            EXPECT_EQ(w->findChild<QLineEdit*>("txtTelNum")->text(), "8123-4567");
        }
        w->close();
    }
}

// What each form's value comes back as: typed into its box, saved, and read
// by the store's reader at the column (or the named column) its report and
// its form read.
TEST_F(OlderObFormsFixture, EachBoxIsReadBackAtItsColumn)
{
    struct Case {
        const char* form;
        const char* control;
        int column;            // the reader's column; -1: by name
        const char* named = ""; // the named column
    };
    const Case cases[] = {
        {"frmObstetrics", "txtResult_0", 3},          {"frmObstetrics", "txtResult_45", 48},
        {"frmFetalAnomalies", "txtResult_47", 48},    {"frmCongenitalAnomality", "txtResult_0", 1},
        {"frmCongenitalAnomality", "txtResult_107", 108}, {"frmCongenitalAnomality", "txtComments", -1, "Comments"},
        {"frmBiophysical", "txtResult_37", 38},       {"frmDopplerVelocity", "txtResult_45", 46},
        {"frmDopplerVelocity", "txtResult_46", 47},   {"frmPelvis", "txtResult_37", 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        auto w = open(c.form);
        const QString typed = QStringLiteral("It's %1 ").arg(QLatin1String(c.control));
        QWidget* box = child<QWidget>(w, c.control);
        ASSERT_TRUE(box);
        if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            text->setPlainText(typed);
        else
            static_cast<QLineEdit*>(box)->setText(typed);
        w->txtRadioID->setText("DR003");
        click(w->cmdSave);
        ASSERT_TRUE(w->txtTransNo->text().isEmpty()) << ui_->messages().join('|').toStdString();
        const db::Row row = readBack(requestOf_.value(QLatin1String(c.form)));
        EXPECT_EQ(c.column < 0 ? row.text(QLatin1String(c.named)) : row.at(c.column).toString(), typed);
        EXPECT_EQ(row.text("FormCode"), form(c.form).formCode);
        w->close();
    }
}

// The obstetric form's two lists are the database's code lists; a list
// stores the chosen entry's text, a blank list is no choice, a stored text
// no longer in the list shows as stored, and a missing list leaves an
// empty list on a form that still opens and saves.
TEST_F(OlderObFormsFixture, TheObstetricListsStoreTheirTexts)
{
    const QString request = requestOf_.value("frmObstetrics");
    auto w = open("frmObstetrics");
    auto* fetuses = child<QComboBox>(w, "cboResult_0");
    auto* presentation = child<QComboBox>(w, "cboResult_1");
    ASSERT_EQ(fetuses->count(), 3);
    EXPECT_EQ(fetuses->itemText(1), "Twins");
    EXPECT_EQ(presentation->count(), 5);
    EXPECT_EQ(fetuses->currentText(), "Single") << "the demo draft's choice";
    EXPECT_EQ(presentation->currentText(), "Cephalic");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_18")->text(), "Posterior, high-lying");
    fetuses->setCurrentIndex(1);
    presentation->setCurrentIndex(-1);
    click(w->cmdSave);
    const auto& store = forms::valueStore("spRadio_SaveResultWomens_OB");
    auto stored = store.load(db(), request, {"OBULTRA", "WC"});
    EXPECT_EQ(stored->values.value(1), "Twins");
    EXPECT_EQ(stored->values.value(2), "");
    w->close();

    // A text no longer in the list.
    db().exec("UPDATE RADIOLOGY..tbResultWomens SET Value1 = 'Quadruplets' WHERE RequestNum = ? AND Kind = 'O'",
              {request});
    db().exec("DELETE FROM RADIOLOGY..tbRadioInitCodes WHERE ListNum = 2");
    w = open("frmObstetrics");
    fetuses = child<QComboBox>(w, "cboResult_0");
    presentation = child<QComboBox>(w, "cboResult_1");
    EXPECT_EQ(fetuses->currentText(), "Quadruplets");
    EXPECT_EQ(fetuses->findText("Quadruplets"), -1) << "the list keeps the database's entries";
    EXPECT_EQ(presentation->count(), 0);
    EXPECT_EQ(presentation->currentIndex(), -1);
    EXPECT_TRUE(w->cmdSave->isEnabled());
    click(w->cmdSave);
    stored = store.load(db(), request, {"OBULTRA", "WC"});
    EXPECT_EQ(stored->values.value(1), "Quadruplets");
}

// Forms sharing the store keep to their own values: a request whose row
// another form wrote opens empty in this one, and saving over it (after the
// question) replaces the row under this form's code.
TEST_F(OlderObFormsFixture, FormsSharingTheStoreStayApart)
{
    const QString request = requestOf_.value("frmObstetrics");
    auto w = new forms::frmStructuredForm(form("frmFetalAnomalies"));
    w->pubRequestnum = request;
    w->Form_Load();
    w->show();
    for (const auto& v : w->enteredValues())
        EXPECT_TRUE(v.isEmpty()) << v.toStdString();
    typeInto(child<QLineEdit>(w, "txtResult_0"), "08/01/2026");
    w->txtRadioID->setText("DR003");
    ui_->answer(ui::Answer::Yes); // replace the other form's values
    click(w->cmdSave);
    const auto stored =
        forms::valueStore("spRadio_SaveResultWomens_OB").load(db(), request, {"OBULTRA", "WC"});
    EXPECT_EQ(stored->header.formCode, "F");
    EXPECT_EQ(stored->values.value(1), "08/01/2026");
    EXPECT_FALSE(stored->values.contains(49)) << "nothing of the obstetric form's values is left";
    w->close();
    auto o = open("frmObstetrics");
    EXPECT_TRUE(child<QLineEdit>(o, "txtResult_0")->text().isEmpty());
}

// Everything a save stores comes back when the request is opened again:
// the sonologist stored (not the section's default), the co-sonologist and
// both dates, on a form whose values the store reads back by position.
TEST_F(OlderObFormsFixture, EveryStoredFieldIsLoadedBack)
{
    session().gDefaultRadiologistId = "DR001";
    session().gDefaultRadiologistName = "ELENA CRUZ";
    auto w = open("frmFetalAnomalies");
    EXPECT_EQ(w->txtRadioID->text(), "DR001") << "a new result starts with the default radiologist";
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    w->txtRadioID2->setText("DR004");
    w->txtRadio2->setText("CO SONOLOGIST");
    const QDateTime exam(QDate(2026, 12, 10), QTime(15, 20));
    const QDateTime result(QDate(2026, 12, 11), QTime(9, 5));
    w->dtpExamDate->setDateTime(exam);
    w->dtpResultDate->setDateTime(result);
    typeInto(child<QLineEdit>(w, "txtResult_46"), "1,250");
    click(w->cmdSave);
    ASSERT_TRUE(w->txtTransNo->text().isEmpty()) << ui_->messages().join('|').toStdString();
    w->close();
    w = open("frmFetalAnomalies");
    EXPECT_EQ(w->txtRadioID->text(), "DR003");
    EXPECT_EQ(w->txtRadioID2->text(), "DR004");
    EXPECT_EQ(w->dtpExamDate->dateTime(), exam);
    EXPECT_EQ(w->dtpResultDate->dateTime(), result);
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_46")->text(), "1,250");
}

// The print commands per form: the report each opens, what it prints (the
// values of the form that stored them, under that form's captions), the
// action-log line, the buttons and the window closed.
TEST_F(OlderObFormsFixture, PrintCommandsByForm)
{
    struct Case {
        const char* form;
        bool verify;
        const char* report;
        const char* log;      // the action log's line
        const char* caption;  // a caption the findings print under
        const char* control;  // the box typed into
    };
    const Case cases[] = {
        {"frmObstetrics", false, "RadioResultWomens_OB", "Click Save and Print Exam Result of H000501; ", "OB CODE",
         "txtResult_3"},
        {"frmObstetrics", true, "RadioResultWomens_OB", "Click Print and Verify Exam Result of H000501; ", "OB CODE",
         "txtResult_3"},
        {"frmFetalAnomalies", false, "RadioResultFetalAnomalies", "Click Save and Print Exam Result of H000502; ",
         "Cranium", "txtResult_13"},
        {"frmFetalAnomalies", true, "RadioResultFetalAnomalies", "Click Print and Verify Exam Result of H000502; ",
         "Cranium", "txtResult_13"},
        {"frmCongenitalAnomality", false, "RadioResultCongenital", "Click Save and Print Exam Result of H000503; ",
         "COMMENTS", "txtComments"},
        {"frmCongenitalAnomality", true, "RadioResultWomens", "Click Print and Verify Exam Result of H000503; ",
         "COMMENTS", "txtComments"},
        {"frmBiophysical", false, "RadioResultBiophysical",
         "Click Save and Print Exam Result of H000504 in Biophysical; ", "FETAL TONE", "txtResult_33"},
        {"frmBiophysical", true, "RadioResultWomens", "Click Print and Verify Exam Result of H000504 in Biophysical; ",
         "FETAL TONE", "txtResult_33"},
        {"frmDopplerVelocity", false, "RadioResultDoppler", "Click Save and Print Exam Result of H000505; ",
         "Fetal Aorta", "txtResult_41"},
        {"frmDopplerVelocity", true, "RadioResultDoppler", "Click Print and Verify Exam Result of H000505; ",
         "Fetal Aorta", "txtResult_41"},
        {"frmPelvis", false, "RadioResultPelvis", "Click Save and Print Exam Result of H000506; ", "LMP",
         "txtResult_37"},
        {"frmPelvis", true, "RadioResultPelvis", "Click Print and Verify Exam Result of H000506; ", "LMP",
         "txtResult_37"},
    };
    // The number's caption follows what the number is: the pelvic patient's
    // number an admission's, the others' visits.
    db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate) VALUES ('269006', 'H000506', ?)",
              {db().serverNow()});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.verify ? " Print/Verify" : " Save/Print"));
        ui_->clear();
        auto w = open(c.form);
        QWidget* box = child<QWidget>(w, c.control);
        const QString typed = QStringLiteral("value of %1").arg(QLatin1String(c.control));
        if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            text->setPlainText(typed);
        else
            static_cast<QLineEdit*>(box)->setText(typed);
        w->txtRadioID->setText("DR003");
        w->txtRemarks->setPlainText("Single live fetus.");
        QString printed, report;
        const QString shots = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
        ui_->onModal("frmReport", [&](QWidget* window) {
            report = ModFunc::gReport->name();
            printed = reports::plainText(ModFunc::gReport->document());
            if (!shots.isEmpty()) {
                window->resize(1000, 1200);
                window->show();
                settleForGrab();
                window->grab().save(shots + u'/' + report + QLatin1String(c.verify ? "-verify" : "") + ".png");
            }
            return 0;
        });
        if (c.verify)
            verifierTyped();
        click(c.verify ? w->cmdPrintVerify : w->cmdPrint1);
        EXPECT_EQ(report, QLatin1String(c.report)) << ui_->messages().join('|').toStdString();
        EXPECT_TRUE(printed.contains(QLatin1String(c.caption))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(typed)) << printed.toStdString();
        EXPECT_TRUE(printed.contains("OBSTETRICS & GYNECOLOGY"));
        const bool admission = QLatin1String(c.form) == QLatin1String("frmPelvis");
        EXPECT_TRUE(printed.contains(admission ? "Adm. No.:" : "Visit No.:")) << printed.toStdString();
        EXPECT_FALSE(printed.contains(admission ? "Visit No.:" : "Adm. No.:")) << printed.toStdString();
        EXPECT_TRUE(actionLog().contains(QLatin1String(c.log))) << actionLog().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "the window closes after the report";
        const QVariant verified = db().scalar("SELECT VerifyDate FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?",
                                              {requestOf_.value(QLatin1String(c.form))});
        EXPECT_EQ(!verified.isNull(), c.verify);
        if (c.verify) {
            db().exec("DELETE FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?",
                      {requestOf_.value(QLatin1String(c.form))});
            db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X', VerifyDate = NULL WHERE RequestNum = ?",
                      {requestOf_.value(QLatin1String(c.form))});
        }
    }
}

// The older print routine, which no command calls: RadioResultNew.rpt with
// its named values (the hospital, the report heading, the encoder's initial)
// over the acting user's newest print row, titled "Result: " and the caption;
// it saves and logs nothing.
TEST_F(OlderObFormsFixture, TheOlderPrintRoutineOpensTheNewResultReport)
{
    auto first = open("frmPelvis");
    first->txtRadioID->setText("DR003");
    first->txtRemarks->setPlainText("Normal pelvic organs.");
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    click(first->cmdPrint1); // stages the sonologist's print row and closes
    QString report, printed, title;
    ui_->onModal("frmReport", [&](QWidget* window) {
        report = ModFunc::gReport->name();
        printed = reports::plainText(ModFunc::gReport->document());
        title = window->windowTitle();
        if (const QString shots = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !shots.isEmpty()) {
            window->resize(1000, 1200);
            window->show();
            settleForGrab();
            window->grab().save(shots + "/RadioResultNew.png");
        }
        return 0;
    });
    session().gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
    auto w = open("frmDopplerVelocity");
    const QString log = actionLog();
    const int results = db().scalar("SELECT count(*) FROM RADIOLOGY..tbULWomensResultOB").toInt();
    w->PrintResultOld("Doppler Velocimetry");
    EXPECT_EQ(report, "RadioResultNew") << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(title.startsWith("Result: Doppler Velocimetry")) << title.toStdString();
    EXPECT_TRUE(printed.contains(session().gHospitalName)) << printed.toStdString();
    EXPECT_TRUE(printed.contains("INTERPRETATION")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("RADIOLOGIST")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Normal pelvic organs.")) << printed.toStdString();
    EXPECT_EQ(actionLog(), log) << "nothing logged";
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbULWomensResultOB").toInt(), results) << "nothing saved";
}

} // namespace talvir::test
