#pragma once
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"

namespace talvir::test {

// What a test set up for printing (the PDF printer, the viewer's release,
// action-log and print-options hooks) is put back, so that the next test
// prints as the program does.
inline void forgetPrintHooks()
{
    reports::setPrinterSetup({});
    reports::frmReport::setReleaseHook({});
    reports::frmReport::setActionLogHook({});
    reports::frmReport::setPrintOptionsHook({});
}

} // namespace talvir::test
