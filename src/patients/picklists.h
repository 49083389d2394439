#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace talvir::patients {

// The patient master list's choices, in the order its procedure takes them.
struct RequestMasterFilter {
    QString sectionNumber;
    bool currentOnly = true;
    QString searchText;      // sent trimmed
    QString radiologistCode; // sent as typed; empty with "Show All Doctors"
    bool verified = false;
    int patientType = 0; // 0 all, 1 in-patients, 2 charge patients, 3 cash patients
};
QVariantList requestMasterArgs(const RequestMasterFilter& f);

// The request numbers of the ticked rows, trimmed, in row order, joined with
// "|" (the batch exam selector's answer).
struct BatchRow {
    QString requestNum;
    bool ticked = false;
};
QString tickedRequests(const std::vector<BatchRow>& rows);

} // namespace talvir::patients
