#include "forms/valuestore.h"
#include "platform/db/database.h"
#include <algorithm>
#include <stdexcept>

namespace talvir::forms {

namespace {

// The values of a store's row read beside its request: `count` text columns
// in their order from the column at `first`.
void valuesBeside(const db::Row& row, int first, int count, StoredValues& s)
{
    for (int n = 1; n <= count; ++n)
        if (const QVariant v = row.at(first + n - 1); !v.isNull())
            s.values.insert(n, v.toString());
}

// The positional store: one row of RADIOLOGY..tbResultTables per request and
// section, value n in the column Result<n>, which the forms' report files
// read by name.
class ResultTablesStore : public ValueStore {
  public:
    QString name() const override { return QStringLiteral("tbResultTables"); }
    int capacity() const override { return 200; }

    std::optional<StoredValues> load(db::Database& d, const QString& requestNum,
                                     const StoreSection& section) const override
    {
        // The header, then value n at position kHeader + n - 1: the values
        // (text columns) are read by position, not by two hundred names.
        constexpr int kHeader = 5;
        static const QString sql = [this] {
            QString columns = QStringLiteral("FormCode, UserID, SavedBy, SavedAt, SaveCount");
            for (int n = 1; n <= capacity(); ++n)
                columns += QStringLiteral(", Result%1").arg(n);
            return QStringLiteral("SELECT %1 FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = ?")
                .arg(columns);
        }();
        const QString& revenueId = section.revenueId;
        const db::Result r = d.query(sql, {requestNum.trimmed(), revenueId});
        if (r.empty())
            return std::nullopt;
        const db::Row& row = r.first();
        StoredValues s;
        s.header.requestNum = requestNum.trimmed();
        s.header.revenueId = revenueId;
        s.header.sectionCode = section.code;
        s.header.formCode = row.text(QStringLiteral("FormCode")).trimmed();
        s.header.firstSavedBy = row.text(QStringLiteral("UserID")).trimmed();
        s.header.savedBy = row.text(QStringLiteral("SavedBy")).trimmed();
        s.header.savedAt = row.value(QStringLiteral("SavedAt")).toDateTime();
        s.header.version = row.toInt(QStringLiteral("SaveCount"));
        for (int n = 1; n <= capacity(); ++n)
            if (const QVariant v = row.at(kHeader + n - 1); !v.isNull())
                s.values.insert(n, v.toString());
        return s;
    }

    std::optional<Beside> beside(const StoreSection& section) const override
    {
        return Beside{name(), section.revenueId};
    }

    std::optional<StoredValues> loadBeside(const db::Result& opened, const QString& requestNum,
                                           const StoreSection& section) const override
    {
        const db::Row& row = opened.first();
        if (row.toInt(QStringLiteral("StoreFound")) == 0)
            return std::nullopt;
        StoredValues s;
        s.header.requestNum = requestNum.trimmed();
        s.header.revenueId = section.revenueId;
        s.header.sectionCode = section.code;
        s.header.formCode = row.text(QStringLiteral("StoreFormCode")).trimmed();
        s.header.firstSavedBy = row.text(QStringLiteral("StoreUserID")).trimmed();
        s.header.savedBy = row.text(QStringLiteral("StoreSavedBy")).trimmed();
        s.header.savedAt = row.value(QStringLiteral("StoreSavedAt")).toDateTime();
        s.header.version = row.toInt(QStringLiteral("StoreSaveCount"));
        valuesBeside(row, opened.columns()->indexOf(QStringLiteral("StoreResult1")), capacity(), s);
        return s;
    }

