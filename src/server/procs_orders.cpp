#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/furtherneed.h"
#include "server/logbook.h"
#include "server/quantityargs.h"
#include "server/schema.h"
#include "server/searchtext.h"

// The nursing station's side of the orders filed from radiology: the log
// book's rows, the patient's transplant and dialysis state, the laboratory
// exams' specimens; and the code searches of the pharmacy's dosages and of
// the laboratory's exams.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// A number of the row as the forms write it: a plain decimal text
// (readDecimalText). Anything else, an exponent, "nan", "inf" or the empty
// text among them, fails the row rather than storing a guess.
double plainNumber(const ProcArgs& a, int i, const char* what)
{
    const auto read = readDecimalText(a.text(i));
    if (!read)
        throw db::DbError(QStringLiteral("The %1 \"%2\" of a log-book row is not a number.")
                              .arg(QLatin1String(what), a.text(i)));
    const double n = (QString(read->whole.isEmpty() ? QStringLiteral("0") : read->whole) + u'.' + read->places +
                      u'0')
                         .toDouble();
    return read->negative ? -n : n;
}

// The largest quantity of a pharmacy or central-supply row: the forms' item
// grids take three characters in their quantity cell.
constexpr double kLargestSupplyQuantity = 999;

// A row's quantity: a number above 0 and no more than its grid takes (a
// laboratory exam's largest quantity, else kLargestSupplyQuantity).
double quantityOf(const ProcArgs& a, int i, double largest)
{
    const double n = plainNumber(a, i, "quantity");
    if (n <= 0 || n > largest)
        throw db::DbError(QStringLiteral("The quantity \"%1\" of a log-book row is not one above 0 and up to %2.")
                              .arg(a.text(i))
                              .arg(largest));
    return n;
}

// A row's amount, read as every charge's (chargeAmountArgument: exact to the
// cent, "350.001" refused rather than stored as 350.001 by one backend and 350
// by the other, from 0 to the largest a charge holds), named by the row's
// item. A row names its amount: a blank one is refused, not read as 0.
double amountOf(const ProcArgs& a, int i, const QString& item)
{
    if (a.text(i).trimmed().isEmpty())
        throw db::RefusalError(QStringLiteral("The amount of %1 is missing: nothing was written.").arg(item.trimmed()));
    return chargeAmountArgument(a.text(i), QStringLiteral("amount"), item).toDouble();
}

