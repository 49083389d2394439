/*
 * Opens, saves and revokes a nuclear result through stored procedures, for whichever form
 * description it is given. openNuclear reads the request, the result core's state and the form's
 * saved row at once; the caller keeps that OpenedNuclear and hands it back to saveNuclear or
 * revokeNuclear, which take the request's data from it instead of reading it again. Saving and
 * revoking each run in one transaction, committed as the last step. One column list, made from the
 * form's description, drives both reading and saving, so a field added to a form reaches both.
 */
#include "nuclear/nuclearstore.h"
#include "common/businesslog.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "requests/chargeaccount.h"
#include "resultentry/resulttext.h"

namespace talvir::nuclear {

using namespace resultentry;

namespace {

constexpr QLatin1String kResultEntry("NUCLEAR..sp_Nuclear_ResultEntry");
constexpr QLatin1String kSaveResult("NUCLEAR..sp_Nuclear_SaveResult");
constexpr QLatin1String kCaseNumberHolders("NUCLEAR..sp_Nuclear_CaseNumberHolders");
constexpr QLatin1String kMarkCaseNumber("NUCLEAR..sp_Nuclear_MarkCaseNumber");
constexpr QLatin1String kWardRows("NUCLEAR..sp_Nuclear_WardRows");
constexpr QLatin1String kCancelResult("NUCLEAR..sp_Nuclear_CancelResult");
const QString kNuclearSection = QStringLiteral("7");

// The ward's rows of an exam the ward requested (its request and its log
// book entry), which the ward writes too and a result's save or revoke
// marks: taken before the department's writer lock, so that while the ward
// holds one the save waits holding nothing another save needs, and is told
// so in words naming it. None where the ward did not request the exam.
db::RowsFirst wardRowsFirst(db::Database& d, const NuclearRequest& r, const QString& waits, const QString& again)
{
    const QString ward = r.nurseRequestNum.trimmed();
    if (ward.isEmpty())
        return {};
    // Both ward tables are searched with the same condition, so these values must stay in the
    // order of its four question marks.
    const QVariantList key{r.idNum.trimmed(), ward, r.revenueId.trimmed(), r.itemId.trimmed()};
    const QString where = QStringLiteral("IDNum = ? AND RequestNum = ? AND RevenueID = ? AND ItemID = ?");
    return requests::accountRowsFirst(
        d, {r.idNum.trimmed()}, {}, waits, again,
        {{QStringLiteral("STATION..tbNurseCommunicationFile"), where, key,
          QStringLiteral("the ward's request %1 (%2)").arg(ward, r.itemId.trimmed()),
          QStringLiteral("the ward or at another workstation")},
         {QStringLiteral("STATION..tbNurseLogBook"), where, key,
          QStringLiteral("the ward's log book entry of request %1").arg(ward), QStringLiteral("the ward")}});
}

// The frame's own saved columns: the case number, the request's people,
// weight and height.
QStringList frameColumns(const NuclearForm& form)
{
    // These names are also keys: openNuclear reads each one with "Form" in front, and saveNuclear
    // looks each one up in the entered values, except casenumber, which comes from the entry's own
    // member.
    return {QStringLiteral("casenumber"),
            QStringLiteral("PatientType"),
            form.cardiologist ? QStringLiteral("CardiologistCode") : QStringLiteral("AttendingDocCode"),
            QStringLiteral("RequestDocCode"),
            QStringLiteral("ItemID"),
            QStringLiteral("Weight"),
            QStringLiteral("Height")};
}

// For the perfusion form this gives 22 names: 7 of the frame, 10 fields and 5 grid rows.
QStringList formColumns(const NuclearForm& form)
{
    QStringList columns = frameColumns(form);
    for (const NuclearField& f : form.fields)
        columns << f.column;
    if (form.perfusionGrid)
        for (const GridRow& r : perfusionRows())
            columns << QLatin1String(r.column);
    return columns;
}

// The name is qualified; callers that need the bare table name cut it at "..", as
// "STATION..tbNurseLogBook" would become "tbNurseLogBook".
QString tableOf(const NuclearForm& form)
{
    return server::nuclearTableName(form.table);
}

} // namespace

// Tests for null, not for empty: a null first name adds nothing, while an empty one still adds the
// comma. A full name reads "Last, First Middle".
QString headerName(const NuclearRequest& r)
{
    QString name = r.lastName;
    if (!r.firstName.isNull())
        name += QStringLiteral(", ") + r.firstName;
    if (!r.middleName.isNull())
        name += u' ' + r.middleName;
    return name;
}

QString procedureCaption(const NuclearRequest& r)
{
    return r.nucExam.isNull() ? r.itemId : r.itemId + u' ' + r.nucExam;
}

// An unknown request returns with request unset, which saveNuclear and revokeNuclear later refuse.
// The saved values are filled only when a result stands and the form's own row was found.
OpenedNuclear openNuclear(db::Database& d, const NuclearForm& form, const QString& requestNum)
{
    OpenedNuclear o;
    // The request, the result core's request and result, and the form's
    // saved row, in one statement.
    const db::Result found = d.call(kResultEntry, {requestNum, tableOf(form).section(QStringLiteral(".."), 1)});
    if (found.empty())
        return o;
    const db::Row& row = found.first();
    // Keeps a database NULL as a null string, which headerName and procedureCaption rely on to
    // leave a part out.
    auto textOrNull = [&row](const char* column) {
        const QString c = QLatin1String(column);
        return row.isNull(c) ? QString() : row.text(c);
    };
    NuclearRequest r;
    r.requestNum = requestNum;
    r.lastName = textOrNull("LastName");
    r.firstName = textOrNull("FirstName");
    r.middleName = textOrNull("MiddleName");
    r.company = textOrNull("company");
    r.address = textOrNull("Address");
    r.sex = textOrNull("Sex");
    r.birthDate = row.value(QStringLiteral("BirthDate")).toDate();
    r.transDate = row.value(QStringLiteral("TransDate")).toDateTime();
    r.hospNum = textOrNull("HospNum");
    r.idNum = textOrNull("IdNum");
    r.roomId = textOrNull("RoomID");
    r.attendingCode = textOrNull("AttendingDocCode");
    r.attendingName = textOrNull("AttendingDocName");
    r.cardiologistCode = textOrNull("CardiologistCode");
    r.cardiologist = textOrNull("Cardiologist");
    r.requestDocCode = textOrNull("requestdoccode");
    r.requestDocName = textOrNull("RequestDocName");
    r.itemId = textOrNull("ItemID");
    r.nucExam = textOrNull("NucExam");
    r.patientType = textOrNull("PatientType");
    r.refNum = textOrNull("RefNum");
    r.nurseRequestNum = textOrNull("NurseRequestNum");
    r.revenueId = textOrNull("RevenueID");
    // The comparison is exact, so a status in lower case or with spaces counts as no standing
    // result. saveNuclear passes the same "W" for the ward's rows.
    r.resultStands = row.text(QStringLiteral("RequestStatus")) == u"W";
    o.request = r;
    // The result core's request and result came in the same row.
    o.core = openedRequestOf(row);
    if (r.resultStands && row.toInt(QStringLiteral("FormFound")) != 0) {
        QMap<QString, QString> values;
        // The prefix keeps the form's columns apart from the request's columns of the same name in
        // this row: "ItemID" is the request's, "FormItemID" the saved form's.
        for (const QString& c : formColumns(form))
            values.insert(c, row.text(QStringLiteral("Form") + c));
        o.saved = values;
        if (o.core && o.core->saved)
            o.resultDate = o.core->saved->resultDate;
    }
    return o;
}

bool caseNumberTaken(db::Database& d, const QString& caseNumber, const QString& requestNum)
{
    // Any row that comes back means the number is taken.
    return !d.call(kCaseNumberHolders, {caseNumber.trimmed(), requestNum.trimmed()}).empty();
}

// The checks that need no database come first, so an incomplete entry is refused before any row is
// taken. Everything after that runs in one transaction: the core's result, the case number, the
// form's own row and the ward's rows. An exception on the way skips the commit.
NuclearSaved saveNuclear(db::Database& d, const NuclearForm& form, const OpenedNuclear& opened,
                         const NuclearEntry& entry)
{
    if (!opened.request || !opened.core)
        throw NuclearRefused(QStringLiteral("No request is loaded: there is nothing to save."));
    const QString caseNumber = entry.caseNumber.trimmed();
    if (caseNumber.isEmpty())
        throw NuclearRefused(QStringLiteral("Cannot save incomplete data. Please enter Case Number."));
    const NuclearRequest& r = *opened.request;
    const QString request = r.requestNum.trimmed();

    db::Transaction t(d, db::Writers::OneAtATime, db::Failures::Recoverable,
                      wardRowsFirst(d, r, QStringLiteral("the save waits"), QStringLiteral("Save again")));
    // Checked inside the save, so that the number read is the number kept;
    // the log book's unique index refuses what two saves race for.
    if (caseNumberTaken(d, caseNumber, request))
        throw CaseNumberTaken(form.caseTaken);
    // The day is the user's, the time the server's: 3 March entered at 14:20 gives 3 March 14:20.
    // Without a valid day the server's date is used.
    const QDateTime resultDate(entry.resultDay.isValid() ? entry.resultDay : d.serverNow().date(),
                               d.serverNow().time());

    const std::optional<SavedResult>& core = opened.core->saved;
    ResultValues v;
    v.sectionCode = QStringLiteral("NUCLEAR");
    v.sectionNumber = kNuclearSection;
    v.revenueId = r.revenueId;
    v.requestNum = request;
    v.hospNum = r.hospNum.trimmed();
    v.idNum = r.idNum.trimmed();
    v.examId = r.itemId.trimmed();
    v.examName = r.nucExam;
    v.roomId = r.roomId;
    v.lastName = r.lastName;
    v.firstName = r.firstName;
    v.middleName = r.middleName;
    v.transDate = r.transDate;
    v.resultDate = resultDate;
    v.doctorId = entry.values.value(QStringLiteral("RequestDocCode")).trimmed();
    // The same choice as in frameColumns(): the column read here must be the one the form saves
    // its doctor in.
    v.radiologistId = entry.values.value(form.cardiologist ? QStringLiteral("CardiologistCode")
                                                           : QStringLiteral("AttendingDocCode"))
                          .trimmed();
    // For the GFR form this is the scaled value, for the narrative and perfusion forms the
    // conclusion. The radioimmunoassay form names no column and gives an empty text.
    const QString summary = form.summaryColumn.isEmpty() ? QString() : entry.values.value(form.summaryColumn);
    v.text = {storedOfPlain(summary), summary};
    v.user = entry.user;
    // Saving over a standing result carries along its control and file numbers and the core values
    // this entry does not supply; without this they would go to saveDraft as blanks.
    if (core) {
        v.controlNum = core->controlNum;
        v.fileNum = v.loadedFileNum = core->fileNum;
        v.examDate = core->examDate;
        for (int i = 0; i < 3; ++i)
            v.coRadiologistId[i] = core->coRadiologistId[i];
        v.radTechId = core->radTechId;
        v.resultCode = core->resultCode;
        v.interpretationCode = core->interpretationCode;
        v.equipmentCode = core->equipmentCode;
        v.equipmentName = core->equipmentName;
    }
    // The stamp is the one read at opening. The stamp that comes back is returned to the caller,
    // since a later save has to start from the new one.
    const SaveOutcome outcome =
        saveDraft(d, v, opened.core->stamp, {BusinessAction::SaveNuclearResult, {v.hospNum, v.idNum}});
    // A constraint error here gets the same refusal as the check above. Only this call is inside
    // the try, so constraint errors of the other calls are not mistaken for a taken number.
    try {
        d.call(kMarkCaseNumber, {request, caseNumber});
    } catch (const db::ConstraintError&) {
        throw CaseNumberTaken(form.caseTaken);
    }
    // Six fixed arguments, then a name and a value for each column, so the order counts. The
    // perfusion form sends 6 + 2 * 22 = 50.
    QVariantList args{tableOf(form).section(QStringLiteral(".."), 1), form.formatCode, request, v.hospNum, v.idNum,
                      entry.user};
    for (const QString& c : formColumns(form)) {
        // The case number goes in trimmed, just as it was checked and marked. The other columns
        // must be in the entry under these exact names; a missing one is sent as an empty value.
        if (c.compare(QLatin1String("casenumber"), Qt::CaseInsensitive) == 0)
            args << c << caseNumber;
        else
            args << c << entry.values.value(c);
    }
    d.call(kSaveResult, args);
    // Called for exams the ward did not request as well, with a blank ward request number.
    d.call(kWardRows, {v.idNum, r.nurseRequestNum.trimmed(), r.revenueId, r.itemId.trimmed(), QStringLiteral("W"),
                       resultDate, entry.user});
    t.commit();
    return {outcome.stamp, resultDate};
}

// Needs only the loaded request, not the result core. False means nothing was revoked: either no
// request is loaded or the procedure reported no revocation.
bool revokeNuclear(db::Database& d, const OpenedNuclear& opened, const QString& approver)
{
    if (!opened.request)
        return false;
    const NuclearRequest& r = *opened.request;
    db::Transaction t(d, db::Writers::OneAtATime, db::Failures::Recoverable,
                      wardRowsFirst(d, r, QStringLiteral("the revocation waits"), QStringLiteral("Revoke it again")));
    // The revoke marks the ward's rows of the request itself.
    const db::Result revoked = d.call(kCancelResult, {r.requestNum.trimmed(), approver.trimmed()});
    // Returns before the log entry and the commit, so a revocation that did not happen is not
    // logged.
    if (revoked.empty() || revoked.first().toInt(QStringLiteral("Revoked")) == 0)
        return false;
    // Written before the commit, so that the log entry and the revocation are kept together.
    writeBusinessLog(d, BusinessAction::RevokeNuclearResult, LogUser::Approver, {r.hospNum.trimmed(), r.idNum.trimmed()});
    t.commit();
    return true;
}

} // namespace talvir::nuclear