    int save(db::Database& d, const StoredValues& v, int knownVersion) const override
    {
        for (auto it = v.values.cbegin(); it != v.values.cend(); ++it)
            if (it.key() < 1 || it.key() > capacity())
                throw std::out_of_range("a value number beyond the positional store");
        const QString request = v.header.requestNum.trimmed();
        // The stored version is checked by the write itself: a first save
        // adds the row only where none stands, a rewrite changes it only
        // while it is still the version this window read.
        QVariantList args{request, v.header.revenueId, v.header.savedBy, v.header.formCode, knownVersion};
        for (auto it = v.values.cbegin(); it != v.values.cend(); ++it)
            args << it.key() << it.value();
        if (d.call(QStringLiteral("RADIOLOGY..spRadio_SaveResultTables"), args).affected() == 0)
            throw StoreMovedOn();
        return knownVersion + 1;
    }
};


// The header of a stored row that keeps the doctors, dates and texts with
// the values, read by the columns' names (remarks where the store keeps them).
StoredHeader headerOfRow(const db::Row& row, const QString& requestNum, const StoreSection& section,
                         const QString& prefix = {})
{
    auto t = [&row, &prefix](const char* c) { return row.text(prefix + QLatin1String(c)); };
    StoredHeader h;
    h.requestNum = requestNum.trimmed();
    h.revenueId = section.revenueId;
    h.sectionCode = section.code;
    h.formCode = t("FormCode").trimmed();
    h.firstSavedBy = t("UserID").trimmed();
    h.savedBy = t("SavedBy").trimmed();
    h.savedAt = row.value(prefix + QStringLiteral("SavedAt")).toDateTime();
    h.version = row.toInt(prefix + QStringLiteral("SaveCount"));
    h.sectionNumber = t("SectionNumber");
    h.hospNum = t("HospNum");
    h.idNum = t("IdNum");
    h.examCode = t("ExamCode");
    h.doctorId = t("DoctorID");
    h.sonologistId = t("SONOLOGISTID");
    h.sonologistName = t("SONOLOGIST");
    h.coSonologistId = t("CoSonologistID");
    h.coSonologistName = t("CoSonologist");
    h.examDate = row.value(prefix + QStringLiteral("ExamDate")).toDateTime();
    h.resultDate = row.value(prefix + QStringLiteral("ResultDate")).toDateTime();
    if (row.has(prefix + QStringLiteral("Remarks")))
        h.remarks = t("Remarks");
    h.interpretation = t("Interpretation");
    return h;
}

// The generic ultrasound results store of the older forms: one row per
// request and section code, written and read through the procedures the
// older forms' report files and readers know (RADIOLOGY..Radio_SaveHResult,
// RADIOLOGY..Radio_GetHResults): the twenty header values, then the values
// 1 to the highest number the form gives, every value bound. The reader
// answers value k at position k (k up to 50) and k + 12 beyond; the engine
// reads the named columns.
class GenericResultsStore : public ValueStore {
  public:
    // The store under the name of its save procedure: the sonohysterogram
    // saves through Radio_SaveHResults, the same row by the same header.
    explicit GenericResultsStore(const char* save = "Radio_SaveHResult") : save_(QLatin1String(save)) {}
    QString name() const override { return save_; }
    int capacity() const override { return 150; }

    std::optional<StoredValues> load(db::Database& d, const QString& requestNum,
                                     const StoreSection& section) const override
    {
        const db::Result r = d.call(QStringLiteral("RADIOLOGY..Radio_GetHResults"), {requestNum.trimmed(), section.code});
        if (r.empty())
            return std::nullopt;
        const db::Row& row = r.first();
        StoredValues s;
        s.header = headerOfRow(row, requestNum, section);
        // Value k (a text column) at the reader's position k, k + 12 past
        // the fiftieth.
        for (int n = 1; n <= capacity(); ++n)
            if (const QVariant v = row.at(n <= 50 ? n : n + 12); !v.isNull())
                s.values.insert(n, v.toString());
        return s;
    }

    std::optional<Beside> beside(const StoreSection& section) const override
    {
        return Beside{QStringLiteral("H"), section.code};
    }

    std::optional<StoredValues> loadBeside(const db::Result& opened, const QString& requestNum,
                                           const StoreSection& section) const override
    {
        const db::Row& row = opened.first();
        if (row.toInt(QStringLiteral("StoreFound")) == 0)
            return std::nullopt;
        StoredValues s;
        s.header = headerOfRow(row, requestNum, section, QStringLiteral("Store"));
        valuesBeside(row, opened.columns()->indexOf(QStringLiteral("StoreValue1")), capacity(), s);
        return s;
    }

    int save(db::Database& d, const StoredValues& v, int knownVersion) const override
    {
        const int highest = v.values.isEmpty() ? 0 : v.values.lastKey();
        if ((!v.values.isEmpty() && v.values.firstKey() < 1) || highest > capacity())
            throw std::out_of_range("a value number beyond the generic results store");
        const StoredHeader& h = v.header;
        const QString request = h.requestNum.trimmed();
        const QVariant stored = d.scalar(QStringLiteral("SELECT SaveCount FROM RADIOLOGY..tbRadioHResult"
                                                        " WHERE RequestNum = ? AND SectionCode = ?"),
                                         {request, h.sectionCode});
        if ((stored.isValid() ? stored.toInt() : 0) != knownVersion)
            throw StoreMovedOn();
        const QDate today = d.serverNow().date();
        QVariantList args{h.sectionNumber,  h.hospNum,          h.idNum,        request,
                          h.examCode,       h.doctorId,         h.sonologistId, h.coSonologistId,
                          h.sonologistName, h.coSonologistName, h.examDate,     today,
                          today,            h.resultDate,       QString(),      h.savedBy,
                          QString(),        h.remarks,          h.interpretation, h.sectionCode};
        // Numbers the form does not give go as they are stored (the
        // positions run without gaps), those beyond its highest too: a
        // sibling layout's values outlive a save of the shorter one.
        const std::optional<StoredValues> before =
            stored.isValid() ? load(d, request, {h.sectionCode, h.revenueId}) : std::nullopt;
        int last = highest;
        if (before)
            for (auto it = before->values.cbegin(); it != before->values.cend(); ++it)
                if (!it.value().isEmpty())
                    last = std::max(last, it.key());
        for (int n = 1; n <= last; ++n)
            args << (v.values.contains(n) ? v.values.value(n) : before ? before->values.value(n) : QString());
        d.call(QStringLiteral("RADIOLOGY..") + save_, args);
        d.call(QStringLiteral("RADIOLOGY..spRadio_SaveFormCode"),
               {QStringLiteral("H"), h.formCode, request, h.sectionCode});
        return knownVersion + 1;
    }

