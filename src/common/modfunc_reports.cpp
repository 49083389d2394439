/*
 * Opens report files, fills them, prints or shows them, and mails a patient's result as a PDF. An
 * opening call puts a finished report into the shared gReport, and a later output call consumes
 * it, so the order is open, optionally prepare a subreport, then show or print. Errors of the
 * report runner and the database are turned into messages and a false answer. Mailing uses gReport
 * too and replaces whatever report was open. It depends on two callbacks that result entry
 * installs beforehand.
 */
#include "common/modfunc_reports.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/base/paths.h"
#include "platform/db/dberror.h"
#include "platform/devices/mail.h"
#include "platform/reports/export.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/print.h"
#include "platform/reports/runner.h"
#include "platform/settings/setting.h"
#include "platform/ui/ui.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace talvir::ModFunc {

// ShowReport, ShowReportForPrint and PreviewReport empty it after output;
// OpenReportWithCompanyAddress leaves it filled after printing.
std::shared_ptr<reports::Report> gReport;

namespace {

// The closing lines under every result mailed from the workstation.
const settings::Setting<QString> resultMailClosing{mail::kMail, "Closing"};

void showError(const reports::ReportError& e)
{
    // A missing file gets its own window title; other report errors show the fuller text().
    if (dynamic_cast<const reports::MissingReportFile*>(&e))
        ui::MsgBox(e.message(), ui::Buttons::OK, ui::Icon::Critical, reports::missingFileTitle());
    else
        ui::MsgBox(e.text(), ui::Buttons::OK, ui::Icon::Critical);
}

// Runs one step of the runner; a failure is shown and answers false.
template <class F> bool guarded(F&& step)
{
    // Only report and database errors are caught here; any other exception passes on to the
    // caller.
    try {
        step();
        return true;
    } catch (const reports::ReportError& e) {
        showError(e);
    } catch (const db::DbError& e) {
        ui::ui().showError(QStringLiteral("The report's data could not be read."), e);
    }
    return false;
}

// The common opening: file, texts, tables, parameters.
bool open(const QString& path, const QString& database, const QVariantList& values, bool companyTexts)
{
    // The old report is dropped first, and the new one is built in a local variable and published
    // only when every step succeeded. After a failure gReport is therefore empty and never holds a
    // half-prepared report.
    gReport.reset();
    std::shared_ptr<reports::Report> report;
    const bool ok = guarded([&] {
        report = reports::openReportFile(path, userDb());
        if (companyTexts) {
            report->setText(0, session().gHospitalName);
            report->setText(1, session().gHospitalAddress);
        }
        reports::logOnTables(*report, database);
        reports::fillParameters(*report, values, companyTexts);
    });
    if (ok)
        gReport = std::move(report);
    return ok;
}

// The window's answer: Accepted once printed from its Print button.
int view(const QString& caption, bool viewerOption, const QString& requestNum, const QString& resultTable,
         const QString& hospNum)
{
    // The report is loaded into the viewer before the window is shown, so a report that cannot be
    // displayed answers Rejected without opening a window. showModal returns only when the window
    // closes, and the window is destroyed on leaving.
    auto frm = std::make_unique<reports::frmReport>();
    frm->crvReport()->setDisplayGroupTree(viewerOption);
    frm->crvReport()->setReportSource(gReport);
    frm->crvReport()->setPrintDialog(session().gPrintOptions);
    if (!frm->crvReport()->viewReport())
        return QDialog::Rejected; // the reason has been shown
    frm->setWindowTitle(reports::reportWindowTitle(caption, gReport->document().title));
    frm->setRequestNum(requestNum);
    frm->setREsultTable(resultTable);
    frm->setHospNum(hospNum);
    return ui::ui().showModal(frm.get());
}

// Prints the report at once. Without a printer it says so and shows the
// report in its window instead, where it can be saved as a PDF file. A print
// at once releases nothing, and neither does that window: it gets no request.
void print(const QString& caption, bool withDialog)
{
    // A runner error has already been shown by guarded and ends here. Of the outcomes, Failed
    // shows a message, NoPrinter goes on to the window, and the rest, such as a cancelled dialog,
    // end silently.
    reports::PrintOutcome outcome = reports::PrintOutcome::Cancelled;
    if (!guarded([&] { outcome = reports::printReport(gReport->document(), withDialog); }))
        return;
    if (outcome == reports::PrintOutcome::Failed)
        ui::MsgBox(reports::printFailedMessage(), ui::Buttons::OK, ui::Icon::Critical);
    if (outcome != reports::PrintOutcome::NoPrinter)
        return;
    ui::MsgBox(reports::noPrinterMessage(), ui::Buttons::OK, ui::Icon::Warning);
    view(caption, false, QString(), QString(), QString());
}

} // namespace

