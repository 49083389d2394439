#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/quantityargs.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"
#include <QLocale>
#include <stdexcept>

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

const SectionTables& sectionOrThrow(Database& d, const QString& revenueId, const char* procedure)
{
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        throw db::DbError(
            QStringLiteral("%1: no section has the revenue id \"%2\"").arg(QLatin1String(procedure), revenueId));
    return *s;
}

// A rate of the exam master: a sum of money as every money box reads it
// (Money::fromText: thousands in threes, exact to the cent; "1,2.50" is no
// amount, never 12.50), or a number that is one to the cent, from 0 to the
// largest a charge holds; an empty box is 0. Anything else is refused,
// naming the rate, so that no price is stored that no screen could charge.
double rateOf(const QVariant& value, const char* name)
{
    constexpr Money kLargestCharge = Money::fromCents(Money::kLargestChargeCents);
    const auto within = [&](Money m) { return m >= Money() && m <= kLargestCharge; };
    if (!value.isValid() || value.isNull())
        return 0.0;
    QString shown;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        shown = QString::number(v, 'f', QLocale::FloatingPointShortest);
        try {
            const Money m = Money::fromDouble(v);
            // A number finer than the cent does not come back from its cents.
            if (within(m) && m.toDouble() == v)
                return m.toDouble();
        } catch (const std::overflow_error&) {
        }
    } else {
        shown = value.toString().trimmed();
        bool ok = false;
        const Money m = Money::fromText(shown, &ok);
        if (ok && within(m))
            return m.toDouble();
    }
    throw db::RefusalError(QStringLiteral("%1 \"%2\" is not an amount from 0.00 to %3, to the cent.")
                               .arg(QLatin1String(name), shown, kLargestCharge.format(QStringLiteral("#,##0.00"))));
}

// Section revenue id, status ("A" active, "I" inactive), search text: the
// section's exams of that status whose name or code starts with the text.
Result viewExams(Database& d, const ProcArgs& a)
{
    const SectionTables* s = sectionOfRevenue(d, a.text(0));
    if (!s)
        return Result::make({"Code", "Examination"}, {});
    const bool inactive = a.text(1).trimmed() == QLatin1String("I");
    // Table and column names come from the fixed section table; every value
    // is bound. The status is a condition on the rows the name or code finds,
    // never the way in: nearly every exam is active.
    const QString status =
        inactive ? QStringLiteral("COALESCE(m.Status, '') <> 'A'") : QStringLiteral("COALESCE(m.Status, '') = 'A'");
    const QString id = QLatin1String(s->examIdColumn);
    Condition found = nameOrCodeStarts(QStringLiteral("Exam"), id, a.text(2).trimmed());
    QString where = found.sql + QStringLiteral(" AND ") + status;
    if (s->billingList) {
        where += QStringLiteral(" AND m.RevenueID = ?");
        found.params << a.text(0).trimmed();
    }
    return d.query(QStringLiteral("SELECT m.%2 AS \"Code\", m.Exam AS \"Examination\" FROM %1 m WHERE %3"
                                  " ORDER BY m.Exam, m.%2")
                       .arg(QLatin1String(s->examTable), id, where),
                   found.params);
}

