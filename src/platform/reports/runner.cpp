/*
 * Finds a report file, opens it and fills its sections with databases and parameter values.
 * openReportFile turns the given path into that of an existing file before the report is loaded.
 * The caller then passes the report, or one of its subreports, to logOnTables and fillParameters,
 * which work through the section's setters and so discard pages laid out earlier.
 */
#include "platform/reports/runner.h"
#include "platform/base/text.h"
#include "platform/ui/ui.h"
#include <QDir>
#include <QFileInfo>

namespace talvir::reports {

namespace {
QString normalise(const QString& path)
{
    QString p = path.trimmed();
    p.replace(u'\\', u'/');
    // One pass can leave doubles behind: "////" becomes "//" and only then "/".
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    return p;
}
} // namespace

QString resolveReportPath(const QString& path)
{
    const QString p = normalise(path);
    if (p.isEmpty())
        return {};
    // A path that exists as written is returned without listing directories.
    if (QFileInfo(p).isFile())
        return p;
    // Walk the path, matching each part without regard to case.
    const QStringList parts = p.split(u'/');
    QString current = p.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == u'.')
            continue;
        QDir dir(current);
        QString match;
        // An exact name wins over one that differs in case, and this test also lets ".." through,
        // which the listing leaves out. Thus "Reports\Daily.rep" can find reports/daily.rep under
        // the current directory.
        if (QFileInfo::exists(dir.filePath(part))) {
            match = part;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    match = e;
                    break;
                }
        }
        if (match.isEmpty())
            return {};
        current = dir.filePath(match);
    }
    // A path that ends at a directory counts as not found.
    return QFileInfo(current).isFile() ? current : QString();
}

bool fileExists(const QString& path)
{
    return !resolveReportPath(path).isEmpty();
}

QString missingFileMessage(const QString& path)
{
    return QStringLiteral("The file ") + path + QStringLiteral(" does not exist. Please inform Technical Support.");
}

QString missingFileTitle()
{
    return ui::appTitle() + QStringLiteral(" %1.%2").arg(TALVIR_VERSION_MAJOR).arg(TALVIR_VERSION_MINOR);
}

std::shared_ptr<Report> openReportFile(const QString& path, db::Database& db)
{
    const QString file = resolveReportPath(path);
    // The error carries the path as the caller gave it, not the normalised form.
    if (file.isEmpty())
        throw MissingReportFile(path, 0, missingFileMessage(path));
    return Report::open(file, db);
}

// Covers the section's own tables only; a subreport needs its own call.
void logOnTables(ReportSection& section, const QString& database)
{
    for (ReportTable& t : section.tables())
        section.setTableDatabase(t, database);
}

// Values are matched by position. With 3 parameters and 2 values the third parameter keeps what it
// had, and surplus values are ignored. A bad date throws midway, with the earlier values already
// set.
void fillParameters(ReportSection& section, const QVariantList& values, bool convertDates)
{
    const int n = qMin(section.parameterCount(), static_cast<int>(values.size()));
    for (int i = 0; i < n; ++i) {
        QVariant v = values[i];
        const ParamType type = section.parameter(i).type;
        if (convertDates && (type == ParamType::Date || type == ParamType::DateTime) &&
            v.typeId() != QMetaType::QDateTime && v.typeId() != QMetaType::QDate) {
            const QDateTime d = text::parseDate(v.toString());
            if (!d.isValid())
                throw ReportError(section.fileName(), 0,
                                  QStringLiteral("the value \"%1\" of the parameter \"%2\" is not a date")
                                      .arg(v.toString(), section.parameter(i).name));
            // A Date parameter drops the time of day, a DateTime keeps it.
            v = type == ParamType::Date ? QVariant(d.date()) : QVariant(d);
        }
        section.setParameterValue(i, v);
    }
}

} // namespace talvir::reports
