#include "patients/frmpatientlist.h"
#include "patients/frmpatientlistopd.h"
#include "patients/frmsearchpatient.h"
#include "patients/patientlookups.h"
#include "patients/screens.h"
#include "patients_fixture.h"
#include "platform/db/procedures.h"
#include "platform/ui/screens.h"
#include "server/searchpatients.h"
#include "suite/components.h"
#include "support/testdb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class PatientLookups : public PatientsFixture {
  protected:
    void SetUp() override
    {
        PatientsFixture::SetUp();
        registerPatientsScreens();
    }

    // The hospital numbers a patient list shows, in its order.
    static QStringList hospitalNumbers(const db::Result& rows)
    {
        QStringList out;
        for (const db::Row& r : rows)
            out << r.text("HospNum");
        return out;
    }

    // Shows the cash picker, picks the row whose admission number is given
    // and presses OK; answers the message shown, if any.
    QString pick(const QString& admission, int listOption = 3, const QString& search = "SAN")
    {
        ui_->clear();
        ui_->onModal("frmPatientList", [&](QWidget* form) {
            static_cast<QDialog*>(form)->setResult(0);
            auto* grid = child<QTableWidget>(form, "flexMSHList");
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == admission)
                    grid->setCurrentCell(r, 0);
            click(child<QPushButton>(form, "cmdOK"));
            if (result(form) != QDialog::Accepted)
                click(child<QPushButton>(form, "cmdCancel"));
            return result(form);
        });
        frmPatientList& picker = frmPatientList::instance();
        picker.ListOption = listOption;
        picker.SearchString = search;
        picker.showPicker();
        return ui_->messages().join("; ");
    }
};

TEST_F(PatientLookups, PatientInformationByHospitalNumber)
{
    clsPatientInfo info;
    EXPECT_FALSE(info.Search("NOBODY"));
    EXPECT_EQ(info.LastName(), "");

    ASSERT_TRUE(info.Search("H0002"));
    EXPECT_EQ(info.LastName(), "SANTIAGO");
    EXPECT_EQ(info.MiddleName(), ""); // null reads as empty
    EXPECT_EQ(info.Town(), "MANILA"); // town and province in capitals
    EXPECT_EQ(info.XRayNum(), "");

    ASSERT_TRUE(info.Search("H0001"));
    EXPECT_EQ(info.XRayNum(), "X-0042");
    EXPECT_EQ(info.CTNum(), "C-0007");
    EXPECT_EQ(info.MAMMONum(), "");
    EXPECT_EQ(info.BirthDate(), "05/17/1980");
    EXPECT_FALSE(info.Age().isEmpty());

    // A patient not found leaves nothing of the one found before.
    EXPECT_FALSE(info.Search("H9999"));
    EXPECT_EQ(info.HospNum(), "");
    EXPECT_EQ(info.LastName(), "");
    EXPECT_EQ(info.XRayNum(), "");

    EXPECT_EQ(info.getHospNum("A200"), "H0002");
    EXPECT_EQ(info.getHospNum("O300"), "H0003");
    EXPECT_EQ(info.getHospNum("NOADM"), "CASH");
}

TEST_F(PatientLookups, NamesAreFoundAsAClerkTypesThem)
{
    struct Case {
        int kind;
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {2, "SAN", {"H0002", "H0001"}}, // surname prefix, in name order
        {2, "santos", {"H0001"}},       // case does not matter
        {2, "SAN, MA", {"H0002"}},      // a first name after the comma
        {2, "SAN,J", {"H0001"}},
        {2, "O'BR", {"H0004"}},         // an apostrophe is only a letter
        {2, "%", {}},                   // so is a wildcard
        {3, "SAN", {"H0002", "H0001"}}, // admitted patients
        {4, "SAN", {}},                 // out-patient visits
        {4, "REY", {"H0003"}},
        {1, "O'B", {"H0004"}}, // walk-ins
    };
    for (const Case& c : cases)
        EXPECT_EQ(hospitalNumbers(gAssessInfo().PatientList(c.kind, 1, c.typed)), c.found)
            << c.kind << " " << c.typed.toStdString();
    // By number: one patient's details.
    ASSERT_TRUE(gAssessInfo().PatientInformationFound(6, 2, "A100"));
    EXPECT_EQ(gAssessInfo().Hospnumber, "H0001");
    EXPECT_EQ(gAssessInfo().BirthDate, "05/17/1980");
    EXPECT_FALSE(gAssessInfo().PatientInformationFound(6, 2, "A1"));
    EXPECT_EQ(gAssessInfo().Idnumber, ""); // nothing of the patient found before
    EXPECT_EQ(gAssessInfo().Hospnumber, "");
    EXPECT_EQ(gAssessInfo().LastName, "");
}

