#include "forms/formdescription.h"

// The second and third trimester obstetric scan, the model of the older
// frame: the dating by the last period, a general survey, the fetal
// biometry with the age each measurement gives, the amniotic fluid, the
// dating by ultrasound, the estimated weight, four biometric ratios and a
// survey of the fetal anatomy; then remarks and the impression. Every value
// is typed: the form computes nothing and checks no range. Box i of the
// original control array is value i + 1 of the generic results store.

namespace talvir::forms {

FormDescription secondThirdTrimesterForm()
{
    FormDescription f;
    f.formName = QStringLiteral("frmSecondThirdTriUS_V1");
    f.caption = QStringLiteral("Second and Third Trimester Scan");
    f.formCode = QStringLiteral("13");
    f.frame = Frame::Older;
    f.section = {QStringLiteral("OBULTRA"), QStringLiteral("6"), QStringLiteral("WC")};
    f.store = QStringLiteral("Radio_SaveHResult");
    f.reportFile = QStringLiteral("Report/SecondandThirdTrimester.rpt");
    f.previewCaption = QStringLiteral("RESULT");
    f.sonologistLabel = QStringLiteral("Sonologist");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")}};
    f.remarksPage = QStringLiteral("Remarks");
    f.impressionPage = QStringLiteral("Impression");
    f.draftLog = BusinessAction::SaveResult;
    f.verifyLog = BusinessAction::SaveVerifyResult;
    f.printLog = BusinessAction::SaveSlashPrintResult;
    f.printVerifyLog = BusinessAction::PrintVerifyResult;

    // Box i, its caption, page, frame and column; a unit after it; joining
    // the line of the box before it.
    auto box = [](int i, const char* label, int page, const char* group, int column, const char* unit = "",
                  bool sameLine = false) {
        FieldDescription d;
        d.number = i + 1;
        d.kind = FieldKind::Line;
        d.control = QStringLiteral("txtResult_%1").arg(i);
        d.label = QLatin1String(label);
        d.page = page;
        d.group = QLatin1String(group);
        d.column = column;
        d.unit = QLatin1String(unit);
        d.sameLine = sameLine;
        return d;
    };
    // A measurement row: the size, then the age it gives in weeks and days.
    auto measured = [&box](int i, const char* label) {
        return QList<FieldDescription>{box(i, label, 0, "FETAL BIOMETRY", 0, "cm"),
                                       box(i + 1, "", 0, "FETAL BIOMETRY", 0, "weeks", true),
                                       box(i + 2, "", 0, "FETAL BIOMETRY", 0, "days", true)};
    };
    const char* survey = "GENERAL SURVEY";
    const char* cont = "FETAL BIOMETRY (Cont.)";
    const char* ratios = "BIOMETRIC RATIOS";
    const char* anatomy = "FETAL BIOMETRY";
    // Enter moves down the left column of a frame, then down its right one,
    // and from the last box of a page to the first of the next. "EDC by
    // LMP", added to the first page's right column after the rest, is
    // reached in that column, after "OB Code".
    f.fields = {
        box(0, "LMP :", 0, "", 0),
        box(1, "AOG by LMP :", 0, "", 0, "weeks"),
        box(2, "", 0, "", 0, "days", true),
        box(3, "OB Code :", 0, "", 1),
        box(41, "EDC by LMP :", 0, "", 1),
        box(4, "Presentation :", 0, survey, 0),
        box(5, "Number of Fetus/es :", 0, survey, 0),
        box(6, "Heart Activity :", 0, survey, 1),
        box(7, "Placenta :", 0, survey, 1),
        box(8, "Grade :", 0, survey, 1, "", true),
    };
    f.fields += measured(9, "Biparietal Diameter :");
    f.fields += measured(12, "Abdominal Circumference :");
    f.fields += measured(15, "Femoral Length :");
    f.fields += measured(18, "Head Circumference :");
    f.fields += QList<FieldDescription>{
        box(21, "Distal Femoral Epiphysis :", 0, anatomy, 0, "cm"),
        box(22, "Amniotic Fluid Volume :", 1, cont, 0),
        box(26, "Est. Fetal Weight :", 1, cont, 0, "gms"),
        box(23, "AOG by UTZ :", 1, cont, 1, "weeks"),
        box(24, "", 1, cont, 1, "days", true),
        box(27, "EDC by UTZ :", 1, cont, 1),
        box(25, "FL/AC (20-24%) :", 1, ratios, 0),
        box(28, "FL/BPD (71-87%) :", 1, ratios, 0),
        box(29, "CI (70-86%) :", 1, ratios, 1),
        box(30, "HC/AC (0.93-1.11) :", 1, ratios, 1),
        box(31, "Lateral Ventricles :", 2, anatomy, 0),
        box(32, "Posterior Fossa :", 2, anatomy, 0),
        box(33, "Heart 4 Chamber View :", 2, anatomy, 0),
        box(34, "Cord Insertion :", 2, anatomy, 0),
        box(35, "Kidneys :", 2, anatomy, 0),
        box(36, "Urinary Bladder :", 2, anatomy, 1),
        box(37, "3 Vessel Cord :", 2, anatomy, 1),
        box(38, "Spine :", 2, anatomy, 1),
        box(39, "Upper :", 2, anatomy, 1),
        box(40, "Genitalia :", 2, anatomy, 1),
    };
    return f;
}

} // namespace talvir::forms
