#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/resultneeds.h"
#include "server/resultopener.h"
#include "server/resultrows.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The generic ultrasound results store of the older structured forms: one
// row per request and section code holding the save's twenty header values
// and the form's result values by position. The reader answers the row in
// the positions the older forms' readers know: the values 1 to 50 at
// positions 1 to 50, twelve header fields, the values from 51 on at
// positions 63 on, then the named fields.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

constexpr int kHeaderValues = 20;
constexpr int kStoredValues = 150;
constexpr int kPositionalValues = 200;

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

// The positional store of the structured forms (RADIOLOGY..tbResultTables):
// request number, revenue id, saving user, form code, the stored version the
// save replaces (0: none, the row is written; else the row is rewritten,
// its save count raised, only while its save count is that version), then
// each value's number and text. Answers the rows written: none when another
// save came first (a row stands, or it moved on), which the caller refuses.
Result saveResultTables(Database& d, const ProcArgs& a)
{
    const QString request = a.text(0).trimmed();
    const QString revenueId = a.text(1);
    bool versionOk = false;
    const int replaces = a.text(4).trimmed().toInt(&versionOk);
    if (!versionOk || replaces < 0)
        throw db::DbError(
            QStringLiteral("spRadio_SaveResultTables: '%1' is not the version the save replaces").arg(a.text(4)));
    const QDateTime now = d.serverNow();
    QStringList columns;
    QVariantList values;
    for (int i = 5; i + 1 < a.size(); i += 2) {
        bool ok = false;
        const int n = a.text(i).toInt(&ok);
        if (!ok || n < 1 || n > kPositionalValues)
            throw db::DbError(
                QStringLiteral("spRadio_SaveResultTables: value number '%1' is beyond the store").arg(a.text(i)));
        columns << QStringLiteral("Result%1").arg(n);
        values << a.value(i + 1);
    }
    QString sets = QStringLiteral("FormCode = ?, SaveCount = SaveCount + 1, SavedBy = ?, SavedAt = ?");
    for (const QString& c : columns)
        sets += QStringLiteral(", ") + c + QStringLiteral(" = ?");
    const int rewritten =
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbResultTables SET %1 WHERE Requestnum = ? AND Revenueid = ?"
                              " AND SaveCount = ?")
                   .arg(sets),
               QVariantList{a.value(3), a.value(2), now} + values + QVariantList{request, revenueId, replaces});
    // A first save writes the row where none stands yet; one kept from
    // before the store counted its saves (version 0) was rewritten above.
    if (replaces > 0 || rewritten > 0)
        return Result(nullptr, {}, rewritten);
    QString names = QStringLiteral("Requestnum, Revenueid, UserID, FormCode, SaveCount, SavedBy, SavedAt");
    QString marks = QStringLiteral("?, ?, ?, ?, 1, ?, ?");
    for (const QString& c : columns) {
        names += QStringLiteral(", ") + c;
        marks += QStringLiteral(", ?");
    }
    return Result(nullptr, {},
                  d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbResultTables (%1) VALUES (%2)"
                                        " ON CONFLICT (Requestnum, Revenueid) DO NOTHING")
                             .arg(names, marks),
                         QVariantList{request, revenueId, a.value(2), a.value(3), a.value(2), now} + values));
}

// Store ("H" the generic ultrasound store, "W" the women's, "RADH" the
// coronary CT's), form code, request number, the row's key in the store
// (section code, kind, revenue id): the form that wrote the stored row.
Result saveFormCode(Database& d, const ProcArgs& a)
{
    static const std::pair<const char*, const char*> statements[] = {
        {"H", "UPDATE RADIOLOGY..tbRadioHResult SET FormCode = ? WHERE RequestNum = ? AND SectionCode = ?"},
        {"W", "UPDATE RADIOLOGY..tbResultWomens SET FormCode = ? WHERE RequestNum = ? AND Kind = ?"},
        {"RADH", "UPDATE RADIOLOGY..tbRadHResults SET FormCode = ? WHERE RequestNum = ? AND RevenueID = ?"},
    };
    const QString store = a.text(0).trimmed();
    for (const auto& [name, statement] : statements)
        if (store == QLatin1String(name))
            return Result(nullptr, {}, d.exec(QLatin1String(statement), {a.value(1), a.value(2), a.value(3)}));
    throw db::DbError(QStringLiteral("spRadio_SaveFormCode: there is no store '%1'").arg(store));
}

