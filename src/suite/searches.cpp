/*
 * Looks up exams, companies, dosages, addresses, interpretations, sections, users and stock items
 * by typed text and copies the found row into the calling object's record. Most searches describe
 * their procedure in a RecordSearch and leave the exact call, the count and the pick list to
 * findRecord; SearchDrug calls its procedure directly. The caller must set the object's connection
 * first, as connected throws without one. Patient and file-number searches are not done here but
 * passed to functions installed through setPatientSearches.
 */
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include "suite/picklist.h"

// The searches of the suite's stand-ins over the department's own masters:
// the code search's exams, the patient-search component's interpretations
// and sections, the supply list and the stock card's items.
namespace talvir::suite {

namespace {

// Turns a missing connection into a DbError that names the component, so the searches can use the
// reference without testing it again.
db::Database& connected(db::Database* connection, const char* component)
{
    if (!connection)
        throw db::DbError(QStringLiteral("%1 has no connection to the database.").arg(QLatin1String(component)));
    return *connection;
}

void itemDoesNotExist(const QString& lookedUp)
{
    ui::MsgBox(itemDoesNotExistText(lookedUp), ui::Buttons::OK, ui::Icon::Warning);
}

// The three digits fill exactMode, countMode and listMode in that order, so "1" finds one record,
// "2" counts and "0" lists. The leading values put the kind and the section ahead of the mode: an
// exact call passes kind, section, "1" and the text. Changing the order here changes what the
// procedure receives.
RecordSearch examSearch(int kind, const QString& section, const char* caption)
{
    return {QStringLiteral("BUILD_FILE..spSearch_Exams"),
            {QString::number(kind), section},
            QStringLiteral("1"),
            QStringLiteral("2"),
            QStringLiteral("0"),
            QString::fromLatin1(caption)};
}

// The second leading value picks the half of the stock to search, "D" for drugs and "S" for
// supplies; the caption follows the same flag.
RecordSearch stockSearch(const QString& location, bool drugs)
{
    return {QStringLiteral("BUILD_FILE..spSearch_StockItems"),
            {location, drugs ? QStringLiteral("D") : QStringLiteral("S")},
            QStringLiteral("1"),
            QStringLiteral("2"),
            QStringLiteral("0"),
            drugs ? QStringLiteral("Drugs") : QStringLiteral("Supplies")};
}

} // namespace

// The pointer leads to a member of this object, so it must not outlive it. A kind outside the five
// gives null, which the caller has to test before passing the record on to searchExam.
CodeSearchExam* clsCodeSearch::examRecord(int kind)
{
    switch (kind) {
    case kXRayExam:
        return &XRayExamRecord;
    case kCTExam:
        return &CTExamRecord;
    case kUltraSound:
        return &UltraSoundRecord;
    case kNuclearExam:
        return &NuclearExamRecord;
    case kOtherRevenue:
        return &OtherRevenueRecord;
    default:
        return nullptr;
    }
}

// Fills the record only when a row is found; after a cancel or no match it keeps its earlier
// values. No match also shows a warning, while a cancel is silent and is told apart by Cancelled.
bool clsCodeSearch::searchExam(const QString& text, int kind, CodeSearchExam& record)
{
    const char* caption = kind == kOtherRevenue ? "Other Revenues" : "Examinations";
    // Only the other-revenue kind is narrowed to a section; the remaining kinds ignore
    // OtherSectionID even when it is set.
    const QString section = kind == kOtherRevenue ? OtherSectionID.trimmed() : QString();
    const SearchResult found =
        findRecord(connected(Connection, "The code search"), examSearch(kind, section, caption), text.trimmed(), true);
    if (found.outcome == SearchOutcome::NoMatch)
        itemDoesNotExist(text.trimmed());
    // Set on each completed search, so a cancel from an earlier one does not linger. A DbError
    // thrown above leaves the old value standing.
    Cancelled = found.outcome == SearchOutcome::Cancelled;
    if (found.outcome != SearchOutcome::Found)
        return false;
    const db::Row& r = found.row;
    record.ResultCode = r.text(QStringLiteral("ResultCode"));
    record.Exam = r.text(QStringLiteral("Exam"));
    record.SectionID = r.text(QStringLiteral("SectionID"));
    record.Classification = r.text(QStringLiteral("Classification"));
    record.RateA = r.toDouble(QStringLiteral("RateA"));
    record.RateB = r.toDouble(QStringLiteral("RateB"));
    record.RateC = r.toDouble(QStringLiteral("RateC"));
    record.RateD = r.toDouble(QStringLiteral("RateD"));
    record.RateE = r.toDouble(QStringLiteral("RateE"));
    return true;
}

bool clsCodeSearch::searchCompany(const QString& text)
{
    // A code that finds no company is simply not taken: the caller keeps
    // what the boxes held.
    const SearchResult found = findRecord(connected(Connection, "The code search"),
                                          {QStringLiteral("BUILD_FILE..spSearch_Companies"),
                                           {},
                                           QStringLiteral("1"),
                                           QStringLiteral("2"),
                                           QStringLiteral("0"),
                                           QStringLiteral("Companies")},
                                          text.trimmed(), true);
    // Both a cancel and no match return false; this flag is how the caller tells them apart.
    Cancelled = found.outcome == SearchOutcome::Cancelled;
    if (found.outcome != SearchOutcome::Found)
        return false;
    CompanyRecord = {found.row.text(QStringLiteral("ResultCode")), found.row.text(QStringLiteral("CompanyName"))};
    return true;
}

// Shows no warning when nothing matches, unlike searchExam, so a message is up to the caller. With
// no leading values the exact call passes just "1" and the trimmed text.
bool clsCodeSearch::searchDosage(const QString& text)
{
    const SearchResult found = findRecord(connected(Connection, "The code search"),
                                          {QStringLiteral("INVENTORY..spSearch_Dosages"),
                                           {},
                                           QStringLiteral("1"),
                                           QStringLiteral("2"),
                                           QStringLiteral("0"),
                                           QStringLiteral("Dosages")},
                                          text.trimmed(), true);
    Cancelled = found.outcome == SearchOutcome::Cancelled;
    if (found.outcome != SearchOutcome::Found)
        return false;
    const db::Row& r = found.row;
    DosageRecord = {r.text(QStringLiteral("ResultCode")), r.text(QStringLiteral("Description")),
                    r.text(QStringLiteral("Frequency"))};
    return true;
}

// Keeps the rates as text, where searchExam keeps numbers, so that a missing rate can be told from
// a rate of zero: a null column becomes an empty string, and 0 becomes "0".
bool clsCodeSearch::searchLabExam(const QString& text)
{
    const SearchResult found = findRecord(connected(Connection, "The code search"),
                                          {QStringLiteral("LABORATORY..spSearch_LabExams"),
                                           {},
                                           QStringLiteral("1"),
                                           QStringLiteral("2"),
                                           QStringLiteral("0"),
                                           QStringLiteral("Laboratory Examinations")},
                                          text.trimmed(), true);
    Cancelled = found.outcome == SearchOutcome::Cancelled;
    if (found.outcome != SearchOutcome::Found)
        return false;
    const db::Row& r = found.row;
    // A rate the exam lacks stays empty: no price for that room class.
    auto rate = [&r](const char* column) {
        const QVariant v = r.value(QString::fromLatin1(column));
        // Fifteen significant digits keep large amounts readable: 1234567.5 stays "1234567.5",
        // where the default of six would give "1.23457e+06".
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
    };
    // Filled by position, so the order of the values must match the order of the record's fields.
    LABExamRecord = {r.text(QStringLiteral("ResultCode")),
                     r.text(QStringLiteral("LabExam")),
                     r.text(QStringLiteral("LabSectionID")),
                     rate("RateA"),
                     rate("RateB"),
                     rate("RateC"),
                     rate("RateD"),
                     rate("RateE"),
                     rate("RateF")};
    return true;
}

bool clsCodeSearch::searchAddress(const QString& text)
{
    // A zip code settles the address; anything else (a town's first letters,
    // nothing at all) opens the list. A cancelled list keeps the last address.
    const SearchResult found = findRecord(connected(Connection, "The code search"),
                                          {QStringLiteral("PATIENT_DATA..spSearch_Address"),
                                           {},
                                           QStringLiteral("1"),
                                           QStringLiteral("2"),
                                           QStringLiteral("0"),
                                           QStringLiteral("Addresses")},
                                          text.trimmed(), true);
    Cancelled = found.outcome == SearchOutcome::Cancelled;
    if (found.outcome != SearchOutcome::Found)
        return false;
    const db::Row& r = found.row;
    // The record is replaced as a whole, and only here, after the search has found a row.
    AddressRecord = {r.text(QStringLiteral("ResultCode")), r.text(QStringLiteral("Town")),
                     r.text(QStringLiteral("Province"))};
    return true;
}

// Chooses the procedure by type and fills the matching record, leaving the other records alone.
// viewMode is handed to findRecord as its pick argument: when false, a text without exactly one
// exact row ends as not found and no list opens. False covers both no match and a cancelled list,
// and no warning is shown for either. The text is passed on as it was typed, without trimming.
bool clsRadioSearch::SearchListing(const QString& text, int type, bool viewMode)
{
    db::Database& d = connected(InitConnection, "The patient search");
    if (type == kInterpretation) {
        const SearchResult found = findRecord(d,
                                              {QStringLiteral("RADIOLOGY..spRadio_SearchInterpretation"),
                                               {RevenueID, SectionID},
                                               QStringLiteral("1"),
                                               QStringLiteral("2"),
                                               QStringLiteral("0"),
                                               QStringLiteral("Coded Interpretation")},
                                              text, viewMode);
        if (found.outcome != SearchOutcome::Found)
            return false;
        const db::Row& r = found.row;
        Interpretation = {r.text(QStringLiteral("Code")),      r.text(QStringLiteral("Description")),
                          r.text(QStringLiteral("SectionID")), r.text(QStringLiteral("SectionName")),
                          r.text(QStringLiteral("Normal")),    r.text(QStringLiteral("ExamCode"))};
        return true;
    }
    if (type == kSection) {
        const SearchResult found = findRecord(d,
                                              {QStringLiteral("RADIOLOGY..spRadio_SearchSection"),
                                               {RevenueID},
                                               QStringLiteral("1"),
                                               QStringLiteral("2"),
                                               QStringLiteral("0"),
                                               QStringLiteral("Sections")},
                                              text, viewMode);
        if (found.outcome != SearchOutcome::Found)
            return false;
        Section = {found.row.text(QStringLiteral("SectionID")), found.row.text(QStringLiteral("SectionName"))};
        return true;
    }
    if (type == kEmployee) {
        const SearchResult found = findRecord(d,
                                              {QStringLiteral("RADIOLOGY..spRadio_SearchUsers"),
                                               {},
                                               QStringLiteral("1"),
                                               QStringLiteral("2"),
                                               QStringLiteral("0"),
                                               QStringLiteral("Talvir Users")},
                                              text, viewMode);
        if (found.outcome != SearchOutcome::Found)
            return false;
        const db::Row& r = found.row;
        Employee = {r.text(QStringLiteral("EmployeeID")), r.text(QStringLiteral("LastName")),
                    r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("MiddleName"))};
        return true;
    }
    // Reached only by a type that none of the branches above handles; no record has been touched.
    notAvailable(QStringLiteral("This search"));
    return false;
}

