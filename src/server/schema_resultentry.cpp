#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What result entry keeps of a request's result: the result row of the
// section (its text, people, dates, edit and save counts), the versions of
// verified results, the measurement table of a result, the equipment of the
// sections and the results waiting to be printed by the print station.

namespace talvir::server {

using db::Database;

namespace {

constexpr const char* kResultTables[] = {"RADIOLOGY..tbXRResult",    "RADIOLOGY..tbCTResult",
                                         "RADIOLOGY..tbULResult",    "RADIOLOGY..tbMRIResult",
                                         "RADIOLOGY..tbMammoResult", "RADIOLOGY..tbULWomensResultOB"};

void addColumn(Database& d, const QString& table, const char* column, const char* type)
{
    // The worklist reads some of these columns too; whichever step runs first adds them.
    if (!d.columnExists(table, QLatin1String(column)))
        d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, QLatin1String(column), QLatin1String(type)));
}

void resultColumns(Database& d, const QString& table)
{
    // Interpretation holds the result as stored rich text (docs/architecture.md,
    // "Result text"); PlainText the same text without marks, for searches,
    // comparisons and the spell check. EditCount counts the edits of a verified
    // result (the section's edit limit); SaveCount every save, so that a save
    // from a window opened before another window's save is refused.
    const std::pair<const char*, const char*> columns[] = {{"Interpretation", "TEXT"},
                                                           {"PlainText", "TEXT"},
                                                           {"IdNum", "CITEXT"},
                                                           {"ExamID", "CITEXT"},
                                                           {"Examination", "TEXT"},
                                                           {"TransDate", "DATETIME"},
                                                           {"ExamDate", "DATETIME"},
                                                           {"DoctorID", "CITEXT"},
                                                           {"RadiologistID", "CITEXT"},
                                                           {"CoRadiologistID", "CITEXT"},
                                                           {"CoRadiologistID3", "CITEXT"},
                                                           {"CoRadiologistID4", "CITEXT"},
                                                           {"RadTech", "CITEXT"},
                                                           {"RoomID", "CITEXT"},
                                                           {"FileNum", "CITEXT"},
                                                           {"ControlNum", "CITEXT"},
                                                           {"Remarks", "TEXT"},
                                                           {"TranscribedByID", "CITEXT"},
                                                           {"EditedByID", "CITEXT"},
                                                           {"VerifyDate", "DATETIME"},
                                                           {"SavedDate", "DATETIME"},
                                                           {"ResultCode", "CITEXT"},
                                                           {"InterpretationCode", "CITEXT"},
                                                           {"EquipmentCode", "CITEXT"},
                                                           {"EquipmentUsed", "TEXT"},
                                                           {"PrevInterpretation", "TEXT"},
                                                           {"Verifier1", "CITEXT"},
                                                           {"Verifier2", "CITEXT"},
                                                           {"EditCount", "INTEGER DEFAULT 0"},
                                                           {"SaveCount", "INTEGER DEFAULT 0"}};
    for (const auto& [column, type] : columns)
        addColumn(d, table, column, type);
    // One result per request and patient: two windows saving the first
    // result of a request together cannot both add a row.
    const QString name = table.section(QStringLiteral(".."), 1);
    d.createIndex(table, QStringLiteral("ux_%1_Request").arg(name), QStringLiteral("RequestNum, HospNum"), true);
}

void historyTable(Database& d, const QString& table)
{
    d.ddl(QStringLiteral("CREATE TABLE %1 ("
                         " HistoryID IDENTITY, RequestNum CITEXT NOT NULL, Version INTEGER NOT NULL,"
                         " VerifyDate DATETIME, VerifyByID CITEXT, Interpretation TEXT, PlainText TEXT, Remarks TEXT,"
                         " Radcode CITEXT, Radcode2 CITEXT, DoctorID CITEXT, ResultDate DATETIME, ExamDate DATETIME,"
                         " UserID CITEXT, ResultCode CITEXT, Verifier1 CITEXT, Verifier2 CITEXT, SavedDate DATETIME)")
              .arg(table));
    const QString name = table.section(QStringLiteral(".."), 1);
    // A request's versions, listed and read by number; a number is given once.
    d.createIndex(table, QStringLiteral("ux_%1_Version").arg(name), QStringLiteral("RequestNum, Version"), true);
}

