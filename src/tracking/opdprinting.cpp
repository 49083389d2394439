/*
 * Lists out-patient requests through a stored procedure, prints a request's form as a report and
 * marks a request as printed. Rows become text cells numbered by OpdColumn, so the order of the
 * procedure's columns matters. Printing and marking are separate calls: a printed form leaves the
 * request unmarked until markOpdRequestPrinted runs.
 */
#include "tracking/opdprinting.h"
#include "common/modfunc_reports.h"
#include "platform/db/database.h"
#include <QCoreApplication>

namespace talvir::tracking {

namespace {
constexpr QLatin1String kOpdRequestPrinting("RADIOLOGY..spRadio_OPDRequestPrinting");
constexpr QLatin1String kMarkPrinted("PATIENT_DATA..spRadio_MarkOPDRequestPrinted");

QString cellText(const QVariant& v, int column)
{
    // Tested before the amount, so that a null amount stays blank instead of becoming "0.00"; 12.5
    // becomes "12.50".
    if (v.isNull())
        return {};
    if (column == ColOpdAmount)
        return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}
} // namespace

QStringList opdSearchCategories()
{
    return {QStringLiteral("1 - Last Name"), QStringLiteral("2 - Adm. No."), QStringLiteral("3 - Hosp. No.")};
}

QString opdSearchCategory(const QString& boxText)
{
    // Only the first character after trimming counts: "2 - Adm. No." gives "2", and "0" gives an
    // empty text.
    const QString first = boxText.trimmed().left(1);
    return first == u"1" || first == u"2" || first == u"3" ? first : QString();
}

std::vector<OpdRequest> listOpdRequests(db::Database& d, const QString& category, const QString& revenueId,
                                        const QString& text)
{
    const db::Result r = d.call(kOpdRequestPrinting, {category, revenueId.trimmed(), text.trimmed()});
    std::vector<OpdRequest> out;
    out.reserve(size_t(r.size()));
    for (const db::Row& row : r) {
        OpdRequest q;
        q.cells << QString();
        // Cell 0 is a blank filler, so result column 0 lands in cell 1 (ColOpdHospNum); columns
        // past the tenth are dropped.
        for (int c = 0; c < row.size() && c + 1 < OpdColumnCount; ++c)
            q.cells << cellText(row.at(c), c + 1);
        out.push_back(std::move(q));
    }
    return out;
}

bool printOpdRequestForm(const OpdFormValues& v)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/OPDRequestPrinting.rpt");
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"),
                             {v.hospitalName, v.hospitalAddress, v.hospitalTitle, v.revenueId, v.requestNum, v.user,
                              v.serverTime, v.chargeSlipNum}))
        return false;
    return ModFunc::ShowReportForPrint(QStringLiteral("Radiology Request Form"));
}

bool markOpdRequestPrinted(db::Database& d, const QString& idNum, const QString& requestNum, const QString& user)
{
    // The procedure takes the user first, unlike this function's parameters.
    return d.call(kMarkPrinted, {user, idNum.trimmed(), requestNum.trimmed()}).first().toLongLong(
               QStringLiteral("Printed")) > 0;
}

} // namespace talvir::tracking