bool OpenReport(const QString& reportPath, const QString& database, const QVariantList& values)
{
    return open(reportPath, database, values, false);
}

bool OpenReportWithCompanyAddress(const QString& reportPath, const QString& database, const QVariantList& values)
{
    if (!open(reportPath, database, values, true))
        return false;
    // Prints without a dialog. The answer true means the report was opened, not that it was
    // printed.
    print(QString(), false);
    return true;
}

bool OpenReportWithCompany(const QString& subreportName, const QString& database, const QVariantList& values)
{
    // Needs a main report in gReport from an earlier opening call.
    if (!gReport) {
        ui::MsgBox(QStringLiteral("No report is open to take the subreport \"%1\".").arg(subreportName),
                   ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    // A failure here answers false but leaves the main report in gReport.
    return guarded([&] {
        reports::ReportSection& sub = gReport->subreport(subreportName);
        sub.setText(0, session().gHospitalName);
        reports::logOnTables(sub, database);
        reports::fillParameters(sub, values, false);
    });
}

void PreviewReport(const QString& database, const QString& reportPath, const QString& caption, bool viewerOption,
                   const QVariantList& values)
{
    // On failure open has shown the reason and left gReport empty, so there is nothing to clean
    // up.
    if (!open(reportPath, database, values, true))
        return;
    // No request data: printing from this window releases nothing.
    view(caption, viewerOption, QString(), QString(), QString());
    gReport.reset();
}

void ShowReport(bool viewerOption, const QString& caption, bool directPrint, const QString& requestNum,
                const QString& resultTable, const QString& hospNum)
{
    if (!gReport)
        return;
    // The viewer option and the request data matter only when the report is shown; a direct print
    // ignores them.
    if (directPrint)
        print(caption, session().gPrintOptions);
    else
        view(caption, viewerOption, requestNum, resultTable, hospNum);
    gReport.reset();
}

bool ShowReportForPrint(const QString& caption)
{
    if (!gReport)
        return false;
    // gReport is emptied after the answer is taken, whether or not the report was printed.
    const bool printed = view(caption, false, QString(), QString(), QString()) == QDialog::Accepted;
    gReport.reset();
    return printed;
}

void SetReportTableLogOn(reports::ReportTable& table, const QString& database)
{
    guarded([&] {
        // A table that belongs to no section is left as it is.
        if (table.section)
            table.section->setTableDatabase(table, database);
    });
}

bool FileExists(const QString& path)
{
    return reports::fileExists(path);
}

void ShowMissingReportFile(const QString& path)
{
    ui::MsgBox(reports::missingFileMessage(path), ui::Buttons::OK, ui::Icon::Critical, reports::missingFileTitle());
}

void InstallReportWindowHooks()
{
    // Both hooks read the session when they run, so a later change of user or print option is
    // picked up without installing them again.
    reports::frmReport::setActionLogHook(
        [](const QString& phrase) { gFunction().Update_LogFile(session().gUserCode, phrase); });
    reports::frmReport::setPrintOptionsHook([] { return session().gPrintOptions; });
}

// --- Result e-mail ---------------------------------------------------------

namespace {

const QString kMailTitle = QStringLiteral("Diagnostic Imaging System");

// The static inside the function is created on first use, so a setter may run early in start-up.
// It starts empty, which EmailResultAsPdf checks before calling it.
ResultEmailLookup& emailLookup()
{
    static ResultEmailLookup f;
    return f;
}

ResultEmailedAction& emailedAction()
{
    static ResultEmailedAction f;
    return f;
}

// A part of a file name taken from data: nothing in it may leave the folder.
QString safeNamePart(const QString& s)
{
    // Keeps ASCII letters, digits, "-" and "_" and turns everything else into "_": "12/34 A"
    // becomes "12_34_A" and "../x" becomes "___x".
    QString out;
    for (const QChar c : s.trimmed())
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' ? c : QChar(u'_');
    return out;
}

// Sets the busy pointer for as long as the object lives, so each early return or exception in
// EmailResultAsPdf clears it again.
struct BusyPointer {
    BusyPointer() { ui::ui().setBusy(true); }
    ~BusyPointer() { ui::ui().setBusy(false); }
};

} // namespace

void setResultEmailLookup(ResultEmailLookup lookup)
{
    emailLookup() = std::move(lookup);
}
void setResultEmailedAction(ResultEmailedAction action)
{
    emailedAction() = std::move(action);
}

// With hospital number 00123, revenue id XR and request 456 the name is 00123_XR456.pdf. The
// revenue id is the session's at the time of the call.
QString ResultPdfPath(const QString& hospNum, const QString& requestNum)
{
    return paths::dataFolder() + QStringLiteral("/Results_PDF/") + safeNamePart(hospNum) + u'_' +
           safeNamePart(session().gSectionRevenueId) + safeNamePart(requestNum) + QStringLiteral(".pdf");
}

namespace {

// The mailed PDF holds a patient's result: it is made empty and readable by
// its owner only before the report is written into it, in a folder only its
// owner may enter (one left from an earlier mail is replaced). False when
// the folder or the file cannot be made so.
bool makePrivatePdf(const QString& path)
{
    // The folder is closed to others first, then any older file is removed and a new one made. The
    // size check refuses a file that already has content.
    const QString folder = QFileInfo(path).path();
    if (!paths::makePrivateFolder(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    QFile::remove(path);
    return paths::makePrivateFile(path) && QFileInfo(path).size() == 0;
}

// Removes the mailed PDF however the mail ends: sent, refused, or an error
// thrown on the way.
struct RemovedAtEnd {
    // An empty path removes nothing.
    QString path;
    ~RemovedAtEnd()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

} // namespace

// Request 456, id 7, hospital number 00123 and revenue id XR give
// "|REQ,ID,HN,DE,UID|456|7|00123|XR".
QString ResultEmailTag(const QString& requestNum, const QString& idNum, const QString& hospNum)
{
    return QStringLiteral("|REQ,ID,HN,DE,UID|") + requestNum + u'|' + idNum + u'|' + hospNum + u'|' +
           session().gSectionRevenueId;
}

// Works in stages: look up the result, fill the report and texts, export the PDF, send the mail. A
// failure in one stage ends the function with false before the next begins; once the report stage
// has started, gReport is empty on return.
bool EmailResultAsPdf(const QString& sectionNumber, const QString& hospNum, const QString& requestNum,
                      const QString& idNum, bool releaseFlag)
{
    BusyPointer busy;
    if (!emailLookup()) {
        ui::MsgBox(QStringLiteral("Results cannot be e-mailed yet: the result look-ups are not installed."),
                   ui::Buttons::OK, ui::Icon::Information, kMailTitle);
        return false;
    }
    // The look-up has already told the user why it found nothing, so no second message is shown.
    const std::optional<ResultEmail> data = emailLookup()(sectionNumber, hospNum, requestNum, idNum);
    if (!data)
        return false;
    if (data->recipients.isEmpty())
        ui::MsgBox(QStringLiteral("Patient email address not found."), ui::Buttons::OK, ui::Icon::Information,
                   kMailTitle);

    // The report, the texts and the file name.
    const Session& s = session();
    QString subject, body, sender, path;
    gReport.reset();
    try {
        auto report = reports::openReportFile(
            QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/RadioResultx1.rpt"), userDb());
        reports::logOnTables(*report, QStringLiteral("RADIOLOGY"));
        // The values are matched by position, so their order must follow the parameters of the
        // report file.
        reports::fillParameters(*report,
                                {data->entryModule, s.gHospitalName, s.gHospitalAddress, QStringLiteral("AdminEmail"),
                                 idNum, data->birthDate},
                                false);
        gReport = std::move(report);
        sender = mail::mailSender.get();
        const QString closing = resultMailClosing.get();
        subject = QStringLiteral("Email Result of ") + data->patientName + QStringLiteral(" - [") + data->examination +
                  QStringLiteral("] ");
        body = QStringLiteral("Patient Name: ") + data->patientName + QStringLiteral("\n\nVerification Date: ") +
               data->verificationDate + QStringLiteral("\nDepartment: ") + data->entryModule +
               QStringLiteral("\nProcedure Name: ") + data->examination + QStringLiteral("\n\n\n") + closing;
        if (subject.isEmpty() || sender.isEmpty() || body.isEmpty())
            ui::MsgBox(
                QStringLiteral("Please contact IT System Administrator for Sender/Subject/Body Message Defaults."),
                ui::Buttons::OK, ui::Icon::Information, kMailTitle);
        path = ResultPdfPath(hospNum, requestNum);
    } catch (const std::exception& e) {
        const QString what = dynamic_cast<const reports::ReportError*>(&e)
                                 ? static_cast<const reports::ReportError&>(e).text()
                                 : QString::fromUtf8(e.what());
        ui::MsgBox(QStringLiteral("EXPORT ERROR : \nThere was a problem Generating RPT File. (") + what +
                       QStringLiteral("/LibUpdate~formcodesearcher)"),
                   ui::Buttons::OK, ui::Icon::Critical, kMailTitle);
        gReport.reset();
        return false;
    }

    mail::clsTALVIR mailer;
    // Declared before the file is made, so a PDF left half written by a failed export is removed
    // as well.
    RemovedAtEnd removed{path};
    try {
        // Throwing a ReportError sends this failure through the same message and clean-up as a
        // failed export.
        if (!makePrivatePdf(path))
            throw reports::ReportError(path, 0, QStringLiteral("the file cannot be made private to this user"));
        reports::exportDocument(gReport->document(), reports::ExportFormat::Pdf, path);
    } catch (const reports::ReportError& e) {
        ui::MsgBox(QStringLiteral("EXPORT ERROR : \nReport Export Error. ") + e.text() + u'.', ui::Buttons::OK,
                   ui::Icon::Critical, kMailTitle);
        gReport.reset();
        return false;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result could not be made into a PDF; nothing was mailed."), e);
        gReport.reset();
        return false;
    }

    mailer.Remarks = ResultEmailTag(requestNum, idNum, hospNum);
    // Set before EMAIL is called, since it is to run once the mail is sent. It captures this
    // function's parameters by reference and so must not outlive the call. Without an installed
    // action nothing is recorded.
    mailer.AfterEmailSent = [&] {
        if (emailedAction())
            emailedAction()(sectionNumber, requestNum, hospNum, releaseFlag);
    };
    mailer.AddAttachement(path);
    QString recipients;
    // Each address is followed by a semicolon, the last one too: two addresses give
    // "first;second;".
    for (const QString& r : data->recipients)
        recipients += r + u';';
    const bool sent = mailer.EMAIL(sender, recipients, subject, body);
    if (!sent) {
        // Mail that is not set up is recognised by its message text and shown as information;
        // other failures are shown as critical.
        if (mailer.lastError() == mail::notConfiguredMessage())
            ui::MsgBox(mailer.lastError(), ui::Buttons::OK, ui::Icon::Information, kMailTitle);
        else
            ui::MsgBox(mailer.lastError() + QStringLiteral(". (Object Reference TalvirClass_DLL)"), ui::Buttons::OK,
                       ui::Icon::Critical, kMailTitle);
    }
    // The PDF was only the vehicle of the mail; it holds a patient's result
    // and does not stay behind (RemovedAtEnd).
    gReport.reset();
    return sent;
}

} // namespace talvir::ModFunc
