#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

const SectionTables& sectionOrThrow(Database& d, const QString& revenueId, const char* procedure)
{
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        throw db::DbError(
            QStringLiteral("%1: no section has the revenue id \"%2\"").arg(QLatin1String(procedure), revenueId));
    return *s;
}

QString table(const SectionTables& s)
{
    return QLatin1String(s.interpretationTable);
}

// The next free code of a section's interpretations: one past the highest
// number used, drawn atomically, skipping a number typed in by hand.
QString newInterpretationCode(Database& d, const SectionTables& s)
{
    const auto seed = [&](Database& db) {
        qint64 highest = 0;
        for (const db::Row& r : db.query(QStringLiteral("SELECT Code FROM %1").arg(table(s)))) {
            bool ok = false;
            const qint64 n = r.text(QStringLiteral("Code")).trimmed().toLongLong(&ok);
            if (ok)
                highest = std::max(highest, n);
        }
        return highest;
    };
    for (;;) {
        const QString code = QString::number(d.nextNumber(table(s) + QStringLiteral(".Code"), seed));
        if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = ?").arg(table(s)), {code}).toLongLong() == 0)
            return code;
    }
}

// Ten values: section revenue id, code ("NEW" for the next free code),
// description, section id, text, normal flag, exam id, radiologist, gender,
// equipment.
// Answers the code stored (column Code). A code the section has already is
// refused.
Result insertInterpret(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOrThrow(d, a.text(0), "spRadio_InsertInterpret");
    db::Transaction tx(d);
    QString code = a.text(1).trimmed();
    if (code.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0)
        code = newInterpretationCode(d, s);
    else if (code.isEmpty())
        throw db::DbError(QStringLiteral("spRadio_InsertInterpret: an interpretation needs a code"));
    else if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = ?").arg(table(s)), {code}).toLongLong() > 0)
        throw db::DbError(QStringLiteral("spRadio_InsertInterpret: the code \"%1\" exists already").arg(code));
    d.exec(QStringLiteral("INSERT INTO %1 (Code, Description, SectionID, Interpretation, Normal, ExamCode, RadCode,"
                          " Gender, Equipment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
               .arg(table(s)),
           {code, a.text(2), a.text(3).trimmed(), a.text(4), a.text(5).trimmed(), a.text(6).trimmed(),
            a.text(7).trimmed(), a.text(8).trimmed(), a.text(9).trimmed()});
    tx.commit();
    return Result::make({"Code"}, {{code}});
}

// Eleven values: as the insert, with the exam id a second time before the
// radiologist (the equipment last). Rewrites the row of the code; the count of rows changed tells
// whether there was one.
Result updateInterpret(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOrThrow(d, a.text(0), "spRadio_UpdateInterpret");
    const int n = d.exec(QStringLiteral("UPDATE %1 SET Description = ?, SectionID = ?, Interpretation = ?, Normal = ?,"
                                        " ExamCode = ?, RadCode = ?, Gender = ?, Equipment = ? WHERE Code = ?")
                             .arg(table(s)),
                         {a.text(2), a.text(3).trimmed(), a.text(4), a.text(5).trimmed(), a.text(6).trimmed(),
                          a.text(8).trimmed(), a.text(9).trimmed(), a.text(10).trimmed(), a.text(1).trimmed()});
    return Result(nullptr, {}, n);
}

// Section revenue id, code: removes the interpretation with its exam links
// and its result table, so that a later interpretation given the same code
// inherits nothing.
Result deleteInterpret(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString code = a.text(1).trimmed();
    const SectionTables& s = sectionOrThrow(d, revenueId, "spRadio_DeleteInterpret");
    db::Transaction tx(d);
    const int n = d.exec(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(table(s)), {code});
    d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbBuildInterpretExamCode WHERE RevenueID = ? AND InterpretCode = ?"),
           {revenueId, code});
    d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbInterpretationTable WHERE RevenueID = ? AND Code = ?"),
           {revenueId, code});
    tx.commit();
    return Result(nullptr, {}, n);
}

