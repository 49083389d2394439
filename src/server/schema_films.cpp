#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

namespace {

// The film room's record of each request (the films used stay with the
// request in its section's own table): the films spoiled per film code, the
// cause of spoilage, where the films are, the technologist,
// when the examination was done, and the hand-over of films and result to
// whoever collected them. One row per request of a section, made by the
// first film-room save of the request.
//
// The loans of the patients' film folders: one row per lending, closed by
// its return; tbRadioFilmsOut holds each request whose films are out, under
// the loan that took them, so that no request is lent twice.
void radiologyFilmRoomV1(db::Database& d)
{
    QString counts;
    for (int i = 1; i <= 8; ++i)
        counts += QStringLiteral(" FilmWaste%1 INTEGER,").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbRadioRequestFilms ("
                         " RevenueID CITEXT NOT NULL, RequestNum CITEXT NOT NULL,%1"
                         " WastageCause TEXT, Location TEXT, RadTechCode CITEXT, DateDone DATETIME,"
                         " WasteUserCode CITEXT, WasteSaved DATETIME,"
                         " FilmsUserCode CITEXT, FilmsReleased DATETIME, FilmsReceivedBy TEXT,"
                         " FilmOnly TEXT, ResultOnly TEXT, FilmResult TEXT, ReleaseSaved DATETIME,"
                         " PRIMARY KEY (RevenueID, RequestNum))")
              .arg(counts));

    d.ddl("CREATE TABLE RADIOLOGY..tbRadioBorrowedFilms ("
          " LoanID BIGINT NOT NULL PRIMARY KEY, RevenueID CITEXT NOT NULL, RequestNum CITEXT NOT NULL,"
          " HospNum CITEXT, IdNum CITEXT, PatientName CITEXT, Code CITEXT, Exam TEXT,"
          " BorrowedBy CITEXT, Location TEXT, BorrowerCode CITEXT, ByFolder FLAG DEFAULT 0, FolderList TEXT,"
          " BorrowedDate DATETIME NOT NULL, BorrowUser CITEXT,"
          " ReturnedBy CITEXT, ReturnerCode CITEXT, ReturnedDate DATETIME, ReturnUser CITEXT)");
    // The status list reads the loans still out and those returned lately,
    // searches by borrower and by patient.
    d.createIndex("RADIOLOGY..tbRadioBorrowedFilms", "ix_BorrowedFilms_Open", "RevenueID, ReturnedDate, BorrowedDate");
    d.createIndex("RADIOLOGY..tbRadioBorrowedFilms", "ix_BorrowedFilms_Borrower", "RevenueID, BorrowedBy");
    d.createIndex("RADIOLOGY..tbRadioBorrowedFilms", "ix_BorrowedFilms_Patient", "RevenueID, PatientName");
    // The requests each loan took: the request alone, or the exams of the
    // folder that were marked.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioBorrowedFilmItems ("
          " LoanID BIGINT NOT NULL, RevenueID CITEXT NOT NULL, RequestNum CITEXT NOT NULL,"
          " PRIMARY KEY (LoanID, RequestNum))");
    d.createIndex("RADIOLOGY..tbRadioBorrowedFilmItems", "ix_BorrowedFilmItems_Request",
                  "RevenueID, RequestNum, LoanID");
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioFilmsOut ("
          " RevenueID CITEXT NOT NULL, RequestNum CITEXT NOT NULL, LoanID BIGINT NOT NULL,"
          " PRIMARY KEY (RevenueID, RequestNum))");
    d.createIndex("RADIOLOGY..tbRadioFilmsOut", "ix_FilmsOut_Loan", "LoanID");
}

} // namespace

void registerFilmRoomSchema()
{
    db::Migrations::add({"RADIOLOGY", 13, "film room: films per request and folder loans", radiologyFilmRoomV1});
}

void registerFilmRoom()
{
    registerFilmRoomSchema();
    registerFilmRoomProcedures();
    registerFilmLoanProcedures();
}

} // namespace talvir::server
