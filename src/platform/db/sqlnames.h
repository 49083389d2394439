#pragma once
#include <QString>
#include <QStringList>

namespace talvir::db {

enum class Backend { SQLite, PostgreSQL };

// The hospital's databases. SQL text names their tables the way the original
// server did, "RADIOLOGY..tbRadiologyRequests" or "Radiology.dbo.tbX"; the
// layer maps each name onto the backend: tables with the database's prefix
// in the one department file on SQLite, a schema per database on PostgreSQL. Names compare case-insensitively.
struct DatabaseMapping {
    QString name;        // upper case, as the original spelled it: "PATIENT_DATA"
    QString sqliteAlias; // schema on SQLite: "main", the department file, for all
    QString sqliteFile;  // file in the data folder holding it
    QString tablePrefix; // prefix of its tables in that file
    QString pgSchema;    // schema on PostgreSQL
};

const QList<DatabaseMapping>& hospitalDatabases();
const DatabaseMapping* findDatabase(const QString& name);

// Rewrites every "DB..object" and "DB.owner.object" whose DB is a hospital
// database into the backend's qualified name. String literals, quoted
// identifiers and comments are left untouched.
QString mapSqlNames(const QString& sql, Backend backend);

// Rewrites one qualified name ("BUILD_FILE..tbCoDoctor") as mapSqlNames does;
// a name without a database part is returned unchanged.
QString mapQualifiedName(const QString& name, Backend backend);

// Where a string literal, quoted name or comment that starts at i ends
// (one past it); -1 when none starts there.
int skipSqlLiteral(const QString& sql, int i);

// "?" placeholders outside literals, quoted names and comments as
// PostgreSQL's numbered ones: $1, $2, ...
QString numberPlaceholders(const QString& sql);

// Replaces whole words (compared without case) outside literals, quoted
// names and comments: the dialects' type words and operators.
QString replaceSqlWords(const QString& sql, const QList<QPair<QString, QString>>& words);

// "RADIOLOGY..Sp_RadioAccess", "Radiology.dbo.sp_radioaccess" -> "radiology.sp_radioaccess":
// the key under which procedures are registered and called.
QString procedureKey(const QString& name);

} // namespace talvir::db
