#include "forms/form_layout.h"

// The gynaecologic ultrasound report with colour flow in its second layout:
// the second layout's first page, then the IOTA simple rules (every M rule,
// then every B rule; ascites once). Every save marks the request's
// ultrasound result with the form-type letter "A", by which the worklist
// opens its code "AJ" here again.

namespace talvir::forms {

FormDescription gynecologicWithColorFlowVer2Form()
{
    FormDescription f = ultrasoundMember("frmGynecologicWithColorFlow_Ver2", "GYNECOLOGIC ULTRASOUND REPORT", "AI",
                                         "GyncologyWithColor_Ver2.rpt");
    f.formTypeLetter = QStringLiteral("A");
    f.pages = {{QStringLiteral(" PART I")}, {QStringLiteral("PART II")}};
    f.remarksPage = QStringLiteral("Part III");
    FormLayout l(f, 31);
    gynecologicSecondLayout(l);
    iotaTable(l, 1, 12, false);
    return f;
}

} // namespace talvir::forms
