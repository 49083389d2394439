#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/rateletter.h"
#include "server/reportprocs.h"
#include "server/sectiontables.h"
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

// The procedures of the date-range reports. Each reads one kind of row of
// the tables the screens write (requests, charge lines, doctors' fees,
// assessments, films, nuclear requests) for a section and a range of days,
// adds the columns the reports group and count by, and answers the rows in
// the order the report's groups need (a fixed list of orders, never the
// caller's text). Days run from the start of the first to the end of the
// last; the rows come through the indexes on section and date.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// The day the reports group on, as text.
const QString kDayFormat = QStringLiteral("MM/dd/yyyy");

// The day of a time, as the reports group on it. Written by hand: a month's
// report does it for tens of thousands of rows, and the formatter's general
// parsing cost most of its time. Rows of one day (a range's rows mostly come
// by the index on the date, day after day) share the day's text.
class DayTexts {
  public:
    QString operator()(const QVariant& v)
    {
        // A time stored as ISO text ("yyyy-MM-dd..."): its day is cut from
        // the text; reading it as a time parsed it whole with its time zone.
        if (v.typeId() == QMetaType::QString) {
            const QStringView s(*static_cast<const QString*>(v.constData()));
            if (isIsoDay(s)) {
                if (s.left(10) != lastIso_) {
                    lastIso_ = s.left(10).toString();
                    QString day(10, Qt::Uninitialized);
                    QChar* out = day.data();
                    const int from[] = {5, 6, -1, 8, 9, -1, 0, 1, 2, 3};
                    for (int i = 0; i < 10; ++i)
                        out[i] = from[i] < 0 ? QChar(u'/') : s[from[i]];
                    lastIsoDay_ = day;
                }
                return lastIsoDay_;
            }
        }
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return {};
        if (const QDate d = t.date(); d != lastDate_) {
            lastDate_ = d;
            char text[16];
            const int n = std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month(), d.day(), d.year());
            lastDateDay_ = QString::fromLatin1(text, n);
        }
        return lastDateDay_;
    }

  private:
    static bool isIsoDay(QStringView s)
    {
        if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
            return false;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            if (!s[i].isDigit())
                return false;
        return true;
    }
    QString lastIso_, lastIsoDay_; // the last ISO text's day, as read and as written
    QDate lastDate_;
    QString lastDateDay_;
};

QDate dayOfText(const QString& text)
{
    const QStringView t(text);
    if (t.size() != 10 || t[2] != u'/' || t[5] != u'/')
        return QDate::fromString(text, kDayFormat);
    return QDate(t.mid(6, 4).toInt(), t.left(2).toInt(), t.mid(3, 2).toInt());
}

QString kindOf(const QString& patientType)
{
    return patientType.trimmed().toUpper() == QLatin1String("I") ? QStringLiteral("IN-PATIENT")
                                                                 : QStringLiteral("OUT-PATIENT");
}

// What a report adds to one row of its query: the added columns' values,
// appended to `out` in their order.
using Added = std::function<void(const db::Row&, QVariantList& out)>;

// The sort keys of a report's rows, read once per row (the day, a time, a
// text compared without case), not at every comparison: sorting a month's
// rows read them some 800,000 times. A text of ASCII alone is kept folded to
// lower case in one buffer shared by all keys and compared byte by byte,
// which orders it as the comparison without case does; any other text is
// kept as it is and compared without case.
class SortKeys {
  public:
    // `keys` the columns, `dayKey` the one of them that is the day's text.
    SortKeys(std::vector<int> keys, int dayKey, size_t rows)
        : keys_(std::move(keys)), dayKey_(dayKey), byTime_(keys_.size(), false), of_(rows * keys_.size())
    {}
    size_t width() const { return keys_.size(); }

    // Reads the keys of row `r`, as it is made: its values are at hand.
    void read(size_t r, const QVariantList& values)
    {
        for (size_t n = 0; n < keys_.size(); ++n) {
            const QVariant& v = values[keys_[n]];
            Key& key = of_[r * keys_.size() + n];
            if (keys_[n] == dayKey_) {
                // Rows of one day follow one another: the day is read once.
                const QString& day = textOf(v);
                if (!dayRead_ || day != lastDayText_) {
                    lastDayText_ = day;
                    lastDay_ = dayOfText(day);
                    dayRead_ = true;
                }
                key.day = lastDay_;
            } else if (v.typeId() == QMetaType::QDateTime) {
                key.time = v.toDateTime();
                byTime_[n] = true;
            } else {
                readText(key, textOf(v));
            }
        }
    }

    // After every row's keys are read: a column that holds a time anywhere
    // is compared as times in every row (a text in it read as a time).
    void finish(const std::vector<QVariantList>& rows)
    {
        for (size_t n = 0; n < keys_.size(); ++n)
            if (byTime_[n])
                for (size_t r = 0; r < rows.size(); ++r)
                    if (const QVariant& v = rows[r][keys_[n]]; v.typeId() != QMetaType::QDateTime)
                        of_[r * keys_.size() + n].time = v.toDateTime();
    }

    // Whether row `a` comes before row `b`.
    bool before(size_t ra, size_t rb) const
    {
        const Key* a = &of_[ra * keys_.size()];
        const Key* b = &of_[rb * keys_.size()];
        for (size_t n = 0; n < keys_.size(); ++n) {
            if (keys_[n] == dayKey_) {
                if (a[n].day != b[n].day)
                    return a[n].day < b[n].day;
            } else if (byTime_[n]) {
                if (a[n].time != b[n].time)
                    return a[n].time < b[n].time;
            } else if (const int c = compareText(a[n], b[n]); c != 0) {
                return c < 0;
            }
        }
        return false;
    }

