#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// The master data that result entry reads: coded interpretations per
// section with their exam links and result tables, the doctors' template
// map, the result form formats, and each exam's default supplies and film.
void radiologyResultsV1(Database& d)
{
    // One table of coded interpretations per section; a code is unique in
    // its section. Lists search by code and by the leading letters of the
    // description, and the pickers narrow by exam.
    for (const char* t : {"tbXRInterpretation", "tbCTInterpretation", "tbULInterpretation", "tbMRIInterpretation",
                          "tbMMInterpretation", "tbOBInterpretation", "tbNUInterpretation"}) {
        const QString table = QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(t));
        d.ddl(QStringLiteral("CREATE TABLE %1 ("
                             " Code CITEXT NOT NULL PRIMARY KEY, Description CITEXT, SectionID CITEXT,"
                             " Interpretation TEXT, Normal TEXT DEFAULT '0', ExamCode CITEXT, Gender TEXT,"
                             " RadCode CITEXT, Equipment TEXT)")
                  .arg(table));
        d.createIndex(table, QStringLiteral("ix_%1_Description").arg(QLatin1String(t)), QStringLiteral("Description"));
        d.createIndex(table, QStringLiteral("ix_%1_Exam").arg(QLatin1String(t)), QStringLiteral("ExamCode"));
    }

    // Exams linked to an interpretation code; a link is written once.
    d.ddl("CREATE TABLE RADIOLOGY..tbBuildInterpretExamCode ("
          " ItemID CITEXT NOT NULL, Description TEXT, InterpretCode CITEXT NOT NULL, RevenueID CITEXT NOT NULL,"
          " PRIMARY KEY (RevenueID, InterpretCode, ItemID))");
    d.createIndex("RADIOLOGY..tbBuildInterpretExamCode", "ix_InterpretExamCode_Exam", "RevenueID, ItemID");

    // Structured ultrasound form templates switched on or off per doctor.
    d.ddl("CREATE TABLE RADIOLOGY..tbTempMap ("
          " DoctorID CITEXT NOT NULL, FormType CITEXT NOT NULL, isEnabled FLAG DEFAULT 0,"
          " PRIMARY KEY (DoctorID, FormType))");

    // The result table stored with an interpretation code of a section: 13
    // headings and 28 cells, row by row.
    QString cells;
    for (int i = 1; i <= 13; ++i)
        cells += QStringLiteral(", FieldName%1 TEXT").arg(i);
    for (int i = 1; i <= 28; ++i)
        cells += QStringLiteral(", Cell%1 TEXT").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbInterpretationTable ("
                         " Code CITEXT NOT NULL, RevenueID CITEXT NOT NULL, UserID CITEXT, SavedDate DATETIME%1,"
                         " PRIMARY KEY (RevenueID, Code))")
              .arg(cells));

    // The catalogue of result form formats, kept with the section that made each.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioFormFormats ("
          " FormType CITEXT NOT NULL PRIMARY KEY, FormDescription CITEXT, Active TEXT DEFAULT '1', RevenueID CITEXT)");
    d.createIndex("RADIOLOGY..tbRadioFormFormats", "ix_RadioFormFormats_Section", "RevenueID, FormType");

    // Each section's exam listing also keeps the exam's open quantity and its
    // maximum, beside its result format.
    d.ddl("ALTER TABLE RADIOLOGY..tbBillExamListing ADD COLUMN OpenQuantity FLAG DEFAULT 0");
    d.ddl("ALTER TABLE RADIOLOGY..tbBillExamListing ADD COLUMN MaxQty MONEY");

    // The supplies an exam uses by default, in their order on the exam build.
    d.ddl("CREATE TABLE RADIOLOGY..tbBuildSupplies ("
          " RevenueID CITEXT NOT NULL, ExamID CITEXT NOT NULL, LineNo INTEGER NOT NULL, Department CITEXT,"
          " ItemID CITEXT, ItemDesc TEXT, Quantity MONEY, Location CITEXT, InventoryCode CITEXT,"
          " PRIMARY KEY (RevenueID, ExamID, LineNo))");

    // The film an exam uses by default, with the stock-card revenue code that issues it.
    d.ddl("CREATE TABLE RADIOLOGY..tbBuildInvDefaultFilm ("
          " RevenueID CITEXT NOT NULL, ExamID CITEXT NOT NULL, FilmCode CITEXT, StockRevenueID CITEXT,"
          " InventoryCode CITEXT, LocationID CITEXT, PRIMARY KEY (RevenueID, ExamID))");
}

