#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The procedures of request entry: the charge, request, fee and supply rows
// a save writes, the ward-request and schedule updates, the file-number
// store and counters, the brief history of a visit, and the ward and
// scheduled requests an entry form loads into its grid.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Each section's request table and the column naming who entered the
// request, by the section number the workstations send ("1" CT scan to "7"
// nuclear medicine), with the letter that ends the section's slip numbers
// and the section's column in RADIOLOGY..tbradiorevenuecodes.
struct SectionRequests {
    const char* number;
    const char* table;
    const char* userColumn;
    const char* slipLetter;
    const char* revenueColumn;
};
const SectionRequests kSectionRequests[] = {
    {"1", "RADIOLOGY..tbCTRequest", "By", "S", "CTScan"},
    {"2", "RADIOLOGY..tbXRRequest", "By", "X", "XRay"},
    {"3", "RADIOLOGY..tbULRequest", "By", "U", "Ultrasound"},
    {"4", "RADIOLOGY..tbMRIRequest", "By", "I", "MRI"},
    {"5", "RADIOLOGY..tbMammoMaster", "UserID", "E", "Mammography"},
    {"6", "RADIOLOGY..tbOBULRequest", "By", "W", "OBUltraSound"},
    {"7", "NUCLEAR..tbNucMaster", "UserID", "J", "Nuclear"},
};

const SectionRequests& sectionOfNumber(const QString& number)
{
    for (const auto& s : kSectionRequests)
        if (number.trimmed() == QLatin1String(s.number))
            return s;
    throw db::DbError(QStringLiteral("No section has the number \"%1\".").arg(number.trimmed()));
}

// The section revenue ids of the department, by section column.
QString revenueIdOfColumn(Database& d, const char* column)
{
    const Result r = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    return r.empty() ? QString() : r.first().text(QLatin1String(column)).trimmed();
}

// The section a slip number belongs to, by its last letter ("C815X" is X-ray).
QString sectionOfSlip(Database& d, const QString& slip)
{
    const QString s = slip.trimmed();
    if (s.isEmpty())
        return {};
    for (const auto& sec : kSectionRequests)
        if (s.endsWith(QLatin1String(sec.slipLetter), Qt::CaseInsensitive))
            return revenueIdOfColumn(d, sec.revenueColumn);
    return {};
}

bool isFeeCode(const QString& dept)
{
    const QString d = dept.trimmed();
    return d == u"RD" || d == u"MD" || d == u"SN" || d == u"RS";
}

// A quantity as the grid holds it: a whole number, 0 for an empty text.
QVariant quantityOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int q = t.toInt(&ok);
    if (!ok)
        throw db::DbError(QStringLiteral("The quantity \"%1\" is not a whole number.").arg(t));
    return q;
}

QVariant amountOf(const QString& text)
{
    bool ok = false;
    const Money m = Money::fromText(text, &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("The amount \"%1\" is not a number.").arg(text.trimmed()));
    return m.toVariant();
}

QVariant filmOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// "I" for an admission (a number), "O" for any other visit.
QString patientTypeOf(const QString& idNum)
{
    bool numeric = false;
    idNum.trimmed().toLongLong(&numeric);
    return numeric ? QStringLiteral("I") : QStringLiteral("O");
}

