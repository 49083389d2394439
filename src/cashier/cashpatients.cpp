/*
 * Reads the cashier's paid lines and patients through stored procedures and turns them into the
 * text that the listing grid and request entry take. Amounts pass through storedAmountText both
 * for display and before pricing, so an unusable one becomes a marker in a list but stops
 * paidItems with an exception. A walk-in row or a search record becomes a CashPatient, which
 * cashRequestFill turns into control values. The paid items go separately through
 * cashItemsHandOver, which derives the receipt number and the flags. The functions keep no state
 * between calls.
 */
#include "cashier/cashpatients.h"
#include "common/civilstatus.h"
#include "platform/base/money.h"
#include "platform/base/text.h"
#include "platform/base/townandprovince.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "requests/decimal.h"
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace talvir::cashier {

namespace {
constexpr QLatin1String kCashList("RADIOLOGY..spRadio_CashList2");
constexpr QLatin1String kCashPatient("RADIOLOGY..spRadio_CashPatient");
constexpr QLatin1String kListOutExams("RADIOLOGY..spRadio_ListOutExams");
} // namespace

db::Result cashListRows(db::Database& d, const QString& sectionNumber, const QString& searchText)
{
    return d.call(kCashList, {sectionNumber, searchText.trimmed()});
}

QString listCell(const QVariant& value, const QString& field)
{
    // A Null leaves the cell blank whatever the field. The test has to come before the amount
    // branch, because storedAmountText would show a Null amount as 0.00.
    if (value.isNull())
        return QString();
    if (field.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
        return storedAmountText(value);
    // The suffix match takes in fields such as BirthDate as well as a plain Date. A date without a
    // time gets midnight, and any other type is parsed from its text.
    if (field.endsWith(QLatin1String("Date"), Qt::CaseInsensitive)) {
        const QDateTime at = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                             : value.typeId() == QMetaType::QDate   ? QDateTime(value.toDate(), QTime(0, 0))
                                                                    : text::parseDate(value.toString());
        // Date text that cannot be parsed is shown as stored, so the clerk still sees what the row
        // holds.
        return at.isValid() ? at.date().toString(QStringLiteral("MM/dd/yyyy")) : value.toString();
    }
    if (field.compare(QLatin1String("CivilStatus"), Qt::CaseInsensitive) == 0) {
        // A code without a caption falls back to the stored text, in the same way.
        const auto index = civilStatusIndex(value.toString());
        return index ? civilStatusCaption(*index) : value.toString();
    }
    return value.toString();
}

QString storedAmountText(const QVariant& value)
{
    if (value.isNull())
        return Money().toString();
    std::optional<Money> m;
    if (value.typeId() == QMetaType::QString) {
        // Text from a driver: read as every money text is; a blank one is no
        // amount (the reader takes it for 0.00 where a box is left empty).
        const QString text = value.toString();
        // Blank text leaves m empty even when the reader accepts it. The number conversion below
        // then fails on it too, so it ends as kUnreadableAmount and not as 0.00.
        bool ok = false;
        const Money read = Money::fromText(text, &ok);
        if (ok && !text.trimmed().isEmpty())
            m = read;
    }
    if (!m) {
        // Reached by numeric values and by text the money reader did not take.
        bool isNumber = false;
        const double d = value.toDouble(&isNumber);
        if (!isNumber)
            return kUnreadableAmount;
        // The overflow is caught here so that one oversized amount marks its own row instead of
        // ending the whole listing.
        try {
            m = Money::fromDouble(d);
        } catch (const std::overflow_error&) {
            return kUnreadableAmount;
        }
    }
    // What the pricing cannot compute with is no amount the lists can enter.
    if (m->cents() > Money::kLargestTextCents || m->cents() < -Money::kLargestTextCents)
        return kUnreadableAmount;
    return m->toString();
}

QString searchNameOf(const QString& patientName)
{
    // The comma is looked for first so that a last name of several words stays whole: "DELA CRUZ,
    // ANA" gives "DELA CRUZ", while "DELA CRUZ ANA" without a comma gives only "DELA". A name that
    // starts with a comma or a blank gives an empty text.
    const int comma = int(patientName.indexOf(u','));
    if (comma >= 0)
        return patientName.left(comma);
    const int blank = int(patientName.indexOf(u' '));
    return blank >= 0 ? patientName.left(blank) : patientName;
}

db::Result walkInsNamed(db::Database& d, const QString& typedName)
{
    // The name is bound exactly as typed; unlike cashListRows, nothing is trimmed here.
    return d.call(kCashPatient, {typedName});
}

std::vector<PaidItem> paidItems(db::Database& d, const QString& assessmentNumber, const QString& sectionNumber)
{
    // An unreadable amount throws out of the loop and discards the lines gathered so far, so the
    // caller gets the complete list or none.
    std::vector<PaidItem> out;
    for (const db::Row& r : d.call(kListOutExams, {assessmentNumber.trimmed(), sectionNumber})) {
        const qint64 quantity = r.toLongLong(QStringLiteral("Quantity"));
        const QString paid = storedAmountText(r.value(QStringLiteral("Amount")));
        if (paid == kUnreadableAmount)
            throw db::RefusalError(
                QStringLiteral("The amount paid for %1 %2 (receipt %3) cannot be read as a sum of money; the line "
                               "cannot be entered until it is corrected.")
                    .arg(r.text(QStringLiteral("Code")).trimmed(), r.text(QStringLiteral("Description")).trimmed(),
                         r.text(QStringLiteral("ORNumber")).trimmed()));
        const pricing::Decimal amount = pricing::valueOfText(paid);
        // The stored amount covers the whole line, so the price is divided out: 300.00 for 3
        // pieces gives 100.00. A quantity of zero or less divides by 1, which avoids a division by
        // zero and makes the price equal the amount, while the quantity itself is passed on as
        // stored.
        out.push_back({r.text(QStringLiteral("Code")), r.text(QStringLiteral("Description")),
                       pricing::amountText(amount / pricing::Decimal::fromInt(std::max<qint64>(1, quantity))),
                       QString::number(quantity), pricing::amountText(amount), r.text(QStringLiteral("ORNumber")),
                       r.text(QStringLiteral("RevenueID")).trimmed(), r.text(QStringLiteral("DoctorID")).trimmed(),
                       r.text(QStringLiteral("DoctorName")).trimmed(), r.text(QStringLiteral("Reason")).trimmed(),
                       r.text(QStringLiteral("Surgical")).trimmed()});
    }
    return out;
}

CashPatient walkInPatient(const db::Row& row)
{
    CashPatient c;
    OutPatient& p = c.patient;
    // Columns are read by position from 0, one less than the numbering in the header. A change in
    // the procedure's column order would put values into the wrong fields without an error.
    p.HospitalNumber = row.at(0).toString();
    p.Idnumber = row.at(1).toString();
    p.LastName = row.at(2).toString();
    p.FirstName = row.at(3).toString();
    p.MiddleName = row.at(4).toString();
    p.HouseStreet = row.at(5).toString();
    p.Barangay = row.at(6).toString();
    p.Town = row.at(7).toString();
    const QDateTime birth = row.at(8).toDateTime();
    p.BirthDate = birth.isValid() ? birth.date().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    p.Age = row.at(9).toString();
    p.CivilStatus = row.at(10).toString();
    p.Sex = row.at(11).toString();
    p.Province = row.at(12).toString();
    return c;
}

CashPatient searchedPatient(const QVariantMap& record)
{
    // A key absent from the record reads as an empty text, so a record without a room or doctor
    // needs no special case.
    const auto t = [&record](const char* k) { return record.value(QString::fromLatin1(k)).toString(); };
    return {OutPatient::fromValues(record), t("RoomID"), t("AttendingDr"), t("AttendingDrID")};
}

QVariantMap cashRequestFill(const CashPatient& c, CashPatientKind kind, const AccountInfo& account)
{
    QVariantMap f = outPatientFill(c.patient, account, false, QString());
    // The cash request keeps what request entry's load put into the file
    // number and the doctor, and the town of a walk-in without an address
    // stays empty.
    f.remove(QStringLiteral("txtFileNumber.text"));
    f.remove(QStringLiteral("txtDoctor.text"));
    // Only a patient without a province gets the town and address set here; otherwise what
    // outPatientFill supplied stands.
    if (c.patient.Province.isEmpty()) {
        f.insert(QStringLiteral("txtTown.text"), c.patient.Town);
        f.insert(QStringLiteral("txtAddress.text"), addressLine(c.patient.HouseStreet, c.patient.Barangay, c.patient.Town));
    }
    // This has to follow the removal of the doctor's box above, because an in-patient puts the
    // attending doctor back into it.
    if (kind == CashPatientKind::InPatient) {
        f.insert(QStringLiteral("lblRequestCaption.text"), QStringLiteral("In-Patient Cash Request Entry"));
        f.insert(QStringLiteral("txtRoomNo.text"), c.roomId);
        f.insert(QStringLiteral("txtDoctor.text"), c.attendingDr);
        f.insert(QStringLiteral("txtDoctorID.text"), c.attendingDrId);
    }
    return f;
}

CashItemsHandOver cashItemsHandOver(const QString& assessmentNumber, const std::vector<PaidItem>& items,
                                    CashPatientKind kind)
{
    CashItemsHandOver h;
    // The first item's receipt stands for the whole hand-over. If that receipt is blank, the
    // number stays blank; the assessment number steps in only for an empty list.
    h.orNumber = items.empty() ? assessmentNumber.trimmed() : items.front().orNumber.trimmed();
    if (kind == CashPatientKind::OutPatient) {
        h.setFlags = !items.empty();
        h.cashRequest = !items.empty();
    } else {
        h.setFlags = true;
        h.cashRequest = true;
    }
    return h;
}

} // namespace talvir::cashier
