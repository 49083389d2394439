/*
 * Searches the log-in sessions through one stored procedure and picks the list row that fits what
 * is typed in the user box. The first argument selects the procedure's mode. The order and number
 * of the remaining arguments differ between the functions here, so an argument list cannot be
 * carried over from one to another.
 */
#include "users/userlogs.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include <QDate>

namespace talvir::users {

namespace {
const QString kSearch = QStringLiteral("Radiology..sp_Radiology_Search_User");
} // namespace

QString logSectionArgument(bool communication, bool allSections, const QString& revenueId)
{
    // Tested first, so the communication sessions win when both flags are set.
    if (communication)
        return QStringLiteral("COMMU_MOD");
    if (allSections)
        return {};
    return revenueId;
}

bool isLogDate(const QString& text)
{
    // The calendar is checked as well as the pattern: 02/30/2024 is refused.
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy")).isValid();
}

db::Result searchSessions(const QString& userText, const QString& startDate, const QString& endDate,
                          const QString& section)
{
    return userDb().call(kSearch, {QStringLiteral("1"), userText.trimmed(), startDate, endDate, QString(), section});
}

bool sessionListed(const QString& userId, const QString& startDate, const QString& endDate, const QString& employeeCode,
                   const QString& section)
{
    return !userDb()
                .call(kSearch,
                      {QStringLiteral("2"), userId.trimmed(), startDate, endDate, employeeCode.trimmed(), section})
                .empty();
}

db::Result searchEmployeeSessions(const QString& employeeCode, const QString& userText, const QDate& from,
                                  const QDate& to)
{
    const QString format = QStringLiteral("MM/dd/yyyy");
    return userDb().call(kSearch, {QStringLiteral("1"), employeeCode.trimmed(), userText.trimmed(),
                                   from.toString(format), to.toString(format)});
}

db::Result sessionDetails(const QString& sequence)
{
    return userDb().call(kSearch, {QStringLiteral("2"), sequence.trimmed(), QString()});
}

TypeAhead typeAheadFor(const QStringList& rows, const QString& boxText, int keyAscii)
{
    const QChar key = QChar(char16_t(keyAscii));
    const bool typing = (key >= u'0' && key <= u'9') || ModFunc::IsAllLetters(QString(key)) || key == u'-' ||
                        key == u' ' || key == u'.' || key == u',';
    QString prefix;
    if (typing) {
        // The key is not in the box yet, so it is added here: box "SA" and key N search for "SAN",
        // and of the rows "REYES" and "SANTOS" the second is chosen, row 1.
        prefix = boxText + key;
    } else {
        // Other keys, such as Backspace, search with the box as it was before the key; with fewer
        // than two characters the first row is taken, or -1 when the list is empty.
        if (boxText.trimmed().size() < 2)
            return {TypeAhead::FirstRow, rows.isEmpty() ? -1 : 0};
        prefix = boxText;
    }
    // The rows are trimmed and put in capitals but the prefix is not, so the box text must already
    // be in capitals. The first match wins; without one the result is Keep.
    for (int i = 0; i < rows.size(); ++i)
        if (ModFunc::TrimUpper(rows[i]).startsWith(prefix))
            return {TypeAhead::Row, i};
    return {};
}

QString userBoxCharacters()
{
    return ModFunc::DigitChars() + ModFunc::LetterChars() + QStringLiteral(",.-/ ");
}

} // namespace talvir::users
