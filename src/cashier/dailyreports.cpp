/*
 * Prints the daily section reports by mapping the request's kind text to a DailyReport, which
 * selects both the report file and the printing function. The censuses and the two film reports
 * first run a stored procedure and pass the print key from its first row to the report; the DIPS
 * and 24-hour reports are given the day directly. Values go to a report either by position, where
 * the list order matters, or by name through fillByName, which works on the shared
 * ModFunc::gReport and so needs an opened report. Section, hospital and user details come from the
 * session.
 */
#include "cashier/dailyreports.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "suite/currentuser.h"
#include <QLocale>
#include <QVariantMap>

namespace talvir::cashier {

namespace {

// Takes a pointer to one of the user's getters so that the test for a missing current user sits in
// one place; without a user the value is an empty text.
QString userValue(QString (suite::clsCurrentUser::*member)() const)
{
    const auto& user = session().gCurrentUser;
    return user ? ((*user).*member)() : QString();
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("MM/dd/yyyy"));
}

// The C locale keeps the month name in English whatever the workstation's language. The day has
// two digits, so the fifth of March begins "As of March 05".
QString asOf(const QDate& day)
{
    return QStringLiteral("As of ") + QLocale::c().toString(day, QStringLiteral("MMMM dd, yyyy"));
}

// A procedure that returns no row gives key 0, and the callers still go on to open the report with
// it.
qint64 printKey(const db::Result& r)
{
    return r.empty() ? 0 : r.first().toLongLong(QStringLiteral("PrintKey"));
}

// Fills the open report's parameters by name, compared in upper case.
void fillByName(const QVariantMap& values)
{
    // The report must have been opened before this call, since the pointer is dereferenced at
    // once.
    reports::Report& report = *ModFunc::gReport;
    for (int i = 0; i < report.parameterCount(); ++i) {
        // Only the report's own name is put in upper case, so the keys in values must already be
        // written that way; a key in mixed case would never match. A parameter without a key here
        // is left as it is.
        const auto v = values.constFind(report.parameter(i).name.toUpper());
        if (v != values.cend())
            report.setParameterValue(i, *v);
    }
}

// Shows the message itself when the file is missing, so a caller only has to return.
bool fileThere(const QString& path)
{
    if (ModFunc::FileExists(path))
        return true;
    ModFunc::ShowMissingReportFile(path);
    return false;
}

void printCensus(db::Database& d, const DailyReportRequest& r, const QString& kind)
{
    const Session& s = session();
    const QString userCode = userValue(&suite::clsCurrentUser::employeecode);
    // The preparation runs before the file is looked for, so it has been done even when the report
    // then turns out to be missing.
    const qint64 key =
        printKey(d.call(kind == QLatin1String("I") ? QStringLiteral("RADIOLOGY..spRadio_DailyIn_ZELKAN")
                                                   : QStringLiteral("RADIOLOGY..spRadio_DailyOut_ZELKAN"),
                        {s.gSectionNumber, r.day, userCode}));
    const QString path = dailyReportPath(r);
    if (!fileThere(path))
        return;
    // These values are matched by position: the order must stay that of the report's parameters,
    // with the print key last.
    if (ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"),
                            {s.gSectionNumber, r.day, userCode, kind, s.gHospitalName, s.gHospitalAddress, key}))
        ModFunc::ShowReport(false, QStringLiteral("Audit Report"), false, QString(), QString(), QString());
}

void printFilmConsumption(db::Database& d, const DailyReportRequest& r)
{
    const Session& s = session();
    const QString userCode = userValue(&suite::clsCurrentUser::employeecode);
    const qint64 key = printKey(d.call(QStringLiteral("RADIOLOGY..spRadio_InOutDailyRep"), {r.day, userCode}));
    // Opened with an empty value list because fillByName sets the parameters afterwards. A false
    // result must end the printing here, before gReport is used.
    if (!ModFunc::OpenReport(dailyReportPath(r), QStringLiteral("RADIOLOGY"), {}))
        return;
    fillByName({{QStringLiteral("STRCENSUS"), QStringLiteral("XRAY-FILM CONSUMPTION REPORTS")},
                {QStringLiteral("STRASOF"), asOf(r.day)},
                {QStringLiteral("HOSPITAL"), s.gHospitalName},
                {QStringLiteral("ADDRESS"), s.gHospitalAddress},
                {QStringLiteral("USERID"), userCode},
                {QStringLiteral("ENCODER"), userValue(&suite::clsCurrentUser::employeename)},
                {QStringLiteral("PRINTKEY"), key}});
    ModFunc::ShowReport(false, QStringLiteral("DAILY CENSUS REPORT ( ") + dayText(r.day) + u')', false, QString(),
                        QString(), QString());
}

