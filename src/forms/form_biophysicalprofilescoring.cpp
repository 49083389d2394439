#include "forms/form_layout.h"

// The older biophysical profile scoring form: the fetal biometry, the age
// of gestation, the placenta, the profile's items and score and the weight
// in 22 boxes, then the diagnosis; no remarks. The sonologist starts empty,
// an admission's diagnosis is never copied in, Save and Save/Verify close
// the window, and both print commands hand the report the request number
// alone.

namespace talvir::forms {

FormDescription biophysicalProfileScoringForm()
{
    FormDescription f = olderObstetricMember("frmBiophysicalProfileScoring", "Biophysical Profile Scoring", "14",
                                             "BPS_oldversion.rpt");
    f.older = resultButtonsProfile();
    f.older.defaultSonologist = false;
    f.older.impressionFromAdmission = false;
    f.older.printVerifyValues = ReportValues::Request;
    f.older.saveCloses = true;
    f.older.resultListOnF1 = true;
    f.older.remarks = false;
    f.pages = {{QStringLiteral("Part &1")}};
    f.impressionPage = QStringLiteral("Diagnosis");
    FieldDescription aog = olderBox(10, "AOG :", 0, "", 0, "wks");
    aog.heading = QStringLiteral("Fetal Survey :");
    FieldDescription placenta = olderBox(13, "", 0, "", 1);
    placenta.heading = QStringLiteral("Placenta : Location posterior/cephalic");
    f.fields = {
        olderBox(0, "LMP :", 0, "", 0),
        olderBox(1, "BPD :", 0, "", 0),
        olderBox(2, "FL :", 0, "", 0),
        olderBox(3, "APD :", 0, "", 0),
        olderBox(4, "APD :", 0, "", 0, "", true),
        olderBox(5, "FAC :", 0, "", 0),
        olderBox(6, "TCD :", 0, "", 0),
        olderBox(7, "DFE :", 0, "", 0, "", true),
        olderBox(8, "FHB :", 0, "", 0),
        olderBox(9, "AFI :", 0, "", 0, "", true),
        aog,
        olderBox(11, "", 0, "", 0, "days", true),
        olderBox(12, "AOB by LMP :", 0, "", 1),
        placenta,
        olderBox(14, "Grade :", 0, "", 1),
        olderBox(15, "Height :", 0, "", 1, "", true),
        olderBox(16, "Biophysical Profile Scoring :", 0, "", 1),
        olderBox(17, "Fetal Breathing :", 0, "", 1),
        olderBox(18, "Fetal Movement :", 0, "", 1),
        olderBox(19, "Fetal Tone :", 0, "", 1),
        olderBox(20, "AFI :", 0, "", 1),
        olderBox(21, "EFW :", 0, "", 1, "Grams"),
    };
    return f;
}

} // namespace talvir::forms
