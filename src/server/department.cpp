#include "platform/db/database.h"
#include "server/bootstrap.h"
#include "server/sectiontables.h"

// The rows every department starts with, whether a real one or the demo: the
// module's own reference data. Patients, requests, doctors, exams, prices and
// users are the department's (or the demo's) and are not made here.

namespace talvir::server {

using db::Database;

namespace {

// The seven sections by their section codes: their revenue ids, names and
// departments. Numbers, request tables and revenue-code columns are the
// section tables' (sectiontables.h).
struct ReferenceSection {
    const char* code;
    const char* revenueId;
    const char* name;
    const char* department;
};

const ReferenceSection kReferenceSections[] = {
    {"XRAY", "XR", "X-RAY", "11"},
    {"CTSCAN", "CT", "CT-SCAN", "23"},
    {"ULTRA", "US", "ULTRASOUND", "13"},
    {"MRI", "MR", "MRI", "13"},
    {"MAMMO", "MM", "MAMMOGRAPHY", "13"},
    {"OBULTRA", "WC", "OB ULTRASOUND", "13"},
    {"NUCLEAR", "NU", "NUCLEAR MEDICINE", "13"},
};

// The doctors' fee codes every section charges fees under: the line kind
// of the entry grids is read from the code (inpatientsave.h).
const char* const kFeeCodes[][2] = {
    {"MD", "PROFESSIONAL FEE"},
    {"RD", "READER'S FEE"},
    {"RS", "RESIDENT'S FEE"},
    {"SN", "SONOLOGIST'S FEE"},
};

// The feature rights the program checks, by code: the main window and the
// report browser apply them, the procedures ask them where data is written.
const char* const kRights[] = {"Assessment Entry",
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
                               "Dictionary Maintenance",
                               "Cancel Billed Charges"};

void rightsCatalogue(Database& d)
{
    int code = 0;
    for (const char* description : kRights) {
        ++code;
        // Codes 5 and 8 grant nothing: kept, inactive, so that no new item takes them.
        d.exec("INSERT INTO RADIOLOGY..tbDuvidAdovSettings (ItemID, Description, Status) VALUES (?, ?, ?)",
               {code, description ? QString::fromLatin1(description) : QStringLiteral("Unused right %1").arg(code),
                description ? "A" : "I"});
    }
}

void revenueCode(Database& d, const QString& section, const QString& code, const QString& name, const QString& location)
{
    const bool supplies = !location.isEmpty();
    d.exec("INSERT INTO BUILD_FILE..tbCoRevenueCode (RevenueID, SectionRevenueID, Revenue, WithItems, AccountCode,"
           " GroupCode, SearchInventory, LocationID, CashCommunication, InvCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
           {code, section, name, supplies ? "Y" : "N", QStringLiteral("4100-") + code, section, supplies ? 1 : 0,
            location, QString()});
}

void sections(Database& d)
{
    QStringList columns, ids;
    for (const auto& s : kReferenceSections) {
        const SectionTables* tables = sectionOfCode(QLatin1String(s.code));
        columns << QLatin1String(tables->revenueColumn);
        ids << QLatin1String(s.revenueId);
    }
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbradiorevenuecodes (%1) VALUES (%2)")
               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
           QVariantList(ids.begin(), ids.end()));

    for (const auto& s : kReferenceSections) {
        const SectionTables* tables = sectionOfCode(QLatin1String(s.code));
        const QString requestTable = QString::fromLatin1(tables->requestTable).section(QStringLiteral(".."), 1);
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum, Active,"
               " RequestTableName) VALUES (?, ?, ?, ?, '1', ?)",
               {s.revenueId, s.name, tables->number, s.department, requestTable});
        // The section's department codes: its exams, its supplies (issued
        // from central supply) and the doctors' fees.
        const QString id = QLatin1String(s.revenueId);
        revenueCode(d, id, id, QLatin1String(s.name), QString());
        revenueCode(d, id, id + u'S', QLatin1String(s.name) + QStringLiteral(" SUPPLIES"), QStringLiteral("CSR"));
        for (const auto& fee : kFeeCodes)
            revenueCode(d, id, QLatin1String(fee[0]), QLatin1String(fee[1]), QString());
        // What the setup editor shows for a section without a setup row, as
        // its Save would write it, with the regular hours of a day shift:
        // cash basis "OPD Rate", no mark-ups, PACS off, company "Rate H",
        // file numbers across all sections, the result font Courier New 12.
        d.exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, CashBasis, Markup, PMarkUp, BeyondRegHrsMarkUp,"
               " HighestMarkUpLimit, ERPatientMarkUp, HolidayMarkUp, PAcs, company, FileNoSetup, ResultFont,"
               " ResultFontSize, AutoLockTime, BeyondRegHrsFrom, BeyondRegHrsTo)"
               " VALUES (?, '2', 0, 0, 0, 0, 0, 0, 0, '3', 0, 'Courier New', '12', '1', '07:00:00', '19:00:00')",
               {s.revenueId});
    }
    // The sections an employee is said to belong to, in the order of their
    // numbers (the rights editor lists them as the table returns them).
    for (const char* number : {"1", "2", "3", "4", "5", "6", "7"})
        for (const auto& s : kReferenceSections)
            if (QLatin1String(sectionOfCode(QLatin1String(s.code))->number) == QLatin1String(number))
                d.exec("INSERT INTO RADIOLOGY..tbRadioSection (RadioSectionID, RadioSection, departmentID, Status)"
                       " VALUES (?, ?, ?, 'A')",
                       {number, s.name, s.department});
}

} // namespace

void createReferenceData(Database& d)
{
    sections(d);
    rightsCatalogue(d);
}

QString everyRight(Database& d)
{
    QString rights;
    for (const db::Row& r : d.query(
             QStringLiteral("SELECT ItemID FROM RADIOLOGY..tbDuvidAdovSettings WHERE Status = 'A' ORDER BY ItemID")))
        rights += u'|' + r.text(QStringLiteral("ItemID"));
    return rights;
}

QList<int> departmentsOfSections()
{
    QList<int> departments;
    for (const auto& s : kReferenceSections)
        if (!departments.contains(QString::fromLatin1(s.department).toInt()))
            departments << QString::fromLatin1(s.department).toInt();
    return departments;
}

} // namespace talvir::server