  private:
    QString save_;
};

// The women's results store of the older obstetric and gynaecologic forms:
// one row per request and kind, written through a family's save procedure
// and read back through its reader (the procedures the older forms' report
// files and readers know). Value k of a form travels at argument 19 + k of
// the save, after the nineteen header values, and comes back from the
// reader's column k; the women's OB family answers the values after the
// 30th twelve columns later. A row of the congenital anomaly layout (its
// comments first) comes back with its comments, value 1, by name and value
// k at column k - 1. One class serves every family; each is registered
// under its save procedure's name.
struct WomensFamily {
    const char* save;          // the store's name: the family's save procedure
    const char* reader;        // the family's reader
    const char* kind;          // the row's kind in the store
    const char* firstArgument; // nullptr: the section number; else this text
    int gapAfter;              // the reader answers the values after this one twelve columns later; 0: none
};

class WomensResultsStore : public ValueStore {
  public:
    explicit WomensResultsStore(WomensFamily family) : f_(family) {}
    QString name() const override { return QLatin1String(f_.save); }
    int capacity() const override { return 150; }

    std::optional<StoredValues> load(db::Database& d, const QString& requestNum,
                                     const StoreSection& section) const override
    {
        const db::Result r = d.call(QStringLiteral("RADIOLOGY..") + QLatin1String(f_.reader), {requestNum.trimmed()});
        if (r.empty())
            return std::nullopt;
        const db::Row& row = r.first();
        StoredValues s;
        s.header = headerOfRow(row, requestNum, section);
        const bool commentsFirst = row.text(QStringLiteral("Layout")).trimmed() == u"C";
        if (commentsFirst && !row.isNull(QStringLiteral("Comments")))
            s.values.insert(1, row.text(QStringLiteral("Comments")));
        for (int k = commentsFirst ? 2 : 1; k <= capacity(); ++k) {
            const QVariant v = row.at(columnOf(k, commentsFirst));
            if (!v.isNull())
                s.values.insert(k, v.toString());
        }
        return s;
    }

    int save(db::Database& d, const StoredValues& v, int knownVersion) const override
    {
        const int highest = v.values.isEmpty() ? 0 : v.values.lastKey();
        if ((!v.values.isEmpty() && v.values.firstKey() < 1) || highest > capacity())
            throw std::out_of_range("a value number beyond the women's results store");
        const StoredHeader& h = v.header;
        const QString request = h.requestNum.trimmed();
        const QVariant stored = d.scalar(QStringLiteral("SELECT SaveCount FROM RADIOLOGY..tbResultWomens"
                                                        " WHERE RequestNum = ? AND Kind = ?"),
                                         {request, QLatin1String(f_.kind)});
        if ((stored.isValid() ? stored.toInt() : 0) != knownVersion)
            throw StoreMovedOn();
        const QDate today = d.serverNow().date();
        QVariantList args{f_.firstArgument ? QString(QLatin1String(f_.firstArgument)) : h.sectionNumber,
                          h.hospNum,
                          h.idNum,
                          request,
                          h.examCode,
                          h.doctorId,
                          h.sonologistId,
                          h.coSonologistId,
                          h.sonologistName,
                          h.coSonologistName,
                          h.examDate,
                          today,
                          today,
                          h.resultDate,
                          QString(),
                          h.savedBy,
                          QString(),
                          h.remarks,
                          h.interpretation};
        // Numbers the form does not give go as they are stored (the
        // positions run without gaps).
        const std::optional<StoredValues> before =
            stored.isValid() ? load(d, request, {h.sectionCode, h.revenueId}) : std::nullopt;
        for (int n = 1; n <= highest; ++n)
            args << (v.values.contains(n) ? v.values.value(n) : before ? before->values.value(n) : QString());
        d.call(QStringLiteral("RADIOLOGY..") + QLatin1String(f_.save), args);
        d.call(QStringLiteral("RADIOLOGY..spRadio_SaveFormCode"),
               {QStringLiteral("W"), h.formCode, request, QLatin1String(f_.kind)});
        return knownVersion + 1;
    }

