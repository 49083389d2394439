#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace talvir::db {
class Database;
}

// The demo department's requests for the structured forms: a patient, her
// out-patient visit, a waiting request of an exam in a section (entered by
// E1002 for DR006), its clinical history, and a report begun on it (a draft
// by E1005 with DR003 reading) with the form's values in its store. Every
// demo file of the forms builds its rows from these.
namespace talvir::server::demoforms {

// The five rates of an exam (A to E), and those of a rate by the usual
// mark-ups (10, 25, 40 and 50 per cent).
struct Rates {
    double a, b, c, d, e;
};
Rates markedUp(double rate);

// An exam of the section's revenue in the billing list, with the result
// format its requests open.
void insertExam(db::Database& d, const char* revenue, const char* item, const char* name, const Rates& rates,
                const char* format);

// A patient in Metro Manila (PATIENT_DATA..tbMaster).
struct Patient {
    const char *hosp, *last, *first, *middle;
    const char* birth; // ISO date
    const char *street, *town;
    const char* sex = "F";
    const char* civilStatus = "2";
    const char* zip = "1600";
};
void insertPatient(db::Database& d, const Patient& p);

// An out-patient visit opened at `admitted` (account "P" + the visit's id).
void insertOutPatient(db::Database& d, const char* id, const char* hosp, const QDateTime& admitted);

// A waiting request: in the department's requests and in the section's own
// request table (with the revenue id where several revenues share it),
// numbered from the request counter. A null format or room is left out.
struct Request {
    const char* section; // the section code ("OBULTRA"): its request table
    QVariant revenue, hosp, id, item, exam;
    QDateTime at;
    QVariant amount;
    QVariant reason;   // the imaging reason
    QVariant format{}; // the result format (FormType)
    QVariant patientType = QStringLiteral("O");
    QVariant room{};
};
QString insertRequest(db::Database& d, const Request& r);

// The visit's clinical history; a null surgical reason is left out.
void insertHistory(db::Database& d, const QVariant& id, const QVariant& complaint, const QVariant& admDiagnosis,
                   const QVariant& reason, const QVariant& surgical, const QDateTime& at);

// A report begun: the section's result row saved once as a draft (with the
// revenue id and the exam's item where several revenues share the table),
// the request and the section's request marked as begun. A null form-type
// letter is left out.
struct Draft {
    const char* section;
    QVariant request, hosp, id, item, exam;
    QDateTime saved;
    QVariant interpretation;
    QVariant formTypeLetter{};
};
void insertDraft(db::Database& d, const Draft& r);

// The draft's values in the generic results store (the OB ultrasound
// section's row), value k from Value1 on.
void insertGenericValues(db::Database& d, const QVariant& request, const QVariant& hosp, const QVariant& id,
                         const QVariant& item, const QDateTime& saved, const QVariant& remarks,
                         const QVariant& interpretation, const QVariant& formCode, const QStringList& values);

// The draft's values in the positional store, each number with its value.
void insertPositionalValues(db::Database& d, const QVariant& request, const QVariant& revenue, const QVariant& formCode,
                            const QDateTime& saved, const QList<QPair<int, QVariant>>& values);

} // namespace talvir::server::demoforms
