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

} // namespace talvir
