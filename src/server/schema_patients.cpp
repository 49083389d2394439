#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

namespace {

// The cash-basis flags of an admission, one per section: an empty flag lets
// the section take the patient on a cash basis, a false one refuses.
void patientDataLookUpV1(db::Database& d)
{
    if (!d.tableExists("PATIENT_DATA..tbPatient2"))
        d.ddl("CREATE TABLE PATIENT_DATA..tbPatient2 (IdNum CITEXT NOT NULL PRIMARY KEY)");
    for (const char* flag : {"OkeyXRay", "OkeyCT", "OkeyUltra", "OkeyMRI", "OkeyMammo", "OkeyOB", "OkeyNu"})
        if (!d.columnExists("PATIENT_DATA..tbPatient2", QLatin1String(flag)))
            d.ddl(QStringLiteral("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN %1 FLAG").arg(QLatin1String(flag)));
    // Walk-in patients are found by their hospital number as well as by name.
    d.createIndex("PATIENT_DATA..tbCashPatient", "ix_CashPatient_HospNum", "HospNum");
    // The admitted patients still in the hospital, and the latest visits.
    d.createIndex("PATIENT_DATA..tbPatient", "ix_Patient_DischargeAdm", "DcrDate, AdmDate");
    d.createIndex("PATIENT_DATA..tbOutPatient", "ix_OutPatient_AdmDate", "AdmDate");
}

// A name search reads its page of patients in the order of this index and
// stops there: the hospital number completes the order the lists show, and
// the middle name makes the page's columns the index's own, so a page is read
// from the index alone. It serves whatever the shorter name index served.
void patientDataLookUpV2(db::Database& d)
{
    d.createIndex("PATIENT_DATA..tbMaster", "ix_Master_NamePage", "LastName, FirstName, HospNum, MiddleName");
    d.ddl("DROP INDEX IF EXISTS PATIENT_DATA..ix_Master_Name");
}

// The admissions still open are a few thousand beside ten years of them: the
// lists of the admitted read them through indexes of their own (by patient,
// and the latest first), which hold those rows alone.
void patientDataAdmitted(db::Database& d)
{
    d.createIndex("PATIENT_DATA..tbPatient", "ix_Patient_AdmittedHospNum", "HospNum", false, "DcrDate IS NULL");
    d.createIndex("PATIENT_DATA..tbPatient", "ix_Patient_AdmittedAdmDate", "AdmDate", false, "DcrDate IS NULL");
}

void radiologyLookUpV1(db::Database& d)
{
    // A patient's file numbers in every section at once.
    d.createIndex("RADIOLOGY..tbRadioFileNum", "ix_RadioFileNum_HospNum", "HospNum");
    // A patient's requests of one section, newest first.
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_PatientSection", "HospNum, RevenueID, RequestDate");
    // The interpretations the older system kept under a film file number.
    d.ddl("CREATE TABLE RADIOLOGY..tbDOSInterpretation ("
          " EntryID IDENTITY, FileNum CITEXT NOT NULL, ResultDate DATETIME, Interpretation TEXT)");
    d.createIndex("RADIOLOGY..tbDOSInterpretation", "ix_DOSInterpretation_FileNum", "FileNum, ResultDate");
}

} // namespace

void registerPatientsSchema()
{
    db::Migrations::add({"PATIENT_DATA", 9, "cash-basis flags of the admissions", patientDataLookUpV1});
    db::Migrations::add(
        {"PATIENT_DATA", 10, "patient look-up: the name index in the lists' order", patientDataLookUpV2});
    db::Migrations::add(
        {"PATIENT_DATA", 110, "admitted patients: indexes of the admissions still open", patientDataAdmitted});
    db::Migrations::add(
        {"RADIOLOGY", 18, "patient and request look-up: indexes, older interpretations", radiologyLookUpV1});
}

void registerPatients()
{
    registerPatientsSchema();
    registerPatientProcedures();
}

} // namespace talvir::server
