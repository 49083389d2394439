#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// The older road to results: the list of result formats its chooser offers.

namespace talvir::server {

namespace {

void radiologyResultFormatList(db::Database& d)
{
    // The chooser's own numbering of the structured result formats (code,
    // name); the dispatcher's numbering is the request's format row.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioResultFormat (Format CITEXT NOT NULL PRIMARY KEY, Description TEXT)");
    const char* const formats[][2] = {
        {"2", "Obstetric Ultrasound"},
        {"3", "Congenital Anomaly Scan"},
        {"4", "Biophysical Profile"},
        {"5", "First Trimester Ultrasound"},
        {"6", "Gynecologic Ultrasound"},
        {"7", "Hystero-Salpingo-Sonography"},
        {"8", "Twin Pregnancy"},
        {"9", "Twin Pregnancy, First Trimester"},
        {"10", "Biophysical Scoring"},
        {"11", "Feto-Placental Doppler Velocimetry"},
        {"12", "Fetal Anomalies"},
        {"13", "Second and Third Trimester Ultrasound"},
        {"14", "Biophysical Profile Scoring"},
        {"15", "Biophysical Scoring with Doppler"},
    };
    for (const auto& f : formats)
        d.exec("INSERT INTO RADIOLOGY..tbRadioResultFormat (Format, Description) VALUES (?, ?)", {f[0], f[1]});
}

// The verification list reads a verifier's waiting results (those of the
// verifier's doctor record as radiologist, not yet verified) and the
// verifier's verified ones, newest first, in the three sections it serves.
void radiologyVerificationIndexes(db::Database& d)
{
    for (const char* table : {"tbXRResult", "tbCTResult", "tbULResult"}) {
        const QString name = QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(table));
        d.createIndex(name, QStringLiteral("ix_%1_Waiting").arg(QLatin1String(table)),
                      QStringLiteral("RadiologistID, SavedDate"), false, QStringLiteral("VerifyByID IS NULL"));
        d.createIndex(name, QStringLiteral("ix_%1_Verifier").arg(QLatin1String(table)),
                      QStringLiteral("VerifyByID, VerifyDate"));
    }
}

// The result master lists a surname's results by last, first and middle
// name: walking the patients in that order, only each name's results are
// sorted, and the list can stop at its page instead of reading every result
// of a common surname.
// (The name-page index orders a name's patients by hospital number before
// the middle name.)
void patientDataNameOrder(db::Database& d)
{
    d.createIndex(QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("ix_Master_NameOrder"),
                  QStringLiteral("LastName, FirstName, MiddleName, HospNum"));
}

} // namespace

void registerInquirySchema()
{
    db::Migrations::add({"RADIOLOGY", 60, "the older road's list of result formats", radiologyResultFormatList});
    db::Migrations::add({"RADIOLOGY", 61, "the verification list's indexes", radiologyVerificationIndexes});
    db::Migrations::add({"PATIENT_DATA", 195, "the patients' names in the result master's order", patientDataNameOrder});
}

} // namespace talvir::server
