#pragma once
#include "forms/formdescription.h"
#include <functional>

// Writing a member's inputs in the order Enter moves through them: where the
// next inputs lie (page, frame, column), then each text box or check box by
// its index in its control array (txtResult_<k>, chkResult_<j>). The value
// number follows the frame's rule, texts first, then checks, unless the
// member gives its own map.
namespace talvir::forms {

class FormLayout {
  public:
    // texts: how many text boxes the member has (the checks are stored after them).
    FormLayout(FormDescription& form, int texts) : form_(form), texts_(texts) {}

    // A member whose numbers do not follow the rule: the number of text k and of check j.
    FormLayout& numbers(std::function<int(int)> ofText, std::function<int(int)> ofCheck)
    {
        ofText_ = std::move(ofText);
        ofCheck_ = std::move(ofCheck);
        return *this;
    }

    // Where the inputs written next lie.
    FormLayout& at(int page, const QString& group = {}, int column = 0, int pageColumn = 0)
    {
        page_ = page;
        group_ = group;
        column_ = column;
        pageColumn_ = pageColumn;
        return *this;
    }

    // Text box k (a line; FieldKind::Text for several lines). The reference
    // holds until the next input is added.
    FieldDescription& text(int k, const QString& label, FieldKind kind = FieldKind::Line)
    {
        return add(ofText_ ? ofText_(k) : k + 1, kind, QStringLiteral("txtResult_%1").arg(k), label);
    }
    // Check box j.
    FieldDescription& check(int j, const QString& label)
    {
        return add(ofCheck_ ? ofCheck_(j) : texts_ + 1 + j, FieldKind::Check, QStringLiteral("chkResult_%1").arg(j),
                   label);
    }
    // An input of the member's own outside the control arrays.
    FieldDescription& own(int number, const QString& control, const QString& label, FieldKind kind)
    {
        return add(number, kind, control, label);
    }

  private:
    FieldDescription& add(int number, FieldKind kind, const QString& control, const QString& label)
    {
        FieldDescription f;
        f.number = number;
        f.kind = kind;
        f.control = control;
        f.label = label;
        f.page = page_;
        f.group = group_;
        f.column = column_;
        f.pageColumn = pageColumn_;
        form_.fields.append(f);
        return form_.fields.last();
    }

    FormDescription& form_;
    int texts_;
    std::function<int(int)> ofText_, ofCheck_;
    int page_ = 0;
    QString group_;
    int column_ = 0;
    int pageColumn_ = 0;
};

// The frame's values every member of the ultrasound section shares.
inline FormDescription ultrasoundMember(const char* formName, const char* caption, const char* code,
                                        const char* reportFile)
{
    FormDescription f;
    f.formName = QLatin1String(formName);
    f.caption = QLatin1String(caption);
    f.formCode = QLatin1String(code);
    f.frame = Frame::Newer;
    f.section = {QStringLiteral("ULTRA"), QStringLiteral("3"), QStringLiteral("US")};
    f.store = QStringLiteral("tbResultTables");
    f.reportFile = QStringLiteral("Reports/") + QLatin1String(reportFile);
    f.previewCaption = QStringLiteral("Result Preview");
    f.sonologistLabel = QStringLiteral("OB-GYN SONOLOGIST");
    return f;
}

} // namespace talvir::forms

namespace talvir::forms {
// Shared by the members that carry them.
void gynecologicSecondLayout(FormLayout& l); // the second gynaecologic layout's first page, texts 0-11, checks 0-14
// The IOTA simple rules from text firstText on: row by row (M1, B1, M2, ...) or every M rule first.
void iotaTable(FormLayout& l, int page, int firstText, bool rowByRow);
} // namespace talvir::forms

namespace talvir::forms {
// The older template's obstetric members on the generic results store: box
// i of the control array (txtResult_<i>) is value i + 1.
// The description of such a member in the OB ultrasound section, its report under "Report/".
FormDescription olderObstetricMember(const char* formName, const char* caption, const char* code,
                                     const char* reportFile);
// Box i, its caption, page, frame and column; a unit after it; joining the line of the box before it.
FieldDescription olderBox(int i, const char* label, int page, const char* group, int column, const char* unit = "",
                          bool sameLine = false);
// A size with the age it gives: box i in cm, then i + 1 in weeks and i + 2 in days on its line.
QList<FieldDescription> olderMeasured(int i, const char* label, int page, const char* group);
// The first page most of them share: the dating (EDC by LMP in box edcBox,
// reached after "OB Code" in the right column), the general survey and the
// fetal biometry, boxes 0 to 21.
QList<FieldDescription> olderObstetricFirstPage(int edcBox);
// Their second page's dating by ultrasound (boxes 22 to 24, 26, 27) and,
// unless left out, the biometric ratios (25, 28 to 30).
QList<FieldDescription> olderUltrasoundDating(int page, bool ratios = true);
// Their fetal anatomy survey from box first on, with a page of its own.
QList<FieldDescription> olderAnatomySurvey(int page, int first);
// The Doppler grid of the vessels from box first on (seven rows of RI, PI, S/D ratio, remarks).
QList<FieldDescription> olderDopplerGrid(int page, int first);
} // namespace talvir::forms

namespace talvir::forms {
// The older OB members on the women's results store: the description in the
// OB ultrasound section (no remarks page, the reports under "Reports/"
// taking the request number, the hospital and the department), and value
// `number` of box `box` (txtResult_<box>).
FormDescription womensMember(const char* formName, const char* caption, const char* code, const char* store,
                             const char* reportFile);
FieldDescription womensBox(int number, int box, const char* label, int page, const char* group, int column,
                           const char* unit = "", bool sameLine = false);
// The first two pages the Doppler velocimetry, pelvic and biophysical forms
// share (boxes 0 to 19, box i as value i + 1), and the placenta, anatomic
// survey and ratios page they share with the congenital anomaly form (17
// boxes from firstBox on, as values 21 to 37).
QList<FieldDescription> womensSurveyPage(const char* box2, const char* box3, const char* box4);
QList<FieldDescription> womensAnatomyPage(int firstBox, const char* transCerebellar);
} // namespace talvir::forms
