#include "forms/valuestore.h"
#include "platform/db/database.h"
#include <stdexcept>

namespace talvir::forms {

namespace {

// The positional store: one row of RADIOLOGY..tbResultTables per request and
// section, value n in the column Result<n>, which the forms' report files
// read by name.
class ResultTablesStore : public ValueStore {
  public:
    QString name() const override { return QStringLiteral("tbResultTables"); }
    int capacity() const override { return 200; }

    std::optional<StoredValues> load(db::Database& d, const QString& requestNum,
                                     const QString& revenueId) const override
    {
        const db::Result r = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbResultTables"
                                                    " WHERE Requestnum = ? AND Revenueid = ?"),
                                     {requestNum.trimmed(), revenueId});
        if (r.empty())
            return std::nullopt;
        const db::Row& row = r.first();
        StoredValues s;
        s.header.requestNum = requestNum.trimmed();
        s.header.revenueId = revenueId;
        s.header.formCode = row.text(QStringLiteral("FormCode")).trimmed();
        s.header.firstSavedBy = row.text(QStringLiteral("UserID")).trimmed();
        s.header.savedBy = row.text(QStringLiteral("SavedBy")).trimmed();
        s.header.savedAt = row.value(QStringLiteral("SavedAt")).toDateTime();
        s.header.version = row.toInt(QStringLiteral("SaveCount"));
        for (int n = 1; n <= capacity(); ++n) {
            const QString column = QStringLiteral("Result%1").arg(n);
            if (!row.isNull(column))
                s.values.insert(n, row.text(column));
        }
        return s;
    }

    int save(db::Database& d, const StoredValues& v, int knownVersion) const override
    {
        for (auto it = v.values.cbegin(); it != v.values.cend(); ++it)
            if (it.key() < 1 || it.key() > capacity())
                throw std::out_of_range("a value number beyond the positional store");
        const QString request = v.header.requestNum.trimmed();
        const QVariant stored = d.scalar(QStringLiteral("SELECT SaveCount FROM RADIOLOGY..tbResultTables"
                                                        " WHERE Requestnum = ? AND Revenueid = ?"),
                                         {request, v.header.revenueId});
        const int current = stored.isValid() ? stored.toInt() : 0;
        if (current != knownVersion)
            throw StoreMovedOn();
        const QDateTime now = d.serverNow();
        QStringList columns;
        QVariantList values;
        for (auto it = v.values.cbegin(); it != v.values.cend(); ++it) {
            columns << QStringLiteral("Result%1").arg(it.key());
            values << it.value();
        }
        if (!stored.isValid()) {
            QString names = QStringLiteral("Requestnum, Revenueid, UserID, FormCode, SaveCount, SavedBy, SavedAt");
            QString marks = QStringLiteral("?, ?, ?, ?, 1, ?, ?");
            for (const QString& c : columns) {
                names += QStringLiteral(", ") + c;
                marks += QStringLiteral(", ?");
            }
            d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbResultTables (%1) VALUES (%2)").arg(names, marks),
                   QVariantList{request, v.header.revenueId, v.header.savedBy, v.header.formCode, v.header.savedBy, now} +
                       values);
            return 1;
        }
        QString sets = QStringLiteral("FormCode = ?, SaveCount = SaveCount + 1, SavedBy = ?, SavedAt = ?");
        for (const QString& c : columns)
            sets += QStringLiteral(", ") + c + QStringLiteral(" = ?");
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbResultTables SET %1 WHERE Requestnum = ? AND Revenueid = ?").arg(sets),
               QVariantList{v.header.formCode, v.header.savedBy, now} + values +
                   QVariantList{request, v.header.revenueId});
        return knownVersion + 1;
    }
};

} // namespace

const ValueStore& valueStore(const QString& name)
{
    static const ResultTablesStore resultTables;
    if (name == resultTables.name())
        return resultTables;
    throw std::invalid_argument("no value store of that name");
}

} // namespace talvir::forms
