#include "films/lendingrequest.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmroom.h"
#include "suite/components.h"
#include <QLocale>

namespace talvir::films {

// Until the department's request search and patient information are part of
// the program, the lending form reads the request's film-room identity: the
// admission number, the exam, the patient's names and film-folder number.
std::optional<LendingRequest> findLendingRequest(const QString& requestNum)
{
    const Session& s = session();
    const auto request = loadFilmRequest(userDb(), s.gSectionNumber, requestNum);
    if (!request)
        return std::nullopt;
    LendingRequest r;
    r.idNum = request->idNum;
    r.exam = request->description;
    r.requestNum = requestNum;
    if (request->transDate.isValid()) {
        r.requestDate = QLocale::c().toString(request->transDate, QStringLiteral("MM/dd/yyyy"));
        r.requestTime = QLocale::c().toString(request->transDate, QStringLiteral("hh:mm AP"));
    }
    r.patientFound = !request->lastName.isEmpty();
    r.name = request->lastName + QStringLiteral(", ") + request->firstName + u' ' + request->middleName;
    r.fileNum = ModFunc::GetFileNumber(request->hospNum);
    return r;
}

namespace {

suite::clsCodeSearch& codeSearch()
{
    auto& search = session().gCodeSearch;
    if (!search)
        throw std::logic_error("The code search was not created at start-up.");
    search->SearchMode = true;
    return *search;
}

} // namespace

DoctorSearch findDoctor(const QString& text)
{
    suite::clsCodeSearch& search = codeSearch();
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
    if (!search)
        throw std::logic_error("The patient search was not created at start-up.");
    search->SearchListing(QString(), 203, true);
    return std::nullopt;
}

} // namespace talvir::films
