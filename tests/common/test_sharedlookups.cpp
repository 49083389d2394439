/*
 * Tests the look-ups, stock card postings and duplicate checks that ModFunc and clsFunction run
 * against the demo database. The fixture loads the demo data, logs in as employee E1002 and makes
 * XR the current section; the stock card tests add an emptied card table and a connected drug
 * component. Tests usually write rows through db() and then call a function that has to find them.
 * Several look-ups take the section from the session and not from an argument, so tests change
 * gSectionRevenueId between calls. Answers to questions are queued in ui_ before the call that
 * asks them.
 */
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "platform/db/procedures.h"
#include "sectionrevenues.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <cstdlib>

using namespace talvir;
using namespace talvir::test;

namespace {

class SharedLookups : public DbFixture {
  protected:
    void SetUp() override
    {
        // The demo data has to be there before the login, which needs its user and password.
        setUpDemo();
        ASSERT_TRUE(logIn("xray", "demo")); // employee E1002
        auto& s = session();
        s.gUserCode = "E1002";
        givenSectionRevenues();
        s.gSectionRevenueId = "XR";
        // Tests count messages, so whatever came up during the set-up is dropped here.
        ui_->clear();
    }

    // Request numbers are looked up, not written into the tests. The query has no ORDER BY, so the
    // result is definite only for a patient with a single request.
    QString firstRequestOf(const QString& hospNum)
    {
        return db()
            .scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?", {hospNum})
            .toString();
    }
};

// --- Stock card --------------------------------------------------------

class StockCard : public SharedLookups {
  protected:
    void SetUp() override
    {
        SharedLookups::SetUp();
        // The card starts empty: the demo department's own issues aside.
        db().exec("DELETE FROM INVENTORY..tbInvStockCard");
        // The component posts on the connection it is given here, that of the logged-in user. The
        // session then holds it, and AppendDrugStockCard throws when the session has none.
        auto card = suite::createObjectAs<suite::clsDrug>("prjDrugDLL.clsDrug");
        ASSERT_TRUE(card->InitConnect(session().gCurrentUser->SqlConnection()));
        session().gDrugStockCard = card;
    }

