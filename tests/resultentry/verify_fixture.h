#pragma once
#include "common/modfunc_reports.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/render.h"
#include "resultentry/resultprinting.h"
#include "resultentry_fixture.h"
#include "support/printhooks.h"
#include "users/identity.h"
#include <QPrinter>
#include <QTemporaryDir>

namespace talvir::test {

// Verification with its identities and prints: a simulated fingerprint reader
// with two enrolled fingers of E4001 (RI, LI), E4002's verify right as the
// password check reads it, the report window's hooks with the release on
// print, and a printer that writes PDF files into a folder of the test.
class VerifyFixture : public ResultEntryFixture {
  protected:
    void SetUp() override
    {
        ResultEntryFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        session().gSectionDeptId = "11";
        // The password check reads the verify right as written ("6").
        db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|6|37' WHERE EmployeeID = 'E4002'");
        auto reader = std::make_unique<devices::SimulatedFingerprintReader>();
        reader_ = reader.get();
        devices::setFingerprintReader(std::move(reader));
        // Enrolled beforehand, as the department's own data.
        for (const char* finger : {"RI", "LI"})
            db().call("RADIOLOGY..spRadio_SaveFingerPrint",
                      {"E4001", finger, devices::SimulatedFingerprintReader::templateOf("E4001", finger), "E4002"});
        ModFunc::InstallReportWindowHooks();
        resultentry::installReleaseOnPrint();
        reports::setPrinterSetup([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir.path() + QString("/print%1.pdf").arg(++prints));
        });
        ui_->clear();
    }
    void TearDown() override
    {
        forgetPrintHooks();
        ModFunc::gReport.reset();
        devices::setFingerprintReader(nullptr);
        ResultEntryFixture::TearDown();
    }

    // The report window's Print pressed when it shows; its text kept in `shown`.
    void printFromTheViewer()
    {
        ui_->onModal("frmReport", [this](QWidget* viewer) {
            shown = reports::plainText(ModFunc::gReport->document());
            click(child(viewer, "cmdPrint"));
            return 1;
        });
    }

    QTemporaryDir dir;
    QString shown;
    int prints = 0;
    devices::SimulatedFingerprintReader* reader_ = nullptr;
};

} // namespace talvir::test