// Section revenue id, code: the whole row of that code, none when the
// section has no such code.
Result checkExistInterpretation(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOrThrow(d, a.text(0), "spRadio_CheckExistInterpretation");
    return d.query(QStringLiteral("SELECT * FROM %1 WHERE Code = ?").arg(table(s)), {a.text(1).trimmed()});
}

// The condition that narrows a list to the interpretations of an exam: its
// own exam, or an exam linked to its code.
QString examCondition()
{
    return QStringLiteral("(i.ExamCode = ? OR EXISTS (SELECT 1 FROM RADIOLOGY..tbBuildInterpretExamCode l"
                          " WHERE l.RevenueID = ? AND l.ItemID = ? AND l.InterpretCode = i.Code))");
}

// Section revenue id, search text, exam id, doctor code: the list of the
// maintenance form. The text matches the leading letters of the code or the
// description; an exam id keeps the exam's interpretations, a doctor code
// those of that radiologist and those of nobody in particular.
Result viewInterpretation(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        return Result::make({"Code", "Description"}, {});
    const QVariantList starts = db::StartsWith(a.text(1).trimmed()).args();
    const QString exam = a.text(2).trimmed();
    const QString doctor = a.text(3).trimmed();
    QString where = QStringLiteral("((i.Code >= ? AND i.Code < ? AND i.Code LIKE ? ESCAPE '!') OR (i.Description >= ? "
                                   "AND i.Description < ? AND i.Description LIKE ? ESCAPE '!'))");
    QVariantList params = starts + starts;
    if (!exam.isEmpty()) {
        where += QStringLiteral(" AND ") + examCondition();
        params << exam << revenueId << exam;
    }
    if (!doctor.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.RadCode, '') = '' OR i.RadCode = ?)");
        params << doctor;
    }
    return d.query(QStringLiteral("SELECT i.Code, i.Description FROM %1 i WHERE %2 ORDER BY i.Description, i.Code")
                       .arg(table(*s), where),
                   params);
}

// Section revenue id, search text, exam id, radiologist code, sex: the
// interpretations that suit a request, for the pickers of the result forms.
// Each narrowing keeps the rows that name nothing in particular: no exam, no
// radiologist, no sex.
Result viewInterpretationByRadio(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        return Result::make({"Description", "Code"}, {});
    const QString exam = a.text(2).trimmed();
    const QString radiologist = a.text(3).trimmed();
    const QString sex = a.text(4).trimmed();
    QString where = QStringLiteral("(i.Description >= ? AND i.Description < ? AND i.Description LIKE ? ESCAPE '!')");
    QVariantList params = db::StartsWith(a.text(1).trimmed()).args();
    if (!exam.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.ExamCode, '') = '' OR ") + examCondition() + u')';
        params << exam << revenueId << exam;
    }
    if (!radiologist.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.RadCode, '') = '' OR i.RadCode = ?)");
        params << radiologist;
    }
    if (!sex.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.Gender, '') IN ('', 'N') OR i.Gender = ?)");
        params << sex;
    }
    return d.query(QStringLiteral("SELECT i.Description, i.Code FROM %1 i WHERE %2 ORDER BY i.Description, i.Code")
                       .arg(table(*s), where),
                   params);
}

// Section revenue id, code: the name of the interpretation's exam, its
// gender (N when none), radiologist code and name.
Result interpretationExam(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const SectionTables& s = sectionOrThrow(d, revenueId, "spRadio_InterpretationExam");
    QString join = QStringLiteral("LEFT JOIN %1 E ON I.ExamCode = E.%2")
                       .arg(QLatin1String(s.examTable), QLatin1String(s.examIdColumn));
    QVariantList params;
    if (s.billingList) {
        join += QStringLiteral(" AND E.RevenueID = ?");
        params << revenueId;
    }
    params << a.text(1).trimmed();
    return d.query(
        QStringLiteral("SELECT COALESCE(E.Exam, '') AS ExamName, COALESCE(NULLIF(I.Gender, ''), 'N') AS Gender,"
                       " COALESCE(I.RadCode, '') AS RadCode,"
                       " TRIM(COALESCE(D.FirstName, '') || ' ' || COALESCE(D.LastName, '')) AS RadName"
                       " FROM %1 I %2 LEFT JOIN BUILD_FILE..tbCoDoctor D ON D.DoctorID = I.RadCode"
                       " WHERE I.Code = ?")
            .arg(table(s), join),
        params);
}

