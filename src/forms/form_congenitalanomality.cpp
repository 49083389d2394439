#include "forms/form_layout.h"

// The detailed fetal anatomy (congenital anomaly) scan of the older template
// on the women's results store: the general survey, the biometry with the
// age by each measure, the non-biometric parameters, the placenta, the
// anatomic survey with its ratios, two grids marking each structure as
// appearing normal or not clearly seen, the long bones left and right and
// free comments; then the impression. The comments travel first (value 1)
// and box i of the control array after them as value i + 2: the store keeps
// that layout apart and answers box i at column i + 1, the comments by name.

namespace talvir::forms {

FormDescription congenitalAnomalityForm()
{
    FormDescription f = womensMember("frmCongenitalAnomality", "Congenital Anomality Result Entry Form", "C",
                                     "spRadio_CongenitalAnomality", "RadioResultCongenital.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")},
               {QStringLiteral("Part&4")}, {QStringLiteral("Part&5")}};
    f.older.printVerifyReportFile = QStringLiteral("Reports/RadioResultWomens.rpt");
    auto box = [](int i, const char* label, int page, const char* group, int column, const char* unit = "",
                  bool sameLine = false) { return womensBox(i + 2, i, label, page, group, column, unit, sameLine); };
    const char* survey = "GENERAL SURVEY";
    const char* biometry = "BIOMETRY";
    const char* nonbiometric = "NONBIOMETRIC PARAMETERS";
    // Enter moves down the left column of a page, then down the right one.
    f.fields = {box(0, "No. of Fetuses :", 0, survey, 0),
                box(1, "Presentation :", 0, survey, 0),
                box(2, "FHB :", 0, survey, 0),
                box(3, "Total AFI :", 0, survey, 0),
                box(4, "BPD :", 0, biometry, 0),
                box(5, "AOG :", 0, biometry, 0, "", true),
                box(6, "HC   :", 0, biometry, 0),
                box(7, "AOG :", 0, biometry, 0, "", true),
                box(8, "AC   :", 0, biometry, 0),
                box(9, "AOG :", 0, biometry, 0, "", true),
                box(10, "FL    :", 0, biometry, 0),
                box(11, "AOG :", 0, biometry, 0, "", true),
                box(12, "Ave. Ultrasonic Age :", 0, "", 1),
                box(13, "Ultrasonic EDC :", 0, "", 1),
                box(14, "EFW :", 0, "", 1),
                box(15, "Cerebellum     :", 0, nonbiometric, 1),
                box(16, "Colonic Grade :", 0, nonbiometric, 1),
                box(17, "Distal Fem. Ep :", 0, nonbiometric, 1),
                box(18, "Prox. Hum. Ep  :", 0, nonbiometric, 1),
                box(107, "LMP :", 0, nonbiometric, 1)};
    for (FieldDescription& d : f.fields)
        if (d.column == 1)
            d.pageColumn = 1;

    f.fields += womensAnatomyPage(19, "Trans Cere. Diam. :");

    // The grids: one line per structure, its box "Appears Normal" and its box
    // "Not clearly seen" (the second box's number follows the first's by `apart`).
    auto grid = [&](int page, const char* group, int pageColumn, int first, int apart,
                    std::initializer_list<const char*> structures) {
        int i = first;
        for (const char* s : structures) {
            FieldDescription normal = box(i, "Appears Normal", page, group, 0);
            normal.rowLabel = QLatin1String(s);
            normal.pageColumn = pageColumn;
            FieldDescription unclear = box(i + apart, "Not clearly seen", page, group, 0, "", true);
            unclear.pageColumn = pageColumn;
            f.fields << normal << unclear;
            ++i;
        }
    };
    const char* evaluation = "FETAL ANATOMIC EVALUATION";
    grid(2, evaluation, 0, 36, 12,
         {"**Intracranial", "Face/coronal", "Orbits", "Nose/lips", "Midlin Profile", "Ventricles", "Choroid plexus",
          "**Cerebelum"});
    grid(2, "", 1, 44, 12, {"**Spine", "Posterior, fossa", "Bony Elements", "Overlying skin"});
    grid(3, "", 0, 60, 9,
         {"***Heart", "Four Chamber", "Outflow:Aortic", "Outflow:Pulmon", "***Stomach", "Cord Insertion",
          "Three vessels", "Kidneys:Right", "Left"});
    grid(3, " ", 1, 78, 7,
         {"Bladder", "***Limbs", "4 limbs", "12 long bones", "Left hand/finger", "Right foot/toes", "***Gentitalia"});
    FieldDescription male = box(92, "Male Penile width", 3, " ", 0);
    male.pageColumn = 1;
    FieldDescription female = box(93, "Female", 3, " ", 0);
    female.pageColumn = 1;
    f.fields << male << female;

    f.fields << box(94, "Feral Long Bones", 4, "", 0);
    const char* bones[] = {"Humerus", "Radius", "Ulna", "Femur", "Fibula", "Tibia"};
    for (int side = 0; side < 2; ++side)
        for (int b = 0; b < 6; ++b) {
            const QString label = (b == 0 || b == 3 ? QLatin1String(side == 0 ? "R " : "L ") : QString()) +
                                  QLatin1String(bones[b]);
            FieldDescription d = box(95 + side * 6 + b, "", 4, "LONG BONES", side);
            d.label = label;
            f.fields << d;
        }
    FieldDescription comments;
    comments.number = 1;
    comments.kind = FieldKind::Text;
    comments.control = QStringLiteral("txtComments");
    // Under its frame's caption, as designed; no caption of its own.
    comments.page = 4;
    comments.group = QStringLiteral("COMMENTS");
    f.fields << comments;
    return f;
}

} // namespace talvir::forms