    // The line's values by position, "-" for a position that holds none.
    QStringList line(int n)
    {
        // Lines count from 1 in the order of their StockCardID. When there are fewer, a
        // one-element text such as "0 lines" is returned, which makes a comparison fail with a
        // readable reason instead of reading past the result.
        const db::Result r = db().query("SELECT * FROM INVENTORY..tbInvStockCard ORDER BY StockCardID");
        if (r.size() < n)
            return {QStringLiteral("%1 lines").arg(r.size())};
        const db::Row& row = r[n - 1];
        QStringList out;
        // The list follows the positions of the posted values up to 23, then jumps to 31, the last
        // value of a reversal. ArgCount tells how many values the call passed. A null shows as "-"
        // and an empty text as "", so a value left out and one passed empty can be told apart.
        const char* columns[] = {"HospNum",    "IdNum",      "ItemID", "TransDate",  "RefNum",
                                 "Quantity",   "Pos07",      "Amount", "EmployeeID", "TransType",
                                 "Requester",  "LocationID", "Pos13",  "RoomID",     "Pos15",
                                 "StockKind",  "StockKind2", "Mark",   "Pos19",      "Pos20",
                                 "RequestNum", "Pos22",      "Pos23",  "Pos31",      "ArgCount"};
        for (const char* c : columns)
            out << (row.isNull(c) ? QStringLiteral("-") : row.text(c));
        return out;
    }
};

TEST_F(StockCard, AnIssueAndItsReversalKeepTheirPositions)
{
    auto& s = session();
    s.gLoginID = true;
    s.gApproverCode = "E1001"; // confirmed by the administrator
    ModFunc::AppendDrugStockCard("PH", "H000001", "260001", "SYR05", "X123", 2.5, 0, "", "PHR", "301-A");
    ModFunc::AppendDrugStockCardReversal("PH", "H000001", "260001", "SYR05", "X123", 2.5, 0, "", "PHR", "301-A", "", 0);
    // The flag is taken back before the third posting, which is expected under the user's own code
    // again.
    s.gLoginID = false;
    gFunctionAlt().Save_StockPharmaCSRItem("H000005", "260002", "GLV01", "R9", 4, 12.75, "WARD 3", "CSR", "ICU-2",
                                           "RQ77", "CS");

    // The issue: server time, the approver, "PRN", the kind twice, "" and "O"; 22 values.
    EXPECT_EQ(line(1), (QStringList{"H000001", "260001", "SYR05", "12/12/2026 09:30",
                                    "X123",    "2.5",    "0",     "0",
                                    "E1001",   "PRN",    "",      "PHR",
                                    "",        "301-A",  "0",     "PH",
                                    "PH",      "",       "-",     "-",
                                    "-",       "O",      "-",     "-",
                                    "22"}));
    // The reversal: the logged-in user, "*", its two extra values; 31 values.
    EXPECT_EQ(line(2), (QStringList{"H000001", "260001", "SYR05", "12/12/2026 09:30",
                                    "X123",    "2.5",    "0",     "0",
                                    "E1002",   "PRN",    "",      "PHR",
                                    "",        "301-A",  "0",     "PH",
                                    "PH",      "*",      "-",     "-",
                                    "-",       "",       "-",     "0",
                                    "31"}));
    // A pharmacy or supply request's issue: "CS", its revenue id and request number; 21 values.
    EXPECT_EQ(line(3), (QStringList{"H000005", "260002", "GLV01",  "12/12/2026 09:30",
                                    "R9",      "4",      "0",      "12.75",
                                    "E1002",   "PRN",    "WARD 3", "CSR",
                                    "",        "ICU-2",  "0",      "CS",
                                    "CS",      "CS",     "-",      "-",
                                    "RQ77",    "-",      "-",      "-",
                                    "21"}));
}

// A return is posted at the server's time, as every other line of the card.
// Only a server shows it: SQLite's server clock is the workstation's own.
TEST_F(StockCard, AReversalIsPostedAtTheServersTime)
{
    // The fixture's clock stands at 12/12/2026 09:30. It has to run freely here, or the posted
    // time could not be compared with the server's.
    Clock::release();
    // The time zone below holds for one database session only, so it must be set on the very
    // connection the component posts on.
    db::Database& connection = *session().gCurrentUser->SqlConnection();
    if (connection.backend() == db::Backend::PostgreSQL)
        connection.ddl("SET TIME ZONE 'Pacific/Kiritimati'"); // the server's day is half a day from the workstation's
    ModFunc::AppendDrugStockCardReversal("PH", "H000001", "260001", "SYR05", "X123", 1, 0, "", "PHR", "301-A", "", 0);
    const QDateTime posted = QDateTime::fromString(line(1)[3], "MM/dd/yyyy hh:mm");
    ASSERT_TRUE(posted.isValid()) << line(1)[3].toStdString();
    // The card keeps no seconds: a posting at 10:15:50 reads back as 10:15, already 50 seconds
    // off. Two minutes leave room for that and for the time between the two readings.
    EXPECT_LE(std::abs(posted.secsTo(connection.serverNow())), 120) << line(1)[3].toStdString();
}

TEST_F(StockCard, WithoutTheComponentNothingIsPosted)
{
    // Two different gaps are tried: a session without the component, and a component that was
    // never given a connection. They throw different types, and the last check makes sure that
    // neither attempt left a line.
    session().gDrugStockCard.reset();
    EXPECT_THROW(ModFunc::AppendDrugStockCard("CS", "H1", "1", "I", "R", 1, 0, "", "", ""), std::runtime_error);
    suite::clsDrug unconnected;
    EXPECT_THROW(unconnected.Drug().AppendStockCard({QString("H1")}), db::DbError);
    EXPECT_TRUE(db().query("SELECT * FROM INVENTORY..tbInvStockCard").empty());
}

// --- clsFunction ---------------------------------------------------------

TEST_F(SharedLookups, RoomClassesFeesAndLocations)
{
    // The same object serves all the calls below, so the class found by one GetRoomClass stays
    // readable through SRoomClass. GetRoomClass takes an admission number, while getRoomClassID
    // takes a room.
    clsFunction& f = gFunctionAlt();
    EXPECT_EQ(f.GetRoomClass("260002"), "C");
    EXPECT_EQ(f.SRoomClass(), "C");
    EXPECT_EQ(f.GetRoomClass("999"), "");
    EXPECT_EQ(f.SRoomClass(), "C"); // no row: the last class stays

    EXPECT_EQ(f.getRoomClassID("301-A"), "A"); // the demo's room
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID) VALUES ('302-B', 'B')");
    EXPECT_EQ(f.getRoomClassID("302-B"), "B");
    EXPECT_EQ(f.getRoomClassID("NOPE"), "");