// The interpretation search of the patient-search component: section
// revenue id, section id (narrows when given), mode ("1" one code, "2" the
// count of the list, "0" the list by leading letters of the code or the
// description), text.
Result searchInterpretation(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString sectionId = a.text(1).trimmed();
    const QString mode = a.text(2).trimmed();
    const QString text = a.text(3).trimmed();
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    const QStringList record = {"Code", "Description", "SectionID", "SectionName", "Normal", "ExamCode"};
    if (!s)
        return mode == QLatin1String("2") ? countResult(0) : Result::make(record, {});
    QString scope = QStringLiteral("1 = 1");
    QVariantList scopeArgs;
    if (!sectionId.isEmpty()) {
        scope = QStringLiteral("i.SectionID = ?");
        scopeArgs << sectionId;
    }
    const QVariantList starts = db::StartsWith(text).args();
    const QString matches =
        QStringLiteral(" WHERE %1 AND ((i.Code >= ? AND i.Code < ? AND i.Code LIKE ? ESCAPE '!') OR (i.Description >= "
                       "? AND i.Description < ? AND i.Description LIKE ? ESCAPE '!'))")
            .arg(scope);
    if (mode == QLatin1String("1"))
        return d.query(
            QStringLiteral("SELECT i.Code, i.Description, i.SectionID, r.SectionName, i.Normal, i.ExamCode"
                           " FROM %1 i LEFT JOIN RADIOLOGY..tbRadiologyRevenues r ON r.RevenueID = i.SectionID"
                           " WHERE %2 AND i.Code = ?")
                .arg(table(*s), scope),
            scopeArgs + QVariantList{text});
    if (mode == QLatin1String("2"))
        return countResult(
            d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 i%2").arg(table(*s), matches), scopeArgs + starts + starts)
                .toLongLong());
    if (mode == QLatin1String("0"))
        return d.query(QStringLiteral("SELECT i.Description, i.Code FROM %1 i%2 ORDER BY i.Description, i.Code LIMIT ?")
                           .arg(table(*s), matches),
                       scopeArgs + starts + starts + QVariantList{a.rowsWanted()});
    throw db::DbError(QStringLiteral("Unknown search mode of the interpretation search"));
}

// The section search of the patient-search component: section revenue id
// (not used: every section is offered), mode, text; the radiology sections
// by code and name.
Result searchSection(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(1).trimmed();
    const QString text = a.text(2).trimmed();
    const QString pattern = prefixPattern(text);
    const QString matches = QStringLiteral(" WHERE RevenueID LIKE ? ESCAPE '!' OR SectionName LIKE ? ESCAPE '!'");
    if (mode == QLatin1String("1"))
        return d.query(QStringLiteral("SELECT RevenueID AS SectionID, SectionName FROM RADIOLOGY..tbRadiologyRevenues"
                                      " WHERE RevenueID = ?"),
                       {text});
    if (mode == QLatin1String("2"))
        return countResult(d.scalar(QStringLiteral("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRevenues") + matches,
                                    {pattern, pattern})
                               .toLongLong());
    if (mode == QLatin1String("0"))
        return d.query(
            QStringLiteral("SELECT SectionName, RevenueID AS SectionID FROM RADIOLOGY..tbRadiologyRevenues") + matches +
                QStringLiteral(" ORDER BY SectionName LIMIT ?"),
            {pattern, pattern, a.rowsWanted()});
    throw db::DbError(QStringLiteral("Unknown search mode of the section search"));
}

