#include "forms/form_layout.h"

// The obstetric scan with biophysical scoring and Doppler velocimetry of
// the older template: 78 boxes on four pages. Its score boxes run the other
// way round from the biophysical scoring form's (72 "Total" to 76 "Fetal
// Breathing") and lie after the Doppler grid in the values; Enter reaches
// them between the dating and the ratios, as they stand on the page. Boxes
// 39 to 41 (the extremities) are never shown: they keep their stored values.

namespace talvir::forms {

FormDescription bpsDopplerForm()
{
    FormDescription f = olderObstetricMember("frmBPSDoppler", "Biophysical Scoring with Doppler", "15",
                                             "BPSDoppler.rpt");
    f.older.printVerifyValues = ReportValues::Womens;
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")},
               {QStringLiteral("Part &4")}};
    f.fields = olderObstetricFirstPage(77);
    const QList<FieldDescription> dating = olderUltrasoundDating(1);
    f.fields += dating.mid(0, 5);
    const char* scoring = "BIOPHYSICAL SCORING";
    f.fields += QList<FieldDescription>{
        olderBox(76, "Fetal Breathing :", 1, scoring, 0),
        olderBox(75, "Fetal Movement :", 1, scoring, 0),
        olderBox(74, "Fetal Tone :", 1, scoring, 1),
        olderBox(73, "Amni. Fluid Index :", 1, scoring, 1),
        olderBox(72, "Total :", 1, scoring, 1),
    };
    f.fields += dating.mid(5);
    f.fields += olderDopplerGrid(2, 44);
    const char* anatomy = "FETAL BIOMETRY";
    f.fields += QList<FieldDescription>{
        olderBox(31, "Lateral Ventricles :", 3, anatomy, 0),
        olderBox(32, "Posterior Fossa :", 3, anatomy, 0),
        olderBox(33, "Heart 4 Chamber View :", 3, anatomy, 0),
        olderBox(34, "Cord Insertion :", 3, anatomy, 0),
        olderBox(35, "Kidneys :", 3, anatomy, 0),
        olderBox(36, "Urinary Bladder :", 3, anatomy, 1),
        olderBox(37, "3 Vessel Cord :", 3, anatomy, 1),
        olderBox(38, "Spine :", 3, anatomy, 1),
        olderBox(42, "Stomach :", 3, anatomy, 1),
        olderBox(43, "Genitalia :", 3, anatomy, 1),
    };
    for (int i : {39, 40, 41}) {
        FieldDescription d = olderBox(i, i == 39 ? "Upper :" : i == 40 ? "Lower :" : "Hands :", 3, anatomy, 1);
        d.hidden = true;
        f.fields << d;
    }
    return f;
}

} // namespace talvir::forms
