#include "forms/form_layout.h"

// The obstetric scan with fetal Doppler studies of the older template on the
// women's results store: the survey, the biometry with the age by each
// measure, the non-biometric parameters, the placenta, the anatomic survey
// with four ratios, and the Doppler indices of the umbilical artery, the
// fetal middle cerebral artery and aorta and both uterine arteries; then the
// impression. Box i of the control array is value i + 1. The first two pages
// are shared with the biophysical and pelvic forms.

namespace talvir::forms {

namespace {

FieldDescription atColumn(FieldDescription d, int pageColumn)
{
    d.pageColumn = pageColumn;
    return d;
}

FieldDescription b(int i, const char* label, int page, const char* group, int pageColumn, const char* unit = "",
                   bool sameLine = false)
{
    return atColumn(womensBox(i + 1, i, label, page, group, 0, unit, sameLine), pageColumn);
}

} // namespace

QList<FieldDescription> womensSurveyPage(const char* box2, const char* box3, const char* box4)
{
    const char* survey = "GENERAL SURVEY";
    const char* biometry = "BIOMETRY";
    const char* nonbiometric = "NONBIOMETRIC PARAMETERS";
    // Enter moves down the left column, then down the right one; a measure
    // and the age it gives share a line.
    return {b(0, "No. of Fetuses :", 0, survey, 0),
            b(1, "Presentation :", 0, survey, 0),
            b(2, box2, 0, survey, 0),
            b(3, box3, 0, survey, 0),
            b(4, box4, 0, survey, 0),
            b(5, "BPD :", 0, biometry, 0),
            b(6, "AOG :", 0, biometry, 0, "", true),
            b(7, "HC   :", 0, biometry, 0),
            b(8, "AOG :", 0, biometry, 0, "", true),
            b(9, "AC   :", 0, biometry, 0),
            b(10, "AOG :", 0, biometry, 0, "", true),
            b(11, "FL    :", 0, "", 1),
            b(12, "AOG :", 0, "", 1, "", true),
            b(13, "Ave. Ultrasonic Age :", 0, "", 1),
            b(14, "Ultrasonic EDC :", 0, "", 1),
            b(15, "EFW :", 0, "", 1),
            b(16, "Cerebellum     :", 0, nonbiometric, 1),
            b(17, "Colonic Grade :", 0, nonbiometric, 1),
            b(18, "Distal Fem. Ep :", 0, nonbiometric, 1),
            b(19, "Prox. Hum. Ep  :", 0, nonbiometric, 1)};
}

QList<FieldDescription> womensAnatomyPage(int firstBox, const char* transCerebellar)
{
    const struct {
        const char *label, *group, *unit;
        int pageColumn;
    } boxes[] = {{"PLACENTA LOCATION:", "PLACENTA", "", 0},
                 {"Grade :", "PLACENTA", "", 0},
                 {"Dist. to Int. Os :", "PLACENTA", "", 0},
                 {"Lat Ventricles  :", "FETAL ANATOMIC SURVEY", "", 0},
                 {transCerebellar, "FETAL ANATOMIC SURVEY", "", 0},
                 {"Cisterna Magna :", "FETAL ANATOMIC SURVEY", "", 0},
                 {"Post Nuchal Fold :", "FETAL ANATOMIC SURVEY", "", 0},
                 {"4 - C  :", "FETAL ANATOMIC SURVEY", "", 0},
                 {"Stomach  :", "FETAL ANATOMIC SURVEY", "", 0},
                 {"Kidneys :", "", "", 1},
                 {"Spine :", "", "", 1},
                 {"3 Vessel Cord:", "", "", 1},
                 {"Bladder :", "", "", 1},
                 {"Ceph. Index :", "RATIOS", "(70-86%)", 1},
                 {"FL/AC :", "RATIOS", "(20-40%)", 1},
                 {"HC/AC :", "RATIOS", "( 0.9-1.5%)", 1},
                 {"FL/BPD :", "RATIOS", "(71-87%)", 1}};
    QList<FieldDescription> page;
    int j = 0;
    for (const auto& x : boxes) {
        page << atColumn(womensBox(21 + j, firstBox + j, x.label, 1, x.group, 0, x.unit), x.pageColumn);
        ++j;
    }
    return page;
}

FormDescription dopplerVelocityForm()
{
    FormDescription f = womensMember("frmDopplerVelocity", "Doppler Velocity Result Entry Form", "D",
                                     "spRadio_CongenitalAnomality", "RadioResultDoppler.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")}};
    f.fields = womensSurveyPage("Amn. Fluid Index :", "FHB :", "Total AFI :");
    f.fields += womensAnatomyPage(20, "Trans Cereb. Diam. :");
    const char* doppler = "FETAL DOPPLER STUDIES";
    // The two index pairs share a line each, the "=" between their boxes.
    f.fields += QList<FieldDescription>{b(37, "Fetal Umb. Art. : S/D ratio", 2, doppler, 0),
                                        b(38, "P.I.", 2, doppler, 0),
                                        b(39, "Fetal MCA", 2, doppler, 0),
                                        b(40, "P.I.", 2, doppler, 0, "", true),
                                        b(41, "Fetal Aorta", 2, doppler, 0),
                                        b(42, "P.I.", 2, doppler, 0, "", true),
                                        b(43, "Fetal MCA P.I.", 2, doppler, 0),
                                        b(45, "=", 2, doppler, 0, "", true),
                                        b(44, "Fetal Umb Art. (R.I.) P.I.", 2, doppler, 0),
                                        b(46, "=", 2, doppler, 0, "", true),
                                        b(47, "R Uterine Art. (R.I.)", 2, doppler, 0),
                                        b(48, "L Uterine Art. (R.I.)", 2, doppler, 0),
                                        b(49, "LMP", 2, doppler, 0)};
    return f;
}

} // namespace talvir::forms
