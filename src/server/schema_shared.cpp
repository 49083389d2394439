#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// The spell-check dictionary: a word once, whatever its case, with the
// phonetic code the suggestions are grouped by.
void buildFileDictionary(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..Dictionary (word CITEXT NOT NULL, Soundex TEXT NOT NULL)");
    d.createIndex("BUILD_FILE..Dictionary", "ix_Dictionary_Word", "word", true);
    d.createIndex("BUILD_FILE..Dictionary", "ix_Dictionary_Soundex", "Soundex");
}

} // namespace

void registerSharedSchema()
{
    Migrations::add({"BUILD_FILE", 4, "spell-check dictionary", buildFileDictionary});
}

} // namespace talvir::server
