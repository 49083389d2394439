#pragma once
#include <QString>
#include <QVariantList>

namespace talvir::server {

struct SectionTables;

// The result opener's statement of a section (spRadio_OpenResultRequest:
// the request as result entry opens it, its first result row and the visit's
// clinical history) with a caller's columns and joins after its own, none of
// them binding a value; and the values it binds for a request. A section's
// own opener answers what result entry opens beside what it adds, in one
// statement.
QString resultOpenerSql(const SectionTables& s, const QString& alsoColumns = {}, const QString& alsoJoins = {});
QVariantList resultOpenerValues(const SectionTables& s, const QString& requestNum);

} // namespace talvir::server