  private:
    // The reader's column of value k.
    int columnOf(int k, bool commentsFirst) const
    {
        if (commentsFirst)
            return k - 1;
        return f_.gapAfter > 0 && k > f_.gapAfter ? k + 12 : k;
    }

    WomensFamily f_;
};

// The coronary CT store: one row of RADIOLOGY..tbRadHResults per request
// and section, written by RADIOLOGY..spRadio_SaveHResults (the twenty
// header values, the values 1 to 75, the revenue id last, every value
// bound) and read by RADIOLOGY..Radio_IfRadHResults, which answers value k
// at position k and the header by name.
class CoronaryResultsStore : public ValueStore {
  public:
    QString name() const override { return QStringLiteral("spRadio_SaveHResults"); }
    int capacity() const override { return 75; }

    std::optional<StoredValues> load(db::Database& d, const QString& requestNum,
                                     const StoreSection& section) const override
    {
        const db::Result r =
            d.call(QStringLiteral("RADIOLOGY..Radio_IfRadHResults"), {requestNum.trimmed(), section.revenueId});
        if (r.empty())
            return std::nullopt;
        const db::Row& row = r.first();
        StoredValues s;
        s.header = headerOfRow(row, requestNum, section);
        // Value k at position k.
        for (int k = 1; k <= capacity() && k < row.size(); ++k)
            if (!row.at(k).isNull())
                s.values.insert(k, row.at(k).toString());
        return s;
    }

    int save(db::Database& d, const StoredValues& v, int knownVersion) const override
    {
        const int highest = v.values.isEmpty() ? 0 : v.values.lastKey();
        if ((!v.values.isEmpty() && v.values.firstKey() < 1) || highest > capacity())
            throw std::out_of_range("a value number beyond the coronary store");
        const StoredHeader& h = v.header;
        const QString request = h.requestNum.trimmed();
        const QVariant stored = d.scalar(QStringLiteral("SELECT SaveCount FROM RADIOLOGY..tbRadHResults"
                                                        " WHERE RequestNum = ? AND RevenueID = ?"),
                                         {request, h.revenueId});
        if ((stored.isValid() ? stored.toInt() : 0) != knownVersion)
            throw StoreMovedOn();
        const QDate today = d.serverNow().date();
        QVariantList args{h.sectionNumber,  h.hospNum,          h.idNum,        request,   h.examCode,
                          h.doctorId,       h.sonologistId,     h.coSonologistId, h.sonologistName,
                          h.coSonologistName, h.examDate,       today,          today,     h.resultDate,
                          QString(),        h.savedBy,          QString(),      QString(), h.interpretation,
                          h.sectionCode};
        // Numbers the form does not give go as they are stored.
        const std::optional<StoredValues> before =
            stored.isValid() ? load(d, request, {h.sectionCode, h.revenueId}) : std::nullopt;
        for (int n = 1; n <= capacity(); ++n)
            args << (v.values.contains(n) ? v.values.value(n) : before ? before->values.value(n) : QString());
        args << h.revenueId;
        d.call(QStringLiteral("RADIOLOGY..spRadio_SaveHResults"), args);
        d.call(QStringLiteral("RADIOLOGY..spRadio_SaveFormCode"),
               {QStringLiteral("RADH"), h.formCode, request, h.revenueId});
        return knownVersion + 1;
    }
};

} // namespace

const ValueStore& valueStore(const QString& name)
{
    static const ResultTablesStore resultTables;
    static const GenericResultsStore generic;
    if (name == resultTables.name())
        return resultTables;
    if (name == generic.name())
        return generic;
    static const CoronaryResultsStore coronary;
    if (name == coronary.name())
        return coronary;
    static const GenericResultsStore genericPlural("Radio_SaveHResults");
    if (name == genericPlural.name())
        return genericPlural;
    static const WomensResultsStore womens[] = {
        WomensResultsStore({"spRadio_SaveResultWomens_OB", "spRadio_GetResultWomen_OB", "O", nullptr, 0}),
        WomensResultsStore({"spRadio_CongenitalAnomality", "spRadio_GetResultWomen_OB", "O", nullptr, 0}),
        WomensResultsStore({"spRadio_SaveResultWomens", "spRadio_GetResultWomen", "T", nullptr, 0}),
        WomensResultsStore({"spOB_SaveResultWomens", "spOB_GetResultWomen", "OB", "WC", 30}),
    };
    for (const WomensResultsStore& w : womens)
        if (name == w.name())
            return w;
    throw std::invalid_argument("no value store of that name");
}

} // namespace talvir::forms
