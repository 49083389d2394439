#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/birads.h"
#include "server/joinedname.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The procedures of printing, releasing and mailing a result, and of the
// coded texts result entry fetches by code. Table names come only from the
// section tables; every value is bound. None opens a transaction of its
// own: the result core runs them inside its own.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

const SectionTables& sectionOf(const ProcArgs& a, int index, const char* procedure)
{
    const SectionTables* s = sectionOfNumber(a.text(index).trimmed());
    if (!s)
        throw db::DbError(
            QStringLiteral("%1: section number '%2' is not a section").arg(QLatin1String(procedure), a.text(index)));
    return *s;
}

// Where the section's result table is shared by several revenues: the
// condition keeping a statement to the section's rows, and its value.
QString revenueLimit(const SectionTables& s)
{
    return s.sharedByRevenue ? QStringLiteral(" AND RevenueID = ?") : QString();
}

QVariantList limited(const SectionTables& s, QVariantList values)
{
    if (s.sharedByRevenue)
        values << QLatin1String(s.sharedByRevenue);
    return values;
}

// The right that opens the result commands (printing among them): a print
// row is staged, cleared and released only by a user holding it, under the
// user's own name (or the mail's, on the mail's own road).
constexpr int kResultRight = 37;
constexpr int kPrintUserArgument = 17;

// The 29 values of a print row in their order, then the save count of the
// printed result and the verifier's name, then the findings and the
// impression as the report prints them.
constexpr const char* kPrintColumns[] = {"PatientName",
                                         "HospNum",
                                         "RequestingDoctor",
                                         "Examination",
                                         "CivilStatus",
                                         "Age",
                                         "Sex",
                                         "AdmNum",
                                         "RequestNum",
                                         "RoomID",
                                         "ResultDate",
                                         "Interpretation",
                                         "Radiologist",
                                         "Address",
                                         "TelNum",
                                         "FileNum",
                                         "ControlNum",
                                         "UserID",
                                         "CoRadiologist2",
                                         "Remarks",
                                         "Blank",
                                         "VerifiedRadiologist",
                                         "CoRadiologist3",
                                         "CoRadiologist4",
                                         "RevenueID",
                                         "ExamDate",
                                         "Equipment",
                                         "Flags",
                                         "DateVerified",
                                         "SaveCount",
                                         "VerifiedBy",
                                         "Findings",
                                         "Impression"};
constexpr int kPrintColumnCount = int(std::size(kPrintColumns));

QString verifierSignature(Database& d, const QString& code);

// The verifier of the stored result of the request in the revenue's
// section, signed as the printout signs it; empty while it is unverified.
QString storedVerifier(Database& d, const QString& revenueId, const QString& requestNum)
{
    const SectionTables* s = sectionOfRevenue(d, revenueId.trimmed());
    if (!s)
        return {};
    const QString code = d.scalar(QStringLiteral("SELECT VerifyByID FROM %1 WHERE RequestNum = ?%2 ORDER BY ResultID")
                                      .arg(QLatin1String(s->resultTable), revenueLimit(*s)),
                                  limited(*s, {requestNum.trimmed()}))
                             .toString()
                             .trimmed();
    return verifierSignature(d, code);
}

// Up to 33 positional values (the columns above, in order): writes one print
// row. The mailed result sends the first 26, the direct print 28. The
// verifier a row names is the stored result's, whatever the caller passed:
// a paper shows no verifier its result does not have.
Result resultPrint(Database& d, const ProcArgs& a)
{
    QString columns, marks;
    QVariantList values;
    for (int i = 0; i < kPrintColumnCount; ++i) {
        columns += QLatin1String(kPrintColumns[i]) + QStringLiteral(", ");
        marks += QStringLiteral("?, ");
        if (i == 29)
            values << (a.text(i).trimmed().isEmpty() ? QVariant() : QVariant(a.value(i).toInt()));
        else if (i == 30 && i < a.size())
            values << storedVerifier(d, a.text(24), a.text(8));
        else if (i > 29 && i >= a.size())
            values << QVariant(); // a row written without them: the report prints the whole text
        else
            values << a.text(i);
    }
    const QString user = a.text(17).trimmed();
    if (user.isEmpty())
        throw db::DbError(QStringLiteral("spRadio_ResultPrint: a print row needs the user who prints"));
    values << d.serverNow();
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioResult (%1PrintedAt) VALUES (%2?)").arg(columns, marks),
           values);
    return Result(nullptr, {}, 1);
}

