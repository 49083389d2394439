#include "platform/base/age.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/furtherneed.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"

// The procedures of exam scheduling, the ultrasound appointment book and the
// deletion of a result saved on the wrong request. Every value is bound;
// table names come only from the section tables. A write that finds its row
// changed meanwhile (a schedule processed, an appointment revoked) is
// refused with the sentence the clerk reads, and writes nothing.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::RefusalError;
using db::Result;

namespace {

// The longest patient's name the appointment book keeps.
constexpr int kLongestAppointmentName = 200;

QString day(const QVariant& v)
{
    const QDateTime t = v.toDateTime();
    return t.isValid() ? t.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// A sequence number as the procedures take it: digits only.
std::optional<qint64> sequenceOf(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

// The time of day of a booking: "10:30:00 AM", "10:30 AM", "14:05:00", "14:05".
std::optional<QTime> timeOf(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm", "hh:mm:ssAP", "hh:mmAP"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// --- Schedules ------------------------------------------------------------

// The schedule list's 31 columns, in the order the screen's list shows them
// from its second column on (columns 21, 24, 29 and 30 are not read).
const QStringList& scheduleColumns()
{
    static const QStringList columns = {
        "SchedDate", "SchedTime",  "HospNum",   "IDNum",       "LastName",   "FirstName", "MiddleName", "ItemID",
        "Exam",      "Address",    "HouseStreet", "Barangay",  "Town",       "Sex",       "CivilStatus", "BirthDate",
        "Age",       "AdmDate",    "DoctorID",  "DoctorName",  "Unused21",   "Remarks",   "PatientType", "Unused24",
        "RequestingNurse", "SequenceNum", "RoomID", "RevenueID", "Unused29", "Unused30", "Sequencenum"};
    return columns;
}

// Revenue id (empty: every section), from date, to date ("mm/dd/yyyy"): the
// schedules booked in the range that no request was entered for yet, in the
// order of their day and time. A patient is described from the hospital's
// files: an admission makes the schedule an in-patient's ("I").
Result getSchedule(Database& d, const ProcArgs& a)
{
    const QDateTime from = text::parseDate(a.text(1));
    const QDateTime to = text::parseDate(a.text(2));
    if (!from.isValid() || !to.isValid())
        throw RefusalError(QStringLiteral("The schedule list needs a date range."));
    QString sql = QStringLiteral(
        "SELECT s.Sequencenum, s.SchedDate, s.HospNum, s.IDNum, s.ItemID, s.Exam, s.RevenueID,"
        " m.LastName, m.FirstName, m.MiddleName, m.Sex, m.CivilStatus, m.BirthDate, m.HouseStreet, m.Barangay,"
        " m.Town, a.IdNum AS Admission, a.AdmDate AS AdmissionDate, a.RoomID, o.AdmDate AS VisitDate,"
        " COALESCE(a.AttendingDr, o.DoctorID) AS DoctorID, doc.LastName AS DocLast, doc.FirstName AS DocFirst"
        " FROM RADIOLOGY..tbRadioSchedule s"
        " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = s.HospNum"
        " LEFT JOIN PATIENT_DATA..tbPatient a ON a.IdNum = s.IDNum"
        " LEFT JOIN PATIENT_DATA..tbOutPatient o ON o.IdNum = s.IDNum"
        " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = COALESCE(a.AttendingDr, o.DoctorID)"
        " WHERE s.SchedDate >= ? AND s.SchedDate < ? AND COALESCE(s.Status, '') <> 'X'");
    QVariantList args{QDateTime(from.date(), QTime(0, 0)), QDateTime(to.date().addDays(1), QTime(0, 0))};
    if (!a.text(0).trimmed().isEmpty()) {
        sql += QStringLiteral(" AND s.RevenueID = ?");
        args << a.text(0).trimmed();
    }
    sql += QStringLiteral(" ORDER BY s.SchedDate, s.Sequencenum");
    const QDate today = d.serverNow().date();
    std::vector<QVariantList> rows;
    for (const db::Row& r : d.query(sql, args)) {
        const QDateTime when = r.value(QStringLiteral("SchedDate")).toDateTime();
        const bool admitted = !r.text(QStringLiteral("Admission")).isEmpty();
        const QString house = r.text(QStringLiteral("HouseStreet")), barangay = r.text(QStringLiteral("Barangay")),
                      town = r.text(QStringLiteral("Town"));
        QStringList address;
        for (const QString& part : {house, barangay, town})
            if (!part.trimmed().isEmpty())
                address << part.trimmed();
        QString doctor = r.text(QStringLiteral("DocLast"));
        if (!r.text(QStringLiteral("DocFirst")).isEmpty())
            doctor += QStringLiteral(", ") + r.text(QStringLiteral("DocFirst"));
        const QString sequence = r.text(QStringLiteral("Sequencenum"));
        rows.push_back({day(when),
                        when.isValid() ? when.toString(QStringLiteral("hh:mm AP")) : QString(),
                        r.text(QStringLiteral("HospNum")),
                        r.text(QStringLiteral("IDNum")),
                        r.text(QStringLiteral("LastName")),
                        r.text(QStringLiteral("FirstName")),
                        r.text(QStringLiteral("MiddleName")),
                        r.text(QStringLiteral("ItemID")),
                        r.text(QStringLiteral("Exam")),
                        address.join(QStringLiteral(", ")),
                        house,
                        barangay,
                        town,
                        r.text(QStringLiteral("Sex")),
                        r.text(QStringLiteral("CivilStatus")),
                        day(r.value(QStringLiteral("BirthDate"))),
                        ageText(r.value(QStringLiteral("BirthDate")).toDate(), today),
                        day(r.value(admitted ? QStringLiteral("AdmissionDate") : QStringLiteral("VisitDate"))),
                        r.text(QStringLiteral("DoctorID")),
                        doctor,
                        QString(),
                        QString(),
                        admitted ? QStringLiteral("I") : QStringLiteral("O"),
                        QString(),
                        QString(),
                        sequence,
                        r.text(QStringLiteral("RoomID")),
                        r.text(QStringLiteral("RevenueID")),
                        QString(),
                        QString(),
                        sequence});
    }
    return Result::make(scheduleColumns(), rows);
}

// Sequence number (empty for a new booking), date ("mm/dd/yyyy"), time,
// hospital number, admission or out-patient number (or "TEMP"), reference
// number, exam id, user, revenue id. A new booking is added; a listed one
// is booked again under its own number, while no request was entered for
// it. The exam must be one of the section's; its name is kept with the
// booking.
Result saveSchedule(Database& d, const ProcArgs& a)
{
    const QString sequence = a.text(0).trimmed();
    const QDateTime date = text::parseDate(a.text(1));
    const std::optional<QTime> time = timeOf(a.text(2));
    const QString hospNum = a.text(3).trimmed(), idNum = a.text(4).trimmed(), refNum = a.text(5).trimmed(),
                  examId = a.text(6).trimmed(), user = a.text(7).trimmed(), revenueId = a.text(8).trimmed();
    if (!date.isValid() || !time)
        throw RefusalError(QStringLiteral("The schedule needs a date and a time."));
    if (hospNum.isEmpty() || idNum.isEmpty())
        throw RefusalError(QStringLiteral("The schedule needs a patient."));
    if (examId.isEmpty())
        throw RefusalError(QStringLiteral("The schedule needs an exam."));
    const SectionTables* section = sectionOfRevenue(d, revenueId);
    if (!section)
        throw RefusalError(QStringLiteral("The schedule's section %1 is not a section of the department.").arg(revenueId));
    QString examSql = QStringLiteral("SELECT Exam FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(section->examTable), QLatin1String(section->examIdColumn));
    QVariantList examArgs{examId};
    if (section->billingList) {
        examSql += QStringLiteral(" AND RevenueID = ?");
        examArgs << revenueId;
    }
    const Result exam = d.query(examSql, examArgs);
    if (exam.empty())
        throw RefusalError(QStringLiteral("The exam %1 is not an exam of the section.").arg(examId));
    const QDateTime when(date.date(), *time);
    const QString examName = exam.first().text(QStringLiteral("Exam"));
    db::Transaction tx(d);
    if (sequence.isEmpty()) {
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioSchedule (IDNum, RevenueID, ItemID, SchedDate, UserID,"
                              " HospNum, RefNum, Exam, SavedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {idNum, revenueId, examId, when, user, hospNum, refNum, examName, d.serverNow()});
    } else {
        const auto number = sequenceOf(sequence);
        if (!number)
            throw RefusalError(QStringLiteral("The schedule number %1 is not a number.").arg(sequence));
        if (d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioSchedule SET IDNum = ?, ItemID = ?, SchedDate = ?,"
                                  " UserID = ?, HospNum = ?, RefNum = ?, Exam = ?, SavedDate = ?"
                                  " WHERE Sequencenum = ? AND RevenueID = ? AND COALESCE(Status, '') <> 'X'"),
                   {idNum, examId, when, user, hospNum, refNum, examName, d.serverNow(), *number, revenueId}) == 0)
            throw RefusalError(QStringLiteral("The schedule was processed or cancelled meanwhile; nothing was saved."));
    }
    tx.commit();
    return d.query(QStringLiteral("SELECT 1 AS Saved"));
}

// Sequence number, revenue id: removes the schedule while no request was
// entered for it. Answers Deleted 1, or 0 when there was no such schedule.
Result deleteSchedule(Database& d, const ProcArgs& a)
{
    const auto number = sequenceOf(a.text(0));
    if (!number)
        throw RefusalError(QStringLiteral("The schedule number %1 is not a number.").arg(a.text(0).trimmed()));
    const int deleted = d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioSchedule WHERE Sequencenum = ?"
                                              " AND RevenueID = ? AND COALESCE(Status, '') <> 'X'"),
                               {*number, a.text(1).trimmed()});
    return d.query(QStringLiteral("SELECT %1 AS Deleted").arg(deleted));
}

// Registered number, revenue id, sequence number: the schedule booked under
// the placeholder "TEMP" takes the patient's registered number, while it is
// still open. Verified answers 1, or 0 when it no longer waits for one.
Result verifySchedule(Database& d, const ProcArgs& a)
{
    const int changed = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioSchedule SET IDNum = ? WHERE RevenueID = ?"
                                              " AND Sequencenum = ? AND IDNum = 'TEMP' AND COALESCE(Status, '') <> 'X'"),
                               {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed().toLongLong()});
    return Result::make({QStringLiteral("Verified")}, {{changed}});
}

