/*
 * Assembles the descriptions and field lists that the older template's forms are built from. A
 * form first takes its frame from olderObstetricMember, then sets its pages and appends the lists
 * it needs. Each box is made by olderBox, where a zero-based box index fixes both the control name
 * and the stored value number. The lists share one index space, so a caller that combines them
 * must choose starting indexes that don't overlap.
 */
#include "forms/form_layout.h"

// The pieces the older template's obstetric members share: their frame on
// the generic results store, the first page's dating, survey and biometry,
// the dating by ultrasound with the biometric ratios, the anatomy survey and
// the Doppler grid. Every value is typed: no member computes or checks one.

namespace talvir::forms {

// Returns the frame without pages or fields, which the caller adds. The store and report path are
// defaults that a form may overwrite afterwards, as the transvaginal layouts do with both.
FormDescription olderObstetricMember(const char* formName, const char* caption, const char* code,
                                     const char* reportFile)
{
    FormDescription f;
    f.formName = QLatin1String(formName);
    f.caption = QLatin1String(caption);
    f.formCode = QLatin1String(code);
    f.frame = Frame::Older;
    f.section = {QStringLiteral("OBULTRA"), QStringLiteral("6"), QStringLiteral("WC")};
    f.store = QStringLiteral("Radio_SaveHResult");
    f.reportFile = QStringLiteral("Report/") + QLatin1String(reportFile);
    f.previewCaption = QStringLiteral("RESULT");
    f.sonologistLabel = QStringLiteral("Sonologist");
    f.remarksPage = QStringLiteral("Remarks");
    f.impressionPage = QStringLiteral("Impression");
    f.draftLog = BusinessAction::SaveResult;
    f.verifyLog = BusinessAction::SaveVerifyResult;
    f.printLog = BusinessAction::SaveSlashPrintResult;
    f.printVerifyLog = BusinessAction::PrintVerifyResult;
    return f;
}

// Index and value number differ by one: box 41 is control txtResult_41 and value 42. Changing an
// index therefore moves the value to another stored position.
FieldDescription olderBox(int i, const char* label, int page, const char* group, int column, const char* unit,
                          bool sameLine)
{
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
}

// Takes three consecutive indexes, i to i + 2, so the next measurement starts at i + 3. Only the
// first box has a label; the age boxes continue its line.
QList<FieldDescription> olderMeasured(int i, const char* label, int page, const char* group)
{
    return {olderBox(i, label, page, group, 0, "cm"), olderBox(i + 1, "", page, group, 0, "weeks", true),
            olderBox(i + 2, "", page, group, 0, "days", true)};
}

// Uses boxes 0 to 21 plus edcBox, which must be an index no other list of the form takes. The
// second and third trimester form passes 41, just past its anatomy boxes 31 to 40.
QList<FieldDescription> olderObstetricFirstPage(int edcBox)
{
    const char* survey = "GENERAL SURVEY";
    const char* biometry = "FETAL BIOMETRY";
    QList<FieldDescription> f{
        olderBox(0, "LMP :", 0, "", 0),
        olderBox(1, "AOG by LMP :", 0, "", 0, "weeks"),
        olderBox(2, "", 0, "", 0, "days", true),
        olderBox(3, "OB Code :", 0, "", 1),
        olderBox(edcBox, "EDC by LMP :", 0, "", 1),
        olderBox(4, "Presentation :", 0, survey, 0),
        olderBox(5, "Number of Fetus/es :", 0, survey, 0),
        olderBox(6, "Heart Activity :", 0, survey, 1),
        olderBox(7, "Placenta :", 0, survey, 1),
        olderBox(8, "Grade :", 0, survey, 1, "", true),
    };
    // The starts step by three: 9, 12, 15 and 18 fill boxes 9 to 20, leaving 21 for the epiphysis.
    f += olderMeasured(9, "Biparietal Diameter :", 0, biometry);
    f += olderMeasured(12, "Abdominal Circumference :", 0, biometry);
    f += olderMeasured(15, "Femoral Length :", 0, biometry);
    f += olderMeasured(18, "Head Circumference :", 0, biometry);
    f << olderBox(21, "Distal Femoral Epiphysis :", 0, biometry, 0, "cm");
    return f;
}

QList<FieldDescription> olderUltrasoundDating(int page, bool ratios)
{
    const char* cont = "FETAL BIOMETRY (Cont.)";
    // Listed by column, left before right, not by index; sorting by index would change the reading
    // order.
    QList<FieldDescription> f{
        olderBox(22, "Amniotic Fluid Volume :", page, cont, 0),
        olderBox(26, "Est. Fetal Weight :", page, cont, 0, "gms"),
        olderBox(23, "AOG by UTZ :", page, cont, 1, "weeks"),
        olderBox(24, "", page, cont, 1, "days", true),
        olderBox(27, "EDC by UTZ :", page, cont, 1),
    };
    // Without the ratios, indexes 25 and 28 to 30 stay unused and nothing is renumbered.
    if (ratios) {
        const char* r = "BIOMETRIC RATIOS";
        f += QList<FieldDescription>{olderBox(25, "FL/AC (20-24%) :", page, r, 0),
                                     olderBox(28, "FL/BPD (71-87%) :", page, r, 0),
                                     olderBox(29, "CI (70-86%) :", page, r, 1),
                                     olderBox(30, "HC/AC (0.93-1.11) :", page, r, 1)};
    }
    return f;
}

// Takes thirteen boxes, first to first + 12. Starting at 31 it would reach 43, so an edcBox of 41
// would collide.
QList<FieldDescription> olderAnatomySurvey(int page, int first)
{
    const char* anatomy = "FETAL BIOMETRY";
    const char* left[] = {"Lateral Ventricles :", "Posterior Fossa :", "Heart 4 Chamber View :", "Cord Insertion :",
                          "Kidneys :", "Urinary Bladder :", "3 Vessel Cord :"};
    QList<FieldDescription> f;
    for (int k = 0; k < 7; ++k)
        f << olderBox(first + k, left[k], page, anatomy, 0);
    f << olderBox(first + 7, "Spine :", page, anatomy, 1);
    const char* limbs[] = {"Upper :", "Lower :", "Hands :", "Feet :"};
    for (int k = 0; k < 4; ++k) {
        FieldDescription d = olderBox(first + 8 + k, limbs[k], page, anatomy, 1);
        // Set on the first limb only, so the heading isn't repeated for the other three.
        if (k == 0)
            d.heading = QStringLiteral("Extremities");
        f << d;
    }
    f << olderBox(first + 12, "Genitalia :", page, anatomy, 1);
    return f;
}

QList<FieldDescription> olderDopplerGrid(int page, int first)
{
    // The two vessel headings are full rows with four boxes of their own. Dropping one would shift
    // the value numbers of the rows below.
    const char* rows[] = {"MATERNAL VESSELS", "   Right Uterine Artery", "   Left Uterine Artery", "FETAL VESSELS",
                          "   Umbilical Artery", "   Middle Cerebral Artery", "   Thoracic Aorta"};
    const char* columns[] = {"RI", "PI", "S/D RATIO", "REMARKS"};
    QList<FieldDescription> f;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c) {
            // Boxes are numbered row by row: with first = 31, the S/D ratio of the middle cerebral
            // artery (r = 5, c = 2) is box 53, value 54.
            FieldDescription d = olderBox(first + r * 4 + c, columns[c], page, "DOPPLER VELOCIMETRY", 0);
            d.sameLine = c > 0;
            if (c == 0)
                d.rowLabel = QLatin1String(rows[r]);
            f << d;
        }
    return f;
}

} // namespace talvir::forms