  private:
    struct Key {
        QDate day;
        QDateTime time;
        qsizetype at = 0;   // a folded ASCII text's start in folded_, or -1 - its place in others_
        qsizetype size = 0; // a folded text's length
    };

    // The text of a value, without a copy when it holds text.
    const QString& textOf(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QString)
            return *static_cast<const QString*>(v.constData());
        spare_ = v.toString();
        return spare_;
    }

    void readText(Key& key, const QString& text)
    {
        const qsizetype size = text.size();
        const QChar* c = text.constData();
        for (qsizetype i = 0; i < size; ++i)
            if (c[i].unicode() >= 0x80) {
                key.at = -1 - qsizetype(others_.size());
                others_.push_back(text);
                return;
            }
        key.at = qsizetype(folded_.size());
        key.size = size;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t u = c[i].unicode();
            folded_.push_back(char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u));
        }
    }

    int compareText(const Key& a, const Key& b) const
    {
        const std::string_view all(folded_);
        if (a.at >= 0 && b.at >= 0)
            return all.substr(size_t(a.at), size_t(a.size)).compare(all.substr(size_t(b.at), size_t(b.size)));
        // Folding ASCII to lower case changes no comparison without case.
        const auto text = [&](const Key& k) {
            return k.at < 0 ? others_[size_t(-1 - k.at)] : QString::fromLatin1(all.data() + k.at, k.size);
        };
        return text(a).compare(text(b), Qt::CaseInsensitive);
    }

    std::vector<int> keys_;
    int dayKey_;
    std::vector<bool> byTime_; // the column holds times (compared as times, as any time in it is)
    std::vector<Key> of_;      // the keys of all rows, row after row
    std::string folded_;
    std::vector<QString> others_;
    QString spare_, lastDayText_;
    QDate lastDay_;
    bool dayRead_ = false;
};

// Rows of a query with columns added, in the order of the named columns.
// A month holds tens of thousands of rows: each row's values are taken from
// the query's row (made with room for the added ones, see Database::query)
// and the added values appended in place, never copied into a new list; its
// sort keys are read as it is made.
Result extend(Result base, const QStringList& added, const Added& compute, const QStringList& orderBy)
{
    const auto columnTable = std::make_shared<const db::Columns>(base.columnNames() + added);
    const QStringList& columns = columnTable->names();
    const int width = int(columns.size());
    // The day is grouped on as its text but ordered as a date: December
    // before January in a range across the year's end. The columns are
    // found without case, as the server spells them (PostgreSQL answers its
    // names in lower case).
    std::vector<int> keys;
    int dayKey = -1;
    for (const QString& c : orderBy)
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(c, Qt::CaseInsensitive) == 0) {
                keys.push_back(i);
                if (c == QLatin1String("Day"))
                    dayKey = i;
                break;
            }
    std::vector<db::Row> read = std::move(base).takeRows();
    SortKeys sortKeys(std::move(keys), dayKey, read.size());
    std::vector<QVariantList> rows;
    rows.reserve(read.size());
    QVariantList extra;
    extra.reserve(added.size());
    for (db::Row& r : read) {
        compute(r, extra);
        QVariantList values = std::move(r).takeValues();
        values.reserve(width);
        for (QVariant& v : extra)
            values.push_back(std::move(v));
        extra.clear();
        sortKeys.read(rows.size(), values);
        rows.push_back(std::move(values));
    }
    read = {};
    sortKeys.finish(rows);
    const auto before = [&sortKeys](size_t a, size_t b) { return sortKeys.before(a, b); };
    std::vector<size_t> order(rows.size());
    for (size_t r = 0; r < order.size(); ++r)
        order[r] = r;
    // The query often answers its rows in the report's order already (by
    // the index on the date): then there is nothing to sort.
    if (sortKeys.width() > 0 && !std::is_sorted(order.cbegin(), order.cend(), before))
        std::stable_sort(order.begin(), order.end(), before);
    std::vector<db::Row> sorted;
    sorted.reserve(rows.size());
    for (size_t r : order)
        sorted.emplace_back(columnTable, std::move(rows[r]));
    return Result(columnTable, std::move(sorted));
}

// The section a report names: its revenue id, "@" and a section code
// ("@MRI") for a report whose callers hand no revenue id, or "#" and a
// section number ("#4").
QString revenueOf(Database& d, const QString& text)
{
    const QString t = text.trimmed();
    // A section number alone ("1" to "7") names its section too: revenue
    // ids are letters.
    const SectionTables* section = t.startsWith(u'@')   ? sectionOfCode(t.mid(1))
                                   : t.startsWith(u'#') ? sectionOfNumber(t.mid(1))
                                   : t.size() == 1      ? sectionOfNumber(t)
                                                        : nullptr;
    if (section)
        return revenueIdOfSection(d, *section);
    return t;
}

// The orders a report may ask for, by name.
QStringList orderOf(const QString& name, const QHash<QString, QStringList>& orders, const QStringList& fallback)
{
    return orders.value(name.trimmed().toUpper(), fallback);
}

const QString kPatientName = QStringLiteral(
    "TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, ''))");

QString doctorName(const QString& alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LastName, '') || CASE WHEN %1.LastName IS NULL THEN '' ELSE ', ' END ||"
                          " COALESCE(%1.FirstName, ''))")
        .arg(alias);
}

