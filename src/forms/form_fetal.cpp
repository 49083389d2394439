#include "forms/fetalform.h"
#include "forms/form_layout.h"

// The fetal form of the revenue "NY": the gestational age in weeks and days
// and what it is based on (the last menstrual period, an early ultrasound).
// Its requests and results lie in the master tables the revenues share,
// under the result procedures' section number "12"; every statement of its
// save is limited to the revenue. It keeps the congenital anomaly scan's
// caption, as designed. The two boxes are Result1 and Result2, the two ticks
// Result3 and Result4.

namespace talvir::forms {

FormDescription fetalForm()
{
    FormDescription f = ultrasoundMember("frmFetal", "Congenital Anomaly Scan", kFetalRevenueId,
                                         "NeuroColorDoppler.rpt");
    f.section = {QLatin1String(kFetalRevenueId), QStringLiteral("12"), QLatin1String(kFetalRevenueId)};
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}};
    f.remarksPage = QStringLiteral("PART III");
    f.previewButton = QStringLiteral("Verify/&Print");
    FormLayout l(f, 2);
    l.at(0);
    l.text(0, QStringLiteral("GESTATIONAL AGE")).unit = QStringLiteral("weeks");
    FieldDescription& days = l.text(1, QString());
    days.sameLine = true;
    days.unit = QStringLiteral("days Based on");
    l.check(0, QStringLiteral("LMP")).sameLine = true;
    l.check(1, QStringLiteral("Early US")).sameLine = true;
    return f;
}

} // namespace talvir::forms
