#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>

namespace talvir::server {

struct SectionTables;

// The result opener's statement of a section (spRadio_OpenResultRequest:
// the request as result entry opens it, its first result row and the visit's
// clinical history) with a caller's columns (binding no value) and joins
// after its own; and the values it binds for a request, the joins' values
// among them. A section's own opener answers what result entry opens beside
// what it adds, in one statement.
QString resultOpenerSql(const SectionTables& s, const QString& alsoColumns = {}, const QString& alsoJoins = {});
QVariantList resultOpenerValues(const SectionTables& s, const QString& requestNum,
                                const QVariantList& joinValues = {});

// The statement of each result section, made once: its table names are
// fixed, and opening a request would otherwise write a long statement anew.
class SectionStatements {
  public:
    explicit SectionStatements(const std::function<QString(const SectionTables&)>& make);
    const QString& of(const SectionTables& s) const { return made_.at(&s); }

  private:
    std::map<const SectionTables*, QString> made_;
};

} // namespace talvir::server
