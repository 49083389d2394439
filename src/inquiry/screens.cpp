#include "inquiry/screens.h"
#include "inquiry/frmcancelresult.h"
#include "inquiry/frmresultformat.h"
#include "inquiry/frmresultpicklists.h"
#include "inquiry/frmstatuspatientlist.h"
#include "inquiry/frmverificationlist.h"
#include "platform/ui/ui.h"
#include "users/frmdeletepassword.h"
#include "platform/ui/screens.h"
#include "users/identity.h"

namespace talvir::inquiry {

void registerInquiryScreens()
{
    // One window for the run, modeless: the result forms it opens are used beside it.
    ui::registerScreen(QStringLiteral("frmStatusPatientList"), [](ui::ScreenCall& c) {
        frmStatusPatientList::display(c.owner);
        c.result = 1;
    });
    ui::registerLoadedScreen<frmResultFormat>(QStringLiteral("frmResultFormat"));
    // The verifier proves who it is first; the list is that verifier's.
    ui::registerScreen(QStringLiteral("frmVerificationList"), [](ui::ScreenCall& c) {
        frmDeletePassword& password = frmDeletePassword::instance();
        password.showDialog();
        // The password chooses whose list opens; it signs nothing (the
        // list verifies by the finger, for each result).
        users::ProvedForThisCommand::forgetProved(false);
        if (!password.OKProceed || password.VerifyID.trimmed().isEmpty())
            return;
        frmVerificationList list(password.VerifyID, c.owner);
        list.Form_Load();
        c.result = ui::ui().showModal(&list);
    });
    // The result pick-lists: the caller hands its values in and reads Valid
    // and ResultCode (RecordName too from the master, which searches the
    // section of the RevenueID handed in, else the session's).
    ui::registerScreen(QStringLiteral("frmResultMaster"), [](ui::ScreenCall& c) {
        frmResultMaster& master = frmResultMaster::instance();
        master.RevenueID = c.handOver.value(QStringLiteral("RevenueID")).toString();
        master.showList();
        c.result = master.Valid ? 1 : 0;
        c.reply = {{QStringLiteral("Valid"), master.Valid},
                   {QStringLiteral("ResultCode"), master.ResultCode},
                   {QStringLiteral("RecordName"), master.RecordName}};
    });
    ui::registerLoadedScreen<frmResultsFile>(QStringLiteral("frmResultsFile"));
    ui::registerLoadedScreen<frmCancelResult>(QStringLiteral("frmCancelResult"));
}

} // namespace talvir::inquiry
