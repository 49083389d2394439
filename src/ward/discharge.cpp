/*
 * Turns the discharge stored procedures into plain values, writes the clearance and opens the
 * ledger report. The loaders and the pending check take the section as an argument, while
 * clearForDischarge reads it from the session and repeats both the load and the check inside its
 * own transaction before it writes. Callers hand in the database, and failures travel up to them
 * as exceptions.
 */
#include "ward/discharge.h"
#include "cashier/ledger.h"
#include "common/businesslog.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include <QCoreApplication>

namespace talvir::ward {

namespace {

constexpr QLatin1String kLoadNotices("Radiology..spRadio_LoadDischargeNotice");
constexpr QLatin1String kCheckPending("LABORATORY..Lab_CheckWithPending");
constexpr QLatin1String kLoadNoticePatient("Radiology..spRadio_LoadDischargeNoticePatient");
constexpr QLatin1String kClear("Radiology..spRadio_ClearPatientForDischarge");

} // namespace

std::vector<DischargeNotice> loadDischargeNotices(db::Database& d, const QString& revenueId)
{
    std::vector<DischargeNotice> out;
    // The braces fill DischargeNotice by position. The first four fields are all strings, so a
    // swapped pair would still compile.
    for (const db::Row& r : d.call(kLoadNotices, {revenueId}))
        out.push_back({r.text("PatientName"), r.text("RoomID"), r.text("IdNum"), r.text("DischargeNurse"),
                       r.dateTime("NoticeDate"), r.dateTime("ClearDate")});
    return out;
}

bool hasPendingForDischarge(db::Database& d, const QString& idNum, const QString& revenueId)
{
    const db::Result r = d.call(kCheckPending, {idNum.trimmed(), revenueId});
    return !r.empty() && r.first().toDouble("Total") > 0;
}

QStringList clearanceCodes(const QString& sectionRevenueId)
{
    QStringList codes{QStringLiteral("XR"), QStringLiteral("CT"), QStringLiteral("US")};
    const QString own = sectionRevenueId.trimmed();
    // Section MR gives XR, CT, US, MR; section CT or a blank one gives just the first three, so no
    // code is checked or cleared twice.
    if (!own.isEmpty() && !codes.contains(own))
        codes << own;
    return codes;
}

std::optional<NoticePatient> loadNoticePatient(db::Database& d, const QString& idNum, const QString& revenueId)
{
    const db::Result rows = d.call(kLoadNoticePatient, {idNum, revenueId});
    if (rows.empty())
        return std::nullopt;
    // Only the first row is used, even if the procedure returns more.
    const db::Row& r = rows.first();
    NoticePatient p;
    p.lastName = r.text("LastName");
    p.firstName = r.text("FirstName");
    p.middleName = r.text("MiddleName");
    p.hospNum = r.text("HospNum");
    p.idNum = r.text("IdNum");
    p.doctor = r.text("Doctor");
    p.roomId = r.text("RoomID");
    p.dischargeNurse = r.text("DischargeNurse");
    p.remarks = r.text("Remarks");
    p.admDate = r.dateTime("AdmDate");
    p.noticeDate = r.dateTime("NoticeDate");
    p.orderedDate = r.dateTime("OrderedDate");
    p.clearedBy = r.text("UserID");
    p.clearDate = r.dateTime("ClearDate");
    p.clearRemarks = r.text("ClearRemarks");
    return p;
}

// Everything that can refuse runs before the first write, so both early returns leave with nothing
// to undo.
ClearanceOutcome clearForDischarge(db::Database& d, const QString& idNum, const QString& remark)
{
    ClearanceOutcome outcome;
    const QString admission = idNum.trimmed();
    const QString user = businessLogUser(LogUser::Approver);
    QString kept = remark;
    kept.replace(u'\'', u'`');
    // The checks and the writes see the same rows: a ward request that
    // arrives meanwhile either stops the clearance or comes after it.
    db::Transaction tx(d);
    // Read once, so that the test for an earlier clearance and the list of codes work on the same
    // section.
    const QString section = session().gSectionRevenueId;
    const auto earlier = loadNoticePatient(d, admission, section);
    if (earlier && earlier->cleared()) {
        outcome.alreadyCleared = true;
        return outcome;
    }
    const QStringList codes = clearanceCodes(section);
    // The first code with pending requests ends the check, so pendingSection names one section
    // even when several have some.
    for (const QString& code : codes)
        if (hasPendingForDischarge(d, admission, code)) {
            outcome.pendingSection = code;
            return outcome;
        }
    // One clearance per code, all with the same user and remark. A throw here or from the business
    // log skips commit().
    for (const QString& code : codes)
        d.call(kClear, {admission, code, user, kept});
    writeBusinessLog(d, BusinessAction::SaveClearanceOfPatient, LogUser::Approver, {admission});
    tx.commit();
    outcome.cleared = true;
    return outcome;
}

bool viewPatientLedger(db::Database& d, const QString& hospNum, const QString& idNum)
{
    const Session& s = session();
    const cashier::StatementOfAccount soa =
        cashier::statementOfAccount(d, QLatin1String(cashier::kHemodialysisCopy), hospNum.trimmed(), idNum);
    // The patient kind only with the patient found, as every other value.
    QString kind;
    if (soa.found) {
        bool numeric = false;
        // Only the success flag of the conversion matters: 10234 gives "I", ER10234 gives "O", and
        // so does a number too long for 64 bits.
        idNum.trimmed().toLongLong(&numeric);
        kind = numeric ? QStringLiteral("I") : QStringLiteral("O");
    }
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/PatientLedger.rpt");
    // The values carry no names, so their order is the contract with the report, and the empty
    // strings hold places that must not be closed up.
    if (!ModFunc::OpenReport(path, QStringLiteral("Radiology"),
                             {kind, idNum, s.gHospitalName, s.gHospitalAddress, QString(), soa.PatientName, QString(),
                              QString(), soa.AccountNum, soa.company, soa.HospNum, soa.AdmDate, soa.DcrDate,
                              soa.RoomID}))
        return false;
    ModFunc::ShowReport(false, QStringLiteral("Patient Ledger"), false, QString(), QString(), QString());
    return true;
}

QString pendingNoticeMessage()
{
    return QStringLiteral("Sorry, but you cannot clear patient with pending requests.\nPlease process the request/s "
                          "first.");
}

QString pendingClearanceMessage()
{
    return QStringLiteral("The patient still have pending requests. Please process the requests before clearing the "
                          "patient for discharge.");
}

} // namespace talvir::ward
