/*
 * Answers single questions about exams, admissions, companies and ward requests on the connection
 * handed in. Most answers are one statement with bound parameters whose first row is read through
 * firstValue, which keeps "no row" apart from "a row with an empty value". The exam rate and the
 * laboratory quantity limit are left to readExamMaster and the server's code instead.
 */
#include "lookups/admissionchecks.h"
#include "common/session.h"
#include "lookups/exammasters.h"
#include "platform/db/database.h"
#include "server/logbook.h"

namespace talvir::checks {

namespace {

// The inner join needs a matching room: an admission whose room is not in tbCoRoom gives no row,
// just like an unknown admission.
constexpr QLatin1String kStationOfAdmission("SELECT B.StationID FROM Patient_data..tbPatient A"
                                            " INNER JOIN BUILD_FILE..tbCoRoom B ON A.RoomID = B.RoomID"
                                            " WHERE A.Idnum = ?");
constexpr QLatin1String kInternational("SELECT InterNational FROM BUILD_FILE..tbCoCompany WHERE AccountNum = ?");
// The statement has an order: of several remarked requests the latest is meant.
constexpr QLatin1String kNurseRequestRemarks("SELECT Remarks FROM Station..tbNurseCommunicationFile"
                                             " WHERE RevenueID = ? AND IDnum = ? AND COALESCE(Remarks, '') <> ''"
                                             " ORDER BY RequestDate DESC, CommID DESC LIMIT 1");
// A Null stat becomes empty text, so labExamStat answers empty for an exam without the flag and
// nothing for an exam that is not there.
constexpr QLatin1String kLabExamStat("SELECT COALESCE(stat, '') AS Stat FROM BUILD_FILE..tbCoLabExam"
                                     " WHERE LabexamID = ?");
// The left join keeps the admission's row when it has no matching package; an inner join would
// lose its transplant and dialysis ids too.
constexpr QLatin1String
    kProgramFlags("SELECT COALESCE(A.transplantID, '0') AS transplantID, COALESCE(A.dialysisID, '0') AS dialysisID,"
                  " COALESCE(B.Package, '') AS Package, COALESCE(A.VIP, 0) AS VIP FROM PATIENT_DATA..tbPatient2 A"
                  " LEFT OUTER JOIN build_file..tbCoAdmPackage B ON A.PackageId = B.PackageID WHERE A.idnum = ?");

// Looks at the first row only, so a statement that can match several rows must order them itself,
// as kNurseRequestRemarks does.
std::optional<QString> firstValue(const db::Result& r, const char* column)
{
    if (r.empty())
        return std::nullopt;
    return r.first().value(QString::fromLatin1(column)).toString();
}

} // namespace

double examRate(db::Database& d, const Session& s, const QString& examId, const char* column)
{
    // The same text is the field asked for and the name it is read back by, so pass a bare column
    // name, not an expression with an alias.
    const QString field = QString::fromLatin1(column);
    const auto r = readExamMaster(d, s, s.gSectionRevenueId, examId, field, OtherSections::BillingList);
    // No result, no row and a rate of zero all come out as 0, so a caller cannot tell a missing
    // exam from a free one.
    return r && !r->empty() ? r->first().toDouble(field) : 0;
}

std::optional<QString> stationOfAdmission(db::Database& d, const QString& admissionNum)
{
    return firstValue(d.query(kStationOfAdmission, {admissionNum}), "StationID");
}

std::optional<QString> internationalMark(db::Database& d, const QString& accountNum)
{
    return firstValue(d.query(kInternational, {accountNum}), "InterNational");
}

std::optional<QString> latestNurseRequestRemarks(db::Database& d, const QString& admissionNum, const QString& revenueId)
{
    // The values follow the order of the question marks, revenue id first, which is the reverse of
    // this function's parameters.
    return firstValue(d.query(kNurseRequestRemarks, {revenueId, admissionNum}), "Remarks");
}

double labExamMaxQty(db::Database& d, const QString& labExamId)
{
    // The rule for the limit is kept in the server's code; this only forwards to it.
    return server::labExamLargestQuantity(d, labExamId);
}

std::optional<QString> labExamStat(db::Database& d, const QString& labExamId)
{
    return firstValue(d.query(kLabExamStat, {labExamId}), "Stat");
}

std::optional<ProgramFlags> programFlags(db::Database& d, const QString& admissionNum)
{
    const db::Result r = d.query(kProgramFlags, {admissionNum});
    if (r.empty())
        return std::nullopt;
    return ProgramFlags{r.first().text(QStringLiteral("transplantID")), r.first().text(QStringLiteral("dialysisID"))};
}

} // namespace talvir::checks
