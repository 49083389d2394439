#pragma once
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

// The report definition: what one .rpt file of ours declares. The file is
// XML (docs/reports.md describes it with a worked example); this header holds
// the parsed, checked form the renderer works from.
namespace talvir::reports {

// A report that cannot be opened, read or laid out. The message names the
// file and, when the fault is in the file, its line.
class ReportError : public std::runtime_error {
  public:
    ReportError(QString file, int line, QString message);
    const QString& file() const { return file_; }
    int line() const { return line_; }
    const QString& message() const { return message_; }
    // "<file>, line <n>: <message>", or "<file>: <message>" without a line.
    QString text() const;

  private:
    QString file_;
    int line_ = 0;
    QString message_;
};

// The report file is not there; its message is the one callers show.
class MissingReportFile : public ReportError {
  public:
    using ReportError::ReportError;
};

// The value types of parameter fields. The engine the reports were first
// written for numbered date 10 and date-time 16; callers only ever ask
// whether a field is one of those two.
enum class ParamType { String, Number, Date, DateTime, Boolean };
QString paramTypeName(ParamType type);

struct ParameterDef {
    QString name;
    ParamType type = ParamType::String;
    int line = 0;
};

// A reference inside a text template, written in braces:
//   {Column}              column of the current row of the detail data
//   {Data.Column}         column of the first row of the named data source
//   {?Parameter}          a parameter value
//   {@HospitalName}       report texts and page values (see SpecialValue)
//   {sum(Column)} {count()}  totals over the group, or the report
// Each may carry a format after a bar: {Amount|#####.00}.
enum class SpecialValue { HospitalName, HospitalAddress, PageNumber, TotalPages, PrintDate, RecordNumber };
enum class FormatKind { None, Number, Date };

struct Placeholder {
    enum class Kind { Column, DataColumn, Parameter, Special, Sum, Count };
    Kind kind = Kind::Column;
    QString data; // DataColumn: the data source
    QString name; // column or parameter name
    SpecialValue special = SpecialValue::HospitalName;
    QString format;
    FormatKind formatKind = FormatKind::None;
};

struct Segment {
    QString literal; // used when !isPlaceholder
    bool isPlaceholder = false;
    Placeholder placeholder;
};

// Which kind of pattern a format is, or nullopt when it is neither a number
// pattern ("#####.00", "0.00", "#,##0") nor a date pattern ("mm/dd/yyyy",
// "hh:nn AM/PM") nor one of the named formats.
std::optional<FormatKind> classifyFormat(const QString& pattern);

struct FontDef {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// One printed object of a band. Positions and sizes are millimetres from the
// band's top left corner; pen widths are points.
struct ElementDef {
    enum class Kind { Text, Line, Box, Subreport };
    Kind kind = Kind::Text;
    QRectF rect; // Line: from rect.topLeft() to rect.bottomRight()
    std::vector<Segment> text;
    Qt::Alignment align = Qt::AlignLeft;
    FontDef font;
    bool grow = false; // wraps inside its width; the band grows to fit
    double penWidth = 0.5;
    QString subreport;
    // Text only: printed only while the named parameter holds a value (when)
    // or only while it holds none (unless); a false or empty value is none.
    QString when;
    QString unless;
    int line = 0;
};

struct BandDef {
    bool present = false;
    double height = 0; // millimetres, before growing
    std::vector<ElementDef> elements;
    int line = 0;
};

struct GroupDef {
    QString column; // the rows are grouped while this column keeps its value
    BandDef header;
    BandDef footer;
    int line = 0;
};

struct LayoutDef {
    BandDef reportHeader, pageHeader, detail, reportFooter, pageFooter;
    std::vector<GroupDef> groups; // outermost first
    QString detailData;           // the data source whose rows the detail band prints; empty: once
};

// A data source: a query over the hospital databases or a stored procedure.
// Parameters are bound by name ({?Name} in the SQL text), never spliced.
struct DataSourceDef {
    enum class Kind { Query, Procedure };
    Kind kind = Kind::Query;
    QString name;
    QString database = QStringLiteral("RADIOLOGY"); // where "..table" names read from
    QString sql;                                    // Query: "?" placeholders in order of sqlParams
    QStringList sqlParams;                          // Query: parameter names bound, in order
    QString procedure;                              // Procedure: "..spName" or "DB..spName"
    struct Arg {
        bool isParam = false;
        QString value; // parameter name or literal text
    };
    std::vector<Arg> args;
    int line = 0;
};

// A report or one of its named subreports: parameters, data and layout.
struct SectionDef {
    QString name;
    std::vector<ParameterDef> parameters;
    std::vector<DataSourceDef> data;
    LayoutDef layout;
    FontDef font;
    int line = 0;

    int parameterIndex(const QString& name) const; // -1 when absent; case-blind
    const DataSourceDef* dataSource(const QString& name) const;
};

struct PageDef {
    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10); // millimetres
    QSizeF sizeMm() const;                         // oriented
};

struct Definition : SectionDef {
    QString fileName; // as opened, for messages
    QString title;
    PageDef page;
    std::vector<SectionDef> subreports;

    const SectionDef* subreport(const QString& name) const; // case-blind
};

// Reads and checks a definition. Throws ReportError naming the file and line.
std::shared_ptr<const Definition> loadDefinition(const QString& path);
std::shared_ptr<const Definition> parseDefinition(const QByteArray& xml, const QString& fileName);

} // namespace talvir::reports
