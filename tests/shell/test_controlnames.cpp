#include "common/frmspellcheckword.h"
#include "common/modfunc.h"
#include "platform/ui/forms.h"
#include "reportsui/frmreportbrowser.h"
#include "resultentry/frmresultentry.h"
#include "shell/frmmain.h"
#include "support/fixture.h"
#include <QPointer>
#include <functional>
#include <map>

using namespace talvir;
using namespace talvir::test;

namespace {

// The forms the rights application switches controls on, as they exist: one
// line per form, added when the form lands. A pair whose form is not here is
// not checked yet.
const std::map<QString, std::function<QWidget*()>> kForms = {
    {"frmMain", [] { return new frmMain(); }},
    {"frmSpellCheckWord", [] { return &frmSpellCheckWord::instance(); }},
    {"frmResultEntry", [] { return new frmResultEntry(); }},
    {"frmReportBrowser", [] { return new reportsui::frmReportBrowser(); }},
};

// Controls of existing forms that are still to be built, each with the
// screen that brings it. Remove a line when its control lands; the test
// fails on a line whose control exists.
const std::map<std::pair<QString, QString>, const char*> kNotBuiltYet = {};

class ControlNames : public DbFixture {};

TEST_F(ControlNames, EveryControlTheRightsSwitchExistsOnItsForm)
{
    const auto pairs = ModFunc::RightsControls();
    ASSERT_GT(pairs.size(), 60);
    std::map<QString, QPointer<QWidget>> made;
    int checked = 0;
    for (const auto& [form, control] : pairs) {
        const auto factory = kForms.find(form);
        if (factory == kForms.end())
            continue;
        if (!made.count(form))
            made[form] = factory->second();
        ASSERT_TRUE(ui::findForm(form)) << form.toStdString() << " does not register under its name";
        const bool exists = ui::findControl(form, control) != nullptr;
        const bool pending = kNotBuiltYet.count({form, control}) > 0;
        EXPECT_TRUE(exists || pending) << form.toStdString() << "." << control.toStdString()
                                       << ": no control of that name, so the right is never applied";
        EXPECT_FALSE(exists && pending) << form.toStdString() << "." << control.toStdString()
                                        << " exists now: take it off the list of controls still to be built";
        ++checked;
    }
    EXPECT_GT(checked, 0);
    for (auto& [name, form] : made)
        delete form.data();
}

} // namespace
