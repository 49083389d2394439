#include "forms/form_layout.h"

// The Doppler report of the placenta: its location, grade and abnormality,
// then ten findings with a "(+)" and a "(-)" mark each, five of the grey-scale
// scan before the Doppler study and five of the colour Doppler evaluation,
// line by line across both halves. One check box of the form is kept and
// never shown: its column stays the last of the row.

namespace talvir::forms {

FormDescription placentalDopplersForm()
{
    FormDescription f =
        ultrasoundMember("frmPlacentalDopplers", "DOPPLER ULTRASOUND OF THE PLACENTA", "AE", "PlacentalDopplers.rpt");
    f.pages = {{QStringLiteral(" PART I")}};
    FormLayout l(f, 23);
    l.at(0);
    l.text(0, QStringLiteral(" Placental location:"));
    l.text(1, QStringLiteral(" Grade ")).sameLine = true;
    l.text(2, QStringLiteral(" Abnormality: "));

    const char* preDoppler[] = {"Loss of retroplacental hypoechoic zone",
                                "Progressive thinning of the retroplacental hypoechoic zone",
                                "Presence of multiple placental lakes (\u2018swiss cheese\u2019 appearance)",
                                "Thinning of the uterine serosa-bladder wall complex (percreta)",
                                "Elevation of the tissue beyond the uterine serosa (percreta)"};
    const char* colourDoppler[] = {"Dilated vascular channels with diffuse lacuna flow",
                                   "Irregular vascular lakes with focal lacunar flow",
                                   "Hypervascularity linking placenta to bladder",
                                   "Dilated vascular channels with pulsatile venous flow over the cervix",
                                   "Poor vascularity at sites of loss of hypoechoic zone"};
    const QString results = QStringLiteral("Results");
    int k = 3;
    auto finding = [&](int column, const char* caption, const char* heading) {
        l.at(0, results, column);
        FieldDescription& plus = l.text(k++, QStringLiteral("(+)"));
        plus.rowLabel = QString::fromUtf8(caption);
        plus.heading = QLatin1String(heading);
        l.text(k++, QStringLiteral("(-)")).sameLine = true;
    };
    for (int line = 0; line < 5; ++line) {
        finding(0, preDoppler[line], line == 0 ? "PRE-DOPPLER EVALUATION (2D GRAY-SCALE SCANNING)" : "");
        finding(1, colourDoppler[line], line == 0 ? "COLOR DOPPLER EVALUATION" : "");
    }
    l.at(0);
    l.check(0, QStringLiteral("LMP")).hidden = true;
    return f;
}

} // namespace talvir::forms
