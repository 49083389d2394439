/*
 * Turns a request's stored result format into the form that shows it, and holds the list of report
 * shortcuts. resultFormType asks the database for the format letter; resultFormFor maps that
 * letter and the site code to a form name and the property that takes the request number. As these
 * are separate steps, the caller decides what a missing format row means.
 */
#include "shell/roads.h"
#include "common/session.h"
#include "platform/db/database.h"

namespace talvir {

std::optional<QString> resultFormType(db::Database& d, const QString& revenueId, const QString& requestNum)
{
    const db::Result r =
        d.call(QStringLiteral("RADIOLOGY..spRadio_GetResultFormat"), {revenueId, requestNum.trimmed()});
    // No row and a row with a blank FormType differ: the first gives nullopt, the second an empty
    // string, which resultFormFor sends to result entry.
    if (r.empty())
        return std::nullopt;
    return r.first().text(QStringLiteral("FormType")).trimmed();
}

ResultForm resultFormFor(const QString& formType, const QString& siteCode)
{
    // Letters must match whole and in case: "T" gives frmTVS_V1 with ResultRequestNum, while "t"
    // or "T " would fall through to result entry. The trimming in resultFormType prevents the
    // latter.
    static const std::pair<const char*, const char*> structured[] = {
        {"T", "frmTVS_V1"},          {"O", "frmObstetrics"},        {"P", "frmPelvis"},
        {"B", "frmBiophysical"},     {"A", "frmCoronaryAngiogram"}, {"E", "frmCoronaryAngiogram"},
        {"D", "frmDopplerVelocity"}, {"F", "frmFetalAnomalies"},    {"C", "frmCongenitalAnomality"},
    };
    for (const auto& [letter, form] : structured)
        if (formType == QLatin1String(letter))
            return {QString::fromLatin1(form), QStringLiteral("ResultRequestNum")};
    return {siteCode == QLatin1String("QUOLT") ? QStringLiteral("frmResultEntry_QUOLT")
                                               : QStringLiteral("frmResultEntry"),
            QStringLiteral("RequestNum")};
}

const std::vector<ReportShortcut>& reportShortcuts()
{
    // Built once, on the first call. Entries hold pointers to Session members, not values, so a
    // changed revenue id needs no rebuild: it is read when a caller applies the pointer to a
    // session.
    static const std::vector<ReportShortcut> all = [] {
        std::vector<ReportShortcut> v;
        for (const char* code : {"us_commission",
                                 "us_paidcommission",
                                 "us_unpaidcommission",
                                 "Women_commission",
                                 "commission_PD",
                                 "commission_TD",
                                 "PAIDASSESSMENT",
                                 "UNPAIDASSESSMENT",
                                 "BMDAUDIT",
                                 "DocContribution",
                                 "DOCCONTRIBUTIONBYDATE",
                                 "DOCCONTRIBUTIONBYGENDER",
                                 "DOCCONTRIBUTIONBYPROC",
                                 "BYSPECIALTY",
                                 "SUMMARY",
                                 "FilmWaste",
                                 "filminvent",
                                 "procedure",
                                 "audit",
                                 "income",
                                 "stat",
                                 "statdoc",
                                 "Mammo",
                                 "RAD-TECH ON CALL REPORT",
                                 "DAILY CENSUS REPORT",
                                 "audit_mammo",
                                 "MONTHLY_MAMMO",
                                 "pf_report_mammo",
                                 "INCOME_MAMMO"})
            v.push_back({QString::fromLatin1(code), nullptr});
        // Three codes times three ids give nine entries, grouped by code, so a report code alone
        // does not identify an entry.
        for (const char* code : {"CENSUS", "CENSUSPERSECTION", "TOPDOCHMO"})
            for (QString Session::*rev : {&Session::gRevenueIdCT, &Session::gRevenueIdUS, &Session::gRevenueIdXR})
                v.push_back({QString::fromLatin1(code), rev});
        v.push_back({QStringLiteral("STATREPORTPERCLASS"), &Session::gRevenueIdCT});
        v.push_back({QStringLiteral("STATREPORTPERCLASS"), &Session::gRevenueIdUS});
        v.push_back({QStringLiteral("STATREPORTPERCLASS"), &Session::gSectionRevenueId});
        return v;
    }();
    return all;
}

} // namespace talvir
