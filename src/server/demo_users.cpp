#include "platform/db/database.h"
#include "platform/devices/simulatedfingerprint.h"
#include "server/accounts.h"
#include "server/users.h"

namespace talvir::server {

using db::Database;

namespace {

// The feature rights the main window and the report browser apply, by code.
void rightsCatalogue(Database& d)
{
    const char* const items[] = {"Assessment Entry",
                                 "Out-Patient Request Entry",
                                 "In-Patient Request Entry",
                                 "Result Entry",
                                 nullptr,
                                 "Verify Results",
                                 "Film Folder Borrow/Return",
                                 nullptr,
                                 "Census Reports",
                                 "Radiology Reports",
                                 "Build Films",
                                 "Build Examinations",
                                 "Build Interpretations",
                                 "Default Radiologist",
                                 "Request Cancellation",
                                 "Film Adjustment",
                                 "Film Waste",
                                 "Walk-in Master File",
                                 "Charge Slip Duplicate",
                                 "Charge Slip Verification",
                                 "Patient's Ledger",
                                 "File Numbers Inquiry",
                                 "In-Patient Census",
                                 "User Logs",
                                 "Nurse Requests",
                                 "Pharmacy Request",
                                 "CSR Request",
                                 "Receivable Entry",
                                 "Assessment Status",
                                 "Request Status",
                                 "Financial Reports",
                                 "Appointments",
                                 "Build Turn Around Time",
                                 "Tag Radiologist",
                                 "Cancel Result",
                                 "All Previous Results",
                                 "Print Requests",
                                 "Build File",
                                 "Dictionary Maintenance"};
    int code = 0;
    for (const char* description : items) {
        ++code;
        // Codes 5 and 8 grant nothing: kept, inactive, so that no new item takes them.
        d.exec("INSERT INTO RADIOLOGY..tbDuvidAdovSettings (ItemID, Description, Status) VALUES (?, ?, ?)",
               {code, description ? QString::fromLatin1(description) : QStringLiteral("Unused right %1").arg(code),
                description ? "A" : "I"});
    }
}

void sections(Database& d)
{
    const char* const list[][3] = {
        {"1", "CT-SCAN", "23"},     {"2", "X-RAY", "11"},         {"3", "ULTRASOUND", "13"},      {"4", "MRI", "13"},
        {"5", "MAMMOGRAPHY", "13"}, {"6", "OB ULTRASOUND", "13"}, {"7", "NUCLEAR MEDICINE", "13"}};
    for (const auto& s : list)
        d.exec("INSERT INTO RADIOLOGY..tbRadioSection (RadioSectionID, RadioSection, departmentID, Status)"
               " VALUES (?, ?, ?, 'A')",
               {s[0], s[1], s[2]});
}

void positions(Database& d)
{
    const char* const list[][2] = {{"E1001", "SYSTEM ADMINISTRATOR"}, {"E1002", "X-RAY CLERK"},
                                   {"E1003", "CT TECHNOLOGIST"},      {"E1004", "RADIOLOGIST"},
                                   {"E1005", "SONOLOGIST"},           {"E1006", "CASHIER"},
                                   {"E1007", "FILM ROOM STAFF"}};
    for (const auto& p : list)
        d.exec("UPDATE PASSWORD..tbEmployeeLogin SET Position = ? WHERE EmployeeID = ?", {p[1], p[0]});
}

// The two verifying doctors have fingers enrolled for the simulated reader.
void fingerprints(Database& d)
{
    const char* const list[][2] = {{"E1004", "RI"}, {"E1004", "LI"}, {"E1005", "RT"}};
    for (const auto& f : list)
        d.exec("INSERT INTO RADIOLOGY..tbFingerPrint (Empnum, Finger, FingerPrint, EnrolledBy, EnrolledDate)"
               " VALUES (?, ?, ?, 'E1001', ?)",
               {f[0], f[1],
                devices::SimulatedFingerprintReader::templateOf(QString::fromLatin1(f[0]), QString::fromLatin1(f[1])),
                d.serverNow().addDays(-30)});
}

} // namespace

void createUsersDemo(Database& d, int passwordIterations)
{
    rightsCatalogue(d);
    sections(d);
    positions(d);
    fingerprints(d);
    // The demo's hospital password "demo", hashed beforehand so that a first
    // start computes nothing; tests ask for cheap hashes of their own.
    if (passwordIterations > 0)
        setHospitalPassword(d, QStringLiteral("demo"), passwordIterations);
    else
        setHospitalPasswordHash(d, {QStringLiteral("7pocrB8E9N/CYOlBN6wtVtfCvKMP3JFoqslZJ9s5u6A="),
                                    QStringLiteral("yjYECQNy9lbUnkoyMnjhIw=="), defaultPasswordIterations});
}

} // namespace talvir::server
