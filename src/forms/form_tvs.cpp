#include "forms/form_layout.h"

// The transvaginal ultrasound in its two layouts, both kept in the women's
// results store under kind "T": the first records the menstrual period, the
// uterus, an endometrium grid of yes and no, both ovaries and the cervix in
// 28 boxes; the newer one keeps 13 of those positions (1 to 5 and 21 to 28)
// and adds position, nabothian-cyst, echotexture and follicle ticks, packed
// as value 29. Each layout sends only its own positions: a save of the newer
// one keeps the first one's positions 6 to 20 as stored. The two layouts
// have codes of their own, so each opens only its own result.

namespace talvir::forms {

namespace {

FormDescription transvaginal(const char* formName, const char* code)
{
    FormDescription f = olderObstetricMember(formName, "TVS Result Entry Form", code, "");
    f.store = QStringLiteral("spRadio_SaveResultWomens");
    f.reportFile = QStringLiteral("Reports/RadioResultWomens.rpt");
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    f.impressionPage = QStringLiteral("&Diagmosis");
    // No remarks; the sonologist is picked; both prints hand over the
    // women's set; every command writes its action phrase.
    f.older.remarks = false;
    f.older.defaultSonologist = false;
    f.older.printValues = ReportValues::Womens;
    f.older.printVerifyValues = ReportValues::Womens;
    return f;
}

// Part 2 of both layouts: the ovaries and the cervix, boxes 20 to 27 (values 21 to 28).
void ovariesPage(FormLayout& l)
{
    l.at(1);
    l.text(20, QStringLiteral("Right Ovary"));
    l.text(21, QStringLiteral("     Follicles  :"));
    l.text(22, QStringLiteral("     Others  :"), FieldKind::Text);
    l.text(23, QStringLiteral("Left Ovary"));
    l.text(24, QStringLiteral("     Follicles :"));
    l.text(25, QStringLiteral("     Others  :"), FieldKind::Text);
    l.text(26, QStringLiteral("Cervix :"), FieldKind::Text);
    l.text(27, QStringLiteral("Others"), FieldKind::Text);
}

} // namespace

FormDescription tvsV1Form()
{
    FormDescription f = transvaginal("frmTVS_V1", "T");
    FormLayout l(f, 28);
    l.at(0);
    l.text(0, QStringLiteral("LMP :"));
    l.text(1, QStringLiteral("Regular :")).sameLine = true;
    l.text(2, QStringLiteral("Not Regular :")).sameLine = true;
    l.text(3, QStringLiteral("UTERUS :"));
    l.text(4, QStringLiteral("Anteverted :")).sameLine = true;
    l.text(6, QStringLiteral("OTHERS :"));
    l.text(5, QStringLiteral("Retroverted :")).sameLine = true;
    l.text(7, QStringLiteral("Endometrium"));
    // The endometrium grid: a feature per line, its YES box, then its NO box.
    const char* features[] = {"Intact", "Thin", "Triple Line", "Hypoechoic", "Hyperechoic", "Thickness"};
    for (int r = 0; r < 6; ++r) {
        FieldDescription& yes = l.text(8 + r, QStringLiteral("YES"));
        yes.rowLabel = QStringLiteral("  ") + QLatin1String(features[r]);
        l.text(14 + r, QStringLiteral("NO")).sameLine = true;
    }
    ovariesPage(l);
    return f;
}

FormDescription tvsV2Form()
{
    FormDescription f = transvaginal("frmTVS_V2", "TV2");
    // The first layout's positions 6 to 20 stay as stored.
    for (int n = 6; n <= 20; ++n)
        f.keptNumbers << n;
    FormLayout l(f, 28);
    // The 14 ticks travel as value 29; their own numbers follow it.
    int part = 0;
    auto tick = [&l, &part](const QString& control, const char* caption, const char* heading = "",
                            const char* rowLabel = "") {
        FieldDescription& c = l.own(30 + part, control, QLatin1String(caption), FieldKind::Check);
        c.packedInto = 29;
        c.packedAt = part++;
        c.heading = QLatin1String(heading);
        c.rowLabel = QLatin1String(rowLabel);
    };
    auto position = [](int i) { return QStringLiteral("chkPosition_%1").arg(i); };
    l.at(0, {}, 0);
    l.text(0, QStringLiteral("Uterus :"));
    tick(position(0), "Anteverted", "Position :");
    tick(position(1), "Retroverted");
    tick(position(2), "Midline");
    tick(position(3), "Deviated to the right.", "", " ");
    tick(position(4), "Deviated to the left.");
    tick(position(5), "Retroflexed", "", " ");
    tick(position(6), "Anteflexed");
    l.at(0, {}, 0);
    l.text(1, QStringLiteral("CERVIX :"));
    tick(QStringLiteral("chkNC_0"), "Present", "Nabothian Cyst :");
    tick(QStringLiteral("chkNC_1"), "Absent");
    l.at(0, {}, 0);
    l.text(2, QStringLiteral("Others :"));
    l.at(0, {}, 1);
    l.text(3, QStringLiteral("ENDOMETRIUM :"));
    tick(QStringLiteral("chkEcho_0"), "Linear", "Echotexture :");
    tick(QStringLiteral("chkEcho_1"), "Inlaminar");
    tick(QStringLiteral("chkEcho_2"), "Hypoechoic");
    tick(QStringLiteral("chkEcho_3"), "Hyperechoic");
    l.at(0, {}, 1);
    l.text(4, QStringLiteral("Others :"));
    l.at(0, {}, 1);
    tick(QStringLiteral("Check1"), "Present", "Right Ovary :  Located :  Follicle Size :");
    ovariesPage(l);
    return f;
}

} // namespace talvir::forms
