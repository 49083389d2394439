#pragma once
#include <QString>

namespace talvir::server {

// The SQL expression of a person's name "FIRST MIDDLE LAST" from the
// FirstName, MiddleName and LastName columns of the table under `alias`: a
// blank or missing part (no middle name) is left out and the others are
// joined by one blank, as joinName joins them in the program; "" when all are
// blank.
inline QString joinedNameSql(const QString& alias)
{
    return QStringLiteral("TRIM(COALESCE(NULLIF(TRIM(%1.FirstName), '') || ' ', '') ||"
                          " COALESCE(NULLIF(TRIM(%1.MiddleName), '') || ' ', '') || COALESCE(TRIM(%1.LastName), ''))")
        .arg(alias);
}

} // namespace talvir::server
