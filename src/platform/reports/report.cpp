/*
 * Holds the values a report is filled with and builds its pages when they are asked for. The
 * report is itself a section, and its subreports are further sections that point back to it. A
 * setter on one of them drops the pages cached in the owning report, and document() lays them out
 * again on the next call.
 */
#include "platform/reports/report.h"
#include "platform/db/database.h"
#include "platform/db/sqlnames.h"
#include "platform/reports/layout.h"

namespace talvir::reports {

// The tables keep a pointer to this section, so it must stay at its address. The definition is
// borrowed from the one the report holds.
ReportSection::ReportSection(Report* owner, const SectionDef* def) : owner_(owner), def_(def)
{
    values_.resize(def->parameters.size());
    for (const auto& d : def->data)
        tables_.push_back({d.name, d.database, this});
}

QString ReportSection::fileName() const
{
    return owner_->reportDefinition().fileName;
}

void ReportSection::setParameterValue(int i, const QVariant& value)
{
    // at() throws std::out_of_range for a bad index, unlike the setter by name, which ignores an
    // unknown name.
    values_.at(static_cast<size_t>(i)) = value;
    owner_->invalidate();
}

std::optional<QVariant> ReportSection::parameterValue(int i) const
{
    return values_.at(static_cast<size_t>(i));
}

void ReportSection::setText(int i, const QString& text)
{
    if (i == 0 || i == 1)
        texts_[i] = text;
    owner_->invalidate();
}

void ReportSection::setTableDatabase(ReportTable& table, const QString& database)
{
    // The lookup comes before the change, so an unknown name leaves the table and the cached pages
    // as they were.
    const db::DatabaseMapping* m = db::findDatabase(database.trimmed());
    if (!m)
        throw ReportError(owner_->fileName(), 0,
                          QStringLiteral("the table \"%1\" cannot be pointed at \"%2\": there is no such database")
                              .arg(table.name, database));
    table.database = m->name;
    owner_->invalidate();
}

// The base is built before def_, so def.get() is read before the pointer is moved away.
Report::Report(std::shared_ptr<const Definition> def, db::Database& db)
    : ReportSection(this, def.get()), def_(std::move(def)), db_(db)
{
    for (const auto& s : def_->subreports)
        subreports_[s.name.toLower()].reset(new ReportSection(this, &s));
}

Report::~Report() = default;

std::shared_ptr<Report> Report::fromDefinition(std::shared_ptr<const Definition> def, db::Database& db)
{
    return std::shared_ptr<Report>(new Report(std::move(def), db));
}

std::shared_ptr<Report> Report::open(const QString& path, db::Database& db)
{
    return fromDefinition(loadDefinition(path), db);
}

ReportSection& Report::subreport(const QString& name)
{
    auto it = subreports_.find(name.toLower());
    if (it == subreports_.end())
        throw ReportError(fileName(), 0, QStringLiteral("the report has no subreport \"%1\"").arg(name));
    return *it->second;
}

const ReportSection* Report::findSubreport(const QString& name) const
{
    auto it = subreports_.find(name.toLower());
    return it == subreports_.end() ? nullptr : it->second.get();
}

// If the layout throws, nothing is cached and the next call tries again. The returned reference
// ends with the next invalidate().
const Document& Report::document()
{
    if (!document_)
        document_ = std::make_unique<Document>(layoutReport(*this));
    return *document_;
}

QString qualifyNames(const QString& sql, const QString& database)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted text is copied unchanged. A doubled quote, as in 'it''s', closes and reopens at
        // once, so the state stays right.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        // With database "ris", "from ..orders" becomes "from ris..orders", while "a..orders"
        // already has its database and is kept.
        if (c == u'.' && i + 2 < sql.size() && sql[i + 1] == u'.' && (sql[i + 2].isLetter() || sql[i + 2] == u'_')) {
            const QChar before = i > 0 ? sql[i - 1] : QChar(u' ');
            if (!(before.isLetterOrNumber() || before == u'_' || before == u']' || before == u'.'))
                out += database;
        }
        out += c;
    }
    return out;
}

} // namespace talvir::reports
