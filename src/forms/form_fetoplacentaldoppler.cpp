#include "forms/form_layout.h"

// The obstetric scan with feto-placental Doppler velocimetry of the older
// template: the dating, survey and biometry, the dating by ultrasound with
// the ratios, a grid of resistive and pulsatility indices, systolic/
// diastolic ratio and a remark for the maternal and fetal vessels, and the
// fetal anatomy survey; 73 boxes on four pages. The anatomy (boxes 31 to
// 43) comes before the grid (44 to 71) in the values, after it on the pages.

namespace talvir::forms {

FormDescription fetoPlacentalDopplerForm()
{
    FormDescription f = olderObstetricMember("frmFetoPlacentalDopplerVelocimetry",
                                             "Feto-Placental Doppler Velocimetry", "11", "FetoPlacental.rpt");
    f.older.printVerifyValues = ReportValues::Womens;
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")},
               {QStringLiteral("Part &4")}};
    f.fields = olderObstetricFirstPage(72);
    f.fields += olderUltrasoundDating(1);
    f.fields += olderDopplerGrid(2, 44);
    f.fields += olderAnatomySurvey(3, 31);
    return f;
}

} // namespace talvir::forms
