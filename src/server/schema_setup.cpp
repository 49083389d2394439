#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/setupwrite.h"

// The setup row's fields that only the setup editor reads, who saved it and
// when; the background picture; the turnaround-time targets of the exams.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void radiologySetup(Database& d)
{
    for (const char* column : {"Bonzi FLAG DEFAULT 0", "MERLIN FLAG DEFAULT 0", "PAcs FLAG", "FileNoSetup FLAG",
                               "Signature FLAG DEFAULT 0", "UnifiedSections FLAG DEFAULT 0", "ChargeSlipSetup TEXT",
                               "UpdatedBy CITEXT", "UpdatedDate DATETIME"})
        d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbRadioSetup ADD COLUMN %1").arg(QLatin1String(column)));
    // One picture for the whole installation; its row exists from the start,
    // so that storing a picture only ever replaces it.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadBG (BGKey INTEGER NOT NULL PRIMARY KEY CHECK (BGKey = 1), BGImage BLOB)");
    d.exec("INSERT INTO RADIOLOGY..tbRadBG (BGKey) VALUES (1)");
}

void radiologyTurnaround(Database& d)
{
    // The target time of an exam's result, complicated (In) and uncomplicated
    // (Out), per section.
    d.ddl("CREATE TABLE RADIOLOGY..tbBuildTAT ("
          " itemid CITEXT NOT NULL, revenueid CITEXT NOT NULL, InHours INTEGER, InMinutes INTEGER,"
          " OutHours INTEGER, OutMinutes INTEGER, Status TEXT, UpdatedBy CITEXT, UpdatedDate DATETIME,"
          " PRIMARY KEY (itemid, revenueid))");
}

// The time a request's result was first verified, written once: the
// turnaround reports measure to it and take their days from it, so that a
// result verified again (a reprint, an amendment) keeps its turnaround time.
// Requests verified before the column existed take their first verified
// version's time, or their verification date when no version was kept.
// Each request is written at most once: the step holds the requests table
// for its whole length, and a pass that rewrote every verified request
// without a version of its kind (no date over no date) kept a ten-year
// department waiting for hours.
void radiologyFirstVerification(Database& d)
{
    d.ddl("ALTER TABLE RADIOLOGY..tbRadiologyRequests ADD COLUMN FirstVerifyDate DATETIME");
    for (const char* history : {"tbXrResultHistory", "tbCTResultHistory", "tbUltraResultHistory", "tbMRIResultHistory",
                                "tbMAMMOResultHistory", "tbOBResultHistory", "tbNucResultHistory"})
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET FirstVerifyDate ="
                              " (SELECT MIN(h.VerifyDate) FROM RADIOLOGY..%1 h"
                              " WHERE h.RequestNum = RADIOLOGY..tbRadiologyRequests.RequestNum)"
                              " WHERE FirstVerifyDate IS NULL AND VerifyDate IS NOT NULL"
                              " AND EXISTS (SELECT 1 FROM RADIOLOGY..%1 h"
                              " WHERE h.RequestNum = RADIOLOGY..tbRadiologyRequests.RequestNum"
                              " AND h.VerifyDate IS NOT NULL)")
                   .arg(QLatin1String(history)));
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FirstVerifyDate = (SELECT MIN(h.VerifyDate)"
           " FROM RADIOLOGY..tbResultMasterHistory h WHERE h.RequestNum = RADIOLOGY..tbRadiologyRequests.RequestNum"
           " AND h.RevenueID = RADIOLOGY..tbRadiologyRequests.RevenueID)"
           " WHERE FirstVerifyDate IS NULL AND VerifyDate IS NOT NULL"
           " AND EXISTS (SELECT 1 FROM RADIOLOGY..tbResultMasterHistory h"
           " WHERE h.RequestNum = RADIOLOGY..tbRadiologyRequests.RequestNum"
           " AND h.RevenueID = RADIOLOGY..tbRadiologyRequests.RevenueID AND h.VerifyDate IS NOT NULL)");
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FirstVerifyDate = VerifyDate"
           " WHERE VerifyDate IS NOT NULL AND (FirstVerifyDate IS NULL OR FirstVerifyDate > VerifyDate)");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_SectionFirstVerified", "RevenueID, FirstVerifyDate");
}

} // namespace

void registerSetupSchema()
{
    Migrations::add({"RADIOLOGY", 50, "the setup editor's own settings and the background picture", radiologySetup});
    Migrations::add({"RADIOLOGY", 51, "turnaround-time targets", radiologyTurnaround});
    Migrations::add({"RADIOLOGY", 150, "turnaround: a request's first verification", radiologyFirstVerification});
}

} // namespace talvir::server
