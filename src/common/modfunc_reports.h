#pragma once
#include "platform/reports/report.h"
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

// The report runner of the shared procedure module: opens a report file
// beside the program, points its tables at a database, fills its parameters
// by position, and prints it or shows it in the common report window.
// Reports read through the logged-in user's own connection; no log-on
// travels with them.
namespace talvir::ModFunc {

// The one report being prepared between an opening and an output call.
extern std::shared_ptr<reports::Report> gReport;

// The opening calls answer false when the report could not be opened; the
// reason has then been shown (a missing file with the missing-file message,
// a faulty definition with its file and line). gReport is then empty.

// Opens the file into gReport, points every table at the database and fills
// the parameters by position with the values unchanged.
bool OpenReport(const QString& reportPath, const QString& database, const QVariantList& values);
// As OpenReport, with the hospital's name and address as the report texts and
// date parameters read as dates; then prints it once on the default printer.
bool OpenReportWithCompanyAddress(const QString& reportPath, const QString& database, const QVariantList& values);
// Prepares the named subreport of gReport: the hospital's name, its tables,
// its parameters by position.
bool OpenReportWithCompany(const QString& subreportName, const QString& database, const QVariantList& values);
// Opens as OpenReportWithCompanyAddress does, without printing, and shows the
// report in a new report window, modally; empties gReport when it closes.
void PreviewReport(const QString& database, const QString& reportPath, const QString& caption, bool viewerOption,
                   const QVariantList& values);
// Prints gReport at once (with the print dialog when the workstation's print
// option is on), or shows it in a new report window with the request data
// its Print button releases; empties gReport.
void ShowReport(bool viewerOption, const QString& caption, bool directPrint, const QString& requestNum,
                const QString& resultTable, const QString& hospNum);
// Shows gReport in a new report window, modally, and answers whether it was
// printed from there (its Print button, which closes the window once the
// pages reached the printer); a cancelled or failed print, or a window closed
// without printing, answers false. Empties gReport.
bool ShowReportForPrint(const QString& caption);
// Points one table of a report at a database.
void SetReportTableLogOn(reports::ReportTable& table, const QString& database);
// True when a file exists at the path; false when it does not or the test fails.
bool FileExists(const QString& path);

// Shows the missing-file message for the path, as callers do before opening.
void ShowMissingReportFile(const QString& path);

// --- Result e-mail ---------------------------------------------------------

// What the patient and result look-ups give the result e-mail.
struct ResultEmail {
    QString patientName; // last name, ", ", first name, " ", middle name
    QString examination;
    QString verificationDate; // the date of the result, as the workstation writes dates
    QVariant birthDate;
    QString entryModule;    // the request-entry module last opened (gEntryModule)
    QStringList recipients; // the patient's addresses in their order
};
// The patient and result look-ups and the result print log belong to result
// entry, which plugs them in here. The look-up shows why it found nothing
// (patient or result missing) and then answers nullopt.
using ResultEmailLookup = std::function<std::optional<ResultEmail>(const QString& sectionNumber, const QString& hospNum,
                                                                   const QString& requestNum, const QString& idNum)>;
void setResultEmailLookup(ResultEmailLookup lookup);
// Run once the mail has been sent: the release mark of the result, "1" when
// the release flag is on, "2" otherwise, written by the owner of the result
// tables in the section the mail was sent from (whatever section the program
// has switched to meanwhile).
using ResultEmailedAction = std::function<void(const QString& sectionNumber, const QString& requestNum,
                                               const QString& hospNum, bool releaseFlag)>;
void setResultEmailedAction(ResultEmailedAction action);

// Sends a patient's verified result as a PDF to the patient's addresses.
// True when the mail was sent; every failure is shown. The PDF made for the
// mail is removed afterwards.
bool EmailResultAsPdf(const QString& sectionNumber, const QString& hospNum, const QString& requestNum,
                      const QString& idNum, bool releaseFlag);
// <the user's data folder>/Results_PDF/<hospital number>_<revenue id><request number>.pdf;
// characters that could leave the folder are replaced by "_". The folder is
// its owner's only and the file, readable by its owner only, lives while the
// mail is sent.
QString ResultPdfPath(const QString& hospNum, const QString& requestNum);
// "|REQ,ID,HN,DE,UID|<request>|<id>|<hospital number>|<revenue id>"
QString ResultEmailTag(const QString& requestNum, const QString& idNum, const QString& hospNum);

// Connects every report window to the session: the user action log, and the
// workstation's print option. Called once at start-up.
void InstallReportWindowHooks();

} // namespace talvir::ModFunc