// --- Appointments -----------------------------------------------------------

// Patient name, procedure, doctor, date, time, contact number, user, revenue
// id, and the appointment's number when an open appointment is edited
// (empty or absent: a new one).
Result saveAppointment(Database& d, const ProcArgs& a)
{
    judgeActorOrApprover(d, QStringLiteral("Radiology..spUltra_Appointment"), a, 6);
    const QString name = a.text(0).trimmed();
    const QDateTime date = text::parseDate(a.text(3));
    if (name.isEmpty())
        throw RefusalError(QStringLiteral("Incomplete Record. Please Enter Patient Name"));
    // The book's name is indexed, and an index row has a size limit on
    // PostgreSQL: a name far beyond any person's is refused in words.
    if (name.size() > kLongestAppointmentName)
        throw RefusalError(QStringLiteral("The patient's name is %1 characters long; the appointment book keeps at "
                                          "most %2.")
                               .arg(name.size())
                               .arg(kLongestAppointmentName));
    if (!date.isValid())
        throw RefusalError(QStringLiteral("The appointment needs a date."));
    // The book keeps the time as "09:05 AM"; a text that is no time of day
    // ("25:99") is refused as a date that is none.
    const std::optional<QTime> time = timeOf(a.text(4));
    if (!time)
        throw RefusalError(QStringLiteral("The appointment's time %1 is not a time of day.").arg(a.text(4).trimmed()));
    const QString number = a.text(8).trimmed();
    const QVariantList values{name,
                              a.text(1).trimmed(),
                              a.text(2).trimmed(),
                              QDateTime(date.date(), QTime(0, 0)),
                              time->toString(QStringLiteral("hh:mm AP")),
                              a.text(5).trimmed(),
                              a.text(6).trimmed()};
    if (number.isEmpty()) {
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbUltraAppointment (PatientName, Procedure, Doctor, AppDate,"
                              " AppTime, ContactNo, RecordedBy, RevenueID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               QVariantList(values) << a.text(7).trimmed());
        return d.query(QStringLiteral("SELECT 1 AS Saved"));
    }
    const auto key = sequenceOf(number);
    if (!key)
        throw RefusalError(QStringLiteral("The appointment number %1 is not a number.").arg(number));
    const QVariantList edit = QVariantList{values[0], values[1], values[2], values[3], values[4], values[5],
                                           values[6], d.serverNow(), *key};
    if (d.exec(QStringLiteral("UPDATE RADIOLOGY..tbUltraAppointment SET PatientName = ?, Procedure = ?, Doctor = ?,"
                              " AppDate = ?, AppTime = ?, ContactNo = ?, EditedBy = ?, EditedDate = ?"
                              " WHERE PatientNo = ? AND Status IS NULL"),
               edit) == 0)
        throw RefusalError(QStringLiteral("The appointment was marked present or revoked meanwhile; nothing was saved."));
    return d.query(QStringLiteral("SELECT 1 AS Saved"));
}

// "P" (present) or "R" (revoked), the appointment's number, the user and the
// administrator who confirmed (both optional): an open appointment only.
Result appointmentStatus(Database& d, const ProcArgs& a)
{
    const QString status = a.text(0).trimmed().toUpper();
    if (status != u"P" && status != u"R")
        throw RefusalError(QStringLiteral("An appointment is marked present (P) or revoked (R)."));
    const auto key = sequenceOf(a.text(1));
    if (!key)
        throw RefusalError(QStringLiteral("The appointment number %1 is not a number.").arg(a.text(1).trimmed()));
    const QString approver = a.text(3).trimmed();
    if (d.exec(QStringLiteral("UPDATE RADIOLOGY..tbUltraAppointment SET Status = ?, StatusBy = ?, StatusApprover = ?,"
                              " StatusDate = ? WHERE PatientNo = ? AND Status IS NULL"),
               {status, a.text(2).trimmed(), approver.isEmpty() ? QVariant() : QVariant(approver), d.serverNow(),
                *key}) == 0)
        throw RefusalError(QStringLiteral("The appointment was marked present or revoked meanwhile."));
    return d.query(QStringLiteral("SELECT 1 AS Saved"));
}

// Leading letters of the patient's name, revenue id: the section's open
// appointments of those patients, by day and time.
Result searchAppointment(Database& d, const ProcArgs& a)
{
    // The name's leading letters as a range of its folded key (its index),
    // whatever their case, on both backends.
    return d.query(QStringLiteral("SELECT PatientNo, PatientName, Procedure, Doctor, AppDate AS AppointmentDate,"
                                  " AppTime AS Time, ContactNo, RecordedBy AS Recordedby"
                                  " FROM RADIOLOGY..tbUltraAppointment WHERE RevenueID = ? AND Status IS NULL"
                                  " AND NameKey >= ? AND NameKey < ? ORDER BY AppDate, AppTime, PatientNo"),
                   QVariantList{a.text(1).trimmed()} + KeyPrefix(d.backend(), a.text(0).trimmed()).args());
}

// --- A result on the wrong request -------------------------------------------

// Request number, revenue id: the patient of the section's request, and
// whether it has a result (HasResult 1).
Result nameInDeletion(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' ||"
                                  " COALESCE(m.MiddleName, '')) AS PatientName, r.HospNum, r.IdNum,"
                                  " CASE WHEN r.Status IN ('Y', 'V') THEN 1 ELSE 0 END AS HasResult"
                                  " FROM RADIOLOGY..tbRadiologyRequests r"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                                  " WHERE r.RequestNum = ? AND r.RevenueID = ?"),
                   {a.text(0), a.text(1).trimmed()});
}

