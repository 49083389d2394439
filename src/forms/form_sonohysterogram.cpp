#include "forms/form_layout.h"

// The sonohysterogram: the uterus, ovaries and cervix before instillation,
// then the fallopian tubes right and left before and during the
// instillation of saline, the volume instilled and other findings. Fifteen
// typed boxes (values 1 to 15 of the generic results store, saved through
// Radio_SaveHResults) and four tick groups, each stored as one packed text
// (values 16 to 19: uterus, cul-de-sac, morphology, instillation; the
// instillation group runs over two pages). The result itself is the
// request's general result, written by the result core in the same save.

namespace talvir::forms {

FormDescription sonohysterogramForm()
{
    FormDescription f =
        olderObstetricMember("frmSonohysterogram", "Sonohysterogram", "2", "Sonohysterogram.rpt");
    f.store = QStringLiteral("Radio_SaveHResults");
    // The general ultrasound section runs it too, on its own requests: the
    // general result is then that section's.
    f.alsoSections = {{QStringLiteral("ULTRA"), QStringLiteral("3"), QStringLiteral("US")}};
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}, {QStringLiteral("Part &3")}};
    // The four result buttons; both prints hand over the request number alone.
    f.older = resultButtonsProfile();
    f.older.printVerifyValues = ReportValues::Request;

    FormLayout l(f, 15);
    // The ticks' own numbers follow the 19 stored values.
    int next = 20;
    auto tick = [&l, &next](const char* group, int into, int at, const char* caption, const char* rowLabel = "",
                            const char* heading = "") {
        FieldDescription& c = l.own(next++, QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(at),
                                    QLatin1String(caption), FieldKind::Check);
        c.packedInto = into;
        c.packedAt = at;
        c.rowLabel = QLatin1String(rowLabel);
        c.heading = QLatin1String(heading);
    };
    // A tube's line: its caption, the right box, then the left one.
    auto tubes = [&tick](const char* group, int into, int at, const char* rowLabel, const char* heading = "") {
        tick(group, into, at, "Right", rowLabel, heading);
        tick(group, into, at + 1, "Left");
    };

    // Part 1: the dates of the period, then the general survey.
    l.at(0, {}, 0);
    l.text(0, QStringLiteral(" LMP :"));
    l.at(0, {}, 1);
    l.text(3, QStringLiteral(" OB Code :"));
    l.at(0, {}, 0);
    l.text(1, QStringLiteral(" AOG by LMP :")).unit = QStringLiteral(" weeks");
    FieldDescription& days = l.text(2, QString());
    days.sameLine = true;
    days.unit = QStringLiteral(" days");
    l.at(0, {}, 1);
    l.text(14, QStringLiteral(" EDC by LMP :"));
    const QString survey = QStringLiteral("GENERAL SURVEY");
    l.at(0, survey, 0);
    tick("chkUterus", 16, 0, "Anteverted", " Uterus :");
    tick("chkUterus", 16, 1, "Retroverted");
    l.at(0, survey, 1);
    l.text(4, QStringLiteral(" Others :"));
    l.at(0, survey, 0);
    l.text(6, QStringLiteral(" OVARIES :"));
    l.text(5, QStringLiteral(" RIGHT : "));
    l.text(7, QStringLiteral(" LEFT : "));
    l.text(8, QStringLiteral(" CERVIX : "));
    l.text(9, QStringLiteral(" ENDOMETRIUM : "));
    l.text(10, QStringLiteral(" Thickness : "));
    l.text(11, QStringLiteral(" Others :"));

    // Part 2: the cul-de-sac, the tubes' morphology and the instillation.
    l.at(1);
    tick("chkCulDeSac", 17, 0, "Present", " CUL DE SAC FLUID : ");
    tick("chkCulDeSac", 17, 1, "Absent");
    l.at(1, QStringLiteral("FALLOPIAN TUBES"));
    tubes("chkMorphology", 18, 0, " - not seen pre-instillation (normal)", " 1.) MORPHOLOGY :");
    tubes("chkMorphology", 18, 2, " - signs of dilatation");
    tubes("chkMorphology", 18, 4, " - frankly dilated (hydrosalpinx), size/description");
    tubes("chkInstillation", 19, 0, " - free gush of fluid", " 2. ) ON FLUID INSTILLATION");
    tubes("chkInstillation", 19, 2,
          " - partially obstructed with delayed filling of the cul de sac;\n   adnexa total obstruction with no "
          "filling of the cul de sac.");

    // Part 3: the site of the obstruction, the volume and other findings.
    l.at(2, QStringLiteral("FALLOPIAN TUBES"));
    tubes("chkInstillation", 19, 4, "      - site of OBSTN:  - Proximal", " 1.) MORPHOLOGY (continued) :");
    tubes("chkInstillation", 19, 6, "        - mid");
    tubes("chkInstillation", 19, 8, "        - distal");
    l.at(2);
    l.text(12, QStringLiteral(" 3. ) TOTAL VOLUME OF NSS INSTILLED :"));
    l.text(13, QStringLiteral(" 4. ) OTHER FINDINGS : "), FieldKind::Text);
    return f;
}

} // namespace talvir::forms
