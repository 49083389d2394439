// The wards' brief histories: one for every admission and every out-patient
// visit of the fill, as a department's wards write one per visit, and the
// clinical summary that assessment entry and the retrieve form read of a
// visit (its chief complaint and admission diagnosis). Filled from the
// visits the earlier topics made, in one statement per table: a kept fill
// takes them in minutes.
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The look-up topic's visits.
const qint64 kAdmissions = sized(300'000);
const qint64 kOutPatientVisits = tenYears::requests / 3;

QString admission(qint64 i)
{
    return QStringLiteral("A%1").arg(i, 8, 10, QChar(u'0'));
}
QString outPatientVisit(qint64 i)
{
    return QStringLiteral("O%1").arg(i, 8, 10, QChar(u'0'));
}

void fill(db::Database& d, Native&)
{
    d.exec("INSERT INTO PATIENT_DATA..tbPatientHistory (IDNum, ChiefComplaint, AdmDiagnosis, BriefHistory)"
           " SELECT p.IdNum, 'FEVER AND COUGH OF THREE DAYS', 'COMMUNITY-ACQUIRED PNEUMONIA',"
           " 'Fever and productive cough for three days; no travel; no known contact.'"
           " FROM PATIENT_DATA..tbPatient p WHERE NOT EXISTS"
           " (SELECT 1 FROM PATIENT_DATA..tbPatientHistory h WHERE h.IDNum = p.IdNum)");
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatientHistory (IDNum, ChiefComplaints, BriefHistory)"
           " SELECT o.IdNum, 'PAIN OF THE RIGHT KNEE', 'Pain after a fall a week ago; walks with a limp.'"
           " FROM PATIENT_DATA..tbOutPatient o WHERE NOT EXISTS"
           " (SELECT 1 FROM PATIENT_DATA..tbOutPatientHistory h WHERE h.IDNum = o.IdNum)");
}

// The clinical summary's statement: the visit is an admission's or an
// out-patient visit's number, so both tables are asked.
constexpr QLatin1String kBareSummary("SELECT ChiefComplaint, AdmDiagnosis FROM PATIENT_DATA..tbPatientHistory"
                                     " WHERE IDNum = ? UNION ALL SELECT ChiefComplaints, NULL"
                                     " FROM PATIENT_DATA..tbOutPatientHistory WHERE IDNum = ?");

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back(
        {"clinical summary of an admission", Kind::LookUp,
         [](db::Database& d, int i) { d.call("laboratory..Lab_reprint_forPHIC", {admission(spread(i, kAdmissions))}); },
         [](Native& n, int i) {
             const QString visit = admission(spread(i, kAdmissions));
             n.run(kBareSummary, {visit, visit});
         }});
    ops.push_back({"clinical summary of an out-patient visit", Kind::LookUp,
                   [](db::Database& d, int i) {
                       d.call("laboratory..Lab_reprint_forPHIC", {outPatientVisit(spread(i, kOutPatientVisits))});
                   },
                   [](Native& n, int i) {
                       const QString visit = outPatientVisit(spread(i, kOutPatientVisits));
                       n.run(kBareSummary, {visit, visit});
                   }});
    return ops;
}

} // namespace

Topic historiesTopic()
{
    return {"histories", fill, 1, operations()};
}

} // namespace talvir::bench