// Mode '1' reads the result table of a code in a section: the code, the
// section, who stored it and when, the 13 headings, then the 28 cells row by
// row (at zero-based positions 17 to 44). Mode '0' stores it: the code, the
// section revenue id, the 13 headings and the 28 cells, and optionally the
// storing user.
Result interpretationTable(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString code = a.text(1);
    const QString revenueId = a.text(2).trimmed();
    QStringList headings, cells;
    for (int i = 1; i <= 13; ++i)
        headings << QStringLiteral("FieldName%1").arg(i);
    for (int i = 1; i <= 28; ++i)
        cells << QStringLiteral("Cell%1").arg(i);
    if (mode == QLatin1String("1"))
        return d.query(QStringLiteral("SELECT Code, RevenueID, UserID, SavedDate, %1, %2"
                                      " FROM RADIOLOGY..tbInterpretationTable WHERE Code = ? AND RevenueID = ?")
                           .arg(headings.join(QStringLiteral(", ")), cells.join(QStringLiteral(", "))),
                       {code, revenueId});
    if (mode == QLatin1String("0")) {
        const QStringList columns = headings + cells;
        QVariantList params{code, revenueId, a.text(44), d.serverNow()};
        for (int i = 0; i < columns.size(); ++i)
            params << a.text(3 + i);
        QStringList updates;
        for (const QString& c : columns)
            updates << QStringLiteral("%1 = excluded.%1").arg(c);
        updates << QStringLiteral("UserID = excluded.UserID") << QStringLiteral("SavedDate = excluded.SavedDate");
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbInterpretationTable (Code, RevenueID, UserID, SavedDate, %1)"
                              " VALUES (?, ?, ?, ?%2) ON CONFLICT (RevenueID, Code) DO UPDATE SET %3")
                   .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()),
                        updates.join(QStringLiteral(", "))),
               params);
        return {};
    }
    throw db::DbError(QStringLiteral("Radio_InterpretationTable: unknown mode '%1'").arg(mode));
}

// Exam id, exam name, interpretation code, section revenue id: links the
// exam to the coded interpretation, once (no row is written when linked).
Result saveInterpretExamLink(Database& d, const ProcArgs& a)
{
    const int n = d.exec(
        QStringLiteral("INSERT INTO Radiology..tbBuildInterpretExamCode (ItemID, Description, InterpretCode, RevenueID)"
                       " VALUES (?, ?, ?, ?) ON CONFLICT (RevenueID, InterpretCode, ItemID) DO NOTHING"),
        {a.text(0), a.text(1), a.text(2), a.text(3)});
    return Result(nullptr, {}, n);
}

// Exam id, interpretation code, section revenue id: removes the link.
Result deleteInterpretExamLink(Database& d, const ProcArgs& a)
{
    const int n = d.exec(QStringLiteral("DELETE FROM Radiology..tbBuildInterpretExamCode WHERE ItemID = ? AND"
                                        " InterpretCode = ? AND RevenueID = ?"),
                         {a.text(0), a.text(1), a.text(2)});
    return Result(nullptr, {}, n);
}

// Doctor id, form type, 1 when enabled: whether the doctor's results of the
// form start from a template.
Result saveTemplateMap(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbTempMap (DoctorID, FormType, isEnabled) VALUES (?, ?, ?)"
                          " ON CONFLICT (DoctorID, FormType) DO UPDATE SET isEnabled = excluded.isEnabled"),
           {a.value(0), a.value(1), a.value(2)});
    return {};
}