void radiologyResultEntry(Database& d)
{
    for (const char* t : kResultTables)
        resultColumns(d, QLatin1String(t));
    for (const char* t : {"tbXrResultHistory", "tbCTResultHistory", "tbUltraResultHistory", "tbMRIResultHistory",
                          "tbMAMMOResultHistory", "tbOBResultHistory", "tbNucResultHistory"})
        historyTable(d, QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(t)));

    // The measurement table of a result (13 titles, 28 cells), one per
    // request and section.
    QString cells;
    for (int i = 1; i <= 13; ++i)
        cells += QStringLiteral(", FieldName%1 TEXT").arg(i);
    for (int i = 1; i <= 28; ++i)
        cells += QStringLiteral(", Cell%1 TEXT").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbRadioResultTable ("
                         " RequestNum CITEXT NOT NULL, RevenueID CITEXT NOT NULL, UserID CITEXT, SavedDate DATETIME%1,"
                         " PRIMARY KEY (RequestNum, RevenueID))")
              .arg(cells));

    // The equipment of the sections ("code. name" in the result form's list).
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioEquipment ("
          " EquipmentCode CITEXT NOT NULL PRIMARY KEY, Equipment TEXT NOT NULL, RevenueID CITEXT,"
          " Active TEXT DEFAULT '1')");
    d.createIndex("RADIOLOGY..tbRadioEquipment", "ix_RadioEquipment_Name", "Equipment");

    // Results recorded for the print station: a row per saved result; the
    // station prints those not printed yet.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioAutoPrint ("
          " AutoPrintID IDENTITY, RequestNum CITEXT, IdNum CITEXT, HospNum CITEXT, RoomID CITEXT, RevenueID CITEXT,"
          " UserID CITEXT, Printed TEXT DEFAULT 'N', RecordedAt DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioAutoPrint", "ix_RadioAutoPrint_Waiting", "RevenueID, Printed");

    // When the procedure of a request was done and its result written, and
    // who typed, edited and verified the result (their names, as the
    // worklist shows them).
    const QString requests = QStringLiteral("RADIOLOGY..tbRadiologyRequests");
    addColumn(d, requests, "ProcedureDate", "DATETIME");
    addColumn(d, requests, "TranscribedBy", "TEXT");
    addColumn(d, requests, "EditedBy", "TEXT");
    addColumn(d, requests, "VerifiedBy", "TEXT");
    // A patient's earlier results in a section, the latest first.
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_PatientResults", "HospNum, RevenueID, ResultDate");
}

// A film folder number belongs to one patient of its series: two saves of
// the same number for two patients cannot both stand.
void radiologyUniqueFileNumbers(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadioFileNum", "ux_RadioFileNum_FileNum", "RevenueID, FileNum", true);
    d.ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_RadioFileNum_FileNum");
}