// Start, end, revenue id, patient type ("" all, "I" admitted, another the
// other patients), order, status ("" all, "X" without a result), the
// radiologist (empty: all): the section's requests of the days, not
// cancelled, with the patient, the requesting doctor, the radiologist and
// equipment of the result. The order "TOP" keeps the ten requesting doctors
// with the most requests, most first.
Result requests(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(0), a.value(1));
    const QString revenue = revenueOf(d, a.text(2));
    const QString type = a.text(3).trimmed().toUpper();
    const QString status = a.text(5).trimmed().toUpper();
    const SectionTables* section = sectionOfRevenue(d, revenue);
    // Nuclear medicine keeps its results in its own database, without these columns.
    const QString result = section && QLatin1String(section->code) != QLatin1String("NUCLEAR")
                               ? QString::fromLatin1(section->resultTable)
                               : QString();
    // A request is filed under the class of the room it was priced in, as its
    // row keeps the room: a patient moved since is not refiled. A row without
    // its room, or whose room has no class on file, takes the admission's
    // rate letter, the one every form reads: its room's class, else its own.
    const RateLetterSql rateLetter = admissionRateLetterSql(QStringLiteral("p"));
    const QString requestClass =
        QStringLiteral("COALESCE(NULLIF(TRIM(rq.RoomClassID), ''), %1)").arg(rateLetter.letter);
    QString sql = QStringLiteral(
                      "SELECT r.RequestDate, r.RequestNum, r.RefNum, r.HospNum, r.IdNum, %1 AS PatientName,"
                      " COALESCE(m.Sex, '') AS Sex, COALESCE(r.PatientType, '') AS PatientType, r.ItemID,"
                      " COALESCE(r.Exam, '') AS Exam, COALESCE(r.DoctorID, '') AS DoctorID,"
                      // An outside doctor (the code 0) by the name typed with the request.
                      " CASE WHEN TRIM(COALESCE(r.DoctorID, '')) = '0' THEN TRIM(COALESCE(r.DoctorName, ''))"
                      " ELSE %2 END AS RequestingDoctor,"
                      " COALESCE(rd.Title, '') AS Specialty, COALESCE(r.Amount, 0) AS Amount,"
                      " COALESCE(r.Status, 'X') AS Status, r.VerifyDate, COALESCE(%3, '') AS RoomClass,"
                      " COALESCE(r.UserID, '') AS EnteredBy")
                      .arg(kPatientName, doctorName(QStringLiteral("rd")), requestClass);
    if (!result.isEmpty())
        sql += QStringLiteral(", COALESCE(res.RadiologistID, '') AS RadiologistID, %1 AS Radiologist,"
                              " COALESCE(res.RadTech, '') AS RadTech, COALESCE(res.EquipmentUsed, '') AS Equipment")
                   .arg(doctorName(QStringLiteral("rad")));
    else
        sql += QStringLiteral(", '' AS RadiologistID, '' AS Radiologist, '' AS RadTech, '' AS Equipment");
    // Each request looks up its patient, doctor, admission and result by key.
    sql += QStringLiteral(" FROM RADIOLOGY..tbRadiologyRequests r ") +
           keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                     QStringLiteral("LastName, FirstName, MiddleName, Sex"), QStringLiteral("HospNum"),
                     QStringLiteral("r.HospNum")) +
           u' ' +
           keyedJoin(d.backend(), QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("rd"),
                     QStringLiteral("LastName, FirstName, Title"), QStringLiteral("DoctorID"), QStringLiteral("r.DoctorID")) +
           u' ' +
           keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbPatient"), QStringLiteral("p"),
                     QStringLiteral("RoomClass, RoomID"), QStringLiteral("IdNum"), QStringLiteral("r.IdNum")) +
           rateLetter.join + u' ' +
           keyedJoin(d.backend(), QStringLiteral("BUILD_FILE..tbCoroom"), QStringLiteral("rq"),
                     QStringLiteral("RoomClassID"), QStringLiteral("RoomID"), QStringLiteral("r.RoomID"));
    if (!result.isEmpty())
        sql += u' ' +
               keyedJoin(d.backend(), result, QStringLiteral("res"), QStringLiteral("RadiologistID, RadTech, EquipmentUsed"),
                         QStringLiteral("RequestNum"), QStringLiteral("r.RequestNum")) +
               u' ' +
               keyedJoin(d.backend(), QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("rad"),
                         QStringLiteral("LastName, FirstName"), QStringLiteral("DoctorID"),
                         QStringLiteral("res.RadiologistID"));
    // No section named: every section's requests, the month's read in date
    // order by the index of days and each kept when its section is one of
    // the department's. (By each section's own index, SQLite read the
    // table's rows a section at a time, one and a half times as long.)
    sql += revenue.isEmpty() ? QStringLiteral(" WHERE EXISTS (SELECT 1 FROM RADIOLOGY..tbRadiologyRevenues v"
                                              " WHERE v.RevenueID = r.RevenueID) AND r.RequestDate >= ?")
                             : QStringLiteral(" WHERE r.RevenueID = ? AND r.RequestDate >= ?");
    sql += QStringLiteral(" AND r.RequestDate < ? AND COALESCE(r.swfin, '') <> 'C'");
    QVariantList params = {range.from, range.to};
    if (!revenue.isEmpty())
        params.prepend(revenue);
    if (type == QLatin1String("I"))
        sql += QStringLiteral(" AND r.PatientType = 'I'");
    else if (!type.isEmpty())
        sql += QStringLiteral(" AND COALESCE(r.PatientType, '') <> 'I'");
    if (status == QLatin1String("X"))
        sql += QStringLiteral(" AND COALESCE(r.Status, 'X') = 'X'");
    if (!a.text(6).trimmed().isEmpty()) {
        sql += result.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND res.RadiologistID = ?");
        if (!result.isEmpty())
            params << a.text(6).trimmed();
    }
    static const QStringList added = {
        QStringLiteral("Day"),           QStringLiteral("PatientKind"), QStringLiteral("InPatients"),
        QStringLiteral("OutPatients"),   QStringLiteral("StatusText"),  QStringLiteral("SexText"),
        QStringLiteral("RoomClassText"), QStringLiteral("Requests"),    QStringLiteral("Verified")};
    Result base = d.query(sql, params, int(added.size()));
    if (a.text(4).trimmed().toUpper() == QLatin1String("TOP")) {
        QHash<QString, int> counts;
        for (const db::Row& r : base)
            ++counts[r.text(QStringLiteral("DoctorID"))];
        QStringList doctors = counts.keys();
        std::stable_sort(doctors.begin(), doctors.end(), [&counts](const QString& x, const QString& y) {
            return counts[x] != counts[y] ? counts[x] > counts[y] : x < y;
        });
        doctors = doctors.mid(0, 10);
        std::vector<QVariantList> kept;
        for (const QString& doctor : doctors)
            for (const db::Row& r : base)
                if (r.text(QStringLiteral("DoctorID")) == doctor) {
                    QVariantList values;
                    for (const QString& c : base.columnNames())
                        values << r.value(c);
                    kept.push_back(values);
                }
        base = Result::make(base.columnNames(), kept);
    }
    static const QHash<QString, QStringList> orders = {
        {QStringLiteral("DATE"), {QStringLiteral("Day"), QStringLiteral("RequestDate"), QStringLiteral("RequestNum")}},
        {QStringLiteral("EXAM"), {QStringLiteral("Exam"), QStringLiteral("RequestDate")}},
        {QStringLiteral("DOCTOR"), {QStringLiteral("RequestingDoctor"), QStringLiteral("RequestDate")}},
        {QStringLiteral("DOCTOREXAM"), {QStringLiteral("RequestingDoctor"), QStringLiteral("Exam")}},
        {QStringLiteral("DOCTORSEX"), {QStringLiteral("RequestingDoctor"), QStringLiteral("SexText")}},
        {QStringLiteral("DOCTORDATE"), {QStringLiteral("RequestingDoctor"), QStringLiteral("Day")}},
        {QStringLiteral("SPECIALTY"), {QStringLiteral("Specialty"), QStringLiteral("RequestingDoctor")}},
        {QStringLiteral("KIND"), {QStringLiteral("PatientKind"), QStringLiteral("RequestingDoctor")}},
        {QStringLiteral("KINDEXAM"), {QStringLiteral("PatientKind"), QStringLiteral("Exam")}},
        {QStringLiteral("ROOMCLASS"), {QStringLiteral("RoomClassText"), QStringLiteral("Exam")}},
        {QStringLiteral("RADIOLOGIST"), {QStringLiteral("Radiologist"), QStringLiteral("RequestDate")}},
        {QStringLiteral("RADTECH"), {QStringLiteral("RadTech"), QStringLiteral("RequestDate")}},
        {QStringLiteral("EQUIPMENT"), {QStringLiteral("Equipment"), QStringLiteral("RequestDate")}},
    };
    return extend(
        std::move(base), added,
        [dayText = DayTexts()](const db::Row& r, QVariantList& out) mutable {
            const bool in = r.text(QStringLiteral("PatientType")).trimmed().toUpper() == QLatin1String("I");
            const QString s = r.text(QStringLiteral("Status")).trimmed().toUpper();
            const QString statusText = s == QLatin1String("V")   ? QStringLiteral("Verified")
                                       : s == QLatin1String("Y") ? QStringLiteral("Draft")
                                                                 : QStringLiteral("Pending");
            const QString sex = r.text(QStringLiteral("Sex")).trimmed().toUpper();
            const QString roomClass = r.text(QStringLiteral("RoomClass")).trimmed();
            out << dayText(r.value(QStringLiteral("RequestDate"))) << kindOf(r.text(QStringLiteral("PatientType")))
                << (in ? 1 : 0) << (in ? 0 : 1) << statusText
                << (sex == QLatin1String("M")   ? QStringLiteral("MALE")
                    : sex == QLatin1String("F") ? QStringLiteral("FEMALE")
                                                : QStringLiteral("NOT GIVEN"))
                << (in ? (roomClass.isEmpty() ? QStringLiteral("WARD") : QStringLiteral("CLASS ") + roomClass)
                       : QStringLiteral("OUT-PATIENT"))
                << 1 << (s == QLatin1String("V") ? 1 : 0);
        },
        a.text(4).trimmed().toUpper() == QLatin1String("TOP") ? QStringList()
                                                               : orderOf(a.text(4), orders, orders.value(QStringLiteral("DATE"))));
}

