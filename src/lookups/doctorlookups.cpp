/*
 * Finds a doctor by text through the common look-up protocol and keeps the code and name parts.
 * Each Validate method differs only in the stored procedure, the mode digits and the caption it
 * passes; doctorQueries packs these and DoctorRecord::lookUp runs them. searchDoctorForCodeSearch
 * wraps the all-doctors search for the suite's code search and returns the result by value.
 */
#include "lookups/doctorlookups.h"

namespace talvir {

namespace {

// Argument order matters, since all six are plain strings the compiler cannot tell apart:
// procedure, then the exact, count, list and re-query modes, then the caption.
lookup::LookupQueries doctorQueries(const char* procedure, const char* exact, const char* count, const char* list,
                                    const char* requery, const char* caption)
{
    lookup::LookupQueries s;
    const QString name = QString::fromLatin1(procedure);
    // The protocol wants a function that yields the procedure name; it captures its own copy, so
    // it stays valid after this function returns.
    s.procedure = [name] { return name; };
    s.exactMode = QString::fromLatin1(exact);
    s.countMode = QString::fromLatin1(count);
    s.listMode = QString::fromLatin1(list);
    s.requeryMode = QString::fromLatin1(requery);
    s.caption = QString::fromLatin1(caption);
    return s;
}

// One procedure serves three searches of clsRadiologist; the mode digits alone tell them apart.
const char* const kRadiologists = "radiology..spRadio_SearchRadiologists";

} // namespace

bool DoctorRecord::lookUp(const lookup::LookupQueries& queries, const QString& searchText)
{
    const auto row = lookup::runLookup(queries, searchText);
    // Leaving before the first assignment keeps the former doctor whole, never a mix of two.
    if (!row)
        return false;
    doctorId_ = row->text(QStringLiteral("DoctorID"));
    lastName_ = row->text(QStringLiteral("LastName"));
    firstName_ = row->text(QStringLiteral("FirstName"));
    middleName_ = row->text(QStringLiteral("MiddleName"));
    return true;
}

bool clsRadiologist::Validate(const QString& searchText)
{
    return lookUp(doctorQueries(kRadiologists, "1", "2", "0", "1", "Radiologists"), searchText);
}

bool clsRadiologist::ValidateALL(const QString& searchText)
{
    // Modes 8, 9, 7 and 8 are the exact, count, list and re-query modes here, where Validate uses
    // 1, 2, 0 and 1 on the same procedure.
    return lookUp(doctorQueries(kRadiologists, "8", "9", "7", "8", "Doctors"), searchText);
}

// The resident list carries the doctor's fields and serves as its re-query.
bool clsRadiologist::ValidateResident(const QString& searchText)
{
    return lookUp(doctorQueries(kRadiologists, "4", "6", "5", "5", "Resident Doctors"), searchText);
}

bool clsSonologist::Validate(const QString& searchText)
{
    return lookUp(doctorQueries("radiology..spRadio_SearchSonologists", "1", "2", "0", "1", "Radiologists"),
                  searchText);
}

bool clsResidentDoctors::Validate(const QString& searchText)
{
    return lookUp(doctorQueries("radiology..spRadio_SearchResidentDoctor", "1", "2", "0", "1", "Resident Doctors"),
                  searchText);
}

std::optional<suite::CodeSearchDoctor> searchDoctorForCodeSearch(const QString& text)
{
    // A fresh object for each call, so no doctor of an earlier search can show through.
    clsRadiologist doctors;
    if (!doctors.ValidateALL(text))
        return std::nullopt;
    return suite::CodeSearchDoctor{doctors.DoctorID(), doctors.LastName(), doctors.FirstName(), doctors.MiddleName()};
}

} // namespace talvir
