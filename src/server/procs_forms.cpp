#include "platform/db/database.h"
#include "platform/db/procedures.h"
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
    static const QString sql = [] {
        QStringList columns{QStringLiteral("RequestNum")};
        for (int k = 1; k <= 50; ++k)
            columns << QStringLiteral("Value%1").arg(k);
        columns << QStringLiteral("SectionNumber") << QStringLiteral("HospNum") << QStringLiteral("IdNum")
                << QStringLiteral("ExamCode") << QStringLiteral("DoctorID") << QStringLiteral("CoSonologistID")
                << QStringLiteral("CoSonologist") << QStringLiteral("ExamDate") << QStringLiteral("ResultDate")
                << QStringLiteral("UserID") << QStringLiteral("SavedBy") << QStringLiteral("SavedAt");
        for (int k = 51; k <= kStoredValues; ++k)
            columns << QStringLiteral("Value%1").arg(k);
        columns << QStringLiteral("Interpretation") << QStringLiteral("Remarks") << QStringLiteral("SONOLOGISTID")
                << QStringLiteral("SONOLOGIST") << QStringLiteral("FormCode") << QStringLiteral("SaveCount");
        return QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND SectionCode = ?")
            .arg(columns.join(QStringLiteral(", ")));
    }();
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
    const QString request = a.text(3).trimmed();
    const QString section = a.text(19).trimmed();
    auto dateOf = [&a](int i) {
        const QVariant v = a.value(i);
        return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
    };
    QStringList sets{QStringLiteral("SectionNumber"),  QStringLiteral("HospNum"),      QStringLiteral("IdNum"),
                     QStringLiteral("ExamCode"),       QStringLiteral("DoctorID"),     QStringLiteral("SONOLOGISTID"),
                     QStringLiteral("CoSonologistID"), QStringLiteral("SONOLOGIST"),   QStringLiteral("CoSonologist"),
                     QStringLiteral("ExamDate"),       QStringLiteral("EncodeDate"),   QStringLiteral("ResultDate"),
                     QStringLiteral("SavedBy"),        QStringLiteral("Remarks"),      QStringLiteral("Interpretation"),
                     QStringLiteral("SavedAt")};
    QVariantList args{a.value(0), a.value(1), a.value(2), a.value(4),  a.value(5),  a.value(6),  a.value(7), a.value(8),
                      a.value(9), dateOf(10), dateOf(11), dateOf(13), a.value(15), a.value(17), a.value(18),
                      d.serverNow()};
    for (int k = 1; k <= kStoredValues; ++k) {
        sets << QStringLiteral("Value%1").arg(k);
        args << (k <= values ? a.value(kHeaderValues + k - 1) : QVariant());
    }
    QStringList assignments;
    for (const QString& s : sets)
        assignments << s + QStringLiteral(" = ?");
    const int updated = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioHResult SET %1, SaveCount = SaveCount + 1"
                                              " WHERE RequestNum = ? AND SectionCode = ?")
                                   .arg(assignments.join(QStringLiteral(", "))),
                               args + QVariantList{request, section});
    if (updated == 0) {
        QStringList names = QStringList{QStringLiteral("RequestNum"), QStringLiteral("SectionCode"),
                                        QStringLiteral("UserID"), QStringLiteral("SaveCount")} +
                            sets;
        const QVariantList inserted = QVariantList{request, section, a.value(15), 1} + args;
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioHResult (%1) VALUES (%2)")
                   .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               inserted);
    }
    return {};
}

} // namespace

void registerFormsProcedures()
{
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_CheckIfWithResult"), checkIfWithResult);
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_GetHResults"), getHResults);
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_SaveHResult"), saveHResult);
}

} // namespace talvir::server