    db().exec("INSERT INTO BUILD_FILE..TBCOHSEXAM (HSEXAMID, ProfFeeA, ProfFeeB, ProfFeeC) VALUES ('HS1', 100, 150.25, "
              "NULL)");
    // Class C has a null fee and gives 0. "F" and the empty class have no fee of their own in this
    // row and fall back to class A, so both give 100.
    const struct {
        const char* rate;
        double fee;
    } rates[] = {{"A", 100}, {"B", 150.25}, {"C", 0}, {"F", 100}, {"", 100}};
    for (const auto& r : rates)
        EXPECT_DOUBLE_EQ(f.ReaderRate("HS", "HS1", r.rate), r.fee) << r.rate;
    // An exam without a row counts as a fee of 0, but a first argument the function cannot serve
    // throws. A caller that expects only numbers has to be ready for both.
    EXPECT_DOUBLE_EQ(f.ReaderRate("HS", "HS9", "A"), 0);
    EXPECT_THROW(f.ReaderRate("XR", "HS1", "A"), db::DbError);

    db().exec("INSERT INTO INVENTORY..tbInvLocation (LocationID, InventoryType) VALUES ('CSR', 'CS')");
    // The blanks around the location are trimmed before the look-up; a location without a row
    // gives an empty text.
    EXPECT_EQ(f.Get_InventoryType(" CSR "), "CS");
    EXPECT_EQ(f.Get_InventoryType("PHR"), "");
}

TEST_F(SharedLookups, ARequestBeingTypedIsMarkedForItsUserOnly)
{
    // The table and its column are added only where the schema lacks them, so the test runs on
    // either form of it.
    if (!db().tableExists("RADIOLOGY..tbXRRequest"))
        db().ddl("CREATE TABLE RADIOLOGY..tbXRRequest (RequestNum CITEXT NOT NULL, HospNum CITEXT NOT NULL)");
    if (!db().columnExists("RADIOLOGY..tbXRRequest", "isResultOngoing"))
        db().ddl("ALTER TABLE RADIOLOGY..tbXRRequest ADD COLUMN isResultOngoing TEXT");
    db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, HospNum) VALUES ('R1', 'H000001')");
    clsFunction& f = gFunctionAlt();
    EXPECT_EQ(f.isRequestOngoing("R1", "H000001", "XR", "E1002"), "N");
    f.UpdateRequestAsOngoingResult("R1", "H000001", "XR", "E1002");
    EXPECT_EQ(f.isRequestOngoing("R1", "H000001", "XR", "E1002"), "E1002");
    // The answer concerns only the user asked about. "N" for E1005 does not mean that the request
    // is free, since E1002 still holds the mark.
    EXPECT_EQ(f.isRequestOngoing("R1", "H000001", "XR", "E1005"), "N");
    // Another user's code clears the mark instead of setting it.
    f.UpdateRequestAsOngoingResult("R1", "H000001", "XR", "E1005");
    // A cleared mark is stored as an empty text; the "N" is what isRequestOngoing answers, not
    // what the column holds.
    EXPECT_EQ(db().scalar("SELECT isResultOngoing FROM RADIOLOGY..tbXRRequest").toString(), "");
    // A request-table name the program does not know is never used.
    db().exec(
        "UPDATE RADIOLOGY..tbRadiologyRevenues SET RequestTableName = 'tbXRRequest; DROP' WHERE RevenueID = 'XR'");
    // The name of the request table is read from tbRadiologyRevenues for the revenue id. A table
    // name cannot be bound as a query parameter, so one that is not recognised has to end in an
    // error before it becomes part of a statement.
    EXPECT_THROW(f.UpdateRequestAsOngoingResult("R1", "H000001", "XR", "E1002"), db::DbError);
}

