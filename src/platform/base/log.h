#pragma once
#include <QString>

namespace talvir::log {

// The program's log file: every error shown to a user, with its technical
// text (the driver's message, the statement). It lives in the data folder
// (talvir.log) and only its owner can read it. Bound values never reach it.
QString file();
// Points the log elsewhere (the program sets it once at start-up).
void setFile(const QString& path);
// Appends one entry; a log that cannot be written is skipped silently, as
// the error it records has been shown already.
void append(const QString& sentence, const QString& details);

} // namespace talvir::log
