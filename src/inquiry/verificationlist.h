#pragma once
#include "resultentry/resultrepository.h"
#include "resultentry/verificationflow.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// The verifier's list of results, without widgets: the results of the
// current section that wait for the verifier (those the verifier's doctor
// record is the radiologist of) or that the verifier verified, and the
// verification of one of them through the result core.
namespace talvir::inquiry {

// The section number the list serves: CT scan "1", X-ray "2", ultrasound
// "3"; nothing for the other sections.
std::optional<QString> verificationSectionNumber(const QString& sectionCode);

// One listed result, in the list's twenty columns.
struct VerificationRow {
    QString hospNum, requestNum, lastName, firstName, middleName;
    QString examCode, exam; // "Test Taken" shows them joined by " - "
    QString idNum;
    QDateTime transDate;
    QString films, room, doctor, sex;
    QDate birthDate;
    QString civilStatus, age;
    QDateTime admDate, verifyDate, resultDate;
    QString radiologist;
};

// The list: the last name's first letters (as typed), the verifier's
// employee code, the verified results or the waiting ones. Throws on a
// database failure.
QList<VerificationRow> readVerificationList(db::Database& d, const QString& sectionNumber, const QString& lastName,
                                            const QString& verifierId, bool verified);

// The values of a saved result written back unchanged, for a verification
// that changes nothing of the text.
resultentry::ResultValues unchangedValues(const resultentry::OpenedRequest& opened, const QString& sectionCode,
                                          const QString& user);

// Verifies the opened request's result for the verifier whose identity was
// proven: the verify right and the section's radiologist-only rule are judged
// on that verifier inside the save, the result must be as the dialog read it
// (`opened.stamp`), and the status, verify date, version, verifier columns
// and the business log line (the workstation's user's, `user`, naming the
// verifier as such after " ;VERIFIER:") are written in one
// transaction. Throws resultentry::ResultSaveRefused (the sentence says why)
// or db::DbError; nothing is written then.
resultentry::SaveOutcome verifyListedResult(db::Database& d, const resultentry::OpenedRequest& opened,
                                            const QString& sectionCode, const QString& verifierId,
                                            const resultentry::SectionResultRules& rules, const QString& user);

} // namespace talvir::inquiry
