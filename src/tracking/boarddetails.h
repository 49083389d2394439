#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// What the status board and the out-patient printing screen record about a
// request besides its charge and result: the clinical details its request
// form prints, when its procedure was done, and why it has no result.
namespace talvir::tracking {

// The clinical details of a request form.
struct ClinicalDetails {
    QString media, creatinine, ekg, oximeter, particular, relevant, precaution, contactNum;
    bool operator==(const ClinicalDetails&) const = default;
};

// The details of a request: those saved for it, else those entered with it,
// else the patient's latest saved ones; an empty particular shows the visit's
// chief complaint and an empty relevant history the admission's brief
// history; the contact number falls back on the patient's telephone.
ClinicalDetails loadClinicalDetails(db::Database& d, const QString& requestNum, const QString& hospNum,
                                    const QString& idNum);
// Keeps the details for the request (RADIOLOGY..spRadio_RequestFormDiag).
void saveClinicalDetails(db::Database& d, const QString& requestNum, const QString& hospNum,
                         const ClinicalDetails& details, const QString& user);

// When a procedure started and ended.
struct ProcedureTimes {
    QDateTime start, end;
};
// The saved times of a request in a section (its number, "1" CT scan, "2"
// X-ray ...); nothing when none was saved. A missing start or end reads as
// invalid.
std::optional<ProcedureTimes> loadProcedureTimes(db::Database& d, const QString& requestNum,
                                                 const QString& sectionNumber);
// The refusal of times whose start lies after their end; nothing when they
// may be saved.
std::optional<QString> procedureTimesRefusal(const ProcedureTimes& t);
// Saves the times (seconds dropped) through
// Radiology..sp_saveDateandtimeofProcedure. Throws a Failure with the
// refusal's text for a start after the end, and the database's errors.
void saveProcedureTimes(db::Database& d, const QString& requestNum, const QString& sectionNumber,
                        const QString& hospNum, const ProcedureTimes& t);

// The reason a request item (slip and item id) of a section (its revenue id)
// has no result; empty when none was given or the item is not found.
QString loadCancelReason(db::Database& d, const QString& revenueId, const QString& refNum, const QString& itemId);
// Keeps the reason on the item; false when the section or the item is not found.
bool saveCancelReason(db::Database& d, const QString& revenueId, const QString& refNum, const QString& itemId,
                      const QString& reason);

} // namespace talvir::tracking
