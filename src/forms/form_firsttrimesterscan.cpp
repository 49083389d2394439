#include "forms/form_layout.h"

// The first-trimester scan report: the gestational sac (seen or not, its
// location, number, borders, mean diameter, subchorionic haemorrhage), the
// yolk sac, the embryo or fetus (crown-rump length, cardiac rate, age by
// crown-rump length), then the ovaries, the uterus and other findings. The
// uterus is stored after the check boxes (Result27), with the rest in the
// one save. Every save marks the request's ultrasound result with the
// form-type letter "B", by which the worklist opens its code "AJ" here again.

namespace talvir::forms {

FormDescription firstTrimesterScanForm()
{
    FormDescription f =
        ultrasoundMember("frmFirstTrimesterScan", "First Trimester Scan", "AF", "FirstTrimesterScan.rpt");
    f.formTypeLetter = QStringLiteral("B");
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}};
    f.remarksPage = QStringLiteral("REMARKS");
    FormLayout l(f, 14);
    // Seen or not: the sac, the yolk sac and the embryo, each with its free text.
    l.at(0, {}, 0, 0);
    l.check(0, QStringLiteral(" VISUALIZED")).rowLabel = QStringLiteral(" Gestational Sac");
    l.check(1, QStringLiteral(" NOT VISUALIZED"));
    l.check(8, QStringLiteral(" VISUALIZED")).rowLabel = QStringLiteral(" Yolk Sac");
    l.text(4, {}).sameLine = true;
    l.check(9, QStringLiteral(" NOT VISUALIZED")).sameLine = true;
    l.check(10, QStringLiteral(" VISUALIZED")).rowLabel = QStringLiteral(" Embryo/Fetus");
    l.text(5, {}).sameLine = true;
    l.check(11, QStringLiteral(" NOT VISUALIZED")).sameLine = true;

    // The two frames the form captions "Result", named by what they hold.
    l.at(0, QStringLiteral("Result: Gestational Sac"), 0, 0);
    l.check(2, QStringLiteral(" Intrauterine")).rowLabel = QStringLiteral(" Location");
    l.check(5, QStringLiteral("Extrauterine"));
    l.check(3, QStringLiteral(" Single")).rowLabel = QStringLiteral(" Number");
    l.check(6, QStringLiteral("Multiple"));
    l.text(0, {}).sameLine = true;
    l.check(4, QStringLiteral("Thick and well-defined")).rowLabel = QStringLiteral(" Borders");
    l.check(7, QStringLiteral("Abnormal"));
    l.text(1, {}).sameLine = true;
    l.text(2, QStringLiteral(" Mean sac diameter"), FieldKind::Text);
    l.text(3, QStringLiteral(" Subchorionic hemorrhage"), FieldKind::Text);

    l.at(0, QStringLiteral("Result: Embryo/Fetus"), 0, 1);
    l.text(6, QStringLiteral(" Crown-rump length")).unit = QStringLiteral(" cm");
    l.text(7, QStringLiteral(" Cardiac rate")).unit = QStringLiteral(" bmp");
    l.text(8, QStringLiteral(" AOG by CRL")).unit = QStringLiteral(" Weeks");
    FieldDescription& days = l.text(9, {});
    days.sameLine = true;
    days.unit = QStringLiteral(" Days");
    l.text(10, QStringLiteral(" Others"), FieldKind::Text);

    l.at(1);
    l.text(11, QStringLiteral(" RIGHT"), FieldKind::Text).heading = QStringLiteral(" Ovaries");
    l.text(12, QStringLiteral(" LEFT"), FieldKind::Text);
    l.own(27, QStringLiteral("txtResultUterus"), QStringLiteral(" Uterus"), FieldKind::Text);
    l.text(13, QStringLiteral(" Other Findings:"), FieldKind::Text);
    return f;
}

} // namespace talvir::forms
