/*
 * Looks up out-patient registrations through one stored procedure and loads the chosen one into
 * clsOutpatientSearch. ValidatePatient settles on a single row, by the typed text or by the user's
 * pick in a window, and hands it to fill, which overwrites the patient fields. When it returns
 * false, fill has not run and the fields keep their earlier values.
 */
#include "requests/outpatientsearch.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/screens.h"

namespace talvir {

namespace {

constexpr QLatin1String kRegisteredOPD("RADIOLOGY..spGlobal_RegisteredOPD");

// Every registration, by admission number.
db::Result byAdmission(db::Database& d, const QString& text)
{
    return d.call(kRegisteredOPD, {QStringLiteral("0"), QStringLiteral("1"), text});
}

// The row of exactly this admission number, when the result holds it.
const db::Row* rowOf(const db::Result& r, const QString& admission)
{
    // Case and spaces around the wanted number are ignored, so " ab12 " finds "AB12". The pointer
    // returned points into r and is good only while r lives.
    for (const db::Row& row : r)
        if (row.text(QStringLiteral("IdNum")).compare(admission.trimmed(), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

} // namespace

QString clockTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    // 14:05 becomes "02:05PM" and midnight "12:00AM".
    return time.toString(QStringLiteral("hh:mmAP"));
}

db::Result registeredOutPatients(db::Database& d, bool currentOnly, int searchKind, const QString& text)
{
    return d.call(kRegisteredOPD, {currentOnly ? QStringLiteral("1") : QStringLiteral("0"), QString::number(searchKind),
                                   text.trimmed()});
}

bool clsOutpatientSearch::ValidatePatient(const QString& text)
{
    db::Database& d = userDb();
    const db::Result found = byAdmission(d, text);
    // A sole match is taken as it is, without comparing its IdNum with the text.
    if (found.size() == 1) {
        fill(found.first());
        return true;
    }
    // A number typed whole among the numbers it begins is that registration.
    if (const db::Row* exact = text.trimmed().isEmpty() ? nullptr : rowOf(found, text)) {
        fill(*exact);
        return true;
    }
    // Reached when nothing matched, or when several rows did and none is exactly the text; blank
    // text with several rows also leaves the choice to the user.
    ui::ScreenCall call;
    call.handOver = {{QStringLiteral("PatientRecord"), text}};
    call.readBack = {QStringLiteral("Valid"), QStringLiteral("ResultCode")};
    ui::openScreen(QStringLiteral("frmRegisteredOPD"), call);
    if (!call.reply.value(QStringLiteral("Valid")).toBool())
        return false;
    const QString chosen = call.reply.value(QStringLiteral("ResultCode")).toString();
    // The window returns just a number, so the row is read again and must match it exactly.
    const db::Result again = byAdmission(d, chosen);
    const db::Row* row = rowOf(again, chosen);
    if (!row)
        return false;
    fill(*row);
    return true;
}

void clsOutpatientSearch::fill(const db::Row& row)
{
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)); };
    // A date that cannot be read is shown as written (a billing date so
    // shown is judged closed).
    const auto date = [&row](const char* c) { return row.dateText(QLatin1String(c)); };
    // An unreadable date gives an empty time.
    const auto time = [&row](const char* c) {
        const QDateTime at = row.dateTime(QLatin1String(c));
        return at.isValid() ? clockTime(at.time()) : QString();
    };
    idNumber_ = t("IdNum");
    hospitalNumber_ = t("HospNum");
    lastName_ = t("LastName");
    firstName_ = t("FirstName");
    middleName_ = t("MiddleName");
    accountNum_ = t("AccountNum");
    company_ = t("company");
    admDate_ = date("AdmDate");
    admTime_ = time("AdmDate");
    dcrDate_ = date("DcrDate");
    dcrTime_ = time("DcrDate");
    billingDate_ = date("BillingDate");
    sex_ = t("Sex");
    birthDate_ = date("BirthDate");
    age_ = t("Age");
    houseStreet_ = t("HouseStreet");
    barangay_ = t("Barangay");
    town_ = t("Town");
    province_ = t("Province");
    // A blank status is stored as "1", so civilStatus_ is never empty after fill.
    const QString civil = t("CivilStatus").trimmed();
    civilStatus_ = civil.isEmpty() ? QStringLiteral("1") : civil;
}

} // namespace talvir
