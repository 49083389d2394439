#pragma once
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

// Discharge notices and their clearance, without windows: the section's
// notices, the pending check that stops a clearance, the notice of one
// admission, and the clearance itself.
namespace talvir::ward {

struct DischargeNotice {
    QString patientName;
    QString roomId;
    QString idNum; // the admission number
    QString dischargeNurse;
    QDateTime noticeDate; // invalid when the ward gave none
    QDateTime clearDate;  // invalid while the section has not cleared the patient
    bool cleared() const { return clearDate.isValid(); }
};

// The open discharge notices, each with the section's clearance.
std::vector<DischargeNotice> loadDischargeNotices(db::Database& d, const QString& revenueId);

// The admission has requests of the section waiting for a result, or ward
// requests of the section waiting to be processed. No answer counts as none.
bool hasPendingForDischarge(db::Database& d, const QString& idNum, const QString& revenueId);

// The codes a clearance is checked and written for, in order: X-ray, CT and
// ultrasound, whatever the current section (every section clears the
// patient for the department), then the current section's own when it is
// another one, so that its notice shows the clearance it wrote.
QStringList clearanceCodes(const QString& sectionRevenueId);

struct NoticePatient {
    QString lastName, firstName, middleName, hospNum, idNum, doctor, roomId, dischargeNurse, remarks;
    QDateTime admDate, noticeDate, orderedDate;
    QString clearedBy; // UserID of the clearance, empty while not cleared
    QDateTime clearDate;
    QString clearRemarks;
    bool cleared() const { return clearDate.isValid(); }
};

// The notice of the admission with the section's clearance; nullopt when
// the ward sent none.
std::optional<NoticePatient> loadNoticePatient(db::Database& d, const QString& idNum, const QString& revenueId);

struct ClearanceOutcome {
    bool cleared = false;
    QString pendingSection; // the code that still has pending requests
    bool alreadyCleared = false;
};

// Clears the admission for discharge for every code of clearanceCodes() of
// the current section: refused (nothing written) while any of those
// sections has pending requests or when the current section cleared the
// patient before; otherwise the clearances and the business log are written in one
// transaction, under the approver's or the logged-in user's code. An
// apostrophe of the remark is kept as a backquote, as the stored remarks have
// it. Database failures throw and leave nothing written.
ClearanceOutcome clearForDischarge(db::Database& d, const QString& idNum, const QString& remark);

// The patient ledger of the visit (hospital and admission number):
// PatientLedger.rpt with the patient's statement-of-account row, every
// radiology line charged to the visit by section, shown in the common report
// window captioned "Patient Ledger". A visit without that row still shows,
// its patient values and kind empty. False when the report could not be
// opened (the runner said why).
bool viewPatientLedger(db::Database& d, const QString& hospNum, const QString& idNum);

// Messages the clerk reads.
QString pendingNoticeMessage();    // the notice list's refusal
QString pendingClearanceMessage(); // the clearance's refusal

} // namespace talvir::ward
