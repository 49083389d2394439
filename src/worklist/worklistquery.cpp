/*
 * Builds the SQL that lists radiology requests and reads its result into WorklistRow values.
 * readWorklist is the full path: worklistStatement joins the conditions for the filters and the
 * user's rights, the database runs them, and worklistRowOf converts each row. Values are bound by
 * position, so the helpers append to one shared list in the order in which their marks appear in
 * the text. Adding or moving a condition means moving its values with it. sessionContext supplies
 * what depends on the user, the site and the server's date.
 */
#include "worklist/worklistquery.h"
#include "common/requeststatus.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"

namespace talvir::worklist {

// Three give "?, ?, ?" and zero gives an empty string, so callers see to it that an IN list has at
// least one entry.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QDateTime dayStart(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// Appends four values, so the returned text must go into the statement before any later mark. It
// needs the aliases A for the request and P for the patient record. A missing patient type counts
// as "O", and the two date tests cover today from midnight up to, but not including, the next
// midnight.
QString openWorkCondition(const QDate& today, QVariantList& values)
{
    const QVariant start = dayStart(today);
    const QVariant end = dayStart(today.addDays(1));
    values << start << end << start << end;
    return QStringLiteral("((A.PatientType = 'I' AND P.DcrDate IS NULL)"
                          " OR (COALESCE(A.PatientType, 'O') <> 'I' AND A.RequestDate >= ? AND A.RequestDate < ?)"
                          " OR COALESCE(A.Status, 'X') = 'X'"
                          " OR (A.ResultDate IS NOT NULL AND COALESCE(A.PatientType, 'O') <> 'I'"
                          " AND A.ResultDate >= ? AND A.ResultDate < ?))");
}

namespace {

// A condition on the result row of the request, in the result table of
// whichever searched section the request belongs to. The column and the
// comparison are this file's own text; only the value is bound.
void resultCondition(const QString& test, const QVariantList& testValues, const WorklistFilters& f,
                     const WorklistContext& c, QString& sql, QVariantList& values)
{
    QStringList branches;
    for (const QString& section : f.sections) {
        // A table name cannot be bound as a value, so it goes in as text taken from the context's
        // own map. A section without a table adds no branch.
        const QString table = c.resultTables.value(section);
        if (table.isEmpty())
            continue;
        // Both texts are passed in one arg call, which fills the places in a single pass; percent
        // signs inside the test are then left alone.
        branches << QStringLiteral("(A.RevenueID = ? AND EXISTS (SELECT 1 FROM %1 r WHERE r.RequestNum ="
                                   " A.RequestNum AND %2))")
                        .arg(table, test);
        // The same order as the marks in the branch: first the section, then the values of the
        // test.
        values << section << testValues;
    }
    // Without a branch the condition becomes one that matches no row. The callers have already
    // written " AND " or " OR ", so some condition must follow.
    sql += branches.isEmpty() ? QStringLiteral("1 = 0")
                              : QStringLiteral("(") + branches.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// A date and time as the database hands it over: read by its digits when it
// is text ("yyyy-MM-dd hh:mm:ss", a "T" in place of the blank, fractions
// of a second ignored), which costs a fraction of a format-driven parse, on
// a list of hundreds of lines four times a line; otherwise as the row reads it.
QDateTime dateTimeOf(const db::Row& r, const QString& column)
{
    const QVariant v = r.value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        // Gives -1 at the first character that is not a digit. As a month, day, hour, minute or
        // second that makes the date or time invalid, and the reading falls through to r.dateTime.
        // The caller checks the length first, because at() must stay inside the text.
        const auto number = [&t](qsizetype at, qsizetype width) {
            int n = 0;
            for (qsizetype i = at; i < at + width; ++i) {
                const QChar c = t.at(i);
                if (!c.isDigit())
                    return -1;
                n = n * 10 + c.digitValue();
            }
            return n;
        };
        if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
            const QDate day(number(0, 4), number(5, 2), number(8, 2));
            if (t.size() == 10 && day.isValid())
                return QDateTime(day, QTime(0, 0));
            // "2026-03-09 11:00:00.123" is read up to the seconds. Text of 11 to 18 characters is
            // neither a bare date nor a full time and goes to r.dateTime below.
            if (t.size() >= 19 && (t.at(10) == u' ' || t.at(10) == u'T') && t.at(13) == u':' && t.at(16) == u':') {
                const QTime time(number(11, 2), number(14, 2), number(17, 2));
                if (day.isValid() && time.isValid())
                    return QDateTime(day, time);
            }
        }
    }
    return r.dateTime(column);
}

} // namespace

