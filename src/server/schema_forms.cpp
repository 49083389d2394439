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

} // namespace

void registerFormsSchema()
{
    Migrations::add({"RADIOLOGY", 44, "the positional store of the structured report forms", radiologyResultTables});
}

void registerForms()
{
    registerFormsSchema();
}

} // namespace talvir::server
