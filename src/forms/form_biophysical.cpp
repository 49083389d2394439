#include "forms/form_layout.h"

// The obstetric scan with a biophysical profile of the older template on the
// women's results store: the survey, the biometry with the age by each
// measure, the non-biometric parameters and the last menstrual period, the
// placenta, the anatomic survey and the six lines of the profile score
// (typed: nothing adds them up); then the diagnosis. Box i is value i + 1.
// Its commands' action-log lines name the form (" in Biophysical").

namespace talvir::forms {

FormDescription biophysicalForm()
{
    FormDescription f = womensMember("frmBiophysical", "Biophysical Result Entry", "B",
                                     "spRadio_SaveResultWomens_OB", "RadioResultBiophysical.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    f.impressionPage = QStringLiteral("&Diagnosis");
    f.older.printVerifyReportFile = QStringLiteral("Reports/RadioResultWomens.rpt");
    f.older.logSuffix = QStringLiteral(" in Biophysical");
    auto b = [](int i, const char* label, int page, const char* group, int pageColumn) {
        FieldDescription d = womensBox(i + 1, i, label, page, group, 0, "", false);
        d.pageColumn = pageColumn;
        return d;
    };
    f.fields = womensSurveyPage("FHB :", "Amn. Fluid Index :", "Total AFV :");
    f.fields << b(37, "LMP", 0, "NONBIOMETRIC PARAMETERS", 1);
    const char* placenta = "PLACENTA";
    const char* anatomic = "FETAL ANATOMIC SURVEY";
    const char* profile = "BIOPHYSICAL PROFILE SCROING";
    f.fields += QList<FieldDescription>{b(20, "PLACENTA LOCATION:", 1, placenta, 0),
                                        b(21, "Grade :", 1, placenta, 0),
                                        b(22, "Dist. to Int. Os :", 1, placenta, 0),
                                        b(23, "Lat Ventricles  :", 1, anatomic, 0),
                                        b(24, "Post Nuchal Fold :", 1, anatomic, 0),
                                        b(25, "4 - C  :", 1, anatomic, 0),
                                        b(26, "Stomach  :", 1, anatomic, 0),
                                        b(27, "Kidneys :", 1, anatomic, 0),
                                        b(28, "Spine :", 1, anatomic, 0),
                                        b(29, "3 Vessel Cord:", 1, "", 1),
                                        b(30, "Bladder :", 1, "", 1),
                                        b(31, "FETAL BREATHING :", 1, profile, 1),
                                        b(32, "FETAL MOVEMENT :", 1, profile, 1),
                                        b(33, "FETAL TONE :", 1, profile, 1),
                                        b(34, "AMNIOIC FLUID VOL. :", 1, profile, 1),
                                        b(35, "NST :", 1, profile, 1),
                                        b(36, "TOTAL :", 1, profile, 1)};
    return f;
}

} // namespace talvir::forms
