#pragma once
#include <QStringList>
#include <QVariant>

namespace talvir::db {
class Database;
}

namespace talvir::server {
void registerSchema();
void registerSharedSchema();
void registerLookupsSchema();
void registerCheckProcedures();
// The demo department's rows of the look-ups and checks.
void createDemoLookups(db::Database& d);
void registerLoginProcedures();
void registerExamProcedures();
void registerLookupProcedures();
// The master data of the result forms (schema, procedures, the suite's searches).
void registerResults();
// The film types of the sections.
void registerFilmTypes();
void registerResultsSchema();
void registerExamBuildProcedures();
void registerInterpretationProcedures();
void registerFormatProcedures();
void registerSuiteSearchProcedures();
void registerFilmTypesSchema();
void registerFilmTypeProcedures();
void registerSharedProcedures();
void registerNoticesSchema();
void registerNoticesProcedures();
void createDemoNotices(db::Database& d);
// Request entry: the request, charge and fee tables and the save's procedures.
void registerChargesSchema();
void registerChargeProcedures();
// The film room: films per request, their stock postings, folder loans.
void registerFilmRoom();
void registerFilmRoomSchema();
void registerFilmRoomProcedures();
void registerFilmLoanProcedures();
void createDemoFilms(db::Database& d);
// Out-patient and cash request entry: discounts, cash receipts, the assistance fund.
void registerOutPatient();
void registerOutPatientSchema();
void registerOutPatientProcedures();
void createDemoOutPatient(db::Database& d);
// Result entry: result rows, versions, result tables and their procedures.
void registerResultEntry();
void registerResultEntrySchema();
void registerResultEntryProcedures();
void createDemoResultEntry(db::Database& d);
// Printing, releasing and mailing a result; the normal results by code.
void registerResultPrint();
void registerResultPrintSchema();
void registerResultPrintProcedures();
// The request worklist's columns and indexes.
void registerWorklistSchema();
// In-patient request entry: admissions' billing dates and cash-basis flags, the admitted-patient search.
void registerInPatient();
void createDemoInPatient(db::Database& d);
// The next slip of a section's charge-slip counter ("C2X"), drawn as a save
// draws it: the demo's slips lie within the counters, which never give one
// of them again.
QString drawDemoSlip(db::Database& d, const char* counterTable, const char* letter);
// A doctor of the demo named as the request forms name a doctor picked by
// code, from the doctor's own row: "LAST, FIRST MIDDLE".
QString demoDoctorName(db::Database& d, const QString& doctorId);
// Patient and request look-up: the request and patient searches and lists.
void registerPatients();
void registerPatientsSchema();
void registerPatientProcedures();
void createDemoPatients(db::Database& d);
// Cash assessment: the assessment lines and counter, the status lists, the revoke.
void registerAssessment();
void registerAssessmentSchema();
void createDemoAssessments(db::Database& d);
// The default films of the X-ray exams.
void createDemoDefaultFilms(db::Database& d);
// Walk-in patients: registration, the walk-in master file, the address look-up, registered out-patients.
void registerWalkIn();
void registerWalkInSchema();
void registerWalkInProcedures();
void createDemoWalkIns(db::Database& d);
// The cashier's slips: verification.
void registerCashierProcedures();
// Receivable charge entry: the billing note of late charges.
void registerReceivable();
void registerReceivableSchema();
void registerReceivableProcedures();
void createDemoReceivable(db::Database& d);
// The site's result entry: the batch a result was saved for, the batch's exam names, the verifier columns.
void registerSiteResult();
// The retrieve form: findings, the admissions' ICD-10 codes and the code list.
void registerRetrieve();
void registerRetrieveSchema();
void registerRetrieveProcedures();
void createDemoRetrieve(db::Database& d);
void registerSiteResultSchema();
void registerSiteResultProcedures();
void createDemoSiteResults(db::Database& d);
// The cashier's cash patients and credit memos: the memo counter, advices and print rows.
void registerCashierSchema();
void registerCashPatientProcedures();
void registerCreditMemoProcedures();
// The patient's ledger and statement of account, the daily section reports.
void registerLedger();
void createDemoLedger(db::Database& d);
// Discharge notices and clearance, prepaid and package request lists, admitted ER patients.
// The structured report forms: their stores and the demo OB-GYN requests.
void registerForms();
void registerFormsSchema();
void registerFormsProcedures();
void registerFormStores(); // the women's results store of the older OB-GYN forms
void createDemoOlderObstetric(db::Database& d); // the older OB forms' requests and code lists
void createDemoForms(db::Database& d);
void createDemoFormsNewer(db::Database& d); // a request per newer-template member's code
// The coronary CT results store and the demo coronary, HSSG and twin requests.
void registerCoronary();
void createDemoOlderOb2(db::Database& d);
void createDemoOlderGeneric(db::Database& d); // a request per older obstetric form on the generic store
void createDemoFetal(db::Database& d); // the revenue "NY" and its fetal studies
void createDemoOlderGyn(db::Database& d);   // the older gynaecologic forms' requests and drafts
void registerDischarge();
void registerDischargeSchema();
void registerDischargeProcedures();
void createDemoDischarges(db::Database& d);
void createDemoCashier(db::Database& d);
// Ward requests: the nursing-station columns the ward writes, brief histories, the pending queue.
void registerWard();
void registerWardSchema();
void registerWardProcedures();
void createDemoWard(db::Database& d);
// Pharmacy, central-supply and laboratory orders: stock on hand, dosages, the log book's order columns.
void registerOrders();
void registerOrdersSchema();
void registerOrdersProcedures();
void createDemoOrders(db::Database& d);
// Exam schedules, ultrasound appointments, results deleted from a wrong request.
void registerSchedule();
void registerScheduleSchema();
void createDemoSchedules(db::Database& d);
// Following requests after entry: procedure times, request-form clinical details, out-patient request
// forms, file numbers.
void registerTracking();
void registerTrackingSchema();
void registerTrackingProcedures();
void createDemoTracking(db::Database& d);

// Cancelling charged request items: the slip's lines, the cancellations, the
// revocation records; the patient's and account's columns that a request's
// header (spRadio_LoadRequest) adds to its own.
void registerCancel();
void registerCancelSchema();
void createDemoCancel(db::Database& d);
QStringList requestPatientColumns();
// Nuclear medicine results: the forms' result rows, the log book's case number, their procedures.
void registerNuclear();
void registerNuclearSchema();
void registerNuclearProcedures();
void createDemoNuclear(db::Database& d);

// The reports: the in-patient census, the standard operating procedures, the
// procedures of the date-range reports.
void registerReports();
void createDemoReports(db::Database& d);
QVariantList requestPatientValues(db::Database& d, const QString& hospNum, const QString& idNum, const QVariant& room);

// The older road to results: the chooser's formats, the verification list, the result pick-lists, cancel result.
void registerInquiry();
void registerInquirySchema();
void createDemoInquiry(db::Database& d);

} // namespace talvir::server