// Section code, section revenue id, exam code: the exam's open quantity and
// its maximum, result format and default film. No row when the exam has
// none of them.
Result searchExamSub(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(1).trimmed();
    const QString exam = a.text(2).trimmed();
    const Result listing =
        d.query(QStringLiteral("SELECT l.OpenQuantity, l.MaxQty, l.FormType, f.FormDescription"
                               " FROM RADIOLOGY..tbBillExamListing l"
                               " LEFT JOIN RADIOLOGY..tbRadioFormFormats f ON f.FormType = l.FormType"
                               " WHERE l.ItemID = ? AND l.RevenueID = ?"),
                {exam, revenueId});
    const SectionTables* s = sectionOfCode(a.text(0));
    const QString filmName = s ? QStringLiteral("(SELECT t.Description FROM %1 t WHERE t.Code = f.FilmCode)")
                                     .arg(QLatin1String(s->filmTable))
                               : QStringLiteral("NULL");
    const Result film =
        d.query(QStringLiteral("SELECT f.FilmCode, %1 AS FilmDesc FROM RADIOLOGY..tbBuildInvDefaultFilm f"
                               " WHERE f.RevenueID = ? AND f.ExamID = ?")
                    .arg(filmName),
                {revenueId, exam});
    const QStringList columns = {"OpenQuantity", "MaxQuantity", "FormType", "FormDescription", "FilmCode", "FilmDesc"};
    if (listing.empty() && film.empty())
        return Result::make(columns, {});
    QVariantList row{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    if (!listing.empty()) {
        const db::Row& l = listing.first();
        row[0] = l.flag(QStringLiteral("OpenQuantity")) ? QStringLiteral("1") : QStringLiteral("0");
        row[1] = l.value(QStringLiteral("MaxQty"));
        row[2] = l.value(QStringLiteral("FormType"));
        row[3] = l.value(QStringLiteral("FormDescription"));
    }
    if (!film.empty()) {
        row[4] = film.first().value(QStringLiteral("FilmCode"));
        row[5] = film.first().value(QStringLiteral("FilmDesc"));
    }
    return Result::make(columns, {row});
}

// The next code of a section's new exam: the section's revenue id and a
// number one past the highest used, drawn atomically.
QString newExamCode(Database& d, const SectionTables& s, const QString& revenueId)
{
    const QString prefix = revenueId.toUpper();
    const QString existsSql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?%3")
                                  .arg(QLatin1String(s.examTable), QLatin1String(s.examIdColumn),
                                       s.billingList ? QStringLiteral(" AND RevenueID = ?") : QString());
    const auto seed = [&](Database& db) {
        qint64 highest = 0;
        const Result codes =
            db.query(QStringLiteral("SELECT %2 AS Code FROM %1 WHERE (%2 >= ? AND %2 < ? AND %2 LIKE ? ESCAPE '!')")
                         .arg(QLatin1String(s.examTable), QLatin1String(s.examIdColumn)),
                     db::StartsWith(prefix).args());
        for (const db::Row& r : codes) {
            bool ok = false;
            const qint64 n = r.text(QStringLiteral("Code")).mid(prefix.size()).toLongLong(&ok);
            if (ok)
                highest = std::max(highest, n);
        }
        return highest;
    };
    const QString counter = QStringLiteral("%1.%2").arg(QLatin1String(s.examTable), prefix);
    for (;;) {
        const QString code = prefix + QStringLiteral("%1").arg(d.nextNumber(counter, seed), 3, 10, QChar(u'0'));
        QVariantList params{code};
        if (s.billingList)
            params << revenueId;
        if (d.scalar(existsSql, params).toLongLong() == 0)
            return code;
    }
}

// Thirteen values: section revenue id, exam code ("NEW" for a new exam),
// name, section id, rates A to E (text or numbers), status, class, result
// format, default film. Nothing is written for no section or a rate that is
// no amount.
// Creates or rewrites the exam and answers its code (column ExamID).
Result saveExamBuild(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const SectionTables& s = sectionOrThrow(d, revenueId, "spRadio_SaveExamBuild");
    QString code = a.text(1).trimmed();
    // Every exam belongs to a section, as the form asks: the lists and the
    // pricing find it there.
    const QString section = a.text(3).trimmed();
    if (section.isEmpty())
        throw db::RefusalError(QStringLiteral("An exam needs its section."));
    if (d.query(QStringLiteral("SELECT RevenueID FROM RADIOLOGY..tbRadiologyRevenues WHERE RevenueID = ?"), {section})
            .empty())
        throw db::RefusalError(QStringLiteral("The section \"%1\" does not exist.").arg(section));
    QVariantList values{a.text(2), section};
    const char* rateNames[] = {"Rate A", "Rate B", "Rate C", "Rate D", "Rate E"};
    for (int i = 0; i < 5; ++i)
        values << rateOf(a.value(4 + i), rateNames[i]);
    values << a.text(9).trimmed();
    const QString classLetter = a.text(10).trimmed();
    values << (classLetter.isEmpty() ? QVariant() : QVariant(classLetter));

    db::Transaction tx(d);
    const QString table = QLatin1String(s.examTable);
    const QString id = QLatin1String(s.examIdColumn);
    if (code.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0) {
        code = newExamCode(d, s, revenueId);
        // A new exam takes the mark-ups like the rest of the master.
        QVariantList params{code};
        params += values;
        QString columns = QStringLiteral("%1, Exam, SectionID, RateA, RateB, RateC, RateD, RateE, Status, "
                                         "Classification, FixRate")
                              .arg(id);
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N'");
        if (s.billingList) {
            columns += QStringLiteral(", RevenueID");
            marks += QStringLiteral(", ?");
            params << revenueId;
        }
        d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks), params);
    } else {
        QVariantList params = values;
        params << code;
        QString sql =
            QStringLiteral("UPDATE %1 SET Exam = ?, SectionID = ?, RateA = ?, RateB = ?, RateC = ?, RateD = ?,"
                           " RateE = ?, Status = ?, Classification = ? WHERE %2 = ?")
                .arg(table, id);
        if (s.billingList) {
            sql += QStringLiteral(" AND RevenueID = ?");
            params << revenueId;
        }
        if (d.exec(sql, params) == 0)
            throw db::DbError(
                QStringLiteral("spRadio_SaveExamBuild: the exam \"%1\" is not in the section's master").arg(code));
    }
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES (?, ?, ?)"
                          " ON CONFLICT (ItemID, RevenueID) DO UPDATE SET FormType = excluded.FormType"),
           {code, revenueId, a.text(11).trimmed()});
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbBuildInvDefaultFilm (RevenueID, ExamID, FilmCode) VALUES (?, ?, ?)"
                          " ON CONFLICT (RevenueID, ExamID) DO UPDATE SET FilmCode = excluded.FilmCode"),
           {revenueId, code, a.text(12).trimmed()});
    tx.commit();
    return Result::make({"ExamID"}, {{code}});
}

