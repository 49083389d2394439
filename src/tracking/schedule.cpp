/*
 * Carries an exam schedule from its booking to the request entry that processes it, without any
 * widgets. loadSchedules turns each database row into a ScheduleRow whose cells sit at the
 * ScheduleColumn positions, and revoking, verifying and handing over read the row through those
 * positions. The refusal functions return a message for bad input and nothing for good input;
 * loading and saving do not repeat their checks, so a caller has to ask first. For processing, the
 * texts found by lookUpSchedulePatient go into scheduleHandOver, which lays them out with the
 * row's cells as keyed values for the entry form.
 */
#include "tracking/schedule.h"
#include "common/civilstatus.h"
#include "common/session.h"
#include "platform/base/townandprovince.h"
#include "platform/db/database.h"

namespace talvir::tracking {

namespace {

constexpr QLatin1String kGetSchedule("RADIOLOGY..spRadio_GetSchedule");
constexpr QLatin1String kSaveSchedule("RADIOLOGY..spRadio_SaveSchedule");
constexpr QLatin1String kDeleteSchedule("RADIOLOGY..spRadio_DeleteSchedule");
// Only a schedule still booked under "TEMP" and not yet processed takes a
// registered number.
constexpr QLatin1String kVerify("RADIOLOGY..spRadio_VerifySchedule");
// The order by CommID matters because wardReasonMissing looks at the first row only. COALESCE
// turns a null reason into an empty text, which then counts as missing.
constexpr QLatin1String kWardReason("SELECT COALESCE(Reason, '') AS Reason FROM STATION..tbNurseCommunicationFile"
                                    " WHERE RevenueID = ? AND IDNum = ? AND ItemID = ? ORDER BY CommID");

// Builds the key of a box's text in the hand-over's fill map: "txtAge" gives "txtAge.text".
QString box(const char* name)
{
    return QString::fromLatin1(name) + QStringLiteral(".text");
}

// The schedule's number as an integer. A blank cell, or one that is no number, gives 0.
qint64 sequenceOf(const ScheduleRow& row)
{
    return row.cell(SchedColSequence).trimmed().toLongLong();
}

} // namespace

std::optional<QString> dateRangeRefusal(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Please choose the dates of the schedules to list.");
    // Only an end before the start is refused, so a range of a single day passes.
    if (to < from)
        return QStringLiteral("The end of the date range is before its start.");
    return std::nullopt;
}

std::vector<ScheduleRow> loadSchedules(db::Database& d, const QString& revenueId, const QDate& from, const QDate& to)
{
    // The dates travel as text, month first and zero-padded: 5 March 2024 is sent as "03/05/2024".
    const db::Result r = d.call(kGetSchedule, {revenueId, from.toString(QStringLiteral("MM/dd/yyyy")),
                                               to.toString(QStringLiteral("MM/dd/yyyy"))});
    std::vector<ScheduleRow> rows;
    for (const db::Row& row : r) {
        ScheduleRow s;
        // The empty cell stands for the list's fixed column and shifts the rest by one: the
        // result's column 0 lands at SchedColDate (1) and its column 30 at SchedColSequence (31).
        // The procedure's column order must therefore match ScheduleColumn.
        s.cells << QString();
        for (int c = 0; c < row.size(); ++c)
            s.cells << row.at(c).toString();
        rows.push_back(std::move(s));
    }
    return rows;
}

// The checks run in a fixed order and the first that fails gives the message, so a booking lacking
// both patient and exam is told about the patient. The reference number, the user and the sequence
// are not checked; an empty sequence is how a new booking is told from a listed one.
std::optional<QString> bookingRefusal(const ScheduleBooking& b)
{
    if (b.hospNum.trimmed().isEmpty() || b.idNum.trimmed().isEmpty())
        return QStringLiteral("Please find the patient to schedule first.");
    if (b.examId.trimmed().isEmpty())
        return QStringLiteral("Please choose the exam to schedule.");
    if (!b.date.isValid() || !b.time.isValid())
        return QStringLiteral("Please enter the date and the time of the schedule.");
    if (b.revenueId.trimmed().isEmpty())
        return QStringLiteral("Please choose a section first.");
    return std::nullopt;
}

void saveSchedule(db::Database& d, const ScheduleBooking& b)
{
    // The values are bound by position. The AP in the time's format makes it a twelve-hour text:
    // 14:05 is sent as "02:05:00 PM".
    d.call(kSaveSchedule, {b.sequence.trimmed(), b.date.toString(QStringLiteral("MM/dd/yyyy")),
                           b.time.toString(QStringLiteral("hh:mm:ss AP")), b.hospNum.trimmed(), b.idNum.trimmed(),
                           b.refNum.trimmed(), b.examId.trimmed(), b.user, b.revenueId.trimmed()});
}

bool revokeSchedule(db::Database& d, const ScheduleRow& row)
{
    const db::Result r = d.call(kDeleteSchedule, {row.cell(SchedColSequence).trimmed(), row.cell(SchedColRevenueId)});
    // No row at all is treated like a Deleted value of 0: nothing was cancelled.
    return !r.empty() && r.first().value(QStringLiteral("Deleted")).toInt() > 0;
}

QString noRegisteredMatchMessage(const ScheduleRow& row)
{
    return QStringLiteral("No match found for registered patient under Hospital Number: ") + row.cell(SchedColHospNum) +
           QStringLiteral(".");
}

QString useNumberQuestion(const ScheduleRow& row, const QString& number)
{
    return QStringLiteral("Patient: ") + row.cell(SchedColLastName) + QStringLiteral(", ") +
           row.cell(SchedColFirstName) + QStringLiteral(" is currently registered with this number: ") + number +
           QStringLiteral(".\r\nDo you want to use this number with this request item?");
}

bool verifySchedule(db::Database& d, const ScheduleRow& row, const QString& number)
{
    const db::Result r = d.call(kVerify, {number.trimmed(), row.cell(SchedColRevenueId).trimmed(), sequenceOf(row)});
    return r.first().toLongLong(QStringLiteral("Verified")) > 0;
}

// The kind numbers 4, 3 and 2 select the patients to search. Only previous patients can be
// searched by name, and the first character decides: "1024" gives {2, 2}, "Cruz" gives {2, 1}. An
// empty text also gives {2, 1}; testing for it first keeps at(0) from reading past the end.
PatientSearch patientSearchOf(PatientType type, const QString& text)
{
    switch (type) {
    case PatientType::OutPatients:
        return {4, 2};
    case PatientType::Confined:
        return {3, 2};
    case PatientType::Previous:
        break;
    }
    return {2, !text.isEmpty() && text.at(0).isDigit() ? 2 : 1};
}

QString bookedNumberOf(const QString& idNumber)
{
    // Only the comparison ignores surrounding blanks; any number other than "CASH" is returned
    // exactly as it came.
    return idNumber.trimmed() == u"CASH" ? QString::fromLatin1(kTemp) : idNumber;
}

bool wardReasonMissing(db::Database& d, const ScheduleRow& row, const Session& s)
{
    // Other sites need no reason, so they get their answer without a database read.
    if (s.gSiteCode != QLatin1String(kReasonSite))
        return false;
    const db::Result r =
        d.query(kWardReason, {s.gSectionRevenueId, row.cell(SchedColIdNum).trimmed(), row.cell(SchedColExamId).trimmed()});
    // No ward request, or a reason of fewer than two characters once trimmed, counts as missing.
    // With several requests for the same exam, the one with the lowest CommID decides.
    return r.empty() || r.first().text(QStringLiteral("Reason")).trimmed().size() < 2;
}

ward::PatientLookups lookUpSchedulePatient(const ScheduleRow& row)
{
    return ward::lookUpVisit(row.cell(SchedColIdNum), row.cell(SchedColHospNum), row.isInPatient());
}

ward::HandOver scheduleHandOver(const ScheduleRow& row, const Session& s, const ward::PatientLookups& found)
{
    ward::HandOver h;
    h.nurseRevenueId = row.cell(SchedColRevenueId).left(2);
    // At the reason site the entry opens on the ward's request of the exam.
    const bool reasonSite = s.gSiteCode == QLatin1String(kReasonSite);
    // Exactly one of the two flags is set before the load, depending on the site.
    h.request.insert(reasonSite ? QStringLiteral("NursingRequest") : QStringLiteral("SchedRequest"), true);
    const QString visit = row.cell(SchedColIdNum);
    h.request.insert(QStringLiteral("IdNum"), visit);
    h.request.insert(QStringLiteral("RequestingNurse"), row.cell(SchedColRequestingNurse));
    // What is filled from here to the patient kind test is shared by both entry forms, so a box
    // added here must exist on each of them.
    QVariantMap& f = h.fill;
    f.insert(box("txtHospNo"), row.cell(SchedColHospNum));
    f.insert(box("txtSname"), row.cell(SchedColLastName));
    f.insert(box("txtFname"), row.cell(SchedColFirstName));
    f.insert(box("txtMname"), row.cell(SchedColMiddleName));
    // Ten characters hold a date with a four-digit year; a time after it is cut off.
    f.insert(box("txtBirth"), row.cell(SchedColBirthDate).left(10));
    f.insert(box("txtAge"), row.cell(SchedColAge));
    f.insert(box("txtHouse"), row.cell(SchedColHouse));
    f.insert(box("txtBarangay"), row.cell(SchedColBarangay));
    f.insert(box("txtTown"), row.cell(SchedColTown));
    f.insert(box("txtPhilhealth"), found.philHealth);
    f.insert(box("txtFileNumber"), found.fileNumber);
    // Any value but exactly "M", an empty one included, ticks the second option and reads
    // "Female".
    const bool male = row.cell(SchedColSex) == QLatin1String("M");
    const QString gender = male ? QStringLiteral("Male") : QStringLiteral("Female");
    f.insert(male ? QStringLiteral("optSex_0.checked") : QStringLiteral("optSex_1.checked"), true);
    f.insert(box("txtGender"), gender);
    const QString civil = row.cell(SchedColCivilStatus).trimmed();
    h.last.insert(QStringLiteral("NursingRemarks"), row.cell(SchedColRemarks));

    // The in-patient hand-over is completed and returned inside this block; everything after it
    // applies to out-patients only.
    if (row.isInPatient()) {
        h.form = QStringLiteral("frmInPatient");
        h.request.insert(QStringLiteral("ItemID"), row.cell(SchedColExamId));
        f.insert(box("txtAdmNo"), visit);
        f.insert(box("txtRoomNo"), row.cell(SchedColRoom));
        f.insert(box("txtAdmDate"), row.cell(SchedColAdmDate).left(10));
        f.insert(box("lblItemID"), row.cell(SchedColExamId));
        f.insert(box("txtAccountName"), found.accountDisplay);
        // A code the table does not know ticks nothing.
        if (const auto index = civilStatusIndex(civil)) {
            f.insert(QStringLiteral("optCivil_%1.checked").arg(*index), true);
            f.insert(box("txtCivil"), civilStatusCaption(*index));
        }
        h.last.insert(QStringLiteral("SchedRequest"), true);
        h.last.insert(QStringLiteral("RoomClassID"), found.roomClass);
        h.locked = QStringList{"txtHospNo", "txtAdmNo",   "txtSname", "txtFname",    "txtMname", "txtRoomNo",
                               "txtAdmDate", "txtBirth", "txtAge",   "txtHouse", "txtBarangay", "txtTown"};
        return h;
    }
    h.form = QStringLiteral("frmOutPatient");
    h.request.insert(QStringLiteral("HospNum"), row.cell(SchedColHospNum));
    f.insert(box("txtOPDNo"), visit);
    f.insert(box("txtRoomNo"), QStringLiteral("OPD"));
    f.insert(box("txtAccountName"), found.accountDisplay);
    f.insert(box("txtAccountNum"), found.accountNum);
    f.insert(box("txtAccount"), found.accountCompany);
    f.insert(box("lblAccountName"), found.accountCompany);
    // An empty code ticks "Single" and leaves the box; a code that is no
    // number is taken as "Single"; a number the table does not know ticks
    // nothing.
    if (civil.isEmpty()) {
        f.insert(QStringLiteral("optCivil_1.checked"), true);
    } else {
        bool numeric = false;
        civil.toInt(&numeric);
        // A code such as "S" is no number and gives index 1, so the option is ticked and the box
        // gets its caption; a numeric code goes through the table, which may return nothing.
        const auto index = numeric ? civilStatusIndex(civil) : std::optional<int>(1);
        if (index) {
            f.insert(QStringLiteral("optCivil_%1.checked").arg(*index), true);
            f.insert(box("txtCivil"), civilStatusCaption(*index));
        }
    }
    f.insert(box("txtDoctorID"), row.cell(SchedColDoctorId));
    f.insert(box("txtDoctor"), row.cell(SchedColDoctor));
    // Shown as one text, for example "34/Female".
    f.insert(box("txtAgeSex"), row.cell(SchedColAge) + QStringLiteral("/") + gender);
    f.insert(box("txtAddress"),
             addressLine(row.cell(SchedColHouse), row.cell(SchedColBarangay), row.cell(SchedColTown)));
    // These values replace what the request flags began with: at the reason site NursingRequest
    // starts as true and ends as false here, while SchedRequest ends as true at every site.
    h.last.insert(QStringLiteral("Account"), QString());
    h.last.insert(QStringLiteral("CashRequest"), false);
    h.last.insert(QStringLiteral("SchedRequest"), true);
    h.last.insert(QStringLiteral("NursingRequest"), false);
    h.locked = QStringList{"txtHospNo", "txtOPDNo", "txtSname", "txtFname",    "txtMname", "txtRoomNo",
                           "txtBirth",  "txtAge",   "txtHouse", "txtBarangay", "txtTown"};
    return h;
}

QVariantList scheduleReportValues(const QString& revenueId, const QDate& from, const QDate& to, const Session& s)
{
    // The report takes its values by position, with the dates in the same text form that
    // loadSchedules sends.
    return {revenueId, from.toString(QStringLiteral("MM/dd/yyyy")), to.toString(QStringLiteral("MM/dd/yyyy")),
            s.gHospitalName, s.gHospitalAddress};
}

} // namespace talvir::tracking
