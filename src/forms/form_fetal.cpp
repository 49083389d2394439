#include "forms/fetalform.h"
#include "forms/form_layout.h"

// The fetal form of the revenue "NY": the gestational age in weeks and days
// and what it is based on (the last menstrual period, an early ultrasound),
// then the study's further values. Its requests and results lie in the
// master tables the revenues share, under the result procedures' section
// number "12"; every statement of its save is limited to the revenue. It
// keeps the congenital anomaly scan's caption, as designed. Its 36 boxes are
// Result1 to Result36 (two on the first page, the rest on the second), the
// two ticks Result37 and Result38, so that a tick is never lost. It shows
// the second doctor's and the technologist's rows.

namespace talvir::forms {

FormDescription fetalForm()
{
    FormDescription f = ultrasoundMember("frmFetal", "Congenital Anomaly Scan", kFetalRevenueId,
                                         "NeuroColorDoppler.rpt");
    f.section = {QLatin1String(kFetalRevenueId), QStringLiteral("12"), QLatin1String(kFetalRevenueId)};
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}};
    f.remarksPage = QStringLiteral("PART III");
    f.previewButton = QStringLiteral("Verify/&Print");
    f.doctorRows = true;
    FormLayout l(f, 36);
    l.at(0);
    l.text(0, QStringLiteral("GESTATIONAL AGE")).unit = QStringLiteral("weeks");
    FieldDescription& days = l.text(1, QString());
    days.sameLine = true;
    days.unit = QStringLiteral("days Based on");
    l.check(0, QStringLiteral("LMP")).sameLine = true;
    l.check(1, QStringLiteral("Early US")).sameLine = true;
    // The further values, numbered as they are stored, in two columns.
    for (int k = 2; k < 36; ++k) {
        l.at(1, QString(), k < 19 ? 0 : 1);
        l.text(k, QStringLiteral("Result %1").arg(k + 1));
    }
    return f;
}

} // namespace talvir::forms