// User, admission: removes the user's print rows of the admission before a
// new print.
Result clearResultPrint(Database& d, const ProcArgs& a)
{
    const int n = d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioResult WHERE UserID = ? AND AdmNum = ?"),
                         {a.text(0).trimmed(), a.text(1)});
    return Result(nullptr, {}, n);
}

// Section number, request number, hospital number: the stored text of the
// request's result.
Result inquiryInterpret(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_InquiryInterpret");
    return d.query(QStringLiteral("SELECT Interpretation, PlainText FROM %1 WHERE RequestNum = ? AND HospNum = ?"
                                  " ORDER BY ResultID")
                       .arg(QLatin1String(s.resultTable)),
                   {a.text(1).trimmed(), a.text(2).trimmed()});
}

// Hospital number: the patient's e-mail addresses in their order.
Result patientEmailAddresses(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT EmailAddress FROM RADIOLOGY..tbRISPatientEmailAddresses WHERE HospNum = ?"
                                  " ORDER BY SortOrder, EmailAddress"),
                   {a.text(0).trimmed()});
}

// Section number, request number, hospital number, mark ("1" released on
// paper, "2" sent by mail), user whose print is released (the mail's print
// user for a mailed result). Answers Outcome: "Released", "AlreadyReleased",
// "NotVerified", "ChangedSincePrint" or "NoResult". Only a verified result is
// released (by a user holding the result right, or by the mail: see its
// declaration), and always by its print: only while the stored result is the
// one the paper or the mail shows; the first release's time stays.
Result releaseResult(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_ReleaseResult");
    const QString requestNum = a.text(1).trimmed();
    const QString hospNum = a.text(2).trimmed();
    const QString mark = a.text(3).trimmed() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    const QString printUser = a.text(4).trimmed();
    auto outcome = [](const char* o) { return Result::make({"Outcome"}, {{QLatin1String(o)}}); };

    const Result stored = d.query(QStringLiteral("SELECT VerifyByID, COALESCE(SaveCount, 0) AS SaveCount, isReleased"
                                                 " FROM %1 WHERE RequestNum = ? AND HospNum = ?%2 ORDER BY ResultID")
                                      .arg(QLatin1String(s.resultTable), revenueLimit(s)),
                                  limited(s, {requestNum, hospNum}));
    if (stored.empty())
        return outcome("NoResult");
    const db::Row& r = stored.first();
    if (r.text(QStringLiteral("VerifyByID")).trimmed().isEmpty())
        return outcome("NotVerified");
    const Result printed =
        d.query(QStringLiteral("SELECT SaveCount FROM RADIOLOGY..tbRadioResult WHERE RequestNum = ? AND UserID = ?"
                               " ORDER BY PrintID DESC LIMIT 1"),
                {requestNum, printUser});
    if (printed.empty() || printed.first().isNull(QStringLiteral("SaveCount")) ||
        printed.first().toInt(QStringLiteral("SaveCount")) != r.toInt(QStringLiteral("SaveCount")))
        return outcome("ChangedSincePrint");
    if (mark == QLatin1String("1") && r.text(QStringLiteral("isReleased")).trimmed() == QLatin1String("1"))
        return outcome("AlreadyReleased");
    const QDateTime now = d.serverNow();
    d.exec(QStringLiteral("UPDATE %1 SET isReleased = ?, ReleasedDate = ? WHERE RequestNum = ? AND HospNum = ?%2")
               .arg(QLatin1String(s.resultTable), revenueLimit(s)),
           limited(s, {mark, now, requestNum, hospNum}));
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET isReleased = ?, ReleasedDate = ?"
                          " WHERE RequestNum = ? AND HospNum = ?"),
           {mark, now, requestNum, hospNum});
    return outcome("Released");
}

