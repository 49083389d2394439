#include "forms/form_layout.h"

// The second and third trimester obstetric scan, the model of the older
// frame: the dating by the last period, a general survey, the fetal
// biometry with the age each measurement gives, the amniotic fluid, the
// dating by ultrasound, the estimated weight, four biometric ratios and a
// survey of the fetal anatomy; then remarks and the impression. Every value
// is typed: the form computes nothing and checks no range. Box i of the
// original control array is value i + 1 of the generic results store.

namespace talvir::forms {

FormDescription secondThirdTrimesterForm()
{
    FormDescription f = olderObstetricMember("frmSecondThirdTriUS_V1", "Second and Third Trimester Scan", "13",
                                             "SecondandThirdTrimester.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")}};
    // Enter moves down the left column of a frame, then down its right one,
    // and from the last box of a page to the first of the next. "EDC by
    // LMP", added to the first page's right column after the rest, is
    // reached in that column, after "OB Code".
    f.fields = olderObstetricFirstPage(41);
    f.fields += olderUltrasoundDating(1);
    // Its anatomy survey is the first one, shorter than its later siblings'
    // (olderAnatomySurvey): ten boxes, five a column, no extremities row.
    const char* anatomy = "FETAL BIOMETRY";
    const char* left[] = {"Lateral Ventricles :", "Posterior Fossa :", "Heart 4 Chamber View :", "Cord Insertion :",
                          "Kidneys :"};
    const char* right[] = {"Urinary Bladder :", "3 Vessel Cord :", "Spine :", "Upper :", "Genitalia :"};
    for (int k = 0; k < 5; ++k)
        f.fields << olderBox(31 + k, left[k], 2, anatomy, 0);
    for (int k = 0; k < 5; ++k)
        f.fields << olderBox(36 + k, right[k], 2, anatomy, 1);
    return f;
}

} // namespace talvir::forms