// Start, end, revenue id, order, kind ("" every line, "SUPPLY" the lines of
// other departments: supplies and fees), cancelled ("1" the lines cancelled
// in the days instead): the charge lines of the section's slips.
Result charges(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(0), a.value(1));
    const bool cancelled = a.text(5).trimmed() == QLatin1String("1");
    QString sql = QStringLiteral(
                      "SELECT c.ChargeDate, c.CancelDate, c.RefNum, c.HospNum, c.IdNum, %1 AS PatientName,"
                      " COALESCE(c.PatientType, '') AS PatientType, c.RevenueID, c.ItemID, COALESCE(c.Description, '')"
                      " AS Description, COALESCE(c.Quantity, 0) AS Quantity, COALESCE(c.Amount, 0) AS Amount,"
                      " COALESCE(c.UserID, '') AS UserID FROM RADIOLOGY..tbRadioCharge c %2"
                      " WHERE c.SectionRevenueID = ?")
                      .arg(kPatientName, keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                                                   QStringLiteral("LastName, FirstName, MiddleName"),
                                                   QStringLiteral("HospNum"), QStringLiteral("c.HospNum")));
    if (cancelled)
        sql += QStringLiteral(" AND c.CancelDate >= ? AND c.CancelDate < ?");
    else
        sql += QStringLiteral(" AND c.ChargeDate >= ? AND c.ChargeDate < ? AND c.CancelDate IS NULL");
    if (a.text(4).trimmed().toUpper() == QLatin1String("SUPPLY"))
        sql += QStringLiteral(" AND c.RevenueID <> c.SectionRevenueID");
    const QString revenue = revenueOf(d, a.text(2));
    static const QStringList added = {QStringLiteral("Day"),       QStringLiteral("PatientKind"),
                                      QStringLiteral("LineKind"),  QStringLiteral("InAmount"),
                                      QStringLiteral("OutAmount"), QStringLiteral("Lines")};
    Result base = d.query(sql, {revenue, range.from, range.to}, int(added.size()));
    static const QHash<QString, QStringList> orders = {
        {QStringLiteral("DATE"), {QStringLiteral("Day"), QStringLiteral("ChargeDate"), QStringLiteral("RefNum")}},
        {QStringLiteral("KIND"), {QStringLiteral("PatientKind"), QStringLiteral("ChargeDate")}},
        {QStringLiteral("ITEM"), {QStringLiteral("Description"), QStringLiteral("ChargeDate")}},
        {QStringLiteral("LINEKIND"), {QStringLiteral("LineKind"), QStringLiteral("Description")}},
    };
    return extend(std::move(base), added,
                  [&revenue, dayText = DayTexts()](const db::Row& r, QVariantList& out) mutable {
                      const QString kind = kindOf(r.text(QStringLiteral("PatientType")));
                      const bool in = kind == QLatin1String("IN-PATIENT");
                      const double amount = r.value(QStringLiteral("Amount")).toDouble();
                      const bool exam = r.text(QStringLiteral("RevenueID")).compare(revenue, Qt::CaseInsensitive) == 0;
                      out << dayText(r.value(QStringLiteral("ChargeDate"))) << kind
                          << (exam ? QStringLiteral("EXAMINATIONS") : QStringLiteral("SUPPLIES AND FEES"))
                          << (in ? amount : 0.0) << (in ? 0.0 : amount) << 1;
                  },
                  orderOf(a.text(3), orders, orders.value(QStringLiteral("DATE"))));
}

