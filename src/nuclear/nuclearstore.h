#pragma once
#include "nuclear/nuclearform.h"
#include "platform/base/failure.h"
#include "resultentry/resultrepository.h"
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <optional>

namespace talvir::db {
class Database;
}

// The widget-free side of the nuclear result forms: a request opened for a
// form, the save, the revoke. The section's result row of the result core
// (NUCLEAR..tbNucLogBook, with the study's case number) is written by the
// core's save; the form's own values go to its result table
// (NUCLEAR..tbNucResult or NUCLEAR..tbNucRadioResult), only its own columns.
// A save and a revoke are one transaction each, with the ward's rows and the
// business log line.
namespace talvir::nuclear {

// The request as the forms' header shows it.
struct NuclearRequest {
    QString requestNum; // as handed over
    QString lastName, firstName, middleName, company, address, sex;
    QDate birthDate;
    QDateTime transDate;
    QString hospNum, idNum, roomId;
    QString attendingCode, attendingName, cardiologistCode, cardiologist;
    QString requestDocCode, requestDocName;
    QString itemId, nucExam, patientType, refNum, nurseRequestNum, revenueId;
    bool resultStands = false; // a saved result that was not revoked
};

struct OpenedNuclear {
    std::optional<NuclearRequest> request; // none: the request is unknown
    std::optional<resultentry::OpenedRequest> core;
    // This form's saved values by column (only while a result stands).
    std::optional<QMap<QString, QString>> saved;
    QDateTime resultDate; // of the standing result
};

// The patient's name as the header shows it: "LAST, FIRST MIDDLE", each
// part only when the record has it.
QString headerName(const NuclearRequest& r);
// The procedure line: the exam's code and name.
QString procedureCaption(const NuclearRequest& r);

OpenedNuclear openNuclear(db::Database& d, const NuclearForm& form, const QString& requestNum);

// What a save sends: the form's boxes by column, the NM No., the day the
// result date picker shows, the acting user.
struct NuclearEntry {
    QMap<QString, QString> values;
    QString caseNumber;
    QDate resultDay;
    QString user;
};

// A save refused before anything was written: the sentence is for the user.
class NuclearRefused : public Failure {
  public:
    explicit NuclearRefused(const QString& sentence) : Failure(sentence) {}
    const QString& sentence() const { return technical(); }
};
// The NM No. is held by another standing result.
class CaseNumberTaken : public NuclearRefused {
  public:
    using NuclearRefused::NuclearRefused;
};

// Whether another standing result holds the case number.
bool caseNumberTaken(db::Database& d, const QString& caseNumber, const QString& requestNum);

struct NuclearSaved {
    resultentry::ResultStamp stamp;
    QDateTime resultDate;
};
// Saves in one transaction: the NM No. check (the request's own row does not
// count), the core's result row with the case number, the form's values,
// both ward rows, the business log line. Throws CaseNumberTaken,
// NuclearRefused, resultentry::ResultSaveRefused or db::DbError; nothing is
// written then.
NuclearSaved saveNuclear(db::Database& d, const NuclearForm& form, const OpenedNuclear& opened,
                         const NuclearEntry& entry);

// Revokes the standing result in one transaction: the log book's row keeps
// its case number marked revoked (the number may be used again), the ward
// rows of the request are marked revoked, the request waits for a result
// again, the business log line is written. False when no result stood.
// The approver is the administrator who confirmed the revoke, empty where
// the user holds "Cancel Result" (35).
bool revokeNuclear(db::Database& d, const OpenedNuclear& opened, const QString& approver);

} // namespace talvir::nuclear