void buildFileResultsV1(Database& d)
{
    // Which revenue codes issue stock ("CS": the central supply's stock card).
    d.ddl("ALTER TABLE BUILD_FILE..tbCoRevenueCode ADD COLUMN StockCardRevenueID CITEXT");
    // Exams are listed and searched within their status and by name.
    for (const char* t : {"tbCoXrayExam", "tbCoCTExam", "tbCoUltraExam", "tbCoNucExam"})
        d.createIndex(QStringLiteral("BUILD_FILE..%1").arg(QLatin1String(t)),
                      QStringLiteral("ix_%1_StatusExam").arg(QLatin1String(t)), QStringLiteral("Status, Exam"));
    // The items of the hospital's stock, per stock location: the supply list
    // and the stock card find them by code and by name.
    d.ddl("CREATE TABLE BUILD_FILE..tbInvItem ("
          " LocationID CITEXT NOT NULL, ItemID CITEXT NOT NULL, ItemName CITEXT, Kind TEXT DEFAULT 'S',"
          " SellingPriceIn MONEY, SellingPriceOut MONEY, Active FLAG DEFAULT 1, PRIMARY KEY (LocationID, ItemID))");
    d.createIndex("BUILD_FILE..tbInvItem", "ix_InvItem_Name", "LocationID, ItemName");
}

void billingResultsV1(Database& d)
{
    // The section an exam of the billing list is filed under, when not its list's own.
    d.ddl("ALTER TABLE BILLING..tbBillExamListing ADD COLUMN SectionID CITEXT");
    d.createIndex("BILLING..tbBillExamListing", "ix_BillExamListing_Section", "RevenueID, Status, Exam");
}

// The exam lists search by name or code, not by status, which nearly every
// exam shares, nor by section: the name or code finds few rows of any section.
void buildFileResultsV2(Database& d)
{
    for (const char* t : {"tbCoXrayExam", "tbCoCTExam", "tbCoUltraExam", "tbCoNucExam"})
        d.ddl(QStringLiteral("DROP INDEX IF EXISTS BUILD_FILE..ix_%1_StatusExam").arg(QLatin1String(t)));
}

void billingResultsV2(Database& d)
{
    d.ddl("DROP INDEX IF EXISTS BILLING..ix_BillExamListing_Section");
    d.createIndex("BILLING..tbBillExamListing", "ix_BillExamListing_Exam", "Exam");
}

} // namespace

void registerResultsSchema()
{
    Migrations::add(
        {"RADIOLOGY", 5, "coded interpretations, result formats, exam supplies and films", radiologyResultsV1});
    Migrations::add({"BUILD_FILE", 5, "stock revenue codes, exam list indexes and stock items", buildFileResultsV1});
    Migrations::add({"BILLING", 2, "section of the billing-list exams", billingResultsV1});
    Migrations::add({"BUILD_FILE", 10, "exam lists searched by name or code", buildFileResultsV2});
    Migrations::add({"BILLING", 7, "billing-list exams searched by name", billingResultsV2});
}

void registerResults()
{
    registerResultsSchema();
    registerExamBuildProcedures();
    registerInterpretationProcedures();
    registerFormatProcedures();
    registerSuiteSearchProcedures();
}

} // namespace talvir::server
