#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "server/resultneeds.h"
#include "server/resultrows.h"
#include "server/schema.h"

// The women's results store of the older obstetric and gynaecologic forms:
// one row per request and kind, written by three families of procedures and
// read back by their readers in the column positions their forms and
// reports know.
//
// - Kind "O": RADIOLOGY..spRadio_SaveResultWomens_OB and
//   RADIOLOGY..spRadio_CongenitalAnomality write, spRadio_CheckIfWithResult
//   (letter "O") and spRadio_GetResultWomen_OB read.
// - Kind "T": RADIOLOGY..spRadio_SaveResultWomens writes,
//   spRadio_CheckIfWithResult (letter "T") and spRadio_GetResultWomen read.
// - Kind "OB": RADIOLOGY..spOB_SaveResultWomens writes,
//   spOB_CheckIfWithResult (letter "T") and spOB_GetResultWomen read.
//
// Every save sends the same nineteen header values, then the form's values.
// Value k of a save (its argument 19 + k) is kept in Value<k> and answered
// by the readers at column k; spOB_GetResultWomen answers the values from 31
// on twelve columns later, after the header fields. One layout differs: the
// congenital anomaly form's 128-value call through spRadio_CongenitalAnomality
// carries its comments first (argument 20), kept in Comments and answered by
// that name, and its boxes from argument 21 on, kept from Value1 on; the row
// says so in Layout ("C"), so that the readers' columns stay the box
// positions its report and its form read.

namespace talvir::server {

using db::Database;
using db::Migrations;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

constexpr int kHeaderValues = 19;
constexpr int kStoredValues = 150;
constexpr int kCongenitalArguments = 128;

// FormCode: the form whose values the row holds (written by the caller after
// the save). SaveCount: raised by every save, so that a save of a window that
// opened an older row is refused. UserID: who first saved the row; SavedBy
// and SavedAt: the last save.
void radiologyResultWomens(Database& d)
{
    QString values;
    for (int k = 1; k <= kStoredValues; ++k)
        values += QStringLiteral(", Value%1 TEXT").arg(k);
    d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbResultWomens (RequestNum CITEXT NOT NULL, Kind CITEXT NOT NULL,"
                         " SectionNumber TEXT, HospNum CITEXT, IdNum CITEXT, ExamCode CITEXT, DoctorID CITEXT,"
                         " SONOLOGISTID CITEXT, SONOLOGIST TEXT, CoSonologistID CITEXT, CoSonologist TEXT, ExamDate"
                         " DATETIME, EncodeDate DATETIME, ResultDate DATETIME, UserID CITEXT, SavedBy CITEXT, SavedAt"
                         " DATETIME, Remarks TEXT, Interpretation TEXT, Comments TEXT, Layout CITEXT, FormCode CITEXT,"
                         " SaveCount INTEGER NOT NULL DEFAULT 0%1, PRIMARY KEY (RequestNum, Kind))")
              .arg(values));
}

// The code lists of the older forms' drop-down lists: list 1 the number of
// fetuses, list 2 the presentation, each entry in its place of the list.
void radiologyInitCodes(Database& d)
{
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioInitCodes (ListNum INTEGER NOT NULL, Seq INTEGER NOT NULL, Resultvalue TEXT"
          " NOT NULL, PRIMARY KEY (ListNum, Seq))");
}

// List number: its entries in their order.
Result initCodes(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT Resultvalue FROM RADIOLOGY..tbRadioInitCodes WHERE ListNum = ? ORDER BY Seq"),
                   {a.text(0).trimmed().toInt()});
}

// The kind a check procedure's letter names in its family.
QString radioKind(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    return l == u"O" || l == u"T" ? l : QString();
}

Result checkIn(Database& d, const QString& request, const QString& kind)
{
    if (kind.isEmpty())
        return Result::make({QStringLiteral("RequestNum")}, {});
    return d.query(QStringLiteral("SELECT RequestNum FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = ?"),
                   {request.trimmed(), kind});
}

