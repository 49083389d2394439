/*
 * Turns a row of the ward's request queue into the values that request entry, the stored
 * procedures, the printed request forms and the action log take. For processing, lookUpPatient
 * gathers the account data and handOverOf merges it with the row and the session into one
 * HandOver; reasonRefusal and creditMemoInTheWay say why a row has to wait, and an empty answer
 * means no objection. Revoking and recognizing a credit memo change the database, each in its own
 * transaction, and report NotWaiting when the request had already been dealt with. Nothing here
 * changes the session: the section changes that entry needs are only named in the HandOver.
 */
#include "ward/wardrequests.h"
#include "common/civilstatus.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/patienttexts.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/base/text.h"
#include "requests/chargeaccount.h"
#include "requests/outpatient.h"

namespace talvir::ward {

namespace {

// COALESCE turns a NULL reason into empty text, so a request without a reason reads the same as
// one with an empty reason. The placeholders run request, visit, item, which is not the order
// keyOf gives.
constexpr QLatin1String kWardReason("SELECT COALESCE(Reason, '') AS Reason FROM STATION..tbNurseCommunicationFile"
                                    " WHERE RequestNum = ? AND IDNum = ? AND ItemID = ?");
constexpr QLatin1String kRevoke("STATION..spRadio_RevokeWardRequest");
constexpr QLatin1String kInNurseUpdate("RADIOLOGY..spRadio_InNurseUpdate");
constexpr QLatin1String kCreditMemoBy("STATION..spRadio_WardCreditMemoBy");
constexpr QLatin1String kChiefComplaint("PATIENT_DATA..spRadio_UpdateChiefComplaint");

QString box(const char* name)
{
    // Builds a fill key in the "control.property" form: box("txtAge") gives "txtAge.text".
    return QString::fromLatin1(name) + QStringLiteral(".text");
}

// The date part of a queue cell ("MM/dd/yyyy" first).
QVariantList keyOf(const QueueRow& row)
{
    // The order visit, item, request is fixed: it matches the placeholders of the row conditions
    // in revokeWardRequest, and the list is appended as the closing parameters of the kRevoke and
    // kCreditMemoBy calls. The cells are trimmed so that padding does not keep a row from
    // matching.
    return {row.cell(ColIdNum).trimmed(), row.cell(ColItemID).trimmed(), row.cell(ColRequestNum).trimmed()};
}

// The patient's sex and civil status as both entry forms show them. Only "M"
// is male; a civil-status code the table does not know ticks nothing.
void fillSexAndCivil(const QueueRow& row, QVariantMap& fill, bool emptyIsSingle)
{
    const bool male = row.cell(ColSex) == QLatin1String("M");
    fill.insert(male ? QStringLiteral("optSex_0.checked") : QStringLiteral("optSex_1.checked"), true);
    fill.insert(box("txtGender"), male ? QStringLiteral("Male") : QStringLiteral("Female"));
    const QString civil = row.cell(ColCivilStatus);
    // The out-patient form passes true and gets option 1 for a blank code, with no caption put in
    // the map. The in-patient form passes false, so a blank code goes through civilStatusIndex
    // like any other.
    if (civil.trimmed().isEmpty() && emptyIsSingle) {
        fill.insert(QStringLiteral("optCivil_1.checked"), true);
    } else if (const auto index = civilStatusIndex(civil)) {
        // The same index names the option and picks the caption, so the two agree: index 2 ticks
        // "optCivil_2.checked" and shows the caption of entry 2.
        fill.insert(QStringLiteral("optCivil_%1.checked").arg(*index), true);
        fill.insert(box("txtCivil"), civilStatusCaption(*index));
    } else {
        fill.insert(box("txtCivil"), QString());
    }
}

} // namespace

PatientLookups lookUpPatient(const QueueRow& row)
{
    return lookUpVisit(row.cell(ColIdNum), row.cell(ColHospNum), row.isInPatient());
}

// Each kind of visit fills its own part of the result. An admission leaves accountNum empty and an
// out-patient visit leaves roomClass empty; handOverOf reads each of these just in the branch
// where it was filled. The file number is looked up for both, by hospital number instead of visit
// number.
PatientLookups lookUpVisit(const QString& visitNumber, const QString& hospNum, bool inPatient)
{
    PatientLookups found;
    const QString visit = visitNumber.trimmed();
    found.fileNumber = ModFunc::GetFileNumber(hospNum.trimmed());
    if (inPatient) {
        // A look-up of its own: the shared holder's last class is not this
        // admission's.
        found.roomClass = clsFunction().GetRoomClass(visit);
        found.accountDisplay = StoredProcs::GetAccountDisplay(visit);
        found.accountCompany = StoredProcs::GetAccountCompany(visit);
        found.philHealth = StoredProcs::GetPhilHealthMembership(visit);
        return found;
    }
    found.accountDisplay = StoredProcs::GetAccountDisplay(visit);
    found.accountNum = StoredProcs::GetAccountNum(visit);
    found.accountCompany = StoredProcs::GetAccountCompany(visit);
    found.philHealth = StoredProcs::GetPhilHealthMembershipOpd(visit);
    return found;
}

// Works from its arguments alone and changes nothing outside its result. The caller has to act on
// switchTo and revenueFirst; the session passed in here is still in the user's own section.
HandOver handOverOf(const QueueRow& row, const Session& s, const PatientLookups& found)
{
    HandOver h;
    h.nurseRevenueId = row.addressedRevenueId();
    // In all-sections mode a workstation that receives requests by modality
    // works each request under its own section's settings.
    if (s.gUnifiedSections && s.gReceiveRequestsByModality && s.gSiteCode != QLatin1String(kReasonSite) &&
        s.gSectionRevenueId != h.nurseRevenueId)
        h.switchTo = h.nurseRevenueId;
    // An out-patient's OB ultrasound request is looked up, priced and saved
    // under OB ultrasound's revenue id, for this entry alone.
    if (!row.isInPatient() && !s.gRevenueIdOB.isEmpty() && h.nurseRevenueId == s.gRevenueIdOB &&
        s.gSectionRevenueId != s.gRevenueIdOB)
        h.revenueFirst = s.gRevenueIdOB;

    const QString visit = row.cell(ColIdNum);
    h.request.insert(QStringLiteral("NursingRequest"), true);
    h.request.insert(QStringLiteral("IdNum"), visit);
    h.request.insert(QStringLiteral("RequestingNurse"), row.cell(ColRequestingNurse));
    QVariantMap& f = h.fill;
    f.insert(box("txtHospNo"), row.cell(ColHospNum));
    f.insert(box("txtSname"), row.cell(ColLastName));
    f.insert(box("txtFname"), row.cell(ColFirstName));
    f.insert(box("txtMname"), row.cell(ColMiddleName));
    f.insert(box("txtBirth"), row.day(ColBirthDate));
    f.insert(box("txtAge"), row.cell(ColAge));
    f.insert(box("txtHouse"), row.cell(ColHouse));
    f.insert(box("txtBarangay"), row.cell(ColBarangay));
    f.insert(box("txtTown"), townAndProvince(row.cell(ColTown), row.cell(ColProvince)));
    f.insert(box("txtAccountName"), found.accountDisplay);
    f.insert(box("txtFileNumber"), found.fileNumber);
    f.insert(box("txtPhilhealth"), found.philHealth);
    // The remarks go into the last values for both forms, so they are set after the patient's
    // boxes.
    h.last.insert(QStringLiteral("NursingRemarks"), row.cell(ColRemarks));

    // The in-patient branch returns at its end; what follows it is for out-patients alone. Values
    // common to both forms belong above this line.
    if (row.isInPatient()) {
        h.form = QStringLiteral("frmInPatient");
        h.request.insert(QStringLiteral("ItemID"), row.cell(ColItemID));
        h.request.insert(QStringLiteral("WardRequestNum"), row.cell(ColRequestNum));
        f.insert(box("txtAdmNo"), visit);
        f.insert(box("txtRoomNo"), row.cell(ColRoom));
        f.insert(box("txtAdmDate"), row.day(ColAdmDate));
        f.insert(box("lblItemID"), row.cell(ColItemID));
        fillSexAndCivil(row, f, false);
        h.last.insert(QStringLiteral("RoomClassID"), found.roomClass);
        // These boxes hold what identifies the patient and the stay. The account name, file number
        // and PhilHealth boxes are filled too but stay unlocked.
        h.locked = QStringList{"txtHospNo", "txtAdmNo",   "txtSname", "txtFname",    "txtMname", "txtRoomNo",
                               "txtAdmDate", "txtBirth", "txtAge",   "txtHouse", "txtBarangay", "txtTown"};
        return h;
    }
    h.form = QStringLiteral("frmOutPatient");
    h.request.insert(QStringLiteral("HospNum"), row.cell(ColHospNum));
    f.insert(box("txtOPDNo"), visit);
    f.insert(box("txtRoomNo"), QStringLiteral("OPD"));
    f.insert(box("txtAccountNum"), found.accountNum);
    f.insert(box("txtAccount"), found.accountCompany);
    f.insert(box("lblAccountName"), found.accountCompany);
    fillSexAndCivil(row, f, true);
    // The gender is read back from the map, so fillSexAndCivil has to run first. Age 34 with sex
    // "M" gives "34/Male".
    const QString gender = f.value(box("txtGender")).toString();
    f.insert(box("txtAgeSex"), row.cell(ColAge) + QStringLiteral("/") + gender);
    f.insert(box("txtAddress"), addressLine(row.cell(ColHouse), row.cell(ColBarangay),
                                            townAndProvince(row.cell(ColTown), row.cell(ColProvince))));
    h.last.insert(QStringLiteral("Account"), QString());
    h.last.insert(QStringLiteral("CashRequest"), false);
    // NursingRequest is already in the request values, which go in before the form loads. Here it
    // is set again after the load and the fills, together with an empty account and CashRequest
    // off.
    h.last.insert(QStringLiteral("NursingRequest"), true);
    h.locked = QStringList{"txtHospNo", "txtOPDNo", "txtSname", "txtFname",    "txtMname", "txtRoomNo",
                           "txtBirth",  "txtAge",   "txtHouse", "txtBarangay", "txtTown"};
    return h;
}

QString wardReasonOf(db::Database& d, const QueueRow& row)
{
    const db::Result r = d.query(kWardReason, {row.cell(ColRequestNum).trimmed(), row.cell(ColIdNum).trimmed(),
                                               row.cell(ColItemID).trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("Reason"));
}

std::optional<QString> reasonRefusal(db::Database& d, const QueueRow& row, const Session& s)
{
    // The site is tested first, so other sites are spared the query.
    if (s.gSiteCode != QLatin1String(kReasonSite))
        return std::nullopt;
    // The reason is trimmed before it is measured: " x " counts as one character and is refused,
    // while "CT" has two and passes.
    if (wardReasonOf(d, row).trimmed().size() > 1)
        return std::nullopt;
    return QStringLiteral("No chief complaint or purpose of request is indicated.  Interpretations can be entered"
                          " only after this information is provided in the request.");
}

std::optional<CreditMemoInTheWay> creditMemoInTheWay(const QueueRow& row, const Session& s)
{
    // Stops at the first credit memo. If several are waiting, the next one shows up when the row
    // is tried again after the first was recognized.
    for (const db::Row& line : requests::waitingRequestLines(true, row.cell(ColIdNum), s)) {
        if (line.text(QStringLiteral("Code")).trimmed() != QLatin1String(kCreditMemoItem))
            continue;
        const QString memo = line.text(QStringLiteral("RequestNum")).trimmed();
        return CreditMemoInTheWay{
            memo, QStringLiteral("A credit memo (request %1) waits among this patient's requests and cannot be "
                                 "charged. Choose it and press \"Recognize Credit Memo\" first, then process the "
                                 "other requests.")
                      .arg(memo)};
    }
    return std::nullopt;
}

// The reason is checked before any row is taken, then the ward's rows are taken, the procedure
// runs and the transaction commits. The outcome comes from the procedure's own count, not from the
// status the queue row showed, because the row may be out of date.
HandlingOutcome revokeWardRequest(db::Database& d, const QueueRow& row, const QString& reason, const Actor& who)
{
    const QString why = reason.trimmed();
    if (why.isEmpty())
        throw db::RefusalError(QStringLiteral("Please type a valid reason."));
    const QString appended = QStringLiteral("Revoke Reason: ") + why;
    // The ward writes the request and its log book entry too: both are
    // taken before the writer lock, so that while the ward holds one the
    // revocation waits holding nothing, and says which. A request no longer
    // waiting is not among them; the update then changes nothing.
    const QVariantList key = keyOf(row);
    const QString requestNum = row.cell(ColRequestNum).trimmed();
    const QList<requests::HospitalRows> wardRows{
        {QStringLiteral("STATION..tbNurseCommunicationFile"),
         QStringLiteral("IDNum = ? AND ItemID = ? AND RequestNum = ? AND ProcessDate IS NULL"
                        " AND COALESCE(RECORDSTATUS, '') <> 'R'"),
         key, QStringLiteral("the ward's request %1 (%2)").arg(requestNum, row.cell(ColItemID).trimmed()),
         QStringLiteral("the ward or at another workstation")},
        {QStringLiteral("STATION..tbNurseLogBook"), QStringLiteral("IDNum = ? AND ItemID = ? AND RequestNum = ?"), key,
         QStringLiteral("the ward's log book entry of request %1").arg(requestNum), QStringLiteral("the ward")},
    };
    db::Transaction tx(d, db::Writers::Rows, db::Failures::FailTheSave,
                       requests::accountRowsFirst(d, {row.cell(ColIdNum)}, {}, QStringLiteral("the revocation waits"),
                                                  QStringLiteral("Revoke it again"), wardRows));
    // The procedure takes its values by position: employee, approver, reason, then visit, item and
    // request. The approver is passed even when it is empty.
    const db::Result r = d.call(kRevoke, QVariantList{who.employee, who.approver, appended} + key);
    tx.commit();
    // A count of 0 means that the request was no longer waiting. That is an ordinary outcome for
    // the caller to report, not an exception.
    return r.first().toLongLong(QStringLiteral("Changed")) == 0 ? HandlingOutcome::NotWaiting : HandlingOutcome::Done;
}

HandlingOutcome recognizeCreditMemo(db::Database& d, const QueueRow& row, const Actor& who)
{
    // Checked before the transaction starts, so a wrong row locks nothing.
    if (!row.isCreditMemo())
        throw db::RefusalError(QStringLiteral("Only a credit-memo request can be recognized."));
    // The ward's request, which the ward writes too, is taken before the
    // writer lock (see revokeWardRequest).
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable,
                       requests::accountRowsFirst(d, {row.cell(ColIdNum)}, {}, QStringLiteral("the recognition waits"),
                                                  QStringLiteral("Recognize it again"),
                                                  requests::wardRequestRows(row.cell(ColIdNum),
                                                                            {{row.cell(ColItemID),
                                                                              row.cell(ColRevenueID),
                                                                              row.cell(ColRequestNum)}})));
    // The request's own section, also in all-sections mode.
    try {
        d.call(kInNurseUpdate, {row.cell(ColHospNum).trimmed(), row.cell(ColIdNum).trimmed(),
                                row.cell(ColItemID).trimmed(), row.cell(ColRevenueID).trimmed(),
                                row.cell(ColRequestNum).trimmed()});
    } catch (const db::RefusalError&) {
        // A refusal by the procedure is taken to mean that the request is no longer waiting. The
        // function leaves without committing and before kCreditMemoBy runs, so nobody is recorded
        // as having recognized it. Other database errors pass through to the caller.
        return HandlingOutcome::NotWaiting;
    }
    // Runs in the same transaction as the update above, so the closed request and the name of who
    // recognized it are committed together.
    d.call(kCreditMemoBy, QVariantList{who.employee, who.approver} + keyOf(row));
    tx.commit();
    return HandlingOutcome::Done;
}

QString revokePhrase(const QueueRow& row, const Actor& who)
{
    // Request 1024 of visit 5567 gives "Revoke Nurse Request 1024 IDNUM:5567; ", and an approver
    // A7 adds "APPROVED BY:A7; ". The two-argument arg() replaces both places in one pass, so a
    // percent sign inside a value is not taken for a place.
    QString phrase = QStringLiteral("Revoke Nurse Request %1 IDNUM:%2; ")
                         .arg(row.cell(ColRequestNum).trimmed(), row.cell(ColIdNum).trimmed());
    if (!who.approver.isEmpty())
        phrase += QStringLiteral("APPROVED BY:%1; ").arg(who.approver);
    return phrase;
}

QString creditMemoPhrase(const QueueRow& row, const Actor& who)
{
    QString phrase = QStringLiteral("Recognize Credit Memo %1 IDNUM:%2; ")
                         .arg(row.cell(ColRequestNum).trimmed(), row.cell(ColIdNum).trimmed());
    if (!who.approver.isEmpty())
        phrase += QStringLiteral("APPROVED BY:%1; ").arg(who.approver);
    return phrase;
}

std::optional<QVariantList> requestFormValues(const QueueRow& row, const Session& s)
{
    // Both numbers have to be present, although just the visit number is among the values
    // returned; the request number serves as a check that the row is a real request.
    if (row.cell(ColIdNum).trimmed().isEmpty() || row.cell(ColRequestNum).trimmed().isEmpty())
        return std::nullopt;
    // The receiver reads these by position, so a value added or moved here shifts the ones after
    // it.
    return QVariantList{s.gHospitalName,         s.gHospitalAddress,           s.gHospitalTitle,
                        row.cell(ColRevenueID).trimmed(), row.cell(ColIdNum).trimmed(), row.cell(ColStation)};
}

std::optional<QVariantMap> requestFormByNumberValues(const QString& requestNum, const Session& s)
{
    if (requestNum.trimmed().isEmpty())
        return std::nullopt;
    // Here the department is the session's current section, whereas requestFormValues takes the
    // revenue id from the row.
    return QVariantMap{{QStringLiteral("HOSPNAME"), s.gHospitalName},
                       {QStringLiteral("HOSPADDRESS"), s.gHospitalAddress},
                       {QStringLiteral("HOSPTITLE"), s.gHospitalTitle},
                       {QStringLiteral("REQUESTNUM"), requestNum.trimmed()},
                       {QStringLiteral("DEPARTMENTID"), s.gSectionRevenueId}};
}

int updateChiefComplaint(db::Database& d, const QString& idNum, const QString& complaint)
{
    const QString visit = idNum.trimmed();
    // A blank complaint is passed on as empty text; there is no refusal as there is for a blank
    // revoke reason.
    return int(d.call(kChiefComplaint, {visit, complaint.trimmed()}).first().toLongLong(QStringLiteral("Changed")));
}

} // namespace talvir::ward
