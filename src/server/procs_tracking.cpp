#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchpatients.h"
#include "server/sectiontables.h"

// The procedures of following requests after entry: the clinical details of a
// request form, the out-patient department's requests waiting for their
// form, and the file numbers a section has issued. Every value is bound.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Result;

namespace {

// A list shows at most this many rows; the clerk narrows it by a search.
constexpr qint64 kListPage = 200;

QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Request number, hospital number, contrast media, creatinine, EKG monitor,
// pulse oximeter, particular attention, relevant data, precaution, contact
// number, user. The details are kept per request (the status board's row and
// the out-patient department's request alike): the latest save shows.
Result requestFormDiag(Database& d, const ProcArgs& a)
{
    const QString requestNum = a.text(0).trimmed();
    const QString hospNum = a.text(1).trimmed();
    if (requestNum.isEmpty() || hospNum.isEmpty())
        throw Failure(QStringLiteral("The clinical details need the request and its patient."));
    QVariantList v{requestNum, hospNum};
    for (int i = 2; i <= 9; ++i)
        v << a.text(i);
    v << orNull(a.text(10).trimmed()) << d.serverNow();
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioRequestFormDiag (RequestNum, HospNum, ContrastMedia,"
                          " Creatinine, EKGMonitor, PulseOximeter, ParticularAttention, RelevantData, Precaution,"
                          " ContactNum, UpdatedBy, UpdatedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                          " ON CONFLICT (RequestNum) DO UPDATE SET HospNum = excluded.HospNum,"
                          " ContrastMedia = excluded.ContrastMedia, Creatinine = excluded.Creatinine,"
                          " EKGMonitor = excluded.EKGMonitor, PulseOximeter = excluded.PulseOximeter,"
                          " ParticularAttention = excluded.ParticularAttention, RelevantData = excluded.RelevantData,"
                          " Precaution = excluded.Precaution, ContactNum = excluded.ContactNum,"
                          " UpdatedBy = excluded.UpdatedBy, UpdatedAt = excluded.UpdatedAt"),
           v);
    return {};
}

// Section revenue id, reference number, item, reason: why the request item
// has no result, on the section's own request row. Saved answers 0 when the
// section or the item is not found.
Result saveCancelReason(Database& d, const ProcArgs& a)
{
    const SectionTables* s = sectionOfRevenue(d, a.text(0).trimmed());
    // The table's name comes from the fixed section table, never from input.
    const int saved = s ? d.exec(QStringLiteral("UPDATE %1 SET CancelReason = ? WHERE RefNum = ? AND Code = ?")
                                     .arg(QLatin1String(s->requestTable)),
                                 {a.text(3), a.text(1).trimmed(), a.text(2).trimmed()})
                        : 0;
    return Result::make({QStringLiteral("Saved")}, {{saved}});
}

// User, visit number, request number: the out-patient request's form was
// printed. Printed answers 0 when no such request waits.
Result markOpdRequestPrinted(Database& d, const ProcArgs& a)
{
    const int printed = d.exec(QStringLiteral("UPDATE PATIENT_DATA..tbOPDCommunicationFile SET Printed = 'Y',"
                                              " PrintedBy = ?, PrintedDate = ? WHERE IdNum = ? AND RequestNum = ?"),
                               {a.text(0), d.serverNow(), a.text(1).trimmed(), a.text(2).trimmed()});
    return Result::make({QStringLiteral("Printed")}, {{printed}});
}

// The columns of the out-patient request list, as the printing screen reads them.
constexpr QLatin1String kOpdColumns(
    "SELECT c.HospNum AS \"Hosp. No.\", c.IdNum AS \"Adm. No.\","
    " COALESCE(pm.LastName, '') || ', ' || COALESCE(pm.FirstName, '') || ' ' || COALESCE(pm.MiddleName, '')"
    " AS \"Patient Name\", c.RevenueID AS \"RevenueID\", c.ItemID AS \"Item Code\", c.Description AS \"Description\","
    " c.Quantity AS \"Quantity\", c.Amount AS \"Amount\", c.Printed AS \"Printed\", c.RequestNum AS \"Request Num\""
    " FROM PATIENT_DATA..tbOPDCommunicationFile c"
    " LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = c.HospNum");

