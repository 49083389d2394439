#include "forms/form_layout.h"

// The detailed fetal anatomy scan of the older template: the dating, the
// general survey and the biometry, then the fetus organ by organ (head,
// face, neck, spine, thorax, abdomen, extremities), remarks and the
// impression; 68 boxes on four pages. Its boxes 25 to 27 are the weight,
// the dating by ultrasound and the calvarium, not the ratios other members
// keep there. Every save writes the form's own code "3".

namespace talvir::forms {

FormDescription congenitalAnomalyForm()
{
    FormDescription f =
        olderObstetricMember("frmCongenitalAnomaly", "Congenital Anomaly Scan", "3", "CongenitalAnomaly_new.rpt");
    f.older.printValues = ReportValues::Womens;
    f.older.printVerifyValues = ReportValues::Request;
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")},
               {QStringLiteral("Part &4")}};
    f.fields = olderObstetricFirstPage(67);
    const char* cont = "FETAL BIOMETRY (Cont.)";
    const char* head = "HEAD";
    const char* face = "FACE";
    const char* abdomen = "ABDOMEN";
    const char* limbs = "EXTRIMITIES";
    f.fields += QList<FieldDescription>{
        olderBox(22, "Amniotic Fluid Volume :", 1, cont, 0),
        olderBox(25, "Est. Fetal Weight :", 1, cont, 0, "gms"),
        olderBox(23, "AOG by UTZ :", 1, cont, 1, "weeks"),
        olderBox(24, "", 1, cont, 1, "days", true),
        olderBox(26, "EDC by UTZ :", 1, cont, 1),
        olderBox(27, "Calvarium :", 1, head, 0),
        olderBox(28, "Ventricles :", 1, head, 0),
        olderBox(29, "Cavum Septum Pellucidi :", 1, head, 0),
        olderBox(30, "Thalamus :", 1, head, 0),
        olderBox(31, "Chorid Plexus :", 1, head, 1),
        olderBox(32, "Transcerebellar Diameter :", 1, head, 1),
        olderBox(33, "Vermis :", 1, head, 1),
        olderBox(34, "Cisterna Magna :", 1, head, 1),
        olderBox(35, "Biocular Distance :", 2, face, 0),
        olderBox(36, "Interocular Distance :", 2, face, 0),
        olderBox(37, "Right and Left Lens :", 2, face, 0),
        olderBox(38, "R. Orbit :", 2, face, 1),
        olderBox(39, "Nose :", 2, face, 1),
        olderBox(40, "Lips :", 2, face, 1),
        olderBox(41, "L. Orbit :", 2, face, 2),
        olderBox(42, "Palate :", 2, face, 2),
        olderBox(43, "Chin :", 2, face, 2),
        olderBox(44, "NECK (Nuchal Thickness) :", 2, "", 0),
        olderBox(45, "SPINE :", 2, "", 0),
        olderBox(46, "THORAX :", 2, "", 0),
        olderBox(47, "   Lungs :", 2, "", 0),
        olderBox(49, "   Diaphragm :", 2, "", 0),
        olderBox(48, "   Heart, 4-Chamber View :", 2, "", 0),
        olderBox(50, "Gastric Bubble :", 2, abdomen, 0),
        olderBox(51, "Liver :", 2, abdomen, 0),
        olderBox(52, "Vessels Cord :", 2, abdomen, 0),
        olderBox(53, "R. Kidney :", 2, abdomen, 0),
        olderBox(54, "L. Kidney :", 2, abdomen, 0, "", true),
        olderBox(55, "Colon :", 2, abdomen, 0),
        olderBox(56, "U. Bladder :", 2, abdomen, 0, "", true),
        olderBox(57, "Humerus :", 3, limbs, 0),
        olderBox(58, "Radius :", 3, limbs, 0),
        olderBox(59, "Ulna :", 3, limbs, 0),
        olderBox(60, "Right Hand :", 3, limbs, 0),
        olderBox(61, "Left Hand :", 3, limbs, 0),
        olderBox(62, "Femur :", 3, limbs, 1),
        olderBox(63, "Tibia :", 3, limbs, 1),
        olderBox(64, "Fibula :", 3, limbs, 1),
        olderBox(65, "Right Foot :", 3, limbs, 1),
        olderBox(66, "Left Foot :", 3, limbs, 1),
    };
    // The left panel below the face and the abdomen beside it.
    for (FieldDescription& d : f.fields)
        if (d.page == 2 && d.group == QLatin1String(abdomen))
            d.pageColumn = 1;
    return f;
}

} // namespace talvir::forms
