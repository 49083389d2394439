#include "common/session.h"
#include "lookups/admissionchecks.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"

// Small questions of the pricing: the ICU and ER rates of an exam of the
// current section, whether an admission lies in an intensive-care station,
// the price factor of the patient's company, and the remarks of a patient's
// ward requests.

namespace talvir::StoredProcs {

double GetExamIcuRate(const QString& examId, const QString& /*rateColumn: always ICURate*/)
{
    return checks::examRate(userDb(), session(), examId, "ICURate");
}

double GetExamErRate(const QString& examId, const QString& /*rateColumn: always RateI*/)
{
    return checks::examRate(userDb(), session(), examId, "RateI");
}

bool IsIcuStationPatient(const QString& admissionNum)
{
    const auto station = checks::stationOfAdmission(userDb(), admissionNum);
    // Compared exactly: "icu" or "ICU " is no intensive-care station.
    return station &&
           (*station == QLatin1String("ICU") || *station == QLatin1String("NUR") || *station == QLatin1String("PICU"));
}

std::optional<double> GetInternationalRateFactor(const QString& accountNum)
{
    try {
        return checks::internationalMark(userDb(), accountNum) == QStringLiteral("Y") ? 1.1 : 1.0;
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
    return checks::latestNurseRequestRemarks(userDb(), admissionNum, revenueId).value_or(QString()).trimmed();
}

} // namespace talvir::StoredProcs
