#pragma once
#include <QString>
#include <QStringList>

namespace talvir::db {
class Database;
}

namespace talvir::server {

// The tables each section keeps its master data in. Table and column names
// of the procedures come only from here, never from a caller's text.
struct SectionTables {
    const char* code;          // the section code the workstations use ("XRAY")
    const char* revenueColumn; // its column in RADIOLOGY..tbradiorevenuecodes
    const char* examTable;     // the exam master
    const char* examIdColumn;
    bool billingList; // the billing list holds several sections' exams, told apart by RevenueID
    const char* interpretationTable;
    const char* filmTable;
    const char* number;      // the section number the workstations use ("2")
    const char* resultTable; // the section's results
    const char* requestTable; // the section's own requests, with their films
    // Where the request and result tables are shared by several revenues
    // (the master tables): the revenue id that limits every statement to the
    // section's rows; nullptr where the tables are the section's own.
    const char* sharedByRevenue = nullptr;
};

// The section whose revenue id this is (read from RADIOLOGY..tbradiorevenuecodes);
// nullptr for an id no section has.
const SectionTables* sectionOfRevenue(db::Database& d, const QString& revenueId);
// The revenue id this department gives a section (empty when it has none).
QString revenueIdOfSection(db::Database& d, const SectionTables& section);
// The section of a section code; nullptr for an unknown code.
const SectionTables* sectionOfCode(const QString& code);
// The section of a section number ("1" to "7", "12" the revenue "NY" of the
// master tables); nullptr for another.
const SectionTables* sectionOfNumber(const QString& number);

// The request numbers of a "|"-joined batch (a number alone is a batch of
// one), blanks dropped, each once.
QStringList requestNumbersOf(const QString& joined);
// "RequestNum IN (?, ?, ...)", of the table alias when one is given, for the
// requests bound in their order: a batch is read or written in one statement.
QString requestNumberIn(const QStringList& requests, const QString& alias = {});

} // namespace talvir::server
