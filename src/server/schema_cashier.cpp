#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void billingCashier(Database& d)
{
    // The credit-memo counter beside the assessment counter: the number the
    // next memo takes. It holds a number from the start.
    d.ddl("ALTER TABLE BILLING..tbAssessmentNum ADD COLUMN CMAdvisenum BIGINT NOT NULL DEFAULT 1");
    // When a paid line was entered as a cash request, and the credit memo
    // that gave its money back.
    d.ddl("ALTER TABLE BILLING..tbCashAssessment ADD COLUMN ChargedDate DATETIME");
    d.ddl("ALTER TABLE BILLING..tbCashAssessment ADD COLUMN CreditMemoNo CITEXT");
    // The cash list reads a section's paid lines still waiting to be entered,
    // by the patient's folded name: few rows, however many years lie behind.
    d.createIndex("BILLING..tbCashAssessment", "ix_CashAssessment_Waiting", "SectionRevenueID, NameKey, TransNum",
                  false, "ORNumber IS NOT NULL AND ChargedDate IS NULL AND CreditMemoNo IS NULL AND RecordStatus = ''");
    // The credit memo finds a receipt's lines.
    d.createIndex("BILLING..tbCashAssessment", "ix_CashAssessment_OR", "ORNumber");
    // One advice per credited line; a line is credited once.
    d.ddl("CREATE TABLE BILLING..tbCashCreditAdvise ("
          " AdviseID IDENTITY, AdviseNo CITEXT NOT NULL, RevenueID CITEXT, ORNumber CITEXT NOT NULL,"
          " PatientName TEXT, ItemID CITEXT, Amount MONEY, Quantity INTEGER, NetAmount MONEY, UserID CITEXT,"
          " AdviseDate DATETIME, AssessLine BIGINT NOT NULL)");
    d.createIndex("BILLING..tbCashCreditAdvise", "ix_CashCreditAdvise_Line", "AssessLine", true);
    d.createIndex("BILLING..tbCashCreditAdvise", "ix_CashCreditAdvise_OR", "ORNumber, AdviseNo");
}

void radiologyCashier(Database& d)
{
    // The print rows of the credit memos: every memo's rows stay under its
    // number, so any memo can be printed again.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadCreditMemo ("
          " PrintID IDENTITY, UserID CITEXT, CsNum CITEXT, ItemID CITEXT, Itemdesc TEXT, RevenueID CITEXT,"
          " Amount MONEY, Quantity INTEGER, ORNum CITEXT NOT NULL, CmNo CITEXT NOT NULL, PatientName TEXT,"
          " IssuedDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadCreditMemo", "ix_RadCreditMemo_Memo", "CmNo");
    d.createIndex("RADIOLOGY..tbRadCreditMemo", "ix_RadCreditMemo_OR", "ORNum, PrintID");
}

// The administrator who approved a memo, kept beside the clerk who issued it.
void billingCreditApprover(Database& d)
{
    d.ddl("ALTER TABLE BILLING..tbCashCreditAdvise ADD COLUMN ApproverID CITEXT");
}

void radiologyCreditMarks(Database& d)
{
    d.ddl("ALTER TABLE RADIOLOGY..tbRadCreditMemo ADD COLUMN ApproverID CITEXT");
    // The memo that refunded a paid item: the cash request no longer offers
    // it and no list counts it as paid.
    d.ddl("ALTER TABLE RADIOLOGY..tbRadioCashCommunication ADD COLUMN CreditMemoNo CITEXT");
}

} // namespace

void registerCashierSchema()
{
    Migrations::add({"BILLING", 11, "credit-memo counter, advices, the waiting paid lines", billingCashier});
    Migrations::add({"RADIOLOGY", 25, "credit-memo print rows", radiologyCashier});
    Migrations::add({"BILLING", 140, "the approver of a credit memo", billingCreditApprover});
    Migrations::add({"RADIOLOGY", 140, "the approver of a printed memo, the memo of a refunded paid item",
                     radiologyCreditMarks});
}

} // namespace talvir::server
