#include "requests/chargeaccount.h"
#include "common/sections.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "server/accountbilling.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include <QDate>

namespace talvir::requests {

namespace {

// Each section's cash-basis flag of an admission, by the section's code.
struct SectionFlag {
    const char* sectionCode;
    const char* column;
};
constexpr SectionFlag kSectionFlags[] = {
    {"XRAY", "OkeyXRay"}, {"CTSCAN", "OkeyCT"},   {"ULTRA", "OkeyUltra"}, {"MRI", "OkeyMRI"},
    {"MAMMO", "OkeyMammo"}, {"OBULTRA", "OkeyOB"}, {"NUCLEAR", "OkeyNu"},
};

// The admission's billing, its late charges and its sections' flags in one
// read. Locked on a server, the admission's row and its flags' row are held
// against their writers (a bill, credit and collections) until the save
// ends: a bill still being written is waited for. SQLite's save holds the
// one writer's lock from its start, so no bill is written meanwhile.
QString accountSql(db::Backend backend, bool locked)
{
    const bool share = locked && backend == db::Backend::PostgreSQL;
    QString flags;
    for (const SectionFlag& f : kSectionFlags)
        flags += QStringLiteral(", x.%1").arg(QLatin1String(f.column));
    QString inner;
    for (const SectionFlag& f : kSectionFlags)
        inner += QStringLiteral(", %1").arg(QLatin1String(f.column));
    return QStringLiteral("SELECT p.BillingDate, p.Latecharges, x.IdNum AS FlagsRow%1"
                          " FROM PATIENT_DATA..tbPatient p LEFT JOIN"
                          " (SELECT IdNum%2 FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?%3) x ON x.IdNum = p.IdNum"
                          " WHERE p.IdNum = ?%4")
        .arg(flags, inner, share ? QStringLiteral(" FOR SHARE") : QString(),
             share ? QStringLiteral(" FOR SHARE OF p") : QString());
}

} // namespace

QString closedAccountMessage(const QString& billingDate)
{
    const QString closed = QStringLiteral("Cannot post charges. The patient's account has been already closed. Please "
                                          "contact billing for further instructions.");
    return closed + unreadableBillingDate(billingDate);
}

QString unreadableBillingDate(const QString& billingDate)
{
    const QString written = billingDate.trimmed();
    if (written.isEmpty() || text::parseDate(written).isValid())
        return {};
    return QStringLiteral(" The billing date on the account, \"%1\", is not a date the program can read.").arg(written);
}

QString accountBarMessage(AccountBar bar, const QString& billingDate, const QString& sectionCode)
{
    switch (bar) {
    case AccountBar::None:
        break;
    case AccountBar::Billed:
        return closedAccountMessage(billingDate);
    case AccountBar::LateChargesOff:
        return QStringLiteral("Patient`s account has already been closed.\r\nIf you have charges to make, pls. "
                              "notify the Credit/Collections for further instructions.");
    case AccountBar::NotBilledYet:
        return QStringLiteral("The patient's account is not billed yet: its charges are posted through In-Patient "
                              "Request Entry, not as late charges.");
    case AccountBar::CashBasis: {
        // Where a save reaches several sections, the clerk is told which one
        // is closed to him.
        const SectionInfo* section = sectionByCode(sectionCode.trimmed());
        return QStringLiteral("Cannot post charges because the patient has been placed under cash basis. If you "
                              "want to post charges, please contact the credit and collections officer.") +
               (section ? QStringLiteral(" Section under cash basis: %1.").arg(QLatin1String(section->caption))
                        : QString());
    }
    }
    return {};
}

QString billingDateOf(const db::Row& admission)
{
    // As written: a date the reader cannot take closes the account, and the
    // clerk is told what it holds.
    return admission.text(QStringLiteral("BillingDate")).trimmed();
}

bool opensLateCharges(const db::Row& admission)
{
    return server::opensLateCharges(admission.value(QStringLiteral("Latecharges")));
}

bool isClosedAccount(ChargeRoad road, const QString& billingDate, const QDate& today)
{
    // Billing's "not billed" 01/01/1900 is no bill on any road, as the
    // cancellation reads it.
    if (!server::billingDateMeansBilled(billingDate))
        return false;
    if (road == ChargeRoad::Entry)
        return StoredProcs::IsAccountClosedOn(billingDate, today);
    const QDateTime billed = text::parseDate(billingDate);
    return !billed.isValid() || billed.date() == today;
}

AccountVerdict judgeAccount(const AccountFacts& facts, ChargeRoad road, const QStringList& sectionCodes,
                            const QDate& today)
{
    AccountVerdict v;
    if (!facts.admission)
        return v;
    v.billingDate = facts.billingDate;
    if (isClosedAccount(road, facts.billingDate, today)) {
        v.bar = AccountBar::Billed;
        return v;
    }
    if (road == ChargeRoad::LateCharges && !facts.lateCharges) {
        // Late charges are charges after a bill: an account billing has not
        // billed (no date, or its "not billed" 01/01/1900, whatever the
        // switch holds) is told so, as request entry and the cancellation
        // read it, not that it was closed.
        v.bar = server::billingDateMeansBilled(facts.billingDate) ? AccountBar::LateChargesOff
                                                                  : AccountBar::NotBilledYet;
        return v;
    }
    // Cash basis closes every road into the section, late charges too: the
    // flag says whether the section may post charges to the account at all.
    for (const QString& code : sectionCodes)
        if (!facts.sectionMayCharge.value(code.trimmed(), false)) {
            v.bar = AccountBar::CashBasis;
            v.sectionCode = code.trimmed();
            return v;
        }
    return v;
}

AccountFacts readAccount(db::Database& d, const QString& visitNo, bool locked)
{
    const QString visit = visitNo.trimmed();
    AccountFacts facts;
    const db::Result r = d.query(accountSql(d.backend(), locked), {visit, visit});
    if (r.empty())
        return facts;
    const db::Row& row = r.first();
    facts.admission = true;
    facts.billingDate = billingDateOf(row);
    facts.lateCharges = opensLateCharges(row);
    // No flags' row: no section may charge the account; an empty flag
    // neither.
    if (!row.isNull(QStringLiteral("FlagsRow")))
        for (const SectionFlag& f : kSectionFlags)
            facts.sectionMayCharge.insert(QLatin1String(f.sectionCode), row.flag(QLatin1String(f.column)));
    return facts;
}

AccountVerdict accountBar(db::Database& d, const QString& visitNo, ChargeRoad road, const QStringList& sectionCodes)
{
    const AccountFacts facts = readAccount(d, visitNo, false);
    if (!facts.admission)
        return {};
    return judgeAccount(facts, road, sectionCodes, d.serverNow().date());
}

AccountVerdict visitLateChargesBar(db::Database& d, const QString& visitNo, bool locked)
{
    // Locked on a server as the admission's rows are: billing closing the
    // visit meanwhile is waited for, and judged once it commits.
    const bool share = locked && d.backend() == db::Backend::PostgreSQL;
    const db::Result r =
        d.query(QStringLiteral("SELECT Latecharges FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?%1")
                    .arg(share ? QStringLiteral(" FOR SHARE") : QString()),
                {visitNo.trimmed()});
    return !r.empty() && opensLateCharges(r.first()) ? AccountVerdict{}
                                                     : AccountVerdict{AccountBar::LateChargesOff, {}, {}};
}

void refuseClosedAccount(db::Database& d, const QString& visitNo, ChargeRoad road, const QStringList& sectionCodes)
{
    const AccountFacts facts = readAccount(d, visitNo, true);
    const AccountVerdict verdict = !facts.admission && road == ChargeRoad::LateCharges
                                       ? visitLateChargesBar(d, visitNo, true)
                                       : judgeAccount(facts, road, sectionCodes, d.serverNow().date());
    if (verdict.barred())
        throw db::RefusalError(verdict.message());
}

namespace {

// The account's turn among saves: a transaction lock of the server keyed by
// this class and the account's number, which a save takes (without waiting)
// with the account's rows, so that a save finding the rows held can tell
// another save of the account (the turn held too) from billing, which takes
// no turn. Its own class beside the counters' turns ("TALV") and the
// department's writer lock (one 64-bit key, a space of its own).
constexpr qint32 accountTurnClass = 0x54414C41; // "TALA"

struct HeldTable {
    AccountRow row;
    QLatin1String table;
};

constexpr HeldTable kHeldTables[] = {
    {AccountRow::Admission, QLatin1String("PATIENT_DATA..tbPatient")},
    {AccountRow::Flags, QLatin1String("PATIENT_DATA..tbPatient2")},
    {AccountRow::ReceivableNote, QLatin1String("BILLING..tbReceivableOtherInfo")},
    {AccountRow::Visit, QLatin1String("PATIENT_DATA..tbOutPatient")},
};

} // namespace

db::RowsFirst accountRowsFirst(db::Database& d, const QStringList& visitNos, AccountRows rows, const QString& waits,
                               const QString& again, const QList<HospitalRows>& others)
{
    db::RowsFirst first;
    // What the save takes, on every backend: the layer judges its writes
    // of the other systems' tables by them.
    for (const HeldTable& t : kHeldTables)
        if (rows.testFlag(t.row))
            first.tables << QString(t.table);
    for (const HospitalRows& o : others)
        if (!first.tables.contains(o.table, Qt::CaseInsensitive))
            first.tables << o.table;
    if (d.backend() != db::Backend::PostgreSQL || visitNos.isEmpty() || (!rows && others.isEmpty()))
        return first;
    QStringList visits;
    for (const QString& v : visitNos)
        visits << v.trimmed();
    const QString marks = QStringList(visits.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    // One statement takes every row it can, skipping a row another holds:
    // the rows that exist less those taken is what others hold (0: all
    // taken). An exclusive lock, so that saves of one account take turns and
    // a bill already waiting for the rows (queued on the row, which a
    // skipping locker does not pass) goes first.
    QStringList takes, exist, taken;
    QVariantList existParams;
    for (const HeldTable& t : kHeldTables) {
        if (!rows.testFlag(t.row))
            continue;
        const QString name = QStringLiteral("t%1").arg(takes.size());
        takes << QStringLiteral("%1 AS (SELECT 1 FROM %2 WHERE IdNum IN (%3) AND (SELECT ours FROM turn)"
                                " FOR NO KEY UPDATE SKIP LOCKED)")
                     .arg(name, t.table, marks);
        exist << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE IdNum IN (%2))").arg(t.table, marks);
        taken << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(name);
        first.params += QVariantList(visits.begin(), visits.end());
        existParams += QVariantList(visits.begin(), visits.end());
    }
    // The hospital's other rows: each group answers, after the sum and the
    // turn, how many of its rows it did not take, so that the words name
    // the rows held.
    QStringList shortOf;
    QVariantList shortParams;
    auto capitalized = [](QString t) {
        if (!t.isEmpty())
            t[0] = t[0].toUpper();
        return t;
    };
    for (const HospitalRows& o : others) {
        const QString name = QStringLiteral("t%1").arg(takes.size());
        const QString those = QStringLiteral("FROM %1 WHERE (%2)").arg(o.table, o.where);
        takes << QStringLiteral("%1 AS (SELECT 1 %2 AND (SELECT ours FROM turn) FOR NO KEY UPDATE SKIP LOCKED)")
                     .arg(name, those);
        exist << QStringLiteral("(SELECT COUNT(*) %1)").arg(those);
        taken << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(name);
        shortOf << QStringLiteral("(SELECT COUNT(*) %1) - (SELECT COUNT(*) FROM %2)").arg(those, name);
        first.params += o.params;
        existParams += o.params;
        shortParams += o.params;
        first.othersWaitingFor << QStringLiteral("%1 is being written by %2: %3 until it has finished.")
                                      .arg(capitalized(o.what), o.writer, waits);
        first.othersHeldAdvice << QStringLiteral("%1 is still being written by %2. %3 once it has finished.")
                                      .arg(capitalized(o.what), o.writer, again);
    }
    // The turn first, and the rows only with it: two saves of the account
    // arriving together never hold the rows one and the turn the other
    // (both would then let go, one of them to wait for billing it took the
    // other for).
    first.params = QVariantList(visits.begin(), visits.end()) + first.params;
    first.params += existParams;
    first.params += shortParams;
    const QString valuesList = QStringList(visits.size(), QStringLiteral("(?)")).join(QStringLiteral(", "));
    // Billing's note of an account it has none of yet, which billing may be
    // inserting itself, is inserted by the same statement before anything
    // else (RowsFirst::insertSql): the turn is tried only once the insert
    // is through, so that while it waits for billing's commit it holds
    // nothing, the account's turn neither, and the account's other saves
    // (which write no note) go by. Where billing holds its insert past the
    // connection's wait, the server's function answers false (its lock
    // wait caught there: no error in the server's log) and the rows count
    // as held by billing.
    // The note is looked for by its key first: an account's later saves (the
    // most of them) find it there and call no function, nor open the
    // subtransaction its exception block opens.
    const bool notes = rows.testFlag(AccountRow::ReceivableNote);
    QString noted, turnGate, notNoted;
    if (notes) {
        noted = QStringLiteral("noted AS (SELECT bool_and(CASE WHEN EXISTS (SELECT 1 FROM BILLING..tbReceivableOtherInfo"
                               " n WHERE n.IdNum = x.v::public.citext) THEN true ELSE BILLING..fnNoteAccountFirst(x.v)"
                               " END) AS ok FROM (VALUES %1) AS x(v)), ")
                    .arg(valuesList);
        turnGate = QStringLiteral(" WHERE (SELECT ok FROM noted)");
        notNoted = QStringLiteral(" + CASE WHEN (SELECT ok FROM noted) THEN 0 ELSE 1 END");
        first.params = QVariantList(visits.begin(), visits.end()) + QVariantList(visits.begin(), visits.end()) +
                       first.params.mid(visits.size());
        first.insertSql = noted;
    }
    first.ctes = QStringLiteral("%4turn AS (SELECT bool_and(pg_try_advisory_xact_lock(%1, hashtext(upper(v))))"
                                " AS ours FROM (VALUES %2) AS x(v)%5), %3")
                     .arg(QString::number(accountTurnClass), valuesList, takes.join(QStringLiteral(", ")), noted,
                          turnGate);
    QStringList columns{QStringLiteral("%1 - %2%3 AS c0")
                            .arg(exist.join(QStringLiteral(" + ")), taken.join(QStringLiteral(" - ")), notNoted),
                        QStringLiteral("(SELECT ours FROM turn) AS c1")};
    for (qsizetype g = 0; g < shortOf.size(); ++g)
        columns << QStringLiteral("%1 AS c%2").arg(shortOf[g]).arg(g + 2);
    first.columns = columns.join(QStringLiteral(", "));
    first.sql = QStringLiteral("WITH %1 SELECT %2").arg(first.ctes, first.columns);
    // Each account's turn in one order, so that two saves queuing for the
    // turns of the same accounts never hold one each.
    first.turnSql = QStringLiteral("SELECT pg_advisory_xact_lock(%1, k) FROM (SELECT DISTINCT hashtext(upper(v)) AS k"
                                   " FROM (VALUES %2) AS x(v) ORDER BY k OFFSET 0) AS o")
                        .arg(QString::number(accountTurnClass),
                             QStringList(visits.size(), QStringLiteral("(?)")).join(QStringLiteral(", ")));
    first.turnParams = QVariantList(visits.begin(), visits.end());
    first.waitingFor =
        QStringLiteral("Billing is writing this patient's account: %1 until it has finished.").arg(waits);
    first.heldAdvice = QStringLiteral("Billing is writing this patient's account and still holds it. %1 once billing "
                                      "has finished.")
                           .arg(again);
    first.waitingForSave = QStringLiteral("Another save of this patient's account is being written: %1 until it has "
                                          "finished.")
                               .arg(waits);
    first.heldAdviceSave = QStringLiteral("Another save of this patient's account is still being written. %1 in a "
                                          "moment.")
                               .arg(again);
    return first;
}

db::RowsFirst accountLockFirst(db::Database& d, const QString& visitNo, AccountRows rows,
                               const QList<HospitalRows>& others)
{
    return accountRowsFirst(d, {visitNo}, rows, QStringLiteral("the save waits"), QStringLiteral("Save again"),
                            others);
}

HospitalRows cashierCounterRows()
{
    return {QString(kCashierCounter), QStringLiteral("CounterKey = 1"), {},
            QStringLiteral("the counter of assessment and credit-memo numbers"), QStringLiteral("the cashier side")};
}

db::RowsFirst cashierCounterFirst(db::Database& d, const QString& waits, const QString& again)
{
    // The counter's turn is taken as an account's, keyed by the counter's
    // name, which no account's number can be.
    db::RowsFirst first =
        accountRowsFirst(d, {QString(kCashierCounter)}, {}, waits, again, {cashierCounterRows()});
    if (!first.othersWaitingFor.isEmpty()) {
        first.waitingFor = first.othersWaitingFor.front();
        first.heldAdvice = first.othersHeldAdvice.front();
    }
    first.waitingForSave =
        QStringLiteral("Another workstation is drawing an assessment or credit-memo number: %1 until it has finished.")
            .arg(waits);
    first.heldAdviceSave =
        QStringLiteral("Another workstation is still drawing an assessment or credit-memo number. %1 in a moment.")
            .arg(again);
    return first;
}

QList<HospitalRows> wardRequestRows(const QString& visitNo, const QList<WardRequestLine>& lines)
{
    // The rows the save's update marks processed (RADIOLOGY..spRadio_InNurseUpdate):
    // those still waiting; one the ward revoked or another save processed
    // meanwhile is no longer among them, and the update refuses it by name.
    QList<HospitalRows> rows;
    for (const WardRequestLine& l : lines)
        rows << HospitalRows{QStringLiteral("STATION..tbNurseCommunicationFile"),
                             QStringLiteral("IDNum = ? AND ItemID = ? AND RevenueID = ? AND RequestNum = ?"
                                            " AND ProcessDate IS NULL AND COALESCE(RECORDSTATUS, '') <> 'R'"),
                             {visitNo.trimmed(), l.item.trimmed(), l.revenueId.trimmed(), l.requestNum.trimmed()},
                             QStringLiteral("the ward's request %1 (%2)").arg(l.requestNum.trimmed(), l.item.trimmed()),
                             QStringLiteral("the ward or at another workstation")};
    return rows;
}

} // namespace talvir::requests
