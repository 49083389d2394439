/*
 * Builds a form description by appending one field after another through a FormLayout, in the
 * order Enter visits them. The layout function is shared with the colour-flow form, which adds its
 * IOTA table after it, so it sets only fields, while each form function sets its own pages, codes
 * and text count.
 */
#include "forms/form_layout.h"

// The gynaecologic ultrasound report in its second layout: the scan route,
// the uterus (size, position, walls), the cervix, the endometrium (thickness,
// pattern), the endo-myometrial junction, the midline echo, both ovaries, the
// cul-de-sac, the adnexa and the findings, on one page.

namespace talvir::forms {

void gynecologicSecondLayout(FormLayout& l)
{
    l.at(0);
    // A check's value number depends on the caller's text count: check 0 is value 13 with 12
    // texts, but 32 in the colour-flow form with 31.
    l.check(0, QStringLiteral("TRANSVAGINAL")).heading = QStringLiteral(" GYNECOLOGIC ULTRASOUND REPORT  ");
    l.check(1, QStringLiteral("TRANSRECTAL"));
    l.check(2, QStringLiteral("PELVIC"));
    const QString others = QStringLiteral("Others");
    const QString cm = QStringLiteral(" cm");
    l.at(0, others, 0);
    // The unit is set in the same statement because the returned reference holds only until the
    // next field is appended.
    l.text(0, QStringLiteral(" Uterus: Corpus: Size (L x AP x T): ")).unit = cm;
    l.check(3, QStringLiteral("Anteverted")).rowLabel = QStringLiteral(" Position:");
    l.check(4, QStringLiteral("Midline positioned"));
    l.check(5, QStringLiteral("Retroverted"));
    l.check(6, QStringLiteral("Homogeneous walls")).rowLabel = QStringLiteral(" Walls:");
    l.check(7, QStringLiteral("Heterogeneous walls"));
    l.text(1, QStringLiteral(" Cervix: Size (L x AP): ")).unit = cm;
    l.check(8, QStringLiteral("Homogeneous")).rowLabel = QStringLiteral(" Cervix:");
    l.check(9, QStringLiteral("With Nabothian cyst/s"));
    l.text(2, QStringLiteral(" Endometrium: Thickness:")).unit = cm;
    l.check(10, QStringLiteral("Trilaminar")).rowLabel = QStringLiteral(" Endometrium:");
    l.check(11, QStringLiteral("Isoechogenic"));
    l.check(12, QStringLiteral("Hyperechogenic"));
    // Shares its caption with check 8, so only the index tells them apart: values 26 and 21 here.
    l.check(13, QStringLiteral("Homogeneous")).rowLabel = QStringLiteral(" Endometrium:");
    l.check(14, QStringLiteral("Heterogeneous"));
    l.text(3, QStringLiteral(" Endo-myometrial junction: "));
    l.text(4, QStringLiteral(" Midline echo: "));
    l.at(0, others, 1);
    l.text(5, QStringLiteral(" Right ovary: Size (L x AP x T): ")).unit = cm;
    l.text(6, QStringLiteral(" Follicles: "));
    l.text(7, QStringLiteral(" Left ovary: Size (L x AP x T): ")).unit = cm;
    l.text(8, QStringLiteral(" Follicles: "));
    l.text(9, QStringLiteral(" Culdesac: ")).heading = QStringLiteral(" Others");
    l.text(10, QStringLiteral(" Adnexa : "));
    l.text(11, QStringLiteral(" Findings:"), FieldKind::Text);
}

FormDescription gynecologicVer2Form()
{
    FormDescription f = ultrasoundMember("frmGYNECOLOGIC_ver2", "GYNECOLOGIC ULTRASOUND REPORT", "AH",
                                         "Gyncology_Ver2.rpt");
    f.pages = {{QStringLiteral(" PART I")}};
    // Must match the texts laid out, 0 to 11 as values 1 to 12; with 11, check 0 would also take
    // value 12.
    FormLayout l(f, 12);
    gynecologicSecondLayout(l);
    return f;
}

} // namespace talvir::forms
