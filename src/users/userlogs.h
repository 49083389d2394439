#pragma once
#include "platform/db/row.h"
#include <QDate>
#include <QString>
#include <QStringList>

// The user-log viewer's searches over the log-in sessions and what it
// decides without widgets.
namespace talvir::users {

// The section argument of the searches: the communication sessions, every
// section, or the current section's revenue id.
QString logSectionArgument(bool communication, bool allSections, const QString& revenueId);

// A date box's text is a date written mm/dd/yyyy.
bool isLogDate(const QString& text);

// Mode '1': the sessions of the users the text names, begun within the two
// dates. Columns as the viewer lists them: 0 sequence, 1 employee code,
// 2 user id, 3 name, 4 log-in, 5 log-out, 6 activities (the communication
// layout: 3 log-in, 4 name).
db::Result searchSessions(const QString& userText, const QString& startDate, const QString& endDate,
                          const QString& section);
// Mode '2': whether the employee's session (user id and employee code from
// the list) still lies within the dates.
bool sessionListed(const QString& userId, const QString& startDate, const QString& endDate, const QString& employeeCode,
                   const QString& section);

// The second viewer's search: the sessions of the employee code (any when
// empty) and of the users the text names (any when empty), begun within the
// two days. Columns: 0 sequence, 1 user id, 2 name, 3 log-in, 4 log-out,
// 5 activities.
db::Result searchEmployeeSessions(const QString& employeeCode, const QString& userText, const QDate& from,
                                  const QDate& to);
// One session by its sequence: UserID, Name, LoginDate, LogoutDate, Remarks.
db::Result sessionDetails(const QString& sequence);

// The type-ahead of the user box after a key: which list row to select.
struct TypeAhead {
    enum Kind { Keep, FirstRow, Row } kind = Keep;
    int row = -1; // index into the rows given, for Row
};
// rows: column 1 of the list's data rows, in order. boxText: the box before
// the key; keyAscii: the key as filtered (letters in capitals).
TypeAhead typeAheadFor(const QStringList& rows, const QString& boxText, int keyAscii);

// The characters the user box accepts besides Backspace, Tab, Enter and Esc.
QString userBoxCharacters();

} // namespace talvir::users