WorklistContext sessionContext(db::Database& d)
{
    const Session& s = session();
    WorklistContext c;
    c.siteCode = s.gSiteCode;
    c.userDoctorId = s.gUserDoctorId;
    // Earlier work opens only when both session flags are set; otherwise worklistStatement adds
    // the open-work condition.
    c.allPrevious = s.gAccessPrevResults && s.gRightAllPrevResults;
    // Today comes from the database server, so a workstation with a wrong clock still gets the
    // right open work.
    c.today = d.serverNow().date();
    for (const SectionInfo& info : sections()) {
        // revenueId is a pointer to a member of Session, so each section names the session field
        // that holds its ID. A blank field falls back to the section's built-in ID. Should two
        // sections have the same ID, the later one's table replaces the earlier one's.
        const QString id = (s.*info.revenueId).trimmed();
        c.resultTables.insert(id.isEmpty() ? QString::fromLatin1(info.fallbackRevenueId) : id,
                              QString::fromLatin1(info.resultTable));
    }
    return c;
}

// "Cruz, Ana, MD" gives "Cruz" and "Ana": whatever follows a second comma is dropped. Without a
// comma the whole text is the last name, and ", Ana" gives an empty last name.
std::pair<QString, QString> splitName(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype comma = t.indexOf(u',');
    if (comma < 0)
        return {t, QString()};
    return {t.left(comma).trimmed(), t.mid(comma + 1).section(u',', 0, 0).trimmed()};
}

// Blank parts are skipped, so "A1, ,B2," gives two codes and a text of commas alone gives none.
QStringList examCodes(const QString& text)
{
    QStringList codes;
    for (const QString& part : text.split(u','))
        if (!part.trimmed().isEmpty())
            codes << part.trimmed();
    return codes;
}

// Zero means no limit. Any letter other than "A" or "B", a blank one included, gives 200.
int rowLimit(const QString& listLimit)
{
    const QString l = listLimit.trimmed();
    if (l == u"A")
        return 0;
    if (l == u"B")
        return 100;
    return 200;
}

namespace {

// The status is an SQL expression put in as text, not a bound value. The aliases given here are
// the names worklistRowOf reads, so the two must change together.
QString requestListColumns(const QString& status)
{
    // A walk-in has no master record: the walk-in's record of the visit names it.
    return QStringLiteral("SELECT %1 AS Status, A.RevenueID AS Section, A.RequestDate AS TransDate,"
                          " A.IdNum, A.HospNum, COALESCE(M.LastName, C.LastName) AS LastName,"
                          " COALESCE(M.FirstName, C.FirstName) AS FirstName,"
                          " COALESCE(M.MiddleName, C.MiddleName) AS MiddleName, A.ItemID, A.Exam, A.RoomID,"
                          " A.DoctorID, COALESCE(M.BirthDate, C.BirthDate) AS BirthDate, COALESCE(M.Sex, C.Sex) AS Sex,"
                          " A.RefNum, A.RequestNum, A.EditedBy, A.TranscribedBy,"
                          " A.VerifiedBy, A.VerifyDate, A.ResultDate, A.isReleased, A.isImageAvailable,"
                          " A.Classification")
        .arg(status);
}

// Left joins keep a request in the list even when no patient record is found. C is joined only
// where M found nothing, so M has to come first.
const char* const kPatientJoins = " LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum"
                                  " LEFT JOIN PATIENT_DATA..tbPatient P ON P.IdNum = A.IdNum"
                                  " LEFT JOIN PATIENT_DATA..tbCashPatient C ON M.HospNum IS NULL AND C.IdNum = A.IdNum";

} // namespace

