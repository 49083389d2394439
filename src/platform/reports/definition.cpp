/*
 * Turns the XML text of a report into a checked, read-only Definition, or throws a ReportError at
 * the first fault met. loadDefinition reads the file and hands the bytes to parseDefinition, which
 * runs a Parser once. The parser walks the elements in a single pass, filling sections, data
 * sources and bands, and afterwards checks the references between them, since a name may be used
 * before it is declared. Lookups of parameters, data sources and subreports ignore case, both
 * while parsing and on the finished result.
 */
#include "platform/reports/definition.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

namespace talvir::reports {

// The base class is initialised before the members, so its text is built while file and message
// still hold their values; only then are they moved away.
ReportError::ReportError(QString file, int line, QString message)
    : std::runtime_error(QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(message).toStdString()),
      file_(std::move(file)), line_(line), message_(std::move(message))
{}

QString ReportError::text() const
{
    if (line_ > 0)
        return QStringLiteral("%1, line %2: %3").arg(file_).arg(line_).arg(message_);
    return QStringLiteral("%1: %2").arg(file_, message_);
}

QString paramTypeName(ParamType type)
{
    switch (type) {
    case ParamType::String:
        return QStringLiteral("string");
    case ParamType::Number:
        return QStringLiteral("number");
    case ParamType::Date:
        return QStringLiteral("date");
    case ParamType::DateTime:
        return QStringLiteral("datetime");
    case ParamType::Boolean:
        return QStringLiteral("boolean");
    }
    return {};
}

int SectionDef::parameterIndex(const QString& n) const
{
    // The index is the parameter's place in declaration order. The parser refuses names that
    // differ only in case, so at most one can match in a parsed section.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const DataSourceDef* SectionDef::dataSource(const QString& n) const
{
    // The pointer leads into the section's own vector: it is good only while the section lives and
    // nothing is added to data.
    for (const auto& d : data)
        if (d.name.compare(n, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

const SectionDef* Definition::subreport(const QString& n) const
{
    for (const auto& s : subreports)
        if (s.name.compare(n, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QSizeF PageDef::sizeMm() const
{
    // Page sizes are held upright and turned here: Letter is 215.9 by 279.4 mm in portrait and
    // 279.4 by 215.9 in landscape. A custom size given wider than high therefore becomes narrow
    // when landscape is asked for as well.
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

std::optional<FormatKind> classifyFormat(const QString& pattern)
{
    // Named formats must match as a whole, apart from case. They are tried first because their
    // letters would fail the character tests further down.
    static const QStringList numberNames = {"General Number", "Currency", "Fixed", "Standard", "Percent", "Scientific"};
    static const QStringList dateNames = {"General Date", "Long Date",   "Medium Date", "Short Date",
                                          "Long Time",    "Medium Time", "Short Time"};
    if (pattern.isEmpty())
        return FormatKind::None;
    for (const auto& n : numberNames)
        if (pattern.compare(n, Qt::CaseInsensitive) == 0)
            return FormatKind::Number;
    for (const auto& n : dateNames)
        if (pattern.compare(n, Qt::CaseInsensitive) == 0)
            return FormatKind::Date;

    // Drop literals ("quoted" and \x) and the AM/PM markers, then look at what is left.
    QString rest;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            // A quoted literal that is never closed makes the whole pattern unknown.
            const int end = pattern.indexOf(u'"', i + 1);
            if (end < 0)
                return std::nullopt;
            i = end;
        } else if (c == u'\\') {
            // Skips the escaped character, so that a letter or digit meant literally has no say in
            // the kind.
            ++i;
        } else {
            rest += c;
        }
    }
    // The A and P of these markers are not date letters; left in place they would make "hh:nn
    // AM/PM" an unknown format.
    for (const char* marker : {"AM/PM", "A/P", "AMPM"})
        rest.remove(QLatin1String(marker), Qt::CaseInsensitive);

    bool number = true, placeholder = false;
    for (const QChar c : rest) {
        if (c == u'0' || c == u'#')
            placeholder = true;
        else if (!QStringLiteral(".,%;-+()Ee $").contains(c))
            number = false;
    }
    // At least one 0 or # is required, because signs and punctuation alone say nothing. "#,##0.00"
    // is a number; "-" passes the character test but has no digit place, and fails the date test
    // below for want of a letter.
    if (number && placeholder)
        return FormatKind::Number;

    bool date = true, letter = false;
    for (const QChar c : rest) {
        if (QStringLiteral("dmyhnsqwtc").contains(c.toLower()))
            letter = true;
        else if (!QStringLiteral("/:-., ").contains(c))
            date = false;
    }
    // Likewise a date needs at least one date letter: "dd/mm/yyyy" qualifies. A pattern with
    // characters foreign to both kinds, such as "0 dd", has no kind, and the parser reports it as
    // an error.
    if (date && letter)
        return FormatKind::Date;
    return std::nullopt;
}

namespace {

// Good for one run only, since the reader moves forward through the text and cannot be rewound.
// Errors leave as exceptions, so no half-built definition gets out.
class Parser {
  public:
    Parser(const QByteArray& xml, QString fileName) : xml_(xml), file_(std::move(fileName)) {}

    std::shared_ptr<const Definition> run()
    {
        auto def = std::make_shared<Definition>();
        def->fileName = file_;
        if (!nextElement())
            fail(QStringLiteral("the file holds no report definition"));
        if (r_.name() != u"report")
            fail(QStringLiteral("the file must start with <report>, not <%1>").arg(r_.name()));
        def->line = line();
        attributes({"name", "title"});
        def->name = attr("name");
        def->title = attr("title");
        while (nextChild()) {
            const auto n = r_.name();
            // The subreport starts from the report's font as read so far; a <font> that comes
            // after it in the file no longer reaches it.
            if (n == u"page")
                readPage(def->page);
            else if (n == u"subreport")
                def->subreports.push_back(readSection(QStringLiteral("subreport"), def->font));
            else if (!readSectionPart(*def))
                unknownElement();
        }
        if (r_.hasError())
            xmlError();
        // The checks wait until the whole file is read, because layouts may come before the data
        // and parameters they name. The null second argument tells check that this section is a
        // subreport.
        for (auto& sub : def->subreports) {
            if (sub.name.isEmpty())
                failAt(sub.line, QStringLiteral("a subreport needs a name"));
            check(sub, nullptr);
        }
        // Each pair is compared once and the later one is blamed. "Items" and "items" clash, since
        // subreport() would find only the first of them.
        for (size_t i = 0; i < def->subreports.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (def->subreports[i].name.compare(def->subreports[j].name, Qt::CaseInsensitive) == 0)
                    failAt(def->subreports[i].line,
                           QStringLiteral("the subreport \"%1\" is defined twice").arg(def->subreports[i].name));
        check(*def, def.get());
        // Subreport bands are measured against the main page too, as they have no page of their
        // own. An upright Letter page with 10 mm above and below leaves 279.4 - 20 = 259.4 mm.
        const double printable = def->page.sizeMm().height() - def->page.margins.top() - def->page.margins.bottom();
        checkBandHeights(*def, printable);
        for (const auto& sub : def->subreports)
            checkBandHeights(sub, printable);
        return def;
    }

  private:
    [[noreturn]] void fail(const QString& message) { throw ReportError(file_, line(), message); }
    [[noreturn]] void failAt(int line, const QString& message) { throw ReportError(file_, line, message); }
    [[noreturn]] void xmlError() { failAt(static_cast<int>(r_.lineNumber()), r_.errorString()); }
    [[noreturn]] void unknownElement() { fail(QStringLiteral("unknown element <%1>").arg(r_.name())); }
    // The reader's present position, which moves on with the reading. Each definition stores it on
    // arriving at its start tag, so that later checks can still point there.
    int line() const { return static_cast<int>(r_.lineNumber()); }

    // A size on paper: a finite number of millimetres from 0 to two metres
    // ("inf" and "nan" read as numbers, and a band of either would lay out
    // page after page until memory runs out).
    static bool isSize(bool ok, double v) { return ok && std::isfinite(v) && v >= 0 && v <= 2000; }

    // A band taller than the printable page could never be placed: the
    // layout would start one page after another for it.
    void checkBandHeights(const SectionDef& s, double printable)
    {
        std::vector<const BandDef*> bands = {&s.layout.reportHeader, &s.layout.pageHeader, &s.layout.detail,
                                             &s.layout.reportFooter, &s.layout.pageFooter};
        for (const auto& g : s.layout.groups) {
            bands.push_back(&g.header);
            bands.push_back(&g.footer);
        }
        // Bands missing from the file are passed over by their present flag. A band exactly as
        // high as the printable area is accepted.
        for (const BandDef* b : bands)
            if (b->present && b->height > printable)
                failAt(b->line, QStringLiteral("a band of %1 mm is taller than the page's printable %2 mm "
                                               "(attribute height)")
                                    .arg(b->height)
                                    .arg(printable));
    }

    // Moves to the next start element anywhere; false at the end.
    bool nextElement()
    {
        // Used to find the root element, so whatever stands before it, such as the XML declaration
        // or a comment, is skipped.
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isStartElement())
                return true;
        }
        if (r_.hasError())
            xmlError();
        return false;
    }

    // Moves to the next child of the current element; false at its end tag.
    bool nextChild()
    {
        // The caller must consume each child up to its end tag before asking for the next one. If
        // a <query> inside <data> were left half read, its end tag would be taken for that of
        // <data>, and the loop would stop too early. Comments and blank text are passed over;
        // other text is an error.
        while (!r_.atEnd()) {
            r_.readNext();
            if (r_.isStartElement())
                return true;
            if (r_.isEndElement())
                return false;
            if (r_.isCharacters() && !r_.isWhitespace())
                fail(QStringLiteral("unexpected text \"%1\"").arg(r_.text().toString().simplified()));
        }
        if (r_.hasError())
            xmlError();
        return false;
    }

    void attributes(std::initializer_list<const char*> allowed)
    {
        // Names must match exactly, case included, so a misspelt attribute is reported rather than
        // silently replaced by a default.
        for (const auto& a : r_.attributes()) {
            bool ok = false;
            for (const char* name : allowed)
                if (a.name() == QLatin1String(name))
                    ok = true;
            if (!ok)
                fail(QStringLiteral("unknown attribute \"%1\" on <%2>").arg(a.name(), r_.name()));
        }
    }

    // A missing attribute and an empty one both come back as an empty string; use has() where the
    // difference matters. Both look at the current start tag, so they must be called before
    // reading on.
    QString attr(const char* name) const { return r_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return r_.attributes().hasAttribute(QLatin1String(name)); }

    QString required(const char* name)
    {
        // An attribute holding only blanks counts as missing, and the result is trimmed.
        if (!has(name) || attr(name).trimmed().isEmpty())
            fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(r_.name(), QLatin1String(name)));
        return attr(name).trimmed();
    }

    double number(const char* name, double fallback, bool needed = false)
    {
        // The fallback stands in only for an absent attribute. One that is present must be a plain
        // number with a decimal point: "12.5" is taken, while "12,5", "10mm", "-1" and "2500" are
        // refused.
        if (!has(name)) {
            if (needed)
                fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(r_.name(), QLatin1String(name)));
            return fallback;
        }
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!isSize(ok, v))
            fail(QStringLiteral("\"%1\" is not a size in millimetres (attribute %2)")
                     .arg(attr(name), QLatin1String(name)));
        return v;
    }

    bool boolean(const char* name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).trimmed().toLower();
        if (v == u"true" || v == u"yes" || v == u"1")
            return true;
        if (v == u"false" || v == u"no" || v == u"0")
            return false;
        // fail never returns, so no value is needed after this call.
        fail(QStringLiteral("\"%1\" is not true or false (attribute %2)").arg(attr(name), QLatin1String(name)));
    }

    QString elementText()
    {
        // Reads up to the element's own end tag, as nextChild needs. A nested element is an error,
        // so markup inside a text or a query is not quietly dropped.
        const QString t = r_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (r_.hasError())
            xmlError();
        return t;
    }

    void readPage(PageDef& page)
    {
        attributes({"size", "width", "height", "orientation", "margins"});
        // A <page> without a size means Letter. Width and height are read for "custom" only, and
        // both are then required.
        const QString size = has("size") ? attr("size").trimmed().toLower() : QStringLiteral("letter");
        if (size == u"letter")
            page.pageSize = QPageSize(QPageSize::Letter);
        else if (size == u"legal")
            page.pageSize = QPageSize(QPageSize::Legal);
        else if (size == u"a4")
            page.pageSize = QPageSize(QPageSize::A4);
        else if (size == u"a5")
            page.pageSize = QPageSize(QPageSize::A5);
        else if (size == u"custom")
            page.pageSize = QPageSize(QSizeF(number("width", 0, true), number("height", 0, true)),
                                      QPageSize::Millimeter, QStringLiteral("Custom"));
        else
            fail(QStringLiteral("unknown page size \"%1\" (letter, legal, a4, a5 or custom)").arg(attr("size")));
        const QString o = has("orientation") ? attr("orientation").trimmed().toLower() : QStringLiteral("portrait");
        if (o == u"portrait")
            page.orientation = QPageLayout::Portrait;
        else if (o == u"landscape")
            page.orientation = QPageLayout::Landscape;
        else
            fail(QStringLiteral("unknown orientation \"%1\" (portrait or landscape)").arg(attr("orientation")));
        if (has("margins")) {
            // Any run of blanks separates the values. An empty attribute still gives one empty
            // part, which fails as a number.
            const QStringList parts = attr("margins").simplified().split(u' ');
            QList<double> m;
            for (const auto& p : parts) {
                bool ok = false;
                m << p.toDouble(&ok);
                if (!isSize(ok, m.back()))
                    fail(QStringLiteral("\"%1\" is not a list of margins in millimetres").arg(attr("margins")));
            }
            // QMarginsF takes left, top, right, bottom, so the file's order is rearranged: "10 20
            // 30 40" becomes left 40, top 10, right 20, bottom 30.
            if (m.size() == 1)
                page.margins = QMarginsF(m[0], m[0], m[0], m[0]);
            else if (m.size() == 4) // top right bottom left
                page.margins = QMarginsF(m[3], m[0], m[1], m[2]);
            else
                fail(QStringLiteral("margins takes one value or four (top right bottom left)"));
        }
        // Taken after the orientation is set, so the margins are held against the page as turned.
        // Equality is refused too, which also catches a custom page of zero width or height that
        // number() lets through.
        const QSizeF s = page.sizeMm();
        if (page.margins.left() + page.margins.right() >= s.width() ||
            page.margins.top() + page.margins.bottom() >= s.height())
            fail(QStringLiteral("the margins leave no room on the page"));
        r_.skipCurrentElement();
    }

    FontDef readFont(const FontDef& base)
    {
        // Starts from the inherited font and changes only what the tag names: size="8" on a base
        // of 10 points bold gives 8 points bold. Because the base supplies the fallbacks,
        // bold="false" can also switch an inherited bold off.
        FontDef f = base;
        if (has("font"))
            f.family = attr("font").trimmed();
        if (has("size")) {
            bool ok = false;
            f.size = attr("size").toDouble(&ok);
            // Written so that a size that is not a number fails it too.
            if (!ok || !(f.size >= 1 && f.size <= 200))
                fail(QStringLiteral("\"%1\" is not a font size in points").arg(attr("size")));
        }
        f.bold = boolean("bold", f.bold);
        f.italic = boolean("italic", f.italic);
        f.underline = boolean("underline", f.underline);
        return f;
    }

    // Parts a report and a subreport share. False when the element is none of them.
    bool readSectionPart(SectionDef& s)
    {
        // When this returns true the element has been consumed. On false the reader has not moved,
        // so the caller can still name the element in its error.
        const auto n = r_.name();
        if (n == u"font") {
            attributes({"font", "size", "bold", "italic", "underline"});
            // Affects only what is read after it: bands copy the font as they are parsed, so
            // <font> has to come before <layout> to apply there.
            s.font = readFont(s.font);
            r_.skipCurrentElement();
        } else if (n == u"parameters") {
            attributes({});
            while (nextChild()) {
                if (r_.name() != u"parameter")
                    unknownElement();
                attributes({"name", "type"});
                ParameterDef p;
                p.line = line();
                p.name = required("name");
                const QString t = has("type") ? attr("type").trimmed().toLower() : QStringLiteral("string");
                if (t == u"string")
                    p.type = ParamType::String;
                else if (t == u"number")
                    p.type = ParamType::Number;
                else if (t == u"date")
                    p.type = ParamType::Date;
                else if (t == u"datetime")
                    p.type = ParamType::DateTime;
                else if (t == u"boolean")
                    p.type = ParamType::Boolean;
                else
                    fail(QStringLiteral("unknown parameter type \"%1\" (string, number, date, datetime, boolean)")
                             .arg(attr("type")));
                // Uses the same lookup as every later reference, so "Ward" and "ward" count as one
                // name. Since p is not yet in the list, a hit is always an earlier declaration.
                if (s.parameterIndex(p.name) >= 0)
                    fail(QStringLiteral("the parameter \"%1\" is declared twice").arg(p.name));
                s.parameters.push_back(p);
                r_.skipCurrentElement();
            }
        } else if (n == u"data") {
            attributes({});
            while (nextChild())
                readDataSource(s);
        } else if (n == u"layout") {
            attributes({});
            readLayout(s);
        } else {
            return false;
        }
        return true;
    }

    SectionDef readSection(const QString&, const FontDef& font)
    {
        SectionDef s;
        s.line = line();
        // A copy, so a <font> inside the subreport changes neither the report nor its other
        // subreports.
        s.font = font;
        attributes({"name"});
        s.name = required("name");
        while (nextChild())
            if (!readSectionPart(s))
                unknownElement();
        return s;
    }

    void readDataSource(SectionDef& s)
    {
        DataSourceDef d;
        d.line = line();
        const auto n = r_.name();
        if (n == u"query") {
            attributes({"name", "database"});
            d.kind = DataSourceDef::Kind::Query;
        } else if (n == u"procedure") {
            attributes({"name", "database", "call"});
            d.kind = DataSourceDef::Kind::Procedure;
            d.procedure = required("call");
        } else {
            unknownElement();
        }
        d.name = required("name");
        if (has("database"))
            d.database = attr("database").trimmed();
        // Names need to be unique within one section only; a subreport may use a name that the
        // report uses as well.
        if (s.dataSource(d.name))
            fail(QStringLiteral("the data source \"%1\" is declared twice").arg(d.name));
        if (d.kind == DataSourceDef::Kind::Query) {
            bindQuery(d, elementText());
        } else {
            while (nextChild()) {
                if (r_.name() != u"arg")
                    unknownElement();
                attributes({"param", "value"});
                DataSourceDef::Arg a;
                // The two are equal when both are given or neither is, and both cases are refused.
                if (has("param") == has("value"))
                    fail(QStringLiteral("<arg> takes either param or value"));
                a.isParam = has("param");
                // A parameter name is trimmed, but a literal value is kept as written, blanks
                // included, and may be empty.
                a.value = a.isParam ? attr("param").trimmed() : attr("value");
                d.args.push_back(a);
                r_.skipCurrentElement();
            }
        }
        s.data.push_back(d);
    }

    // Turns every {?Name} outside string literals into a bound placeholder.
    void bindQuery(DataSourceDef& d, const QString& text)
    {
        // For example, "A = {?Id} and B = '{?Id}'" becomes "A = ? and B = '{?Id}'" with sqlParams
        // holding Id once: the quoted part stays text.
        QString out;
        bool inQuote = false;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\'') {
                // A doubled quote inside a literal flips the flag twice, so the literal carries on
                // as it should.
                inQuote = !inQuote;
                out += c;
            } else if (!inQuote && c == u'{') {
                const int end = text.indexOf(u'}', i);
                if (end < 0 || i + 1 >= text.size() || text[i + 1] != u'?')
                    failAt(d.line, QStringLiteral("the query \"%1\" may only use {?Parameter} in braces").arg(d.name));
                // The list goes by position: its n-th name belongs to the n-th placeholder put in
                // here, and a parameter used twice is listed twice. Whether the name is declared
                // is tested later in check.
                d.sqlParams << text.mid(i + 2, end - i - 2).trimmed();
                out += u'?';
                i = end;
            } else {
                out += c;
            }
        }
        d.sql = out.trimmed();
        if (d.sql.isEmpty())
            failAt(d.line, QStringLiteral("the query \"%1\" is empty").arg(d.name));
    }

    void readLayout(SectionDef& s)
    {
        while (nextChild()) {
            const auto n = r_.name();
            BandDef* band = nullptr;
            if (n == u"reportHeader")
                band = &s.layout.reportHeader;
            else if (n == u"pageHeader")
                band = &s.layout.pageHeader;
            else if (n == u"reportFooter")
                band = &s.layout.reportFooter;
            else if (n == u"pageFooter")
                band = &s.layout.pageFooter;
            // These four bands take the same single attribute and are read alike; detail and group
            // differ and have branches of their own.
            if (band) {
                attributes({"height"});
                if (band->present)
                    fail(QStringLiteral("<%1> is given twice").arg(n));
                readBand(*band, s.font);
            } else if (n == u"detail") {
                attributes({"height", "data"});
                if (s.layout.detail.present)
                    fail(QStringLiteral("<detail> is given twice"));
                // Empty when the attribute is missing, which check reads as a detail band without
                // data.
                s.layout.detailData = attr("data").trimmed();
                readBand(s.layout.detail, s.font);
            } else if (n == u"group") {
                // Groups are kept in file order, and either the header or the footer may be left
                // out.
                GroupDef g;
                g.line = line();
                attributes({"column"});
                g.column = required("column");
                while (nextChild()) {
                    if (r_.name() == u"header") {
                        attributes({"height"});
                        readBand(g.header, s.font);
                    } else if (r_.name() == u"footer") {
                        attributes({"height"});
                        readBand(g.footer, s.font);
                    } else {
                        unknownElement();
                    }
                }
                s.layout.groups.push_back(g);
            } else {
                unknownElement();
            }
        }
    }

    void readBand(BandDef& band, const FontDef& font)
    {
        // Marks the band as given in the file; it is also what lets readLayout refuse a second
        // one.
        band.present = true;
        band.line = line();
        band.height = number("height", 0, true);
        while (nextChild()) {
            ElementDef e;
            e.line = line();
            e.font = font;
            const auto n = r_.name();
            if (n == u"text") {
                attributes({"x", "y", "w", "h", "align", "font", "size", "bold", "italic", "underline", "grow", "when",
                            "unless"});
                e.kind = ElementDef::Kind::Text;
                // These hold parameter names, not conditions to evaluate; check makes sure that
                // they are declared.
                e.when = attr("when").trimmed();
                e.unless = attr("unless").trimmed();
                readRect(e);
                e.font = readFont(font);
                e.grow = boolean("grow", false);
                const QString a = has("align") ? attr("align").trimmed().toLower() : QStringLiteral("left");
                if (a == u"left")
                    e.align = Qt::AlignLeft;
                else if (a == u"center")
                    e.align = Qt::AlignHCenter;
                else if (a == u"right")
                    e.align = Qt::AlignRight;
                else
                    fail(QStringLiteral("unknown alignment \"%1\" (left, center or right)").arg(attr("align")));
                // Must come last: reading the text moves the reader to the end tag, where the
                // attributes used above are gone. The line was stored earlier for the same reason.
                e.text = parseTemplate(cleanText(elementText()), e.line);
            } else if (n == u"line") {
                attributes({"x1", "y1", "x2", "y2", "width"});
                e.kind = ElementDef::Kind::Line;
                // The rectangle carries the two end points, so its width or height may be
                // negative: from (10,20) to (50,0) the height is -20. Normalising it would turn
                // the line into the other diagonal.
                e.rect = QRectF(QPointF(number("x1", 0, true), number("y1", 0, true)),
                                QPointF(number("x2", 0, true), number("y2", 0, true)));
                e.penWidth = number("width", 0.5);
                r_.skipCurrentElement();
            } else if (n == u"box") {
                attributes({"x", "y", "w", "h", "width"});
                e.kind = ElementDef::Kind::Box;
                readRect(e);
                e.penWidth = number("width", 0.5);
                r_.skipCurrentElement();
            } else if (n == u"place") {
                attributes({"subreport", "x", "w"});
                e.kind = ElementDef::Kind::Subreport;
                e.subreport = required("subreport");
                // Only the place across the page and the width come from the file; top and height
                // stay 0.
                e.rect = QRectF(number("x", 0), 0, number("w", 0, true), 0);
                r_.skipCurrentElement();
            } else {
                unknownElement();
            }
            band.elements.push_back(std::move(e));
        }
    }

    void readRect(ElementDef& e)
    {
        e.rect = QRectF(number("x", 0, true), number("y", 0, true), number("w", 0, true), number("h", 0, true));
    }

    // Text content loses the indentation of the file: each line is trimmed
    // and empty lines at both ends are dropped.
    static QString cleanText(const QString& t)
    {
        // "\n   Name:\n\n   {Name}\n" becomes "Name:\n\n{Name}": empty lines between the others
        // are kept, as they are part of the text.
        QStringList lines = t.split(u'\n');
        for (auto& l : lines)
            l = l.trimmed();
        while (!lines.isEmpty() && lines.front().isEmpty())
            lines.pop_front();
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines.join(u'\n');
    }

    std::vector<Segment> parseTemplate(const QString& t, int line)
    {
        // Doubled braces stand for single ones. "{{{sum(Price)}}}" gives the literal "{", the sum,
        // and the literal "}": the first pair is taken, the third brace opens the placeholder, the
        // next closing brace ends it, and the last two form a pair.
        std::vector<Segment> out;
        QString literal;
        for (int i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == u'{' && i + 1 < t.size() && t[i + 1] == u'{') {
                literal += c;
                ++i;
            } else if (c == u'}' && i + 1 < t.size() && t[i + 1] == u'}') {
                literal += c;
                ++i;
            } else if (c == u'{') {
                // The first closing brace ends the placeholder, so a format cannot contain one.
                const int end = t.indexOf(u'}', i);
                if (end < 0)
                    failAt(line, QStringLiteral("a brace is not closed in \"%1\"").arg(t));
                // The text gathered so far is stored first to keep the segments in reading order.
                // Empty literals are not stored, so an empty text gives no segments at all.
                if (!literal.isEmpty()) {
                    Segment s;
                    s.literal = literal;
                    out.push_back(s);
                    literal.clear();
                }
                Segment s;
                s.isPlaceholder = true;
                s.placeholder = parsePlaceholder(t.mid(i + 1, end - i - 1), line);
                out.push_back(s);
                i = end;
            } else if (c == u'}') {
                failAt(line, QStringLiteral("a closing brace without an opening one in \"%1\"").arg(t));
            } else {
                literal += c;
            }
        }
        if (!literal.isEmpty()) {
            Segment s;
            s.literal = literal;
            out.push_back(s);
        }
        return out;
    }