// Search category ("0" the list, "1" last name, "2" admission number, "3"
// hospital number), section revenue id, search text. The list holds the
// requests still waiting for their form and those printed today (for a
// reprint); a search finds printed and waiting requests alike, a page at most.
Result opdRequestPrinting(Database& d, const ProcArgs& a)
{
    const QString category = a.text(0).trimmed();
    const QString revenueId = a.text(1).trimmed();
    const QString text = a.text(2).trimmed();
    const qint64 rows = listRows(a, kListPage);
    if (category == u"0" || category.isEmpty()) {
        const QDateTime today = d.serverNow().date().startOfDay();
        return d.query(QString(kOpdColumns) + QStringLiteral(" WHERE c.CommID IN ("
                                                             "SELECT CommID FROM PATIENT_DATA..tbOPDCommunicationFile"
                                                             " WHERE RevenueID = ? AND (Printed IS NULL OR Printed <> 'Y')"
                                                             " UNION ALL"
                                                             " SELECT CommID FROM PATIENT_DATA..tbOPDCommunicationFile"
                                                             " WHERE RevenueID = ? AND PrintedDate >= ?)"
                                                             " ORDER BY c.CommID LIMIT ?"),
                       {revenueId, revenueId, today, rows});
    }
    if (category == u"1") {
        const NameSearch n = nameSearch(text);
        QVariantList v = n.params;
        v << revenueId << rows;
        return d.query(QString(kOpdColumns) + QStringLiteral(" WHERE ") + n.sql +
                           QStringLiteral(" AND c.RevenueID = ? ORDER BY pm.LastName, pm.FirstName, c.CommID LIMIT ?"),
                       v);
    }
    const char* column = category == u"2" ? "c.IdNum" : category == u"3" ? "c.HospNum" : nullptr;
    if (!column)
        throw Failure(QStringLiteral("There is no search category \"%1\".").arg(category));
    const db::StartsWith number(text);
    QVariantList v = number.args();
    v << revenueId << rows;
    return d.query(QString(kOpdColumns) + QStringLiteral(" WHERE ") +
                       db::StartsWith::condition(QLatin1String(column)) +
                       QStringLiteral(" AND c.RevenueID = ? ORDER BY %1, c.CommID LIMIT ?").arg(QLatin1String(column)),
                   v);
}

// Section revenue id: the last file number the section's series gave. A
// series never counted (numbers given before it was set up) answers the
// highest number the section holds; no row when it holds none.
Result lastFileNum(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const Result r = d.query(QStringLiteral("SELECT FileNoPrefix, FileNumber FROM RADIOLOGY..tbRadioFileNoSetup"
                                            " WHERE RevenueID = ? AND FileNumber > 0"),
                             {section});
    if (r.empty()) {
        const QVariant highest =
            d.scalar(QStringLiteral("SELECT MAX(FileNum) FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = ?"), {section});
        if (highest.isNull() || highest.toString().trimmed().isEmpty())
            return Result::make({QStringLiteral("FileNum")}, {});
        return Result::make({QStringLiteral("FileNum")}, {{highest.toString().trimmed()}});
    }
    return Result::make({QStringLiteral("FileNum")},
                        {{r.first().text(QStringLiteral("FileNoPrefix")).trimmed() +
                          QString::number(r.first().toLongLong(QStringLiteral("FileNumber")))}});
}

