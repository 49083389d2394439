#include "forms/form_layout.h"

// The pelvic ultrasound of a pregnancy of the older template on the women's
// results store: the first two pages of the Doppler velocimetry form (the
// survey, biometry, placenta, anatomic survey and ratios) and the last
// menstrual period; then the impression. Box i is value i + 1. Enter follows
// the reading order of each page, as on the other forms.

namespace talvir::forms {

FormDescription pelvisForm()
{
    FormDescription f = womensMember("frmPelvis", "Pelvis Result Entry Form", "P", "spRadio_CongenitalAnomality",
                                     "RadioResultPelvis.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    f.fields = womensSurveyPage("Amn. Fluid Index :", "FHB :", "Total AFI :");
    f.fields += womensAnatomyPage(20, "Trans Cereb. Diam. :");
    FieldDescription lmp = womensBox(38, 37, "LMP", 1, "RATIOS", 0);
    lmp.pageColumn = 1;
    f.fields << lmp;
    return f;
}

} // namespace talvir::forms
