#include "forms/form_layout.h"

// The gynaecologic ultrasound report with colour flow: the scan routes and
// the organ findings, then the IOTA simple rules of an adnexal mass, each
// feature recorded for the right and the left side (ascites once). The
// sonologist types what each feature shows; nothing is scored.

namespace talvir::forms {

namespace {

struct IotaRule {
    const char* code;
    const char* caption;
};
// The malignant and the benign features, in their published order.
constexpr IotaRule kMRules[] = {{"M1", "Irregular solid tumor"},
                                {"M2", "Ascites"},
                                {"M3", "> 4 papillary structures"},
                                {"M4", "Irregular multilocular solid tumor, largest diameter > 10 cm"},
                                {"M5", "Very strong blood flow (color score 4)"}};
constexpr IotaRule kBRules[] = {{"B1", "Unilocular"},
                                {"B2", "Solid components, largest diameter < 7 mm"},
                                {"B3", "Acoustic shadows"},
                                {"B4", "Smooth multilocular, largest diameter < 10 cm"},
                                {"B5", "Color score 1"}};

// One rule's line: its right and left box (ascites has one box for both).
void iotaLine(FormLayout& l, const IotaRule& rule, int& k, const char* heading)
{
    const bool bothSides = qstrcmp(rule.code, "M2") == 0;
    FieldDescription& right = l.text(k++, bothSides ? QStringLiteral("R/L") : QStringLiteral("R"));
    right.rowLabel = QStringLiteral("%1  %2").arg(QLatin1String(rule.code), QLatin1String(rule.caption));
    right.heading = QLatin1String(heading);
    if (bothSides)
        return;
    l.text(k++, QStringLiteral("L")).sameLine = true;
}

} // namespace

void iotaTable(FormLayout& l, int page, int firstText, bool rowByRow)
{
    int k = firstText;
    const QString frame = QStringLiteral("IOTA SCORING");
    for (int r = 0; r < 5; ++r) {
        l.at(page, frame, 0);
        iotaLine(l, kMRules[r], k, r == 0 ? "M RULES" : "");
        if (rowByRow) {
            l.at(page, frame, 1);
            iotaLine(l, kBRules[r], k, r == 0 ? "B RULES" : "");
        }
    }
    if (!rowByRow) {
        l.at(page, frame, 1);
        for (int r = 0; r < 5; ++r)
            iotaLine(l, kBRules[r], k, r == 0 ? "B RULES" : "");
    }
}

FormDescription gynWithColorForm()
{
    FormDescription f = ultrasoundMember("frmGynWithColor", "GYNECOLOGIC ULTRASOUND REPORT", "AD",
                                         "GyncologyWithColor.rpt");
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}};
    f.remarksPage = QStringLiteral("PartIII");
    FormLayout l(f, 25);
    l.at(0);
    l.check(0, QStringLiteral("TRANSVAGINAL"));
    l.check(1, QStringLiteral("TRANSRECTAL"));
    l.check(2, QStringLiteral("TRANSABDOMINAL"));
    const QString others = QStringLiteral(" Others");
    l.at(0, others, 0);
    l.text(0, QStringLiteral(" Cervix"), FieldKind::Text);
    l.text(1, QStringLiteral(" Uterus"), FieldKind::Text);
    l.text(2, QStringLiteral(" Endometrium"), FieldKind::Text);
    l.at(0, others, 1);
    l.text(3, QStringLiteral(" Right"), FieldKind::Text).heading = QStringLiteral(" Ovaries");
    l.text(4, QStringLiteral(" Left"), FieldKind::Text);
    l.text(5, QStringLiteral(" Others"), FieldKind::Text);
    // The rules run row by row: M1 right and left, B1 right and left, M2, ...
    iotaTable(l, 1, 6, true);
    return f;
}

} // namespace talvir::forms