constexpr QLatin1String kInsertCharge(
    "INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum, ItemID,"
    " Description, Quantity, Amount, DoctorID, RoomID, RequestNum, Priority, PriorityText, UserID, ChargeDate)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Section number, admission number, code, name, quantity, amount, hospital
// number, requesting doctor, room, user, slip number, films 1 to 7,
// classification, doctor's name, department, portable (0/1), department,
// ward-request reference, the nine clinical fields (contrast media,
// creatinine, EKG, oximeter, particular attention, relevant data,
// precaution, reason, surgical history), the priority pair, remarks.
// Writes the request of every section, the section's own request and the
// charge line; answers the request number.
Result saveInCharge(Database& d, const ProcArgs& a)
{
    const SectionRequests& section = sectionOfNumber(a.text(0));
    const QString idNum = a.text(1).trimmed();
    const QString code = a.text(2).trimmed();
    const QString exam = a.text(3);
    const QVariant quantity = quantityOf(a.text(4));
    const QVariant amount = amountOf(a.text(5));
    const QString hospNum = a.text(6).trimmed();
    const QString doctorId = a.text(7).trimmed();
    const QString room = a.text(8).trimmed();
    const QString user = a.text(9).trimmed();
    const QString slip = a.text(10).trimmed();
    const QString classification = a.text(18);
    const QString dept = a.text(22).trimmed().isEmpty() ? a.text(20).trimmed() : a.text(22).trimmed();
    if (code.isEmpty() || hospNum.isEmpty() || dept.isEmpty())
        throw db::DbError(QStringLiteral("A charge needs its item, the patient's hospital number and a department."));
    const QDateTime now = d.serverNow();
    const QString requestNum =
        QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
    const bool routine = a.text(33) == u"0" && a.text(34) == u"0";

    d.exec(
        QStringLiteral(
            "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
            " RequestDate, DoctorID, PatientType, ChargeSlipNum, Amount, UserID, Status, swfin, Quantity, RoomID,"
            " DoctorName, isPortable, NurseRequestRef, Priority, PriorityText, Remarks, Classification,"
            " ContrastMedia, Creatinine, EKGMonitor, PulseOximeter, ParticularAttention, RelevantData, Precaution,"
            " ImagingReason, SurgicalHistory)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', 'X', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?)"),
        {requestNum,
         dept,
         hospNum,
         idNum,
         slip,
         code,
         exam,
         now,
         doctorId,
         patientTypeOf(idNum),
         slip,
         amount,
         user,
         quantity,
         room,
         a.text(19),
         a.text(21).trimmed() == u"1" ? 1 : 0,
         orNull(a.text(23).trimmed()),
         routine ? QStringLiteral("0") : QStringLiteral("1"),
         routine ? QString() : a.text(34),
         a.text(35),
         classification,
         a.text(24),
         a.text(25),
         a.text(26),
         a.text(27),
         a.text(28),
         a.text(29),
         a.text(30),
         a.text(31),
         a.text(32)});

    QVariantList films;
    for (int i = 11; i <= 17; ++i)
        films << filmOf(a.text(i));
    d.exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, Quantity, Amount,"
                          " DoctorID, RoomID, RequestDate, Classification, swfin, %2, Film1, Film2, Film3, Film4,"
                          " Film5, Film6, Film7)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', ?, ?, ?, ?, ?, ?, ?, ?)")
               .arg(QLatin1String(section.table), QLatin1String(section.userColumn)),
           QVariantList{requestNum, slip, code, exam, hospNum, idNum, quantity, amount, doctorId, room, now,
                        classification, user} +
               films);

    d.exec(kInsertCharge, {slip, dept, dept, patientTypeOf(idNum), idNum, hospNum, code, exam, quantity, amount,
                           doctorId, room, requestNum, routine ? QStringLiteral("0") : QStringLiteral("1"),
                           routine ? QString() : a.text(34), user, now});
    return Result::make({QStringLiteral("RequestNum")}, {{requestNum}});
}

