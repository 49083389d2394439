#pragma once
#include "forms/formdescription.h"
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The one packing rule of the forms' check groups: a group of check boxes
// travels as one text value, each box's state in part order ("0" clear,
// "1" ticked, "2" greyed) joined by "|", no bar at either end. Unpacking
// takes what the text names and leaves the rest: a missing part, or a part
// whose number is no state, leaves its box as it is; a part without a
// leading number clears its box. No text raises an error. A group kept
// without bars (an empty separator) has one character per box.
namespace talvir::forms {

QString packChecks(const QList<int>& states, const QString& separator = QStringLiteral("|"));

// The state each of the count parts names; none where the part is missing
// or names no state.
QList<std::optional<int>> unpackChecks(const QString& packed, int count,
                                       const QString& separator = QStringLiteral("|"));

// The values a save stores: the entry's own values, with the boxes of each
// packed group replaced by the group's text.
QMap<int, QString> packedValues(const FormDescription& form, const QMap<int, QString>& entered);

// The values a window shows: the stored ones, with each packed group's
// boxes set where its text names a state.
QMap<int, QString> unpackedValues(const FormDescription& form, const QMap<int, QString>& stored);

} // namespace talvir::forms
