#include "forms/formrules.h"
#include "forms/packedchecks.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "resultentry/resultprinting.h"

namespace talvir::forms {

using namespace resultentry;

OpenedForm openForm(db::Database& d, const FormDescription& form, const QString& requestNum)
{
    OpenedForm o;
    o.request = openRequest(d, form.section.number, requestNum);
    if (!o.request)
        return o;
    o.history = clinicalHistory(d, requestNum, form.section.revenueId, QString());
    if (!form.older.resultFormats.isEmpty()) {
        const db::Result format =
            d.call(QStringLiteral("RADIOLOGY..spRadio_GetResultFormat"), {form.section.revenueId, requestNum.trimmed()});
        if (!format.empty())
            o.resultFormat = format.first().text(QStringLiteral("FormType")).trimmed();
    }
    std::optional<StoredValues> stored =
        valueStore(form.store).load(d, requestNum, {form.section.code, form.section.revenueId});
    if (stored) {
        o.storeVersion = stored->header.version;
        if (stored->header.formCode == form.formCode) {
            stored->values = unpackedValues(form, stored->values);
            o.stored = std::move(stored);
        }
        else
            o.otherOwner = stored->header.formCode.isEmpty() ? QStringLiteral("RESULT ENTRY") : stored->header.formCode;
    } else if (o.request->saved) {
        o.otherOwner = QStringLiteral("RESULT ENTRY");
    }
    if (o.request->saved && o.otherOwner.isEmpty()) {
        o.sonologistId = o.request->saved->radiologistId;
        o.sonologistName = o.request->saved->radiologistName;
    }
    // The generic results store keeps the sonologist's name as the form
    // showed it: that name comes back, not one rebuilt from the doctor master.
    if (o.stored && form.store.startsWith(QLatin1String("Radio_SaveHResult")) &&
        !o.stored->header.sonologistName.isEmpty())
        o.sonologistName = o.stored->header.sonologistName;
    return o;
}

ResultValues resultValuesOf(const FormDescription& form, const OpenedForm& opened, const FormEntry& entry)
{
    const RequestHeader& r = opened.request->request;
    const std::optional<SavedResult>& s = opened.request->saved;
    ResultValues v = requestValuesOf(r);
    v.sectionCode = form.section.code;
    v.sectionNumber = form.section.number;
    v.revenueId = form.section.revenueId;
    v.radiologistId = entry.sonologistId.trimmed();
    v.examDate = entry.examDate;
    v.fileNum = entry.fileNum.trimmed();
    v.mammographyFileSeries = entry.mammographyFileSeries;
    v.fileTakeoverApprover = entry.fileTakeoverApprover;
    v.text = entry.remarks;
    v.user = entry.user;
    // What the form does not show is kept as stored.
    v.radTechId = r.radTechId;
    if (s) {
        v.controlNum = s->controlNum;
        v.loadedFileNum = s->fileNum;
        if (!entry.fileShown)
            v.fileNum = s->fileNum;
        v.resultDate = s->resultDate;
        for (int i = 0; i < 3; ++i)
            v.coRadiologistId[i] = s->coRadiologistId[i];
        if (!s->radTechId.isEmpty())
            v.radTechId = s->radTechId;
        v.prevInterpretation = s->prevInterpretation;
        v.resultCode = s->resultCode;
        v.interpretationCode = s->interpretationCode;
        v.equipmentCode = s->equipmentCode;
        v.equipmentName = s->equipmentName;
    }
    // What the older frame shows it saves as shown.
    if (entry.resultDate.isValid())
        v.resultDate = entry.resultDate;
    if (entry.coSonologistShown)
        v.coRadiologistId[0] = entry.coSonologistId.trimmed();
    if (entry.radTechShown)
        v.radTechId = entry.radTechId.trimmed();
    return v;
}

QString sonologistRefusal(db::Database& d, const QString& code, FormCommand command)
{
    const QString c = code.trimmed();
    if (c == u"0")
        return command == FormCommand::Verify || command == FormCommand::PrintVerify
                   ? QStringLiteral("A result without its sonologist (doctor code 0) cannot be verified. Pick the "
                                    "sonologist first.")
                   : QString();
    if (c.isEmpty() || d.query(QStringLiteral("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {c})
                           .empty())
        return QStringLiteral("Pls verify the doctor code.");
    return {};
}

FormSaved saveForm(db::Database& d, const FormDescription& form, const OpenedForm& opened, const FormEntry& entry,
                   FormCommand command, const Verification* verification)
{
    if (!opened.request)
        throw FormRefused(QStringLiteral("No request is loaded: there is nothing to save."));
    const ResultValues v = resultValuesOf(form, opened, entry);
    const ResultStamp known = opened.request->stamp;
    FormSaved out;
    db::Transaction t(d);
    // The sonologist is checked against the master inside the save.
    const QString refusal = sonologistRefusal(d, entry.sonologistId, command);
    if (!refusal.isEmpty())
        throw FormRefused(refusal);
    if (command == FormCommand::Verify || command == FormCommand::PrintVerify) {
        if (!verification)
            throw FormRefused(QStringLiteral("Nobody was identified as the verifier of this result."));
        const BusinessAction action = command == FormCommand::Verify ? form.verifyLog : form.printVerifyLog;
        out.result = saveVerified(d, v, known, *verification, {action, {v.hospNum, v.idNum}});
    } else {
        const BusinessAction action = command == FormCommand::Preview ? form.printLog : form.draftLog;
        QStringList values{v.hospNum, v.idNum};
        if (businessActionValueCount(action) == 3)
            values << v.text.plain;
        out.result = saveDraft(d, v, known, {action, values});
    }
    StoredValues stored;
    stored.header.requestNum = v.requestNum;
    stored.header.revenueId = form.section.revenueId;
    StoredHeader& h = stored.header;
    h.sectionCode = form.section.code;
    h.formCode = form.formCode;
    h.savedBy = entry.user;
    h.sectionNumber = form.section.number;
    h.hospNum = v.hospNum;
    h.idNum = v.idNum;
    h.examCode = v.examId;
    h.doctorId = v.doctorId;
    h.sonologistId = v.radiologistId;
    h.sonologistName = entry.sonologistName;
    h.coSonologistId = v.coRadiologistId[0];
    h.coSonologistName = entry.coSonologistName;
    h.examDate = v.examDate;
    h.resultDate = v.resultDate;
    h.remarks = entry.notes;
    h.interpretation = v.text.plain;
    stored.values = packedValues(form, entry.values);
    out.storeVersion = valueStore(form.store).save(d, stored, opened.storeVersion);
    // The request carries the form's code: the openers find the same form
    // again. A form serving several formats keeps the request's own, which
    // decides its pages.
    if (!resultFormatVariant(form, opened))
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = ? WHERE RequestNum = ? AND RevenueID = ?"),
               {form.formCode, v.requestNum.trimmed(), form.section.revenueId});
    if (!form.formTypeLetter.isEmpty())
        d.exec(QStringLiteral("UPDATE RADIOLOGY..%1 SET frmtype = ? WHERE RequestNum = ?")
                   .arg(resultTableOf(form.section.code)),
               {form.formTypeLetter, v.requestNum.trimmed()});
    t.commit();
    return out;
}

QStringList codeListEntries(db::Database& d, int list)
{
    QStringList entries;
    try {
        for (const db::Row& r : d.call(QStringLiteral("RADIOLOGY..spRadio_InitCodes"), {QString::number(list)}))
            entries << r.text(QStringLiteral("Resultvalue"));
    } catch (const std::exception&) {
        return {};
    }
    return entries;
}

const ResultFormatVariant* resultFormatVariant(const FormDescription& form, const OpenedForm& opened)
{
    for (const ResultFormatVariant& v : form.older.resultFormats)
        if (v.format == opened.resultFormat)
            return &v;
    return nullptr;
}

QVariantList reportValues(const FormDescription& form, const OpenedForm& opened, const QString& user,
                          const QString& sonologistName, FormCommand command)
{
    const RequestHeader& r = opened.request->request;
    if (form.frame == Frame::Newer)
        return {user, r.requestNum, r.idNum, form.section.revenueId, sonologistName};
    const ReportValues set = command == FormCommand::PrintVerify ? form.older.printVerifyValues : form.older.printValues;
    if (set == ReportValues::Request)
        return {r.requestNum};
    const auto& s = session();
    if (set == ReportValues::Section)
        return {r.requestNum, form.section.revenueId, s.gHospitalName, s.gHospitalAddress, form.older.reportLabel};
    return {r.requestNum, s.gHospitalName, s.gHospitalAddress, QStringLiteral("OBSTETRICS & GYNECOLOGY")};
}

} // namespace talvir::forms