// One ordered item: 22 values from the pharmacy and central-supply forms,
// 24 from the laboratory form, by position:
//   1 hospital number, 2 admission or out-patient number, 3 patient kind
//   ("I"/"O"), 4 item or exam code, 5 amount, 6 quantity, 7 dosage code,
//   8 section ("PH"/"CS", a laboratory exam's own section), 9 request date
//   and time, 10 ordering department ("PH", "CS", "LB"), 11 attending
//   doctor, 12 (blank), 13 requested by, 14 remarks, 15 item description,
//   16 requesting section, 17 stat ("Y"/"N"), 18 flag, 19 specimen,
//   20 AM pick-up ("1"/"0"), 21 portable machine ("1"/"0"), 22 (blank; a
//   number from the pharmacy forms), 23 requesting doctor's name, 24 number.
Result appendNurseLogBook(Database& d, const ProcArgs& a)
{
    if (a.size() != 22 && a.size() != 24)
        throw db::DbError(QStringLiteral("The log book takes 22 or 24 values; %1 were given.").arg(a.size()));
    // The writer serves both order screens; a row is the screen's of its
    // ordering department: central supply's "CSR Request" (27), the
    // pharmacy's and the laboratory's "Pharmacy Request" (26).
    judgeFurther(d, QStringLiteral("STATION..Nurse_AppendNurseLogBook"),
                 Need::right(a.text(9).trimmed().compare(QLatin1String("CS"), Qt::CaseInsensitive) == 0 ? 27 : 26), a);
    const QVariant when = a.value(8);
    const QDateTime requested = when.metaType().id() == QMetaType::QDateTime
                                    ? when.toDateTime()
                                    : QDateTime::fromString(when.toString(), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    if (!requested.isValid())
        throw db::DbError(QStringLiteral("The request time \"%1\" of a log-book row is not a date.").arg(when.toString()));
    const QVariantList v{a.text(0).trimmed(),
                         a.text(1).trimmed(),
                         a.text(2),
                         a.text(3).trimmed(),
                         amountOf(a, 4, a.text(14).trimmed().isEmpty() ? a.text(3) : a.text(14)),
                         quantityOf(a, 5,
                                    a.size() == 22 ? kLargestSupplyQuantity
                                                   : labExamLargestQuantity(d, a.text(3).trimmed())),
                         a.text(6).trimmed(),
                         a.text(7).trimmed(),
                         requested,
                         a.text(9).trimmed(),
                         a.text(10).trimmed(),
                         a.text(11),
                         a.text(12).trimmed(),
                         a.text(13),
                         a.text(14),
                         a.text(15).trimmed(),
                         a.text(16),
                         a.text(17),
                         a.text(18).trimmed(),
                         a.text(19),
                         a.text(20),
                         a.text(21),
                         a.size() == 24 ? a.text(22) : QString(),
                         a.size() == 24 ? QVariant(a.value(23).toInt()) : QVariant()};
    d.exec(QStringLiteral(
               "INSERT INTO STATION..tbNurseLogBook (HospNum, IdNum, PatientType, ItemID, Amount, Quantity, DosageID,"
               " SectionID, RequestDate, RevenueID, AttendingDr, Pos12, UserID, Remarks, ItemDescription,"
               " RequestingSection, Stat, OrderFlag, SpecimenID, AMPickUp, Portable, Pos22, RequestingDoctor, Pos24)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           v);
    return {};
}

} // namespace

double labExamLargestQuantity(Database& d, const QString& labExamId)
{
    const Result r =
        d.query(QStringLiteral("SELECT CASE WHEN COALESCE(Isprocedure, 0) = 1 AND COALESCE(Openquantity, 0) = 1"
                               " THEN MaxQty ELSE 1 END AS MaxQty FROM BUILD_FILE..tbCoLabExam WHERE LabexamID = ?"),
                {labExamId});
    return r.empty() ? 1 : r.first().toDouble(QStringLiteral("MaxQty"));
}

namespace {

// Admission or out-patient number, transplant id, dialysis id, patient kind:
// the patient's state as the laboratory order records it.
Result updateOtherInfo(Database& d, const ProcArgs& a)
{
    const QString id = a.text(0).trimmed();
    if (id.isEmpty())
        throw db::DbError(QStringLiteral("No patient was given for the transplant and dialysis state."));
    const QVariantList values{a.text(1).trimmed(), a.text(2).trimmed(), id};
    if (d.exec(QStringLiteral("UPDATE PATIENT_DATA..tbPatient2 SET transplantID = ?, dialysisID = ? WHERE IdNum = ?"),
               values) == 0)
        d.exec(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (transplantID, dialysisID, IdNum) VALUES (?, ?, ?)"),
               values);
    return {};
}

// A laboratory exam's specimens: Code, Description.
Result labExamSpecimens(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT s.Code, s.Description FROM LABORATORY..tbLabExamSpecimen e"
                                  " JOIN LABORATORY..tbLabSpecimen s ON s.Code = e.Code WHERE e.LabexamID = ?"
                                  " ORDER BY s.Description, s.Code"),
                   {a.text(0).trimmed()});
}

// A code search over one master: mode "1" the record of exactly this code,
// "2" how many codes or names start with the text, "0" the page the pick
// list shows (name, then code).
Result searchMaster(Database& d, const ProcArgs& a, const QString& table, const QString& code, const QString& name,
                    const QString& exact)
{
    const QString mode = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    if (mode == QLatin1String("1"))
        return d.query(exact, {text});
    const Condition found = nameOrCodeStarts(name, code, text);
    if (mode == QLatin1String("2"))
        return countResult(
            d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 m WHERE %2").arg(table, found.sql), found.params)
                .toLongLong());
    if (mode == QLatin1String("0"))
        return d.query(QStringLiteral("SELECT m.%1, m.%2 FROM %3 m WHERE %4 ORDER BY m.%1, m.%2 LIMIT ?")
                           .arg(name, code, table, found.sql),
                       found.params + QVariantList{a.rowsWanted()});
    throw db::DbError(QStringLiteral("Unknown search mode of the %1 search").arg(table));
}

Result searchDosages(Database& d, const ProcArgs& a)
{
    return searchMaster(d, a, QStringLiteral("INVENTORY..tbInvDosage"), QStringLiteral("DosageID"),
                        QStringLiteral("Description"),
                        QStringLiteral("SELECT m.DosageID AS ResultCode, m.Description, COALESCE(m.Frequency, '')"
                                       " AS Frequency FROM INVENTORY..tbInvDosage m WHERE m.DosageID = ?"));
}

// An exam with its laboratory section and its rates; an exam without a rate
// row comes with none.
Result searchLabExams(Database& d, const ProcArgs& a)
{
    return searchMaster(d, a, QStringLiteral("BUILD_FILE..tbCoLabExam"), QStringLiteral("LabexamID"),
                        QStringLiteral("LabExam"),
                        QStringLiteral("SELECT m.LabexamID AS ResultCode, m.LabExam, r.LabSectionID, r.RateA, r.RateB,"
                                       " r.RateC, r.RateD, r.RateE, r.RateF FROM BUILD_FILE..tbCoLabExam m"
                                       " LEFT JOIN LABORATORY..tbLabExamRate r ON r.LabexamID = m.LabexamID"
                                       " WHERE m.LabexamID = ?"));
}

} // namespace

void registerOrdersProcedures()
{
    // New rows of the save's own and one-statement updates of the rows they name.
    // The pharmacy's and the laboratory's orders ("Pharmacy Request") and
    // central supply's ("CSR Request"). The requesting user is the logged-in
    // user, or the administrator who approved the order where the section
    // asks.
    Procedures::addRowLocked("STATION..Nurse_AppendNurseLogBook", Need::anyRight({26, 27}).approvedAt(12),
                             appendNurseLogBook);
    Procedures::addRowLocked("STATION..sp_Nurse_Update_OtherInfo", Need::right(26), updateOtherInfo);
    Procedures::add("STATION..sp_Nurse_GetLabExam_Specimen", Need::reads(), labExamSpecimens);
    Procedures::add("INVENTORY..spSearch_Dosages", Need::reads(), searchDosages);
    Procedures::add("LABORATORY..spSearch_LabExams", Need::reads(), searchLabExams);
}

void registerOrders()
{
    registerOrdersSchema();
    registerOrdersProcedures();
}

} // namespace talvir::server
