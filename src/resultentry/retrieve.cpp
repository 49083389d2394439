/*
 * Decides what the retrieval form offers for an opened result, and reads and writes the rows kept
 * beside the result text. The result's state and the user's rights become button flags; a pressed
 * button becomes a road, whose general plan is then adjusted for this form. The database functions
 * hold no state between calls: each hands its values by position to a stored procedure and turns
 * the answer into plain structures, with an empty optional where no row came back.
 */
#include "resultentry/retrieve.h"
#include "platform/db/database.h"
#include "resultentry/resultpolicy.h"

namespace talvir::resultentry {

namespace {

constexpr QLatin1String kRetrieveResult("RADIOLOGY..spRadio_RetrieveResult");
constexpr QLatin1String kSaveFindings("RADIOLOGY..spRadio_SaveFindings");
constexpr QLatin1String kValidateCode("BUILD_FILE..spICD_ValidateCode");
constexpr QLatin1String kLoadCodes("Radiology..spRadio_LoadICD10");
constexpr QLatin1String kSaveCodes("radiology..sp_saveICD10");
constexpr QLatin1String kSaveProcedureDates("Radiology..sp_saveDateandtimeofProcedure");

// A NULL column becomes an invalid time, which writeRetrieveRows in turn takes as "no time".
QDateTime timeOf(const db::Row& r, const QString& column)
{
    return r.isNull(column) ? QDateTime() : r.value(column).toDateTime();
}

} // namespace

bool retrieveKeepsSection(const QString& sectionCode)
{
    // The comparison is exact, unlike the one in resultSection: "xray" finds a section there but
    // is turned down here.
    return sectionCode == u"XRAY" || sectionCode == u"CTSCAN" || sectionCode == u"ULTRA";
}

QString retrieveSectionRefusal()
{
    return QStringLiteral("Retrieve / Inquiry Result opens X-ray, CT scan and ultrasound results only. Choose one of "
                          "those sections first.");
}

RetrieveButtons retrieveButtons(const RetrieveFacts& f)
{
    RetrieveButtons b;
    if (!f.loaded)
        return b;
    // The edit limit counts for verified results only; an unverified one is editable whatever its
    // edit count.
    const bool editable = !f.verified || mayEditVerified(f.editCount, f.editLimit);
    b.editorLocked = !editable;
    b.coded = !f.verified;
    b.previousVisible = f.verified;
    b.printVisible = !f.verified;
    // The flags above follow from the result's state alone, so they are set even for a user
    // without right 37; the button flags below then keep their defaults.
    if (!f.holdsRight37)
        return b;
    // Draft saving also needs right 6 and ends with verification, in keeping with saveDraft, which
    // refuses a verified result. The verifying buttons stay on for a verified result while its
    // edit limit allows.
    b.save = b.print = !f.verified && f.holdsRight6;
    b.saveVerify = b.printVerify = b.directPrintVerify = editable;
    b.printOnly = true;
    return b;
}

SiteRoad roadOf(RetrieveButton button)
{
    // Without a default label, a compiler that warns of unhandled enumerators can point out a new
    // button. The return after the switch serves only values outside the enumeration.
    switch (button) {
    case RetrieveButton::SaveDraft:
        return SiteRoad::SaveDraft;
    case RetrieveButton::SavePrint:
        return SiteRoad::SavePrintDraft;
    case RetrieveButton::SaveVerify:
        return SiteRoad::SaveAndVerify;
    case RetrieveButton::PrintVerify:
        return SiteRoad::SaveVerifyPrint;
    case RetrieveButton::PrintOnly:
        return SiteRoad::PrintOnly;
    case RetrieveButton::DirectPrintVerify:
        return SiteRoad::DirectPrintVerify;
    }
    return SiteRoad::SaveDraft;
}

RoadPlan retrievePlan(RetrieveButton button)
{
    // Only the two draft buttons depart from their road's plan, one in the radiologist check and
    // the other in the logged action.
    RoadPlan plan = roadPlan(roadOf(button));
    if (button == RetrieveButton::SaveDraft)
        plan.radiologist = RadiologistCheck::Ask;
    if (button == RetrieveButton::SavePrint)
        plan.log = BusinessAction::SavePrintEditedResult;
    return plan;
}

QString retrieveActionPhrase(RetrieveButton button, const QString& hospNum)
{
    QString phrase;
    switch (button) {
    case RetrieveButton::SaveDraft:
        phrase = QStringLiteral("Click Save Exam Result of ");
        break;
    case RetrieveButton::SavePrint:
        phrase = QStringLiteral("Click Save and Print Exam Result of ");
        break;
    case RetrieveButton::SaveVerify:
        phrase = QStringLiteral("Click Save and Verify Retrieve and Inquiry Result: ");
        break;
    case RetrieveButton::PrintVerify:
    case RetrieveButton::DirectPrintVerify:
        phrase = QStringLiteral("Click Print and Verify Exam Result of ");
        break;
    case RetrieveButton::PrintOnly:
        // Returns before the patient number is appended, so the phrase is wholly empty and not
        // just "; ".
        return {};
    }
    return phrase + hospNum.trimmed() + QStringLiteral("; ");
}

QString retrieveSavedMessage(RetrieveButton button)
{
    return button == RetrieveButton::SaveDraft ? QStringLiteral("Result saved successfully.") : QString();
}

QString findingsText(const Findings& f)
{
    // Position carries the meaning: ticks on the first and third of three categories would give
    // "1|0|1". Reordering the categories would change how stored texts are read.
    QStringList parts;
    for (bool ticked : f)
        parts << (ticked ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(u'|');
}

Findings findingsOf(const QString& text)
{
    // All categories start unticked, so a short or empty text leaves the rest off; parts beyond
    // the last category are ignored, and anything but "1" counts as unticked.
    Findings f{};
    const QStringList parts = text.split(u'|');
    for (int i = 0; i < kFindingCategories && i < parts.size(); ++i)
        f[i] = parts[i].trimmed() == u"1";
    return f;
}

QString chooseOnlyOneMessage()
{
    return QStringLiteral("Choose only One");
}

QString diagnosisSummary(const QString& nurseRemarks, const QString& chiefComplaint, const QString& admDiagnosis)
{
    // Blank parts are left out with their labels: remarks "fever", no complaint and diagnosis
    // "flu" give "NurseRemarks: fever; Admission Diagnosis: flu;".
    QStringList parts;
    if (!nurseRemarks.trimmed().isEmpty())
        parts << QStringLiteral("NurseRemarks: ") + nurseRemarks.trimmed() + u';';
    if (!chiefComplaint.trimmed().isEmpty())
        parts << QStringLiteral("ChiefComplaint: ") + chiefComplaint.trimmed() + u';';
    if (!admDiagnosis.trimmed().isEmpty())
        parts << QStringLiteral("Admission Diagnosis: ") + admDiagnosis.trimmed() + u';';
    return parts.join(u' ');
}

std::optional<RetrieveExtras> loadRetrieveExtras(db::Database& d, const QString& sectionNumber,
                                                 const QString& requestNum)
{
    const db::Result r = d.call(kRetrieveResult, {sectionNumber, requestNum.trimmed()});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    return RetrieveExtras{row.text(QStringLiteral("Remarks")), row.text(QStringLiteral("Findings")).trimmed(),
                          timeOf(row, QStringLiteral("StartDate")), timeOf(row, QStringLiteral("EndDate"))};
}

std::optional<QString> versionRemarks(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                                      int version)
{
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_ResultVersion"), {sectionNumber, requestNum.trimmed(), version});
    if (r.empty())
        return std::nullopt;
    const QString remarks = r.first().text(QStringLiteral("Remarks"));
    // The bare word "Remarks" is answered as empty text, which differs from the empty optional for
    // a version that does not exist.
    return remarks == u"Remarks" ? QString() : remarks;
}

std::optional<IcdCode> lookUpIcd10(db::Database& d, const QString& code, const QString& patientSex)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // A blank code and an unknown one both give no value. A found code carries the procedure's
    // Refusal text along, so the caller has to look at that too.
    const db::Result r = d.call(kValidateCode, {code.trimmed(), patientSex});
    if (r.empty())
        return std::nullopt;
    auto t = [&r](const char* c) { return r.first().text(QLatin1String(c)); };
    return IcdCode{t("Code"), t("Description"), t("Sex"), t("Refusal")};
}

QList<IcdCode> admissionCodes(db::Database& d, const QString& admission, const QString& revenueId)
{
    QList<IcdCode> list;
    if (admission.trimmed().isEmpty())
        return list;
    for (const db::Row& r : d.call(kLoadCodes, {admission.trimmed(), revenueId}))
        list << IcdCode{r.text(QStringLiteral("DiagnosisID")).trimmed(), r.text(QStringLiteral("Description")), {}, {}};
    return list;
}

QString unknownIcdCodeMessage(const QString& code)
{
    return QStringLiteral("Item does not exists.\nICD-10 code %1 is not on the code list.").arg(code.trimmed());
}

// Opens no transaction itself: the calls stand or fall together only inside one the caller holds,
// as a save does around alsoWrite.
void writeRetrieveRows(db::Database& d, const RetrieveRows& rows)
{
    d.call(kSaveFindings, {rows.sectionNumber, rows.requestNum.trimmed(), rows.findings});
    // Four fixed values come first and each code follows as a further parameter, so two codes make
    // six values. With no codes the procedure is still called, with the four alone.
    QVariantList codes{rows.idNum.trimmed(), rows.revenueId, rows.patientSex, rows.user};
    for (const QString& c : rows.codes)
        codes << c.trimmed();
    d.call(kSaveCodes, codes);
    // Without a valid time the procedure is not called at all; with just one, the other goes as a
    // null value. The end is passed before the start, and swapping them would exchange the times.
    if (rows.start.isValid() || rows.end.isValid())
        d.call(kSaveProcedureDates, {rows.requestNum.trimmed(), rows.sectionNumber, rows.hospNum.trimmed(),
                                     rows.end.isValid() ? QVariant(rows.end) : QVariant(),
                                     rows.start.isValid() ? QVariant(rows.start) : QVariant()});
}

} // namespace talvir::resultentry
