#include "forms/form_layout.h"

// The first-trimester obstetric scan of the older template: the dating by
// the last period, a general survey, the gestational sac, crown-rump length
// and yolk sac with the age each gives, a subchorionic hemorrhage; on the
// second page the amniotic fluid, the weight and the dating by ultrasound;
// then remarks and the impression. Its four result buttons are the model
// its siblings follow (resultButtonsProfile).

namespace talvir::forms {

FormDescription firstTrimesterV2Form()
{
    FormDescription f = olderObstetricMember("frmFirstTrimesterV2", "First Trimester Scan", "5", "FirstTrimester.rpt");
    f.older = resultButtonsProfile();
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    const char* survey = "GENERAL SURVEY";
    const char* scan = "FIRST TRIMESTER SCAN";
    // Enter walks a frame's left column, then its right one: "Number of
    // Fetus/es" (box 6) before "Heart Activity" (box 5), "EDC by LMP" after
    // "OB Code".
    f.fields = {
        olderBox(0, "LMP :", 0, "", 0),
        olderBox(1, "AOG by LMP :", 0, "", 0, "weeks"),
        olderBox(2, "", 0, "", 0, "days", true),
        olderBox(3, "OB Code :", 0, "", 1),
        olderBox(24, "EDC by LMP :", 0, "", 1),
        olderBox(4, "Presentation :", 0, survey, 0),
        olderBox(6, "Number of Fetus/es :", 0, survey, 0),
        olderBox(5, "Heart Activity :", 0, survey, 1),
        olderBox(7, "Placenta :", 0, survey, 1),
        olderBox(8, "Grade :", 0, survey, 1, "", true),
    };
    f.fields += olderMeasured(9, "Gestational Sac :", 0, scan);
    f.fields += olderMeasured(12, "Crown - Rump Length :", 0, scan);
    f.fields += olderMeasured(15, "Yolk Sac :", 0, scan);
    f.fields += QList<FieldDescription>{
        olderBox(18, "Subchorionic Hemorrhage :", 0, scan, 0),
        olderBox(19, "Amniotic Fluid Volume :", 1, "", 0),
        olderBox(20, "Est. Fetal Weight :", 1, "", 0, "gms"),
        olderBox(21, "AOG by UTZ :", 1, "", 1, "weeks"),
        olderBox(22, "", 1, "", 1, "days", true),
        olderBox(23, "EDC by UTZ :", 1, "", 1),
    };
    return f;
}

} // namespace talvir::forms