// Mode "2", film code, exam code, section revenue id, stock revenue code,
// inventory code, location: the exam's default film. The film code is
// stored without surrounding blanks, as the film tables hold it.
Result buildInvDefaultFilm(Database& d, const ProcArgs& a)
{
    if (a.text(0).trimmed() != QLatin1String("2"))
        throw db::DbError(QStringLiteral("Radiology_BuildInvDefaultFilm: unknown mode '%1'").arg(a.text(0)));
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbBuildInvDefaultFilm"
                          " (RevenueID, ExamID, FilmCode, StockRevenueID, InventoryCode, LocationID)"
                          " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (RevenueID, ExamID) DO UPDATE SET"
                          " FilmCode = excluded.FilmCode, StockRevenueID = excluded.StockRevenueID,"
                          " InventoryCode = excluded.InventoryCode, LocationID = excluded.LocationID"),
           {a.text(3).trimmed(), a.text(2).trimmed(), a.text(1).trimmed(), a.text(4), a.text(5), a.text(6)});
    return {};
}

// The default supplies of an exam in a section: "0" lists them in their
// order, "1" adds one at the end, "2" removes them all.
Result saveBuildSupplies(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString revenueId = a.text(1).trimmed();
    const QString exam = a.text(2).trimmed();
    if (mode == QLatin1String("0"))
        return d.query(
            QStringLiteral("SELECT Department AS RevenueID, ItemID, ItemDesc AS Itemdesc, Quantity, Location,"
                           " InventoryCode FROM RADIOLOGY..tbBuildSupplies"
                           " WHERE RevenueID = ? AND ExamID = ? ORDER BY LineNo"),
            {revenueId, exam});
    if (mode == QLatin1String("1")) {
        // The exam build's supply grid sends a whole quantity; an empty one is 0.
        const int quantity =
            optionalQuantityArgument(a.text(6), QStringLiteral("quantity of supply %1").arg(a.text(4).trimmed()))
                .value_or(0);
        db::Transaction tx(d);
        const qint64 line =
            d.scalar(QStringLiteral("SELECT COALESCE(MAX(LineNo), 0) + 1 FROM RADIOLOGY..tbBuildSupplies"
                                    " WHERE RevenueID = ? AND ExamID = ?"),
                     {revenueId, exam})
                .toLongLong();
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbBuildSupplies (RevenueID, ExamID, LineNo, Department, ItemID,"
                              " ItemDesc, Quantity, Location, InventoryCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {revenueId, exam, line, a.text(3), a.text(4), a.text(5), quantity, a.text(7), a.text(8)});
        tx.commit();
        return {};
    }
    if (mode == QLatin1String("2")) {
        const int n =
            d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbBuildSupplies WHERE RevenueID = ? AND ExamID = ?"),
                   {revenueId, exam});
        return Result(nullptr, {}, n);
    }
    throw db::DbError(QStringLiteral("Radio_SaveBuildSupplies: unknown mode '%1'").arg(mode));
}

} // namespace

void registerExamBuildProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_ViewExams", db::Need::reads(), viewExams);
    Procedures::add("Radiology..spRadio_SearchExamSub", db::Need::reads(), searchExamSub);
    Procedures::add("RADIOLOGY..spRadio_SaveExamBuild", db::Need::right(12), saveExamBuild);
    Procedures::add("Radiology..Radiology_BuildInvDefaultFilm", db::Need::right(12), buildInvDefaultFilm);
    Procedures::add("Radiology..Radio_SaveBuildSupplies", db::Need::right(12).readsWhen(0, {"0"}), saveBuildSupplies);
}

} // namespace talvir::server
