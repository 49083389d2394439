#pragma once
#include <QString>

namespace talvir {

// The town and province as every screen and list shows them ("PASIG, METRO
// MANILA"): each part without the blanks its column pads it with, and a part
// the row lacks left out with its comma, so that a town without a province
// shows "MARIKINA" and a patient with no address nothing, never "," or
// "MARIKINA,". The server's address rows are made with it too, so that a
// box, a list and a picked address read alike.
inline QString townAndProvince(const QString& town, const QString& province)
{
    const QString t = town.trimmed(), p = province.trimmed();
    return t.isEmpty() || p.isEmpty() ? t + p : t + QStringLiteral(", ") + p;
}

// A patient's address on one line, as every box and paper shows it: the
// house and street, the barangay and the town (townAndProvince's text), each
// without its padding and a part the patient lacks left out with its blank,
// so that an empty barangay leaves no two blanks together and no part a
// blank at either end. The server's address columns are made alike.
inline QString addressLine(const QString& house, const QString& barangay, const QString& town)
{
    QString line;
    for (const QString& part : {house.trimmed(), barangay.trimmed(), town.trimmed()})
        if (!part.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + part;
    return line;
}

// addressLine(house, barangay, townAndProvince(town, province)) made by a
// statement, from the columns of the patient's row aliased `m` (fixed text,
// never input).
inline QString addressLineSql(const QString& m)
{
    return QStringLiteral("TRIM(COALESCE(NULLIF(TRIM(%1.HouseStreet), '') || ' ', '') ||"
                          " COALESCE(NULLIF(TRIM(%1.Barangay), '') || ' ', '') || COALESCE(TRIM(%1.Town), '') ||"
                          " CASE WHEN NULLIF(TRIM(%1.Town), '') IS NOT NULL AND NULLIF(TRIM(%1.Province), '') IS NOT"
                          " NULL THEN ', ' ELSE '' END || COALESCE(TRIM(%1.Province), ''))")
        .arg(m);
}

} // namespace talvir
