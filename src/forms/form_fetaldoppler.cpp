#include "forms/form_layout.h"

// The fetal Doppler report: the gestational age and what it is based on, then
// the Doppler values (S/D, RI, PI and remarks) of the uterine arteries with
// their notching marks, the umbilical and middle cerebral arteries, the
// ductus venosus and umbilical vein, the CP ratio, and other findings. The
// CP ratio's row keeps three boxes that are never shown: their columns stay
// where the report reads the venous rows.

namespace talvir::forms {

FormDescription fetalDopplerForm()
{
    FormDescription f = ultrasoundMember("frmFetalDoppler", "Fetal Doppler", "AC", "FetalDoppler.rpt");
    f.pages = {{QStringLiteral(" PART I")}};
    FormLayout l(f, 32);
    l.at(0);
    l.text(0, QStringLiteral("GESTATIONAL AGE")).unit = QStringLiteral("weeks");
    FieldDescription& days = l.text(1, {});
    days.sameLine = true;
    days.unit = QStringLiteral("days");
    FieldDescription& third = l.text(2, {});
    third.sameLine = true;
    third.unit = QStringLiteral("Based on");
    l.check(0, QStringLiteral("LMP")).sameLine = true;
    l.check(1, QStringLiteral("Early US")).sameLine = true;

    l.at(0, QStringLiteral("Results"));
    int k = 3;
    // One line of the grid: S/D, RI, PI and remarks, the first under the line's caption.
    auto gridLine = [&](const QString& caption, int notching = -1) {
        const char* columns[] = {"S/D", "RI", "PI", "REMARKS"};
        for (int c = 0; c < 4; ++c) {
            FieldDescription& box = l.text(k++, QLatin1String(columns[c]));
            if (c == 0)
                box.rowLabel = caption;
            else
                box.sameLine = true;
        }
        if (notching >= 0)
            l.check(notching, QStringLiteral("notching")).sameLine = true;
    };
    gridLine(QStringLiteral(" Uterine Artery  Left"), 2);
    gridLine(QStringLiteral(" Uterine Artery  Right"), 3);
    gridLine(QStringLiteral(" Umbilical Artery"));
    gridLine(QStringLiteral(" Middle Cerebral artery "));
    l.text(k++, QStringLiteral(" CP Ratio"));
    for (int hidden = 0; hidden < 3; ++hidden)
        l.text(k++, QStringLiteral(" CP Ratio")).hidden = true;
    gridLine(QStringLiteral(" Venous  Ductus Venosus"));
    gridLine(QStringLiteral(" Venous  Umbilical Vein"));
    l.text(k++, QStringLiteral(" OTHERS"), FieldKind::Text);
    return f;
}

} // namespace talvir::forms
