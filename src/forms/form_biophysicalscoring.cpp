#include "forms/form_layout.h"

// The obstetric scan with biophysical scoring of the older template: the
// dating, survey and biometry, the dating by ultrasound with the ratios,
// the four items of the profile and their total (typed: nothing adds them
// up), and the fetal anatomy survey; 50 boxes on three pages.

namespace talvir::forms {

FormDescription biophysicalScoringForm()
{
    FormDescription f =
        olderObstetricMember("frmBiophysicalScoring", "Biophysical Scoring", "10", "BPS_new.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")}};
    f.fields = olderObstetricFirstPage(49);
    f.fields += olderUltrasoundDating(1);
    const char* scoring = "BIOPHYSICAL SCORING";
    f.fields += QList<FieldDescription>{
        olderBox(31, "Fetal Breathing :", 1, scoring, 0),
        olderBox(32, "Fetal Movement :", 1, scoring, 0),
        olderBox(33, "Fetal Tone :", 1, scoring, 1),
        olderBox(34, "Amni. Fluid Index :", 1, scoring, 1),
        olderBox(35, "Total :", 1, scoring, 1),
    };
    f.fields += olderAnatomySurvey(2, 36);
    return f;
}

} // namespace talvir::forms
