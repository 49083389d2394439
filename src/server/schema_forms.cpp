#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// The stores of the structured report forms. The positional store keeps one
// row per request and section: the values by their number in the columns
// Result1 to Result<kResultColumns>, which the forms' printed reports read by
// name, with the header the engine needs to tell whose values they are.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// The widest member form stores 182 values; the rest is room for the members
// still to be described.
constexpr int kResultColumns = 200;

void radiologyResultTables(Database& d)
{
    // FormCode: the form whose values the row holds (another form on the
    // same request loads none of them). SaveCount: raised by every save, so
    // that a save of a window that opened an older row is refused. UserID:
    // who first saved the row; SavedBy and SavedAt: the last save.
    QString columns;
    for (int i = 1; i <= kResultColumns; ++i)
        columns += QStringLiteral(", Result%1 TEXT").arg(i);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbResultTables (Requestnum CITEXT NOT NULL, Revenueid CITEXT NOT NULL,"
                         " UserID CITEXT, FormCode CITEXT, SaveCount INTEGER NOT NULL DEFAULT 0, SavedBy CITEXT,"
                         " SavedAt DATETIME%1, PRIMARY KEY (Requestnum, Revenueid))")
              .arg(columns));
}

// The generic ultrasound results store of the older forms: one row per
// request and section code, the save's header and the values by position
// (Value1 to Value150). FormCode and SaveCount as in the positional store;
// UserID is who first saved the row, SavedBy and SavedAt the last save.
void radiologyHResults(Database& d)
{
    QString values;
    for (int k = 1; k <= 150; ++k)
        values += QStringLiteral(", Value%1 TEXT").arg(k);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbRadioHResult (RequestNum CITEXT NOT NULL, SectionCode CITEXT NOT"
                         " NULL, SectionNumber TEXT, HospNum CITEXT, IdNum CITEXT, ExamCode CITEXT, DoctorID CITEXT,"
                         " SONOLOGISTID CITEXT, SONOLOGIST TEXT, CoSonologistID CITEXT, CoSonologist TEXT, ExamDate"
                         " DATETIME, EncodeDate DATETIME, ResultDate DATETIME, UserID CITEXT, SavedBy CITEXT, SavedAt"
                         " DATETIME, Remarks TEXT, Interpretation TEXT, FormCode CITEXT, SaveCount INTEGER NOT NULL"
                         " DEFAULT 0%1, PRIMARY KEY (RequestNum, SectionCode))")
              .arg(values));
}

} // namespace

void registerFormsSchema()
{
    Migrations::add({"RADIOLOGY", 44, "the positional store of the structured report forms", radiologyResultTables});
    Migrations::add({"RADIOLOGY", 45, "the generic ultrasound results store of the older structured forms",
                     radiologyHResults});
}

void registerForms()
{
    registerFormsSchema();
    registerFormsProcedures();
    registerFormStores();
}

} // namespace talvir::server
