#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What out-patient and cash request entry adds: the department's discounts
// (by discount type, department and item, a percentage or an amount, valid
// between two dates) and the discount type of each patient, the discount
// totals saved with the slips, the cashier's paid items that cash requests
// are entered from, the out-patient's class, foundation flag and social
// service classification, and the assistance fund's allocations and payments.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void radiologyOutPatient(Database& d)
{
    // The section pays out-patients' charges from the assistance fund.
    d.ddl("ALTER TABLE RADIOLOGY..tbRadioSetup ADD COLUMN CDFEnabled FLAG DEFAULT 0");
    // A discount of a type: for one item of a department, or for every item
    // of it when ItemID is empty; for one social-service class, or for any
    // when MSSClassification is empty. Percentage or Amount (per piece), valid
    // from ValidFrom to ValidTo, either open when Null.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioDiscount ("
          " DiscountID IDENTITY, DiscType CITEXT NOT NULL, MSSClassification CITEXT NOT NULL DEFAULT '',"
          " RevenueID CITEXT NOT NULL, ItemID CITEXT NOT NULL DEFAULT '', Percentage NUMERIC(9,4), Amount MONEY,"
          " ValidFrom DATETIME, ValidTo DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioDiscount", "ix_RadioDiscount_Type", "DiscType, RevenueID, ItemID");
    // The discount type a patient is entitled to (senior citizen, employee ...).
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioPatientDiscount ("
          " HospNum CITEXT NOT NULL PRIMARY KEY, DiscType CITEXT NOT NULL)");
    // The discount total of a section's slip, as the out-patient save writes it.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioDiscountSaved ("
          " SavedID IDENTITY, IdNum CITEXT, HospNum CITEXT, DiscType CITEXT, RevenueID CITEXT NOT NULL,"
          " RefNum CITEXT NOT NULL, Amount MONEY, UserID CITEXT, SavedAt DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioDiscountSaved", "ix_RadioDiscountSaved_Slip", "RefNum, RevenueID");
    // The items a cash patient paid for at the cashier (the official receipt),
    // which the department then enters as requests: ChargedDate when the item
    // was entered, ProcessDate when the receipt was taken up by the section.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioCashCommunication ("
          " CashID IDENTITY, ORNum CITEXT NOT NULL, HospNum CITEXT, IdNum CITEXT, RevenueID CITEXT NOT NULL,"
          " ItemID CITEXT NOT NULL, Quantity INTEGER, Amount MONEY, PaidDate DATETIME, ChargedDate DATETIME,"
          " ProcessDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioCashCommunication", "ix_RadioCash_OR", "ORNum, RevenueID, ItemID");
}

void patientDataOutPatient(Database& d)
{
    // "P" pay patient, "S" service patient; the foundation-sponsored visit;
    // when the assistance fund last paid for the visit.
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN PatientClass TEXT");
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN Velmora FLAG");
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN PDAFUpdatedAt DATETIME");
    // The social service's classification of a patient.
    d.ddl("ALTER TABLE PATIENT_DATA..tbMaster ADD COLUMN MSSClassification TEXT");
}

void billingAssistanceFundPayments(Database& d)
{
    // A patient's allocations of the assistance fund, per department (a Null
    // RevenueID: any); IdNum names the visit an allocation was registered
    // for. FundBalance is what is left of AllocatedFund.
    d.ddl("CREATE TABLE BILLING..tbPDAFAllocation ("
          " SeqNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT NOT NULL, IdNum CITEXT, RevenueID CITEXT,"
          " AccountNum CITEXT NOT NULL, CompanyID CITEXT, AllocatedFund MONEY NOT NULL, FundBalance MONEY NOT NULL)");
    d.createIndex("BILLING..tbPDAFAllocation", "ix_PDAFAllocation_Patient", "HospNum, RevenueID");
    // Each payment from an allocation; a cancelled one keeps its row.
    d.ddl("CREATE TABLE BILLING..tbPDAFPayment ("
          " PaymentID IDENTITY, IdNum CITEXT, HospNum CITEXT, AccountNum CITEXT, CompanyID CITEXT, Amount MONEY,"
          " RefNum CITEXT, DrCr TEXT, RevenueID CITEXT, SeqNum CITEXT, UserID CITEXT, ItemID CITEXT,"
          " PaidAt DATETIME, CancelledAt DATETIME, CancelledBy CITEXT)");
    d.createIndex("BILLING..tbPDAFPayment", "ix_PDAFPayment_Charge", "IdNum, RefNum, RevenueID, ItemID");
}

} // namespace

void registerOutPatientSchema()
{
    Migrations::add({"RADIOLOGY", 14, "discounts, discount totals and cash communication", radiologyOutPatient});
    Migrations::add(
        {"PATIENT_DATA", 6, "out-patient class, foundation flag and social-service class", patientDataOutPatient});
    Migrations::add({"BILLING", 6, "assistance-fund allocations and payments", billingAssistanceFundPayments});
}

} // namespace talvir::server