// Returns the chosen item's ItemID, or an empty string both after a cancel and when nothing
// matches; only the latter shows a warning. The bool is ignored, and text and location are only
// read although they are passed as changeable references.
QString clsListDrugs::ShowList(QString& text, bool, QString& location)
{
    RecordSearch search = stockSearch(location.trimmed(), DrugsORCSR);
    // A blank title keeps the caption stockSearch chose, "Drugs" or "Supplies".
    if (!ListTitle.trimmed().isEmpty())
        search.caption = ListTitle;
    const SearchResult found = findRecord(connected(connection, "The supply list"), search, text.trimmed(), true);
    if (found.outcome == SearchOutcome::NoMatch)
        itemDoesNotExist(text.trimmed());
    return found.outcome == SearchOutcome::Found ? found.row.text(QStringLiteral("ItemID")) : QString();
}

// Asks for an exact code only, so no list opens and no warning shows. When nothing is found,
// DrugName and the two prices still hold the previous item's values, so the caller must go by the
// returned flag.
bool StockItem::SearchDrug(QString& code, QString& location)
{
    db::Database& d = connected(connection, "The stock card");
    // An item is one of the location's supplies or drugs.
    for (const bool drugs : {false, true}) {
        const db::Result r = d.call(QStringLiteral("BUILD_FILE..spSearch_StockItems"),
                                    {location.trimmed(), drugs ? QStringLiteral("D") : QStringLiteral("S"),
                                     QStringLiteral("1"), code.trimmed()});
        if (r.empty())
            continue;
        DrugName = r.first().text(QStringLiteral("ItemName"));
        Invent.SellingPriceIn = r.first().toDouble(QStringLiteral("SellingPriceIn"));
        Invent.SellingPriceOut = r.first().toDouble(QStringLiteral("SellingPriceOut"));
        return true;
    }
    return false;
}

