#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/searchtext.h"

// What cash assessment adds: the shared assessment counter and the assessment
// lines, one row per item of an assessment, with the cashier's receipt once
// paid and who revoked it, with whose approval and why.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void billingAssessment(Database& d)
{
    // The next assessment counter value, shared by every section: a number is
    // the section's revenue id followed by it (XR1523). One row, so that a
    // draw can only ever advance that row.
    d.ddl("CREATE TABLE BILLING..tbAssessmentNum (CounterKey INTEGER NOT NULL PRIMARY KEY CHECK (CounterKey = 1),"
          " AssessmentNum BIGINT NOT NULL)");
    d.exec("INSERT INTO BILLING..tbAssessmentNum (CounterKey, AssessmentNum) VALUES (1, 1)");
    // One row per item of an assessment: refnum is the assessment number,
    // SectionRevenueID the section it is numbered in, RevenueID the line's own
    // department (a doctor's fee or a supply). ORNumber is the cashier's
    // receipt once paid; RecordStatus "R" once revoked.
    d.ddl("CREATE TABLE BILLING..tbCashAssessment ("
          " TransNum IDENTITY, refnum CITEXT NOT NULL, SectionRevenueID CITEXT NOT NULL, RevenueID CITEXT,"
          " ItemID CITEXT, Description TEXT, Quantity INTEGER, Amount MONEY, PatientName CITEXT,"
          " AssessDate DATETIME, UserID CITEXT, IdNum CITEXT, HospNum CITEXT, DoctorID CITEXT, DoctorName TEXT,"
          " Film1 INTEGER, Film2 INTEGER, Film3 INTEGER, Film4 INTEGER, Film5 INTEGER, Film6 INTEGER,"
          " Film7 INTEGER, Reason TEXT, Surgical TEXT, Remarks TEXT, ORNumber CITEXT, PaidDate DATETIME,"
          " RecordStatus TEXT NOT NULL DEFAULT '', RevokedBy CITEXT, RevokeApprover CITEXT, RevokeReason TEXT,"
          " RevokeDate DATETIME)");
    d.createIndex("BILLING..tbCashAssessment", "ix_CashAssessment_Ref", "refnum");
    d.createIndex("BILLING..tbCashAssessment", "ix_CashAssessment_Day", "SectionRevenueID, AssessDate");
    // The status list finds a section's lines by the patient's surname.
    addFoldedKey(d, QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("PatientName"),
                 QStringLiteral("NameKey"));
    d.createIndex("BILLING..tbCashAssessment", "ix_CashAssessment_Name", "SectionRevenueID, NameKey, AssessDate");
}

void radiologyDefaultFilm(Database& d)
{
    // The film an exam uses by default, per section, as the item the
    // assessment adds below the exam where the section posts films to the
    // stock card: RevenueID is the film item's department, FilmCode its code.
    d.ddl("CREATE TABLE RADIOLOGY..tbInvDefaultFilm (ItemID CITEXT NOT NULL, DepartmentID CITEXT NOT NULL,"
          " RevenueID CITEXT, FilmCode CITEXT)");
    d.createIndex("RADIOLOGY..tbInvDefaultFilm", "ix_InvDefaultFilm_Exam", "ItemID, DepartmentID");
}

// What the assessment slip showed when the assessment was saved, kept with
// its lines so that a reprint is that slip: who saved it (IssuedBy, and
// IssuerName as the slip named him), the room the patient lay in (RoomID,
// "OPD" for a patient in none), the age shown (Age) and the portable mark.
// The time is AssessDate; lines saved before hold none of these.
void billingAssessmentSlip(Database& d)
{
    for (const char* column : {"IssuedBy CITEXT", "IssuerName TEXT", "RoomID TEXT", "Age TEXT", "Portable FLAG"})
        d.ddl(QStringLiteral("ALTER TABLE BILLING..tbCashAssessment ADD COLUMN %1").arg(QLatin1String(column)));
}

} // namespace

void registerAssessmentSchema()
{
    Migrations::add({"BILLING", 8, "cash assessments and their counter", billingAssessment});
    Migrations::add({"RADIOLOGY", 35, "the default film of an exam", radiologyDefaultFilm});
    Migrations::add({"BILLING", 200, "what the assessment slip showed when saved", billingAssessmentSlip});
}

} // namespace talvir::server