TEST_F(PatientLookups, ThePickerChecksEachSectionsCashBasisFlag)
{
    struct Case {
        QString section;
        QString admission;
        QString idNumber; // empty: refused
        QString message;
    };
    const QString notCash = "Patient is not Under Cash Basis. Use Post Charges Option.";
    const Case cases[] = {
        {"XRAY", "A100", "", notCash},  // its X-ray flag is false
        {"CTSCAN", "A100", "A100", ""}, // its CT flag is true
        {"ULTRA", "A100", "A100", ""},  // no ultrasound flag: allowed
        {"XRAY", "A200", "A200", ""},   // no flags of its own: allowed
    };
    for (const Case& c : cases) {
        chooseSection(c.section);
        pick(c.admission);
        frmPatientList& picker = frmPatientList::instance();
        EXPECT_EQ(picker.Idnumber, c.idNumber) << c.section.toStdString() << c.admission.toStdString();
        EXPECT_EQ(picker.SearchNow, !c.idNumber.isEmpty());
        EXPECT_EQ(ui_->messages().join("; "), c.message);
        EXPECT_TRUE(picker.isCancel); // every closing sets it
    }
    EXPECT_EQ(patients::cashBasisField("NUCLEAR"), "OkeyNu");
    EXPECT_EQ(patients::cashBasisField("OBULTRA"), "OkeyOB");
    EXPECT_EQ(patients::cashBasisField("DENTAL"), "");
    // An admission the hospital does not know has no cash-basis row: refused.
    EXPECT_EQ(patients::cashBasisOf("A999", "XRAY"), patients::CashBasis::NoRecord);

    // A walk-in is taken without a check, its hospital number for both.
    pick("CASH", 1, "O'B");
    EXPECT_EQ(frmPatientList::instance().Idnumber, "H0004");
    EXPECT_EQ(frmPatientList::instance().Hospnumber, "H0004");
}

// An out-patient visit has no admission account to keep closed: the lists of
// out-patients (kinds 4 and 5) take it in every section, while an admission
// is still held to its section's flag, also when its patient has a visit too.
TEST_F(PatientLookups, OutPatientsArePickedForCashWorkAndAdmissionsChecked)
{
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum) VALUES"
              " ('O301', 'H0001', '2026-03-05 09:00:00', 'ACC301')");
    const QString notCash = "Patient is not Under Cash Basis. Use Post Charges Option.";
    struct Case {
        int kind;
        QString search, picked, section;
        bool taken;
    };
    const Case cases[] = {
        {4, "REY", "O300", "XRAY", true},    {5, "REY", "O300", "XRAY", true},
        {4, "SAN", "O301", "XRAY", true},    {5, "SAN", "O301", "NUCLEAR", true},
        {3, "SAN", "A100", "XRAY", false},   {6, "SAN", "A100", "XRAY", false},
        {6, "SAN", "A100", "CTSCAN", true},
    };
    for (const Case& c : cases) {
        chooseSection(c.section);
        frmPatientList::instance().Idnumber.clear();
        pick(c.picked, c.kind, c.search);
        const frmPatientList& picker = frmPatientList::instance();
        const std::string what = std::to_string(c.kind) + " " + c.picked.toStdString() + " " + c.section.toStdString();
        EXPECT_EQ(picker.Idnumber, c.taken ? c.picked : QString()) << what;
        EXPECT_EQ(ui_->messages().join("; "), c.taken ? QString() : notCash) << what;
    }
    EXPECT_EQ(patients::cashBasisOf("O300", "MAMMO"), patients::CashBasis::Allowed);
}

