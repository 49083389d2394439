#pragma once
#include <QString>
#include <QVariantList>

namespace talvir::server {

// A page of a patient list: what one search shows at most.
inline constexpr int kPatientPage = 200;

// How a clerk types a patient's name: the surname's first letters,
// optionally a comma and the first name's first letters ("SANTOS, JU"); case
// does not matter. The condition is on the name columns of the given alias,
// served by the master file's name index.
struct NameSearch {
    QString sql;
    QVariantList params;
};
NameSearch nameSearch(const QString& typed, const QString& alias = QStringLiteral("pm"));

// A page of patients of the master file whose name starts as typed, in name
// order, as a derived table (HospNum, LastName, FirstName, MiddleName): the
// inner part of every name search, so that a short name never reads the
// whole master file.
QString namesPage(const NameSearch& n);

} // namespace talvir::server
