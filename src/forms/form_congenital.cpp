/*
 * Decides which exam codes open the congenital scan and builds the description of its form. The
 * description is filled through one FormLayout: the numbering rule is set first, then each at()
 * places the boxes added after it. Text boxes and check boxes are counted separately, and these
 * numbers, not the order of the calls, settle the result column. A box can therefore move on the
 * screen without moving in the store, but each number must stay in use just once.
 */
#include "forms/congenitalexams.h"
#include "forms/form_layout.h"
#include "platform/base/text.h"

// The congenital anomaly scan report: the gestational age and its basis, the
// fetuses, heart beat, presentation, gender, placenta, amniotic fluid, the
// biometry with equivalent ages, the biophysical scoring and other findings;
// then the fetal anatomy, one line per structure with "N", "Ab" and "NS" and
// a comment. The columns keep the order the report file reads: texts 0-63 in
// Result1-64, the 115 check boxes in Result65-179, texts 64-66 in
// Result180-182; within a frame the order is the stored one, not the
// screen's (the line "Shape" stores "N", "NS", "Ab").

namespace talvir::forms {

const settings::Setting<QString> congenitalExamCodes{{"ZEZAZIVOVIVUVOR", "RESULTFORMS"}, "CongenitalExamCodes",
                                                     QStringLiteral("154,140")};

// The codes are compared by value, not as text, so spaces around a listed code do not matter.
bool opensCongenitalScan(const QString& itemCode)
{
    const double exam = text::Val(itemCode);
    // An empty exam code reads as 0 and must not match a listed entry that also reads as 0.
    if (exam == 0)
        return false;
    for (const QString& code : congenitalExamCodes.get().split(u','))
        if (!code.trimmed().isEmpty() && text::Val(code) == exam)
            return true;
    return false;
}

FormDescription congenitalForm()
{
    FormDescription f = ultrasoundMember("frmCongenital", "Congenital Anomaly Scan", "AA", "Congenital.rpt");
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}, {QStringLiteral("PART III")}};
    f.remarksPage = QStringLiteral("REMARKS");
    // 67 is the count of text boxes, numbered 0 to 66.
    FormLayout l(f, 67);
    // Check boxes sit between two runs of texts. Text 63 gives 63 + 1 = 64, check boxes 0 and 114
    // give 65 and 179, and text 64 resumes at 64 + 116 = 180. Changing either rule alone would
    // make columns overlap or leave a gap.
    l.numbers([](int k) { return k < 64 ? k + 1 : k + 116; }, [](int j) { return j + 65; });
    // Adds a text box on the line of the box before it, so it must directly follow that box. The
    // reference lets the caller adjust the box further.
    auto after = [&](int k, const QString& label, const char* unit) -> FieldDescription& {
        FieldDescription& box = l.text(k, label);
        box.sameLine = true;
        box.unit = QLatin1String(unit);
        return box;
    };

    l.at(0, {}, 0, 0);
    l.text(0, QStringLiteral("GESTATIONAL AGE")).unit = QStringLiteral("weeks");
    after(1, {}, "days");
    // Third on the gestational age line, yet stored in Result180, because its number is past 63.
    after(64, {}, "");
    l.check(110, QStringLiteral("LMP")).rowLabel = QStringLiteral("Based on");
    l.check(111, QStringLiteral("Early US"));
    l.check(0, QStringLiteral("Singleton")).rowLabel = QStringLiteral("NUMBER OF FETUS/ES");
    // The caption is split around the count: this check box opens the bracket and the unit of text
    // 2 closes it.
    l.check(1, QStringLiteral("Multietal("));
    after(2, {}, "fetuses)");
    l.text(3, QStringLiteral("FETAL HEART BEAT")).unit = QStringLiteral("bmp");
    after(65, QStringLiteral("Chorionicity/amnionicity"), "");
    l.check(2, QStringLiteral("Cephalic")).rowLabel = QStringLiteral("PRESENTATION");
    l.check(3, QStringLiteral("Breech"));
    l.check(4, QStringLiteral("Transverse lie"));
    l.check(5, QStringLiteral("Male")).rowLabel = QStringLiteral("GENDER");
    l.check(6, QStringLiteral("Female"));
    l.check(7, QStringLiteral("Not visualized"));

    l.at(0, QStringLiteral("PLACENTA"), 0, 1);
    l.text(4, QStringLiteral("Location"));
    l.text(5, QStringLiteral("Grade"));
    l.text(6, QStringLiteral("Abnormality"));
    l.at(0, QStringLiteral("AMNIOTIC FLUID"), 0, 1);
    // Shown first but stored second: text 11 goes to Result12, the index below it to Result11.
    l.text(11, QStringLiteral("Single vertical pocket"));
    l.text(10, QStringLiteral("Amniotic fluid index"));

    // The biometry: the value, then the equivalent age in weeks and days.
    l.at(0, QStringLiteral("BIOMETRY"), 0, 0);
    // The numbers are text boxes, grouped in the store by kind rather than by measure. Biparietal
    // diameter has its value in Result8, weeks in Result14 and days in Result18. Femur length
    // takes 12 for its value because 10 and 11 belong to the amniotic fluid.
    const struct {
        const char* caption;
        int value, weeks, days;
    } biometry[] = {{"Biparietal diameter", 7, 13, 17},
                    {"Head Circumference", 8, 14, 18},
                    {"Abdominal cicumference", 9, 15, 19},
                    {"Femur length", 12, 16, 20}};
    for (const auto& b : biometry) {
        // The row's caption and unit are set on this box before the next ones are added.
        FieldDescription& value = l.text(b.value, QStringLiteral("Value"));
        value.rowLabel = QLatin1String(b.caption);
        value.unit = QStringLiteral("cm");
        after(b.weeks, QStringLiteral("Equivalent"), "weeks");
        after(b.days, {}, "days");
    }
    l.text(26, QStringLiteral("AGE OF GESTATION BY BIOMETRY")).unit = QStringLiteral("weeks");
    after(27, {}, "days");
    l.text(28, QStringLiteral("SONOGRAPHIC EDSTIMATED FETAL WEIGHT")).unit = QStringLiteral("grams");

    l.at(0, QStringLiteral("BIOPHYSICAL SCORING"), 0, 1);
    const char* scores[] = {"NST", "Amnotic fluid", "Fetal breathing", "Body Movement", "Total"};
    // Texts 21 to 25, so "NST" is stored in Result22 and "Total" in Result26; the order of the
    // names fixes the columns.
    for (int s = 0; s < 5; ++s)
        l.text(21 + s, QLatin1String(scores[s]));
    l.at(0, QStringLiteral("OTHER FINDINGS"), 0, 1);
    l.text(29, {}, FieldKind::Text);

    // A structure's line: "N", "Ab", "NS" (check boxes n, ab, ns), then its comment box.
    auto structure = [&](const char* caption, int n, int ab, int ns, int comment) {
        // The caption goes on the first check box only and so labels the whole row. Each mark has
        // a column of its own: "Thalami" uses Result82, 83 and 84, with its comment in Result35.
        l.check(n, QStringLiteral("N")).rowLabel = QLatin1String(caption);
        l.check(ab, QStringLiteral("Ab"));
        l.check(ns, QStringLiteral("NS"));
        l.text(comment, {}).sameLine = true;
    };
    l.at(1, QStringLiteral("HEAD/NECK"), 0, 0);
    // The arguments are always N, Ab, NS; passing 10 before 9 puts "Ab" in Result75 and "NS" in
    // Result74.
    structure("Shape", 8, 10, 9, 31);
    structure("Carvum septi pellucidi", 11, 12, 13, 32);
    structure("Midline flax", 14, 15, 16, 33);
    structure("Thalami", 17, 18, 19, 34);
    structure("Lateral ventricles", 20, 21, 22, 35);
    // The comment numbers do not follow the rows here: 30, 37 and 36 for this line and the next
    // two.
    structure("  Anterior", 23, 24, 25, 30);
    structure("  Posterior", 26, 27, 28, 37);
    structure("Cerebellum", 29, 30, 31, 36);
    // Uses the last numbers of both kinds: check boxes in Result177 to 179, comment in Result182.
    structure("Chorionicity/amnionicity", 112, 113, 114, 66);
    structure("Nuchal fold", 32, 33, 34, 39);
    l.at(1, QStringLiteral("FACE"), 0, 1);
    structure("Orbits/lens", 35, 36, 37, 38);
    structure("Intraorbital diameters", 38, 39, 40, 40);
    structure("Interorbital diameter", 41, 42, 43, 41);
    structure("Nose/nostrils", 47, 48, 49, 43);
    structure("Upper lip", 50, 51, 52, 44);
    // Stands last in the frame although its check boxes, 44 to 46, come before those of the nose
    // and lip.
    structure("Bi-orbital diameter", 44, 45, 46, 42);
    l.at(1, QStringLiteral("THORAX"), 0, 1);
    structure("Thorax", 53, 54, 55, 45);
    l.at(1, QStringLiteral("HEART"), 0, 1);
    // The check boxes run on in row order through this frame, but the comments do not, so take
    // each comment number from its own row.
    structure("Size", 56, 57, 58, 50);
    structure("Cardiac axis", 59, 60, 61, 49);
    structure("Four-chamber view", 62, 63, 64, 51);
    structure("Left ventricular outflow tract", 65, 66, 67, 47);
    structure("Right ventricular outflow tract", 68, 69, 70, 48);
    structure("Cardiothoracic ratio", 71, 72, 73, 46);
    l.at(1, QStringLiteral("DIAPHRAGM"), 0, 1);
    structure("Diaphragm", 74, 75, 76, 52);

    // On this page both series run in step: check boxes 77 to 109 by threes and comments 53 to 63
    // by ones, giving Result142 to 174 and Result54 to 64.
    l.at(2, QStringLiteral("ABDOMEN"), 0, 0);
    structure("Stomach", 77, 78, 79, 53);
    structure("Cord Insertion", 80, 81, 82, 54);
    structure("Cord Vessels", 83, 84, 85, 55);
    structure("Bowels", 86, 87, 88, 56);
    structure("Kidneys", 89, 90, 91, 57);
    structure("Unirary Bladder", 92, 93, 94, 58);
    l.at(2, QStringLiteral("SPINAL COLUMN"), 0, 0);
    structure("SPINAL COLUMN", 95, 96, 97, 59);
    l.at(2, QStringLiteral("LIMBS"), 0, 1);
    structure("Right arm and hand", 98, 99, 100, 60);
    structure("Left arm and hand", 101, 102, 103, 61);
    structure("Kidneys", 104, 105, 106, 62);
    structure("Unirary Bladder", 107, 108, 109, 63);
    return f;
}

} // namespace talvir::forms
