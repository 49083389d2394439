#pragma once
#include "platform/settings/setting.h"
#include <QString>

// The exams whose requests open the congenital anomaly scan form whatever
// their result format: one workstation setting (codes separated by commas),
// read by the worklist's Templates button and by the older worklist's
// dispatcher alike.
namespace talvir::forms {

extern const settings::Setting<QString> congenitalExamCodes; // "154,140"

// Whether the request's exam code is one of them (compared as numbers, as
// the exam codes are read from the worklist).
bool opensCongenitalScan(const QString& itemCode);

} // namespace talvir::forms
