#pragma once
#include "platform/reports/definition.h"
#include "platform/reports/document.h"
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

namespace talvir::db {
class Database;
}

namespace talvir::reports {

class Report;
class ReportSection;

// One data source of an opened report and the database its "..table" and
// "..procedure" names are read from. Re-pointing a table changes only that.
struct ReportTable {
    QString name;
    QString database;
    ReportSection* section = nullptr; // the report or subreport it belongs to
};

// The values one report or subreport is filled with: its parameter fields,
// its two report texts and its tables. Changing any of them makes the report
// read its data and lay itself out again on the next output.
class ReportSection {
  public:
    const SectionDef& definition() const { return *def_; }
    QString name() const { return def_->name; }
    // The report file this belongs to, for messages.
    QString fileName() const;

    // Parameter fields in the report's order.
    int parameterCount() const { return static_cast<int>(def_->parameters.size()); }
    const ParameterDef& parameter(int i) const { return def_->parameters.at(static_cast<size_t>(i)); }
    int parameterIndex(const QString& name) const { return def_->parameterIndex(name); }
    // A value is the field's current value; a field never given one reads as null.
    void setParameterValue(int i, const QVariant& value);
    // By name, whatever its case; a name the report does not declare is
    // passed over, so a caller may offer every value it knows.
    void setParameterValue(const QString& name, const QVariant& value)
    {
        if (const int i = parameterIndex(name); i >= 0)
            setParameterValue(i, value);
    }
    std::optional<QVariant> parameterValue(int i) const;

    // The two report-level texts: 0 the hospital's name, 1 its address.
    void setText(int i, const QString& text);
    QString text(int i) const { return i == 0 ? texts_[0] : i == 1 ? texts_[1] : QString(); }

    std::vector<ReportTable>& tables() { return tables_; }
    const std::vector<ReportTable>& tables() const { return tables_; }
    // Points one table at a hospital database; throws ReportError for a name
    // that is not one of them.
    void setTableDatabase(ReportTable& table, const QString& database);

  private:
    friend class Report;
    ReportSection(Report* owner, const SectionDef* def);
    Report* owner_;
    const SectionDef* def_;
    std::vector<std::optional<QVariant>> values_;
    QString texts_[2];
    std::vector<ReportTable> tables_;
};

// An opened report file: its definition, the values it is filled with, its
// subreports, and, once asked for, its pages. It reads its data through the
// connection it was opened with; it holds no log-on of its own.
class Report : public ReportSection {
  public:
    // Opens and checks the file. Throws ReportError.
    static std::shared_ptr<Report> open(const QString& path, db::Database& db);
    static std::shared_ptr<Report> fromDefinition(std::shared_ptr<const Definition> def, db::Database& db);
    ~Report();

    const Definition& reportDefinition() const { return *def_; }
    db::Database& database() const { return db_; }

    // The named subreport; throws ReportError when the report has none of that name.
    ReportSection& subreport(const QString& name);
    const ReportSection* findSubreport(const QString& name) const;

    // Reads the data and lays the report out, once; later calls return the
    // same pages until a value changes. Throws ReportError (a database
    // failure is reported as one, naming the data source).
    const Document& document();
    void invalidate() { document_.reset(); }

  private:
    Report(std::shared_ptr<const Definition> def, db::Database& db);
    std::shared_ptr<const Definition> def_;
    db::Database& db_;
    std::map<QString, std::unique_ptr<ReportSection>> subreports_; // by lower-case name
    std::unique_ptr<Document> document_;
};

// Rewrites "..name" (a name without its database) to "<database>..name",
// outside string literals. Other names are left as written.
QString qualifyNames(const QString& sql, const QString& database);

} // namespace talvir::reports
