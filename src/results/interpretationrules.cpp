/*
 * Reads and writes coded interpretations, their exam links, the doctors' template map and the
 * result tables, through stored procedures and three fixed queries. The logged writes share one
 * shape: open a transaction, call the procedure, add a line through logUpdate, then commit, so
 * that a change and its log line stand together. A return or exception before the commit leaves
 * the work uncommitted. storeResultTable differs: it makes a single call, with no transaction or
 * log line of its own.
 */
#include "results/interpretationrules.h"
#include "platform/db/database.h"

namespace talvir::results {

namespace {

const char* const kLogUserUpdate = "BUILD_FILE..spBuild_LogUserUpdate";

// Called once the procedure has succeeded and before the caller's commit, so the log line belongs
// to the same transaction as the change it describes.
void logUpdate(db::Database& d, const MasterContext& c, const char* text)
{
    d.call(QLatin1String(kLogUserUpdate), {c.user, c.sectionCode, QLatin1String(text)});
}

// COALESCE turns a null name part into an empty string; without it one null would make the whole
// || expression null. 'LAST', 'FIRST' and 'MIDDLE' give 'LAST, FIRST M.'.
const char* const kTemplateDoctor =
    "SELECT COALESCE(LastName, '') || ', ' || COALESCE(Firstname, '') || ' ' || SUBSTR(COALESCE(MiddleName, ''), 1, 1)"
    " || '.' AS DocName"
    " FROM BUILD_FILE..tbcoDoctor WHERE DoctorID = ?";
// The ultrasound exams' formats are kept in the section's exam listing.
const char* const kTemplateFormTypes =
    "SELECT E.Exam AS UltraExam, L.FormType FROM Build_file..TbCoUltraExam E"
    " JOIN RADIOLOGY..tbBillExamListing L ON L.ItemID = E.UltraExamID AND L.RevenueID = ?"
    " WHERE LENGTH(L.FormType) = 2 ORDER BY E.Exam, E.UltraExamID";
const char* const kTemplateEnabled = "SELECT isEnabled FROM RADIOLOGY..tbTempMap WHERE DoctorID = ? and FormType = ?";

} // namespace

QString storedInterpretationText(const QString& typed)
{
    // Works on a copy because replace changes the string in place. The change is one way:
    // "patient's" is stored as "patient`s" and is shown like that afterwards.
    QString t = typed;
    return t.replace(u'\'', u'`');
}

QString shownInterpretationText(const QString& stored)
{
    QString t = stored;
    // The two characters go only when they stand together in this order: "A", 236, 10, "B" becomes
    // "AB", while a line feed or a character 236 on its own stays.
    return t.remove(QString(QChar(236)) + QChar(10));
}

QString codeExistsMessage()
{
    return QStringLiteral("Code already existed...");
}

QString codeNotFoundMessage()
{
    return QStringLiteral("Sorry, the interpretation you selected cannot be found.");
}

// A returned row is the whole test. loadInterpretationDetails reads its equipment and text from
// the same procedure, so a change to that procedure's result touches both. The code is passed as
// given; saveInterpretation trims it first.
bool interpretationExists(db::Database& d, const QString& revenueId, const QString& code)
{
    return !d.call(QStringLiteral("Radiology..spRadio_CheckExistInterpretation"), {revenueId, code}).empty();
}

// Works in stages: blank check, collision check, write, log, commit. A refusal fills the second
// field of the result, which makes saved() false, and returns before the log line and the commit.
// EntryMode::None takes the update path just as Edit does.
InterpretationSave saveInterpretation(db::Database& d, const InterpretationEntry& e, EntryMode mode,
                                      const QString& loadedCode, const MasterContext& c)
{
    const QString code = e.code.trimmed();
    // Tested before the transaction opens, so a blank code needs no database work. A code of
    // spaces is blank too, as it has been trimmed.
    if (code.isEmpty())
        return {QString(), QStringLiteral("Please select an interpretation first.")};
    const QString text = storedInterpretationText(e.text);
    const QString exam = e.examId.trimmed();
    db::Transaction tx(d);
    InterpretationSave saved{code, QString()};
    if (mode == EntryMode::New) {
        // "NEW" in any letter case asks for a code and is not one itself, so it skips the lookup.
        // A code such as "CH01" is looked up in the section first and refused if it has a row.
        if (code.compare(QLatin1String("NEW"), Qt::CaseInsensitive) != 0 &&
            interpretationExists(d, c.sectionRevenueId, code))
            return {code, codeExistsMessage()};
        // The stored code is taken from the procedure's first row, because for "NEW" it differs
        // from what was typed and the caller learns it only from this result.
        saved.code =
            d.call(QStringLiteral("RADIOLOGY..spRadio_InsertInterpret"),
                   {c.sectionRevenueId, code, e.description, e.sectionId, text, e.normal, exam, e.radCode, e.gender,
                    e.equipment.trimmed()})
                .first()
                .text(QStringLiteral("Code"));
        logUpdate(d, c, "SAVE NEW INTERPRETATION");
    } else {
        // An unchanged code would find its own row and be refused, so only a changed one is looked
        // up. With "CH01" loaded, "ch01" passes without a lookup while "CH02" is checked.
        if (!loadedCode.isEmpty() && code.compare(loadedCode.trimmed(), Qt::CaseInsensitive) != 0 &&
            interpretationExists(d, c.sectionRevenueId, code))
            return {code, codeExistsMessage()};
        // The values go by position, and the exam appears twice here: eleven values against the
        // ten of the insert. A field added to one list does not fit the other at the same place.
        const db::Result r = d.call(
            QStringLiteral("RADIOLOGY..spRadio_UpdateInterpret"),
            {c.sectionRevenueId, code, e.description, e.sectionId, text, e.normal, exam, exam, e.radCode, e.gender,
             e.equipment.trimmed()});
        // An update that matches no row is told apart only by its count. Returning here keeps a
        // save that changed nothing out of the log.
        if (r.affected() == 0)
            return {code, codeNotFoundMessage()};
        logUpdate(d, c, "SAVE EDITED INTERPRETATION");
    }
    tx.commit();
    return saved;
}

void deleteInterpretation(db::Database& d, const QString& code, const MasterContext& c)
{
    db::Transaction tx(d);
    d.call(QStringLiteral("RADIOLOGY..spRadio_DeleteInterpret"), {c.sectionRevenueId.trimmed(), code.trimmed()});
    logUpdate(d, c, "DELETE INTERPRETATION");
    tx.commit();
}

// Makes two independent lookups, each with its own flag. Either can succeed without the other, and
// the fields of the one that found nothing stay empty, so test the flag before trusting an empty
// field.
InterpretationDetails loadInterpretationDetails(db::Database& d, const QString& revenueId, const QString& code)
{
    InterpretationDetails details;
    const db::Result exam =
        d.call(QStringLiteral("RADIOLOGY..spRadio_InterpretationExam"), {revenueId, code.trimmed()});
    if (!exam.empty()) {
        const db::Row& r = exam.first();
        details.examFound = true;
        details.examName = r.text(QStringLiteral("ExamName"));
        details.gender = r.text(QStringLiteral("Gender"));
        details.radCode = r.text(QStringLiteral("RadCode"));
        details.radName = r.text(QStringLiteral("RadName"));
    }
    const db::Result row = d.call(QStringLiteral("Radiology..spRadio_CheckExistInterpretation"), {revenueId, code});
    if (!row.empty()) {
        details.rowFound = true;
        details.equipment = row.first().text(QStringLiteral("Equipment"));
        details.text = shownInterpretationText(row.first().text(QStringLiteral("Interpretation")));
    }
    return details;
}

// The match is exact and case-sensitive: "XRAY" gives 29, "xray" falls through to 0. Three
// sections share 21, so a kind cannot be turned back into a section.
int examSearchKind(const QString& sectionCode)
{
    const std::pair<const char*, int> kinds[] = {{"XRAY", 29},  {"CTSCAN", 14}, {"ULTRA", 27},  {"NUCLEAR", 20},
                                                 {"MAMMO", 21}, {"MRI", 21},    {"OBULTRA", 21}};
    for (const auto& [code, kind] : kinds)
        if (sectionCode == QLatin1String(code))
            return kind;
    return 0;
}

// The order of the checks decides which message is shown: code "new" with no exam picked is told
// to save first, not to pick an exam.
QString examLinkRefusal(const QString& examId, const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return QStringLiteral("Please select an interpretation first.");
    if (c.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Please save the new interpretation first, then link its exams.");
    if (examId.trimmed().isEmpty())
        return QStringLiteral("Please pick the exam first.");
    return {};
}

bool saveExamLink(db::Database& d, const QString& examId, const QString& examName, const QString& code,
                  const MasterContext& c)
{
    // A refusal is thrown before the transaction opens, whereas a link that exists already is an
    // ordinary false. Callers that want the message without an exception can ask examLinkRefusal
    // first.
    if (const QString refusal = examLinkRefusal(examId, code); !refusal.isEmpty())
        throw db::DbError(refusal);
    db::Transaction tx(d);
    // A link of an exam to an interpretation code is written once.
    if (d.call(QStringLiteral("RADIOLOGY..spRadio_SaveInterpretExamLink"),
               {examId.trimmed(), examName, code.trimmed(), c.sectionRevenueId})
            .affected() == 0)
        return false;
    logUpdate(d, c, "SAVE INTERPRETATION EXAM LINK");
    tx.commit();
    return true;
}

bool deleteExamLink(db::Database& d, const QString& examId, const QString& code, const MasterContext& c)
{
    db::Transaction tx(d);
    if (d.call(QStringLiteral("RADIOLOGY..spRadio_DeleteInterpretExamLink"),
               {examId.trimmed(), code.trimmed(), c.sectionRevenueId})
            .affected() == 0)
        return false;
    logUpdate(d, c, "DELETE INTERPRETATION EXAM LINK");
    tx.commit();
    return true;
}

std::optional<QString> templateDoctorName(db::Database& d, const QString& doctorId)
{
    const db::Result r = d.query(QLatin1String(kTemplateDoctor), {doctorId.trimmed()});
    if (r.empty())
        return std::nullopt;
    return r.first().text(QStringLiteral("DocName"));
}

QStringList templateFormTypes(db::Database& d, const QString& ultrasoundRevenueId)
{
    QStringList items;
    for (const db::Row& r : d.query(QLatin1String(kTemplateFormTypes), {ultrasoundRevenueId}))
        items << r.text(QStringLiteral("FormType")) + QStringLiteral(" - ") + r.text(QStringLiteral("UltraExam"));
    return items;
}

// Has three answers, so test for a value before reading the flag: an optional holding false still
// counts as true in a plain if.
std::optional<bool> templateEnabled(db::Database& d, const QString& doctorId, const QString& formType)
{
    const db::Result r = d.query(QLatin1String(kTemplateEnabled), {doctorId, formType});
    if (r.empty())
        return std::nullopt;
    return r.first().flag(QStringLiteral("isEnabled"));
}

void saveTemplateMap(db::Database& d, const QString& doctorId, const QString& formType, bool enabled,
                     const MasterContext& c)
{
    db::Transaction tx(d);
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveTemplateMap"), {doctorId, formType, enabled ? 1 : 0});
    logUpdate(d, c, "SAVE TEMPLATE MAP");
    tx.commit();
}

// Built on the first call and shared by later ones. The count is 2 heads + 4 sub-heads + 7 row
// labels = 13, the last three labels being empty.
const std::array<QString, 13>& defaultResultTableHeadings()
{
    static const std::array<QString, 13> headings = {QStringLiteral("LEFT KIDNEY"),
                                                     QStringLiteral("RIGHT KIDNEY"),
                                                     QStringLiteral("Patient (mm)"),
                                                     QStringLiteral("Normal Value"),
                                                     QStringLiteral("Patient (mm)"),
                                                     QStringLiteral("Normal Value"),
                                                     QStringLiteral("Length"),
                                                     QStringLiteral("Width"),
                                                     QStringLiteral("Thickness"),
                                                     QStringLiteral("Cort. Thickness"),
                                                     QString(),
                                                     QString(),
                                                     QString()};
    return headings;
}

// Headings are found by name, FieldName1 to FieldName13, but cells by position: n = 0 reads at(17)
// and n = 27 reads at(44). The column order of the procedure's result must therefore hold.
std::optional<ResultTable> readResultTable(db::Database& d, const QString& code, const QString& revenueId)
{
    const db::Result r =
        d.call(QStringLiteral("RADIOLOGY..Radio_InterpretationTable"), {QStringLiteral("1"), code, revenueId});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    ResultTable t;
    for (int i = 0; i < 13; ++i)
        t.headings[size_t(i)] = row.text(QStringLiteral("FieldName%1").arg(i + 1));
    // Cells are read by position: the 18th to the 45th column.
    for (int n = 0; n < 28; ++n)
        t.cells[size_t(n)] = row.at(17 + n).isNull() ? QString() : row.at(17 + n).toString();
    return t;
}

void storeResultTable(db::Database& d, const QString& code, const QString& revenueId, const ResultTable& t,
                      const QString& user)
{
    // The procedure takes its values by position: 3 leading ones, 13 headings, 28 cells and the
    // user make 45. The leading "0" stands where readResultTable passes "1" to the same procedure.
    QVariantList values{QStringLiteral("0"), code, revenueId};
    for (const QString& h : t.headings)
        values << h;
    for (const QString& cell : t.cells)
        values << cell;
    values << user;
    d.call(QStringLiteral("Radiology..Radio_InterpretationTable"), values);
}

} // namespace talvir::results
