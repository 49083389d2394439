#pragma once
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace talvir::reports {

struct Document;

enum class PrintOutcome { Printed, Cancelled, Failed, NoPrinter };

// Prints a laid-out report once: on the default printer, or, with
// showDialog, on the printer the user picks in the print dialog (through the
// UI service). Printed means every page was handed to the printer. NoPrinter:
// the workstation has no printer set up (and the dialog chose no file), so
// nothing was tried.
PrintOutcome printReport(const Document& doc, bool showDialog, QWidget* parent = nullptr);

// The message shown when a print fails.
QString printFailedMessage();
// The message shown when there is no printer to print on.
QString noPrinterMessage();

// Runs on every printer before it prints. The program leaves it empty; the
// tests use it to send prints to a PDF file instead of a printer.
void setPrinterSetup(std::function<void(QPrinter&)> setup);

} // namespace talvir::reports