void printFilmWastage(db::Database& d, const DailyReportRequest& r)
{
    const Session& s = session();
    const QString userCode = userValue(&suite::clsCurrentUser::employeecode);
    const qint64 key = printKey(d.call(QStringLiteral("RADIOLOGY..spRadio_InOutDailyRep_Waste"), {r.day, userCode}));
    const QString path = dailyReportPath(r);
    if (!fileThere(path))
        return;
    // Uses the same report file as the film consumption. The seven values stand in the order in
    // which that function lists them by name, from title to print key, and the title and the key
    // tell the two reports apart.
    if (ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"),
                            {QStringLiteral("XRAY-FILM WASTAGE REPORT"), asOf(r.day), s.gHospitalName,
                             s.gHospitalAddress, userCode, userValue(&suite::clsCurrentUser::employeename), key}))
        ModFunc::ShowReport(false, QStringLiteral("Daily Report"), false, QString(), QString(), QString());
}

void printDips(const DailyReportRequest& r)
{
    const Session& s = session();
    if (!ModFunc::OpenReport(dailyReportPath(r), QStringLiteral("RADIOLOGY"), {}))
        return;
    // The day serves as both start and end, making a range of one day. No print key is involved:
    // the report gets the day and the section's revenue id themselves.
    fillByName({{QStringLiteral("@STARTDATE"), r.day},
                {QStringLiteral("@ENDDATE"), r.day},
                {QStringLiteral("@REVENUEID"), s.gSectionRevenueId},
                {QStringLiteral("HOSPITALNAME"), s.gHospitalName},
                {QStringLiteral("HOSPITALADDRESS"), s.gHospitalAddress},
                {QStringLiteral("PREPAREDBY"), userValue(&suite::clsCurrentUser::employeename)}});
    ModFunc::ShowReport(false, QStringLiteral("DIPS REPORT"), false, QString(), QString(), QString());
}

void printTwentyFourHours(const DailyReportRequest& r)
{
    const Session& s = session();
    // The day is passed twice here too, and one call takes the file, the title and the values, so
    // there is no separate open and show.
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), dailyReportPath(r), QStringLiteral("24 Hours Report"), false,
                           {r.day, r.day, s.gHospitalName, s.gHospitalAddress,
                            userValue(&suite::clsCurrentUser::employeename)});
}

} // namespace

DailyReport dailyReportOfKind(const QString& kind)
{
    // Only this comparison ignores case.
    if (kind.toUpper() == QLatin1String("XRAY-FILM"))
        return DailyReport::FilmConsumption;
    if (kind == QLatin1String("XRAY-WASTE"))
        return DailyReport::FilmWastage;
    if (kind == QLatin1String("DIPS-REPORT"))
        return DailyReport::Dips;
    if (kind == QLatin1String("24HOURS"))
        return DailyReport::TwentyFourHours;
    // The out-patient census is the fallback, so an empty kind or a lower-case "in" ends there and
    // not in the in-patient census.
    return kind == QLatin1String("IN") ? DailyReport::InPatientCensus : DailyReport::OutPatientCensus;
}

QString dailyReportPath(const DailyReportRequest& request)
{
    // The starting value is the file of the two film reports, which is why their cases below only
    // break.
    const char* file = "RadioDaily.rpt";
    switch (dailyReportOfKind(request.kind)) {
    case DailyReport::InPatientCensus:
    case DailyReport::OutPatientCensus:
        // The grouped option matters to the two censuses alone; the other kinds ignore it.
        file = request.grouped ? "DailyReport.rpt" : "DailyReportUngroup.rpt";
        break;
    case DailyReport::FilmConsumption:
    case DailyReport::FilmWastage:
        break;
    case DailyReport::Dips:
        file = "RadioDailyDIPSReport.rpt";
        break;
    case DailyReport::TwentyFourHours:
        file = "RadioFilm.rpt";
        break;
    }
    return request.folder + u'/' + QLatin1String(file);
}

void printDailyReport(db::Database& d, const DailyReportRequest& request)
{
    // A new DailyReport value needs a case here and in dailyReportPath. Without them nothing would
    // be printed, and the path would fall back to the film report's file.
    switch (dailyReportOfKind(request.kind)) {
    case DailyReport::InPatientCensus:
        printCensus(d, request, QStringLiteral("I"));
        break;
    case DailyReport::OutPatientCensus:
        printCensus(d, request, QStringLiteral("O"));
        break;
    case DailyReport::FilmConsumption:
        printFilmConsumption(d, request);
        break;
    case DailyReport::FilmWastage:
        printFilmWastage(d, request);
        break;
    case DailyReport::Dips:
        printDips(request);
        break;
    case DailyReport::TwentyFourHours:
        printTwentyFourHours(request);
        break;
    }
}

} // namespace talvir::cashier
