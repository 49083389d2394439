#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "server/resultneeds.h"
#include "server/resultrows.h"
#include "server/schema.h"

// The coronary CT results store: one row per request and section holding
// the save's twenty header values, the seventy-five values of the calcium
// score and the angiogram by position, and the section's revenue id. The
// reader answers the request number first, the values 1 to 75 at positions
// 1 to 75, then the named fields.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

constexpr int kHeaderValues = 20;
constexpr int kStoredValues = 75;

// FormCode: the form whose values the row holds. SaveCount: raised by every
// save, so that a window that read an older row is refused. UserID: who
// first saved the row; SavedBy and SavedAt: the last save.
void radiologyRadHResults(Database& d)
{
    QString values;
    for (int k = 1; k <= kStoredValues; ++k)
        values += QStringLiteral(", Value%1 TEXT").arg(k);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbRadHResults (RequestNum CITEXT NOT NULL, RevenueID CITEXT NOT NULL,"
                         " SectionNumber TEXT, SectionCode CITEXT, HospNum CITEXT, IdNum CITEXT, ExamCode CITEXT,"
                         " DoctorID CITEXT, SONOLOGISTID CITEXT, SONOLOGIST TEXT, CoSonologistID CITEXT, CoSonologist"
                         " TEXT, ExamDate DATETIME, EncodeDate DATETIME, ResultDate DATETIME, UserID CITEXT, SavedBy"
                         " CITEXT, SavedAt DATETIME, Interpretation TEXT, FormCode CITEXT, SaveCount INTEGER NOT NULL"
                         " DEFAULT 0%1, PRIMARY KEY (RequestNum, RevenueID))")
              .arg(values));
}

const QString& readerSql()
{
    static const QString sql = resultrows::reader(
        QStringLiteral("RADIOLOGY..tbRadHResults"), QStringLiteral("RevenueID"),
        QStringList{QStringLiteral("RequestNum")} + resultrows::valueColumns(1, kStoredValues) +
            QStringList{QStringLiteral("Interpretation"), QStringLiteral("SONOLOGISTID"), QStringLiteral("SONOLOGIST"),
                        QStringLiteral("CoSonologistID"), QStringLiteral("CoSonologist"),
                        QStringLiteral("SectionNumber"), QStringLiteral("SectionCode"), QStringLiteral("RevenueID"),
                        QStringLiteral("HospNum"), QStringLiteral("IdNum"), QStringLiteral("ExamCode"),
                        QStringLiteral("DoctorID"), QStringLiteral("ExamDate"), QStringLiteral("ResultDate"),
                        QStringLiteral("UserID"), QStringLiteral("SavedBy"), QStringLiteral("SavedAt"),
                        QStringLiteral("FormCode"), QStringLiteral("SaveCount")});
    return sql;
}

// Request number, revenue id: the stored row.
Result ifRadHResults(Database& d, const ProcArgs& a)
{
    return d.query(readerSql(), {a.text(0).trimmed(), a.text(1).trimmed()});
}

// The twenty header values (section number, hospital, admission and request
// numbers, exam code, requesting doctor, sonologist and co-sonologist ids
// and names, exam date, the day twice, result date, empty, user, empty,
// empty, conclusion, section code), the seventy-five values, the revenue id.
// The request's row is replaced whole; the first saver stays; the form code
// is the caller's to write.
Result saveHResults(Database& d, const ProcArgs& a)
{
    if (a.size() != kHeaderValues + kStoredValues + 1)
        throw db::DbError(QStringLiteral("spRadio_SaveHResults takes %1 values, not %2")
                              .arg(kHeaderValues + kStoredValues + 1)
                              .arg(a.size()));
    resultrows::Row row = resultrows::header(a, [&a](int i) { return resultrows::dateOrNull(a, i); });
    row.set(QStringLiteral("Interpretation"), a.value(18));
    row.set(QStringLiteral("SectionCode"), a.value(19));
    resultrows::setValues(row, a, kHeaderValues, kStoredValues, kStoredValues);
    resultrows::replace(d, QStringLiteral("RADIOLOGY..tbRadHResults"), QStringLiteral("RevenueID"),
                        a.text(3).trimmed(), a.text(kHeaderValues + kStoredValues).trimmed(), a.value(15),
                        std::move(row));
    return {};
}

} // namespace

void registerCoronary()
{
    db::Migrations::add({"RADIOLOGY", 69, "the coronary CT results store", radiologyRadHResults});
    db::Procedures::add(QStringLiteral("RADIOLOGY..Radio_IfRadHResults"), db::Need::reads(), ifRadHResults);
    db::Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveHResults"), resultWriter().actorOrApproverAt(15),
                        saveHResults);
}

} // namespace talvir::server