QString requestListWhere(const QStringList& sections, bool allDates, const QDate& from, const QDate& to,
                         QVariantList& v)
{
    // Keeps at least one mark in the IN list when no section is given.
    const QStringList searched = sections.isEmpty() ? QStringList{QString()} : sections;
    QString sql = QStringLiteral(" WHERE A.RevenueID IN (%1)").arg(placeholders(searched.size()));
    for (const QString& id : searched)
        v << id;
    if (!allDates) {
        sql += QStringLiteral(" AND A.RequestDate >= ? AND A.RequestDate < ?");
        // The end is the midnight after the last day and is excluded, so a request at 23:59 on
        // that day still counts.
        v << dayStart(from) << dayStart(to.addDays(1));
    }
    return sql;
}

QString requestListSource(const QString& status, const QStringList& sections, bool allDates, const QDate& from,
                          const QDate& to, QVariantList& v)
{
    return requestListColumns(status) + QStringLiteral(" FROM RADIOLOGY..tbRadiologyRequests A") +
           QLatin1String(kPatientJoins) + requestListWhere(sections, allDates, from, to, v);
}

// The keys are a subselect that must yield a RequestNum column. Its text goes in as it is and
// nothing is bound here, so the caller binds any values it contains.
QString requestListOf(const QString& status, const QString& keys)
{
    return requestListColumns(status) + QStringLiteral(" FROM (") + keys +
           QStringLiteral(") K JOIN RADIOLOGY..tbRadiologyRequests A ON A.RequestNum = K.RequestNum") +
           QLatin1String(kPatientJoins);
}

QString requestSearchCondition(const QString& text, const QString& siteCode, QVariantList& v)
{
    QString sql;
    // The first character decides how the text is read: a digit makes it a number to match
    // exactly, anything else a name to match by its beginning.
    if (!text.isEmpty() && text.front().isDigit()) {
        // A number is held to the longest search as a name is.
        db::refuseLongSearchText(text.trimmed());
        sql += siteCode.trimmed() == u"QUOLT" ? QStringLiteral(" AND A.XrayNum = ?") : QStringLiteral(" AND A.IdNum = ?");
        v << text.trimmed();
    } else if (!text.trimmed().isEmpty()) {
        // "Cruz, Ana" asks for a last name beginning with "Cruz" and a first name beginning with
        // "Ana". An empty half adds no condition, so ", Ana" searches by first name alone.
        const auto [last, first] = splitName(text);
        if (!last.isEmpty()) {
            sql += QStringLiteral(" AND ") + db::StartsWith::condition(QStringLiteral("M.LastName"));
            v << db::StartsWith(last).args();
        }
        if (!first.isEmpty()) {
            sql += QStringLiteral(" AND ") + db::StartsWith::condition(QStringLiteral("M.FirstName"));
            v << db::StartsWith(first).args();
        }
    }
    return sql;
}