// Request number, letter ("O" or "T"): a row when a result of that kind is stored.
Result radioCheckIfWithResult(Database& d, const ProcArgs& a)
{
    return checkIn(d, a.text(0), radioKind(a.text(1)));
}

// Request number, letter ("T", the one its forms send): a row when the
// request has a result of the women's OB family.
Result obCheckIfWithResult(Database& d, const ProcArgs& a)
{
    return checkIn(d, a.text(0), a.text(1).trimmed().compare(u"T", Qt::CaseInsensitive) == 0 ? QStringLiteral("OB")
                                                                                             : QString());
}

// The named columns every reader answers after the positions.
const QStringList& namedColumns()
{
    static const QStringList names{
        QStringLiteral("SONOLOGISTID"),  QStringLiteral("SONOLOGIST"),    QStringLiteral("Interpretation"),
        QStringLiteral("Remarks"),       QStringLiteral("Comments"),      QStringLiteral("SectionNumber"),
        QStringLiteral("HospNum"),       QStringLiteral("IdNum"),         QStringLiteral("ExamCode"),
        QStringLiteral("DoctorID"),      QStringLiteral("CoSonologistID"), QStringLiteral("CoSonologist"),
        QStringLiteral("ExamDate"),      QStringLiteral("ResultDate"),    QStringLiteral("UserID"),
        QStringLiteral("SavedBy"),       QStringLiteral("SavedAt"),       QStringLiteral("FormCode"),
        QStringLiteral("SaveCount"),     QStringLiteral("Layout")};
    return names;
}

// The reader of a kind: column 0 the request number, value k at column k
// (up to `before`), then the twelve header fields when the family answers
// them between, the values after, then the named columns.
QString readerSql(int before)
{
    QStringList columns = QStringList{QStringLiteral("RequestNum")} + resultrows::valueColumns(1, before);
    if (before < kStoredValues) {
        columns << QStringLiteral("SectionNumber AS H1") << QStringLiteral("HospNum AS H2")
                << QStringLiteral("IdNum AS H3") << QStringLiteral("ExamCode AS H4") << QStringLiteral("DoctorID AS H5")
                << QStringLiteral("SONOLOGISTID AS H6") << QStringLiteral("CoSonologistID AS H7")
                << QStringLiteral("SONOLOGIST AS H8") << QStringLiteral("CoSonologist AS H9")
                << QStringLiteral("ExamDate AS H10") << QStringLiteral("EncodeDate AS H11")
                << QStringLiteral("ResultDate AS H12");
        columns += resultrows::valueColumns(before + 1, kStoredValues);
    }
    columns += namedColumns();
    return resultrows::reader(QStringLiteral("RADIOLOGY..tbResultWomens"), QStringLiteral("Kind"), columns);
}

Result getResultWomenOB(Database& d, const ProcArgs& a)
{
    static const QString sql = readerSql(kStoredValues);
    return d.query(sql, {a.text(0).trimmed(), QStringLiteral("O")});
}

Result getResultWomen(Database& d, const ProcArgs& a)
{
    static const QString sql = readerSql(kStoredValues);
    return d.query(sql, {a.text(0).trimmed(), QStringLiteral("T")});
}

Result obGetResultWomen(Database& d, const ProcArgs& a)
{
    static const QString sql = readerSql(30);
    return d.query(sql, {a.text(0).trimmed(), QStringLiteral("OB")});
}