// Section revenue id, search text, exam id, radiologist code, sex: the
// section's normal-result texts that fit the exam (its own or linked to
// it), the radiologist and the sex, with their text. Those of nobody in
// particular fit everyone.
Result viewInterpretationByRadioNormal(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        return Result::make({"Description", "Code", "Interpretation"}, {});
    QString where = QStringLiteral("i.Normal = '1' AND (i.Description >= ? AND i.Description < ? AND"
                                   " i.Description LIKE ? ESCAPE '!')");
    QVariantList params = db::StartsWith(a.text(1).trimmed()).args();
    const QString exam = a.text(2).trimmed();
    if (!exam.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.ExamCode, '') = '' OR i.ExamCode = ? OR EXISTS (SELECT 1 FROM"
                                " RADIOLOGY..tbBuildInterpretExamCode l WHERE l.RevenueID = ? AND l.ItemID = ? AND"
                                " l.InterpretCode = i.Code))");
        params << exam << revenueId << exam;
    }
    if (const QString radiologist = a.text(3).trimmed(); !radiologist.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.RadCode, '') = '' OR i.RadCode = ?)");
        params << radiologist;
    }
    if (const QString sex = a.text(4).trimmed(); !sex.isEmpty()) {
        where += QStringLiteral(" AND (COALESCE(i.Gender, '') IN ('', 'N') OR i.Gender = ?)");
        params << sex;
    }
    return d.query(QStringLiteral("SELECT i.Description, i.Code, i.Interpretation FROM %1 i WHERE %2"
                                  " ORDER BY i.Description, i.Code")
                       .arg(QLatin1String(s->interpretationTable), where),
                   params);
}

// The verifier's name as the printout signs it: the verifier's doctor
// record, else the employee, else the code.
QString verifierSignature(Database& d, const QString& code)
{
    if (code.isEmpty())
        return {};
    const Result doc = d.query(
        QStringLiteral("SELECT TRIM(COALESCE(FirstName, '') || ' ' || COALESCE(MiddleName, '') || ' ' ||"
                       " COALESCE(LastName, '')) AS Name, Title FROM BUILD_FILE..tbCoDoctor WHERE UserID = ?"),
        {code});
    if (doc.size() == 1) {
        const QString title = doc.first().text(QStringLiteral("Title")).trimmed();
        return doc.first().text(QStringLiteral("Name")).simplified() + QStringLiteral(", ") +
               (title.isEmpty() ? QStringLiteral("M.D.") : title);
    }
    const QString verifier = d.scalar(QStringLiteral("SELECT TRIM(COALESCE(FirstName, '') || ' ' || COALESCE(LastName, ''))"
                                                     " FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?"),
                                      {code})
                                 .toString()
                                 .simplified();
    return verifier.isEmpty() ? code : verifier;
}

// Radiologist, second to fourth doctors' codes, verifier's employee code:
// the doctors' titles ("M.D." without one) and the verifier's name as the
// printout signs it (the verifier's doctor record, else the employee).
Result resultPrintPeople(Database& d, const ProcArgs& a)
{
    QVariantList row;
    for (int i = 0; i < 4; ++i) {
        const QString title =
            a.text(i).trimmed().isEmpty()
                ? QString()
                : d.scalar(QStringLiteral("SELECT Title FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"),
                           {a.text(i).trimmed()})
                      .toString()
                      .trimmed();
        row << (title.isEmpty() ? QStringLiteral("M.D.") : title);
    }
    row << verifierSignature(d, a.text(4).trimmed());
    return Result::make({"RadiologistTitle", "CoTitle2", "CoTitle3", "CoTitle4", "VerifierName"}, {row});
}

// User, admission number: the BI-RADS categories the newest print row of
// the user and admission ticks, as the result printout names them.
Result resultPrintFindings(Database& d, const ProcArgs& a)
{
    const QString flags = d.scalar(QStringLiteral("SELECT Flags FROM RADIOLOGY..tbRadioResult WHERE UserID = ? AND"
                                                  " AdmNum = ? ORDER BY PrintID DESC LIMIT 1"),
                                   {a.text(0), a.text(1)})
                              .toString();
    return Result::make({"BiradsText"}, {{biradsText(flags)}});
}