TEST_F(PatientLookups, AnExitAfterAnEarlierChoiceHandsBackNobody)
{
    chooseSection("CTSCAN");
    pick("A100");
    ASSERT_EQ(frmPatientList::instance().Idnumber, "A100");
    ui_->onModal("frmPatientList", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    frmPatientList::instance().showPicker();
    EXPECT_EQ(frmPatientList::instance().Idnumber, "");
    EXPECT_FALSE(frmPatientList::instance().SearchNow);
    EXPECT_TRUE(frmPatientList::instance().isCancel);
}

TEST_F(PatientLookups, PatientListsShowTheAgeOnTheServersDate)
{
    // Every patient of the fixture was born on 1980-05-17; the walk-in's birth date is unknown.
    struct Case {
        const char *kind, *mode, *text;
    };
    const Case cases[] = {{"1", "2", "W400"},   {"2", "2", "H0001"}, {"3", "2", "A100"},
                          {"3", "1", "SANTOS"}, {"4", "2", "O300"},  {"6", "2", "A100"}};
    const auto ages = [&] {
        QStringList out;
        for (const Case& c : cases) {
            const db::Result r = db().call("RADIOLOGY..Radio_CashAssessmentInfo", {c.kind, c.mode, c.text});
            out << (r.empty() ? QStringLiteral("none") : r.first().text("Age"));
        }
        return out.join(u',');
    };
    EXPECT_EQ(ages(), ",46,46,46,46,46");
    // On the server's own clock (which a statement may read with its rows).
    Clock::release();
    const QDate today = db().serverNow().date();
    const QString age = QString::number(today.year() - 1980 - (today < QDate(today.year(), 5, 17) ? 1 : 0));
    EXPECT_EQ(ages(), QStringList({"", age, age, age, age, age}).join(u','));
}

TEST_F(PatientLookups, TheSearchDialogFindsByNumberOrThroughItsList)
{
    frmSearchPatient dialog;
    auto* code = child<QComboBox>(&dialog, "cmbPatientCode");
    auto* number = child<QLineEdit>(&dialog, "txtIDNum");
    typeInto(number, "A100");
    pressKey(number, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtPatientName")->text(), "SANTOS, JUAN PEREZ");
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtHospNum")->text(), "H0001");
    EXPECT_TRUE(child<QPushButton>(&dialog, "cmdView")->isEnabled());

    // "o" chooses out-patients; a name opens the list, whose choice is searched again.
    pressKey(code, Qt::Key_O);
    EXPECT_EQ(code->currentText(), "Outpatient");
    QString caption;
    ui_->onModal("frmPatientListRad", [&](QWidget* form) {
        caption = form->windowTitle();
        child<QTableWidget>(form, "flexMSHList")->setCurrentCell(0, 0);
        click(child<QPushButton>(form, "cmdOK"));
        return result(form);
    });
    number->setText("REY");
    click(child<QPushButton>(&dialog, "cmdFind"));
    EXPECT_EQ(caption, "Out Patient");
    EXPECT_EQ(number->text(), "O300");
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtPatientName")->text(), "REYES, ANA LIM");

    // Nothing chosen: the boxes show no patient.
    ui_->onModal("frmPatientListRad", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    number->setText("NOBODY");
    click(child<QPushButton>(&dialog, "cmdFind"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtPatientName")->text(), "");
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtHospNum")->text(), "");
    EXPECT_FALSE(child<QPushButton>(&dialog, "cmdView")->isEnabled());
}

TEST_F(PatientLookups, ThePatientSearchComponentFindsVisitsAdmissionsAndFileNumbers)
{
    auto search = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    search->RevenueID = "XR";
    // A number settles at once.
    EXPECT_TRUE(search->PatientListing("A100", suite::clsRadioSearch::kInpatient, true));
    EXPECT_EQ(search->Inpatient.LastName, "SANTOS");
    EXPECT_EQ(search->Inpatient.AccountNum, "ACC100");
    EXPECT_EQ(search->Inpatient.OkeyXRay, "0");
    EXPECT_EQ(ui_->modalCount("frmPatientListOPD"), 0);

    // A name of an admission opens the list of confined patients, titled so.
    ui_->onModal("frmPatientListOPD", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Confined Patients");
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Confined Patients");
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    EXPECT_FALSE(search->PatientListing("SANTOS", suite::clsRadioSearch::kInpatient, true));

    // A name opens the registered list, which searches by the name typed.
    QStringList codes;
    ui_->onModal("frmPatientListOPD", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Outpatients");
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Registered Outpatients");
        // Every visit, not only today's.
        if (auto* current = child<QCheckBox>(form, "chkCurrent"); current->isChecked())
            click(current);
        auto* grid = child<QTableWidget>(form, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            codes << grid->item(r, 1)->text();
        grid->setCurrentCell(0, 1);
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    EXPECT_TRUE(search->PatientListing("REYES", suite::clsRadioSearch::kOutpatient, true));
    EXPECT_EQ(codes, QStringList{"O300"});
    EXPECT_EQ(search->Outpatient.Idnumber, "O300");
    EXPECT_EQ(search->Outpatient.HospitalNumber, "H0003");

    // File numbers of the section.
    EXPECT_TRUE(search->FileNumFound("X-0042"));
    EXPECT_EQ(search->FileNum.HospNum, "H0001");
    EXPECT_FALSE(search->FileNumFound("C-0007")); // the CT section's
    EXPECT_EQ(search->FileNum.HospNum, "") << "nothing of the number found before";

    // A number that finds nobody leaves nothing of the patient found before.
    EXPECT_FALSE(search->PatientListing("A999", suite::clsRadioSearch::kInpatient, false));
    EXPECT_EQ(search->Inpatient.LastName, "");
    EXPECT_EQ(search->Inpatient.AccountNum, "");
    EXPECT_EQ(search->Inpatient.OkeyXRay, "");

    // A closed list finds nobody; the Charge button's screen hands back nothing.
    ui_->onModal("frmPatientListOPD", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    session().gPatientSearch = search;
    ui::ScreenCall call;
    call.handOver = {{"Criteria", "REY"}, {"Kind", 204}, {"Mode", true}};
    ui::openScreen("RadioSearch.PatientListing", call);
    EXPECT_FALSE(call.reply.value("Valid").toBool());
    EXPECT_FALSE(call.reply.contains("Idnumber"));
}

// The search behind Charge and the walk-in roads hands on the birth date in
// the program's own form; one it cannot read as a date as it is written (an
// admission system's text, a walk-in master's), never as a blank. Such texts
// live only in SQLite's text columns: PostgreSQL's typed ones take real
// dates alone.
TEST_F(PatientLookups, TheSearchHandsOnABirthDateItCannotReadAsWritten)
{
    auto search = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    search->RevenueID = "XR";
    db().exec("UPDATE PATIENT_DATA..tbCashPatient SET HospNum = 'W400', BirthDate = '1980-05-17'"
              " WHERE IdNum = 'W400'");
    for (const char* number : {"O300", "W400"}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(search->PatientListing(number, suite::clsRadioSearch::kOutpatient, false));
        EXPECT_EQ(search->Outpatient.BirthDate, "05/17/1980");
    }
    if (testBackend() != db::Backend::SQLite)
        return;
    db().exec("UPDATE PATIENT_DATA..tbMaster SET BirthDate = 'unknown, about 60' WHERE HospNum = 'H0003'");
    db().exec("UPDATE PATIENT_DATA..tbCashPatient SET BirthDate = 'about 1980' WHERE IdNum = 'W400'");
    for (const auto& [number, written] : {std::pair{"O300", "unknown, about 60"}, std::pair{"W400", "about 1980"}}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(search->PatientListing(number, suite::clsRadioSearch::kOutpatient, false));
        EXPECT_EQ(search->Outpatient.BirthDate, written);
        EXPECT_EQ(search->Outpatient.Age, "");
    }
}

// The patient search component hands an admission the rate letter that
// prices it on every form: the class of the room it lies in, as the room
// master keeps it; its own class only where its room is not on file or has
// no class there.
TEST_F(PatientLookups, ThePatientSearchComponentHandsAnAdmissionItsRoomsClass)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('ICU-2', 'C', 'ICU', 'INTENSIVE CARE'), ('NEW-1', '', '3W', 'A ROOM WITHOUT ITS CLASS YET')");
    auto search = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    search->RevenueID = "XR";
    const struct {
        const char *room, *ownClass, *letter;
    } cases[] = {
        {"ICU-2", "B", "C"},
        {"NEW-1", "B", "B"},
        {"ICU-9", "D", "D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = ?, RoomClass = ? WHERE IdNum = 'A100'",
                  {c.room, c.ownClass});
        ASSERT_TRUE(search->PatientListing("A100", suite::clsRadioSearch::kInpatient, false));
        EXPECT_EQ(search->Inpatient.RoomID, c.room);
        EXPECT_EQ(search->Inpatient.RoomClassID, c.letter);
    }
}

TEST_F(PatientLookups, TheRegisteredListFollowsItsChoices)
{
    // Admissions: current only (not discharged), by number or by name.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET DcrDate = '2026-03-05 10:00:00' WHERE IdNum = 'A200'");
    const auto codes = [&](int kind, bool current, int by, const QString& text) {
        QStringList out;
        for (const db::Row& r : patients::registeredPatients(db(), kind, "XR", current, by, text))
            out << r.text("Code") + (r.text("Closed").isEmpty() ? "" : "*");
        return out;
    };
    EXPECT_EQ(codes(205, true, 0, "SAN"), QStringList{"A100"});
    EXPECT_EQ(codes(205, false, 0, "SAN"), (QStringList{"A200*", "A100"}));
    EXPECT_EQ(codes(205, false, 1, "A1"), QStringList{"A100"});
    EXPECT_EQ(codes(206, false, 0, "SAN"), QStringList{"X-0042"});
    EXPECT_EQ(codes(206, false, 1, "X-"), QStringList{"X-0042"});
    // An apostrophe typed is searched as one.
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate) VALUES ('O400', 'H0004',"
              " '2026-03-06 09:00:00')");
    EXPECT_EQ(cleanedSearchText("  O'BRIEN "), "O'BRIEN");
    EXPECT_EQ(codes(204, false, 0, cleanedSearchText(" O'BR ")), QStringList{"O400"});
}

// With no registration of the hospital connected, the out-patients' list
// registers a new patient as the department's own walk-in, where the section
// takes walk-ins, and picks him: he is found as an out-patient whose visit is
// his walk-in number and whose account is his own. A registered patient's
// walk-in row (O'BRIEN) stays out of the list.
TEST_F(PatientLookups, TheOutPatientListRegistersAndFindsTheDepartmentsOwnWalkIns)
{
    auto& s = session();
    s.gAllowWalkInEntryText = "";
    int registrations = 0;
    ui::registerScreen("frmWalkIn", [&](ui::ScreenCall& c) {
        ++registrations;
        db().exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, Sex, VisitDate)"
                  " VALUES ('1001', '1001', 'SANTOS', 'LUZ', 'F', '2026-12-12 09:00:00')");
        c.reply = {{"WalkInNumber", "1001"}};
    });
    const auto registerFromTheList = [&] {
        ui_->onModal("frmPatientListOPD", [](QWidget* form) {
            click(child<QPushButton>(form, "cmdRegister"));
            return result(form);
        });
        ui::ScreenCall call;
        call.handOver = {{"Criteria", ""}, {"Kind", 204}, {"Mode", true}};
        call.readBack = {"Valid", "Idnumber", "HospitalNumber", "AccountNum", "LastName"};
        ui::openScreen("RadioSearch.PatientListing", call);
        return call.reply;
    };

    s.gWalkIn = false;
    EXPECT_FALSE(registerFromTheList().value("Valid").toBool());
    EXPECT_EQ(registrations, 0);
    EXPECT_EQ(ui_->messages(), QStringList{"The X-Ray section takes no walk-in patients: tick \"Enable Walk-in "
                                           "Request Entry.\" in Maintenance -> Build File -> Settings (Requests "
                                           "tab)."});

    s.gWalkIn = true;
    const QVariantMap chosen = registerFromTheList();
    EXPECT_EQ(registrations, 1);
    EXPECT_TRUE(chosen.value("Valid").toBool());
    EXPECT_EQ(chosen.value("Idnumber").toString(), "1001");
    EXPECT_EQ(chosen.value("HospitalNumber").toString(), "1001");
    EXPECT_EQ(chosen.value("AccountNum").toString(), "1001") << "a personal account";
    EXPECT_EQ(chosen.value("LastName").toString(), "SANTOS");
    ui::unregisterScreen("frmWalkIn");

    const auto codes = [&](bool current, int by, const QString& text) {
        QStringList out;
        for (const db::Row& r : patients::registeredPatients(db(), 204, "XR", current, by, text))
            out << r.text("Code");
        return out;
    };
    EXPECT_EQ(codes(false, 0, "SANT"), QStringList{"1001"});
    EXPECT_EQ(codes(false, 0, "O'BR"), QStringList{}) << "a registered patient's walk-in row";
    EXPECT_EQ(codes(false, 1, "10"), QStringList{"1001"});
    EXPECT_EQ(codes(true, 0, ""), QStringList{"1001"}) << "today's registrations";
    EXPECT_EQ(codes(false, 0, ""), (QStringList{"1001", "O300"})) << "the latest first";
}

// A department where a name, a slip, a patient and a file each match more
// rows than a page: 205 patients SANTOS, each admitted, seen as an
// out-patient and walked in in the last ten days, with a pending and a done
// X-ray request on a slip of their own; the first of them with twelve more
// requests on one slip.
class LongPatientLists : public PatientsFixture {
  protected:
    void SetUp() override
    {
        PatientsFixture::SetUp();
        db::Transaction tx(db());
        for (int i = 0; i < server::kPatientPage + 5; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'));
            const QString hosp = "HL" + n;
            // First names out of number order, so that name order is not insertion order.
            givenPatient(hosp, "SANTOS", QStringLiteral("P%1").arg((i * 37) % 211, 3, 10, QChar(u'0')), "M", "Pasig");
            const QDateTime at = QDateTime(QDate(2026, 12, 3), QTime(8, 0)).addSecs(qint64(i) * 3600);
            db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate) VALUES (?, ?, ?)",
                      {"AL" + n, hosp, at});
            db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate) VALUES (?, ?, ?)",
                      {"OL" + n, hosp, at});
            db().exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName) VALUES (?, ?,"
                      " 'SANTOS', ?)",
                      {"WL" + n, hosp, "P" + n});
            for (int k = 0; k < 2; ++k)
                db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
                          " ItemID, Exam, RequestDate, PatientType, Status) VALUES (?, 'XR', ?, ?, ?, 'XR001',"
                          " 'CHEST PA', ?, 'O', ?)",
                          {QStringLiteral("L%1%2").arg(n).arg(k), hosp, "OL" + n, "SL" + n, at.addSecs(k * 60),
                           k ? "R" : "X"});
        }
        for (int k = 0; k < 12; ++k)
            db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
                      " ItemID, Exam, RequestDate, PatientType) VALUES (?, 'XR', 'HL0000', 'OL0000', 'SLBIG', 'XR001',"
                      " 'CHEST PA', ?, 'O')",
                      {QStringLiteral("LB%1").arg(k, 2, 10, QChar(u'0')),
                       QDateTime(QDate(2025, 6, 1), QTime(9, 0)).addDays(k)});
        db().exec(
            "INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('XR', 'HL0000', 'XL-1')");
        for (int k = 0; k < 12; ++k)
            db().exec("INSERT INTO RADIOLOGY..tbDOSInterpretation (FileNum, ResultDate, Interpretation) VALUES"
                      " ('XL-1', ?, 'Normal.')",
                      {QDateTime(QDate(2004, 1, 1), QTime(10, 0)).addDays(k)});
        tx.commit();
    }

    // The procedure itself, without the layer that cuts what it answers.
    db::Result run(const char* procedure, const QVariantList& args, int rowLimit)
    {
        const db::Procedure* p = db::Procedures::find(QLatin1String(procedure));
        if (!p) {
            ADD_FAILURE() << "no procedure " << procedure;
            return {};
        }
        return (*p)(db(), db::ProcArgs(args, rowLimit));
    }

    static std::vector<std::string> rowsOf(const db::Result& rows)
    {
        std::vector<std::string> out;
        for (const db::Row& r : rows) {
            QStringList cells;
            for (int c = 0; c < r.size(); ++c)
                cells << r.at(c).toString();
            out.push_back(cells.join(u'|').toStdString());
        }
        return out;
    }
    static std::vector<std::string> firstOf(const std::vector<std::string>& rows, size_t n)
    {
        return {rows.begin(), rows.begin() + std::min(n, rows.size())};
    }
};

