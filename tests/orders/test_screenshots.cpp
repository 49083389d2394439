/*
 * Fills the order forms with sample requests and saves a picture of each as a PNG file. Every form
 * goes through the shoot lambda: the pharmacy and supply forms empty and filled, then the
 * laboratory remarks, grid and request. It expects nothing of the results, so the pictures have to
 * be judged by eye.
 */
#include "orders/frmmedentry.h"
#include "orders/frmremarks.h"
#include "orders/frmrequestforlab.h"
#include "orders/frmrequestlab.h"
#include "orders/ordergrid.h"
#include "orders_fixture.h"
#include "platform/ui/forms.h"
#include <QPushButton>
#include <QRadioButton>

namespace talvir::test {
namespace {

using namespace orders;

class OrderScreens : public OrdersFixture {};

// Pictures of the order forms for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(OrderScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto shoot = [&](QWidget* form, const QString& name) {
        form->show();
        settleForGrab();
        form->grab().save(dir + "/" + name + ".png");
    };
    for (const auto kind : {frmMedEntry::Kind::Pharmacy, frmMedEntry::Kind::Supply}) {
        const bool pharmacy = kind == frmMedEntry::Kind::Pharmacy;
        frmMedEntry f(kind);
        f.Form_Load();
        f.show();
        shoot(&f, pharmacy ? "orders-pharmacy-empty" : "orders-supply-empty");
        auto* name = child<QLineEdit>(&f, "txtPname");
        typeInto(name, "261001");
        pressKey(name, Qt::Key_Return);
        // The values follow the cursor's stops, so the supply list has no dosage. Both lists end
        // on a quantity, which leaves the second line's remarks open in the picture.
        const QStringList lines = pharmacy ? QStringList{"21001", "BID", "4", "AFTER MEALS", "21002", "TID", "6"}
                                           : QStringList{"31001", "3", "FOR IV LINE", "31003", "10"};
        for (const QString& line : lines)
            enter(f.grid().box(), line);
        shoot(&f, pharmacy ? "orders-pharmacy" : "orders-supply");
    }

    // With the clock fixed, dates taken from it look the same in each run.
    Clock::fix(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    frmRemarks remarks("LB002", {});
    remarks.Form_Load();
    shoot(&remarks, "orders-lab-remarks");

    // Filled by position: hospital number, admission number, name, room, patient kind and doctor.
    OrderPatient p{"H000101", "261001", "ESPIRITU, ROLANDO BAUTISTA", "B", "I", "DR005"};
    // Set before the grid is filled, so that a remarks dialog opened on the way is answered by
    // pressing its button.
    ui_->onModal("frmRemarks", [](QWidget* w) {
        click(child<QPushButton>(w, "Command1"));
        return 1;
    });
    frmRequestforLab grid(p, {});
    grid.Form_Load();
    grid.show();
    enter(grid.grid().box(), "LB004");
    enter(grid.grid().box(), "2");
    enter(grid.grid().box(), "Y");
    enter(grid.grid().box(), "BEFORE BREAKFAST");
    enter(grid.grid().box(), "LB001");
    shoot(&grid, "orders-lab-grid");

    frmRequestLab lab;
    lab.Form_Load();
    child<QRadioButton>(&lab, "optType_2")->click();
    // Must be in place before Return is pressed below, as it fills in the laboratory grid when
    // that opens as a modal dialog.
    ui_->onModal("frmRequestforLab", [](QWidget* w) {
        // The cast is unchecked and relies on the handler being registered under this form's own
        // name.
        auto* g = static_cast<frmRequestforLab*>(w);
        enter(g->grid().box(), "LB003");
        enter(g->grid().box(), "N");
        enter(g->grid().box(), "FASTING SINCE 10 PM");
        enter(g->grid().box(), "L005");
        click(child<QPushButton>(w, "cmdOption_0"));
        return 1;
    });
    auto* name = child<QLineEdit>(&lab, "txtPname");
    typeInto(name, "261001");
    pressKey(name, Qt::Key_Return);
    shoot(&lab, "orders-lab-request");
}

} // namespace
} // namespace talvir::test
