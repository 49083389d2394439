#include "forms/form_layout.h"

// The three forms of the OB ultrasound section that keep their values in the
// women's results store under the OB family (spOB_SaveResultWomens, read
// back by spOB_GetResultWomen, whose row leaves twelve columns between value
// 30 and value 31): the hystero-salpingo-sonography, the twin pregnancy after
// the first trimester and the twin pregnancy in the first trimester. Box i of
// each form's control array is value i + 1; every value is typed, nothing is
// computed. Each form stores its own format code, so the dispatcher opens the
// form that wrote the result.

namespace talvir::forms {

namespace {

// Save/Print shows the form's own report, Print/Verify the shared women's
// report; both take the request number, the hospital and the department.
// These forms write no action-log lines and start without a sonologist.
FormDescription obWomensMember(const char* formName, const char* caption, const char* code, const char* reportFile)
{
    FormDescription f = womensMember(formName, caption, code, "spOB_SaveResultWomens", reportFile);
    f.reportFile = QStringLiteral("Report/") + QLatin1String(reportFile);
    f.older.printVerifyReportFile = QStringLiteral("Report/RadioResultWomens.rpt");
    f.older.actionLog = false;
    f.older.defaultSonologist = false;
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    // Alt+F is the Films Used button's: the final impression takes Alt+I.
    f.impressionPage = QStringLiteral("Final &Impression");
    return f;
}

// The top line of the first page: the period, gravidity and parity, and the
// third box (day of cycle, or age of gestation).
void topLine(FormLayout& l, const char* third)
{
    l.at(0);
    l.text(0, QStringLiteral(" LMP "));
    l.text(1, QStringLiteral(" G/P")).sameLine = true;
    l.text(2, QLatin1String(third)).sameLine = true;
}

// A row of a twin table: twin A's box, then twin B's (the next index) beside it.
void twinRow(FormLayout& l, int twinA, const char* row)
{
    l.text(twinA, QStringLiteral("TWIN - A")).rowLabel = QLatin1String(row);
    l.text(twinA + 1, QStringLiteral("TWIN - B")).sameLine = true;
}

} // namespace

FormDescription hssgForm()
{
    FormDescription f = obWomensMember("frmHSSG", "HSSG Result Entry", "7", "RadioResultHSSG.rpt");
    f.pages << PageDescription{QStringLiteral("Part &3")};
    // The final impression is kept as the result's remarks, the HSSG findings
    // as its text.
    f.older.remarks = true;
    f.remarksPage = QStringLiteral(" Final &Impression");
    f.impressionPage = QStringLiteral("HSSG Findings");
    FormLayout l(f, 16);
    topLine(l, " Day of Cycle");
    // A section heading over a box of several lines as wide as the page.
    auto block = [&l](int page, int i, const char* heading) {
        l.at(page, QLatin1String(heading));
        l.text(i, QString(), FieldKind::Text);
    };
    block(0, 3, " I. CERVIX");
    block(0, 4, " II. UTERUS");
    block(0, 5, " III. ENDOMETRIUM");
    block(1, 6, " IV. RIGHT OVARY");
    block(1, 7, " V. LEFT OVARY");
    block(1, 8, " VI. ADNEXAE");
    // The tube study: the right tube's cell first in each row.
    l.at(2, QStringLiteral(" VII. HSSG"));
    const char* rows[] = {" Patent", " Partial filling", " Block"};
    for (int r = 0; r < 3; ++r) {
        l.text(9 + 2 * r, QStringLiteral("Right Tube")).rowLabel = QLatin1String(rows[r]);
        l.text(10 + 2 * r, QStringLiteral("Left Tube")).sameLine = true;
    }
    block(2, 15, " VIII. OTHERS");
    return f;
}

FormDescription twinForm()
{
    FormDescription f = obWomensMember("frmTwin", "Twin Pregnancy Result Entry", "8", "RadioResultTwin.rpt");
    FormLayout l(f, 31);
    topLine(l, " AOG");
    l.at(0, QStringLiteral(" I. FETAL SURVEY"));
    const char* survey[] = {"  Presentation",   "  No. of Fetuses - 2", "  Fetal Heart Beat",
                            "  Amniotic Fluid", "  Placental Grade",    "  Placental Position"};
    for (int r = 0; r < 6; ++r)
        twinRow(l, 3 + 2 * r, survey[r]);
    l.at(1, QStringLiteral(" II. FETAL BIOMETRY"));
    const char* biometry[] = {"         BPD",      "         HC",         "         AC",
                              "         FL",       "         BPS",        "  Ave. Sonar Age",
                              "  Est. Fetal Weight", "  Exp. Date of Delivery"};
    for (int r = 0; r < 8; ++r)
        twinRow(l, 15 + 2 * r, biometry[r]);
    return f;
}

FormDescription twinFirstTriForm()
{
    FormDescription f =
        obWomensMember("frmTwinFirstTri", "Twin First Trimester Result Entry", "9", "RadioResultTwinFirstTri.rpt");
    FormLayout l(f, 21);
    topLine(l, " AOG");
    l.at(0, QStringLiteral(" I. FETAL SURVEY"));
    const char* survey[] = {"  I. GS",           "  II. CRL",               "  III. Yolk Sac",
                            "  Ave. Sonar Ave.", "  Exp. Date of Delivery", "  Fetal Heart Beat"};
    for (int r = 0; r < 6; ++r)
        twinRow(l, 3 + 2 * r, survey[r]);
    // The maternal findings: a box of several lines per row (Enter is a line break there).
    l.at(1);
    const char* maternal[] = {"  IV. Subchrionic Hemorrhage", "  V. CERVIX",        "  VI. Uterus",
                              "  VII. Right Ovary",           "  VIII. Left Ovary", "  IX. Others"};
    for (int r = 0; r < 6; ++r)
        l.text(15 + r, QLatin1String(maternal[r]), FieldKind::Text);
    return f;
}

} // namespace talvir::forms