// Start, end, revenue id, basis ("TD" charged in the days, "PD" paid in the
// days, "UNPAID" charged and not paid), order: the doctors' fees charged
// with the section's requests, with the doctor and the patient. The
// patient is the slip's: the largest name of its lines' patients, each
// patient read once (a slip's lines are mostly one patient's).
Result fees(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(0), a.value(1));
    const QString basis = a.text(3).trimmed().toUpper();
    // The doctor and the slip's patients are read by key (keyedJoin): on
    // PostgreSQL the doctors were sorted and merged with the fees, folding
    // the case of their codes at every comparison.
    QString sql = QStringLiteral(
                      "SELECT f.ChargeDate, f.RefNum, f.IdNum, f.DoctorID, %1 AS DoctorName,"
                      " COALESCE(f.PatientType, '') AS PatientType, COALESCE(f.Amount, 0) AS Amount,"
                      " (SELECT MAX(ca.PaidDate) FROM BILLING..tbCashAssessment ca WHERE ca.refnum = f.RefNum"
                      " AND ca.ORNumber IS NOT NULL AND ca.RecordStatus <> 'R' AND ca.CreditMemoNo IS NULL)"
                      " AS PaidDate,"
                      " COALESCE((SELECT MAX(%2) FROM (SELECT DISTINCT HospNum FROM RADIOLOGY..tbRadioCharge"
                      " WHERE RefNum = f.RefNum) c %3), '')"
                      " AS PatientName FROM RADIOLOGY..tbRadioDoctorFee f %4"
                      " WHERE f.RevenueID = ? AND f.ChargeDate >= ? AND f.ChargeDate < ?")
                      .arg(doctorName(QStringLiteral("dr")), kPatientName,
                           keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                                     QStringLiteral("LastName, FirstName, MiddleName"), QStringLiteral("HospNum"),
                                     QStringLiteral("c.HospNum")),
                           keyedJoin(d.backend(), QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("dr"),
                                     QStringLiteral("LastName, FirstName"), QStringLiteral("DoctorID"),
                                     QStringLiteral("f.DoctorID")));
    // A fee is paid when its slip's assessment was paid at the cashier (and
    // not all refunded by a credit memo since); the paid basis reads the fees
    // of the days before the last too, by payment.
    QVariantList params = {revenueOf(d, a.text(2)), basis == QLatin1String("PD") ? QDateTime() : range.from, range.to};
    if (basis == QLatin1String("PD"))
        sql.replace(QStringLiteral("f.ChargeDate >= ? AND "), QString()), params.removeAt(1);
    static const QStringList added = {QStringLiteral("Day"), QStringLiteral("PatientKind"), QStringLiteral("Fees")};
    Result base = d.query(sql, params, int(added.size()));
    const std::shared_ptr<const db::Columns> columns = base.columns();
    std::vector<db::Row> kept = std::move(base).takeRows();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const db::Row& r) {
                                  const QDateTime paid = r.value(QStringLiteral("PaidDate")).toDateTime();
                                  if (basis == QLatin1String("PD"))
                                      return !(paid.isValid() && paid >= range.from && paid < range.to);
                                  return basis == QLatin1String("UNPAID") && paid.isValid();
                              }),
               kept.end());
    static const QHash<QString, QStringList> orders = {
        {QStringLiteral("DOCTOR"), {QStringLiteral("DoctorName"), QStringLiteral("ChargeDate")}},
        {QStringLiteral("DATE"), {QStringLiteral("Day"), QStringLiteral("DoctorName")}},
    };
    return extend(Result(columns, std::move(kept)), added,
                  [dayText = DayTexts()](const db::Row& r, QVariantList& out) mutable {
                      out << dayText(r.value(QStringLiteral("ChargeDate")))
                          << kindOf(r.text(QStringLiteral("PatientType"))) << 1;
                  },
                  orderOf(a.text(4), orders, orders.value(QStringLiteral("DOCTOR"))));
}