// The nineteen header values (section number, or the section's revenue id
// in the OB family; hospital, admission and request numbers, exam code,
// requesting doctor, sonologist and co-sonologist ids and names, exam date,
// the day twice, result date, empty, the acting user, empty, remarks,
// interpretation), then the values. The row of the request and kind is
// replaced whole: values a save does not send are emptied. The first saver
// stays; the form code is the caller's to write.
void saveWomens(Database& d, const ProcArgs& a, const QString& kind, const QString& procedure, bool congenital)
{
    const int sent = a.size() - kHeaderValues;
    const bool commentsFirst = congenital && a.size() == kCongenitalArguments;
    const int values = commentsFirst ? sent - 1 : sent;
    if (sent < 0 || values > kStoredValues)
        throw db::DbError(QStringLiteral("%1 takes the nineteen header values and at most %2 result values")
                              .arg(procedure)
                              .arg(kStoredValues));
    const QString request = a.text(3).trimmed();
    if (request.isEmpty())
        throw db::DbError(QStringLiteral("%1 needs the request number").arg(procedure));
    // A date as the forms send it: a date, or its text (month/day/year,
    // with the time of day when not midnight); empty is none.
    auto dateOf = [&a, &procedure](int i) {
        const QVariant v = a.value(i);
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return QVariant();
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return v;
        const QDateTime parsed = text::parseDate(v.toString().trimmed());
        if (!parsed.isValid())
            throw db::DbError(QStringLiteral("%1: \"%2\" is not a date.").arg(procedure, v.toString()));
        return QVariant(parsed);
    };
    resultrows::Row row = resultrows::header(a, dateOf);
    row.set(QStringLiteral("Remarks"), a.value(17));
    row.set(QStringLiteral("Interpretation"), a.value(18));
    row.set(QStringLiteral("Comments"), commentsFirst ? a.value(kHeaderValues) : QVariant());
    row.set(QStringLiteral("Layout"), commentsFirst ? QVariant(QStringLiteral("C")) : QVariant(QString()));
    resultrows::setValues(row, a, commentsFirst ? kHeaderValues + 1 : kHeaderValues, values, kStoredValues);
    resultrows::replace(d, QStringLiteral("RADIOLOGY..tbResultWomens"), QStringLiteral("Kind"), request, kind,
                        a.value(15), std::move(row));
}

Result saveResultWomensOB(Database& d, const ProcArgs& a)
{
    saveWomens(d, a, QStringLiteral("O"), QStringLiteral("spRadio_SaveResultWomens_OB"), false);
    return {};
}

Result congenitalAnomality(Database& d, const ProcArgs& a)
{
    saveWomens(d, a, QStringLiteral("O"), QStringLiteral("spRadio_CongenitalAnomality"), true);
    return {};
}

Result saveResultWomens(Database& d, const ProcArgs& a)
{
    saveWomens(d, a, QStringLiteral("T"), QStringLiteral("spRadio_SaveResultWomens"), false);
    return {};
}

Result obSaveResultWomens(Database& d, const ProcArgs& a)
{
    saveWomens(d, a, QStringLiteral("OB"), QStringLiteral("spOB_SaveResultWomens"), false);
    return {};
}

} // namespace

void registerFormStores()
{
    Migrations::add({"RADIOLOGY", 67, "the women's results store of the older obstetric and gynaecologic forms",
                     radiologyResultWomens});
    Migrations::add({"RADIOLOGY", 68, "the code lists of the older forms' drop-down lists", radiologyInitCodes});
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_InitCodes"), Need::reads(), initCodes);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_CheckIfWithResult"), Need::reads(), radioCheckIfWithResult);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_GetResultWomen_OB"), Need::reads(), getResultWomenOB);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_GetResultWomen"), Need::reads(), getResultWomen);
    // Each save names its saving user (the approver where saves are confirmed).
    const db::Need formSave = resultWriter().actorOrApproverAt(15);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveResultWomens_OB"), formSave, saveResultWomensOB);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_CongenitalAnomality"), formSave, congenitalAnomality);
    Procedures::add(QStringLiteral("RADIOLOGY..spRadio_SaveResultWomens"), formSave, saveResultWomens);
    Procedures::add(QStringLiteral("RADIOLOGY..spOB_CheckIfWithResult"), Need::reads(), obCheckIfWithResult);
    Procedures::add(QStringLiteral("RADIOLOGY..spOB_GetResultWomen"), Need::reads(), obGetResultWomen);
    Procedures::add(QStringLiteral("RADIOLOGY..spOB_SaveResultWomens"), formSave, obSaveResultWomens);
}

} // namespace talvir::server
