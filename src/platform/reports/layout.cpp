/*
 * Turns a report definition and its data into pages of positioned texts, lines and boxes, measured
 * in twips. A run first reads the data sources of the report and its subreports and checks the
 * column names, then walks the detail rows. Each band is built into an Instance with positions
 * relative to its own top, then flow finds room for it, breaking pages as needed, and place moves
 * it to the current height y_. Page headers and footers are built from mainCtx_ and lastRow_, so
 * these must be up to date before a band can break the page. The total page count is filled in
 * last.
 */
#include "platform/reports/layout.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/reports/report.h"
#include <QFontMetricsF>
#include <QSet>
#include <QTextLayout>
#include <map>

namespace talvir::reports {

QFont layoutFont(const FontDef& f)
{
    QFont font(f.family);
    // One pixel stands for one twip here, so font metrics come out in the same unit as the page. A
    // twip is a twentieth of a point, so 10 points become 200. The lower bound of 1 is needed
    // because Qt refuses a pixel size of zero.
    font.setPixelSize(qMax(1, qRound(f.size * kTwipsPerPoint)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Outlines without hinting measure the same at every resolution, so the
    // lines cut here are the lines every device draws.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No shaping for scripts that need none: a Latin "fi" or "ff" is then
    // drawn as its own letters, not as a ligature glyph, so that the text of
    // a PDF is found by a search and copied as it was typed.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return font;
}

// Gives the printed text of a value; null gives an empty text. Text that cannot be read as the
// number or date asked for is returned unchanged, so a result such as "Negative" survives a number
// pattern.
QString formatValue(const QVariant& value, const QString& format, FormatKind kind)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                          type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float;
    const bool isDate = type == QMetaType::QDateTime || type == QMetaType::QDate;
    if (kind == FormatKind::Number) {
        if (isNumber)
            return text::formatNumber(value.toDouble(), format);
        const QString t = value.toString();
        return text::IsNumeric(t) ? text::formatNumber(text::Val(t), format) : t;
    }
    if (kind == FormatKind::Date) {
        if (isDate)
            return text::formatDate(value.toDateTime(), format);
        const QDateTime d = text::parseDate(value.toString());
        return d.isValid() ? text::formatDate(d, format) : value.toString();
    }
    if (type == QMetaType::QDate)
        return text::formatDate(value.toDateTime(), QStringLiteral("mm/dd/yyyy"));
    if (type == QMetaType::QDateTime) {
        const QDateTime d = value.toDateTime();
        // Without a pattern of its own, a time of exactly midnight is taken as a plain date and
        // not shown.
        return text::formatDate(d, d.time() == QTime(0, 0) ? QStringLiteral("mm/dd/yyyy")
                                                           : QStringLiteral("mm/dd/yyyy hh:nn:ss"));
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isNumber)
        return text::formatNumber(value.toDouble(), QString());
    return value.toString();
}

namespace {

// Stands in the text for the page count until the last page is finished. The character is from
// Unicode's private use area, so ordinary report text does not contain it.
const QString kTotalPagesToken = QString(QChar(0xE000));

double mm(double v)
{
    return v * kTwipsPerMm;
}

struct DataSet {
    db::Result result;
    // Kept apart from the rows so that column names can be checked when the result is empty.
    QSet<QString> columns; // lower case
};

struct SectionData {
    std::map<QString, DataSet> sets; // by lower-case name
    // Points into sets, or is null when the section names no detail data. Moving a std::map keeps
    // its nodes in place, so the pointer survives a move of this struct; a copy would still point
    // into the original.
    const DataSet* detail = nullptr;
};

// What a band is filled from.
struct Ctx {
    const ReportSection* section = nullptr;
    const SectionData* data = nullptr;
    // Null when there is no row to read, and column placeholders are then empty. The row belongs
    // to the DataSet, which must outlive this context.
    const db::Row* row = nullptr;
    int record = 0;                   // 1-based number of the detail row
    // Half-open range of 0-based rows: 3 and 7 cover the rows 3, 4, 5 and 6, and Count gives 4.
    int scopeBegin = 0, scopeEnd = 0; // rows that totals cover
};

struct Instance {
    std::vector<Item> items; // y relative to the band's top
    double height = 0;
    // Places of subreports, run by flow once the band itself has been put on the page.
    std::vector<const ElementDef*> places;
};

class Layouter {
  public:
    explicit Layouter(Report& report) : report_(report), def_(report.reportDefinition())
    {
        const QSizeF size = def_.page.sizeMm();
        doc_.title = def_.title.isEmpty() ? def_.name : def_.title;
        doc_.pageSize = QSizeF(mm(size.width()), mm(size.height()));
        doc_.qPageSize = def_.page.pageSize;
        doc_.orientation = def_.page.orientation;
        left_ = mm(def_.page.margins.left());
        top_ = mm(def_.page.margins.top());
        // The lower limit for body bands, and the top of the page footer. On a page 297 mm high
        // with a bottom margin of 10 mm and a footer of 15 mm it lies at 272 mm.
        pageFooterTop_ = doc_.pageSize.height() - mm(def_.page.margins.bottom());
        if (def_.layout.pageFooter.present)
            pageFooterTop_ -= mm(def_.layout.pageFooter.height);
    }

    Document run()
    {
        mainData_ = fetch(report_);
        // The date a paper says it was printed is the server's, as every
        // time it prints is, not the workstation's own clock.
        printDate_ = report_.database().serverNow();
        for (const auto& sub : def_.subreports)
            if (const ReportSection* s = report_.findSubreport(sub.name))
                subData_[sub.name.toLower()] = fetch(*s);

        checkColumns(report_.definition(), mainData_);
        for (const auto& sub : def_.subreports)
            checkColumns(sub, subData_.at(sub.name.toLower()));

        // Must be ready before startPage, which builds the first headers from it. They show the
        // first detail row, or empty column values when there are no rows.
        mainCtx_ = baseCtx(report_, mainData_);
        if (mainData_.detail && !mainData_.detail->result.empty())
            mainCtx_.row = &mainData_.detail->result[0];
        startPage();
        runSection(report_, mainData_, true);
        finishPage();

        // The count is final only after finishPage, so lines holding the token were cut using the
        // token's width, not that of the number.
        const QString total = QString::number(doc_.pageCount());
        for (auto& page : doc_.pages)
            for (auto& item : page.items)
                if (item.text.contains(kTotalPagesToken))
                    item.text.replace(kTotalPagesToken, total);
        // Moves the document out, so a Layouter serves for a single run.
        return std::move(doc_);
    }

  private:
    [[noreturn]] void fail(int line, const QString& message) const { throw ReportError(def_.fileName, line, message); }

    SectionData fetch(const ReportSection& section)
    {
        SectionData out;
        const SectionDef& s = section.definition();
        for (size_t i = 0; i < s.data.size(); ++i) {
            const DataSourceDef& d = s.data[i];
            // Tables and data sources are matched by index, so both lists must keep the same
            // order.
            const QString database = section.tables().at(i).database;
            auto param = [&](const QString& name) -> QVariant {
                const auto v = section.parameterValue(section.parameterIndex(name));
                // A parameter without a value is passed on as an invalid QVariant; the data source
                // is still read.
                return v ? *v : QVariant();
            };
            DataSet set;
            try {
                if (d.kind == DataSourceDef::Kind::Query) {
                    QVariantList values;
                    for (const auto& p : d.sqlParams)
                        values << param(p);
                    set.result = report_.database().query(qualifyNames(d.sql, database), values);
                } else {
                    QVariantList args;
                    for (const auto& a : d.args)
                        args << (a.isParam ? param(a.value) : QVariant(a.value));
                    const QString proc =
                        d.procedure.startsWith(QLatin1String("..")) ? database + d.procedure : d.procedure;
                    set.result = report_.database().call(proc, args);
                }
            } catch (const db::ConnectionLostError&) {
                // The server away, not a fault of the report: the caller
                // says so with the program's advice.
                throw;
            } catch (const db::BusyError&) {
                // Passed on unchanged as well. Both handlers must stand before the one for
                // DbError, or these errors would be reported as a fault of the data source.
                throw;
            } catch (const db::DbError& e) {
                fail(d.line, QStringLiteral("the data source \"%1\" could not be read: %2").arg(d.name, e.message()));
            }
            for (const auto& c : set.result.columnNames())
                set.columns.insert(c.toLower());
            out.sets[d.name.toLower()] = std::move(set);
        }
        // Set after the loop, when the sets are complete. A detail name matching no data source
        // makes at() throw.
        if (!s.layout.detailData.isEmpty())
            out.detail = &out.sets.at(s.layout.detailData.toLower());
        return out;
    }

    // Every field names a column its data has, whether or not rows came back.
    void checkColumns(const SectionDef& s, const SectionData& data) const
    {
        auto checkBand = [&](const BandDef& band) {
            for (const ElementDef& e : band.elements)
                for (const Segment& seg : e.text) {
                    if (!seg.isPlaceholder)
                        continue;
                    const Placeholder& p = seg.placeholder;
                    // Column and Sum fields, like the group columns below, read the detail data,
                    // so a section using them must name a detail source.
                    if (p.kind == Placeholder::Kind::Column || p.kind == Placeholder::Kind::Sum)
                        requireColumn(*data.detail, s.layout.detailData, p.name, e.line);
                    else if (p.kind == Placeholder::Kind::DataColumn)
                        requireColumn(data.sets.at(s.dataSource(p.data)->name.toLower()), p.data, p.name, e.line);
                }
        };
        const LayoutDef& lay = s.layout;
        for (const BandDef* b : {&lay.reportHeader, &lay.pageHeader, &lay.detail, &lay.reportFooter, &lay.pageFooter})
            checkBand(*b);
        for (const GroupDef& g : lay.groups) {
            requireColumn(*data.detail, lay.detailData, g.column, g.line);
            checkBand(g.header);
            checkBand(g.footer);
        }
    }

    Ctx baseCtx(const ReportSection& section, const SectionData& data) const
    {
        Ctx c;
        c.section = &section;
        c.data = &data;
        // Totals cover the whole section by default; emitGroupBand narrows the range to one group.
        c.scopeEnd = data.detail ? data.detail->result.size() : 0;
        return c;
    }

    // --- Values -----------------------------------------------------------

    void requireColumn(const DataSet& set, const QString& dataName, const QString& column, int line) const
    {
        if (!set.columns.contains(column.toLower()))
            fail(line, QStringLiteral("unknown field \"%1\": the data source \"%2\" has no such column")
                           .arg(column, dataName));
    }

    // Looks up the raw value behind a placeholder; evaluate does the formatting. The page number
    // is that of the page open while the band is being built.
    QVariant placeholderValue(const Placeholder& p, const Ctx& c, const ElementDef& e) const
    {
        const SectionDef& s = c.section->definition();
        switch (p.kind) {
        case Placeholder::Kind::Column: {
            requireColumn(*c.data->detail, s.layout.detailData, p.name, e.line);
            return c.row ? c.row->value(p.name) : QVariant();
        }
        case Placeholder::Kind::DataColumn: {
            const DataSet& set = c.data->sets.at(s.dataSource(p.data)->name.toLower());
            requireColumn(set, p.data, p.name, e.line);
            // Fields of a named data source read its first row, whichever detail row is being
            // printed.
            return set.result.empty() ? QVariant() : set.result.first().value(p.name);
        }
        case Placeholder::Kind::Parameter: {
            const auto v = c.section->parameterValue(c.section->parameterIndex(p.name));
            return v ? *v : QVariant();
        }
        case Placeholder::Kind::Special:
            switch (p.special) {
            case SpecialValue::HospitalName:
                return c.section->text(0);
            case SpecialValue::HospitalAddress:
                return c.section->text(1);
            case SpecialValue::PageNumber:
                return pageIndex_ + 1;
            case SpecialValue::TotalPages:
                return kTotalPagesToken;
            case SpecialValue::PrintDate:
                return printDate_;
            case SpecialValue::RecordNumber:
                return c.record;
            }
            return {};
        case Placeholder::Kind::Sum: {
            requireColumn(*c.data->detail, s.layout.detailData, p.name, e.line);
            double sum = 0;
            for (int i = c.scopeBegin; i < c.scopeEnd; ++i) {
                const QVariant v = c.data->detail->result[i].value(p.name);
                // Texts are added by their numeric reading, and a null adds zero.
                sum += v.typeId() == QMetaType::QString ? text::Val(v.toString()) : v.toDouble();
            }
            // Clears the noise of binary fractions: 0.1 + 0.2 is returned as 0.3 and not as
            // 0.30000000000000004.
            return text::roundHalfAway(sum, 10);
        }
        case Placeholder::Kind::Count:
            return c.scopeEnd - c.scopeBegin;
        }
        return {};
    }

    // Whether a parameter holds a value a text's "when" or "unless" asks for:
    // not null, not false, not empty text.
    static bool holdsValue(const Ctx& c, const QString& parameter)
    {
        const auto v = c.section->parameterValue(c.section->parameterIndex(parameter));
        if (!v || !v->isValid() || v->isNull())
            return false;
        if (v->typeId() == QMetaType::Bool)
            return v->toBool();
        // Apart from a false Boolean, the test is on the text, so a numeric 0 counts as a value,
        // being shown as "0".
        return !v->toString().trimmed().isEmpty();
    }

    // The text of a template; a lone number is also handed back as a number.
    QString evaluate(const ElementDef& e, const Ctx& c, QVariant* number, QString* numberFormat) const
    {
        QString out;
        for (const auto& seg : e.text) {
            if (!seg.isPlaceholder) {
                out += seg.literal;
                continue;
            }
            const Placeholder& p = seg.placeholder;
            const QVariant v = placeholderValue(p, c, e);
            // The token goes in as it is and is never handed back as a number, since the count is
            // not known yet.
            if (p.special == SpecialValue::TotalPages && p.kind == Placeholder::Kind::Special) {
                out += kTotalPagesToken;
                continue;
            }
            FormatKind kind = p.formatKind;
            QString format = p.format;
            // Without this default the print date, which carries a time, would be printed with
            // hours, minutes and seconds.
            if (kind == FormatKind::None && p.kind == Placeholder::Kind::Special &&
                p.special == SpecialValue::PrintDate) {
                kind = FormatKind::Date;
                format = QStringLiteral("mm/dd/yyyy");
            }
            const QString shown = formatValue(v, format, kind);
            out += shown;
            // The template must be the placeholder alone. A field holding 1234.5 hands back the
            // number beside its text, so an export can write a real number; "Total: " followed by
            // the same field has two segments and stays text.
            if (e.text.size() == 1 && number && !shown.isEmpty()) {
                const bool numericType = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                         v.typeId() == QMetaType::LongLong;
                if (kind == FormatKind::Number && (numericType || text::IsNumeric(v.toString()))) {
                    *number = numericType ? v.toDouble() : text::Val(v.toString());
                    *numberFormat = format;
                } else if (kind == FormatKind::None && numericType) {
                    *number = v.toDouble();
                }
            }
        }
        return out;
    }

    // --- Bands ------------------------------------------------------------

    static QString fitLine(const QString& line, const QFontMetricsF& fm, double width)
    {
        if (fm.horizontalAdvance(line) <= width)
            return line;
        // Binary search for the longest beginning that fits. The middle is rounded up because lo
        // moves to mid: with lo 4 and hi 5, rounding down would try 4 again and again.
        int lo = 0, hi = line.size();
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fm.horizontalAdvance(line.left(mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        return line.left(lo);
    }

    static QStringList wrap(const QString& paragraph, const QFont& font, double width)
    {
        QStringList lines;
        // An empty paragraph still counts as one line, so a blank line in the text keeps its
        // height.
        if (paragraph.isEmpty())
            return {QString()};
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            // The width has to be set before the length is read, as this call is what breaks the
            // line.
            l.setLineWidth(width);
            QString piece = paragraph.mid(l.textStart(), l.textLength());
            // Spaces left at the end of a broken line are dropped, so they do not shift text that
            // is aligned right or centred.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
        return lines;
    }

    // Turns a band into items without touching the page: x is already a page position, y counts
    // from the band's top. Texts that grow may raise the height above the defined one, so callers
    // must use inst.height for the room needed.
    Instance build(const BandDef& band, const Ctx& c, double x0) const
    {
        Instance inst;
        inst.height = mm(band.height);
        for (const ElementDef& e : band.elements) {
            const QRectF r(x0 + mm(e.rect.x()), mm(e.rect.y()), mm(e.rect.width()), mm(e.rect.height()));
            switch (e.kind) {
            case ElementDef::Kind::Line: {
                Item it;
                it.kind = Item::Kind::Line;
                it.rect = QRectF(QPointF(x0 + mm(e.rect.left()), mm(e.rect.top())),
                                 QPointF(x0 + mm(e.rect.right()), mm(e.rect.bottom())));
                it.penWidth = e.penWidth;
                inst.items.push_back(it);
                break;
            }
            case ElementDef::Kind::Box: {
                Item it;
                it.kind = Item::Kind::Box;
                it.rect = r;
                it.penWidth = e.penWidth;
                inst.items.push_back(it);
                break;
            }
            case ElementDef::Kind::Subreport:
                inst.places.push_back(&e);
                break;
            case ElementDef::Kind::Text: {
                // A text must pass both conditions. One that is left out adds no item and does not
                // make the band grow.
                if (!e.when.isEmpty() && !holdsValue(c, e.when))
                    break;
                if (!e.unless.isEmpty() && holdsValue(c, e.unless))
                    break;
                QVariant number;
                QString numberFormat;
                const QString value = evaluate(e, c, &number, &numberFormat);
                const QFont font = layoutFont(e.font);
                const QFontMetricsF fm(font);
                const double lineHeight = fm.lineSpacing();
                QStringList lines;
                for (const QString& para : value.split(u'\n')) {
                    if (e.grow) {
                        lines << wrap(para, font, r.width());
                    } else {
                        lines << fitLine(para, fm, r.width());
                    }
                }
                if (!e.grow) {
                    // Whole lines that fit the element, at least one. The 0.5 absorbs rounding: a
                    // height of 460 with lines of 230.1 gives 460.5 / 230.1, so two lines are kept
                    // where the bare division would give one.
                    const int room = qMax(1, static_cast<int>((r.height() + 0.5) / lineHeight));
                    while (lines.size() > room)
                        lines.removeLast();
                }
                for (int i = 0; i < lines.size(); ++i) {
                    // Blank lines produce no item, but i still counts them, so the lines below
                    // keep their distance.
                    if (lines[i].isEmpty())
                        continue;
                    Item it;
                    it.kind = Item::Kind::Text;
                    it.rect = QRectF(r.x(), r.y() + i * lineHeight, r.width(), lineHeight);
                    it.text = lines[i];
                    it.font = e.font;
                    it.align = e.align;
                    // The number goes with its text only when that is a single line; on wrapped
                    // text it would be repeated for each line.
                    if (lines.size() == 1) {
                        it.value = number;
                        it.format = numberFormat;
                    }
                    inst.items.push_back(it);
                }
                if (e.grow)
                    inst.height = qMax(inst.height, r.y() + qMax(r.height(), lines.size() * lineHeight));
                break;
            }
            }
        }
        return inst;
    }

    // --- Pages ------------------------------------------------------------

    void place(const Instance& inst)
    {
        auto& page = doc_.pages.back();
        for (Item it : inst.items) {
            it.rect.translate(0, y_);
            page.items.push_back(std::move(it));
        }
        y_ += inst.height;
    }

    void startPage()
    {
        doc_.pages.emplace_back();
        // pageIndex_ starts at -1, so the first page gets index 0, which is also the test for
        // printing the report header.
        ++pageIndex_;
        y_ = top_;
        // Headers do not count as body. The flag tells flow whether a page break could win any
        // room; on a page with headers alone it could not.
        pageHasBody_ = false;
        if (pageIndex_ == 0 && def_.layout.reportHeader.present)
            place(build(def_.layout.reportHeader, mainCtx_, left_));
        if (def_.layout.pageHeader.present)
            place(build(def_.layout.pageHeader, mainCtx_, left_));
    }

    void finishPage()
    {
        if (!def_.layout.pageFooter.present)
            return;
        Ctx c = mainCtx_;
        // By the time a page breaks, mainCtx_ may already hold the row that goes to the next page.
        // The footer shows the last row finished on this one.
        if (lastRow_)
            c.row = lastRow_;
        c.scopeBegin = 0;
        c.scopeEnd = mainData_.detail ? mainData_.detail->result.size() : 0;
        // The footer stands at its fixed place however full the page is; startPage resets y_
        // afterwards.
        y_ = pageFooterTop_;
        place(build(def_.layout.pageFooter, c, left_));
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Where a band may be cut so that no line of text is split.
    static double findCut(const Instance& inst, double room)
    {
        double cut = room;
        bool moved = true;
        // Repeated because moving the cut up for one text can make it split another beside it.
        // With room for 500, a line from 460 to 690 moves the cut to 460, and a neighbour from 250
        // to 480 then moves it to 250. The cut only ever falls, so the loop ends.
        while (moved && cut > 0) {
            moved = false;
            for (const Item& it : inst.items)
                if (it.kind == Item::Kind::Text && it.rect.top() < cut && it.rect.bottom() > cut) {
                    cut = it.rect.top();
                    moved = true;
                }
        }
        return cut;
    }

    // Places a band where the page has room for it: on this page, on the
    // next, or, when it is taller than a page, cut between its lines.
    void flow(Instance inst)
    {
        if (inst.height > pageFooterTop_ - y_ && pageHasBody_) {
            const double fresh = pageFooterTop_ - bodyTop();
            // A band too tall even for a fresh page is not moved; it starts here and is cut below.
            if (inst.height <= fresh)
                newPage();
        }
        // Half a twip of overrun is allowed, so rounding alone does not cause a cut.
        while (inst.height > pageFooterTop_ - y_ + 0.5) {
            const double cut = findCut(inst, pageFooterTop_ - y_);
            // Not even the first line fits. A new page is tried once; if that has no body and
            // still no room, the loop must stop or it would add pages without end.
            if (cut <= 0) {
                if (!pageHasBody_)
                    break; // one line taller than the page: it runs over the margin
                newPage();
                continue;
            }
            Instance first, rest;
            first.height = cut;
            rest.height = inst.height - cut;
            // The subreports go with the remainder, so they run after the last piece of the band
            // and not between pieces.
            rest.places = inst.places;
            for (const Item& it : inst.items) {
                if (it.kind == Item::Kind::Text) {
                    if (it.rect.bottom() <= cut)
                        first.items.push_back(it);
                    else {
                        Item moved = it;
                        // What is left starts again at the top of the next piece: a line at 460
                        // with the cut at 460 moves to 0.
                        moved.rect.translate(0, -cut);
                        rest.items.push_back(moved);
                    }
                    continue;
                }
                // Lines and boxes are cut at the page's edge.
                const QRectF norm = it.rect.normalized();
                if (norm.top() < cut) {
                    Item part = it;
                    if (it.kind == Item::Kind::Box)
                        part.rect.setBottom(qMin(norm.bottom(), cut));
                    first.items.push_back(part);
                }
                if (norm.bottom() > cut && it.kind == Item::Kind::Box) {
                    Item part = it;
                    // A box from 100 to 900 cut at 460 becomes 100 to 460 on this page and 0 to
                    // 440 on the next.
                    part.rect = QRectF(norm.left(), qMax(0.0, norm.top() - cut), norm.width(),
                                       norm.bottom() - qMax(norm.top(), cut));
                    rest.items.push_back(part);
                }
            }
            place(first);
            pageHasBody_ = true;
            newPage();
            inst = std::move(rest);
        }
        place(inst);
        pageHasBody_ = true;
        // The subreport's bands come back through flow, so they start at y_, below the whole band,
        // and can break pages themselves.
        for (const ElementDef* e : inst.places)
            runSubreport(*e);
    }

    // Where the body starts on a page after the first. The report header is left out because it is
    // printed on the first page alone, and flow asks about the page to come.
    double bodyTop() const
    {
        double t = top_;
        if (def_.layout.pageHeader.present)
            t += mm(def_.layout.pageHeader.height);
        return t;
    }

    // From the element only the horizontal position is used; the vertical one follows from y_.
    void runSubreport(const ElementDef& e)
    {
        const ReportSection* s = report_.findSubreport(e.subreport);
        const SectionData& data = subData_.at(e.subreport.toLower());
        runSectionAt(*s, data, false, left_ + mm(e.rect.x()));
    }

    void runSection(const ReportSection& s, const SectionData& data, bool main) { runSectionAt(s, data, main, left_); }

    // Prints a section from its header to its footer. With main set it also keeps mainCtx_,
    // lastRow_ and the document's group list up to date; a subreport must leave these alone, since
    // page headers and footers show the main report's rows.
    void runSectionAt(const ReportSection& s, const SectionData& data, bool main, double x0)
    {
        const LayoutDef& lay = s.definition().layout;
        Ctx ctx = baseCtx(s, data);
        const int n = data.detail ? data.detail->result.size() : 0;
        if (n > 0)
            ctx.row = &data.detail->result[0];
        // The main report's header is placed by startPage, so it is left out here.
        if (!main && lay.reportHeader.present)
            flow(build(lay.reportHeader, ctx, x0));

        if (!data.detail) {
            // A section without detail data prints its detail band once. One whose detail data is
            // empty prints no detail or group band, just its header and footer.
            if (lay.detail.present)
                flow(build(lay.detail, ctx, x0));
        } else {
            const auto& rows = data.detail->result;
            const int k = static_cast<int>(lay.groups.size());
            for (const auto& g : lay.groups)
                requireColumn(*data.detail, lay.detailData, g.column, g.line);
            auto groupValue = [&](int row, int level) { return rows[row].text(lay.groups[level].column); };
            // breakLevel[i]: the outermost group that changes at row i (k when none does).
            std::vector<int> breakLevel(n, 0);
            for (int i = 1; i < n; ++i) {
                breakLevel[i] = k;
                for (int l = 0; l < k; ++l)
                    if (groupValue(i, l) != groupValue(i - 1, l)) {
                        breakLevel[i] = l;
                        break;
                    }
            }
            std::vector<int> groupStart(k, 0);
            for (int i = 0; i < n; ++i) {
                const int level = i == 0 ? 0 : breakLevel[i];
                if (i > 0)
                    for (int l = k - 1; l >= level; --l)
                        emitGroupBand(lay.groups[l].footer, s, data, groupStart[l], i, i - 1, x0);
                for (int l = level; l < k; ++l) {
                    groupStart[l] = i;
                    int end = i + 1;
                    // Looks ahead for the group's end, so that a header can show totals of rows
                    // not printed yet. In the example above the outer group A runs from 0 to 2 and
                    // its first inner group from 0 to 1.
                    while (end < n && breakLevel[end] > l)
                        ++end;
                    // Set ahead of the header, since a page break made for it builds the new
                    // page's header from this row.
                    if (main)
                        mainCtx_.row = &rows[i];
                    if (lay.groups[l].header.present && main)
                        keepWithNext(lay.groups[l].header, lay.detail);
                    if (main)
                        doc_.groups.push_back({l, groupValue(i, l), pageIndex_});
                    emitGroupBand(lay.groups[l].header, s, data, i, end, i, x0);
                    // The page noted above is corrected here, because the band may have moved to
                    // the next page. Groups without a header band are listed too.
                    if (main)
                        doc_.groups.back().page = groupHeaderPage_;
                }
                Ctx row = ctx;
                row.row = &rows[i];
                row.record = i + 1;
                if (main) {
                    // Set before flow: if the band goes to a new page, that page's header shows
                    // this row, while the footer of the old page uses lastRow_, still the row
                    // before.
                    mainCtx_.row = &rows[i];
                    mainCtx_.record = i + 1;
                }
                if (lay.detail.present)
                    flow(build(lay.detail, row, x0));
                if (main)
                    lastRow_ = &rows[i];
            }
            // The groups still open at the end are closed as at a change of value, with the last
            // row. Without rows no group was opened.
            for (int l = k - 1; l >= 0 && n > 0; --l)
                emitGroupBand(lay.groups[l].footer, s, data, groupStart[l], n, n - 1, x0);
            // The report footer shows the last row, and its totals cover the whole section.
            if (n > 0)
                ctx.row = &rows[n - 1];
            ctx.record = n;
        }
        if (lay.reportFooter.present)
            flow(build(lay.reportFooter, ctx, x0));
    }

    // A group header is not left alone at the foot of a page.
    void keepWithNext(const BandDef& header, const BandDef& detail)
    {
        // Reckoned from the defined heights, before the bands are built, so growing texts are not
        // counted.
        const double need = mm(header.height) + (detail.present ? mm(detail.height) : 0);
        if (pageHasBody_ && need > pageFooterTop_ - y_)
            newPage();
    }

    // Prints a group's header or footer with totals over the rows from begin up to but not
    // including end, and fields from rowIndex. It leaves the page the band starts on in
    // groupHeaderPage_.
    void emitGroupBand(const BandDef& band, const ReportSection& s, const SectionData& data, int begin, int end,
                       int rowIndex, double x0)
    {
        groupHeaderPage_ = pageIndex_;
        if (!band.present)
            return;
        Ctx c = baseCtx(s, data);
        c.row = &data.detail->result[rowIndex];
        c.record = rowIndex + 1;
        c.scopeBegin = begin;
        c.scopeEnd = end;
        Instance inst = build(band, c, x0);
        // The break is made here, ahead of flow, so that the page number noted next is the one the
        // band starts on.
        if (inst.height > pageFooterTop_ - y_ && pageHasBody_)
            newPage();
        groupHeaderPage_ = pageIndex_;
        flow(std::move(inst));
    }

    Report& report_;
    const Definition& def_;
    Document doc_;
    SectionData mainData_;
    std::map<QString, SectionData> subData_;
    Ctx mainCtx_;
    // In twips from the page's top left corner; y_ is the next free height.
    double left_ = 0, top_ = 0, pageFooterTop_ = 0, y_ = 0;
    int pageIndex_ = -1;
    int groupHeaderPage_ = 0;
    // Points into mainData_, and is null until the first detail row is done.
    const db::Row* lastRow_ = nullptr; // the last detail row printed
    bool pageHasBody_ = false;
    QDateTime printDate_; // its time shows only where a format asks for it
};

} // namespace

Document layoutReport(Report& report)
{
    return Layouter(report).run();
}

} // namespace talvir::reports
