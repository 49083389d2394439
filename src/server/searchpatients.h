#pragma once
#include "platform/db/row.h"
#include <QDate>
#include <QString>
#include <QVariantList>

namespace talvir::db {
class Database;
class ProcArgs;
}

namespace talvir::server {

// A page of a patient list: what one search shows at most.
inline constexpr int kPatientPage = 200;

// The rows a patient or request list reads at most: the caller's row limit,
// or `page` when the caller sets none, so that a search never reads every
// match. Bound to the statement's LIMIT.
qint64 listRows(const db::ProcArgs& a, qint64 page = kPatientPage);

// A piece of SQL with the values of its placeholders, in their order.
struct SqlPart {
    QString sql;
    QVariantList params;
};

// How a clerk types a patient's name: the surname's first letters,
// optionally a comma and the first name's first letters ("SANTOS, JU"); case
// does not matter. The condition is on the name columns of the given alias,
// served by the master file's name index.
using NameSearch = SqlPart;
NameSearch nameSearch(const QString& typed, const QString& alias = QStringLiteral("pm"));

// The first `rows` patients of the master file whose name starts as typed
// and who have a row in the list (`rowsOf`: a SELECT of those rows, their
// patient the outer alias pm), in name order, as a derived table (HospNum,
// LastName, FirstName, MiddleName): the inner part of every name search, read
// in the order of the name index and stopping there, so that a short name
// never reads the whole master file. Each patient of the page has a row, so
// the page's rows are the list's first rows, however many patients before
// them have none.
SqlPart namesPage(const NameSearch& n, const SqlPart& rowsOf, qint64 rows);
// The same page among the hospital numbers of a small set (rows of one
// column), read once: the names are walked against it in memory rather than
// probing the set's index for each of the thousands of patients that share
// a name's first letters.
SqlPart namesPageAmong(const NameSearch& n, const SqlPart& numbers, qint64 rows);

// Whether the patients admitted now are few enough to be read first for a
// search by name (up to ten thousand), counted from their own index. Reading
// them costs a look-up per admitted patient; reading a name's patients in
// order and keeping the admitted costs about a page over the share admitted
// (a few letters are shared by a tenth of the patients): for a department of
// some hundred thousand patients the two meet near ten thousand admitted.
bool fewAdmittedNow(db::Database& d);

// The rows of a patient list with their column "Age" filled from the column
// "BirthDate": the age in whole years on `today`, as text; `unknown` where
// the birth date is missing.
db::Result withAges(const db::Result& rows, const QDate& today, const QVariant& unknown);

} // namespace talvir::server