StockItem& clsDrug::Drug()
{
    // Passed on at each call, so the stock card follows a changed connection. A reference kept
    // from an earlier call sees the change only once Drug is called again.
    drug_.connection = connection;
    return drug_;
}

} // namespace talvir::suite

namespace talvir::suite {

namespace {
// One pair shared by all clsRadioSearch objects; either function may be empty, and each is tested
// on its own before use.
struct PatientSearches {
    clsRadioSearch::PatientSearch patients;
    clsRadioSearch::FileNumSearch fileNums;
};
PatientSearches& patientSearches()
{
    // A local static is built at the first call, so installing the searches does not depend on the
    // order in which other static objects are set up.
    static PatientSearches s;
    return s;
}
} // namespace

// Replaces both functions together: an empty one passed here removes the search installed before
// it.
void clsRadioSearch::setPatientSearches(PatientSearch patients, FileNumSearch fileNums)
{
    patientSearches() = {std::move(patients), std::move(fileNums)};
}

// Hands this object to the installed search along with the unchanged arguments and returns its
// answer. Without an installed search the user is told and the result is false, the same value a
// search may return itself.
bool clsRadioSearch::PatientListing(const QString& text, int type, bool viewMode)
{
    if (!patientSearches().patients) {
        notAvailable(QStringLiteral("The patient search"));
        return false;
    }
    return patientSearches().patients(*this, text, type, viewMode);
}

bool clsRadioSearch::FileNumFound(const QString& fileNum)
{
    // Tests only the file-number function, so this search can work while the patient search is not
    // installed, and the other way round.
    if (!patientSearches().fileNums) {
        notAvailable(QStringLiteral("The file-number search"));
        return false;
    }
    return patientSearches().fileNums(*this, fileNum);
}

} // namespace talvir::suite
