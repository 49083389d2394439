#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include <QHash>
#include <QSet>

// The procedures of the retrieve form: what it keeps of a result beside the
// result core's row (remarks are the core's; findings and procedure times
// here), the admission's ICD-10 diagnosis codes and the code check with its
// sex rule. Every value is bound; none opens a transaction of its own: the
// result core runs them inside its save.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// The retrieve form works on X-ray, CT and ultrasound results.
const SectionTables& retrieveSection(const ProcArgs& a, int index, const char* procedure)
{
    const QString number = a.text(index).trimmed();
    const SectionTables* s = sectionOfNumber(number);
    if (!s || (number != u"1" && number != u"2" && number != u"3"))
        throw Failure(QStringLiteral("%1: the retrieve form keeps no results of section '%2'.")
                          .arg(QLatin1String(procedure), number));
    return *s;
}

// Section number, request number: the result's remarks and findings and the
// procedure's recorded start and end (null when not recorded).
Result retrieveResult(Database& d, const ProcArgs& a)
{
    const SectionTables& s = retrieveSection(a, 0, "spRadio_RetrieveResult");
    return d.query(QStringLiteral("SELECT res.Remarks, COALESCE(res.Findings, '') AS Findings, p.StartDate,"
                                  " p.DateandTime AS EndDate FROM %1 res"
                                  " LEFT JOIN RADIOLOGY..tbRadioDateofProcedureDone p ON p.RequestNum = res.RequestNum"
                                  " AND p.deptid = ? WHERE res.RequestNum = ? ORDER BY res.ResultID")
                       .arg(QLatin1String(s.resultTable)),
                   {QLatin1String(s.number), a.text(1).trimmed()});
}

// Section number, request number, findings ("|"-joined categories).
Result saveFindings(Database& d, const ProcArgs& a)
{
    const SectionTables& s = retrieveSection(a, 0, "spRadio_SaveFindings");
    const int n = d.exec(QStringLiteral("UPDATE %1 SET Findings = ? WHERE RequestNum = ?").arg(QLatin1String(s.resultTable)),
                         {a.text(2).trimmed(), a.text(1).trimmed()});
    if (n == 0)
        throw Failure(QStringLiteral("spRadio_SaveFindings: request %1 has no result.").arg(a.text(1).trimmed()));
    return {};
}

// The code of the list and why it is refused for a patient of this sex
// (empty: allowed). None when the list has no such code.
struct CodeCheck {
    QString code, description, sex, refusal;
};

// The refusal of a code of the list for a patient of this sex (empty: allowed).
CodeCheck codeCheckOf(const db::Row& r, const QString& patientSex)
{
    CodeCheck c{r.text(QStringLiteral("Code")).trimmed(), r.text(QStringLiteral("Description")).trimmed(),
                r.text(QStringLiteral("Sex")).trimmed().toUpper(), {}};
    const QString sex = patientSex.trimmed().toUpper();
    if (!c.sex.isEmpty() && !sex.isEmpty() && c.sex != sex)
        c.refusal = c.sex == u"F"
                        ? QStringLiteral("ICD Code %1 is only applied to female patients...").arg(c.code)
                        : QStringLiteral("ICD code %1 is only applied to male patients...").arg(c.code);
    return c;
}

// The codes of the list among those typed, in one read whatever their
// number, by the code as typed (upper case: the list's codes are matched
// without case).
QHash<QString, CodeCheck> checkCodes(Database& d, const QStringList& typed, const QString& patientSex)
{
    QHash<QString, CodeCheck> found;
    if (typed.isEmpty())
        return found;
    const Result r = d.query(QStringLiteral("SELECT Code, Description, COALESCE(Sex, '') AS Sex"
                                            " FROM BUILD_FILE..tbICDDiagMain WHERE Code IN (%1)")
                                 .arg(QStringList(typed.size(), QStringLiteral("?")).join(u", ")),
                             QVariantList(typed.cbegin(), typed.cend()));
    for (const db::Row& row : r) {
        const CodeCheck c = codeCheckOf(row, patientSex);
        found.insert(c.code.toUpper(), c);
    }
    return found;
}

