#pragma once
#include <QString>

namespace talvir::db {
class Database;
}

namespace talvir::cashier {

// The patient's ledger and statement of account, without widgets.
//
// The discharge clearance prints the ledger from here: it reads the
// statement-of-account row with statementOfAccount(db, kHemodialysisCopy,
// hospital number, admission number), and may print the section ledger of
// an admission with printLedger(db, patient), where the patient holds only
// what it knows (kind, admission and hospital numbers); what it leaves empty
// is taken from the statement-of-account row.

// The database of each copy of the statement-of-account procedure: the
// radiology copy serves the statement, the hemodialysis copy the ledger and
// the discharge clearance.
inline constexpr char kRadiologyCopy[] = "Radiology";
inline constexpr char kHemodialysisCopy[] = "HEMODIALYSIS";

// A patient's statement-of-account row; every value is text, a null as
// the empty text, and every value empty when the procedure found no row.
struct StatementOfAccount {
    QString AccountNum, PatientName, Address1, Address2, company, HospNum;
    QString AdmDate, AdmTime, DcrDate, DcrTime, RoomID, RoomRate;
    bool found = false;
    bool hasAddress2 = false; // Address2 was not null
    // Address1, then a blank and Address2 when Address2 is not null.
    QString addressLine() const;
};

StatementOfAccount statementOfAccount(db::Database& d, const QString& copy, const QString& hospNum,
                                      const QString& admissionNum);

// The patient the ledger form found: the kind ("I" in-patient, "O"
// out-patient), the numbers, and from the master search (in-patients
// only) the town, province, account number and company.
struct LedgerPatient {
    QString kind;
    QString admissionNum;
    QString hospNum;
    QString town, province, accountNum, company;
};

// The ledger's title in the section of this code.
QString ledgerTitle(const QString& sectionCode);

// Prepares the section ledger of the patient's visit for the current user
// and answers the print key that RadioLedger.rpt reads its lines by.
qint64 prepareLedger(db::Database& d, const LedgerPatient& patient, const QString& revenueId,
                     const QString& employeeCode);

// The section ledger (RadioLedger.rpt) in the report window, titled
// "PATIENT'S LEDGER". False when the report could not be opened (the reason
// has been shown).
bool printLedger(db::Database& d, const LedgerPatient& patient);

// The statement of account of the admission with its hospital-bill and
// medical-fee parts (StatementOfAccountPatientsLedgerByDepartment.rpt), in
// the report window titled "Patient Ledger".
bool printStatementOfAccount(db::Database& d, const LedgerPatient& patient);

} // namespace talvir::cashier