TEST_F(LongPatientLists, EachListStopsAtTheRowLimitWithItsFirstRowsInOrder)
{
    struct Case {
        const char* procedure;
        QVariantList args;
    };
    const Case cases[] = {
        {"RADIOLOGY..spRadio_SearchRequest", {"1", "XR", "SANTOS"}}, // the request picker by name
        {"RADIOLOGY..spRadio_SearchRequestCancel", {"1", "XR", "SANT"}},
        {"RADIOLOGY..spRadio_SearchRequest", {"2", "XR", "SL"}}, // by slip number
        {"RADIOLOGY..spRadio_SearchRequest", {"0", "XR", "SLBIG"}},
        {"RADIOLOGY..spRadio_SearchRequestFileNum", {"1", "XR", "XL-1"}},
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"1", "1", "SANTOS"}}, // walk-ins
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"2", "1", "SANTOS"}}, // every patient
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"3", "1", "santos"}}, // admitted
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"3", "1", ""}},       // current admissions, latest first
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"4", "1", "SANTOS, P1"}},
        {"Radiology.dbo.Radio_SearchPreviousPatient", {"XR", "O", "1", "SANTOS"}},
        {"RADIOLOGY..spRadio_RequestMaster", {"2", "", "SANTOS", "", "1", ""}},
        {"RADIOLOGY..spRadio_RequestMaster", {"2", "1", "SANTOS", "", "1", ""}}, // the last month's
        {"RADIOLOGY..spRadio_RequestMaster", {"2", "", "", "", "1", ""}},        // latest requests
        {"RADIOLOGY..spRadio_RequestFile", {"HL0000", "XR"}},
        {"RADIOLOGY..spRadio_GetPatientExamsbyBatch", {"LB00", "XR"}},
        {"Radiology..sp_get_DOS_Interpretation", {"XL-1"}},
    };
    constexpr int kLimit = 7;
    for (const Case& c : cases) {
        const QString what = QLatin1String(c.procedure) + u' ' + c.args.value(0).toString() + u' ' +
                             c.args.value(c.args.size() > 3 ? 3 : 2).toString();
        const std::vector<std::string> all = rowsOf(run(c.procedure, c.args, 1000));
        ASSERT_GT(all.size(), size_t(kLimit)) << what.toStdString();
        EXPECT_EQ(rowsOf(run(c.procedure, c.args, kLimit)), firstOf(all, kLimit)) << what.toStdString();
    }
    // Without a limit, a name search still reads one page, the first in name order.
    const auto page = rowsOf(run("RADIOLOGY..Radio_CashAssessmentInfo", {"2", "1", "SANTOS"}, 0));
    ASSERT_EQ(page.size(), size_t(server::kPatientPage));
    EXPECT_EQ(page, firstOf(rowsOf(run("RADIOLOGY..Radio_CashAssessmentInfo", {"2", "1", "SANTOS"}, 1000)),
                            server::kPatientPage));
    EXPECT_EQ(run("RADIOLOGY..spRadio_SearchRequest", {"1", "XR", "SANT"}, 0).size(), server::kPatientPage);
}