// The master request and result tables, which revenues without tables of
// their own share (the fetal form's "NY" among them): the section tables'
// columns, every row carrying its revenue id; a request number is given
// once per revenue. The verified versions keep their revenue too.
void radiologyMasterTables(Database& d)
{
    QString films;
    for (int i = 1; i <= 8; ++i)
        films += QStringLiteral(", Film%1 INTEGER").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbRequestMaster ("
                         " RequestNum CITEXT NOT NULL, RevenueID CITEXT NOT NULL, RefNum CITEXT, Code CITEXT,"
                         " Description TEXT, HospNum CITEXT NOT NULL, IdNum CITEXT, Quantity INTEGER, Amount MONEY,"
                         " DoctorID CITEXT, RoomID CITEXT, RequestDate DATETIME, Classification TEXT,"
                         " swfin TEXT DEFAULT 'X', isResultOngoing TEXT, RadTech CITEXT, ExamDate TEXT, By CITEXT,"
                         " CancelReason TEXT%1, PRIMARY KEY (RequestNum, RevenueID))")
              .arg(films));
    d.createIndex("RADIOLOGY..tbRequestMaster", "ix_tbRequestMaster_Slip", "RefNum, Code");
    d.createIndex("RADIOLOGY..tbRequestMaster", "ix_tbRequestMaster_Patient", "HospNum");

    const QString results = QStringLiteral("RADIOLOGY..tbResultMaster");
    d.ddl(QStringLiteral("CREATE TABLE %1 ("
                         " ResultID IDENTITY, RequestNum CITEXT NOT NULL, RevenueID CITEXT NOT NULL, ItemCode CITEXT,"
                         " HospNum CITEXT NOT NULL, ResultDate DATETIME, isReleased TEXT, ReleasedDate DATETIME,"
                         " VerifyByID CITEXT, RelRequests TEXT, Findings TEXT)")
              .arg(results));
    resultColumns(d, results);
    d.createIndex(results, "ix_tbResultMaster_Revenue", "RequestNum, RevenueID");

    historyTable(d, QStringLiteral("RADIOLOGY..tbResultMasterHistory"));
    addColumn(d, QStringLiteral("RADIOLOGY..tbResultMasterHistory"), "RevenueID", "CITEXT");
}

// A structured form's findings as they were signed, kept with each version
// beside its text: an amended form never loses what was verified first.
void radiologyVersionFindings(Database& d)
{
    for (const char* t : {"tbXrResultHistory", "tbCTResultHistory", "tbUltraResultHistory", "tbMRIResultHistory",
                          "tbMAMMOResultHistory", "tbOBResultHistory", "tbNucResultHistory", "tbResultMasterHistory"}) {
        const QString table = QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(t));
        addColumn(d, table, "FormCode", "CITEXT");
        addColumn(d, table, "FormValues", "TEXT");
    }
}

void nuclearResultEntry(Database& d)
{
    resultColumns(d, QStringLiteral("NUCLEAR..tbNucLogBook"));
}

// Opening a request reads the section's last control number; before the
// section's first drawn number that is the largest stored one, found at once.
void controlNumberIndex(Database& d, const QString& table)
{
    d.createIndex(table, QStringLiteral("ix_%1_ControlNum").arg(table.section(QStringLiteral(".."), 1)),
                  QStringLiteral("ControlNum"));
}

void radiologyControlNumbers(Database& d)
{
    for (const char* t : kResultTables)
        controlNumberIndex(d, QLatin1String(t));
    controlNumberIndex(d, QStringLiteral("RADIOLOGY..tbResultMaster"));
}

void nuclearControlNumbers(Database& d)
{
    controlNumberIndex(d, QStringLiteral("NUCLEAR..tbNucLogBook"));
}

} // namespace

void registerResultEntrySchema()
{
    db::Migrations::add(
        {"RADIOLOGY", 15, "result entry: result rows, versions, result tables, equipment", radiologyResultEntry});
    db::Migrations::add({"NUCLEAR", 5, "result entry: the nuclear result row", nuclearResultEntry});
    db::Migrations::add(
        {"RADIOLOGY", 19, "file numbers: one patient per number of a series", radiologyUniqueFileNumbers});
    db::Migrations::add({"RADIOLOGY", 89, "the master request and result tables shared by revenues",
                         radiologyMasterTables});
    db::Migrations::add({"RADIOLOGY", 100, "result versions: a structured form's findings as signed",
                         radiologyVersionFindings});
    db::Migrations::add({"RADIOLOGY", 170, "result control numbers: the largest found at once",
                         radiologyControlNumbers});
    db::Migrations::add({"NUCLEAR", 170, "result control numbers: the largest found at once", nuclearControlNumbers});
}

} // namespace talvir::server