std::optional<CodeCheck> checkCode(Database& d, const QString& code, const QString& patientSex)
{
    const QHash<QString, CodeCheck> found = checkCodes(d, {code.trimmed()}, patientSex);
    const auto c = found.constFind(code.trimmed().toUpper());
    if (c == found.cend())
        return std::nullopt;
    return *c;
}

// Code, patient's sex ("M", "F" or empty): the code as the list holds it,
// its description and sex, and the refusal for this patient (empty when it
// applies). No row for a code the list does not hold.
Result validateCode(Database& d, const ProcArgs& a)
{
    const auto c = checkCode(d, a.text(0), a.text(1));
    const QStringList columns{"Code", "Description", "Sex", "Refusal"};
    if (!c)
        return Result::make(columns, {});
    return Result::make(columns, {{c->code, c->description, c->sex, c->refusal}});
}

// Admission, section revenue id: the admission's codes with their
// descriptions, in row order.
Result loadCodes(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT i.DiagnosisID, COALESCE(TRIM(m.Description), '') AS Description"
                                  " FROM RADIOLOGY..tbXRICD10 i LEFT JOIN BUILD_FILE..tbICDDiagMain m"
                                  " ON m.Code = i.DiagnosisID WHERE i.IDNum = ? AND i.dept = ? ORDER BY i.RowNo"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

// Admission, section revenue id, patient's sex, user, then the codes of the
// rows in order: the admission's codes of the section become these (blank
// rows and repeats dropped). A code the list does not hold, or one whose
// sex excludes the patient, refuses the whole save.
Result saveCodes(Database& d, const ProcArgs& a)
{
    const QString admission = a.text(0).trimmed();
    const QString revenue = a.text(1).trimmed();
    QStringList typed;
    for (int i = 4; i < a.size(); ++i)
        if (!a.text(i).trimmed().isEmpty())
            typed << a.text(i).trimmed();
    // The codes are checked in one read and the rows written in one insert:
    // a save's statements do not grow with its codes.
    const QHash<QString, CodeCheck> found = checkCodes(d, typed, a.text(2));
    QStringList codes;
    QSet<QString> seen;
    for (const QString& t : typed) {
        const auto c = found.constFind(t.toUpper());
        if (c == found.cend())
            throw Failure(QStringLiteral("ICD-10 code %1 is not on the code list: the result was not saved.").arg(t));
        if (!c->refusal.isEmpty())
            throw Failure(c->refusal + QStringLiteral(" The result was not saved."));
        if (seen.contains(c->code.toUpper()))
            continue;
        seen.insert(c->code.toUpper());
        codes << c->code;
    }
    if (admission.isEmpty()) {
        if (!codes.isEmpty())
            throw Failure(QStringLiteral("Diagnosis codes need the patient's admission number."));
        return {};
    }
    d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbXRICD10 WHERE IDNum = ? AND dept = ?"), {admission, revenue});
    if (codes.isEmpty())
        return {};
    const QDateTime now = d.serverNow();
    const QString user = a.text(3).trimmed();
    QVariantList values;
    for (int row = 0; row < codes.size(); ++row)
        values << admission << revenue << row << codes[row] << user << now;
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbXRICD10 (IDNum, dept, RowNo, DiagnosisID, UserID, SavedDate)"
                          " VALUES %1")
               .arg(QStringList(codes.size(), QStringLiteral("(?, ?, ?, ?, ?, ?)")).join(u", ")),
           values);
    return {};
}

} // namespace

void registerRetrieveProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_RetrieveResult", Need::reads(), retrieveResult);
    Procedures::add("RADIOLOGY..spRadio_SaveFindings", Need::right(37), saveFindings);
    Procedures::add("BUILD_FILE..spICD_ValidateCode", Need::reads(), validateCode);
    Procedures::add("Radiology..spRadio_LoadICD10", Need::reads(), loadCodes);
    Procedures::add("radiology..sp_saveICD10", Need::right(37).actorOrApproverAt(3), saveCodes);
}

void registerRetrieve()
{
    registerRetrieveSchema();
    registerRetrieveProcedures();
}

} // namespace talvir::server
