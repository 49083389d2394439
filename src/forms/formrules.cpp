/*
 * Takes a request through a described form, from opening to saved result and report. openForm
 * gathers the request, the stored values and the doctors into an OpenedForm, and the later calls
 * work from it, because it carries the section, stamp and store version found at opening. saveForm
 * merges it with the entry, checks both doctors, and writes the general result, the form's values
 * and the request's form type in one transaction. The findings also travel inside the general
 * result as JSON, which signedFindings reads back for a version. resultValuesOf and reportValues
 * need an OpenedForm whose request was found.
 */
#include "forms/formrules.h"
#include "forms/packedchecks.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "resultentry/resultprinting.h"
#include <QJsonDocument>
#include <QJsonObject>

namespace talvir::forms {

using namespace resultentry;

namespace {

// A form's values as a version keeps them: {"<number>": "<value>", ...}.
QString serialised(const QMap<int, QString>& values)
{
    // JSON keys are text, so number 12 is kept as "12"; signedFindings turns it back with toInt,
    // and the order of keys does not matter.
    QJsonObject o;
    for (auto i = values.cbegin(); i != values.cend(); ++i)
        o.insert(QString::number(i.key()), i.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The findings a save writes, and whether they differ from what the store
// holds for this form now (read inside the save's transaction): another
// form's row, or none, differs whole.
ResultValues::Findings findingsOf(db::Database& d, const FormDescription& form, const FormSection& section,
                                  const QString& requestNum, const QMap<int, QString>& values)
{
    QMap<int, QString> kept;
    // Each stored number gets an entry, empty when the form gave none. A number missing from both
    // entry and store then compares as empty with empty and counts as unchanged.
    for (int n : storedNumbers(form))
        kept.insert(n, values.value(n));
    const std::optional<StoredValues> stored =
        valueStore(form.store).load(d, requestNum, {section.code, section.revenueId});
    bool changed = !stored || stored->header.formCode != form.formCode;
    for (auto i = kept.cbegin(); !changed && i != kept.cend(); ++i)
        changed = stored->values.value(i.key()) != i.value();
    return {form.formCode, serialised(kept), changed};
}

// A code of the doctor master.
bool isDoctor(db::Database& d, const QString& code)
{
    return !code.isEmpty() &&
           !d.query(QStringLiteral("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {code}).empty();
}

} // namespace

FormSection requestSection(db::Database& d, const FormDescription& form, const QString& requestNum)
{
    if (form.alsoSections.isEmpty())
        return form.section;
    const QString revenue = d.scalar(QStringLiteral("SELECT RevenueID FROM RADIOLOGY..tbRadiologyRequests WHERE"
                                                    " RequestNum = ?"),
                                     {requestNum.trimmed()})
                                .toString()
                                .trimmed();
    // The form's own section is the fallback, not a candidate in this loop: it is the answer
    // whenever the revenue id matches none of the further sections.
    for (const FormSection& s : form.alsoSections)
        if (s.revenueId == revenue)
            return s;
    return form.section;
}

OpenedForm openForm(db::Database& d, const FormDescription& form, const QString& requestNum)
{
    OpenedForm o;
    o.section = requestSection(d, form, requestNum);
    const FormSection& section = o.section;
    const ValueStore& store = valueStore(form.store);
    const StoreSection storeSection{section.code, section.revenueId};
    std::optional<StoredValues> stored;
    // Where the store's row can come beside the request, one statement reads
    // both; else the request, then the store.
    if (const std::optional<ValueStore::Beside> beside = store.beside(storeSection)) {
        const db::Result opened = d.call(QStringLiteral("RADIOLOGY..spRadio_OpenFormRequest"),
                                         {section.number, requestNum.trimmed(), beside->store, beside->key});
        // Leaving here keeps o.request empty, which tells the caller that no request was found;
        // saveForm refuses such an OpenedForm.
        if (opened.empty())
            return o;
        o.request = openedRequestOf(opened.first());
        stored = store.loadBeside(opened, requestNum, storeSection);
    } else {
        o.request = openRequest(d, section.number, requestNum);
        if (!o.request)
            return o;
        stored = store.load(d, requestNum, storeSection);
    }
    o.history = clinicalHistoryOf(o.request->visit, QString());
    if (!form.older.resultFormats.isEmpty()) {
        const db::Result format =
            d.call(QStringLiteral("RADIOLOGY..spRadio_GetResultFormat"), {section.revenueId, requestNum.trimmed()});
        if (!format.empty())
            o.resultFormat = format.first().text(QStringLiteral("FormType")).trimmed();
    }
    if (stored) {
        // Taken before the owner is known: saveForm hands this version to the store even when the
        // row belongs to another form.
        o.storeVersion = stored->header.version;
        if (stored->header.formCode == form.formCode) {
            // Splits a packed group's text so that each box has a value under its own number;
            // packedValues reverses this in saveForm.
            stored->values = unpackedValues(form, stored->values);
            o.stored = std::move(stored);
        }
        else
            o.otherOwner = stored->header.formCode.isEmpty() ? QStringLiteral("RESULT ENTRY") : stored->header.formCode;
    } else if (o.request->saved) {
        // A general result exists but the store has no row for it, so it is credited to result
        // entry.
        o.otherOwner = QStringLiteral("RESULT ENTRY");
    }
    o.doctorId = o.request->request.doctorId;
    o.doctorName = o.request->request.doctorName;
    // Under another owner the saved doctors are not taken over: the sonologist is left unset and
    // the requesting doctor stays the request's.
    if (o.request->saved && o.otherOwner.isEmpty()) {
        o.sonologistId = o.request->saved->radiologistId;
        o.sonologistName = o.request->saved->radiologistName;
        if (!o.request->saved->doctorId.isEmpty()) {
            o.doctorId = o.request->saved->doctorId;
            o.doctorName = o.request->saved->doctorName;
        }
    }
    // The generic results store keeps the sonologist's name as the form
    // showed it: that name comes back, not one rebuilt from the doctor master.
    if (o.stored && form.store.startsWith(QLatin1String("Radio_SaveHResult")) &&
        !o.stored->header.sonologistName.isEmpty())
        o.sonologistName = o.stored->header.sonologistName;
    return o;
}

QString ownerCaption(const OpenedForm& opened)
{
    if (opened.otherOwner.isEmpty() || opened.otherOwner == u"RESULT ENTRY")
        return QStringLiteral("result entry");
    const FormDescription* other = formOfCode(opened.otherOwner);
    return other ? other->caption : opened.otherOwner;
}

// Builds the general result in layers, each over the last: the request, then the saved result,
// then the rows the window showed. With technologist A on the request, B saved and C shown, C is
// written; if the row is not shown, B is.
ResultValues resultValuesOf(const FormDescription& form, const OpenedForm& opened, const FormEntry& entry)
{
    const RequestHeader& r = opened.request->request;
    const std::optional<SavedResult>& s = opened.request->saved;
    ResultValues v = requestValuesOf(r);
    v.sectionCode = opened.section.code;
    v.sectionNumber = opened.section.number;
    v.revenueId = opened.section.revenueId;
    v.radiologistId = entry.sonologistId.trimmed();
    v.examDate = entry.examDate;
    v.fileNum = entry.fileNum.trimmed();
    v.mammographyFileSeries = entry.mammographyFileSeries;
    v.fileTakeoverApprover = entry.fileTakeoverApprover;
    v.text = entry.remarks;
    // The general result keeps the form's own remarks, or none: never a
    // placeholder that inquiry and retrieval would show as remarks.
    v.remarks = entry.notes;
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
    // Only the first of the three places is the form's; the other two keep what was saved. A row
    // shown blank clears its place.
    if (entry.coSonologistShown)
        v.coRadiologistId[0] = entry.coSonologistId.trimmed();
    if (entry.doctorShown)
        v.doctorId = entry.doctorId.trimmed();
    if (entry.radTechShown)
        v.radTechId = entry.radTechId.trimmed();
    return v;
}

QString joinName(const QString& first, const QString& middle, const QString& last)
{
    QString name = first.trimmed();
    // A blank part adds no space: A, blank, B gives "A B", and a blank first name gives no leading
    // space.
    for (const QString& part : {middle.trimmed(), last.trimmed()})
        if (!part.isEmpty())
            name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + part;
    return name;
}

QString doctorNameOf(db::Database& d, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    const db::Result r = d.query(
        QStringLiteral("SELECT FirstName, LastName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {code.trimmed()});
    return r.empty() ? QString()
                     : joinName(r.first().text(QStringLiteral("FirstName")), QString(),
                                r.first().text(QStringLiteral("LastName")));
}

QString radTechNameOf(db::Database& d, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    // In SQL, joining text with NULL gives NULL, so without COALESCE a technologist with no first
    // name stored would lose the last name too.
    const db::Result r = d.query(
        QStringLiteral("SELECT LastName || ', ' || COALESCE(FirstName, '') AS Name FROM RADIOLOGY..tbRadTech"
                       " WHERE RadTechID = ?"),
        {code.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("Name")).trimmed();
}

QString requestingDoctorRefusal(db::Database& d, const OpenedForm& opened, const FormEntry& entry)
{
    const QString c = entry.doctorId.trimmed();
    // An unchanged code passes without a look at the master, so a doctor since removed from it
    // does not block a save. A changed code must exist, and blank counts as not existing; 0 is let
    // through.
    if (!entry.doctorShown || c == opened.doctorId.trimmed() || c == u"0")
        return {};
    if (!isDoctor(d, c))
        return QStringLiteral("Pls verify the code of the requesting physician.");
    return {};
}

QString sonologistRefusal(db::Database& d, const QString& code, FormCommand command)
{
    const QString c = code.trimmed();
    // Code 0 means no sonologist yet: drafts and previews may carry it, the two verifying commands
    // may not. Any other code, blank included, must be in the master.
    if (c == u"0")
        return command == FormCommand::Verify || command == FormCommand::PrintVerify
                   ? QStringLiteral("A result without its sonologist (doctor code 0) cannot be verified. Pick the "
                                    "sonologist first.")
                   : QString();
    if (!isDoctor(d, c))
        return QStringLiteral("Pls verify the doctor code.");
    return {};
}

FormSaved saveForm(db::Database& d, const FormDescription& form, const OpenedForm& opened, const FormEntry& entry,
                   FormCommand command, const Verification* verification)
{
    if (!opened.request)
        throw FormRefused(QStringLiteral("No request is loaded: there is nothing to save."));
    ResultValues v = resultValuesOf(form, opened, entry);
    const ResultStamp known = opened.request->stamp;
    FormSaved out;
    // Any failure ends the save whole: its procedures need no savepoints.
    db::Transaction t(d, db::Writers::OneAtATime, db::Failures::FailTheSave);
    // Packing comes first because findingsOf looks values up by stored number: with boxes 5 to 7
    // packed into 12, the raw entry has no 12 and it would read as empty.
    const QMap<int, QString> values = packedValues(form, entry.values);
    // Must run before the store's save below; after it the comparison would meet the new values
    // and report no change.
    v.findings = findingsOf(d, form, opened.section, v.requestNum, values);
    // The sonologist is checked against the master inside the save.
    const QString refusal = sonologistRefusal(d, entry.sonologistId, command);
    if (!refusal.isEmpty())
        throw FormRefused(refusal);
    const QString doctorRefusal = requestingDoctorRefusal(d, opened, entry);
    if (!doctorRefusal.isEmpty())
        throw FormRefused(doctorRefusal);
    if (command == FormCommand::Verify || command == FormCommand::PrintVerify) {
        if (!verification)
            throw FormRefused(QStringLiteral("Nobody was identified as the verifier of this result."));
        const BusinessAction action = command == FormCommand::Verify ? form.verifyLog : form.printVerifyLog;
        out.result = saveVerified(d, v, known, *verification, {action, {v.hospNum, v.idNum}});
    } else {
        // Preview saves a draft too but logs the print text; other commands reaching this branch
        // log the draft text.
        const BusinessAction action = command == FormCommand::Preview ? form.printLog : form.draftLog;
        out.result = saveDraft(d, v, known, {action, {v.hospNum, v.idNum}});
    }
    StoredValues stored;
    stored.header.requestNum = v.requestNum;
    stored.header.revenueId = opened.section.revenueId;
    StoredHeader& h = stored.header;
    h.sectionCode = opened.section.code;
    h.formCode = form.formCode;
    h.savedBy = entry.user;
    h.sectionNumber = opened.section.number;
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
    // The entry's remarks are the result's text and end up here in plain form; the form's own
    // remarks are entry.notes, one line up.
    h.interpretation = v.text.plain;
    stored.values = values;
    // The store gets the version seen at opening; its answer goes back to the caller, as opened
    // itself is const and is not updated.
    out.storeVersion = valueStore(form.store).save(d, stored, opened.storeVersion);
    // The request carries the form's code: the openers find the same form
    // again. A form serving several formats keeps the request's own, which
    // decides its pages.
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveRequestFormType"),
           {v.requestNum.trimmed(), opened.section.revenueId, opened.section.code,
            resultFormatVariant(form, opened) ? QStringLiteral("0") : QStringLiteral("1"), form.formCode,
            form.formTypeLetter});
    // Committed last, so the general result, the store's row and the request's form type take
    // effect together or not at all.
    t.commit();
    return out;
}

std::optional<QMap<int, QString>> signedFindings(db::Database& d, const FormDescription& form,
                                                 const QString& requestNum, int version)
{
    const std::optional<ResultValues::Findings> f =
        loadVersionFindings(d, requestSection(d, form, requestNum).number, requestNum, version);
    // No findings in that version, or another form's, gives nullopt; findings that do not parse
    // give an empty map instead.
    if (!f || f->formCode != form.formCode)
        return std::nullopt;
    QMap<int, QString> values;
    const QJsonObject o = QJsonDocument::fromJson(f->values.toUtf8()).object();
    // These are the values as stored: a packed group is still one text under its packedInto
    // number.
    for (auto i = o.constBegin(); i != o.constEnd(); ++i)
        values.insert(i.key().toInt(), i.value().toString());
    return values;
}

QStringList codeListEntries(db::Database& d, int list)
{
    QStringList entries;
    try {
        for (const db::Row& r : d.call(QStringLiteral("RADIOLOGY..spRadio_InitCodes"), {QString::number(list)}))
            entries << r.text(QStringLiteral("Resultvalue"));
    } catch (const std::exception&) {
        // A failed read drops entries already gathered and looks the same as an empty list. A
        // Choice takes typed text too, so the form stays usable.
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
        return {user, r.requestNum, r.idNum, opened.section.revenueId, sonologistName};
    // Print/Verify alone has a set of its own; every other command uses printValues. The user and
    // sonologistName arguments go into the newer frame's values only.
    const ReportValues set = command == FormCommand::PrintVerify ? form.older.printVerifyValues : form.older.printValues;
    if (set == ReportValues::Request)
        return {r.requestNum};
    const auto& s = session();
    if (set == ReportValues::Section)
        return {r.requestNum, opened.section.revenueId, s.gHospitalName, s.gHospitalAddress, form.older.reportLabel};
    return {r.requestNum, s.gHospitalName, s.gHospitalAddress, QStringLiteral("OBSTETRICS & GYNECOLOGY")};
}

} // namespace talvir::forms