// "I" or "O", slip number, visit number, doctor code, amount, user,
// department (the fee code), quantity (1 when not given). The doctor's fee
// and its line on the slip.
Result doctorCharge(Database& d, const ProcArgs& a)
{
    const QString type = a.text(0).trimmed();
    const QString slip = a.text(1).trimmed();
    const QString idNum = a.text(2).trimmed();
    const QString doctor = a.text(3).trimmed();
    const QVariant amount = amountOf(a.text(4));
    const QString user = a.text(5).trimmed();
    const QString dept = a.text(6).trimmed();
    const QVariant quantity = a.size() > 7 ? quantityOf(a.text(7)) : QVariant(1);
    if (slip.isEmpty() || doctor.isEmpty())
        throw db::DbError(QStringLiteral("A doctor's fee needs its slip number and the doctor's code."));
    const QDateTime now = d.serverNow();
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDoctorFee (PatientType, RefNum, IdNum, DoctorID, RevenueID,"
                          " Quantity, Amount, UserID, ChargeDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {type, slip, idNum, doctor, dept, quantity, amount, user, now});
    const Result name =
        d.query(QStringLiteral("SELECT LastName, FirstName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {doctor});
    const QString description = name.empty() ? doctor
                                             : QStringLiteral("DR. %1, %2")
                                                   .arg(name.first().text(QStringLiteral("LastName")),
                                                        name.first().text(QStringLiteral("FirstName")));
    const QString patientType = type == u"O" ? QStringLiteral("O") : QStringLiteral("I");
    d.exec(kInsertCharge, {slip, sectionOfSlip(d, slip), dept, patientType, idNum, QVariant(), doctor, description,
                           quantity, amount, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), user, now});
    return {};
}

// Section revenue id, hospital number, visit number, item code, requesting
// doctor, quantity, amount, room, slip number, the line's department, user,
// the nine clinical fields, the priority pair. A supply's line on the slip;
// for a doctor's fee (charged just before by spRadio_DoctorCharge) the
// request's details on its line.
Result saveRequestOnly(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const QString hospNum = a.text(1).trimmed();
    const QString idNum = a.text(2).trimmed();
    const QString code = a.text(3).trimmed();
    const QString doctorId = a.text(4).trimmed();
    const QVariant quantity = quantityOf(a.text(5));
    const QVariant amount = amountOf(a.text(6));
    const QString room = a.text(7).trimmed();
    const QString slip = a.text(8).trimmed();
    const QString dept = a.text(9).trimmed();
    const QString user = a.text(10).trimmed();
    const bool routine = a.text(20) == u"0" && a.text(21) == u"0";
    const QString priority = routine ? QStringLiteral("0") : QStringLiteral("1");
    const QString priorityText = routine ? QString() : a.text(21);
    if (slip.isEmpty() || code.isEmpty())
        throw db::DbError(QStringLiteral("A request line needs its slip number and its item."));

    if (isFeeCode(dept)) {
        const int changed =
            d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCharge SET HospNum = ?, DoctorID = ?, RoomID = ?,"
                                  " Priority = ?, PriorityText = ?"
                                  " WHERE ChargeID = (SELECT MAX(ChargeID) FROM RADIOLOGY..tbRadioCharge"
                                  " WHERE RefNum = ? AND ItemID = ? AND RevenueID = ?)"),
                   {hospNum, doctorId, room, priority, priorityText, slip, code, dept});
        if (changed == 1)
            return {};
    }
    const Result item = d.query(QStringLiteral("SELECT ItemName FROM BUILD_FILE..tbInvItem WHERE ItemID = ?"), {code});
    const QString description = item.empty() ? code : item.first().text(QStringLiteral("ItemName"));
    d.exec(kInsertCharge, {slip, section, dept, patientTypeOf(idNum), idNum, hospNum, code, description, quantity,
                           amount, doctorId, room, QVariant(), priority, priorityText, user, d.serverNow()});
    return {};
}

// Hospital number, visit number, item, section revenue id, ward request
// number (any waiting request of the item when not given). Marks the ward
// request processed, so that it leaves the pending queue.
Result inNurseUpdate(Database& d, const ProcArgs& a)
{
    const QDateTime now = d.serverNow();
    const QString request = a.text(4).trimmed();
    QString where = QStringLiteral("IDNum = ? AND ItemID = ? AND RevenueID = ? AND ProcessDate IS NULL"
                                   " AND COALESCE(RECORDSTATUS, '') <> 'R'");
    QVariantList args{now, a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed()};
    if (!request.isEmpty()) {
        where += QStringLiteral(" AND RequestNum = ?");
        args << request;
    }
    d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ProcessDate = ? WHERE ") + where, args);
    return {};
}

// Section revenue id, file number, hospital number, last, first and middle
// name: the patient's film-folder number in the section.
Result fileNumUpdate(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const QString fileNum = a.text(1).trimmed();
    const QString hospNum = a.text(2).trimmed();
    if (section.isEmpty() || fileNum.isEmpty() || hospNum.isEmpty())
        throw db::DbError(QStringLiteral("A file number needs its section, the number and the hospital number."));
    const QVariantList names{a.text(3).trimmed(), a.text(4).trimmed(), a.text(5).trimmed()};
    const int changed = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioFileNum SET FileNum = ?, LastName = ?,"
                                              " FirstName = ?, MiddleName = ? WHERE RevenueID = ? AND HospNum = ?"),
                               QVariantList{fileNum} + names + QVariantList{section, hospNum});
    if (changed == 0)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName,"
                              " FirstName, MiddleName) VALUES (?, ?, ?, ?, ?, ?)"),
               QVariantList{section, hospNum, fileNum} + names);
    return {};
}

