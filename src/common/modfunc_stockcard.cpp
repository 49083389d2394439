#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <stdexcept>

namespace talvir {

namespace {

using Values = std::vector<std::optional<QVariant>>;
const std::optional<QVariant> kOmitted;
// An empty text, as passed: a position that holds no text, not an omitted one.
const QString kEmpty = QStringLiteral("");

suite::clsDrug& stockCard()
{
    auto& card = session().gDrugStockCard;
    if (!card)
        throw std::runtime_error("The stock card component was not created at start-up.");
    return *card;
}

QString postingTime(const QDateTime& at)
{
    return text::formatDate(at, QStringLiteral("MM/dd/yyyy hh:mm"));
}

QString loggedInEmployee()
{
    const auto& user = session().gCurrentUser;
    return user ? user->employeecode() : QString();
}

// The employee an issue is posted under: the confirming approver while
// log-in confirmation is on, else the logged-in user.
QString issuingEmployee()
{
    const Session& s = session();
    return s.gLoginID ? s.gApproverCode : loggedInEmployee();
}

// Positions 1 to 17, which every line of the family fills alike but for the
// date and the employee.
Values commonPositions(const QString& stockKind, const QString& hospNum, const QString& idNum, const QString& item,
                       const QString& when, const QString& refNum, double quantity, double amount,
                       const QString& employee, const QString& requester, const QString& location, const QString& room)
{
    return {hospNum,
            idNum,
            item,
            when,
            refNum,
            quantity,
            QVariant(qint16(0)),
            amount,
            employee,
            QStringLiteral("PRN"),
            requester,
            location,
            kEmpty,
            room,
            QVariant(qint16(0)),
            stockKind,
            stockKind};
}

QDateTime serverTime()
{
    return userDb().serverNow();
}

} // namespace

namespace ModFunc {

void AppendDrugStockCard(const QString& stockKind, const QString& hospNum, const QString& idNum, const QString& item,
                         const QString& refNum, double quantity, double amount, const QString& requester,
                         const QString& location, const QString& room)
{
    const QString when = postingTime(serverTime());
    Values v = commonPositions(stockKind, hospNum, idNum, item, when, refNum, quantity, amount, issuingEmployee(),
                               requester, location, room);
    v.push_back(kEmpty);              // 18: an issue
    v.insert(v.end(), 3, kOmitted);   // 19 to 21
    v.push_back(QStringLiteral("O")); // 22
    stockCard().Drug().AppendStockCard(v);
}

void AppendDrugStockCardReversal(const QString& stockKind, const QString& hospNum, const QString& idNum,
                                 const QString& item, const QString& refNum, double quantity, double amount,
                                 const QString& requester, const QString& location, const QString& room,
                                 const QString& extraText, double extraNumber)
{
    // A return is posted at the server's time, the time of record of every
    // line of the card, under the logged-in user.
    const QString when = postingTime(serverTime());
    Values v = commonPositions(stockKind, hospNum, idNum, item, when, refNum, quantity, amount, loggedInEmployee(),
                               requester, location, room);
    v.push_back(QStringLiteral("*"));          // 18: a reversal
    v.insert(v.end(), 3, kOmitted);            // 19 to 21
    v.push_back(extraText);                    // 22
    v.insert(v.end(), 8, kOmitted);            // 23 to 30
    v.push_back(QString::number(extraNumber)); // 31
    stockCard().Drug().AppendStockCard(v);
}

} // namespace ModFunc

void clsFunction::Save_StockPharmaCSRItem(const QString& hospNum, const QString& idNum, const QString& item,
                                          const QString& refNum, double quantity, double amount,
                                          const QString& requester, const QString& location, const QString& room,
                                          const QString& requestNum, const QString& revenueId)
{
    const QString when = postingTime(serverTime());
    Values v = commonPositions(QStringLiteral("CS"), hospNum, idNum, item, when, refNum, quantity, amount,
                               issuingEmployee(), requester, location, room);
    v.push_back(revenueId);         // 18
    v.insert(v.end(), 2, kOmitted); // 19, 20
    v.push_back(requestNum);        // 21
    stockCard().Drug().AppendStockCard(v);
}

} // namespace talvir
