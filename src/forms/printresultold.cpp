#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/frmstructuredform.h"
#include "suite/currentuser.h"
#include <QCoreApplication>

// The older print routine of the obstetric forms: no command of the forms
// calls it. It neither saves nor logs and reads no control: it opens
// RadioResultNew.rpt, fills the parameters it knows by name and shows the
// report modally.

namespace talvir::forms {

void frmStructuredForm::PrintResultOld(const QString& caption)
{
    const auto& s = session();
    // The section's texts; the forms keep no section id of the loaded
    // request, so an X-ray request reads as the X-ray section.
    QString department, numberLabel;
    QString doctorTitle = QStringLiteral("RADIOLOGIST");
    if (s.gSectionCode == u"CTSCAN") {
        department = QStringLiteral("C.T. SCAN SECTION");
        numberLabel = QStringLiteral("CT SCAN #");
    } else if (s.gSectionCode == u"XRAY") {
        department = QStringLiteral("XRAY SECTION");
        numberLabel = QStringLiteral("X-RAY #");
    } else if (s.gSectionCode == u"ULTRA") {
        department = QStringLiteral("ULTRASOUND SECTION");
        numberLabel = QStringLiteral("ULTRA #");
        doctorTitle = QStringLiteral("ULTRASONOLOGIST");
    }
    const QString ownCode = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
    // The obstetrics form names the logged-in user; the others the acting one.
    const QString user =
        form_.formName == u"frmObstetrics" ? ownCode : (s.gLoginID ? s.gApproverCode : ownCode);
    const QString initial = s.gCurrentUser ? s.gCurrentUser->Initial() : QString();
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/RadioResultNew.rpt");
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), {}))
        return;
    const std::pair<const char*, QString> values[] = {
        {"STRDEPARTMENT", department}, {"HOSPITAL", s.gHospitalName},   {"ADDRESS", s.gHospitalAddress},
        {"HOSPITALTITLE", s.gHospitalTitle}, {"USERID", user},           {"FILENO", numberLabel},
        {"ENCODER", initial},           {"VERIFIER", initial},           {"RADIOTITLE", doctorTitle},
        {"REPORTHEADER", QStringLiteral("INTERPRETATION")}};
    reports::Report& report = *ModFunc::gReport;
    for (const auto& [name, value] : values)
        report.setParameterValue(QLatin1String(name), value);
    ModFunc::ShowReport(false, QStringLiteral("Result: ") + caption, false, QString(), QString(), QString());
}

} // namespace talvir::forms
