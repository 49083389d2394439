#include "forms/form_layout.h"

// The gynaecologic pelvic ultrasound of the older template, and its second
// form with a colour-flow table of three vessels. Both record the approach
// of the scan, the menstrual dates, the uterus, cervix and endometrium, both
// ovaries with their follicles and further remarks; the ticks of a form
// travel as one packed value of the generic results store, after box 21 and
// before box 22. Nothing is computed: every finding is typed or ticked.

namespace talvir::forms {

namespace {

struct Tick {
    int index;
    const char* caption;
};

// The older gynaecologic forms' shared frame of options.
FormDescription olderGynecologic(const char* formName, const char* caption, const char* code, const char* report)
{
    FormDescription f = olderObstetricMember(formName, caption, code, report);
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("O&thers")}};
    f.impressionPage = QStringLiteral("Final &Impression");
    // No remarks editor: the store keeps none. The sonologist is picked,
    // the impression starts empty; Print/Verify hands over the women's set.
    f.older.remarks = false;
    f.older.defaultSonologist = false;
    f.older.impressionFromAdmission = false;
    f.older.printVerifyValues = ReportValues::Womens;
    f.older.saveCloses = true; // the window closes after every save
    f.older.resultListOnF1 = true;
    return f;
}

// The two pages both forms share. Box k is value k + 1 up to box 21; the
// ticks are packed as value 23, box 22 is value 24 and the boxes after it
// follow from value 25; each tick j is named by number firstTick + j.
// `approach` lists the approach ticks in their row.
void gynecologicPages(FormLayout& l, int firstTick, std::initializer_list<Tick> approach)
{
    auto tick = [&l, firstTick](int j, const char* caption, const char* rowLabel = "") {
        FieldDescription& c = l.own(firstTick + j, QStringLiteral("chkResults_%1").arg(j), QLatin1String(caption),
                                    FieldKind::Check);
        c.packedInto = 23;
        c.packedAt = j;
        c.rowLabel = QLatin1String(rowLabel);
    };
    const QString x = QStringLiteral("x");
    const QString cm = QStringLiteral("cm");
    // Part 1: the approach and the uterus on the left, the cervix and the
    // endometrium on the right; Enter runs down the left, then the right.
    l.at(0, {}, 0);
    for (const Tick& t : approach)
        tick(t.index, t.caption);
    l.text(0, QStringLiteral("LMP :"));
    FieldDescription& day = l.text(1, QStringLiteral("DAY :"));
    day.sameLine = true;
    day.unit = QStringLiteral("of cycle");
    FieldDescription& corpus = l.text(2, QStringLiteral("Corpus :"));
    corpus.heading = QStringLiteral("UTERUS :");
    corpus.unit = cm;
    // The corpus's second and third boxes are kept, never shown.
    l.text(21, x).hidden = true;
    l.text(20, x).hidden = true;
    tick(3, "Homogenous");
    tick(4, "Anteverted");
    tick(5, "Midline");
    tick(6, "Heterogenous", " ");
    tick(7, "Retroverted");
    l.text(3, QStringLiteral("OTHERS :"), FieldKind::Text);
    l.at(0, {}, 1);
    l.text(4, QStringLiteral("CERVIX :"));
    l.text(5, x).sameLine = true;
    FieldDescription& cervix = l.text(6, x);
    cervix.sameLine = true;
    cervix.unit = cm;
    l.text(7, QStringLiteral("OTHERS :"), FieldKind::Text);
    l.text(8, QStringLiteral("ENDOMETRIUM :")).unit = cm;
    tick(8, "Intact");
    tick(9, "Hyperechoic");
    tick(10, "Hypoechoic");
    tick(17, "Isoechoic", " ");
    tick(11, "Trilaminar");
    tick(12, "Linear");
    tick(13, "Atrophic", " ");
    tick(14, "Secretory");
    tick(15, "Mentrual");
    tick(16, "Proliferative");
    l.text(22, QStringLiteral("OTHERS :"), FieldKind::Text);
    // Others: the left ovary, the right one, then the remarks across the page.
    for (int side = 0; side < 2; ++side) {
        const int first = side == 0 ? 9 : 13;
        l.at(1, {}, side);
        l.text(first, QLatin1String(side == 0 ? "LEFT OVARY :" : "RIGHT OVARY :"));
        l.text(first + 1, x).sameLine = true;
        FieldDescription& third = l.text(first + 2, x);
        third.sameLine = true;
        third.unit = cm;
        l.text(side == 0 ? 18 : 19, QStringLiteral("FOLLICLE :"));
        l.text(first + 3, QStringLiteral("OTHERS :"), FieldKind::Text);
    }
    l.at(1, QStringLiteral("OTHERS REMARKS :"), 0);
    l.text(17, QString(), FieldKind::Text);
}

// Box k's value: k + 1 up to box 21, after the packed ticks (value 23) from box 22 on.
int gynecologicValue(int k)
{
    return k <= 21 ? k + 1 : k + 2;
}

} // namespace

FormDescription gynecologicUsForm()
{
    FormDescription f = olderGynecologic("frmGynecologicUS", "Gynecologic Ultrasound", "6", "Gynecology.rpt");
    FormLayout l(f, 23);
    l.numbers(gynecologicValue, {});
    // 19 ticks after the 24 values: numbers 25 to 43.
    gynecologicPages(l, 25,
                     {{0, "Transvaginal"}, {1, "Transrectal"}, {2, "Transperineal / Doppler"}, {18, "Transperineal / HSSG"}});
    return f;
}

FormDescription gynecologicWithColorFlowForm()
{
    FormDescription f = olderGynecologic("frmGynecologicWithColorFlow", "Gynecologic Ultrasound with Color Flow", "16",
                                         "GynecologyWithColorFlow.rpt");
    f.pages << PageDescription{QStringLiteral("Color Flow")};
    // The general ultrasound section runs it too, on its own requests.
    f.alsoSections = {{QStringLiteral("ULTRA"), QStringLiteral("3"), QStringLiteral("US")}};
    FormLayout l(f, 38);
    l.numbers(gynecologicValue, {});
    // 18 ticks after the 39 values: numbers 40 to 57.
    gynecologicPages(l, 40, {{0, "Transvaginal"}, {1, "Transrectal"}, {2, "Transperineal"}});
    // The colour flow: three vessels, each a row of five boxes.
    l.at(2, {}, 0);
    const char* columns[] = {"VESSELS", "RI", "PI", "S/D RATIO", "REMARKS"};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 5; ++c) {
            FieldDescription& b = l.text(23 + row * 5 + c, QLatin1String(columns[c]));
            if (c == 0)
                b.rowLabel = QString::number(row + 1);
            else
                b.sameLine = true;
        }
    return f;
}

} // namespace talvir::forms
