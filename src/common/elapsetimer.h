#pragma once
#include <QDateTime>
#include <QString>

namespace talvir {

// The time since a start moment, as text in one of four display modes:
// 1 the seconds past the minute ("05"), 2 the whole minutes ("62"; exactly
// 60 shows "00"), 3 the whole hours, 4 the whole span ("07", "2 min 05",
// "1 hr 2 min 05"). Any other mode gives the empty text.
class ElapseTimer {
  public:
    QString Elapsed(const QDateTime& tmrStartTime, int timeDisPlay) const;
    // The same for a span of seconds already known.
    static QString formatElapsed(qint64 seconds, int timeDisPlay);
};

} // namespace talvir
