#pragma once
#include "suite/components.h"
#include <QString>
#include <optional>

// What the lending form shows of the request it was opened for and of the
// request's patient, and the people it can name as borrower or returner.
namespace talvir::films {

struct LendingRequest {
    QString idNum, exam, requestNum;
    QString requestDate, requestTime; // "MM/dd/yyyy", "hh:mm AM"
    bool patientFound = false;
    QString name; // "LAST, FIRST MIDDLE"
    QString age, sex, birthDate;
    QString fileNum; // the patient's film-folder number in the current section
};

// Finds the request in the current section, through the request picker when
// the number alone does not find it, and its patient. Nothing when no
// request was found or picked. Database errors pass to the caller.
std::optional<LendingRequest> findLendingRequest(const QString& requestNum);

// The doctor a typed code (or name) identifies, through the doctors' pick
// list when it matches several; `cancelled` when that list was closed.
struct DoctorSearch {
    std::optional<suite::CodeSearchDoctor> doctor;
    bool cancelled = false;
};
DoctorSearch findDoctor(const QString& text);

// A doctor or employee picked from a list, as "LAST, FIRST MIDDLE".
// Nothing when the list was closed without a pick.
std::optional<QString> pickDoctorName();
std::optional<QString> pickEmployeeName();

} // namespace talvir::films
