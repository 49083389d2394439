#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/savemarkcount.h"
#include "server/schema.h"

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// The spell-check dictionary: a word once, whatever its case, with the
// phonetic code the suggestions are grouped by.
void buildFileDictionary(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..Dictionary (word CITEXT NOT NULL, Soundex TEXT NOT NULL)");
    d.createIndex("BUILD_FILE..Dictionary", "ix_Dictionary_Word", "word", true);
    d.createIndex("BUILD_FILE..Dictionary", "ix_Dictionary_Soundex", "Soundex");
}

// A re-created dictionary's words while they are built, beside the words in
// use, under the batch key of the re-creation that stages them (see
// server/dictionary.h); a batch left behind is known by when it was staged.
void buildFileDictionaryStaging(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..DictionaryStaging (Batch TEXT NOT NULL, word CITEXT NOT NULL,"
          " Soundex TEXT NOT NULL, StagedAt DATETIME NOT NULL)");
    d.createIndex("BUILD_FILE..DictionaryStaging", "ix_DictionaryStaging_Word", "Batch, word", true);
    d.createIndex("BUILD_FILE..DictionaryStaging", "ix_DictionaryStaging_Staged", "StagedAt");
}

// The stock card of the suite's drug component (see stockcard.h for what
// each position holds). Read back by patient, by item and by reference.
void inventoryStockCard(Database& d)
{
    d.ddl("CREATE TABLE INVENTORY..tbInvStockCard ("
          " StockCardID IDENTITY, HospNum CITEXT, IdNum CITEXT, ItemID CITEXT, TransDate TEXT, RefNum CITEXT,"
          " Quantity DOUBLE PRECISION, Pos07 INTEGER, Amount DOUBLE PRECISION, EmployeeID CITEXT, TransType TEXT,"
          " Requester TEXT, LocationID CITEXT, Pos13 TEXT, RoomID TEXT, Pos15 INTEGER, StockKind TEXT,"
          " StockKind2 TEXT, Mark TEXT, Pos19 TEXT, Pos20 TEXT, RequestNum CITEXT, Pos22 TEXT, Pos23 TEXT,"
          " Pos24 TEXT, Pos25 TEXT, Pos26 TEXT, Pos27 TEXT, Pos28 TEXT, Pos29 TEXT, Pos30 TEXT, Pos31 TEXT,"
          " ArgCount INTEGER, PostedAt DATETIME)");
    d.createIndex("INVENTORY..tbInvStockCard", "ix_StockCard_Patient", "HospNum, IdNum");
    d.createIndex("INVENTORY..tbInvStockCard", "ix_StockCard_Item", "ItemID, PostedAt");
    d.createIndex("INVENTORY..tbInvStockCard", "ix_StockCard_Ref", "RefNum");
}

// What the shared look-ups read in the radiology database: the sections'
// request tables by name, whether a request has images, the reader and
// professional fees of the billing list, the structured-form code of an
// ultrasound result, the image studies received from the modalities and the
// patients' film-folder numbers per section.
void radiologySharedLookups(Database& d)
{
    d.ddl("ALTER TABLE RADIOLOGY..tbRadiologyRevenues ADD COLUMN RequestTableName TEXT");
    d.ddl("ALTER TABLE RADIOLOGY..tbRadiologyRequests ADD COLUMN isImageAvailable FLAG");
    for (const char* fee : {"ReaderFee", "ProfFee"})
        for (const char* rate : {"A", "B", "C", "D", "E"})
            d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbBillExamListing ADD COLUMN %1%2 MONEY")
                      .arg(QLatin1String(fee), QLatin1String(rate)));
    d.ddl("ALTER TABLE RADIOLOGY..tbULResult ADD COLUMN frmtype TEXT");
    d.ddl("CREATE TABLE RADIOLOGY..tbHl7ImgStudy ("
          " AccessionNum CITEXT NOT NULL, Modality CITEXT NOT NULL, StudyID TEXT, StudyDate DATETIME,"
          " PRIMARY KEY (AccessionNum, Modality))");
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioFileNum ("
          " RevenueID CITEXT NOT NULL, HospNum CITEXT NOT NULL, FileNum CITEXT NOT NULL, LastName CITEXT,"
          " FirstName CITEXT, MiddleName CITEXT, PRIMARY KEY (RevenueID, HospNum))");
    d.createIndex("RADIOLOGY..tbRadioFileNum", "ix_RadioFileNum_FileNum", "RevenueID, FileNum");
    // Pending requests of an admission in a section.
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Admission", "IdNum, RevenueID, Status");
}

// Masters of the build file that the shared look-ups read: the exams of the
// HS revenue with their professional fees, the rooms with their room class,
// and the executive package an admission was taken in under.
void buildFileSharedLookups(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..TBCOHSEXAM ("
          " HSEXAMID CITEXT NOT NULL PRIMARY KEY, Exam CITEXT, ProfFeeA MONEY, ProfFeeB MONEY, ProfFeeC MONEY,"
          " ProfFeeD MONEY, ProfFeeE MONEY)");
    d.ddl("CREATE TABLE BUILD_FILE..tbCoroom (RoomID CITEXT NOT NULL PRIMARY KEY, RoomClassID TEXT, Description TEXT)");
    d.ddl("CREATE TABLE BUILD_FILE..tbExecutivePackage (IdNum CITEXT NOT NULL PRIMARY KEY, Package TEXT)");
}

