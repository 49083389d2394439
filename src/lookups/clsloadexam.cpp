#include "lookups/clsloadexam.h"
#include "common/session.h"
#include "lookups/exammasters.h"
#include "lookups/sectionsetup.h"
#include "platform/db/database.h"

namespace talvir {

void clsLoadExam::LoadExam(const QString& examId)
{
    auto& s = session();
    db::Result r;
    {
        // A pending OB ultrasound request is looked up in OB ultrasound
        // whatever section is current, for this look-up only: the section
        // the user works in is the same after it.
        const SectionScope scope;
        if (!s.gNurseRequestRevenueId.isEmpty() && s.gNurseRequestRevenueId == s.gRevenueIdOB)
            s.gSectionRevenueId = s.gRevenueIdOB;
        r = userDb().call(QStringLiteral("RADIOLOGY..spRadio_LoadExamEntry"), {s.gSectionRevenueId, examId});
    }
    if (r.empty()) {
        found_ = false;
        return;
    }
    const db::Row& row = r.first();
    found_ = true;
    examId_ = row.text(QStringLiteral("ExamID"));
    exam_ = row.text(QStringLiteral("Exam"));
    sectionId_ = row.text(QStringLiteral("SectionID"));
    section_ = row.text(QStringLiteral("Section"));
    const char* rateColumns[] = {"RateA", "RateB", "RateC", "RateD", "RateE"};
    for (int i = 0; i < 5; ++i)
        rates_[i] = row.toDouble(QString::fromLatin1(rateColumns[i]));
    status_ = row.text(QStringLiteral("Status"));
    reportGroup_ = row.text(QStringLiteral("ReportGroup"));
    reportGroupName_ = row.text(QStringLiteral("ReportGroupName"));
    classification_ =
        row.isNull(QStringLiteral("Classification")) ? QStringLiteral("A") : row.text(QStringLiteral("Classification"));
    fixRate_ = row.text(QStringLiteral("FixRate")) != QLatin1String("N");
}

bool clsLoadExam::ISExamFixRate(const QString& revenueId, const QString& itemId)
{
    // No window events run inside a look-up: a second key press could
    // otherwise price the grid again before this answer is in.
    bool fixed = true;
    const auto r = readExamMaster(userDb(), session(), revenueId, itemId,
                                  QStringLiteral("COALESCE(FixRate, '') AS FixRate"), OtherSections::Nothing);
    if (r && !r->empty())
        fixed = r->first().text(QStringLiteral("FixRate")) != QLatin1String("N");
    return fixed;
}

void clsLoadExam::LoadExam_OtherDEtails(const QString& examId, const QString& revenueId)
{
    const db::Result r = userDb().query(
        QStringLiteral("SELECT FormType FROM Radiology..tbbillexamlisting WHERE RevenueID = ? AND ItemID = ?"),
        {revenueId, examId});
    if (!r.empty())
        resultCode_ = r.first().text(QStringLiteral("FormType"));
}

clsLoadExam& gLoadExam()
{
    auto& shared = session().gLoadExam;
    if (!shared)
        shared = std::make_shared<clsLoadExam>();
    return *shared;
}

namespace ModFunc {

bool IsFixRateExam(const QString& examCode)
{
    clsLoadExam& exam = gLoadExam();
    exam.LoadExam(examCode);
    return exam.FixRate();
}

} // namespace ModFunc

} // namespace talvir