// Revenue id, start, end, order, which ("" every request with a result,
// "ONTIME", "LATE"): the section's requests first verified in the days
// against their exam's target time (the admitted patients' "In" target, the
// others' "Out"), measured from the request to that first verification (a
// result verified again later keeps its time and its day); a request whose
// exam has no target (none saved, an inactive one, or 0 hours 0 minutes)
// counts as on time.
Result turnaround(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(1), a.value(2));
    const QString revenue = revenueOf(d, a.text(0));
    const Result base = d.query(
        QStringLiteral("SELECT r.RequestNum, r.RequestDate, r.FirstVerifyDate AS VerifyDate, r.HospNum,"
                       " %1 AS PatientName,"
                       " COALESCE(r.PatientType, '') AS PatientType, r.ItemID, COALESCE(r.Exam, '') AS Exam,"
                       " t.InHours, t.InMinutes, t.OutHours, t.OutMinutes FROM RADIOLOGY..tbRadiologyRequests r %2"
                       " LEFT JOIN RADIOLOGY..tbBuildTAT t ON t.itemid = r.ItemID AND t.revenueid = r.RevenueID"
                       " AND COALESCE(t.Status, '1') <> '0'"
                       " WHERE r.RevenueID = ? AND r.FirstVerifyDate >= ? AND r.FirstVerifyDate < ?"
                       " AND COALESCE(r.swfin, '') <> 'C'")
            .arg(kPatientName, keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                                         QStringLiteral("LastName, FirstName, MiddleName"),
                                         QStringLiteral("HospNum"), QStringLiteral("r.HospNum"))),
        {revenue, range.from, range.to});
    const QString which = a.text(4).trimmed().toUpper();
    std::vector<QVariantList> rows;
    QStringList columns = {QStringLiteral("RequestNum"), QStringLiteral("RequestDate"), QStringLiteral("VerifyDate"),
                           QStringLiteral("HospNum"),    QStringLiteral("PatientName"), QStringLiteral("PatientKind"),
                           QStringLiteral("ItemID"),     QStringLiteral("Exam"),        QStringLiteral("Minutes"),
                           QStringLiteral("Target"),     QStringLiteral("OnTime"),      QStringLiteral("Late"),
                           QStringLiteral("Requests"),   QStringLiteral("Day")};
    DayTexts dayText;
    for (const db::Row& r : base) {
        const bool in = kindOf(r.text(QStringLiteral("PatientType"))) == QLatin1String("IN-PATIENT");
        const QVariant hours = r.value(in ? QStringLiteral("InHours") : QStringLiteral("OutHours"));
        const QVariant minutes = r.value(in ? QStringLiteral("InMinutes") : QStringLiteral("OutMinutes"));
        // 0 hours 0 minutes is what the editor saves for a kind nobody
        // filled in: no target, not a target of no time at all.
        const qint64 target = hours.toLongLong() * 60 + minutes.toLongLong();
        const bool hasTarget = (!hours.isNull() || !minutes.isNull()) && target > 0;
        const qint64 took =
            r.value(QStringLiteral("RequestDate")).toDateTime().secsTo(r.value(QStringLiteral("VerifyDate")).toDateTime()) /
            60;
        const bool onTime = !hasTarget || took <= target;
        if ((which == QLatin1String("ONTIME") && !onTime) || (which == QLatin1String("LATE") && onTime))
            continue;
        rows.push_back({r.value(QStringLiteral("RequestNum")), r.value(QStringLiteral("RequestDate")),
                        r.value(QStringLiteral("VerifyDate")), r.value(QStringLiteral("HospNum")),
                        r.value(QStringLiteral("PatientName")), kindOf(r.text(QStringLiteral("PatientType"))),
                        r.value(QStringLiteral("ItemID")), r.value(QStringLiteral("Exam")), took,
                        hasTarget ? QVariant(target) : QVariant(), onTime ? 1 : 0, onTime ? 0 : 1, 1,
                        dayText(r.value(QStringLiteral("RequestDate")))});
    }
    static const QHash<QString, QStringList> orders = {
        {QStringLiteral("EXAM"), {QStringLiteral("Exam"), QStringLiteral("PatientKind"), QStringLiteral("RequestDate")}},
        {QStringLiteral("DATE"), {QStringLiteral("RequestDate")}},
    };
    return extend(Result::make(columns, rows), {}, [](const db::Row&, QVariantList&) {},
                  orderOf(a.text(3), orders, orders.value(QStringLiteral("EXAM"))));
}