TEST_F(LongPatientLists, APreviousPatientIsFoundByHospitalOrAdmissionNumber)
{
    // A later visit of the first patient, in-patient this time, and one of
    // his out-patient requests in CT.
    givenRequest("LC01", "XR", "HL0000", "A100", "SLC", "XR001", "CHEST PA", "2026-02-01 10:00:00");
    givenRequest("LC02", "CT", "HL0000", "OLCT", "SLD", "CT002", "CT BRAIN PLAIN", "2026-02-02 10:00:00");
    struct Case {
        QString type, number;
        QString found; // hospital number, visit, room and account
    };
    const Case cases[] = {
        {"O", "HL0000", "HL0000 OL0000  "},          // the latest out-patient X-ray request of the patient
        {"I", "HL0000", "HL0000 A100 301-A ACC100"}, // the latest in-patient one, with the admission's room
        {"O", "OL0001", "HL0001 OL0001  "},          // by the visit's number
        {"I", "A100", "H0001 A100 301-A ACC100"},    // the admission's latest X-ray request (the fixture's)
        {"O", "OLCT", ""},                           // its only request is CT's
        {"O", "NOBODY", ""},
    };
    for (const Case& c : cases) {
        const db::Result r = run("Radiology.dbo.Radio_SearchPreviousPatient", {"XR", c.type, "2", c.number}, 0);
        const QString found = r.empty() ? QString()
                                        : QStringList{r.first().text("HospNum"), r.first().text("IdNum"),
                                                      r.first().text("RoomID"), r.first().text("AccountNum")}
                                              .join(u' ');
        EXPECT_EQ(found.toStdString(), c.found.toStdString()) << c.type.toStdString() << " " << c.number.toStdString();
    }
}

} // namespace
