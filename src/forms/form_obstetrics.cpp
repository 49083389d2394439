#include "forms/form_layout.h"

// The general obstetric ultrasound of the older template on the women's
// results store: the dating, the number of fetuses and the presentation
// (two lists the database gives), the biometry with the age of gestation
// each measure gives, the fetal anatomic survey and the first-trimester
// scan; then the diagnosis. Every value is typed: nothing is computed. The
// lists travel first (values 1 and 2) and box i of the control array
// (txtResult_<i>) after them as value i + 3, as the obstetric report reads
// them. A list stores the chosen entry's text.

namespace talvir::forms {

FormDescription womensMember(const char* formName, const char* caption, const char* code, const char* store,
                             const char* reportFile)
{
    FormDescription f = olderObstetricMember(formName, caption, code, reportFile);
    f.store = QLatin1String(store);
    f.reportFile = QStringLiteral("Reports/") + QLatin1String(reportFile);
    f.impressionPage = QStringLiteral("&Impression");
    // No remarks page: the interpretation is the result's only text.
    f.older.remarks = false;
    f.older.printValues = ReportValues::Womens;
    f.older.printVerifyValues = ReportValues::Womens;
    return f;
}

FieldDescription womensBox(int number, int box, const char* label, int page, const char* group, int column,
                           const char* unit, bool sameLine)
{
    FieldDescription d = olderBox(box, label, page, group, column, unit, sameLine);
    d.number = number;
    return d;
}

FormDescription obstetricsForm()
{
    FormDescription f = womensMember("frmObstetrics", "Obstetrics Result Entry Form", "O",
                                     "spRadio_SaveResultWomens_OB", "RadioResultWomens_OB.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    f.impressionPage = QStringLiteral("&Diagmosis");
    f.older.addressBoxes = true;
    auto box = [](int i, const char* label, int page, const char* group, int column, const char* unit = "",
                  bool sameLine = false) { return womensBox(i + 3, i, label, page, group, column, unit, sameLine); };
    auto list = [](int k, const char* label) {
        FieldDescription d;
        d.number = k + 1;
        d.kind = FieldKind::Choice;
        d.codeList = k + 1;
        d.control = QStringLiteral("cboResult_%1").arg(k);
        d.label = QLatin1String(label);
        return d;
    };
    const char* biometry = "BIOMETRY";
    const char* survey = "FETAL ANATOMIC SURVEY";
    const char* first = "FIRST TRIMESTER SCAN";
    // Enter moves down the left column of a frame, then down the next one;
    // a measure and the age it gives share a line.
    f.fields = {box(0, "LMP :", 0, "", 0),
                list(0, "No. of fetus/es :"),
                list(1, "Presentation :"),
                box(1, "AOG by LMP :", 0, "", 1),
                box(2, "EDC :", 0, "", 1),
                box(3, "OB CODE :", 0, "", 1)};
    const char* measures[] = {"BPD", "FL", "FAC", "AVERAGE by (UTZ)", "Est. Fetal Weight"};
    for (int r = 0; r < 5; ++r) {
        f.fields << box(4 + r, measures[r], 0, biometry, 0);
        f.fields << box(9 + r, "AOG", 0, biometry, 0, "", true);
    }
    f.fields += QList<FieldDescription>{
        box(14, "TCD", 0, biometry, 1),         box(15, "FHB", 0, biometry, 1),   box(16, "AFI", 0, biometry, 1),
        box(17, "EDC by (UTZ)", 0, biometry, 1), box(18, "Placenta", 0, biometry, 1),
        box(19, "Sac. Length", 0, biometry, 2), box(20, "Sex", 0, biometry, 2),   box(21, "MVP", 0, biometry, 2),
        box(22, "Grade", 0, biometry, 2),
        box(23, "Lat. Ventricles", 1, survey, 0), box(24, "Post. Fossa", 1, survey, 0),
        box(25, "4 Ch Heart", 1, survey, 0),     box(26, "Stomach", 1, survey, 0),
        box(27, "Kidneys", 1, survey, 0),        box(28, "UB", 1, survey, 0),
        box(29, "Cords Ins", 1, survey, 1),      box(30, "3V Cord", 1, survey, 1),
        box(31, "Colonic Grade", 1, survey, 1),  box(32, "DFE", 1, survey, 1),
        box(33, "PHE", 1, survey, 1),            box(34, "Spine", 1, survey, 1)};
    // The first trimester: each size in mm, the age it gives beside it.
    const char* trimester[] = {"GS", "CRL", "YS", "Sub. Chor. Hge.", "FHB (bpm)"};
    for (int r = 0; r < 5; ++r) {
        FieldDescription size = box(35 + r, trimester[r], 1, first, 0, "(mm)");
        size.pageColumn = 1;
        FieldDescription age = box(40 + r, "", 1, first, 0, "( wks)  (day/s)", true);
        age.pageColumn = 1;
        f.fields << size << age;
    }
    FieldDescription others = box(45, "Others", 1, "", 0);
    others.kind = FieldKind::Text;
    f.fields << others;
    return f;
}

} // namespace talvir::forms
