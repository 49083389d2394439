/*
 * Tells whether an admission is of type 9 and takes a patient's film file number from its key
 * through proposal to storage. The key chooses the series, and proposing and storing both trim it,
 * so padding cannot split them. The refusal check stands apart so that a form can ask it first;
 * storing asks it again.
 */
#include "requests/receivable.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"

namespace talvir::requests {

namespace {
constexpr QLatin1String kAdmissionType9(
    "SELECT COUNT(*) FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ? AND AdmissionTypeID = '9'");
const QString kNoFileNumber = QStringLiteral("No file number found!");
} // namespace

bool isAdmissionType9(db::Database& d, const QString& admNo, const QString& siteCode)
{
    // Both tests come before the query, so another site or a blank number costs no database call.
    if (siteCode.trimmed() != u"QRM" || admNo.trimmed().isEmpty())
        return false;
    return d.scalar(kAdmissionType9, {admNo.trimmed()}).toLongLong() > 0;
}

QString receivableFileNumberKey(const Session& s)
{
    return ModFunc::CheckSectionID(s.gCurrentExamId) ? QStringLiteral("XM") : s.gSectionRevenueId;
}

QString proposeReceivableFileNumber(db::Database& d, const QString& key)
{
    return StoredProcs::ProposedFileNumber(d, key.trimmed());
}

std::optional<QString> receivableFileNumberRefusal(const QString& number)
{
    if (number.trimmed().isEmpty())
        return kNoFileNumber;
    return std::nullopt;
}

QString storeReceivableFileNumber(db::Database& d, const QString& key, const QString& number, bool proposed,
                                  const FilePatient& patient)
{
    // Thrown before the transaction opens; a throw from the store below likewise never reaches the
    // commit.
    if (const auto refusal = receivableFileNumberRefusal(number))
        throw db::DbError(*refusal);
    db::Transaction tx(d);
    const QString stored = storeFileNumber(d, kReceivableRight, key.trimmed(), key.trimmed(), number, proposed, patient);
    tx.commit();
    return stored;
}

} // namespace talvir::requests