// Builds an inner select with all filters except status, and an outer one that filters on the
// computed Status column, since a select's own WHERE cannot portably use its aliases. Each block
// adds its text and its values together; keep it so, or later marks receive the wrong values.
Statement worklistStatement(const WorklistFilters& f, const WorklistContext& c)
{
    Statement s;
    QString& sql = s.sql;
    QVariantList& v = s.values;

    // The ticked section boxes, or the current section.
    sql = QStringLiteral("SELECT * FROM (") +
          requestListSource(statusSql(QStringLiteral("A")), f.sections, f.allDates, f.from, f.to, v);
    sql += requestSearchCondition(f.searchText, c.siteCode, v);
    if (!f.hospNum.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.HospNum = ?");
        v << f.hospNum.trimmed();
    }
    if (!f.resident.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.Resident = ?");
        v << f.resident.trimmed();
    }
    if (!f.accession.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.RequestNum = ?");
        v << f.accession.trimmed();
    }

    // Without the rights to earlier work: what is still open (patients still
    // admitted, work of today, requests without a result).
    if (!c.allPrevious)
        sql += QStringLiteral(" AND ") + openWorkCondition(c.today, v);

    // If both flags are set, the stat filter wins. A request without a priority counts as routine.
    if (f.statOnly)
        sql += QStringLiteral(" AND A.Priority = '1'");
    else if (f.routineOnly)
        sql += QStringLiteral(" AND COALESCE(A.Priority, '0') = '0'");

    if (f.searchByExam) {
        if (f.examsByCode) {
            const QStringList codes = examCodes(f.exams);
            // A field without any code adds no condition, so ticking the search with nothing typed
            // does not empty the list.
            if (!codes.isEmpty()) {
                sql += QStringLiteral(" AND A.ItemID IN (%1)").arg(placeholders(codes.size()));
                for (const QString& code : codes)
                    v << code;
            }
        } else {
            const db::Contains words(f.exams);
            sql += QStringLiteral(" AND ") + db::Contains::condition(QStringLiteral("A.Exam"));
            v << words.pattern();
        }
    }
    if (f.excludeSupplies)
        sql += QStringLiteral(" AND COALESCE(A.IsSupply, 0) = 0");

    // Words of the result: in the result table of the request's own section.
    if (f.byInterpretation && !f.reportBody.trimmed().isEmpty()) {
        const db::Contains words(f.reportBody.trimmed());
        sql += QStringLiteral(" AND ");
        // Appends its own condition to the open " AND ", then the values: for each searched
        // section with a result table, the section followed by the pattern.
        resultCondition(db::Contains::condition(QStringLiteral("r.PlainText")), {words.pattern()}, f, c, sql, v);
    }

    // The user's own patients: requested by the doctor or read by the doctor.
    const QString me = c.userDoctorId.trimmed();
    // A user without a doctor ID sees the list unfiltered even with this filter ticked.
    if (f.myPatients && !me.isEmpty()) {
        // The bracket keeps the OR from reaching the conditions before it. The doctor's ID is
        // bound here once and again for each section's result table.
        sql += QStringLiteral(" AND (A.DoctorID = ? OR ");
        v << me;
        resultCondition(QStringLiteral("r.RadiologistID = ?"), {me}, f, c, sql, v);
        sql += QStringLiteral(")");
    }

    // The radiologist read it, or the co-radiologist helped read it.
    const QString rad = f.radiologist.trimmed();
    const QString coRad = f.coRadiologist.trimmed();
    if (!rad.isEmpty() || !coRad.isEmpty()) {
        // The co-radiologist's branch comes first in both text and values. With sections S1 and S2
        // the values run S1, co, co, S2, co, co, S1, rad, S2, rad, so the two blocks cannot be
        // swapped without the joined text following.
        QStringList branches;
        QString branch;
        if (!coRad.isEmpty()) {
            resultCondition(QStringLiteral("(r.CoRadiologistID = ? OR r.CoRadiologistID3 = ?)"), {coRad, coRad}, f, c,
                            branch, v);
            branches << branch;
        }
        // resultCondition appends to the string it is given, so the first branch must be cleared
        // before the second is built.
        branch.clear();
        if (!rad.isEmpty()) {
            resultCondition(QStringLiteral("r.RadiologistID = ?"), {rad}, f, c, branch, v);
            branches << branch;
        }
        sql += QStringLiteral(" AND (") + branches.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }

    // An undated list holds the newest rows up to its limit.
    if (f.allDates && rowLimit(f.listLimit) > 0) {
        // The limit stands in the inner select and counts rows of every status. If 30 of the
        // newest 100 are pending, a list of pending requests shows 30. A dated list has no limit.
        sql += QStringLiteral(" ORDER BY A.RequestDate DESC LIMIT %1").arg(rowLimit(f.listLimit));
    }
    sql += QStringLiteral(") x");

    if (!f.allStatuses) {
        QStringList letters;
        if (f.pending)
            letters << statusLetter(RequestStatus::Pending);
        if (f.drafts)
            letters << statusLetter(RequestStatus::Draft);
        if (f.verified)
            letters << statusLetter(RequestStatus::Verified);
        if (f.cancelled)
            letters << statusLetter(RequestStatus::Cancelled);
        if (f.released)
            letters << statusLetter(RequestStatus::Released);
        // With no status ticked the list shows pending requests, and the IN list keeps at least
        // one entry.
        if (letters.isEmpty())
            letters << statusLetter(RequestStatus::Pending);
        sql += QStringLiteral(" WHERE x.Status IN (%1)").arg(placeholders(letters.size()));
        for (const QString& l : letters)
            v << l;
    }
    return s;
}

