/*
 * Turns a doctor's code into that doctor's name with a single read, and throws when no row
 * answers.
 */
#include "server/doctorfee.h"
#include "platform/db/dberror.h"

namespace talvir::server {

FeeDoctor feeDoctor(db::Database& d, const QString& dept, const QString& doctor)
{
    const db::Result name = d.query(
        QStringLiteral("SELECT LastName, FirstName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {doctor.trimmed()});
    // The department is not checked here, it only fills the refusal's text: whether the line is a
    // fee is for the caller to settle.
    if (name.empty())
        throw db::RefusalError(
            QStringLiteral("A doctor's fee (%1) cannot be charged to %2: it is not a doctor. Nothing was written.")
                .arg(dept.trimmed(), doctor.trimmed()));
    return {name.first().text(QStringLiteral("LastName")), name.first().text(QStringLiteral("FirstName"))};
}

} // namespace talvir::server
