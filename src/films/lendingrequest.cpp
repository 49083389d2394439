/*
 * A request is looked up first and its patient second, through search objects made for the one
 * call, while the doctor and employee picks share search objects held by the session. Each lookup
 * runs its search before it reads the found record, and reads it only on success. Results are
 * copied or joined into text before returning, so a later search on a shared object cannot change
 * them.
 */
#include "films/lendingrequest.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmroom.h"
#include "patients/patientlookups.h"
#include "patients/requestsearch.h"
#include "suite/components.h"
#include <QLocale>

namespace talvir::films {

// Only the request must be found: without its patient the result still comes back, with
// patientFound false and the patient's fields empty.
std::optional<LendingRequest> findLendingRequest(const QString& requestNum)
{
    const Session& s = session();
    clsRequestSearch search;
    // Set before Validate, so that the section's revenue applies to the search.
    search.setRevenueID(s.gSectionRevenueId);
    if (!search.Validate(requestNum))
        return std::nullopt;
    LendingRequest r;
    r.idNum = search.IdNum();
    r.exam = search.Exam();
    r.requestNum = requestNum;
    r.requestDate = search.TransDate();
    r.requestTime = search.TransTime();
    clsPatientInfo patient;
    r.patientFound = patient.Search(search.HospNum());
    if (r.patientFound) {
        r.name = patient.LastName() + QStringLiteral(", ") + patient.FirstName() + u' ' + patient.MiddleName();
        r.age = patient.Age();
        r.sex = patient.Sex();
        r.birthDate = patient.BirthDate();
        // The patient's folder number in the current section.
        const std::pair<const char*, QString> numbers[] = {{"XRAY", patient.XRayNum()},   {"CTSCAN", patient.CTNum()},
                                                           {"ULTRA", patient.UltraNum()}, {"MRI", patient.MRINum()},
                                                           {"MAMMO", patient.MAMMONum()}, {"OBULTRA", patient.OBNum()},
                                                           {"NUCLEAR", patient.NucNum()}};
        // A section code outside the table leaves fileNum empty; "MRI", for example, takes MRINum.
        for (const auto& [section, number] : numbers)
            if (s.gSectionCode == QLatin1String(section))
                r.fileNum = number;
    }
    return r;
}

namespace {

suite::clsCodeSearch& codeSearch()
{
    auto& search = session().gCodeSearch;
    if (!search)
        throw std::logic_error("The code search was not created at start-up.");
    // Set again on every use, because the object is shared and keeps its state between searches.
    search->SearchMode = true;
    return *search;
}

} // namespace

DoctorSearch findDoctor(const QString& text)
{
    suite::clsCodeSearch& search = codeSearch();
    // The flag separates a closed list from a text that matched nobody; both return no doctor.
    if (!search.SearchListing(text, suite::clsCodeSearch::kDoctor))
        return {std::nullopt, search.Cancelled};
    return {search.DoctorRecord, false};
}

std::optional<QString> pickDoctorName()
{
    suite::clsCodeSearch* search = &codeSearch();
    if (!search->SearchListing(QString(), suite::clsCodeSearch::kDoctor))
        return std::nullopt;
    const suite::CodeSearchDoctor& d = search->DoctorRecord;
    return d.LastName + QStringLiteral(", ") + d.FirstName + u' ' + d.MiddleName;
}

std::optional<QString> pickEmployeeName()
{
    auto& search = session().gPatientSearch;
    // Thrown rather than returned as nothing, which the caller would take for a closed list.
    if (!search)
        throw std::logic_error("The patient search was not created at start-up.");
    if (!search->SearchListing(QString(), suite::clsRadioSearch::kEmployee, true))
        return std::nullopt;
    const suite::RadioEmployeeRecord& e = search->Employee;
    return e.LastName + QStringLiteral(", ") + e.FirstName + u' ' + e.MiddleName;
}

} // namespace talvir::films
