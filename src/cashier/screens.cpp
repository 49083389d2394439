#include "cashier/screens.h"
#include "cashier/frmcashpatient.h"
#include "cashier/frmcashlist.h"
#include "cashier/frmcreditmemo.h"
#include "cashier/frmdaily.h"
#include "cashier/frmledger.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include <memory>

namespace talvir::cashier {

void registerCashierScreens()
{
    // Every opening lists the section's waiting lines afresh.
    ui::registerScreen(QStringLiteral("frmCashList"), [](ui::ScreenCall& call) {
        auto list = std::make_unique<frmCashList>(call.owner);
        list->Form_Load();
        call.result = ui::ui().showModal(list.get());
    });
    // A paid assessment handed in by the paid-items list: the listing
    // searches for the patient by the name, and its Display enters the
    // assessment's waiting items as the cash request.
    ui::registerScreen(QStringLiteral("frmCashPatient"), [](ui::ScreenCall& call) {
        auto listing = std::make_unique<frmCashPatient>(call.owner);
        listing->PatientName = call.handOver.value(QStringLiteral("PatientName")).toString();
        listing->setAssessmentNumber(call.handOver.value(QStringLiteral("AssessmentNumber")).toString());
        listing->Form_Load();
        call.result = ui::ui().showModal(listing.get());
    });
    // A credit memo gives money back: it has no right of its own, so the
    // administrator confirms every opening, whichever road leads to it, and
    // the memo keeps who did.
    // The approval serves that memo's window while it is open.
    ui::registerScreen(QStringLiteral("frmCreditMemo"), [](ui::ScreenCall& call) {
        session().gApproverCode.clear();
        auto memo = std::make_unique<frmCreditMemo>(call.owner);
        if (!ModFunc::AskAdministratorPassword(memo.get()))
            return;
        memo->approverCode = session().gApproverCode;
        call.result = ui::ui().showModal(memo.get());
    });
    // A new window for every opening.
    ui::registerScreen(QStringLiteral("frmLedger"),
                       ui::modalScreen([](QWidget* owner) { return new frmLedger(owner); }));
    ui::registerScreen(QStringLiteral("frmDaily"), ui::modalScreen([](QWidget* owner) { return new frmDaily(owner); }));
}

} // namespace talvir::cashier
