#include "forms/formdescription.h"

// The gynaecologic (pelvic) ultrasound report, the model of the newer frame:
// the obstetric score, the last period, the reason for the scan and its
// routes, then the findings on the cervix, uterus, endometrium, ovaries and
// others; the remarks are the result's interpretation.

namespace talvir::forms {

FormDescription gynecologicForm()
{
    FormDescription f;
    f.formName = QStringLiteral("frmGYNECOLOGIC");
    f.caption = QStringLiteral("GYNECOLOGIC ULTRASOUND REPORT");
    f.formCode = QStringLiteral("AB");
    f.frame = Frame::Newer;
    f.section = {QStringLiteral("ULTRA"), QStringLiteral("3"), QStringLiteral("US")};
    f.store = QStringLiteral("tbResultTables");
    f.reportFile = QStringLiteral("Reports/Gyncology.rpt");
    f.previewCaption = QStringLiteral("Result Preview");
    f.sonologistLabel = QStringLiteral("OB-GYN SONOLOGIST");
    f.pages = {{QStringLiteral(" PART I")}};
    const QString others = QStringLiteral(" Others");
    auto text = [](int n, FieldKind kind, const char* label, const QString& group, int column = 0,
                   const char* heading = "") {
        return FieldDescription{n,  kind, QStringLiteral("txtResult_%1").arg(n - 1), QLatin1String(label), 0, group, {},
                                {}, column, QLatin1String(heading)};
    };
    auto route = [](int n, int index, const char* label) {
        return FieldDescription{n, FieldKind::Check, QStringLiteral("chkResult_%1").arg(index), QLatin1String(label), 0,
                                QString(), QString(), {}, 0, {}};
    };
    // Enter moves down the first rows, across the routes, then through the findings.
    f.fields = {
        text(1, FieldKind::Line, " OB SCORE ", {}),
        text(2, FieldKind::Line, " LMP", {}),
        route(10, 0, "TRANSVAGINAL"),
        route(11, 1, "TRANSRECTAL"),
        route(12, 2, "TRANSABDOMINAL"),
        text(3, FieldKind::Text, " REASON FOR SCAN ", {}),
        text(4, FieldKind::Text, " Cervix", others),
        text(5, FieldKind::Text, " Uterus", others),
        text(6, FieldKind::Text, " Endometrium", others),
        text(7, FieldKind::Text, " Right", others, 1, " Ovaries"),
        text(8, FieldKind::Text, " Left", others, 1),
        text(9, FieldKind::Text, " Others", others, 1),
    };
    return f;
}

} // namespace talvir::forms