// Status ("1" paid, "X" unpaid), start, end, revenue id: the section's cash
// assessment lines of the days, not revoked, paid (with the receipt) or not.
// A line a credit memo refunded is no longer paid.
Result assessments(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(1), a.value(2));
    const bool paid = a.text(0).trimmed() == QLatin1String("1");
    return d.query(QStringLiteral("SELECT refnum AS AssessmentNum, AssessDate, HospNum, COALESCE(PatientName, '')"
                                  " AS PatientName, ItemID, COALESCE(Description, '') AS Description,"
                                  " COALESCE(Quantity, 0) AS Quantity, COALESCE(Amount, 0) AS Amount,"
                                  " COALESCE(ORNumber, '') AS ORNumber, PaidDate, 1 AS Lines"
                                  " FROM BILLING..tbCashAssessment WHERE SectionRevenueID = ? AND AssessDate >= ?"
                                  " AND AssessDate < ? AND RecordStatus <> 'R' AND ORNumber IS %1 NULL%2"
                                  " ORDER BY AssessDate, refnum, TransNum")
                       .arg(paid ? QStringLiteral("NOT") : QString(),
                            paid ? QStringLiteral(" AND CreditMemoNo IS NULL") : QString()),
                   {revenueOf(d, a.text(3)), range.from, range.to});
}

// Start, end, revenue id, kind ("USED" or "WASTE"): the films of the
// section's requests of the days, by size, per request.
Result films(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(0), a.value(1));
    const QString revenue = revenueOf(d, a.text(2));
    const SectionTables* section = sectionOfRevenue(d, revenue);
    QStringList used, wasted, total;
    for (int i = 1; i <= 8; ++i) {
        used << QStringLiteral("COALESCE(x.Film%1, 0) AS Film%1").arg(i);
        wasted << QStringLiteral("COALESCE(f.FilmWaste%1, 0) AS Waste%1").arg(i);
        total << QStringLiteral("COALESCE(x.Film%1, 0)").arg(i) << QStringLiteral("COALESCE(f.FilmWaste%1, 0)").arg(i);
    }
    if (!section || QString::fromLatin1(section->requestTable).isEmpty())
        return Result::make(QStringList{QStringLiteral("RequestDate")}, {});
    // The section's requests of the days, each with its row of the section's
    // own table and its patient read by key: PostgreSQL hashed the month's
    // requests and read the section's table whole (ten years) to match them.
    QStringList films, wastes;
    for (int i = 1; i <= 8; ++i) {
        films << QStringLiteral("Film%1").arg(i);
        wastes << QStringLiteral("FilmWaste%1").arg(i);
    }
    const QString sql =
        QStringLiteral("SELECT x.RequestDate, x.RequestNum, x.HospNum, %1 AS PatientName, COALESCE(x.Description, '')"
                       " AS Exam, %2, %3, COALESCE(f.WastageCause, '') AS Cause, 1 AS Requests"
                       " FROM RADIOLOGY..tbRadiologyRequests r %4 %7 %6"
                       " WHERE r.RevenueID = ? AND r.RequestDate >= ? AND r.RequestDate < ?"
                       " AND COALESCE(x.swfin, '') <> 'C' AND (%5) > 0 ORDER BY x.RequestDate, x.RequestNum")
            .arg(kPatientName, used.join(QStringLiteral(", ")), wasted.join(QStringLiteral(", ")),
                 keyedJoin(d.backend(), QString::fromLatin1(section->requestTable), QStringLiteral("x"),
                           QStringLiteral("RequestDate, RequestNum, HospNum, Description, swfin, ") +
                               films.join(QStringLiteral(", ")),
                           QStringLiteral("RequestNum"), QStringLiteral("r.RequestNum"), true),
                 a.text(3).trimmed().toUpper() == QLatin1String("WASTE")
                     ? QStringList(total.filter(QStringLiteral("FilmWaste"))).join(QStringLiteral(" + "))
                     : total.join(QStringLiteral(" + ")),
                 keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                           QStringLiteral("LastName, FirstName, MiddleName"), QStringLiteral("HospNum"),
                           QStringLiteral("x.HospNum")),
                 keyedJoin(d.backend(), QStringLiteral("RADIOLOGY..tbRadioRequestFilms"), QStringLiteral("f"),
                           wastes.join(QStringLiteral(", ")) + QStringLiteral(", WastageCause"),
                           {{QStringLiteral("RevenueID"), QStringLiteral("r.RevenueID")},
                            {QStringLiteral("RequestNum"), QStringLiteral("x.RequestNum")}}));
    return extend(d.query(sql, {revenue, range.from, range.to}, 1), {QStringLiteral("Day")},
                  [dayText = DayTexts()](const db::Row& r, QVariantList& out) mutable {
                      out << dayText(r.value(QStringLiteral("RequestDate")));
                  },
                  {});
}

