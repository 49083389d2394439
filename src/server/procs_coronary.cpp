#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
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
    static const QString sql = [] {
        QStringList columns{QStringLiteral("RequestNum")};
        for (int k = 1; k <= kStoredValues; ++k)
            columns << QStringLiteral("Value%1").arg(k);
        columns << QStringLiteral("Interpretation") << QStringLiteral("SONOLOGISTID") << QStringLiteral("SONOLOGIST")
                << QStringLiteral("CoSonologistID") << QStringLiteral("CoSonologist") << QStringLiteral("SectionNumber")
                << QStringLiteral("SectionCode") << QStringLiteral("RevenueID") << QStringLiteral("HospNum")
                << QStringLiteral("IdNum") << QStringLiteral("ExamCode") << QStringLiteral("DoctorID")
                << QStringLiteral("ExamDate") << QStringLiteral("ResultDate") << QStringLiteral("UserID")
                << QStringLiteral("SavedBy") << QStringLiteral("SavedAt") << QStringLiteral("FormCode")
                << QStringLiteral("SaveCount");
        return QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadHResults WHERE RequestNum = ? AND RevenueID = ?")
            .arg(columns.join(QStringLiteral(", ")));
    }();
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
    const QString request = a.text(3).trimmed();
    const QString revenue = a.text(kHeaderValues + kStoredValues).trimmed();
    auto dateOf = [&a](int i) {
        const QVariant v = a.value(i);
        return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
    };
    QStringList sets{QStringLiteral("SectionNumber"), QStringLiteral("HospNum"),        QStringLiteral("IdNum"),
                     QStringLiteral("ExamCode"),      QStringLiteral("DoctorID"),       QStringLiteral("SONOLOGISTID"),
                     QStringLiteral("CoSonologistID"), QStringLiteral("SONOLOGIST"),    QStringLiteral("CoSonologist"),
                     QStringLiteral("ExamDate"),      QStringLiteral("EncodeDate"),     QStringLiteral("ResultDate"),
                     QStringLiteral("SavedBy"),       QStringLiteral("Interpretation"), QStringLiteral("SectionCode"),
                     QStringLiteral("SavedAt")};
    QVariantList args{a.value(0), a.value(1), a.value(2),  a.value(4),  a.value(5),  a.value(6),
                      a.value(7), a.value(8), a.value(9),  dateOf(10),  dateOf(11),  dateOf(13),
                      a.value(15), a.value(18), a.value(19), d.serverNow()};
    for (int k = 1; k <= kStoredValues; ++k) {
        sets << QStringLiteral("Value%1").arg(k);
        args << a.value(kHeaderValues + k - 1);
    }
    QStringList assignments;
    for (const QString& s : sets)
        assignments << s + QStringLiteral(" = ?");
    const int updated = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadHResults SET %1, SaveCount = SaveCount + 1"
                                              " WHERE RequestNum = ? AND RevenueID = ?")
                                   .arg(assignments.join(QStringLiteral(", "))),
                               args + QVariantList{request, revenue});
    if (updated == 0) {
        const QStringList names = QStringList{QStringLiteral("RequestNum"), QStringLiteral("RevenueID"),
                                              QStringLiteral("UserID"), QStringLiteral("SaveCount")} +
                                  sets;
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadHResults (%1) VALUES (%2)")
                   .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               QVariantList{request, revenue, a.value(15), 1} + args);
    }
    return {};
}

} // namespace

void registerCoronary()
{
    db::Migrations::add({"RADIOLOGY", 69, "the coronary CT results store", radiologyRadHResults});
    db::Procedures::add(QStringLiteral("RADIOLOGY..Radio_IfRadHResults"), ifRadHResults);
    db::Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveHResults"), saveHResults);
}

} // namespace talvir::server
