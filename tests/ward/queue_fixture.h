#pragma once
#include "../requests/entryforms_fixture.h"
#include "ward/frmnursingrequest.h"
#include "ward/wardqueue.h"
#include <QTableView>
#include <functional>
#include <optional>

namespace talvir::test {

// The demo department's ward traffic with the X-ray clerk in the X-ray
// section (one section at a time), and the pending queue on it.
class QueueFixture : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
    }

    std::unique_ptr<frmNursingRequest> queue()
    {
        auto f = std::make_unique<frmNursingRequest>();
        f->LoadPendingRequests();
        return f;
    }

    // The visible row of a ward request number; -1 when it is not shown.
    static int rowOf(frmNursingRequest& f, const QString& requestNum)
    {
        for (int r = 0; r < f.visibleRows(); ++r) {
            f.chooseRow(r);
            if (f.currentRequest() && f.currentRequest()->cell(ward::ColRequestNum) == requestNum)
                return r;
        }
        return -1;
    }

    // The visible requests' numbers, in the queue's order.
    static QStringList shown(frmNursingRequest& f)
    {
        QStringList out;
        auto* view = f.grdRequest;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, ward::ColRequestNum).data().toString();
        return out;
    }

    // Billing closes NAVARRO's admission (260002) on this date, or with this
    // value as written (none: open), his account taking late charges.
    void billed(const QVariant& at)
    {
        db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = 1 WHERE IdNum = '260002'", {at});
    }
    // Whether the ward request still waits (1) or not (0).
    qint64 waiting(const char* requestNum)
    {
        return count("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = ?"
                     " AND ProcessDate IS NULL",
                     {requestNum});
    }

    // Processes the ward request from the queue and presses Save on the
    // in-patient entry it opens, after `meanwhile` (what happens while the
    // form is open); what the Save told the clerk, nothing when no form
    // opened. The Save must not close the form.
    std::optional<QStringList> savedFromTheQueue(const char* requestNum, const std::function<void()>& meanwhile = {})
    {
        auto queued = queue();
        queued->chooseRow(rowOf(*queued, requestNum));
        std::optional<QStringList> said;
        ui_->onModal("frmInPatient", [&](QWidget* w) {
            auto* e = static_cast<frmInPatient*>(w);
            if (meanwhile)
                meanwhile();
            ui_->clear();
            e->cmdSave_Click();
            said = ui_->messages();
            EXPECT_NE(e->result(), QDialog::Accepted);
            return int(QDialog::Rejected);
        });
        queued->cmdProcess_Click();
        return said;
    }

    QVariant wardValue(const char* column, const char* requestNum)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM STATION..tbNurseCommunicationFile WHERE RequestNum = ?")
                               .arg(QLatin1String(column)),
                           {requestNum});
    }
};

} // namespace talvir::test
