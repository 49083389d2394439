/*
 * Lists the results of one verifier and verifies a listed one without changing its content. To
 * verify, the caller hands in a request that is already opened; unchangedValues turns it back into
 * save values, and saveVerified writes them against the stamp taken at opening. The log line joins
 * the save in one transaction.
 */
#include "inquiry/verificationlist.h"
#include "common/businesslog.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"

namespace talvir::inquiry {

using namespace resultentry;

std::optional<QString> verificationSectionNumber(const QString& sectionCode)
{
    // Blanks around the code are dropped, but the comparison is case-sensitive: " XRAY " gives
    // "2", "xray" gives nothing.
    const QString code = sectionCode.trimmed();
    if (code == u"CTSCAN")
        return QStringLiteral("1");
    if (code == u"XRAY")
        return QStringLiteral("2");
    if (code == u"ULTRA")
        return QStringLiteral("3");
    return std::nullopt;
}

QList<VerificationRow> readVerificationList(db::Database& d, const QString& sectionNumber, const QString& lastName,
                                            const QString& verifierId, bool verified)
{
    QList<VerificationRow> rows;
    // The typed last name goes out as it is, blanks included, while the verifier's code is
    // trimmed. The last argument is "1" for verified results and "0" for waiting ones.
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_VerificationList"),
                                {sectionNumber, lastName, verifierId.trimmed(), verified ? "1" : "0"});
    for (const db::Row& row : r) {
        const auto t = [&row](const char* column) { return row.text(QLatin1String(column)); };
        const auto at = [&row](const char* column) { return row.dateTime(QLatin1String(column)); };
        VerificationRow v;
        v.hospNum = t("HospNum");
        v.requestNum = t("RequestNum");
        v.lastName = t("LastName");
        v.firstName = t("FirstName");
        v.middleName = t("MiddleName");
        v.examCode = t("ExamCode");
        v.exam = t("Exam");
        v.idNum = t("IdNum");
        v.transDate = at("TransDate");
        v.films = t("Films");
        v.room = t("RoomID");
        v.doctor = t("Doctor");
        v.sex = t("Sex");
        // Only the day is kept; an invalid date and time gives an invalid date.
        v.birthDate = at("BirthDate").date();
        v.civilStatus = t("CivilStatus");
        v.age = t("Age");
        v.admDate = at("AdmDate");
        v.verifyDate = at("VerifyDate");
        v.resultDate = at("ResultDate");
        v.radiologist = t("Radiologist");
        rows << v;
    }
    return rows;
}

ResultValues unchangedValues(const OpenedRequest& opened, const QString& sectionCode, const QString& user)
{
    const RequestHeader& r = opened.request;
    // The values are built in two layers: first what the request holds, then the saved result laid
    // over it where there is one.
    ResultValues v = requestValuesOf(r);
    const SectionInfo* section = sectionByCode(sectionCode);
    v.sectionCode = sectionCode;
    // A section code that is not found leaves the number empty, though the code itself is still
    // passed on.
    v.sectionNumber = section ? QString::fromLatin1(section->number) : QString();
    v.radTechId = r.radTechId;
    v.examDate = r.examDate;
    v.user = user;
    if (const auto& s = opened.saved) {
        v.controlNum = s->controlNum;
        // Both file numbers get the saved one, so comparing the loaded number with the current one
        // shows no change.
        v.fileNum = v.loadedFileNum = s->fileNum;
        v.resultDate = s->resultDate;
        // Exam date, doctor and technologist fall back to the request when the saved result has
        // none: a result saved without a doctor keeps the request's doctor. Result date and
        // radiologist have no such fallback and are copied even when empty.
        if (s->examDate.isValid())
            v.examDate = s->examDate;
        if (!s->doctorId.isEmpty())
            v.doctorId = s->doctorId;
        v.radiologistId = s->radiologistId;
        for (int i = 0; i < 3; ++i)
            v.coRadiologistId[i] = s->coRadiologistId[i];
        if (!s->radTechId.isEmpty())
            v.radTechId = s->radTechId;
        // The stored and the plain form of the text go back together, as they were read.
        v.text = {s->stored, s->plain};
        v.prevInterpretation = s->prevInterpretation;
        v.resultCode = s->resultCode;
        v.interpretationCode = s->interpretationCode;
        v.equipmentCode = s->equipmentCode;
        v.equipmentName = s->equipmentName;
    }
    return v;
}

SaveOutcome verifyListedResult(db::Database& d, const OpenedRequest& opened, const QString& sectionCode,
                               const QString& verifierId, const SectionResultRules& rules, const QString& user)
{
    // Checked before the transaction starts, so a refusal here writes nothing; the code below
    // reads opened.saved without asking again.
    if (!opened.saved)
        throw ResultSaveRefused(ResultSaveRefused::Reason::MissingRequest,
                                QStringLiteral("Request %1 has no result to verify.").arg(opened.request.requestNum));
    const QString verifier = verifierId.trimmed();
    Verification verification;
    verification.verifierId = verifier;
    // The radiologist's name comes from the saved result, while the radiologist-only rule and the
    // edit limit come from the section's rules.
    verification.radiologistName = opened.saved->radiologistName;
    verification.radiologistOnly = rules.radiologistOnly;
    verification.editLimit = rules.editLimit;
    const ResultValues values = unchangedValues(opened, sectionCode, user);
    // Spans the save and the log line, so a verification is not kept without its log entry.
    db::Transaction t(d);
    SaveOutcome out = saveVerified(d, values, opened.stamp, verification);
    // The line is the workstation's user's, and names the verifier whose
    // identity was proven as the verifier.
    d.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"),
           {user, sectionCode,
            businessLogText(BusinessAction::VerifyResult, {values.hospNum, values.idNum}) +
                QStringLiteral(" ;VERIFIER:") + verifier});
    // Reached only when both the save and the log call have returned; an exception from either
    // skips it.
    t.commit();
    return out;
}

} // namespace talvir::inquiry
