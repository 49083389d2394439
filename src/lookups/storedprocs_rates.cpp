#include "common/session.h"
#include "lookups/exammasters.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"

// Small questions of the pricing: the ICU and ER rates of an exam of the
// current section, whether an admission lies in an intensive-care station,
// the price factor of the patient's company, and the remarks of a patient's
// ward requests.

namespace talvir::StoredProcs {

namespace {

constexpr QLatin1String kStationOfAdmission("SELECT B.StationID FROM Patient_data..tbPatient A"
                                            " INNER JOIN BUILD_FILE..tbCoRoom B ON A.RoomID = B.RoomID"
                                            " WHERE A.Idnum = ?");
constexpr QLatin1String kInternational("SELECT InterNational FROM BUILD_FILE..tbCoCompany WHERE AccountNum = ?");
// A patient's latest ward request of the section that carries remarks.
constexpr QLatin1String kNurseRequestRemarks("SELECT Remarks FROM Station..tbNurseCommunicationFile"
                                             " WHERE RevenueID = ? AND IDnum = ? AND COALESCE(Remarks, '') <> ''"
                                             " ORDER BY RequestDate DESC, CommID DESC LIMIT 1");

// The rate column of the exam in the current section's master; 0 when the
// rate is Null or the exam has no row there.
double examRate(const QString& examId, const char* column)
{
    const auto r =
        readExamMaster(session().gSectionRevenueId, examId, QString::fromLatin1(column), OtherSections::BillingList);
    return r && !r->empty() ? r->first().toDouble(QString::fromLatin1(column)) : 0;
}

} // namespace

double GetExamIcuRate(const QString& examId, const QString& /*rateColumn: always ICURate*/)
{
    return examRate(examId, "ICURate");
}

double GetExamErRate(const QString& examId, const QString& /*rateColumn: always RateI*/)
{
    return examRate(examId, "RateI");
}

bool IsIcuStationPatient(const QString& admissionNum)
{
    const db::Result r = userDb().query(kStationOfAdmission, {admissionNum});
    if (r.empty())
        return false;
    // Compared exactly: "icu" or "ICU " is no intensive-care station.
    const QString station = r.first().value(QStringLiteral("StationID")).toString();
    return station == QLatin1String("ICU") || station == QLatin1String("NUR") || station == QLatin1String("PICU");
}

std::optional<double> GetInternationalRateFactor(const QString& accountNum)
{
    try {
        const db::Result r = userDb().query(kInternational, {accountNum});
        return !r.empty() && r.first().text(QStringLiteral("InterNational")) == QLatin1String("Y") ? 1.1 : 1.0;
    } catch (const std::exception& e) {
        // Pricing without the factor would charge an international company
        // too little without anyone knowing.
        ui::ui().showError(QStringLiteral("The price factor of the patient's company could not be read; the exam was"
                                          " not priced."),
                           e);
        return std::nullopt;
    }
}

QString GetNurseRequestRemarks(const QString& admissionNum, const QString& revenueId)
{
    const db::Result r = userDb().query(kNurseRequestRemarks, {revenueId, admissionNum});
    return r.empty() ? QString() : r.first().text(QStringLiteral("Remarks")).trimmed();
}

} // namespace talvir::StoredProcs