// Request number, section revenue id: the stored result as the formatted
// result report prints it, with the patient, the people's names and titles
// and the patient's age on the server's date (months or days for an infant).
Result formattedResult(Database& d, const ProcArgs& a)
{
    const QStringList columns{"RequestNum",  "HospNum",     "IdNum",     "PatientName",  "Sex",      "Age",
                              "CivilStatus", "RoomID",      "FileNum",   "Examination",  "ExamDate", "ResultDate",
                              "Doctor",      "Radiologist", "CoReaders", "VerifiedLine", "Text",
                              "ResultTitle", "SignedBy",    "SignedAs",  "SignatureRule", "BiradsText",
                              "RemarksHeading", "RemarksText"};
    const SectionTables* s = sectionOfRevenue(d, a.text(1));
    if (!s)
        return Result::make(columns, {});
    const auto doctor = [](const char* alias) {
        return QStringLiteral("NULLIF(%1, '')").arg(joinedNameSql(QLatin1String(alias)));
    };
    // X-ray, CT and ultrasound results carry remarks and BI-RADS findings
    // (the retrieve form writes them), printed as the plain printout prints
    // them; the placeholder remarks print nothing.
    const QString number = QLatin1String(s->number);
    const bool remarked = number == u"1" || number == u"2" || number == u"3";
    const Result r = d.query(
        QStringLiteral(
            "SELECT res.RequestNum, res.HospNum, res.IdNum, m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate,"
            " %8,"
            " m.CivilStatus, res.RoomID, res.FileNum, res.Examination, res.ExamDate, res.ResultDate, res.VerifyDate,"
            " res.VerifyByID, res.PlainText,"
            " CASE WHEN TRIM(COALESCE(res.DoctorID, '')) = '0' THEN NULLIF(TRIM(COALESCE(rq.DoctorName, '')), '')"
            " ELSE %1 END AS Doctor, %2 AS Radiologist, rad.Title AS RadTitle,"
            " %3 AS Co2, co2.Title AS Co2Title, %4 AS Co3, co3.Title AS Co3Title, %5 AS Co4, co4.Title AS Co4Title,"
            " %6 AS Verifier, ver.Title AS VerifierTitle, TRIM(COALESCE(e.FirstName, '') || ' ' ||"
            " COALESCE(e.LastName, '')) AS VerifierEmployee"
            " FROM %7 res"
            " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = res.HospNum"
            " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = res.DoctorID"
            // An outside doctor (the code 0) is named as the clerk typed him
            // with the request.
            " LEFT JOIN RADIOLOGY..tbRadiologyRequests rq ON rq.RequestNum = res.RequestNum"
            " LEFT JOIN BUILD_FILE..tbCoDoctor rad ON rad.DoctorID = res.RadiologistID"
            " LEFT JOIN BUILD_FILE..tbCoDoctor co2 ON co2.DoctorID = res.CoRadiologistID"
            " LEFT JOIN BUILD_FILE..tbCoDoctor co3 ON co3.DoctorID = res.CoRadiologistID3"
            " LEFT JOIN BUILD_FILE..tbCoDoctor co4 ON co4.DoctorID = res.CoRadiologistID4"
            " LEFT JOIN BUILD_FILE..tbCoDoctor ver ON ver.UserID = res.VerifyByID AND COALESCE(res.VerifyByID, '') <> "
            "''"
            " LEFT JOIN PASSWORD..tbEmployeeLogin e ON e.EmployeeID = res.VerifyByID"
            " WHERE res.RequestNum = ? ORDER BY res.ResultID")
            .arg(doctor("doc"), doctor("rad"), doctor("co2"), doctor("co3"), doctor("co4"), doctor("ver"),
                 QLatin1String(s->resultTable),
                 remarked ? QStringLiteral("res.Remarks, res.Findings")
                          : QStringLiteral("NULL AS Remarks, NULL AS Findings")),
        {a.text(0).trimmed()});
    if (r.empty())
        return Result::make(columns, {});
    const db::Row& row = r.first();
    auto t = [&row](const char* c) { return row.text(QLatin1String(c)).trimmed(); };
    auto withTitle = [&](const char* name, const char* title) {
        if (t(name).isEmpty())
            return QString();
        return t(name) + QStringLiteral(", ") + (t(title).isEmpty() ? QStringLiteral("M.D.") : t(title));
    };
    const QDate today = d.serverNow().date();
    const QDate born = row.value(QStringLiteral("BirthDate")).toDate();
    const QString age = ageText(born, today);
    static const char* civil[] = {"CHILD", "SINGLE", "MARRIED", "WIDOW/ER", "SEPARATED", "DIVORCED"};
    const QString c = t("CivilStatus");
    const QString civilWord =
        c.size() == 1 && c[0] >= u'0' && c[0] <= u'5' ? QLatin1String(civil[c[0].unicode() - u'0']) : QString();
    QStringList coReaders;
    for (const auto& [name, title] : {std::pair{"Co2", "Co2Title"}, {"Co3", "Co3Title"}, {"Co4", "Co4Title"}})
        if (const QString n = withTitle(name, title); !n.isEmpty())
            coReaders << n;
    QString verified = QStringLiteral("NOT VERIFIED: DRAFT RESULT");
    if (!t("VerifyByID").isEmpty()) {
        const QString who = t("Verifier").isEmpty()
                                ? (t("VerifierEmployee").isEmpty() ? t("VerifyByID") : t("VerifierEmployee"))
                                : withTitle("Verifier", "VerifierTitle");
        const QDateTime at = row.value(QStringLiteral("VerifyDate")).toDateTime();
        verified =
            QStringLiteral("Verified by ") + who +
            (at.isValid() ? QStringLiteral(" on ") + at.toString(QStringLiteral("MM/dd/yyyy hh:mm")) : QString());
    }
    const QString name = (t("LastName") + QStringLiteral(", ") + t("FirstName") + u' ' + t("MiddleName")).trimmed();
    // A draft says so in its title and carries no signature block.
    const bool isVerified = !t("VerifyByID").isEmpty();
    const QString remarks = t("Remarks") == u"Remarks" ? QString() : t("Remarks");
    return Result::make(columns, {{t("RequestNum"), t("HospNum"), t("IdNum"), name,
                                   t("Sex") == u"M" ? QStringLiteral("MALE") : QStringLiteral("FEMALE"), age, civilWord,
                                   t("RoomID"), t("FileNum"), t("Examination"), row.value(QStringLiteral("ExamDate")),
                                   row.value(QStringLiteral("ResultDate")),
                                   t("Doctor").isEmpty() ? QString() : t("Doctor") + QStringLiteral(", M.D."),
                                   withTitle("Radiologist", "RadTitle"), coReaders.join(QStringLiteral("    ")),
                                   verified, row.text(QStringLiteral("PlainText")),
                                   isVerified ? QStringLiteral("RADIOLOGY RESULT")
                                              : QStringLiteral("DRAFT - NOT VERIFIED - NOT FOR RELEASE"),
                                   isVerified ? withTitle("Radiologist", "RadTitle") : QString(),
                                   isVerified ? QStringLiteral("Radiologist") : QString(),
                                   isVerified ? QStringLiteral("____________________________________________")
                                              : QString(),
                                   biradsText(t("Findings")),
                                   remarks.isEmpty() ? QString() : QStringLiteral("REMARKS"), remarks}});
}

} // namespace

