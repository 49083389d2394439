#pragma once
#include "worklist/worklistquery.h"
#include "worklist/worklistsettings.h"

// The printed monitoring list. The report reads the rows the worklist query
// gave for the printout itself, held in the program under a key of that
// printout, so printouts of several workstations (or two of one) never mix
// or empty each other's rows.
namespace talvir::worklist {

// The report file, in the program's Reports folder.
inline constexpr const char* kPrintoutReport = "RISPatientsMonitoringList.rpt";

// Registers the procedure the report reads its rows through
// (RADIOLOGY..spRadio_PatientsMonitoringRows, with the printout's key).
void registerPrintoutRows();

// The rows of one printout while its report is shown; released with it.
class PrintoutRows {
  public:
    PrintoutRows(QList<WorklistRow> rows, const ListOrder& order);
    ~PrintoutRows();
    PrintoutRows(const PrintoutRows&) = delete;
    PrintoutRows& operator=(const PrintoutRows&) = delete;
    int key() const { return key_; }

  private:
    int key_;
};

// Orders rows as the printout lists them: by transaction date (codes 1, 2)
// or by patient name (3, 4), ascending for the odd codes.
void orderForPrint(QList<WorklistRow>& rows, int sortCode);

// Shows the report of the rows with the title in the report window
// (modal); false when the report could not be opened (shown).
bool showPrintout(QList<WorklistRow> rows, const ListOrder& order, const QString& title);

} // namespace talvir::worklist