// Section number, display type ("0" the latest numbers, "1" by number, "2"
// numbers starting as typed, "3" patients whose name starts as typed),
// search text: a page of the section's file numbers.
Result listFileNum(Database& d, const ProcArgs& a)
{
    const SectionTables* section = sectionOfNumber(a.text(0).trimmed());
    if (!section)
        throw Failure(QStringLiteral("There is no section \"%1\".").arg(a.text(0).trimmed()));
    const QString revenueId = revenueIdOfSection(d, *section);
    const QString display = a.text(1).trimmed();
    const QString text = a.text(2).trimmed();
    const qint64 rows = listRows(a, kListPage);
    const QString columns = QStringLiteral(
        "SELECT f.FileNum AS \"File Number\", f.HospNum AS \"Hospital #\","
        " COALESCE(pm.LastName, f.LastName, '') || ', ' || COALESCE(pm.FirstName, f.FirstName, '') || ' ' ||"
        " COALESCE(pm.MiddleName, f.MiddleName, '') AS \"Patient Name\"");
    const QString select =
        columns + QStringLiteral(" FROM RADIOLOGY..tbRadioFileNum f LEFT JOIN PATIENT_DATA..tbMaster pm"
                                 " ON pm.HospNum = f.HospNum");
    if (display == u"0" || display == u"1")
        return d.query(select + QStringLiteral(" WHERE f.RevenueID = ? ORDER BY f.FileNum %1 LIMIT ?")
                                    .arg(display == u"0" ? QLatin1String("DESC") : QLatin1String("ASC")),
                       {revenueId, rows});
    if (display == u"2") {
        const db::StartsWith number(text);
        QVariantList v{revenueId};
        v << number.args() << rows;
        return d.query(select + QStringLiteral(" WHERE f.RevenueID = ? AND ") +
                           db::StartsWith::condition(QStringLiteral("f.FileNum")) +
                           QStringLiteral(" ORDER BY f.FileNum LIMIT ?"),
                       v);
    }
    if (display == u"3") {
        const NameSearch n = nameSearch(text);
        QVariantList v = n.params;
        v << revenueId << rows;
        // The patients of the name first, in the order of the name index,
        // then each one's file number of the section: written as a CROSS
        // JOIN, which SQLite keeps in that order (without statistics it
        // would walk the section's file numbers and look up each patient).
        return d.query(columns +
                           QStringLiteral(" FROM PATIENT_DATA..tbMaster pm CROSS JOIN RADIOLOGY..tbRadioFileNum f"
                                          " WHERE f.HospNum = pm.HospNum AND ") +
                           n.sql +
                           QStringLiteral(" AND f.RevenueID = ? ORDER BY pm.LastName, pm.FirstName, f.FileNum LIMIT ?"),
                       v);
    }
    throw Failure(QStringLiteral("There is no display type \"%1\".").arg(display));
}

} // namespace

void registerTrackingProcedures()
{
    // The clinical details are kept from the request status board and from
    // the out-patient request printing, in the logged-in user's name.
    db::Procedures::add("RADIOLOGY..spRadio_RequestFormDiag", Need::anyRight({30, 37}).actorAt(10), requestFormDiag);
    db::Procedures::add("RADIOLOGY..spRadio_SaveCancelReason", Need::right(30), saveCancelReason);
    db::Procedures::add("RADIOLOGY..spRadio_OPDRequestPrinting", Need::reads(), opdRequestPrinting);
    // Printed by the logged-in user, or the approving administrator where
    // the section asks.
    db::Procedures::add("PATIENT_DATA..spRadio_MarkOPDRequestPrinted", Need::right(37).approvedAt(0),
                        markOpdRequestPrinted);
    db::Procedures::add("RADIOLOGY..spRadio_LastFileNum", Need::reads(), lastFileNum);
    db::Procedures::add("RADIOLOGY..spRadio_ListFileNum", Need::reads(), listFileNum);
}

void registerTracking()
{
    registerTrackingSchema();
    registerTrackingProcedures();
}

} // namespace talvir::server