void registerResultPrintProcedures()
{
    using db::Need;
    Procedures::add("RADIOLOGY..spRadio_ResultPrint", Need::right(kResultRight).actorOrApproverAt(kPrintUserArgument).orTheMail(),
                    resultPrint);
    Procedures::add("RADIOLOGY..spRadio_ClearResultPrint", Need::right(kResultRight).actorOrApproverAt(0).orTheMail(),
                    clearResultPrint);
    Procedures::add("RADIOLOGY..spRadio_ResultPrintPeople", Need::reads(), resultPrintPeople);
    Procedures::add("RADIOLOGY..spRadio_InquiryInterpret", Need::reads(), inquiryInterpret);
    Procedures::add("Radiology..spRadio_PatientEmailAddresses", Need::reads(), patientEmailAddresses);
    Procedures::add("RADIOLOGY..spRadio_ReleaseResult", Need::right(kResultRight).actorOrApproverAt(4).orTheMail(),
                    releaseResult);
    Procedures::add("RADIOLOGY..spRadio_ViewInterpretationByRadioNormal", Need::reads(),
                    viewInterpretationByRadioNormal);
    Procedures::add("RADIOLOGY..spRadio_FormattedResult", Need::reads(), formattedResult);
    Procedures::add("RADIOLOGY..spRadio_ResultPrintFindings", Need::reads(), resultPrintFindings);
}

void registerResultPrint()
{
    registerResultPrintSchema();
    registerResultPrintProcedures();
}

} // namespace talvir::server
