/*
 * Reads and writes what is recorded beside a request: its clinical details, its procedure times
 * and the reason it has no result. Loading the details falls back step by step to more general
 * sources, so the values may stem from another request of the same patient until
 * saveClinicalDetails stores them under this one. Procedure times pass a check and lose their
 * seconds before they are written. The cancel reason is read straight from the section's own table
 * but written through a stored procedure.
 */
#include "tracking/boarddetails.h"
#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "server/sectiontables.h"

namespace talvir::tracking {

namespace {

constexpr QLatin1String kRequestFormDiag("RADIOLOGY..spRadio_RequestFormDiag");
constexpr QLatin1String kSaveCancelReason("RADIOLOGY..spRadio_SaveCancelReason");
constexpr QLatin1String kSaveProcedureDates("Radiology..sp_saveDateandtimeofProcedure");

constexpr QLatin1String kSavedDetails(
    "SELECT ContrastMedia, Creatinine, EKGMonitor, PulseOximeter, ParticularAttention, RelevantData, Precaution,"
    " ContactNum FROM RADIOLOGY..tbRadioRequestFormDiag WHERE RequestNum = ?");
// The empty ContactNum column gives this result the same shape as the other two detail queries, so
// one piece of code can read whichever returned a row.
constexpr QLatin1String kEnteredDetails(
    "SELECT ContrastMedia, Creatinine, EKGMonitor, PulseOximeter, ParticularAttention, RelevantData, Precaution,"
    " '' AS ContactNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?");
constexpr QLatin1String kLatestDetails(
    "SELECT ContrastMedia, Creatinine, EKGMonitor, PulseOximeter, ParticularAttention, RelevantData, Precaution,"
    " ContactNum FROM RADIOLOGY..tbRadioRequestFormDiag WHERE HospNum = ? ORDER BY UpdatedAt DESC LIMIT 1");
constexpr QLatin1String kAdmissionHistory(
    "SELECT ChiefComplaint, BriefHistory FROM PATIENT_DATA..tbPatientHistory WHERE IDNum = ?");
// Renames ChiefComplaints and adds an empty BriefHistory so that both history queries are read
// alike. An out-patient visit therefore never supplies a relevant history.
constexpr QLatin1String kVisitHistory(
    "SELECT ChiefComplaints AS ChiefComplaint, '' AS BriefHistory FROM PATIENT_DATA..tbOutPatientHistory"
    " WHERE IDNum = ?");
constexpr QLatin1String kTelephone("SELECT TelNum FROM PATIENT_DATA..tbMaster WHERE HospNum = ?");
constexpr QLatin1String kProcedureTimes(
    "SELECT DateandTime, StartDate FROM RADIOLOGY..tbRadioDateofProcedureDone WHERE RequestNum = ? AND deptid = ?");

// An id that is wholly a number counts as an admission, anything else as an out-patient visit:
// "123456" is an admission, "123456B" a visit.
bool isAdmission(const QString& idNum)
{
    bool numeric = false;
    idNum.trimmed().toLongLong(&numeric);
    return numeric;
}

// Drops seconds and milliseconds, so 10:15:42 becomes 10:15:00; an invalid value passes through
// unchanged.
QDateTime toMinute(const QDateTime& t)
{
    return t.isValid() ? QDateTime(t.date(), QTime(t.time().hour(), t.time().minute())) : t;
}

} // namespace

ClinicalDetails loadClinicalDetails(db::Database& d, const QString& requestNum, const QString& hospNum,
                                    const QString& idNum)
{
    QString complaint, history;
    if (!idNum.trimmed().isEmpty()) {
        const db::Result h = d.query(isAdmission(idNum) ? kAdmissionHistory : kVisitHistory, {idNum.trimmed()});
        if (!h.empty()) {
            complaint = h.first().text(QStringLiteral("ChiefComplaint"));
            history = h.first().text(QStringLiteral("BriefHistory"));
        }
    }
    // The first query that returns a row supplies all eight fields; the sources are not mixed. If
    // the saved row has a blank creatinine, it stays blank even when an older request of the
    // patient has one.
    db::Result r = d.query(kSavedDetails, {requestNum.trimmed()});
    if (r.empty())
        r = d.query(kEnteredDetails, {requestNum.trimmed()});
    if (r.empty())
        r = d.query(kLatestDetails, {hospNum.trimmed()});
    ClinicalDetails c;
    if (!r.empty()) {
        const db::Row& row = r.first();
        // Filled by position, so the order must follow the members of ClinicalDetails. All are
        // strings, so the compiler would not notice two swapped entries.
        c = {row.text(QStringLiteral("ContrastMedia")),  row.text(QStringLiteral("Creatinine")),
             row.text(QStringLiteral("EKGMonitor")),     row.text(QStringLiteral("PulseOximeter")),
             row.text(QStringLiteral("ParticularAttention")), row.text(QStringLiteral("RelevantData")),
             row.text(QStringLiteral("Precaution")),     row.text(QStringLiteral("ContactNum"))};
    }
    // The fallbacks below apply only to fields that are empty or hold nothing but spaces, so text
    // already recorded wins over the history and the telephone number.
    if (c.particular.trimmed().isEmpty())
        c.particular = complaint;
    if (c.relevant.trimmed().isEmpty())
        c.relevant = history;
    if (c.contactNum.trimmed().isEmpty()) {
        const db::Result t = d.query(kTelephone, {hospNum.trimmed()});
        if (!t.empty())
            c.contactNum = t.first().text(QStringLiteral("TelNum"));
    }
    return c;
}

void saveClinicalDetails(db::Database& d, const QString& requestNum, const QString& hospNum,
                         const ClinicalDetails& c, const QString& user)
{
    d.call(kRequestFormDiag, {requestNum.trimmed(), hospNum.trimmed(), c.media, c.creatinine, c.ekg, c.oximeter,
                              c.particular, c.relevant, c.precaution, c.contactNum, user});
}

std::optional<ProcedureTimes> loadProcedureTimes(db::Database& d, const QString& requestNum,
                                                 const QString& sectionNumber)
{
    const db::Result r = d.query(kProcedureTimes, {requestNum.trimmed(), sectionNumber.trimmed()});
    if (r.empty())
        return std::nullopt;
    // StartDate holds the start and DateandTime the end.
    return ProcedureTimes{r.first().dateTime(QStringLiteral("StartDate")),
                          r.first().dateTime(QStringLiteral("DateandTime"))};
}

std::optional<QString> procedureTimesRefusal(const ProcedureTimes& t)
{
    if (!t.start.isValid() || !t.end.isValid())
        return QStringLiteral("Give the start and the end of the procedure.");
    // Compared by the minute, as the times will be stored: a start of 10:15:50 and an end of
    // 10:15:10 both count as 10:15 and are accepted. Equal times are allowed.
    if (toMinute(t.start) > toMinute(t.end))
        return QStringLiteral("The procedure cannot start after it ended.");
    return std::nullopt;
}

void saveProcedureTimes(db::Database& d, const QString& requestNum, const QString& sectionNumber,
                        const QString& hospNum, const ProcedureTimes& t)
{
    // Checked again here, before the call, so refused times never reach the database even if the
    // caller did not ask first.
    if (const auto refusal = procedureTimesRefusal(t))
        throw Failure(*refusal);
    // The end is passed before the start; both are date-times, so a swap would go unnoticed by the
    // compiler.
    d.call(kSaveProcedureDates,
           {requestNum.trimmed(), sectionNumber.trimmed(), hospNum.trimmed(), toMinute(t.end), toMinute(t.start)});
}

QString loadCancelReason(db::Database& d, const QString& revenueId, const QString& refNum, const QString& itemId)
{
    // The section decides which request table holds the item. A revenue id that matches no section
    // leaves no table to query, so the reason is empty.
    const server::SectionTables* s = server::sectionOfRevenue(d, revenueId.trimmed());
    if (!s)
        return {};
    // The table's name comes from the fixed section table, never from input.
    const db::Result r = d.query(QStringLiteral("SELECT CancelReason FROM %1 WHERE RefNum = ? AND Code = ?")
                                     .arg(QLatin1String(s->requestTable)),
                                 {refNum.trimmed(), itemId.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("CancelReason"));
}

// The procedure reports its outcome in the Saved column of its first row: 1 gives true, 0 gives
// false.
bool saveCancelReason(db::Database& d, const QString& revenueId, const QString& refNum, const QString& itemId,
                      const QString& reason)
{
    return d.call(kSaveCancelReason, {revenueId.trimmed(), refNum.trimmed(), itemId.trimmed(), reason})
               .first()
               .toLongLong(QStringLiteral("Saved")) > 0;
}

} // namespace talvir::tracking