// The out-patient's rate type ("A": cash rate) and the balances of the
// patients' earlier accounts.
void patientDataSharedLookups(Database& d)
{
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN RateType TEXT");
    d.ddl("CREATE TABLE PATIENT_DATA..tbPatientBalance ("
          " IdNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT NOT NULL, Balance MONEY)");
    d.createIndex("PATIENT_DATA..tbPatientBalance", "ix_PatientBalance_HospNum", "HospNum");
}

// The accounts covered by the patients' assistance fund.
void billingAssistanceFund(Database& d)
{
    d.ddl("CREATE TABLE BILLING..tbParsCompany (AccountNum CITEXT NOT NULL PRIMARY KEY, Company TEXT)");
}

// The nursing station's log book of ward requests to the pharmacy, central
// supply and laboratory: one row per item requested for an admission.
void stationLogBook(Database& d)
{
    d.ddl("CREATE TABLE STATION..tbNurseLogBook ("
          " LogID IDENTITY, IdNum CITEXT NOT NULL, HospNum CITEXT, ItemID CITEXT NOT NULL, RevenueID CITEXT NOT NULL,"
          " Quantity DOUBLE PRECISION, RequestDate DATETIME, ProcessDate DATETIME, Status TEXT, UserID CITEXT)");
    d.createIndex("STATION..tbNurseLogBook", "ix_NurseLogBook_Item", "IdNum, ItemID, RevenueID");
}

// The stock locations of the inventory.
void inventoryLocations(Database& d)
{
    d.ddl("CREATE TABLE INVENTORY..tbInvLocation (LocationID CITEXT NOT NULL PRIMARY KEY, InventoryType TEXT,"
          " Description TEXT)");
}

// Request items of the cardiology department, by the positions its save
// procedure takes them in.
void cardioRequestItems(Database& d)
{
    QString columns;
    for (int i = 1; i <= 13; ++i)
        columns += QStringLiteral(", Value%1 TEXT").arg(i, 2, 10, QLatin1Char('0'));
    d.ddl(
        QStringLiteral("CREATE TABLE CARDIO..tbHrtRequestItems (ItemRowID IDENTITY%1, SavedAt DATETIME)").arg(columns));
}

} // namespace

void registerSharedSchema()
{
    Migrations::add({"BUILD_FILE", 4, "spell-check dictionary", buildFileDictionary});
    Migrations::add({"INVENTORY", 1, "stock card of the drug component", inventoryStockCard});
    Migrations::add({"INVENTORY", 2, "stock locations", inventoryLocations});
    Migrations::add({"RADIOLOGY", 7, "what the shared look-ups read", radiologySharedLookups});
    Migrations::add({"BUILD_FILE", 6, "HS exams, rooms and executive packages", buildFileSharedLookups});
    Migrations::add({"PATIENT_DATA", 2, "out-patient rate type and account balances", patientDataSharedLookups});
    Migrations::add({"BILLING", 3, "assistance-fund accounts", billingAssistanceFund});
    Migrations::add({"STATION", 1, "nursing-station log book", stationLogBook});
    Migrations::add({"CARDIO", 1, "cardiology request items", cardioRequestItems});
    Migrations::add({"RADIOLOGY", 191, "what became of a save whose answer was lost", db::createSaveMarks});
    Migrations::add({"RADIOLOGY", 192, "whose each save's mark is", db::addSaveMarkOwners});
    Migrations::add(
        {"RADIOLOGY", 193, "what was told of a save beside its mark, the marks by their age", db::addSaveMarkTelling});
    Migrations::add({"RADIOLOGY", 194, "the latest cut-off of the saves' marks", db::addSaveMarkHorizon});
    Migrations::add(
        {"RADIOLOGY", 195, "the removals of the saves' marks counted with their cut-offs", db::addSaveMarkCutOffs});
    Migrations::add(
        {"RADIOLOGY", 196, "every removal of the saves' marks counted by the server", db::countSaveMarkRemovals});
    Migrations::add({"RADIOLOGY", 197, "every removal of the saves' marks counted, by hand and in a replica too",
                     db::countEverySaveMarkRemoval});
    Migrations::add({"RADIOLOGY", 198,
                     "a save's mark moved by another session counted, the count written by the server alone",
                     db::countEveryChangeOfSaveMarks});
    Migrations::add({"RADIOLOGY", 199, "a session's own save mark told by the number it drew",
                     db::keySaveMarkSessions});
    Migrations::add({"RADIOLOGY", 200, "a log-in's removal of the marks past their horizon counted once by the server",
                     db::forgetSaveMarksOnTheServer});
    Migrations::add({"RADIOLOGY", 201,
                     "the count of the saves' marks read-only to every login, its functions run with no login's "
                     "trigger",
                     db::guardSaveMarkCount});
    Migrations::add({"RADIOLOGY", 202, "the server's removal of the marks told from the others once a statement",
                     db::exemptTheServersRemovalByStatement});
    Migrations::add({"RADIOLOGY", 203,
                     "the server's removal of the marks reads what came since past the latest row it removed",
                     db::forgetPastTheLatest});
    Migrations::add(
        {"BUILD_FILE", 15, "a re-created dictionary staged beside the one in use", buildFileDictionaryStaging});
}

} // namespace talvir::server
