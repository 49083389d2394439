#include "forms/form_layout.h"

// The coronary CT examination: an Agatston calcium score per artery with
// its total and, for the full examination, the coronary angiogram segment
// by segment (soft plaque, calcium, stenosis, picture quality), the
// contrast, the dominance and a written conclusion. Two result formats of
// the request share the form: "A", the calcium score alone, leaves the
// angiogram and conclusion pages unchosen; "E", the full examination, has
// every page and prints the angiogram report after the calcium score. Box i
// of the original control array is value i + 1 of the coronary store; every
// value is typed (the total is not computed).

namespace talvir::forms {

namespace {

// Rows 10 to 16 of the second angiogram page carry the vessel captions of
// rows 01 to 07 as designed, and row "A" none; which segments they denote
// is the radiologists' to settle, and their values keep their numbers
// whatever the captions become.
struct Segment {
    const char* no;
    const char* vessel;
};
constexpr Segment kFirstScreen[] = {{"01", "LM"},      {"02", "Prox LAD"}, {"03", "Mid LAD"},
                                    {"04", "Dist LAD"}, {"05", "LADA1"},    {"06", "LADD2"},
                                    {"07", "Prox CX"},  {"08", "Mid CX"},   {"09", "Dist CX"}};
constexpr Segment kSecondScreen[] = {{"10", "LM"},    {"11", "Prox LAD"}, {"12", "Mid LAD"}, {"13", "Dist LAD"},
                                     {"14", "LADA1"}, {"15", "LADD2"},    {"16", "Prox CX"}, {"A", ""}};

} // namespace

FormDescription coronaryAngiogramForm()
{
    FormDescription f;
    f.formName = QStringLiteral("frmCoronaryAngiogram");
    f.caption = QStringLiteral("Coronary CT Angiogram Result Entry Form");
    f.formCode = QStringLiteral("E");
    f.frame = Frame::Older;
    f.section = {QStringLiteral("CTSCAN"), QStringLiteral("1"), QStringLiteral("CT")};
    f.store = QStringLiteral("spRadio_SaveHResults");
    f.reportFile = QStringLiteral("Reports/RadioCalciumScore.rpt");
    f.previewCaption = QStringLiteral("RESULT");
    f.sonologistLabel = QStringLiteral("Sonologist");
    f.pages = {{QStringLiteral("Calcium Score ")},
               {QStringLiteral("Coronary Angiogram (Screen 1)")},
               {QStringLiteral("Coronary Angiogram (Screen 2)")}};
    f.older.remarks = false;
    f.impressionPage = QStringLiteral("Conclusion");
    f.older.printValues = ReportValues::Section;
    f.older.printVerifyValues = ReportValues::Section;
    f.older.reportLabel = QStringLiteral("CT SCAN Section");
    // Pages 1 and 2 are the angiogram's; the impression page is the conclusion.
    f.older.resultFormats = {{QStringLiteral("A"), {1, 2}, true, QString()},
                             {QStringLiteral("E"), {}, false, QStringLiteral("Reports/RadioCoronaryAngio.rpt")}};
    f.draftLog = BusinessAction::SaveResult;
    f.verifyLog = BusinessAction::SaveVerifyResult;
    f.printLog = BusinessAction::SaveSlashPrintResult;
    f.printVerifyLog = BusinessAction::PrintVerifyResult;

    FormLayout l(f, 75);
    l.at(0, QStringLiteral(" Calcium Score : "));
    const char* arteries[] = {"LM", "LAD", "CX", "RCA", "TOTAL"};
    for (int i = 0; i < 5; ++i) {
        FieldDescription& d = l.text(i, QLatin1String(arteries[i]));
        if (i == 0)
            d.rowLabel = QStringLiteral(" Agatson ");
        else
            d.sameLine = true;
    }
    // A segment's row: its number and vessel, then its four values in the
    // order of the column headings.
    auto segment = [&l](int first, const Segment& s, bool top) {
        const QString row = QStringLiteral("%1  %2").arg(QLatin1String(s.no), QLatin1String(s.vessel));
        const char* columns[] = {"Soft Plaque", "Calcium", "Stenosis", "Picture Quality"};
        for (int c = 0; c < 4; ++c) {
            FieldDescription& d = l.text(first + c, top ? QLatin1String(columns[c]) : QString());
            if (c == 0)
                d.rowLabel = row;
            else
                d.sameLine = true;
        }
    };
    l.at(1, QStringLiteral("No / Vessel"));
    for (int k = 0; k < 9; ++k)
        segment(5 + 4 * k, kFirstScreen[k], k == 0);
    l.at(2, QStringLiteral("No / Vessel"));
    for (int k = 0; k < 8; ++k)
        segment(41 + 4 * k, kSecondScreen[k], k == 0);
    l.at(2, QString());
    l.text(73, QStringLiteral("  Contrast Used : "));
    l.text(74, QStringLiteral("  Dominance : "));
    return f;
}

} // namespace talvir::forms