// Request number, revenue id, user, approving administrator: removes the
// request's result in its section and returns the request to pending (no
// result, not verified, not released), in one transaction. The result row is
// kept in tbRadioDeletedResult with both people; the versions of the result
// stay, as every verified text does. Answers Deleted 1, or 0 when the
// request had no result.
Result deleteWrongResult(Database& d, const ProcArgs& a)
{
    const QString requestNum = a.text(0), revenueId = a.text(1).trimmed();
    const QString user = a.text(2).trimmed(), approver = a.text(3).trimmed();
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        throw RefusalError(QStringLiteral("The section %1 is not a section of the department.").arg(revenueId));
    if (QLatin1String(s->code) == QLatin1String("NUCLEAR"))
        throw RefusalError(QStringLiteral("Nuclear medicine results are not deleted here."));
    db::Transaction tx(d);
    const Result request = d.query(QStringLiteral("SELECT HospNum, IdNum, Status FROM RADIOLOGY..tbRadiologyRequests"
                                                  " WHERE RequestNum = ? AND RevenueID = ?"),
                                   {requestNum, revenueId});
    if (request.empty())
        throw RefusalError(QStringLiteral("The request %1 is not a request of the section.").arg(requestNum));
    const QString results = QLatin1String(s->resultTable);
    const Result result = d.query(QStringLiteral("SELECT HospNum, IdNum, Interpretation, PlainText, RadiologistID,"
                                                 " SavedDate, VerifyDate FROM %1 WHERE RequestNum = ?")
                                      .arg(results),
                                  {requestNum});
    if (result.empty())
        return d.query(QStringLiteral("SELECT 0 AS Deleted"));
    const QDateTime now = d.serverNow();
    for (const db::Row& r : result)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDeletedResult (RequestNum, RevenueID, HospNum, IdNum,"
                              " ResultStatus, Interpretation, PlainText, RadiologistID, SavedDate, VerifyDate,"
                              " DeletedBy, ApprovedBy, DeletedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {requestNum, revenueId, r.value(QStringLiteral("HospNum")), r.value(QStringLiteral("IdNum")),
                request.first().value(QStringLiteral("Status")), r.value(QStringLiteral("Interpretation")),
                r.value(QStringLiteral("PlainText")), r.value(QStringLiteral("RadiologistID")),
                r.value(QStringLiteral("SavedDate")), r.value(QStringLiteral("VerifyDate")), user,
                approver.isEmpty() ? QVariant() : QVariant(approver), now});
    d.exec(QStringLiteral("DELETE FROM %1 WHERE RequestNum = ?").arg(results), {requestNum});
    d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioResultTable WHERE RequestNum = ? AND RevenueID = ?"),
           {requestNum, revenueId});
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X', ResultDate = NULL,"
                          " VerifyDate = NULL, FirstVerifyDate = NULL, VerifiedBy = NULL, isReleased = NULL,"
                          " ReleasedDate = NULL WHERE RequestNum = ? AND RevenueID = ?"),
           {requestNum, revenueId});
    d.exec(QStringLiteral("UPDATE %1 SET swfin = 'X', isResultOngoing = NULL WHERE RequestNum = ? AND swfin = 'Y'")
               .arg(QLatin1String(s->requestTable)),
           {requestNum});
    tx.commit();
    return d.query(QStringLiteral("SELECT 1 AS Deleted"));
}

} // namespace

