#include "forms/form_layout.h"

// The second- and third-trimester scan report: gestational age, number of
// fetuses, chorionicity, heart beat, presentation, gender, placenta, amniotic
// fluid, the fetal biometry with equivalent ages, the biophysical scoring,
// the age by biometry, the estimated fetal weight and other findings. Every
// save marks the request's ultrasound result with the form-type letter "C",
// by which the worklist opens its code "AJ" here again.

namespace talvir::forms {

FormDescription secondAndThirdTrimesterScanForm()
{
    FormDescription f = ultrasoundMember("frmSecondAndThirdTrimesterScan", "SECOND AND THIRD TRIMESTER SCAN", "AG",
                                         "SecondAndThirdTrimesterScan.rpt");
    f.formTypeLetter = QStringLiteral("C");
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}};
    f.remarksPage = QStringLiteral("REMARKS");
    FormLayout l(f, 32);
    auto after = [&](int k, const char* unit) {
        FieldDescription& box = l.text(k, {});
        box.sameLine = true;
        box.unit = QLatin1String(unit);
    };
    l.at(0, {}, 0, 0);
    l.text(0, QStringLiteral(" GESTATIONAL AGE ")).unit = QStringLiteral(" weeks");
    after(1, " days    Based on");
    l.check(0, QStringLiteral("LMP")).sameLine = true;
    l.check(1, QStringLiteral("EARL US")).sameLine = true;
    l.check(2, QStringLiteral(" Singleton")).rowLabel = QStringLiteral(" NUMBER OF FETUS/ES");
    l.check(3, QStringLiteral("Multifetal ( "));
    after(2, " fetuses)");
    l.text(3, QStringLiteral(" Chorionicity/amnionicity"));
    l.text(4, QStringLiteral(" FETAL HEART BEAT  ")).unit = QStringLiteral("bmp");
    l.check(4, QStringLiteral("Cephalic")).rowLabel = QStringLiteral(" PRESENTATION");
    l.check(5, QStringLiteral("Breech"));
    l.check(6, QStringLiteral("Transverse lie"));
    l.check(7, QStringLiteral("MALE")).rowLabel = QStringLiteral(" GENDER");
    l.check(8, QStringLiteral("FEMALE"));
    l.check(9, QStringLiteral("Not visualized "));

    l.at(0, QStringLiteral(" PLACENTA"), 0, 1);
    l.text(5, QStringLiteral("    Location"));
    l.text(6, QStringLiteral("    Grade"));
    l.text(7, QStringLiteral("    Abnormality"));
    l.at(0, QStringLiteral(" AMNIOTIC FLUID"), 0, 1);
    l.text(8, QStringLiteral("    Single vertical pocket "));
    l.text(9, QStringLiteral("    Amniotic fluid index   "));

    // The biometry: a value and its equivalent age per measurement.
    l.at(0, QStringLiteral("FETAL BIOMETRY"), 0, 0);
    const char* measures[] = {" Biparietal diameter", " Head circumference", " Abdominal circumference",
                              " Femur length"};
    for (int m = 0; m < 4; ++m) {
        FieldDescription& value = l.text(10 + 3 * m, QStringLiteral("Value"));
        value.rowLabel = QLatin1String(measures[m]);
        value.unit = QStringLiteral(" cm");
        FieldDescription& weeks = l.text(11 + 3 * m, QStringLiteral("Equivalent"));
        weeks.sameLine = true;
        weeks.unit = QStringLiteral(" weeks");
        after(12 + 3 * m, " days");
    }
    l.text(28, QStringLiteral(" AGE OF GESTATION BY BIOMETRY")).unit = QStringLiteral(" weeks");
    after(29, " days");
    l.text(30, QStringLiteral(" SONOGRAPHIC ESTIMATED FETAL WEIGHT")).unit = QStringLiteral(" grams");

    l.at(0, QStringLiteral(" BIOPHYSICAL SCORING"), 0, 1);
    const char* scores[] = {" NST", " Amniotic fluid", " Fetal breathing    ", " Body movement", " Fetal tone", "Total "};
    for (int s = 0; s < 6; ++s)
        l.text(22 + s, QLatin1String(scores[s]));

    l.at(1, QStringLiteral("OTHER FINDINGS"));
    l.text(31, {}, FieldKind::Text);
    return f;
}

} // namespace talvir::forms