    Placeholder parsePlaceholder(const QString& inner, int line)
    {
        Placeholder p;
        QString ref = inner;
        const int bar = inner.indexOf(u'|');
        // Everything after the first bar is the format, blanks included: "{Price|Fixed}" works,
        // but "{Price| Fixed}" is an unknown format. With nothing after the bar the format kind is
        // None.
        if (bar >= 0) {
            ref = inner.left(bar);
            p.format = inner.mid(bar + 1);
            const auto kind = classifyFormat(p.format);
            if (!kind)
                failAt(line, QStringLiteral("unknown format \"%1\" in {%2}").arg(p.format, inner));
            p.formatKind = *kind;
        }
        ref = ref.trimmed();
        if (ref.isEmpty())
            failAt(line, QStringLiteral("empty braces"));
        if (ref.startsWith(u'?')) {
            p.kind = Placeholder::Kind::Parameter;
            p.name = ref.mid(1).trimmed();
        } else if (ref.startsWith(u'@')) {
            // The name is lowered before the lookup, so the keys here must be written in lower
            // case or they would not be found.
            static const QHash<QString, SpecialValue> specials = {
                {"hospitalname", SpecialValue::HospitalName}, {"hospitaladdress", SpecialValue::HospitalAddress},
                {"pagenumber", SpecialValue::PageNumber},     {"totalpages", SpecialValue::TotalPages},
                {"printdate", SpecialValue::PrintDate},       {"recordnumber", SpecialValue::RecordNumber}};
            const auto it = specials.find(ref.mid(1).toLower());
            if (it == specials.end())
                failAt(line, QStringLiteral("unknown value {%1}").arg(ref));
            p.kind = Placeholder::Kind::Special;
            p.special = it.value();
        } else if (ref.startsWith(QLatin1String("sum("), Qt::CaseInsensitive) && ref.endsWith(u')')) {
            p.kind = Placeholder::Kind::Sum;
            // Cuts off the four characters of "sum(" and the closing bracket: "sum(Price)" has 10
            // characters, so 5 are taken from position 4. This branch stands before the dot test,
            // so a dot inside the brackets belongs to the column name.
            p.name = ref.mid(4, ref.size() - 5).trimmed();
            if (p.name.isEmpty())
                failAt(line, QStringLiteral("sum() needs a column"));
        } else if (ref.compare(QLatin1String("count()"), Qt::CaseInsensitive) == 0) {
            p.kind = Placeholder::Kind::Count;
        } else if (ref.contains(u'(')) {
            // Catches whatever else has a bracket, such as "count(x)" or a sum without its closing
            // one. A column whose name contains an opening bracket can therefore not be used by
            // itself.
            failAt(line, QStringLiteral("unknown function in {%1} (sum(Column) or count())").arg(ref));
        } else if (const int dot = ref.indexOf(u'.'); dot >= 0) {
            p.kind = Placeholder::Kind::DataColumn;
            // Split at the first dot: "Orders.Net.Total" means the column "Net.Total" of the data
            // source "Orders".
            p.data = ref.left(dot).trimmed();
            p.name = ref.mid(dot + 1).trimmed();
        } else {
            p.kind = Placeholder::Kind::Column;
            p.name = ref;
        }
        return p;
    }

