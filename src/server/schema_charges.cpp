#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What request entry writes and reads: the mark-up settings of the section
// setup, the requests of every section with what the clerk entered, each
// section's own request table (the worklist, result entry and the film room
// read them), the charge lines of a slip (the slip, the cashier and the
// ledger read them by slip and by visit), the doctors' fees, the brief
// history of an admission, the sections' file-number counters and the
// fixed holidays.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// The request tables of the sections, and the column that names who
// entered the request (mammography and nuclear medicine name it UserID).
struct RequestTable {
    const char* database;
    const char* table;
    const char* userColumn;
};
const RequestTable kRequestTables[] = {
    {"RADIOLOGY", "tbXRRequest", "By"},  {"RADIOLOGY", "tbCTRequest", "By"},       {"RADIOLOGY", "tbULRequest", "By"},
    {"RADIOLOGY", "tbMRIRequest", "By"}, {"RADIOLOGY", "tbMammoMaster", "UserID"}, {"RADIOLOGY", "tbOBULRequest", "By"},
};

void createRequestTable(Database& d, const QString& table, const QString& userColumn)
{
    // A request of the section: its slip (RefNum) and item (Code), the films
    // the clerk entered with it, who entered it, and what result entry and
    // the film room mark on it (swfin "X" open, "Y" result saved, "C"
    // cancelled; the user typing its result; the technologist; the exam date).
    QString films;
    for (int i = 1; i <= 8; ++i)
        films += QStringLiteral(", Film%1 INTEGER").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE %1 ("
                         " RequestNum CITEXT NOT NULL PRIMARY KEY, RefNum CITEXT, Code CITEXT, Description TEXT,"
                         " HospNum CITEXT NOT NULL, IdNum CITEXT, Quantity INTEGER, Amount MONEY, DoctorID CITEXT,"
                         " RoomID CITEXT, RequestDate DATETIME, Classification TEXT, swfin TEXT DEFAULT 'X',"
                         " isResultOngoing TEXT, RadTech CITEXT, ExamDate TEXT, %2 CITEXT, CancelReason TEXT%3)")
              .arg(table, userColumn, films));
    const QString name = table.section(QStringLiteral(".."), 1);
    // The status board and cancellation find a request by its slip and item.
    d.createIndex(table, QStringLiteral("ix_%1_Slip").arg(name), QStringLiteral("RefNum, Code"));
    d.createIndex(table, QStringLiteral("ix_%1_Patient").arg(name), QStringLiteral("HospNum"));
}

