/*
 * Turns a patient picked elsewhere into the map of control values that out-patient entry opens
 * with. fromValues rebuilds the patient from named values, lookUpAccount and lookUpVisitDoctor add
 * what the database holds for the visit, and outPatientFill merges these into one map without
 * touching the database. A control missing from the map is one the fill has no value for, which
 * differs from an entry with an empty text.
 */
#include "requests/outpatientfill.h"
#include "common/civilstatus.h"
#include "common/patienttexts.h"
#include "platform/db/database.h"

namespace talvir {

namespace {
constexpr QLatin1String kSearchAccount("Radiology..spRadio_SearchAccount");
constexpr QLatin1String kPhilHealth("RADIOLOGY..spRadio_GetPHMembership_OPD");
// The inner join gives no row when the registered doctor is not in the doctors' table, so such a
// visit counts as having no doctor.
constexpr QLatin1String kVisitDoctor("SELECT o.DoctorID, d.LastName, d.FirstName, d.MiddleName"
                                     " FROM PATIENT_DATA..tbOutPatient o"
                                     " JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = o.DoctorID"
                                     " WHERE o.IdNum = ?");

} // namespace

// These names are the keys fromValues reads, case included ("company" is lower case). A name
// changed here must change there too, since a key that is not found becomes an empty text.
QStringList OutPatient::fieldNames()
{
    return {"HospitalNumber", "Idnumber",   "LastName", "FirstName",   "MiddleName",
            "BirthDate",      "Age",        "Sex",      "CivilStatus", "HouseStreet",
            "Barangay",       "Town",       "Province", "AccountNum",  "company",
            "CompanyClassID", "BillingDate"};
}

OutPatient OutPatient::fromValues(const QVariantMap& v)
{
    const auto t = [&v](const char* k) { return v.value(QString::fromLatin1(k)).toString(); };
    // Filled by position, so the order must match the member declaration. Every member is a
    // QString, and two swapped entries would still compile.
    return {t("HospitalNumber"), t("Idnumber"),   t("LastName"), t("FirstName"),   t("MiddleName"),
            t("BirthDate"),      t("Age"),        t("Sex"),      t("CivilStatus"), t("HouseStreet"),
            t("Barangay"),       t("Town"),       t("Province"), t("AccountNum"),  t("company"),
            t("CompanyClassID"), t("BillingDate")};
}

AccountInfo lookUpAccount(db::Database& d, const QString& opdNumber)
{
    AccountInfo a;
    const db::Result r = d.call(kSearchAccount, {opdNumber});
    if (!r.empty()) {
        const db::Row& row = r.first();
        a.number = row.text(QStringLiteral("AccountNum"));
        a.company = row.text(QStringLiteral("company"));
        a.display = accountDisplay(a.number, a.company);
    }
    // Asked even when no account was found, so the membership can be filled while number, company
    // and display stay empty.
    const db::Result ph = d.call(kPhilHealth, {opdNumber.trimmed()});
    if (!ph.empty())
        a.philHealth = ph.first().text(QStringLiteral("PHICDescription"));
    return a;
}

VisitDoctor lookUpVisitDoctor(db::Database& d, const QString& opdNumber)
{
    const db::Result r = d.query(kVisitDoctor, {opdNumber.trimmed()});
    if (r.empty())
        return {};
    const auto t = [&r](const char* c) { return r.first().text(QLatin1String(c)).trimmed(); };
    // A code of "0" stands for no doctor, so its name is dropped as well.
    if (t("DoctorID").isEmpty() || t("DoctorID") == u"0")
        return {};
    // The outer trim removes the blank left by a missing middle name: "LAST, FIRST " becomes
    // "LAST, FIRST".
    return {t("DoctorID"), (t("LastName") + QStringLiteral(", ") + t("FirstName") + u' ' + t("MiddleName")).trimmed()};
}

QVariantMap outPatientFill(const OutPatient& p, const AccountInfo& account, bool outsideDoctors,
                           const QString& fileNumber, const VisitDoctor& doctor)
{
    QVariantMap f;
    // Adds the property to the control's name: box("txtAge", "42") stores "42" under
    // "txtAge.text".
    const auto box = [&f](const char* name, const QString& value) {
        f.insert(QString::fromLatin1(name) + QStringLiteral(".text"), value);
    };
    box("txtHospNo", p.HospitalNumber);
    f.insert(QStringLiteral("HospNum"), p.HospitalNumber);
    box("txtOPDNo", p.Idnumber);
    box("txtSname", p.LastName);
    box("txtFname", p.FirstName);
    box("txtMname", p.MiddleName);
    box("txtRoomNo", QStringLiteral("OPD"));
    box("txtBirth", p.BirthDate);
    box("txtAge", p.Age);
    box("txtAccountName", account.display);
    box("txtAccountNum", account.number);
    box("txtAccount", account.company);
    box("lblAccountName", account.company);
    box("txtPhilhealth", account.philHealth);
    // Only "M" is male.
    const bool male = p.Sex == QLatin1String("M");
    // Ticks one button of the pair. The comparison is exact, so an empty or lower-case value
    // selects optSex_1 and the text "Female".
    f.insert(male ? QStringLiteral("optSex_0.checked") : QStringLiteral("optSex_1.checked"), true);
    const QString gender = male ? QStringLiteral("Male") : QStringLiteral("Female");
    box("txtGender", gender);
    // An empty status selects Single and leaves the box as it was; an
    // unknown one ticks nothing and leaves the box empty.
    if (p.CivilStatus.isEmpty()) {
        f.insert(QStringLiteral("optCivil_1.checked"), true);
    } else if (const auto index = civilStatusIndex(p.CivilStatus)) {
        f.insert(QStringLiteral("optCivil_%1.checked").arg(*index), true);
        box("txtCivil", civilStatusCaption(*index));
    } else {
        box("txtCivil", QString());
    }
    const QString town = townAndProvince(p.Town, p.Province);
    box("txtHouse", p.HouseStreet);
    box("txtBarangay", p.Barangay);
    box("txtTown", town);
    // These properties come from the patient as handed over, while the account boxes above come
    // from the AccountInfo look-up.
    f.insert(QStringLiteral("Account"), p.company);
    f.insert(QStringLiteral("CompanyClassID"), p.CompanyClassID);
    // With neither a doctor nor outside doctors, no entry is made for the code box. The name box
    // below is written regardless, empty when the visit names no doctor.
    if (!doctor.id.isEmpty())
        box("txtDoctorID", doctor.id);
    else if (outsideDoctors)
        box("txtDoctorID", QStringLiteral("0"));
    box("txtDoctor", doctor.name);
    box("txtFileNumber", fileNumber);
    box("txtAgeSex", p.Age + QStringLiteral("/") + gender);
    box("txtAddress", addressLine(p.HouseStreet, p.Barangay, town));
    return f;
}

} // namespace talvir