// Section revenue id, code: the rows of the printed list of a section's
// coded interpretations, the one of the code when a code is given, every one
// otherwise; the stored backquotes print as the apostrophes they were.
Result printInterpretations(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString code = a.text(1).trimmed();
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    const QStringList columns = {"Code",     "Description", "Kind",           "ExamCode",
                                 "ExamName", "Gender",      "Interpretation", "SectionName"};
    if (!s)
        return Result::make(columns, {});
    QString join = QStringLiteral("LEFT JOIN %1 E ON E.%2 = I.ExamCode")
                       .arg(QLatin1String(s->examTable), QLatin1String(s->examIdColumn));
    QVariantList params;
    if (s->billingList) {
        join += QStringLiteral(" AND E.RevenueID = ?");
        params << revenueId;
    }
    params << revenueId;
    QString where;
    if (!code.isEmpty()) {
        where = QStringLiteral(" WHERE I.Code = ?");
        params << code;
    }
    const Result rows =
        d.query(QStringLiteral(
                    "SELECT I.Code, I.Description, I.Normal, I.ExamCode, E.Exam AS ExamName, I.Gender,"
                    " I.Interpretation, R.SectionName FROM %1 I %2"
                    " LEFT JOIN RADIOLOGY..tbRadiologyRevenues R ON R.RevenueID = ?%3 ORDER BY I.Description, I.Code")
                    .arg(table(*s), join, where),
                params);
    std::vector<QVariantList> out;
    for (const db::Row& r : rows) {
        const QString gender = r.text(QStringLiteral("Gender"));
        out.push_back({r.value(QStringLiteral("Code")), r.value(QStringLiteral("Description")),
                       r.text(QStringLiteral("Normal")).trimmed() == QLatin1String("1") ? QStringLiteral("Normal")
                                                                                        : QStringLiteral("Complicated"),
                       r.value(QStringLiteral("ExamCode")), r.value(QStringLiteral("ExamName")),
                       gender == QLatin1String("M")   ? QStringLiteral("Male")
                       : gender == QLatin1String("F") ? QStringLiteral("Female")
                                                      : QString(),
                       r.text(QStringLiteral("Interpretation")).replace(u'`', u'\''),
                       r.value(QStringLiteral("SectionName"))});
    }
    return Result::make(columns, out);
}

} // namespace

void registerInterpretationProcedures()
{
    // The coded interpretations are edited in their own window (right 13);
    // result entry saves a typed text as a new one too.
    Procedures::add("RADIOLOGY..spRadio_InsertInterpret", Need::anyRight({13, 4, 37}), insertInterpret);
    Procedures::add("RADIOLOGY..spRadio_UpdateInterpret", Need::right(13), updateInterpret);
    Procedures::add("RADIOLOGY..spRadio_DeleteInterpret", Need::right(13), deleteInterpret);
    Procedures::add("Radiology..spRadio_CheckExistInterpretation", Need::reads(), checkExistInterpretation);
    Procedures::add("RADIOLOGY..spRadio_ViewInterpretation", Need::reads(), viewInterpretation);
    Procedures::add("RADIOLOGY..spRadio_ViewInterpretationByRadio", Need::reads(), viewInterpretationByRadio);
    Procedures::add("RADIOLOGY..spRadio_InterpretationExam", Need::reads(), interpretationExam);
    Procedures::add("RADIOLOGY..spRadio_SearchInterpretation", Need::reads(), searchInterpretation);
    Procedures::add("RADIOLOGY..spRadio_SearchSection", Need::reads(), searchSection);
    Procedures::add("RADIOLOGY..Radio_InterpretationTable", Need::right(13).actorOrApproverAt(44).readsWhen(0, {"1"}),
                    interpretationTable);
    Procedures::add("RADIOLOGY..spRadio_PrintInterpretations", Need::reads(), printInterpretations);
    Procedures::add("RADIOLOGY..spRadio_SaveInterpretExamLink", Need::right(13), saveInterpretExamLink);
    Procedures::add("RADIOLOGY..spRadio_DeleteInterpretExamLink", Need::right(13), deleteInterpretExamLink);
    Procedures::add("RADIOLOGY..spRadio_SaveTemplateMap", Need::right(13), saveTemplateMap);
}

} // namespace talvir::server
