#include "resultentry/resultrepository.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "resultentry/resultpolicy.h"
#include "resultentry/resultsections.h"
#include <QHash>

namespace talvir::resultentry {

namespace {

constexpr QLatin1String kOpenResultRequest("RADIOLOGY..spRadio_OpenResultRequest");
constexpr QLatin1String kResultEditState("RADIOLOGY..spRadio_ResultEditState");
constexpr QLatin1String kBatchEditState("RADIOLOGY..spRadio_BatchEditState");
constexpr QLatin1String kBatchEdits("RADIOLOGY..spRadio_BatchEdits");
constexpr QLatin1String kSaveResult("RADIOLOGY..spRadio_SaveResult");
constexpr QLatin1String kSaveRetrieve("RADIOLOGY..spRadio_SaveRetrieve");
constexpr QLatin1String kSaveVersion("RADIOLOGY..spRadio_SaveVersion");
constexpr QLatin1String kResultVersions("RADIOLOGY..spRadio_ResultVersions");
constexpr QLatin1String kResultVersion("RADIOLOGY..spRadio_ResultVersion");
constexpr QLatin1String kFileNumUpdate("RADIOLOGY..spRadio_FileNumUpdate");
constexpr QLatin1String kUpdateFileNumber("Radiology..spRadio_UpdateFileNumber");
constexpr QLatin1String kFileNumTakeOver("RADIOLOGY..spRadio_FileNumTakeOver");
constexpr QLatin1String kSaveEquipmentUsed("Radiology..spRadio_SaveEquipmentUsed");
constexpr QLatin1String kGetEquipments("Radiology..spRadio_GetEquipments");
constexpr QLatin1String kSaveAutoPrint("RADIOLOGY..spRadio_SaveComm_AutoPrint");
constexpr QLatin1String kSaveProcedureDates("Radiology..sp_saveDateandtimeofProcedure");
constexpr QLatin1String kListPreviousResults("Radiology..spRadio_ListPreviousResults");
constexpr QLatin1String kPrintDiagnosis("RADIOLOGY..Rad_print_Diagnosis");
constexpr QLatin1String kUpdateRequestRadTech("Radiology..spRadio_UpdateRequestRadTech");
constexpr QLatin1String kUpdateRequestExamDate("Radiology..spRadio_UpdateRequestExamDate");
constexpr QLatin1String kGetUserName("PASSWORD..spPass_GetUserName");
constexpr QLatin1String kSearchRadiologists("radiology..spRadio_SearchRadiologists");
constexpr QLatin1String kSelectRadTech("Radiology..spRadio_SelectRadTech");
constexpr QLatin1String kRadioSetup("Radiology..Sp_RadioSetup");
constexpr QLatin1String kBuildSupplies("Radiology..Radio_SaveBuildSupplies");
constexpr QLatin1String kSaveRelRequests("RADIOLOGY..spRadio_SaveRelRequests");
constexpr QLatin1String kSaveVerifiers("RADIOLOGY..spRadio_SaveVerifiers");

// Dates stored as text by older request entry ("yyyy-MM-dd hh:mm:ss" and
// the forms' "MM/dd/yyyy hh:mm") or as dates. The text is read by the one
// date reader of the program: a format-driven parse tried shape after shape
// asks the local time zone several times a date, and opening a request reads
// eight of them.
QDateTime dateTimeOf(const db::Row& r, const QString& column)
{
    const QVariant v = r.value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime();
    const QDateTime d = text::parseDate(v.toString());
    return d.isValid() ? d : v.toDateTime();
}

RequestHeader headerOf(const db::Row& r)
{
    RequestHeader h;
    auto t = [&r](const char* c) { return r.text(QLatin1String(c)).trimmed(); };
    h.requestNum = t("RequestNum");
    h.hospNum = t("HospNum");
    h.idNum = t("IdNum");
    h.refNum = t("RefNum");
    h.revenueId = t("RevenueID");
    h.examId = t("Code");
    h.examName = t("Description");
    h.transDate = dateTimeOf(r, QStringLiteral("TransDate"));
    h.admDate = dateTimeOf(r, QStringLiteral("AdmDate"));
    h.doctorId = t("DoctorID");
    h.doctorName = t("DoctorName");
    h.roomId = t("RoomID");
    h.radTechId = t("RadTech");
    h.radTechName = t("RadTechName");
    h.examDate = dateTimeOf(r, QStringLiteral("ExamDate"));
    h.lastName = t("LastName");
    h.firstName = t("FirstName");
    h.middleName = t("MiddleName");
    h.sex = t("Sex");
    h.civilStatus = t("CivilStatus");
    h.telNum = t("TelNum");
    h.birthDate = dateTimeOf(r, QStringLiteral("BirthDate")).date();
    h.houseStreet = t("HouseStreet");
    h.barangay = t("Barangay");
    h.town = t("Town");
    h.province = t("Province");
    h.zipCode = t("ZipCode");
    h.fileNum = t("FileNum");
    h.lastControlNum = t("ControlNum");
    return h;
}

// The visit's history as Rad_print_Diagnosis answers it, each name
// prefixed (the opener answers it beside the request, prefixed "History").
VisitHistory visitHistoryOf(const db::Row& r, const QString& prefix)
{
    auto t = [&r, &prefix](const char* c) { return r.text(prefix + QLatin1String(c)).trimmed(); };
    return {t("ChiefComplaint"), t("Diagnosis"), t("BriefHistory"), t("ImagingReason"), t("SurgicalReason")};
}

// The saved result's columns, each name prefixed "Saved" beside the request's.
SavedResult savedOf(const db::Row& r)
{
    SavedResult s;
    auto name = [](const char* c) { return QStringLiteral("Saved") + QLatin1String(c); };
    auto t = [&r, &name](const char* c) { return r.text(name(c)).trimmed(); };
    s.controlNum = t("ControlNum");
    s.examination = t("Examination");
    s.doctorId = t("DoctorID");
    s.doctorName = t("Doctor");
    s.radiologistId = t("RadiologistID");
    s.radiologistName = t("Radiologist");
    const char* ids[] = {"CoRadiologistID", "CoRadiologistID3", "CoRadiologistID4"};
    const char* names[] = {"CoRadiologist", "CoRadiologist3", "CoRadiologist4"};
    for (int i = 0; i < 3; ++i) {
        s.coRadiologistId[i] = t(ids[i]);
        s.coRadiologistName[i] = s.coRadiologistId[i].isEmpty() ? QString() : t(names[i]);
    }
    s.radTechId = t("RadTech");
    s.radTechName = t("RadTechName");
    s.fileNum = t("FileNum");
    s.roomId = t("RoomID");
    s.equipmentCode = t("EquipmentCode");
    s.equipmentName = t("EquipmentUsed");
    s.resultDate = dateTimeOf(r, name("ResultDate"));
    s.examDate = dateTimeOf(r, name("ExamDate"));
    s.transDate = dateTimeOf(r, name("TransDate"));
    s.verifyDate = dateTimeOf(r, name("VerifyDate"));
    s.transcribedById = t("TranscribedByID");
    s.verifyById = t("VerifyByID");
    s.resultCode = t("ResultCode");
    s.interpretationCode = t("InterpretationCode");
    s.stored = r.text(name("Interpretation"));
    s.plain = r.isNull(name("PlainText")) ? plainOf(s.stored) : r.text(name("PlainText"));
    s.prevInterpretation = r.text(name("PrevInterpretation"));
    s.editCount = r.toInt(name("EditCount"));
    return s;
}

// The stored state a save is checked against, read inside its transaction.
struct EditState {
    ResultStamp stamp;
    int editCount = 0;
    QString verifyById, plain, radiologistId;
    QString verifierRights, verifierDoctorId;
    bool resultReleased = false, requestReleased = false; // a release mark stands
};

EditState editState(db::Database& d, const ResultValues& v, const QString& verifier)
{
    const db::Row r = d.call(kResultEditState, {v.sectionNumber, v.requestNum.trimmed(), verifier}).first();
    EditState s;
    s.stamp = {r.toInt(QStringLiteral("Exists")) != 0, r.toInt(QStringLiteral("SaveCount"))};
    s.editCount = r.toInt(QStringLiteral("EditCount"));
    s.verifyById = r.text(QStringLiteral("VerifyByID")).trimmed();
    s.plain = r.text(QStringLiteral("PlainText"));
    s.radiologistId = r.text(QStringLiteral("RadiologistID")).trimmed();
    s.verifierRights = r.text(QStringLiteral("VerifierRights"));
    s.verifierDoctorId = r.text(QStringLiteral("VerifierDoctorID")).trimmed();
    s.resultReleased = r.toInt(QStringLiteral("ResultReleased")) != 0;
    s.requestReleased = r.toInt(QStringLiteral("RequestReleased")) != 0;
    return s;
}

void refuseWhenMovedOn(const EditState& stored, const ResultStamp& known)
{
    if (stored.stamp == known)
        return;
    throw ResultSaveRefused(ResultSaveRefused::Reason::ChangedElsewhere,
                            QStringLiteral("The result of this request was saved from another window or workstation "
                                           "since you opened it. Your text is kept: copy it, close the request and "
                                           "open it again."));
}

// The file-number series of the request: mammography exams file under "XM".
QString fileSeries(const ResultValues& v)
{
    return v.mammographyFileSeries ? QStringLiteral("XM") : v.revenueId;
}

QVariantList saveResultArguments(const ResultValues& v, const QString& verifier, const QDateTime& now)
{
    QVariantList a;
    a << v.sectionNumber << v.hospNum << v.idNum << v.requestNum.trimmed() << v.examId << v.transDate << v.resultDate
      << v.doctorId << v.radiologistId << v.text.stored << v.roomId << v.user;
    for (int i = 0; i < 5; ++i)
        a << QString();
    a << v.fileNum.trimmed() << v.controlNum << v.doctorId << v.examName << v.coRadiologistId[0].trimmed()
      << v.remarks.value_or(QStringLiteral("Remarks")) << v.examDate << verifier << now << v.coRadiologistId[1].trimmed()
      << v.coRadiologistId[2].trimmed() << v.resultCode << QStringLiteral("Equipment")
      << QStringLiteral("0|0|0|0|0|0|0") << v.radTechId << v.text.plain << v.interpretationCode;
    return a;
}

QVariantList saveRetrieveArguments(const ResultValues& v, const QString& verifier, const QDateTime& now)
{
    return {v.sectionNumber,
            v.requestNum.trimmed(),
            v.radiologistId.trimmed(),
            v.doctorId.trimmed(),
            v.text.stored,
            v.remarks ? QVariant(*v.remarks) : QVariant(), // none: the stored remarks stay
            v.coRadiologistId[0].trimmed(),
            v.resultDate,
            v.examDate,
            v.user,
            verifier,
            now,
            v.coRadiologistId[1].trimmed(),
            v.coRadiologistId[2].trimmed(),
            v.prevInterpretation,
            v.resultCode,
            v.radTechId,
            v.interpretationCode,
            v.text.plain};
}

int saveVersion(db::Database& d, const ResultValues& v, const QString& verifier, const QDateTime& now)
{
    QVariantList args{v.sectionNumber, v.requestNum.trimmed(), v.radiologistId.trimmed(), v.doctorId.trimmed(),
                      v.text.stored, v.remarks.value_or(QStringLiteral("Remarks")),
                      v.coRadiologistId[0].trimmed(), v.resultDate,
                      v.examDate, v.user, verifier, now, v.resultCode, QString(), QString(), v.text.plain};
    // A form's findings are kept beside the text they were signed with.
    if (v.findings)
        args << v.findings->formCode << v.findings->values;
    const db::Result r = d.call(kSaveVersion, args);
    return r.empty() ? 0 : r.first().toInt(QStringLiteral("Version"));
}

// The batch's other requests as the save finds them, read in one statement
// before anything is written: those without a result yet (`firsts`), those
// whose stored results the save rewrites (`mates`), and the rows a
// verification versions. A request of the batch that is not the patient's
// in the section, or a verified result under a draft, refuses the whole
// save.
struct BatchPlan {
    QStringList all; // the request itself first, then the batch's others
    QList<ResultValues> firsts;
    QStringList mates;
    QList<ResultValues> versioned;
    // The rewritten results, and their requests, whose release marks the
    // save clears: a result amended is released no longer (the paper handed
    // out shows the earlier text) until the amendment is printed. Only where
    // a mark stands.
    QStringList unreleaseResults, unreleaseRequests;
    void unreleaseWhenAmended(const QString& request, const QString& storedPlain, const QString& plain,
                              bool resultReleased, bool requestReleased)
    {
        if (storedPlain.trimmed() == plain.trimmed())
            return;
        if (resultReleased)
            unreleaseResults << request;
        if (requestReleased)
            unreleaseRequests << request;
    }
};

BatchPlan planBatch(db::Database& d, const ResultValues& v, const QString& verifier)
{
    BatchPlan plan;
    plan.all = batchRequests(v.requestNum, v.batch);
    if (plan.all.size() < 2)
        return plan;
    const QStringList others = plan.all.mid(1);
    QHash<QString, db::Row> stored;
    for (const db::Row& row : d.call(kBatchEditState, {v.sectionNumber, others.join(u'|')}))
        stored.insert(row.text(QStringLiteral("RequestNum")).trimmed(), row);
    for (const QString& n : others) {
        const auto found = stored.constFind(n);
        if (found == stored.cend() || found->text(QStringLiteral("HospNum")).trimmed() != v.hospNum.trimmed())
            throw ResultSaveRefused(ResultSaveRefused::Reason::MissingRequest,
                                    QStringLiteral("Request %1 of the batch is not this patient's request in "
                                                   "this section. Nothing was saved.")
                                        .arg(n));
        ResultValues r = v;
        r.requestNum = n;
        r.examId = found->text(QStringLiteral("Code")).trimmed();
        r.idNum = found->text(QStringLiteral("IdNum")).trimmed();
        r.controlNum.clear(); // a first result draws a control number of its own
        if (found->toInt(QStringLiteral("HasResult")) == 0) {
            plan.firsts << r;
            if (!verifier.isEmpty())
                plan.versioned << r;
            continue;
        }
        const QString storedVerifier = found->text(QStringLiteral("VerifyByID")).trimmed();
        if (verifier.isEmpty() && !storedVerifier.isEmpty())
            throw ResultSaveRefused(ResultSaveRefused::Reason::AlreadyVerified,
                                    QStringLiteral("The result of request %1 of the batch is verified: a draft "
                                                   "cannot replace it. Save it with \"Save and Verify\".")
                                        .arg(n));
        plan.mates << n;
        plan.unreleaseWhenAmended(n, found->text(QStringLiteral("PlainText")), r.text.plain,
                                  found->toInt(QStringLiteral("ResultReleased")) != 0,
                                  found->toInt(QStringLiteral("RequestReleased")) != 0);
        if (!verifier.isEmpty() &&
            (storedVerifier.isEmpty() || found->text(QStringLiteral("PlainText")).trimmed() != r.text.plain.trimmed()))
            plan.versioned << r;
    }
    return plan;
}

// The first results of several requests in one call (the request opened
// first when it is among them): their control numbers drawn in this order,
// each row with its own request's admission and exam, the rest shared.
// Answers the control number drawn for each request.
QHash<QString, QString> saveFirstResults(db::Database& d, const QList<ResultValues>& rows, const QString& verifier,
                                         const QDateTime& now)
{
    QStringList requests, idNums, examIds;
    for (const ResultValues& r : rows) {
        requests << r.requestNum.trimmed();
        idNums << r.idNum.trimmed();
        examIds << r.examId.trimmed();
    }
    // The numbers are drawn here, whatever the window showed: that was the
    // one expected next, and another workstation may have taken it since.
    ResultValues shared = rows.first();
    shared.controlNum.clear();
    shared.requestNum = requests.join(u'|');
    shared.idNum = idNums.join(u'|');
    shared.examId = examIds.join(u'|');
    QHash<QString, QString> drawn;
    for (const db::Row& r : d.call(kSaveResult, saveResultArguments(shared, verifier, now)))
        drawn.insert(r.text(QStringLiteral("RequestNum")).trimmed(), r.text(QStringLiteral("ControlNum")));
    return drawn;
}

// The steps of a save that are the same for a draft and a verification. The
// rewrite of a stored result is left to writeBatch (`rewrite` names it), which
// rewrites it with the batch's in one call; a first result is written with
// the batch's first results (`plan.firsts`, written here then).
SaveOutcome writeResult(db::Database& d, const ResultValues& v, const EditState& stored, const QString& verifier,
                        BatchPlan& plan, QStringList& rewrite)
{
    const ResultSection* section = resultSection(v.sectionCode);
    const QDateTime now = d.serverNow();
    SaveOutcome out;
    out.verifyById = verifier;
    // A number another patient holds, taken as the approver allowed: the
    // holder lets it go first, in this save.
    if (!v.fileTakeoverApprover.trimmed().isEmpty() && !v.fileNum.trimmed().isEmpty() &&
        !v.hospNum.trimmed().isEmpty())
        d.call(kFileNumTakeOver, {fileSeries(v), v.fileNum.trimmed(), v.hospNum.trimmed(),
                                  v.fileTakeoverApprover.trimmed(), v.sectionCode});
    if (!stored.stamp.exists) {
        // The first result of the request: the patient's file number (when one
        // is given), the result row, the version of a verified result, the
        // print station's row and the procedure dates.
        if (!v.fileNum.trimmed().isEmpty() && !v.hospNum.trimmed().isEmpty())
            d.call(kFileNumUpdate, {fileSeries(v), v.fileNum.trimmed(), v.hospNum.trimmed(), v.lastName.trimmed(),
                                    v.firstName.trimmed(), v.middleName.trimmed(), kRightResultEntry});
        const QHash<QString, QString> drawn = saveFirstResults(d, QList<ResultValues>{v} + plan.firsts, verifier, now);
        plan.firsts.clear();
        out.controlNum = drawn.value(v.requestNum.trimmed());
        out.created = true;
        if (!verifier.isEmpty())
            out.version = saveVersion(d, v, verifier, now);
        d.call(kSaveAutoPrint, {v.requestNum.trimmed(), v.idNum.trimmed(), v.hospNum.trimmed(), v.roomId.trimmed(),
                                QString(), v.revenueId, v.user, QStringLiteral("N")});
        if (section)
            d.call(kSaveProcedureDates, {v.requestNum.trimmed(), QLatin1String(section->number), v.hospNum,
                                         v.resultDate, v.examDate});
        out.stamp = {true, 1};
    } else {
        // A verification counts an edit, raised by the rewrite itself (writeBatch).
        const int editCount = verifier.isEmpty() ? stored.editCount : stored.editCount + 1;
        rewrite << v.requestNum.trimmed();
        plan.unreleaseWhenAmended(v.requestNum.trimmed(), stored.plain, v.text.plain, stored.resultReleased,
                                  stored.requestReleased);
        // Every text that was ever verified is kept: the first verification
        // of a draft writes its version even when the text is the draft's,
        // so a later amendment never loses the text first verified.
        // A form's amended findings are a new version even under the same text.
        const bool firstVerification = stored.verifyById.isEmpty();
        if (!verifier.isEmpty() && (firstVerification || stored.plain.trimmed() != v.text.plain.trimmed() ||
                                    (v.findings && v.findings->changed)))
            out.version = saveVersion(d, v, verifier, now);
        if (section && v.fileNum.trimmed() != v.loadedFileNum.trimmed())
            d.call(kUpdateFileNumber, {v.hospNum.trimmed(), v.fileNum.trimmed(),
                                       QLatin1String(section->fileNumberIndex), v.requestNum.trimmed()});
        out.editCount = editCount;
        out.stamp = {true, stored.stamp.saveCount + 1};
    }
    d.call(kSaveEquipmentUsed, {v.requestNum.trimmed(), v.equipmentCode, v.sectionNumber, v.equipmentName});
    return out;
}

// The batch's other requests get the same result, each a row of its own: a
// first result where the request has none (written with the request's own
// when that is a first result too), else the rewrite of its result (a draft
// never replaces a verified one), with a version when a verification is its
// first or changes its text. Every row keeps the batch, and a verification
// that records its verifier names it on every row. The batch's stored
// results are rewritten together with the request's own (`rewritten`), so
// that a save's round trips do not grow with the batch's size.
void writeBatch(db::Database& d, const ResultValues& v, const QString& verifier, const BatchPlan& plan,
                QStringList rewritten)
{
    const QDateTime now = d.serverNow();
    if (!plan.firsts.isEmpty())
        saveFirstResults(d, plan.firsts, verifier, now);
    rewritten += plan.mates;
    if (!rewritten.isEmpty()) {
        ResultValues r = v;
        r.requestNum = rewritten.join(u'|');
        // A verification raises the edit count of every result it rewrites;
        // the stored results were read in this save already.
        d.call(kSaveRetrieve, saveRetrieveArguments(r, verifier, now)
                                  << (verifier.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"))
                                  << plan.unreleaseResults.join(u'|') << plan.unreleaseRequests.join(u'|'));
    }
    // What the request opened gets on an update, each other request gets
    // too: a moved file number moves it.
    const bool fileMoved = v.fileNum.trimmed() != v.loadedFileNum.trimmed();
    if (!plan.mates.isEmpty() && fileMoved)
        d.call(kBatchEdits, {v.sectionNumber, plan.mates.join(u'|'), 0, QStringLiteral("1"), v.fileNum.trimmed()});
    for (const ResultValues& r : plan.versioned)
        saveVersion(d, r, verifier, now);
    const QString joined = plan.all.size() > 1 ? plan.all.join(u'|') : QString();
    if (!v.batch.isEmpty())
        d.call(kSaveRelRequests, {v.sectionNumber, plan.all.join(u'|'), joined});
    if (v.recordVerifier && !verifier.isEmpty())
        d.call(kSaveVerifiers, {v.sectionNumber, plan.all.join(u'|'), verifier, QString()});
}

void writeProfileRows(db::Database& d, const ResultValues& v)
{
    if (v.alsoWrite)
        v.alsoWrite(d);
}

// The record carries the user the save names (the approver where the
// window's section confirms saves).
void writeLog(db::Database& d, const ResultValues& v, const LogLine& log)
{
    if (log.action)
        writeBusinessLog(d, *log.action, v.user.isEmpty() ? businessLogUser(LogUser::Approver) : v.user, log.values);
}

} // namespace

QString controlNumberAfter(const QString& last)
{
    bool ok = false;
    const qlonglong n = last.trimmed().toLongLong(&ok);
    return QStringLiteral("%1").arg(ok && n >= 0 ? n + 1 : 1, 10, 10, QLatin1Char('0'));
}

QStringList batchRequests(const QString& requestNum, const QStringList& batch)
{
    QStringList all{requestNum.trimmed()};
    for (const QString& n : batch)
        if (!n.trimmed().isEmpty() && !all.contains(n.trimmed()))
            all << n.trimmed();
    return all;
}

ResultValues requestValuesOf(const RequestHeader& r)
{
    ResultValues v;
    v.revenueId = r.revenueId;
    v.requestNum = r.requestNum;
    v.hospNum = r.hospNum;
    v.idNum = r.idNum;
    v.examId = r.examId;
    v.examName = r.examName;
    v.roomId = r.roomId;
    v.lastName = r.lastName;
    v.firstName = r.firstName;
    v.middleName = r.middleName;
    v.transDate = r.transDate;
    v.doctorId = r.doctorId;
    return v;
}

std::optional<OpenedRequest> openRequest(db::Database& d, const QString& sectionNumber, const QString& requestNum)
{
    // The request and its saved result come in one statement.
    const db::Result request = d.call(kOpenResultRequest, {sectionNumber, requestNum.trimmed()});
    if (request.empty())
        return std::nullopt;
    return openedRequestOf(request.first());
}

OpenedRequest openedRequestOf(const db::Row& row)
{
    OpenedRequest o;
    o.request = headerOf(row);
    if (row.toInt(QStringLiteral("SavedFound")) != 0) {
        o.saved = savedOf(row);
        o.stamp = {true, row.toInt(QStringLiteral("SavedSaveCount"))};
    }
    if (row.toInt(QStringLiteral("HistoryFound")) != 0)
        o.visit = visitHistoryOf(row, QStringLiteral("History"));
    if (row.toInt(QStringLiteral("AdmissionFound")) != 0)
        o.admissionDiagnosis = row.text(QStringLiteral("AdmissionDiagnosis"));
    o.status = o.saved ? QStringLiteral("Y") : QStringLiteral("X");
    return o;
}

SaveOutcome saveDraft(db::Database& d, const ResultValues& v, const ResultStamp& known, const LogLine& log)
{
    // Any failure ends the save whole: its procedures need no savepoints.
    db::Transaction t(d, db::Writers::OneAtATime, db::Failures::FailTheSave);
    const EditState stored = editState(d, v, QString());
    refuseWhenMovedOn(stored, known);
    if (!stored.verifyById.isEmpty())
        throw ResultSaveRefused(ResultSaveRefused::Reason::AlreadyVerified,
                                QStringLiteral("This result is verified: a draft cannot replace it. Save it with "
                                               "\"Save and Verify\"."));
    BatchPlan plan = planBatch(d, v, QString());
    QStringList rewrite;
    SaveOutcome out = writeResult(d, v, stored, QString(), plan, rewrite);
    writeBatch(d, v, QString(), plan, rewrite);
    writeProfileRows(d, v);
    writeLog(d, v, log);
    t.commit();
    return out;
}

SaveOutcome saveVerified(db::Database& d, const ResultValues& v, const ResultStamp& known,
                         const Verification& verification, const LogLine& log)
{
    const QString verifier = verification.verifierId.trimmed();
    if (verifier.isEmpty())
        throw ResultSaveRefused(ResultSaveRefused::Reason::Verification,
                                QStringLiteral("Nobody was identified as the verifier of this result."));
    db::Transaction t(d, db::Writers::OneAtATime, db::Failures::FailTheSave);
    const EditState stored = editState(d, v, verifier);
    refuseWhenMovedOn(stored, known);
    VerifyFacts facts;
    facts.verifierHoldsVerifyRight = holdsRight(stored.verifierRights, kRightVerifyResult);
    facts.radiologistOnly = verification.radiologistOnly;
    facts.verifierDoctorId = stored.verifierDoctorId;
    // The radiologist the save names is the one judged: a new result has no
    // stored radiologist yet.
    facts.resultRadiologistId = v.radiologistId;
    facts.resultVerified = !stored.verifyById.isEmpty();
    facts.editCount = stored.editCount;
    facts.editLimit = verification.editLimit;
    const VerifyRefusal refusal = verificationRefusal(facts);
    if (refusal != VerifyRefusal::None)
        throw ResultSaveRefused(ResultSaveRefused::Reason::Verification,
                                refusalMessage(refusal, verification.radiologistName, verification.editLimit,
                                               verification.printing));
    BatchPlan plan = planBatch(d, v, verifier);
    QStringList rewrite;
    SaveOutcome out = writeResult(d, v, stored, verifier, plan, rewrite);
    writeBatch(d, v, verifier, plan, rewrite);
    writeProfileRows(d, v);
    writeLog(d, v, log);
    t.commit();
    return out;
}

QList<ResultVersion> listVersions(db::Database& d, const QString& sectionNumber, const QString& requestNum)
{
    QList<ResultVersion> list;
    for (const auto& r : d.call(kResultVersions, {sectionNumber, requestNum.trimmed()}))
        list << ResultVersion{r.toInt(QStringLiteral("Version")), dateTimeOf(r, QStringLiteral("VerifyDate")),
                              r.text(QStringLiteral("VerifiedBy")).trimmed()};
    return list;
}

std::optional<QString> loadVersion(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                                   int version)
{
    const db::Result r = d.call(kResultVersion, {sectionNumber, requestNum.trimmed(), version});
    if (r.empty())
        return std::nullopt;
    return r.first().text(QStringLiteral("Interpretation"));
}

std::optional<ResultValues::Findings> loadVersionFindings(db::Database& d, const QString& sectionNumber,
                                                          const QString& requestNum, int version)
{
    const db::Result r = d.call(kResultVersion, {sectionNumber, requestNum.trimmed(), version});
    if (r.empty() || r.first().isNull(QStringLiteral("FormValues")))
        return std::nullopt;
    return ResultValues::Findings{r.first().text(QStringLiteral("FormCode")).trimmed(),
                                  r.first().text(QStringLiteral("FormValues")), false};
}

QList<PreviousResult> listPreviousResults(db::Database& d, const QString& revenueId, const QString& hospNum)
{
    QList<PreviousResult> list;
    for (const auto& r : d.call(kListPreviousResults, {revenueId, hospNum.trimmed()})) {
        PreviousResult p;
        p.requestNum = r.text(QStringLiteral("RequestNum")).trimmed();
        p.revenueId = r.text(QStringLiteral("RevenueID")).trimmed();
        p.exam = r.text(QStringLiteral("Exam")).trimmed();
        p.radiologistId = r.text(QStringLiteral("RadiologistID")).trimmed();
        p.radiologist = r.text(QStringLiteral("Radiologist")).trimmed();
        p.stored = r.text(QStringLiteral("Interpretation"));
        p.resultDate = dateTimeOf(r, QStringLiteral("ResultDate"));
        p.verified = !r.text(QStringLiteral("VerifyByID")).trimmed().isEmpty();
        list << p;
    }
    return list;
}

ClinicalHistory clinicalHistory(db::Database& d, const QString& requestNum, const QString& revenueId,
                                const QString& reasonSoFar, const QString& wardRemarks)
{
    const db::Result r = d.call(kPrintDiagnosis, {requestNum.trimmed(), revenueId});
    return clinicalHistoryOf(r.empty() ? std::nullopt : std::optional(visitHistoryOf(r.first(), QString())),
                             reasonSoFar, wardRemarks);
}

ClinicalHistory clinicalHistoryOf(const std::optional<VisitHistory>& visit, const QString& reasonSoFar,
                                  const QString& wardRemarks)
{
    ClinicalHistory h;
    h.reason = reasonSoFar.isEmpty() ? wardRemarks.trimmed() : reasonSoFar;
    if (!visit) {
        h.surgical = QStringLiteral("No Surgical History.");
        return h;
    }
    const VisitHistory& v = *visit;
    // The request's own reason stands.
    if (reasonSoFar.isEmpty()) {
        if (!v.imagingReason.isEmpty())
            h.reason = v.imagingReason;
        else if (!v.chiefComplaint.isEmpty())
            h.reason = h.reason.isEmpty() ? v.chiefComplaint : h.reason + QStringLiteral("; ") + v.chiefComplaint;
    }
    h.surgical = v.surgicalReason.isEmpty() ? QStringLiteral("No Surgical History.") : v.surgicalReason;
    h.diagnosis = v.briefHistory.isEmpty() ? v.diagnosis : v.briefHistory;
    return h;
}

QStringList equipmentList(db::Database& d, const QString& filter)
{
    QStringList items{QStringLiteral("NONE")};
    for (const auto& r : d.call(kGetEquipments, {filter}))
        items << r.text(QStringLiteral("Item"));
    return items;
}

std::pair<QString, QString> splitEquipment(const QString& item)
{
    const int dot = item.indexOf(u'.');
    if (item.trimmed() == u"NONE" || dot < 0)
        return {};
    return {item.left(dot).trimmed(), item.mid(dot + 1).trimmed()};
}

void saveRequestRadTech(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                        const QString& radTechId)
{
    d.call(kUpdateRequestRadTech, {sectionNumber, requestNum.trimmed(), radTechId.trimmed()});
}

void saveRequestExamDate(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                         const QDateTime& examDate)
{
    d.call(kUpdateRequestExamDate, {sectionNumber, requestNum.trimmed(), examDate});
}

void saveFileNumber(db::Database& d, const QString& fileRevenueId, const QString& fileNum, const QString& hospNum,
                    const QString& lastName, const QString& firstName, const QString& middleName)
{
    db::Transaction t(d);
    d.call(kFileNumUpdate, {fileRevenueId, fileNum.trimmed(), hospNum.trimmed(), lastName.trimmed(),
                            firstName.trimmed(), middleName.trimmed(), kRightResultEntry});
    t.commit();
}

QList<PickedPerson> searchRadiologists(db::Database& d, const QString& text)
{
    QList<PickedPerson> list;
    for (const auto& r : d.call(kSearchRadiologists, {QStringLiteral("0"), text}))
        list << PickedPerson{r.text(QStringLiteral("DoctorID")).trimmed(), r.text(QStringLiteral("Name")).trimmed()};
    return list;
}

QList<PickedPerson> searchRadTechs(db::Database& d, const QString& text, const QString& revenueId)
{
    QList<PickedPerson> list;
    for (const auto& r : d.call(kSelectRadTech, {text, revenueId}))
        list << PickedPerson{r.text(QStringLiteral("Code")).trimmed(), r.text(QStringLiteral("Name")).trimmed()};
    return list;
}

QList<PickedPerson> patientFileNumbers(db::Database& d, const QString& series, const QString& lastName)
{
    const db::StartsWith starts(lastName.trimmed());
    QList<PickedPerson> list;
    const db::Result r =
        d.query(QStringLiteral("SELECT FileNum, LastName, FirstName, MiddleName FROM RADIOLOGY..tbRadioFileNum"
                               " WHERE RevenueID = ? AND %1 ORDER BY LastName, FirstName, FileNum LIMIT 200")
                    .arg(db::StartsWith::condition(QStringLiteral("LastName"))),
                QVariantList{series} + starts.args());
    for (const auto& row : r)
        list << PickedPerson{row.text(QStringLiteral("FileNum")).trimmed(),
                             patientName(row.text(QStringLiteral("LastName")), row.text(QStringLiteral("FirstName")),
                                         row.text(QStringLiteral("MiddleName")))};
    return list;
}

bool pacsEnabled(db::Database& d, const QString& revenueId)
{
    const db::Result r = d.call(kRadioSetup, {QStringLiteral("1"), revenueId});
    return !r.empty() && r.first().has(QStringLiteral("PAcs")) &&
           r.first().text(QStringLiteral("PAcs")) == QLatin1String("True");
}

QList<ExamSupply> defaultSupplies(db::Database& d, const QString& revenueId, const QString& examId)
{
    QList<ExamSupply> list;
    for (const auto& r : d.call(kBuildSupplies, {QStringLiteral("0"), revenueId, examId})) {
        auto t = [&r](const char* c) { return r.text(QLatin1String(c)).trimmed(); };
        list << ExamSupply{t("RevenueID"), t("ItemID"),        t("Itemdesc"), t("Quantity"),
                           t("Location"),  t("InventoryCode"), examId};
    }
    return list;
}

QString employeeName(db::Database& d, const QString& code, bool fullName)
{
    if (code.trimmed().isEmpty())
        return {};
    const db::Result r = d.call(kGetUserName, {code.trimmed()});
    if (r.empty())
        return fullName ? code.trimmed() : QString();
    const db::Row& row = r.first();
    if (!fullName)
        return row.text(QStringLiteral("Initial")).trimmed();
    return patientName(row.text(QStringLiteral("LastName")), row.text(QStringLiteral("FirstName")),
                       row.text(QStringLiteral("MiddleName")));
}

QString patientName(const QString& last, const QString& first, const QString& middle)
{
    return (last.trimmed() + QStringLiteral(", ") + first.trimmed() + u' ' + middle.trimmed()).trimmed();
}

QString patientAddress(const RequestHeader& r)
{
    // The parts the patient's row holds, with or without a zip code: the
    // admission system may write a town and province and no zip code.
    QStringList parts;
    for (const QString& part : {r.houseStreet, r.barangay, r.town, r.province})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QStringLiteral(", "));
}

QString ageSex(const QString& age, const QString& sex)
{
    return age + QStringLiteral(" / ") + (sex == u"M" ? QStringLiteral("M") : QStringLiteral("F"));
}

} // namespace talvir::resultentry