// Start, end, order: the nuclear medicine requests of the days.
Result nuclear(Database& d, const ProcArgs& a)
{
    const ReportRange range = reportRange(a.value(0), a.value(1));
    Result base = d.query(
        QStringLiteral("SELECT n.RequestDate, n.RequestNum, n.HospNum, %1 AS PatientName, COALESCE(n.Code, '')"
                       " AS ItemID, COALESCE(n.Description, '') AS Exam, COALESCE(n.Amount, 0) AS Amount,"
                       " %2 AS RequestingDoctor, COALESCE(n.RadTech, '') AS Equipment, 1 AS Requests,"
                       " CASE WHEN COALESCE(r.PatientType, '') = 'I' THEN 1 ELSE 0 END AS InPatients,"
                       " CASE WHEN COALESCE(r.PatientType, '') = 'I' THEN 0 ELSE 1 END AS OutPatients"
                       " FROM NUCLEAR..tbNucMaster n %3 %4 %5"
                       " WHERE n.RequestDate >= ? AND n.RequestDate < ? AND COALESCE(n.swfin, '') <> 'C'")
            .arg(kPatientName, doctorName(QStringLiteral("rd")),
                 // Each request's own row, patient and doctor read by key:
                 // PostgreSQL hashed the ten years' patients and doctors.
                 keyedJoin(d.backend(), QStringLiteral("RADIOLOGY..tbRadiologyRequests"), QStringLiteral("r"),
                           QStringLiteral("PatientType"), QStringLiteral("RequestNum"), QStringLiteral("n.RequestNum")),
                 keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                           QStringLiteral("LastName, FirstName, MiddleName"), QStringLiteral("HospNum"),
                           QStringLiteral("n.HospNum")),
                 keyedJoin(d.backend(), QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("rd"),
                           QStringLiteral("LastName, FirstName"), QStringLiteral("DoctorID"), QStringLiteral("n.DoctorID"))),
        {range.from, range.to}, 1);
    static const QHash<QString, QStringList> orders = {
        {QStringLiteral("DATE"), {QStringLiteral("Day"), QStringLiteral("RequestDate")}},
        {QStringLiteral("EXAM"), {QStringLiteral("Exam"), QStringLiteral("RequestDate")}},
        {QStringLiteral("DOCTOR"), {QStringLiteral("RequestingDoctor"), QStringLiteral("RequestDate")}},
        {QStringLiteral("EQUIPMENT"), {QStringLiteral("Equipment"), QStringLiteral("RequestDate")}},
    };
    return extend(std::move(base), {QStringLiteral("Day")},
                  [dayText = DayTexts()](const db::Row& r, QVariantList& out) mutable {
                      out << dayText(r.value(QStringLiteral("RequestDate")));
                  },
                  orderOf(a.text(2), orders, orders.value(QStringLiteral("DATE"))));
}

// Heading, address, revenue id, "0", hospital: the section's exams with their
// first rates.
Result examList(Database& d, const ProcArgs& a)
{
    const QString revenue = revenueOf(d, a.text(2));
    const SectionTables* section = sectionOfRevenue(d, revenue);
    if (!section)
        return Result::make(QStringList{QStringLiteral("ExamID"), QStringLiteral("Exam"), QStringLiteral("RateA"),
                                        QStringLiteral("RateB")},
                            {});
    if (section->billingList)
        return d.query(QStringLiteral("SELECT %1 AS ExamID, COALESCE(Exam, '') AS Exam, RateA, RateB FROM %2"
                                      " WHERE RevenueID = ? ORDER BY Exam")
                           .arg(QString::fromLatin1(section->examIdColumn), QString::fromLatin1(section->examTable)),
                       {revenue});
    return d.query(QStringLiteral("SELECT %1 AS ExamID, COALESCE(Exam, '') AS Exam, RateA, RateB FROM %2 ORDER BY Exam")
                       .arg(QString::fromLatin1(section->examIdColumn), QString::fromLatin1(section->examTable)));
}

// Revenue id, first day, last day, employee code: readies the monthly
// transaction report of CT scan and ultrasound. The report reads the
// month's requests itself (spRadio_RptRequests), so nothing is written; a
// section or a range the report cannot print is refused here, before the
// report opens.
Result prepareMonthlyTransactions(Database& d, const ProcArgs& a)
{
    const QString revenue = a.text(0).trimmed();
    if (revenue.isEmpty() || !sectionOfRevenue(d, revenue))
        throw db::DbError(QStringLiteral("The monthly report has no section of revenue \"%1\".").arg(revenue));
    const QDate first = QDate::fromString(a.text(1).trimmed(), QStringLiteral("MM/dd/yyyy"));
    const QDate last = QDate::fromString(a.text(2).trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (!first.isValid() || !last.isValid() || first > last)
        throw db::DbError(QStringLiteral("The monthly report's range \"%1\" to \"%2\" is not a range of days.")
                              .arg(a.text(1).trimmed(), a.text(2).trimmed()));
    return {};
}

} // namespace

void registerRangeReportProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_TransReport", db::Need::reads(), prepareMonthlyTransactions);
    db::Procedures::add("RADIOLOGY..spRadio_RptRequests", db::Need::reads(), requests);
    db::Procedures::add("RADIOLOGY..spRadio_RptCharges", db::Need::reads(), charges);
    db::Procedures::add("RADIOLOGY..spRadio_RptFees", db::Need::reads(), fees);
    db::Procedures::add("RADIOLOGY..spRadio_RptTurnaround", db::Need::reads(), turnaround);
    db::Procedures::add("RADIOLOGY..spRadio_RptAssessments", db::Need::reads(), assessments);
    db::Procedures::add("RADIOLOGY..spRadio_RptFilms", db::Need::reads(), films);
    db::Procedures::add("NUCLEAR..spNuc_RptRequests", db::Need::reads(), nuclear);
    db::Procedures::add("BUILD_FILE..spRadio_RptExamList", db::Need::reads(), examList);
}

} // namespace talvir::server