TEST_F(SharedLookups, CardiologyRequestItemsKeepTheProceduresOrder)
{
    // Each text names its own argument position, with 2.5 and 3 as the sixth and seventh, so the
    // expected list reads as a map: column Value02 holds argument 13 and Value06 holds argument
    // 12. Swapping two arguments in the call to the procedure would show at once.
    gFunctionAlt().SaveRequestItems("v1", "v2", "v3", "v4", "v5", 2.5, 3, "v8", "v9", "v10", "v11", "v12", "v13");
    const db::Row row = db().query("SELECT * FROM CARDIO..tbHrtRequestItems").first();
    QStringList values;
    // The column numbers are padded to two digits, Value01 to Value13.
    for (int i = 1; i <= 13; ++i)
        values << row.text(QStringLiteral("Value%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(values, (QStringList{"v1", "v13", "v4", "v2", "v3", "v12", "v5", "2.5", "3", "v11", "v8", "v9", "v10"}));
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(SharedLookups, APreviousPatientIsFoundDirectlyOrThroughTheList)
{
    // Until the patient look-up's procedure is built, the least of it: a
    // section's patient of a type by admission or hospital number.
    if (!db::Procedures::find("Radiology.dbo.Radio_SearchPreviousPatient"))
        db::Procedures::add("Radiology.dbo.Radio_SearchPreviousPatient", db::Need::reads(), [](db::Database& d, const db::ProcArgs& a) {
            // The fourth argument is bound twice because the number typed may be an admission or a
            // hospital number. The LEFT JOIN keeps requests whose admission has no row in
            // tbPatient; their room and account are then null.
            return d.query(
                "SELECT r.HospNum, r.IdNum, p.RoomID, p.AccountNum, m.LastName || ', ' || m.FirstName"
                " AS FullName, m.LastName, m.FirstName, m.MiddleName, r.DoctorID AS RequestDoctor, '' AS Age"
                " FROM RADIOLOGY..tbRadiologyRequests r JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = r.IdNum"
                " WHERE r.RevenueID = ? AND r.PatientType = ? AND (r.IdNum = ? OR r.HospNum = ?)",
                {a.text(0), a.text(1), a.text(3), a.text(3)});
        });
    clsFunction& f = gFunctionAlt();
    QStringList shown;
    QString answer;
    // The list is replaced by a function that notes what it was asked and returns the current
    // content of answer, so changing that variable changes what the user picks; an empty text
    // stands for cancelling. It refers to local variables of this test, so it must be taken out
    // again before they go, which the last step does.
    clsFunction::setPreviousPatientList([&](const QString& type, int option, const QString& text) {
        shown << type + "/" + QString::number(option) + "/" + text;
        return answer;
    });

    // A number that is found never shows the list.
    EXPECT_TRUE(f.GetPatient("I", "260001"));
    EXPECT_EQ(QStringList({f.HospNum, f.IdNum, f.RoomID, f.AccountNum, f.LastName, f.FirstName, f.RequestDoctor}),
              (QStringList{"H000001", "260001", "301-A", "A260001", "SANTOS", "JUAN", "DR005"}));
    EXPECT_TRUE(shown.isEmpty());

    // A name is not found directly: the list is shown with it, and the
    // admission chosen there is looked up.
    answer = "260001";
    // Emptied so that the check below proves a new look-up; otherwise the number found by the
    // first call would still be there.
    f.HospNum.clear();
    EXPECT_TRUE(f.GetPatient("I", "SANTOS"));
    EXPECT_EQ(shown, QStringList{"I/1/SANTOS"});
    EXPECT_EQ(f.HospNum, "H000001");

    // Cancelling the list finds nobody; the fields keep what they held.
    answer.clear();
    EXPECT_FALSE(f.GetPatient("I", "NOBODY"));
    EXPECT_EQ(f.LastName, "SANTOS");

    // Without the list the look-up says so.
    clsFunction::setPreviousPatientList({});
    EXPECT_FALSE(f.GetPatient("I", "NOBODY"));
    // The earlier look-ups showed no message, not even the cancelled one, so the single message
    // comes from the missing list.
    EXPECT_EQ(ui_->messages().size(), 1);
}

// --- ModFunc look-ups ----------------------------------------------------

TEST_F(SharedLookups, DoctorsExamsAndFileNumbers)
{
    EXPECT_EQ(ModFunc::GetDoctorTitle("DR001"), "MD, FPCR");
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET Title = NULL WHERE DoctorID = 'DR006'");
    // A null title and an unknown doctor give the same default, so the title cannot tell whether a
    // doctor exists; IsValidDoctor is there for that.
    EXPECT_EQ(ModFunc::GetDoctorTitle("DR006"), "M.D.");
    EXPECT_EQ(ModFunc::GetDoctorTitle("NOBODY"), "M.D.");
    EXPECT_TRUE(ModFunc::IsValidDoctor("DR003"));
    EXPECT_FALSE(ModFunc::IsValidDoctor("DR999"));

    // This is no comparison with the current section: the session stands on XR, yet XR001 gives
    // false and MM001 gives true.
    EXPECT_TRUE(ModFunc::CheckSectionID("MM001"));
    EXPECT_FALSE(ModFunc::CheckSectionID("XR001"));
    EXPECT_FALSE(ModFunc::CheckSectionID("MR001"));
    EXPECT_FALSE(ModFunc::CheckSectionID("NONE"));

    // The patient gets a number in two sections, so a look-up that ignored the current one could
    // come back with C-7.
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('XR', 'H000001', 'X-0042'),"
              " ('CT', 'H000001', 'C-7')");
    EXPECT_EQ(ModFunc::GetFileNumber("H000001"), "X-0042"); // the current section's number
    EXPECT_EQ(ModFunc::GetFileNumber("H000002"), "");

    db().exec("INSERT INTO BUILD_FILE..tbExecutivePackage (IdNum, Package) VALUES ('260001', 'EXECUTIVE GOLD')");
    EXPECT_EQ(ModFunc::GetExecutivePackage("260001"), "EXECUTIVE GOLD");
    EXPECT_EQ(ModFunc::GetExecutivePackage("260002"), "");
}

TEST_F(SharedLookups, FeesByRateClass)
{
    // Both fees come from the exam's row in the current section, hence the change to MR. It is
    // also why XR001 gives 0 at the end.
    session().gSectionRevenueId = "MR";
    db().exec("UPDATE RADIOLOGY..tbBillExamListing SET ReaderFeeA = 500, ReaderFeeD = 800, ProfFeeA = 1000,"
              " ProfFeeE = 1500.5 WHERE ItemID = 'MR001'");
    // A class whose fee was not set above gives 0, such as the professional fee of D. "F" falls
    // back to the fees of class A, and the class is matched without regard to case.
    const struct {
        const char* rate;
        double reader, professional;
    } cases[] = {{"A", 500, 1000}, {"D", 800, 0}, {"E", 0, 1500.5}, {"F", 500, 1000}, {"a", 500, 1000}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ModFunc::GetReaderFee("MR001", c.rate), c.reader) << c.rate;
        EXPECT_DOUBLE_EQ(ModFunc::GetProfessionalFee("MR001", c.rate), c.professional) << c.rate;
    }
    EXPECT_DOUBLE_EQ(ModFunc::GetReaderFee("XR001", "A"), 0); // no billing row in this section
}

TEST_F(SharedLookups, RequestsImagesAndAccounts)
{
    EXPECT_TRUE(ModFunc::HasPendingRequest("260001")); // its X-ray request has no result
    session().gSectionRevenueId = "CT";
    EXPECT_FALSE(ModFunc::HasPendingRequest("260002")); // its CT request is verified
    // The X-ray request of this admission is still open, but the current section is now CT, and
    // only requests of the current section count.
    EXPECT_FALSE(ModFunc::HasPendingRequest("260001"));

    const QString xr = firstRequestOf("H000001");
    EXPECT_FALSE(ModFunc::IsImageAvailable(xr, "XR")); // a null flag
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET isImageAvailable = 1 WHERE RequestNum = ?", {xr});
    EXPECT_TRUE(ModFunc::IsImageAvailable(xr, "XR"));
    EXPECT_FALSE(ModFunc::IsImageAvailable(xr, "CT"));

    const QString us = firstRequestOf("H000003");
    db().exec("UPDATE RADIOLOGY..tbULResult SET frmtype = 'OBGYN1'");
    // A result row is added only if the request has none. The update is then repeated so that a
    // row added here gets its form type too, whichever way the demo data stood.
    db().exec("INSERT INTO RADIOLOGY..tbULResult (RequestNum, HospNum) SELECT ?, 'H000003' WHERE NOT EXISTS"
              " (SELECT 1 FROM RADIOLOGY..tbULResult WHERE RequestNum = ?)",
              {us, us});
    db().exec("UPDATE RADIOLOGY..tbULResult SET frmtype = 'OBGYN1'");
    EXPECT_EQ(ModFunc::GetUltrasoundFormType(us), "OBGYN1");
    EXPECT_EQ(ModFunc::GetUltrasoundFormType("none"), "");
    // The request number serves as the accession number. The modality has to match as well, so
    // asking for CT finds nothing.
    db().exec("INSERT INTO RADIOLOGY..tbHl7ImgStudy (AccessionNum, Modality, StudyID) VALUES (?, 'CR', '1.2.840.1')",
              {xr});
    EXPECT_EQ(ModFunc::GetPacsStudyID(xr, "CR"), "1.2.840.1");
    EXPECT_EQ(ModFunc::GetPacsStudyID(xr, "CT"), "");

    db().exec("UPDATE PATIENT_DATA..tbOutPatient SET RateType = 'A' WHERE IdNum = 'O260001'");
    db().exec("UPDATE PATIENT_DATA..tbOutPatient SET RateType = 'B' WHERE IdNum = 'O260002'");
    EXPECT_FALSE(ModFunc::IsChargeRateOpd("O260001"));
    EXPECT_TRUE(ModFunc::IsChargeRateOpd("O260002"));
    EXPECT_TRUE(ModFunc::IsChargeRateOpd("O999")); // no classification: charge rate

    // The company is entered under an account number, while the check is called with an admission
    // number, so it first has to get from O260002 to P260002.
    db().exec("INSERT INTO BILLING..tbParsCompany (AccountNum, Company) VALUES ('P260002', 'ASSISTANCE FUND')");
    EXPECT_TRUE(modCDF::IsCdfCompany("O260002"));
    EXPECT_FALSE(modCDF::IsCdfCompany("O260001"));

    // The time is not returned but left in the session's gServerDateTime.
    ModFunc::GetServerDateTime();
    EXPECT_EQ(session().gServerDateTime, QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
}

TEST_F(SharedLookups, UnpaidOldAccountsAreShownWhateverTheAmount)
{
    // Both balances belong to the same hospital number, but the admission asked about is left out:
    // the message says 1250.50, not 1349.50, the sum with the current 99.
    db().exec(
        "INSERT INTO PATIENT_DATA..tbPatientBalance (IdNum, HospNum, Balance) VALUES ('250100', 'H000001', 1250.5),"
        " ('260001', 'H000001', 99)");
    ModFunc::WarnUnpaidOldAccounts("260001");
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "The patient has unpaid bill of 1250.50");
    EXPECT_EQ(ui_->lastMessage()->title, "Message");
    ui_->clear();
    ModFunc::WarnUnpaidOldAccounts("260002");
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(SharedLookups, InterpretationEquipmentComesFromTheSectionsTable)
{
    // The same code is entered in two sections' tables, so the result shows which table was read.
    db().exec(
        "INSERT INTO RADIOLOGY..tbCTInterpretation (Code, Description, Equipment) VALUES ('CT9', 'TEST', '64-SLICE')");
    db().exec("INSERT INTO RADIOLOGY..tbXRInterpretation (Code, Description) VALUES ('CT9', 'TEST')");
    EXPECT_EQ(ModFunc::GetInterpretationEquipment("CT9", "CT"), "64-SLICE");
    EXPECT_EQ(ModFunc::GetInterpretationEquipment("CT9", "XR"), ""); // a null equipment
    EXPECT_EQ(ModFunc::GetInterpretationEquipment("NONE", "CT"), "");
    // A section without an interpretation table throws, unlike an unknown code, which gives an
    // empty text.
    EXPECT_THROW(ModFunc::GetInterpretationEquipment("CT9", "LAB"), db::DbError);
}

// --- Duplicate checks ----------------------------------------------------

TEST_F(SharedLookups, DuplicateChecksReturnTrueWhenTheItemMustNotBeAdded)
{
    // The clock stands at 09:30, so PARA500 was requested at 8:30 and still waits, GAUZE was
    // requested at 7:30 and processed at 9:20, and CBC was requested and processed two days ago.
    const QDateTime now = db().serverNow();
    db().exec("INSERT INTO STATION..tbNurseLogBook (IdNum, ItemID, RevenueID, RequestDate, ProcessDate)"
              " VALUES ('260001', 'PARA500', 'PH', ?, NULL), ('260001', 'GAUZE', 'CS', ?, ?),"
              " ('260001', 'CBC', 'LB', ?, ?)",
              {now.addSecs(-3600), now.addSecs(-7200), now.addSecs(-600), now.addDays(-2), now.addDays(-2)});
    // Both results are true when the item must not be added. The two checks run one after the
    // other in each case, and at most one of them asks, so a single queued answer goes to
    // whichever does. The count of questions catches a check that asks without need.
    const struct {
        const char* item;
        const char* dept;
        std::vector<ui::Answer> answers;
        bool alreadyRequested, postedToday;
        int questions;
    } cases[] = {
        // Waiting in the log book: Cancel stops, OK lets the next check run.
        {"PARA500", "PH", {ui::Answer::Cancel}, true, false, 1},
        {"PARA500", "PH", {ui::Answer::OK}, false, false, 1},
        // Processed today: No stops, Yes repeats it.
        {"GAUZE", "CS", {ui::Answer::No}, false, true, 1},
        {"GAUZE", "CS", {ui::Answer::Yes}, false, false, 1},
        // Processed days ago, or another department: nothing is asked.
        {"CBC", "LB", {}, false, false, 0},
        {"PARA500", "CS", {}, false, false, 0},
    };
    for (const auto& c : cases) {
        ui_->clear();
        for (auto a : c.answers)
            ui_->answer(a);
        // The admission number is passed with blanks around it here and without them below; both
        // have to find the same rows.
        EXPECT_EQ(ModFunc::ConfirmIfAlreadyRequested(" 260001 ", c.item, c.dept), c.alreadyRequested) << c.item;
        EXPECT_EQ(ModFunc::ConfirmIfPostedToday("260001", c.item, c.dept), c.postedToday) << c.item;
        EXPECT_EQ(ui_->messages().size(), c.questions) << c.item;
    }

    ui_->clear();
    ui_->answer(ui::Answer::Cancel);
    // MayAddRequestItem joins the two checks and turns their meaning round: it is true when
    // neither of them stops the item. Cancel ends it at the first question.
    EXPECT_FALSE(ModFunc::MayAddRequestItem("260001", "PARA500", "PH"));
    const auto asked = ui_->lastMessage();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(
        asked->text.startsWith(" The Item is already requested at 12/12/2026 8:30:00 AM. Do you want to proceed?"))
        << asked->text.toStdString();
    EXPECT_EQ(asked->title, "Message ");
    ui_->clear();
    ui_->answer(ui::Answer::No);
    // GAUZE is already processed, so the first check does not ask and the queued No goes to the
    // second one.
    EXPECT_FALSE(ModFunc::MayAddRequestItem("260001", "GAUZE", "CS"));
    EXPECT_EQ(ui_->lastMessage()->text,
              "This Request has been PROCCESSED TODAY AT 12/12/2026 9:20:00 AM! Do you wish to "
              "REPEAT it ?");
    EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Critical);
    // No answer is queued because none should be needed: a request processed two days ago passes
    // both checks without a question.
    EXPECT_TRUE(ModFunc::MayAddRequestItem("260001", "CBC", "LB"));
}

} // namespace
