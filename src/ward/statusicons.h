#pragma once
#include <QIcon>

namespace talvir::ward {

// The two status pictures of the discharge notices: "open" (not cleared)
// and "clear" (cleared).
QIcon noticeStatusIcon(bool cleared);

} // namespace talvir::ward
