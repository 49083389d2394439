// The request worklist on the ten-year department: a section's day, as the
// worklist opens it every morning and refreshes it after each result, for a
// user with the rights to earlier work and for a clerk without them; a
// patient's name over every date; a section's day read by one radiologist.
// The core fill's requests are the worklist's rows: the topic adds none.
#include "scale.h"
#include "worklist/worklistquery.h"

namespace talvir::bench {

namespace {

using worklist::WorklistContext;
using worklist::WorklistFilters;

// The day of run i, spread over the ten years of the core fill.
QDate dayOf(int i)
{
    return QDate(2016, 1, 1).addDays(spread(i, 3650));
}

WorklistContext context(bool allPrevious)
{
    WorklistContext c;
    c.siteCode = QStringLiteral("ANY");
    c.allPrevious = allPrevious;
    c.today = QDate(2026, 1, 1);
    // The core fill keeps the first section's results in the X-ray table.
    c.resultTables.insert(sectionIds()[0], QStringLiteral("RADIOLOGY..tbXRResult"));
    return c;
}

WorklistFilters sectionDay(int i)
{
    WorklistFilters f;
    f.sections = {sectionIds()[0]};
    f.from = f.to = dayOf(i);
    return f;
}

const char* kBareDay =
    "SELECT A.Status, A.VerifyDate, A.isReleased, A.swfin, A.RevenueID, A.RequestDate, A.IdNum, A.HospNum,"
    " M.LastName, M.FirstName, M.MiddleName, A.ItemID, A.Exam, A.RoomID, A.DoctorID, M.BirthDate, M.Sex, A.RefNum,"
    " A.RequestNum, A.EditedBy, A.TranscribedBy, A.VerifiedBy, A.ResultDate, A.isImageAvailable"
    " FROM RADIOLOGY..tbRadiologyRequests A LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum"
    " WHERE A.RevenueID = ? AND A.RequestDate >= ? AND A.RequestDate < ?";

QVariantList dayArgs(int i)
{
    const QDate d = dayOf(i);
    return {sectionIds()[0], d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
            d.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))};
}

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"worklist, a section's day", Kind::List,
                   [](db::Database& d, int i) { worklist::readWorklist(d, sectionDay(i), context(true)); },
                   [](Native& n, int i) { n.run(kBareDay, dayArgs(i)); }});
    ops.push_back({"worklist, a section's day, a clerk's open work", Kind::List,
                   [](db::Database& d, int i) { worklist::readWorklist(d, sectionDay(i), context(false)); },
                   [](Native& n, int i) { n.run(kBareDay, dayArgs(i)); }});
    ops.push_back({"worklist, a section's day by radiologist", Kind::List,
                   [](db::Database& d, int i) {
                       WorklistFilters f = sectionDay(i);
                       f.radiologist = doctorId(spread(i, tenYears::doctors));
                       worklist::readWorklist(d, f, context(true));
                   },
                   [](Native& n, int i) {
                       n.run(QString::fromLatin1(kBareDay) +
                                 QStringLiteral(" AND EXISTS (SELECT 1 FROM RADIOLOGY..tbXRResult r WHERE"
                                                " r.RequestNum = A.RequestNum AND r.RadiologistID = ?)"),
                             dayArgs(i) << doctorId(spread(i, tenYears::doctors)));
                   }});
    ops.push_back({"worklist, a section's day, the statuses ticked", Kind::List,
                   [](db::Database& d, int i) {
                       WorklistFilters f = sectionDay(i);
                       f.allStatuses = false;
                       f.pending = f.drafts = true;
                       worklist::readWorklist(d, f, context(true));
                   },
                   [](Native& n, int i) { n.run(kBareDay, dayArgs(i)); }});
    return ops;
}

} // namespace

Topic worklistTopic()
{
    return {"worklist", [](db::Database&, Native&) {}, 1, operations()};
}

} // namespace talvir::bench