    // What can only be checked once the whole section is read.
    void check(const SectionDef& s, const Definition* main)
    {
        // The main argument is the definition itself for the report and null for a subreport; it
        // both tells the two apart and supplies the subreports for lookup.
        const bool hasDetailData = !s.layout.detailData.isEmpty();
        if (hasDetailData && !s.dataSource(s.layout.detailData))
            failAt(s.layout.detail.line, QStringLiteral("unknown data source \"%1\"").arg(s.layout.detailData));
        for (const auto& d : s.data) {
            // A name that is not declared stops the report from loading, rather than surfacing
            // when the query is run.
            for (const auto& p : d.sqlParams)
                if (s.parameterIndex(p) < 0)
                    failAt(d.line, QStringLiteral("unknown parameter \"%1\" in the query \"%2\"").arg(p, d.name));
            for (const auto& a : d.args)
                if (a.isParam && s.parameterIndex(a.value) < 0)
                    failAt(d.line,
                           QStringLiteral("unknown parameter \"%1\" in the procedure \"%2\"").arg(a.value, d.name));
        }
        if (!main && (s.layout.pageHeader.present || s.layout.pageFooter.present))
            failAt(s.line, QStringLiteral("a subreport has no page header or footer of its own"));
        for (const auto& g : s.layout.groups)
            if (!hasDetailData)
                failAt(g.line, QStringLiteral("a group needs detail data to group"));

        auto checkBand = [&](const BandDef& band) {
            for (const auto& e : band.elements) {
                if (e.kind == ElementDef::Kind::Subreport) {
                    // Subreports go one level deep only, which also rules out one that places
                    // itself, directly or through another.
                    if (!main)
                        failAt(e.line, QStringLiteral("a subreport cannot hold another subreport"));
                    if (!main->subreport(e.subreport))
                        failAt(e.line, QStringLiteral("unknown subreport \"%1\"").arg(e.subreport));
                }
                for (const QString& name : {e.when, e.unless})
                    if (!name.isEmpty() && s.parameterIndex(name) < 0)
                        failAt(e.line, QStringLiteral("unknown parameter \"%1\" in when or unless").arg(name));
                // Lines, boxes and subreports have no segments, so the loop does nothing for them.
                for (const auto& seg : e.text) {
                    if (!seg.isPlaceholder)
                        continue;
                    const auto& p = seg.placeholder;
                    switch (p.kind) {
                    case Placeholder::Kind::Parameter:
                        if (s.parameterIndex(p.name) < 0)
                            failAt(e.line, QStringLiteral("unknown parameter {?%1}").arg(p.name));
                        break;
                    case Placeholder::Kind::DataColumn:
                        // Only the source can be checked here; the columns it delivers are not
                        // declared in the file. The same goes for plain columns and sums, which
                        // need just some detail data to read from.
                        if (!s.dataSource(p.data))
                            failAt(e.line, QStringLiteral("unknown data source \"%1\" in {%1.%2}").arg(p.data, p.name));
                        break;
                    case Placeholder::Kind::Column:
                    case Placeholder::Kind::Sum:
                        if (!hasDetailData)
                            failAt(e.line, QStringLiteral("the field {%1} needs detail data").arg(p.name));
                        break;
                    // Special values and count() refer to no name, so there is nothing to look up.
                    default:
                        break;
                    }
                }
            }
        };
        // Bands absent from the file hold no elements, so they can be passed in without a test.
        checkBand(s.layout.reportHeader);
        checkBand(s.layout.pageHeader);
        checkBand(s.layout.detail);
        checkBand(s.layout.reportFooter);
        checkBand(s.layout.pageFooter);
        for (const auto& g : s.layout.groups) {
            checkBand(g.header);
            checkBand(g.footer);
        }
    }

    // Must stay declared before the reader, which is built from it; members are initialised in the
    // order of their declaration.
    QByteArray xml_;
    QString file_;
    QXmlStreamReader r_{xml_};
};

} // namespace

std::shared_ptr<const Definition> parseDefinition(const QByteArray& xml, const QString& fileName)
{
    return Parser(xml, fileName).run();
}

std::shared_ptr<const Definition> loadDefinition(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(path, 0, QStringLiteral("the report file cannot be read: %1").arg(f.errorString()));
    // The path is passed on as the file name, so that later errors name the file and the
    // definition remembers it.
    return parseDefinition(f.readAll(), path);
}

} // namespace talvir::reports
