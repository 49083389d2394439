#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/resultrows.h"
#include "server/schema.h"

// The generic ultrasound results store of the older structured forms: one
// row per request and section code holding the save's twenty header values
// and the form's result values by position. The reader answers the row in
// the positions the older forms' readers know: the values 1 to 50 at
// positions 1 to 50, twelve header fields, the values from 51 on at
// positions 63 on, then the named fields.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

constexpr int kHeaderValues = 20;
constexpr int kStoredValues = 150;

// Request number, section code: a row when the request has a stored result.
Result checkIfWithResult(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT RequestNum FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?"
                                  " AND SectionCode = ?"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

const QString& readerSql()
{
    static const QString sql = resultrows::reader(
        QStringLiteral("RADIOLOGY..tbRadioHResult"), QStringLiteral("SectionCode"),
        QStringList{QStringLiteral("RequestNum")} + resultrows::valueColumns(1, 50) +
            QStringList{QStringLiteral("SectionNumber"), QStringLiteral("HospNum"), QStringLiteral("IdNum"),
                        QStringLiteral("ExamCode"), QStringLiteral("DoctorID"), QStringLiteral("CoSonologistID"),
                        QStringLiteral("CoSonologist"), QStringLiteral("ExamDate"), QStringLiteral("ResultDate"),
                        QStringLiteral("UserID"), QStringLiteral("SavedBy"), QStringLiteral("SavedAt")} +
            resultrows::valueColumns(51, kStoredValues) +
            QStringList{QStringLiteral("Interpretation"), QStringLiteral("Remarks"), QStringLiteral("SONOLOGISTID"),
                        QStringLiteral("SONOLOGIST"), QStringLiteral("FormCode"), QStringLiteral("SaveCount")} +
            // the sonohysterogram's four packed tick groups, by their names too
            QStringList{QStringLiteral("Value16 AS result16"), QStringLiteral("Value17 AS result17"),
                        QStringLiteral("Value18 AS result18"), QStringLiteral("Value19 AS result19")});
    return sql;
}

// Request number, section code: the stored row.
Result getHResults(Database& d, const ProcArgs& a)
{
    return d.query(readerSql(), {a.text(0).trimmed(), a.text(1).trimmed()});
}

// The twenty header values (section number, hospital, admission and request
// numbers, exam code, requesting doctor, sonologist and co-sonologist ids
// and names, exam date, the day twice, result date, empty, user, empty,
// remarks, interpretation, section code), then the result values. The row
// of the request is replaced whole: values a save does not send are
// emptied. The first saver stays; the form code is the caller's to write.
Result saveHResult(Database& d, const ProcArgs& a)
{
    const int values = a.size() - kHeaderValues;
    if (values < 0 || values > kStoredValues)
        throw db::DbError(QStringLiteral("Radio_SaveHResult takes the twenty header values and at most %1 result values")
                              .arg(kStoredValues));
    resultrows::Row row = resultrows::header(a, [&a](int i) { return resultrows::dateOrNull(a, i); });
    row.set(QStringLiteral("Remarks"), a.value(17));
    row.set(QStringLiteral("Interpretation"), a.value(18));
    resultrows::setValues(row, a, kHeaderValues, values, kStoredValues);
    resultrows::replace(d, QStringLiteral("RADIOLOGY..tbRadioHResult"), QStringLiteral("SectionCode"),
                        a.text(3).trimmed(), a.text(19).trimmed(), a.value(15), std::move(row));
    return {};
}

} // namespace

void registerFormsProcedures()
{
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_CheckIfWithResult"), checkIfWithResult);
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_GetHResults"), getHResults);
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_SaveHResult"), saveHResult);
    // The sonohysterogram's save: the same header and row, its four packed
    // tick groups answered by the reader as result16 to result19 too.
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_SaveHResults"), saveHResult);
}

} // namespace talvir::server
