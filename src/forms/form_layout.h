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
