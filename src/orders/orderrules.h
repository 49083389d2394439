#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
class Result;
} // namespace talvir::db

// The rules behind the ward-order forms: how a typed quantity reads, the
// log-book row an ordered item becomes, the checks of a picked patient's
// account, and the saves.
namespace talvir::orders {

// A typed number as the order grids read it: its leading number (".5" 0.5,
// "12AB" 12, "" 0, "1/2" 1) and whether the whole text is that number, a
// plain decimal ("12", ".5", "2.50"), so that a text such as "1/2" is never
// taken for a quantity.
struct ReadNumber {
    double value = 0;
    bool plain = false;
};
ReadNumber readNumber(const QString& text);

// The largest quantity the item grids take: their quantity cell holds three
// characters.
inline constexpr double kLargestQuantity = 999;

// A quantity the clerk may order: a plain number above 0 and at most
// kLargestQuantity.
bool validQuantity(const QString& text);

// The shortest decimal text of a number: 2 x 150 gives "300", 0.5 x 5 "2.5".
QString shortNumber(double value);

// One ordered item as the nursing station's log book keeps it: the
// pharmacy's and central supply's rows take 22 values, the laboratory's 24
// (its section, stat flag, specimen, AM pick-up, portable machine and the
// requesting doctor's name).
struct LogBookEntry {
    bool laboratory = false;
    QString hospNum, idNum, patientKind; // "I" admitted, "O" out-patient
    QString itemCode, amount, quantity, dosage;
    QString section;    // "PH"/"CS", or the laboratory exam's own section
    QDateTime requestedAt;
    QString department; // "PH", "CS", "LB"
    QString attendingDoctor, requestedBy, remarks, description, requestingSection;
    QString stat = QStringLiteral("N");
    QString flag = QStringLiteral("0");
    QString specimen;
    bool amPickUp = false, portable = false;
    QString doctorName;

    // The procedure's values by position.
    QVariantList values() const;
};

// The patient an order is for, as the pick accepted it.
struct OrderPatient {
    QString hospNum, idNum, name, room;
    QString kind; // "I" or "O"
    QString attendingDoctor;
    bool valid() const { return !idNum.isEmpty(); }
};

// The account checks of a pick, each refusal with its message (empty: accepted).
// Pharmacy form: an out-patient whose registration is revoked (or missing).
bool outPatientRegistrationActive(db::Database& d, const QString& idNum);
// Supply form, admitted: cash basis, or pharmacy charges closed.
QString supplyAdmissionRefusal(db::Database& d, const QString& idNum);
// Supply and laboratory forms, out-patient: a visit made under cash basis.
QString outPatientCashBasisRefusal(db::Database& d, const QString& idNum);
// Laboratory form, admitted: under the laboratory's cash basis.
QString labAdmissionRefusal(db::Database& d, const QString& idNum);
// The attending doctor of the admission, or of the out-patient visit.
QString attendingDoctorOf(db::Database& d, const QString& idNum, const QString& kind);

// A save of the rows of one order form: every entry posted in one
// transaction, stamped with one server time; nothing is written when any
// fails (the error passes to the caller). Throws std::invalid_argument with
// nothing written when there is no entry.
void postOrders(db::Database& d, std::vector<LogBookEntry> entries);

// A patient's transplant ("0" non-transplant, "1" transplant) and dialysis
// ("0" none, "1" pre-, "2" post-dialysis) state as the laboratory order
// records it: read when the patient is picked ("0" where unknown), changed in
// the remarks of an exam, written with the save.
struct ProgramState {
    QString transplantId = QStringLiteral("0"), dialysisId = QStringLiteral("0");
};
ProgramState readProgramState(db::Database& d, const QString& idNum);

// The laboratory save: the entries and each ordered patient's state, in one
// transaction.
struct PatientState {
    OrderPatient patient;
    ProgramState state;
};
void postLabOrders(db::Database& d, std::vector<LogBookEntry> entries, const std::vector<PatientState>& states);

// The price of a laboratory exam for the patient, from the exam's rates by
// room class letter ("A" to "F"): an admitted patient's (a numeric admission
// number) by the room class, an out-patient's the first; nothing when the
// exam has no price there.
struct LabRates {
    QString a, b, c, d, e, f;
};
std::optional<QString> labRate(const LabRates& rates, const QString& idNum, const QString& roomClass);

// The examination type of the remarks dialog: the options it offers and the
// remarks it puts, from the exam's stat flag, the server's clock, the AM
// pick-up box and a schedule.
struct ExamType {
    bool routineEnabled = true, statEnabled = true;
    bool stat = false;
    QString remarks;
};
ExamType examTypeOf(const QString& statFlag, const QDateTime& serverNow, bool amPickUp);
// A laboratory exam's specimens: Code, Description.
db::Result labSpecimens(db::Database& d, const QString& examId);
// The ward cleared the admission for the laboratory.
bool clearedByLaboratory(db::Database& d, const QString& idNum);

// The remarks of a scheduled exam: its date and time as the pickers show them.
QString scheduleRemarks(const QDate& date, const QTime& time);

} // namespace talvir::orders