// Section revenue id: its file-number series (FileNoPrefix, FileNumber);
// with "1" as the second value, the series moves on by one.
Result fileNoSetup(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    if (a.text(1).trimmed() == u"1") {
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioFileNoSetup SET FileNumber = FileNumber + 1"
                              " WHERE RevenueID = ?"),
               {section});
        return {};
    }
    return d.query(QStringLiteral("SELECT FileNoPrefix, FileNumber FROM RADIOLOGY..tbRadioFileNoSetup"
                                  " WHERE RevenueID = ?"),
                   {section});
}

// Mode, visit number, reason for the imaging request, surgical history.
// Mode "0" answers the visit's brief history; mode "1" keeps the reason and
// the surgical history given, leaving a stored value where the text given is
// empty.
Result briefHistory(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString idNum = a.text(1).trimmed();
    if (mode == u"0")
        return d.query(QStringLiteral("SELECT ChiefComplaint, AdmDiagnosis, ImagingReason, SurgicalReason"
                                      " FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = ?"),
                       {idNum});
    if (mode != u"1")
        throw db::DbError(QStringLiteral("RADIOLOGY..Radio_BriefHistory: mode '%1' is not available").arg(mode));
    if (idNum.isEmpty())
        return {};
    const QString reason = a.text(2).trimmed();
    const QString surgical = a.text(3).trimmed();
    const QDateTime now = d.serverNow();
    QString set = QStringLiteral("UpdatedAt = ?");
    QVariantList args{now};
    if (!reason.isEmpty()) {
        set += QStringLiteral(", ImagingReason = ?");
        args << reason;
    }
    if (!surgical.isEmpty()) {
        set += QStringLiteral(", SurgicalReason = ?");
        args << surgical;
    }
    const int changed = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioBriefHistory SET %1 WHERE IdNum = ?").arg(set),
                               args + QVariantList{idNum});
    if (changed == 0 && (!reason.isEmpty() || !surgical.isEmpty()))
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ImagingReason, SurgicalReason,"
                              " UpdatedAt) VALUES (?, ?, ?, ?)"),
               {idNum, orNull(reason), orNull(surgical), now});
    return {};
}

// Section revenue id, item, visit number, user: revokes the visit's waiting
// ward request of the item.
Result revokedStatusNurse(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R', Revoke_UserID = ?"
                          " WHERE RevenueID = ? AND ItemID = ? AND IDNum = ? AND ProcessDate IS NULL"
                          " AND COALESCE(RECORDSTATUS, '') <> 'R'"),
           {a.text(3).trimmed(), a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed()});
    return {};
}

// --- Requests loaded into an entry grid --------------------------------------

// The columns of a loaded line, in the order of the entry grid's columns 1
// to 40, then the values the form reads by name.
const QStringList& gridColumns()
{
    static const QStringList columns = [] {
        QStringList c = {"Dept",           "Code",      "Exam",    "Price",        "Quantity",     "Amount",
                         "Classification", "EnterFilm", "CanEdit", "RegularPrice", "PortablePrice"};
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Film%1").arg(i);
        c << "FixRate"
          << "Location"
          << "InventoryCode"
          << "HighestMarkUp"
          << "BeyondHoursMarkUp"
          << "CompanyMarkUp"
          << "StatMarkUp"
          << "ERMarkUp"
          << "HolidayMarkUp"
          << "MarkUpFlag"
          << "Hidden29"
          << "NurseRequestRef"
          << "Hidden31"
          << "Hidden32"
          << "Hidden33"
          << "ReaderCode"
          << "ReaderName"
          << "ReaderFee"
          << "PFCode"
          << "PFName"
          << "PFFee"
          << "Stat"
          << "RequestNum"
          << "DoctorID"
          << "DoctorName"
          << "isportable";
        return c;
    }();
    return columns;
}

// What a waiting request names: its key, the visit, the section and item,
// whether it is STAT and portable.
struct Waiting {
    QString requestNum, idNum, revenueId, itemId;
    bool stat = false;
    bool portable = false;
};

