/*
 * Turns the patient pickers' choices into plain values, without touching database or session.
 */
#include "patients/picklists.h"

namespace talvir::patients {

QVariantList requestMasterArgs(const RequestMasterFilter& f)
{
    // 0 (all) and numbers outside 1 to 3 go as an empty string; 2 goes as "2".
    const QString type = f.patientType >= 1 && f.patientType <= 3 ? QString::number(f.patientType) : QString();
    return {f.sectionNumber,   f.currentOnly ? QStringLiteral("1") : QString(), f.searchText.trimmed(),
            f.radiologistCode, f.verified ? QStringLiteral("1") : QString(),    type};
}

QString tickedRequests(const std::vector<BatchRow>& rows)
{
    QStringList picked;
    for (const BatchRow& r : rows)
        if (r.ticked)
            picked << r.requestNum.trimmed();
    return picked.join(u'|');
}

} // namespace talvir::patients
