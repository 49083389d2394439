#include "forms/form_layout.h"

// The fetal anomaly scan of the older template on the women's results
// store: the dating, the biometry, the head and face measurements (TIFFA to
// the nuclear thickness), the survey of the organs and long bones and the
// fetal age and weight; then the impression. Box i of the control array is
// value i + 1. Enter follows the rows of the first page from left to right,
// and on the second page the left column, then the right one.

namespace talvir::forms {

FormDescription fetalAnomaliesForm()
{
    FormDescription f = womensMember("frmFetalAnomalies", "Fetal Anomalies Result Entry Form", "F",
                                     "spRadio_SaveResultWomens_OB", "RadioResultFetalAnomalies.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    f.older.addressBoxes = true;
    // A row of boxes: the first starts the line, the others join it.
    auto row = [&f](int page, int column, std::initializer_list<std::pair<int, const char*>> boxes) {
        bool first = true;
        for (const auto& [i, label] : boxes) {
            f.fields << womensBox(i + 1, i, label, page, "", column, "", !first);
            first = false;
        }
    };
    row(0, 0, {{0, "LMP :"}, {1, "AOG by LMP :"}});
    row(0, 0, {{2, "BIOMETRY :"}, {12, "TIFFA :"}});
    row(0, 0, {{3, "BPD :"}, {13, "Cranium :"}});
    row(0, 0, {{4, "FL    :"}, {14, "AVHR :"}, {15, "TCD :"}});
    row(0, 0, {{5, "APD :"}, {6, "APD :"}, {16, "BOD :"}, {17, "IOD :"}});
    row(0, 0, {{7, "FAC :"}, {18, "LO :"}, {19, "RO :"}});
    row(0, 0, {{8, "TCD :"}, {9, "DFE :"}, {20, "Lens :"}});
    row(0, 0, {{10, "FHB :"}, {11, "AFI :"}, {21, "Nuclear Thickness"}});

    row(1, 0, {{22, "TIFFA :"}});
    row(1, 0, {{23, "Nose :"}});
    row(1, 0, {{24, "Lips :"}});
    row(1, 0, {{25, "Spine :"}});
    row(1, 0, {{26, "4-Chamber view of the Heart :"}});
    row(1, 0, {{27, "TC"}, {28, "TC/AC :"}});
    row(1, 0, {{29, "Diagphragm:"}});
    row(1, 0, {{30, "Gastric Bubble:"}});
    row(1, 0, {{31, "R Kidney:"}, {32, "L Kidney:"}});
    row(1, 1, {{33, "Urinary Bladder:"}});
    row(1, 1, {{34, "Humerus:"}, {35, "Iliac Bone:"}});
    row(1, 1, {{36, "Radius:"}, {37, "Tibia:"}});
    row(1, 1, {{38, "Ulna:"}, {39, "Fibula:"}});
    row(1, 1, {{40, "Fingers:"}, {41, "Toes:"}});
    row(1, 1, {{42, "Genitalia:"}});
    row(1, 1, {{43, "Cord Vessels:"}});
    row(1, 1, {{44, "AOG(WKS):"}, {45, "AOF(DAYS):"}});
    f.fields[f.fields.size() - 2].heading = QStringLiteral("FETAL SURVEY :");
    row(1, 1, {{46, "EFW :"}, {47, "GRAMS :"}});
    return f;
}

} // namespace talvir::forms