// Request number, revenue id, section code, "1" when the request takes the
// form code, the form code, the form type letter (empty: none): the form the
// request's openers find again, on the request and as the letter of the
// section's result.
Result saveRequestFormType(Database& d, const ProcArgs& a)
{
    const QString request = a.text(0).trimmed();
    if (a.text(3).trimmed() == u"1")
        d.exec(QStringLiteral(
                   "UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = ? WHERE RequestNum = ? AND RevenueID = ?"),
               {a.text(4), request, a.text(1)});
    if (const QString letter = a.text(5); !letter.isEmpty()) {
        const SectionTables* s = sectionOfCode(a.text(2).trimmed());
        if (!s)
            throw db::DbError(QStringLiteral("spRadio_SaveRequestFormType: there is no section '%1'").arg(a.text(2)));
        d.exec(QStringLiteral("UPDATE %1 SET frmtype = ? WHERE RequestNum = ?").arg(QLatin1String(s->resultTable)),
               {letter, request});
    }
    return {};
}

// The forms' opener of a section: the result opener's statement with the
// store's row of the request beside (StoreFound, then the row's header and
// its values, every name prefixed "Store"), the row's key bound in its join.
// The positional store's values follow its header in their order, the
// generic store's too: the forms read them by position.
QString formOpenerSql(const SectionTables& s, bool generic)
{
    QStringList header;
    QString join;
    int values = 0;
    if (generic) {
        header = {"FormCode",     "UserID",       "SavedBy",        "SavedAt",      "SaveCount",
                  "SectionNumber", "HospNum",     "IdNum",          "ExamCode",     "DoctorID",
                  "SONOLOGISTID", "SONOLOGIST",   "CoSonologistID", "CoSonologist", "ExamDate",
                  "ResultDate",   "Remarks",      "Interpretation"};
        join = QStringLiteral(" LEFT JOIN RADIOLOGY..tbRadioHResult st ON st.RequestNum = q.RequestNum"
                              " AND st.SectionCode = ?");
        values = kStoredValues;
    } else {
        header = {"FormCode", "UserID", "SavedBy", "SavedAt", "SaveCount"};
        join = QStringLiteral(" LEFT JOIN RADIOLOGY..tbResultTables st ON st.Requestnum = q.RequestNum"
                              " AND st.Revenueid = ?");
        values = kPositionalValues;
    }
    QString columns = QStringLiteral(", CASE WHEN st.SaveCount IS NULL THEN 0 ELSE 1 END AS StoreFound");
    for (const QString& c : header)
        columns += QStringLiteral(", st.%1 AS Store%1").arg(c);
    const QString value = generic ? QStringLiteral("Value") : QStringLiteral("Result");
    for (int n = 1; n <= values; ++n)
        columns += QStringLiteral(", st.%1%2 AS Store%1%2").arg(value).arg(n);
    return resultOpenerSql(s, columns, join);
}

// Section number, request number, store ("tbResultTables": the positional
// store, keyed by revenue id; "H": the generic results store, keyed by
// section code), the store row's key: the request as the result core opens
// it (spRadio_OpenResultRequest) with the store's row beside, in one
// statement (see formOpenerSql); no row when the section has no such request.
Result openFormRequest(Database& d, const ProcArgs& a)
{
    const SectionTables* s = sectionOfNumber(a.text(0).trimmed());
    if (!s)
        throw db::DbError(QStringLiteral("spRadio_OpenFormRequest: section number '%1' is not a section").arg(a.text(0)));
    const QString store = a.text(2).trimmed();
    if (store != u"tbResultTables" && store != u"H")
        throw db::DbError(QStringLiteral("spRadio_OpenFormRequest: there is no store '%1'").arg(store));
    static const SectionStatements positional([](const SectionTables& t) { return formOpenerSql(t, false); });
    static const SectionStatements generic([](const SectionTables& t) { return formOpenerSql(t, true); });
    const SectionStatements& statements = store == u"H" ? generic : positional;
    return d.query(statements.of(*s), resultOpenerValues(*s, a.text(1), {a.text(3)}));
}

} // namespace

void registerFormsProcedures()
{
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_CheckIfWithResult"), Need::reads(), checkIfWithResult);
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_GetHResults"), Need::reads(), getHResults);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_OpenFormRequest"), Need::reads(), openFormRequest);
    // The forms' saves name their saving user (the approver where saves are confirmed).
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_SaveHResult"), resultWriter().actorOrApproverAt(15), saveHResult);
    // The sonohysterogram's save: the same header and row, its four packed
    // tick groups answered by the reader as result16 to result19 too.
    Procedures::add(QStringLiteral("RADIOLOGY..Radio_SaveHResults"), resultWriter().actorOrApproverAt(15), saveHResult);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveResultTables"), resultWriter().actorOrApproverAt(2),
                    saveResultTables);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveFormCode"), resultWriter(), saveFormCode);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveRequestFormType"), resultWriter(), saveRequestFormType);
}

} // namespace talvir::server
