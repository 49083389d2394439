#include "forms/form_layout.h"

// The first-trimester scan in its older layout: G and P, the dating by the
// last period, a general survey in tick boxes (gestational sac, fetus, heart
// activity, yolk sac, decidualization), the sac, embryo and yolk sac, the
// heart rate, the dating by ultrasound, uterus, cervix, adnexae and ovaries.
// It shares the newer layout's values 1 to 17 and 25 and has no box for 18
// to 24, which a save keeps as stored; its five tick rows are packed tick
// groups at values 26 to 30. Its own code lets the older dispatcher reopen
// a result in the layout that saved it.

namespace talvir::forms {

FormDescription firstTrimesterV1Form()
{
    FormDescription f =
        olderObstetricMember("frmFirstTrimesterV1", "First Trimester Scan (Older Layout)", "5V1", "FirstTrimester.rpt");
    f.older = resultButtonsProfile();
    f.pages = {{QStringLiteral("Part &1")}, {QStringLiteral("Part &2")}};
    auto ticks = [](int number, const char* control, const char* label, QStringList captions) {
        FieldDescription d;
        d.number = number;
        d.kind = FieldKind::Ticks;
        d.control = QLatin1String(control);
        d.label = QLatin1String(label);
        d.page = 0;
        d.group = QStringLiteral("GENERAL SURVEY");
        d.codes = std::move(captions);
        return d;
    };
    const QString present = QStringLiteral("PRESENT"), absent = QStringLiteral("ABSENT"),
                  questionable = QStringLiteral("QUESTIONABLE");
    const char* scan = "MEASUREMENTS";
    f.fields = {
        olderBox(0, "LMP :", 0, "", 0),
        olderBox(3, "G :", 0, "", 0, "", true),
        olderBox(1, "P :", 0, "", 0, "", true),
        olderBox(2, "AOG by LMP :", 0, "", 0, "days"),
        olderBox(24, "EDC by LMP :", 0, "", 0, "", true),
        ticks(26, "chkGS", "GESTATIONAL SAC :", {present, absent, questionable}),
        ticks(27, "chkFetus", "FETUS :",
              {present, absent, questionable, QStringLiteral("SINGLETON"), QStringLiteral("MULTIPLE")}),
        ticks(28, "chkHA", "HEART ACTIVITY :", {present, absent, questionable}),
        ticks(29, "chkYS", "YOLK SAC :", {present, absent, questionable}),
        ticks(30, "chkDecidualization", "DECIDUALIZATION :", {QStringLiteral("GOOD"), QStringLiteral("POOR")}),
        olderBox(4, "Mean Sac Diameter :", 0, scan, 0),
        olderBox(5, "Crown Rump Length :", 0, scan, 0),
        olderBox(6, "Yolk Sac :", 0, scan, 1),
        olderBox(7, "Others :", 0, scan, 1),
        olderBox(8, "Fetal Heart Rate :", 1, "", 0, "BPM"),
        olderBox(9, "Ave. Ultrasound Age :", 1, "", 0),
        olderBox(10, "EDC by Ultrasound :", 1, "", 0),
        olderBox(11, "Uterus :", 1, "", 0),
        olderBox(12, "Cervix :", 1, "", 0),
        olderBox(13, "Adnexae :", 1, "", 1),
        olderBox(14, "Left Ovary :", 1, "", 1),
        olderBox(15, "Right Ovary :", 1, "", 1),
        olderBox(16, "Others :", 1, "", 1),
    };
    f.keptNumbers = {18, 19, 20, 21, 22, 23, 24};
    return f;
}

} // namespace talvir::forms