// Gives the age in the largest whole unit. Born 15 June 2000, on 9 March 2026: 26 years less one,
// as the birthday is still to come, so "25Y". Born 20 November 2025: 4 months less one, "3M". Born
// 20 February 2026: "17D". An invalid date, or a birth after the given day, gives an empty string.
QString ageAt(const QDate& birth, const QDate& at)
{
    if (!birth.isValid() || !at.isValid() || at < birth)
        return QString();
    int years = at.year() - birth.year();
    if (at.month() < birth.month() || (at.month() == birth.month() && at.day() < birth.day()))
        --years;
    if (years >= 1)
        return QStringLiteral("%1Y").arg(years);
    int months = (at.year() - birth.year()) * 12 + at.month() - birth.month();
    if (at.day() < birth.day())
        --months;
    if (months >= 1)
        return QStringLiteral("%1M").arg(months);
    return QStringLiteral("%1D").arg(birth.daysTo(at));
}

WorklistRow worklistRowOf(const db::Row& r)
{
    WorklistRow w;
    w.status = r.text(QStringLiteral("Status")).trimmed();
    w.section = r.text(QStringLiteral("Section"));
    w.transDate = dateTimeOf(r, QStringLiteral("TransDate"));
    w.idNum = r.text(QStringLiteral("IdNum"));
    w.hospNum = r.text(QStringLiteral("HospNum"));
    w.patientName = r.text(QStringLiteral("LastName")) + QStringLiteral(", ") +
                    r.text(QStringLiteral("FirstName")) + QStringLiteral(" ") +
                    r.text(QStringLiteral("MiddleName"));
    w.patientName = w.patientName.trimmed();
    w.itemCode = r.text(QStringLiteral("ItemID"));
    w.procedure = r.text(QStringLiteral("Exam"));
    w.room = r.text(QStringLiteral("RoomID"));
    w.requestDoctor = r.text(QStringLiteral("DoctorID"));
    w.birthDate = dateTimeOf(r, QStringLiteral("BirthDate")).date();
    // The age is taken at the transaction date, not today, so a request shows the same age
    // whenever it is listed. Both dates must be set before this line.
    w.age = ageAt(w.birthDate, w.transDate.date());
    w.sex = r.text(QStringLiteral("Sex"));
    w.refNum = r.text(QStringLiteral("RefNum"));
    w.requestNum = r.text(QStringLiteral("RequestNum"));
    w.transcribedBy = r.text(QStringLiteral("TranscribedBy"));
    w.editedBy = r.text(QStringLiteral("EditedBy"));
    w.verifiedBy = r.text(QStringLiteral("VerifiedBy"));
    w.verifyDate = dateTimeOf(r, QStringLiteral("VerifyDate"));
    w.resultDate = dateTimeOf(r, QStringLiteral("ResultDate"));
    w.releaseMark = r.text(QStringLiteral("isReleased")).trimmed();
    // Any mark other than exactly "1" counts as not released; the mark itself is kept in
    // releaseMark.
    w.released = w.releaseMark == u"1";
    w.classification = r.text(QStringLiteral("Classification"));
    w.imageAvailable = r.flag(QStringLiteral("isImageAvailable"));
    return w;
}

// The outer select has no ORDER BY, so the order of the lines is not promised; a caller that needs
// one sorts them, as sortRows and orderForPrint do.
QList<WorklistRow> readWorklist(db::Database& d, const WorklistFilters& f, const WorklistContext& c)
{
    const Statement s = worklistStatement(f, c);
    QList<WorklistRow> rows;
    for (const db::Row& r : d.query(s.sql, s.values))
        rows << worklistRowOf(r);
    return rows;
}

} // namespace talvir::worklist
