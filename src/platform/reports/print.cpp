#include "platform/reports/print.h"
#include "platform/base/paths.h"
#include "platform/reports/document.h"
#include "platform/reports/render.h"
#include "platform/ui/ui.h"
#include <QFile>
#include <QPrinter>

namespace talvir::reports {

namespace {
std::function<void(QPrinter&)>& printerSetup()
{
    static std::function<void(QPrinter&)> setup;
    return setup;
}
} // namespace

void setPrinterSetup(std::function<void(QPrinter&)> setup)
{
    printerSetup() = std::move(setup);
}

QString printFailedMessage()
{
    return QStringLiteral("The report could not be printed: no printer is available or the printer refused it.");
}

QString noPrinterMessage()
{
    return QStringLiteral("No printer is set up on this workstation, so nothing was printed. The report window "
                          "can save the report as a PDF file (More, \"Save as PDF\").");
}

namespace {
// A printer with nowhere to send the pages: no printer named (a workstation
// without printers, or a print system that has none), or a PDF printer
// without a file.
bool hasOutput(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty();
}
} // namespace

PrintOutcome printReport(const Document& doc, bool showDialog, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    if (printerSetup())
        printerSetup()(printer);
    if (showDialog) {
        printer.setFromTo(1, doc.pageCount());
        if (!ui::ui().printDialog(printer, parent))
            return PrintOutcome::Cancelled;
    }
    if (!hasOutput(printer))
        return PrintOutcome::NoPrinter;
    // A print to a PDF file is an export: readable by its owner only.
    if (printer.outputFormat() == QPrinter::PdfFormat &&
        (!paths::makePrivateFile(printer.outputFileName()) ||
         !QFile::setPermissions(printer.outputFileName(), QFile::ReadOwner | QFile::WriteOwner)))
        return PrintOutcome::Failed;
    return printDocument(doc, printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace talvir::reports