void registerSchedule()
{
    registerScheduleSchema();
    Procedures::add("RADIOLOGY..spRadio_GetSchedule", Need::reads(), getSchedule);
    // Every road to the scheduling screen needs "Appointments"; the user a
    // schedule names is the logged-in user, or the administrator who
    // approved it where the section asks.
    Procedures::add("RADIOLOGY..spRadio_SaveSchedule", Need::right(32).approvedAt(7), saveSchedule);
    Procedures::add("RADIOLOGY..spRadio_DeleteSchedule", Need::right(32), deleteSchedule);
    Procedures::add("RADIOLOGY..spRadio_VerifySchedule", Need::right(32), verifySchedule);
    // No right opens the appointment book. Its record names the logged-in
    // user or the approving administrator, which the procedures judge.
    Procedures::add("Radiology..spUltra_Appointment", Need::anyUser().actorOrApproverAt(6), saveAppointment);
    // An approver is named only where the section asks for one: then the
    // administrator the prompt proved.
    Procedures::add("Radiology..spUltra_AppointmentStatus", Need::anyUser().actorAt(2).approvedIfNamedAt(3),
                    appointmentStatus);
    Procedures::add("Radiology..spUltra_SearchAppointment", Need::reads(), searchAppointment);
    Procedures::add("radiology..Radio_getNameInDeletion", Need::reads(), nameInDeletion);
    // "Cancel Result", confirmed by an administrator on every road to it.
    Procedures::add("radiology..Radio_DeleteWrongResult", Need::right(35).actorAt(2).approvedByAdministratorAt(3),
                    deleteWrongResult);
}

} // namespace talvir::server