void radiologyCharges(Database& d)
{
    // The section's mark-ups: a rate and an operator per kind, the highest
    // mark-up limit's operator, the regular hours (From and To, "hh:mm:ss")
    // and the company mark-up percentage of company mode 1.
    for (const char* column :
         {"HMarkUpLimitOperator TEXT", "BeyondRegHrsMarkUp NUMERIC(18,6)", "BeyondRegHrsMarkUpOperator TEXT",
          "BeyondRegHrsFrom TEXT", "BeyondRegHrsTo TEXT", "Markup NUMERIC(18,6)", "MarkUpOperator TEXT",
          "PMarkUp NUMERIC(18,6)", "operator TEXT", "ERPatientMarkUp NUMERIC(18,6)", "ERPatientOperator TEXT",
          "HolidayMarkUp NUMERIC(18,6)", "HolidayOperator TEXT", "CompanyMarkup NUMERIC(18,6)"})
        d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbRadioSetup ADD COLUMN %1").arg(QLatin1String(column)));

    // The mark-up option of a section (kept by request entry, priced with
    // by receivable entry).
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioMarkUpOptions ("
          " DepartmentID CITEXT NOT NULL PRIMARY KEY, Markup NUMERIC(18,6), operator TEXT)");

    // What the clerk entered with each request.
    for (const char* column :
         {"Quantity INTEGER", "RoomID CITEXT", "DoctorName TEXT", "isPortable FLAG", "NurseRequestRef CITEXT",
          "Priority TEXT", "PriorityText TEXT", "Remarks TEXT", "Classification TEXT", "ContrastMedia TEXT",
          "Creatinine TEXT", "EKGMonitor TEXT", "PulseOximeter TEXT", "ParticularAttention TEXT", "RelevantData TEXT",
          "Precaution TEXT", "ImagingReason TEXT", "SurgicalHistory TEXT"})
        d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbRadiologyRequests ADD COLUMN %1").arg(QLatin1String(column)));

    for (const auto& t : kRequestTables)
        if (QLatin1String(t.database) == QLatin1String("RADIOLOGY"))
            createRequestTable(d, QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(t.table)),
                               QLatin1String(t.userColumn));

    // Every line charged under a slip: exams, doctors' fees and supplies, in
    // the order they were entered (ChargeID). SectionRevenueID is the section
    // the slip belongs to, RevenueID the line's own department. CancelDate
    // marks a line cancelled later.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioCharge ("
          " ChargeID IDENTITY, RefNum CITEXT NOT NULL, SectionRevenueID CITEXT NOT NULL, RevenueID CITEXT NOT NULL,"
          " PatientType TEXT, IdNum CITEXT, HospNum CITEXT, ItemID CITEXT, Description TEXT, Quantity INTEGER,"
          " Amount MONEY, DoctorID CITEXT, RoomID CITEXT, RequestNum CITEXT, Priority TEXT, PriorityText TEXT,"
          " UserID CITEXT, ChargeDate DATETIME, CancelDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioCharge", "ix_RadioCharge_Slip", "RefNum, SectionRevenueID");
    d.createIndex("RADIOLOGY..tbRadioCharge", "ix_RadioCharge_Visit", "IdNum, ChargeDate");
    d.createIndex("RADIOLOGY..tbRadioCharge", "ix_RadioCharge_Day", "SectionRevenueID, ChargeDate");

    // The doctors' fees charged with requests, for the doctors' statements.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioDoctorFee ("
          " FeeID IDENTITY, PatientType TEXT, RefNum CITEXT NOT NULL, IdNum CITEXT, DoctorID CITEXT NOT NULL,"
          " RevenueID CITEXT, Quantity INTEGER, Amount MONEY, UserID CITEXT, ChargeDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioDoctorFee", "ix_RadioDoctorFee_Doctor", "DoctorID, ChargeDate");
    d.createIndex("RADIOLOGY..tbRadioDoctorFee", "ix_RadioDoctorFee_Slip", "RefNum");

    // The brief clinical history of a visit, kept across its requests.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioBriefHistory ("
          " IdNum CITEXT NOT NULL PRIMARY KEY, ChiefComplaint TEXT, AdmDiagnosis TEXT, ImagingReason TEXT,"
          " SurgicalReason TEXT, UpdatedAt DATETIME)");

    // Each section's file-number series: the prefix and the last number given.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioFileNoSetup ("
          " RevenueID CITEXT NOT NULL PRIMARY KEY, FileNoPrefix TEXT, FileNumber BIGINT NOT NULL DEFAULT 0)");
}

void nuclearCharges(Database& d)
{
    createRequestTable(d, QStringLiteral("NUCLEAR..tbNucMaster"), QStringLiteral("UserID"));
}

void stationCharges(Database& d)
{
    // A ward request for a portable examination (at the bedside).
    d.ddl("ALTER TABLE STATION..tbNurseCommunicationFile ADD COLUMN isPortable FLAG DEFAULT 0");
}

void buildFileCharges(Database& d)
{
    // A fixed holiday falls on its month and day every year.
    d.ddl("ALTER TABLE BUILD_FILE..tbCoHolidays ADD COLUMN isFixed TEXT");
    // The room-class rates F and G, and H, the HMO rate.
    for (const char* t : {"tbCoXrayExam", "tbCoCTExam", "tbCoUltraExam", "tbCoNucExam"})
        for (const char* rate : {"RateF", "RateG", "RateH"})
            d.ddl(QStringLiteral("ALTER TABLE BUILD_FILE..%1 ADD COLUMN %2 MONEY")
                      .arg(QLatin1String(t), QLatin1String(rate)));
}

// The lines cancelled in some days, for the income report of the
// cancellations: a section's few cancelled lines by their cancel date, not
// its ten years of lines.
void radiologyCancelledCharges(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadioCharge", "ix_RadioCharge_Cancelled", "SectionRevenueID, CancelDate", false,
                  "CancelDate IS NOT NULL");
}

void billingCharges(Database& d)
{
    for (const char* rate : {"RateF", "RateG", "RateH"})
        d.ddl(QStringLiteral("ALTER TABLE BILLING..tbBillExamListing ADD COLUMN %1 MONEY").arg(QLatin1String(rate)));
}

} // namespace

void registerChargesSchema()
{
    Migrations::add({"RADIOLOGY", 11,
                     "mark-up settings, request details, section requests, charges, fees, history, file numbers",
                     radiologyCharges});
    Migrations::add({"RADIOLOGY", 190, "the cancelled charge lines of a section by their cancel date",
                     radiologyCancelledCharges});
    Migrations::add({"NUCLEAR", 4, "requests of nuclear medicine", nuclearCharges});
    Migrations::add({"STATION", 4, "portable ward requests", stationCharges});
    Migrations::add({"BUILD_FILE", 9, "fixed holidays and the rates F to H of the exams", buildFileCharges});
    Migrations::add({"BILLING", 5, "rates F to H of the billing-list exams", billingCharges});
}

} // namespace talvir::server