// One grid line of a waiting request: the exam from its section's master,
// priced at the rate of the room class of the admission's room.
QVariantList gridLine(Database& d, const Waiting& w, const QString& rateLetter, const QString& doctorId,
                      const QString& doctorName)
{
    QString exam = w.itemId, classification = QStringLiteral("A");
    QVariant price;
    bool fixed = true;
    if (const SectionTables* s = sectionOfRevenue(d, w.revenueId)) {
        QString sql = QStringLiteral("SELECT Exam, Classification, FixRate, RateA, RateB, RateC, RateD, RateE, RateF,"
                                     " RateG FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(s->examTable), QLatin1String(s->examIdColumn));
        QVariantList args{w.itemId};
        if (s->billingList) {
            sql += QStringLiteral(" AND RevenueID = ?");
            args << w.revenueId;
        }
        const Result r = d.query(sql, args);
        if (!r.empty()) {
            const db::Row& m = r.first();
            exam = m.text(QStringLiteral("Exam"));
            if (!m.text(QStringLiteral("Classification")).trimmed().isEmpty())
                classification = m.text(QStringLiteral("Classification")).trimmed();
            fixed = m.text(QStringLiteral("FixRate")).trimmed() != u"N";
            const QString letter = rateLetter.trimmed().toUpper();
            if (letter.size() == 1 && QStringLiteral("ABCDEFG").contains(letter))
                price = m.value(QStringLiteral("Rate") + letter);
        }
    }
    const QString priceText = Money::fromDouble(price.toDouble()).toString();
    QVariantList line = {w.revenueId,
                         w.itemId,
                         exam,
                         priceText,
                         QStringLiteral("1"),
                         priceText,
                         classification,
                         QString(),
                         fixed ? QStringLiteral("Y") : QStringLiteral("N"),
                         priceText,
                         QStringLiteral("0.00")};
    for (int i = 0; i < 7; ++i)
        line << QString();
    line << (fixed ? QStringLiteral("True") : QStringLiteral("False")) << QString() << QString();
    for (int i = 0; i < 6; ++i)
        line << QStringLiteral("0.00");
    line << (w.stat ? QStringLiteral("Y") : QString()) << QString() << w.requestNum << QString() << QString()
         << QString();
    line << QString() << QString() << QStringLiteral("0.00") << QString() << QString() << QStringLiteral("0.00");
    line << (w.stat ? QStringLiteral("Stat") : QStringLiteral("Routine"));
    line << w.requestNum << doctorId << doctorName << (w.portable ? 1 : 0);
    return line;
}

Result gridOf(Database& d, const QString& idNum, const std::vector<Waiting>& waiting)
{
    const Result adm = d.query(QStringLiteral("SELECT p.AttendingDr, r.RoomClassID, doc.LastName, doc.FirstName"
                                              " FROM PATIENT_DATA..tbPatient p"
                                              " LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = p.RoomID"
                                              " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = p.AttendingDr"
                                              " WHERE p.IdNum = ?"),
                               {idNum});
    QString letter, doctorId, doctorName;
    if (!adm.empty()) {
        const db::Row& r = adm.first();
        letter = r.text(QStringLiteral("RoomClassID"));
        doctorId = r.text(QStringLiteral("AttendingDr"));
        if (!r.text(QStringLiteral("LastName")).isEmpty())
            doctorName =
                r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + r.text(QStringLiteral("FirstName"));
    }
    std::vector<QVariantList> rows;
    for (const Waiting& w : waiting)
        rows.push_back(gridLine(d, w, letter, doctorId, doctorName));
    return Result::make(gridColumns(), rows);
}

// The seven section revenue ids of the department.
QStringList sectionRevenueIds(Database& d)
{
    QStringList ids;
    for (const auto& s : kSectionRequests) {
        const QString id = revenueIdOfColumn(d, s.revenueColumn);
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

std::vector<Waiting> waitingWard(Database& d, const QString& idNum, const QStringList& revenueIds,
                                 const QString& itemId)
{
    std::vector<Waiting> out;
    if (revenueIds.isEmpty())
        return out;
    QString sql = QStringLiteral("SELECT RequestNum, IDNum, RevenueID, ItemID, Stat, isPortable"
                                 " FROM STATION..tbNurseCommunicationFile WHERE IDNum = ? AND ProcessDate IS NULL"
                                 " AND COALESCE(RECORDSTATUS, '') <> 'R' AND RevenueID IN (%1)")
                      .arg(QStringList(revenueIds.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QVariantList args{idNum};
    for (const QString& id : revenueIds)
        args << id;
    if (!itemId.isEmpty()) {
        sql += QStringLiteral(" AND ItemID = ?");
        args << itemId;
    }
    sql += QStringLiteral(" ORDER BY RequestDate, CommID");
    for (const db::Row& r : d.query(sql, args))
        out.push_back({r.text(QStringLiteral("RequestNum")), r.text(QStringLiteral("IDNum")),
                       r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("ItemID")),
                       r.text(QStringLiteral("Stat")).trimmed() == u"Y", r.flag(QStringLiteral("isPortable"))});
    return out;
}

// Section number, admission number, the request's revenue id[, item]: the
// admission's waiting ward requests of that revenue id.
Result nurseRequestByIdNum(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(1).trimmed();
    return gridOf(d, idNum, waitingWard(d, idNum, {a.text(2).trimmed()}, a.text(3).trimmed()));
}

// Admission number: its waiting ward requests of every section.
Result nurseRequestByIdNumAllSecs(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    return gridOf(d, idNum, waitingWard(d, idNum, sectionRevenueIds(d), QString()));
}

std::vector<Waiting> waitingSchedule(Database& d, const QString& idNum, const QStringList& revenueIds)
{
    std::vector<Waiting> out;
    if (revenueIds.isEmpty())
        return out;
    const QString sql = QStringLiteral("SELECT Sequencenum, IDNum, RevenueID, ItemID FROM RADIOLOGY..tbRadioSchedule"
                                       " WHERE IDNum = ? AND COALESCE(Status, '') <> 'X' AND RevenueID IN (%1)"
                                       " ORDER BY SchedDate, Sequencenum")
                            .arg(QStringList(revenueIds.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QVariantList args{idNum};
    for (const QString& id : revenueIds)
        args << id;
    for (const db::Row& r : d.query(sql, args))
        out.push_back({r.text(QStringLiteral("Sequencenum")), r.text(QStringLiteral("IDNum")),
                       r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("ItemID"))});
    return out;
}

// Admission number, the request's revenue id: the admission's scheduled
// exams of that revenue id that no request was entered for yet.
Result schedRequestByIdNum(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    return gridOf(d, idNum, waitingSchedule(d, idNum, {a.text(1).trimmed()}));
}

Result schedRequestByIdNumAllSecs(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    return gridOf(d, idNum, waitingSchedule(d, idNum, sectionRevenueIds(d)));
}

} // namespace

void registerChargeProcedures()
{
    // What a request save writes for its lines: new rows under its own
    // numbers (the request number drawn, the slip drawn by the save), a
    // fee's line found by that slip, and ward requests marked in one update.
    // No read of another workstation's rows decides a write, so a save made
    // of these alone may run beside other such saves.
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveInCharge", saveInCharge);
    Procedures::addRowLocked("RADIOLOGY..spRadio_DoctorCharge", doctorCharge);
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveRequestOnly", saveRequestOnly);
    Procedures::addRowLocked("RADIOLOGY..spRadio_InNurseUpdate", inNurseUpdate);
    Procedures::add("RADIOLOGY..spRadio_FileNumUpdate", fileNumUpdate);
    Procedures::add("Radiology..Sp_RadioFileNoSetup", fileNoSetup);
    Procedures::add("RADIOLOGY..Radio_BriefHistory", briefHistory);
    Procedures::add("Radiology..spRadio_RevokedStatusNurse", revokedStatusNurse);
    Procedures::add("RADIOLOGY..spRadio_NurseRequestByIdNum", nurseRequestByIdNum);
    Procedures::add("RADIOLOGY..spRadio_NurseRequestByIdNum_AllSecs", nurseRequestByIdNumAllSecs);
    Procedures::add("RADIOLOGY..spRadio_SchedRequestByIdNum", schedRequestByIdNum);
    Procedures::add("RADIOLOGY..spRadio_SchedRequestByIdNum_AllSecs", schedRequestByIdNumAllSecs);
}

} // namespace talvir::server
