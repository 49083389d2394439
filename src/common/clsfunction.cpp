/*
 * Wraps stored procedures and short queries on the user connection for patient look-up, room
 * classes, exam fees, the log-in remarks and the mark that a result is being typed. Errors reach
 * the caller, except that Update_LogFile swallows them and SaveRequestItems shows them. The
 * patient fields and the kept room class belong to each instance, so gFunction and gFunctionAlt do
 * not disturb each other, while the previous-patient list is one for the whole process. The two
 * methods for the typing mark reload the revenue tables first when the request belongs to another
 * section.
 */
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include <cmath>

namespace talvir {

namespace {

const char* kSearchPreviousPatient = "Radiology.dbo.Radio_SearchPreviousPatient";
const char* kGetRoomClass = "Cardio.dbo.Cardio_GetRoomClass";
const char* kSaveRequestItems = "Cardio.dbo.spHrt_SaveRequestItems";
const char* kMarkResultOngoing = "RADIOLOGY..spRadio_MarkResultOngoing";
const char* kRoomClassOfRoom = "SELECT RoomID, RoomClassID FROM Build_file..tbCoroom WHERE RoomID = ?";
const char* kHsExam = "SELECT * FROM BUILD_FILE..TBCOHSEXAM WHERE HSEXAMID = ?";
const char* kInventoryType =
    "SELECT COALESCE(InventoryType, '') AS InventoryType FROM INVENTORY..tbInvLocation WHERE LocationID = ?";
const char* kRequestTableOfRevenue = "SELECT RequestTableName FROM RADIOLOGY..tbRadiologyRevenues WHERE RevenueID = ?";

// One list serves both instances. The local static is built on first use, so installing it does
// not depend on the order in which source files initialise their globals.
clsFunction::PreviousPatientList& previousPatientList()
{
    static clsFunction::PreviousPatientList list;
    return list;
}

// The sections' request tables, the only names the request-table column
// may hold; the names come from the database and are never spliced in
// unless they are one of these.
QString requestTable(db::Database& d, const QString& revenueId)
{
    static const char* const kTables[][2] = {
        {"tbCTRequest", "RADIOLOGY..tbCTRequest"},     {"tbXRRequest", "RADIOLOGY..tbXRRequest"},
        {"tbULRequest", "RADIOLOGY..tbULRequest"},     {"tbMRIRequest", "RADIOLOGY..tbMRIRequest"},
        {"tbMammoMaster", "RADIOLOGY..tbMammoMaster"}, {"tbOBULRequest", "RADIOLOGY..tbOBULRequest"},
        {"tbNucMaster", "NUCLEAR..tbNucMaster"},
    };
    const db::Result r = d.query(QLatin1String(kRequestTableOfRevenue), {revenueId});
    // An unknown revenue id gives empty text, which isRequestOngoing turns into its own error; a
    // row that names a table outside the list throws below instead.
    if (r.empty())
        return {};
    const QString name = r.first().text(QStringLiteral("RequestTableName")).trimmed();
    // The name handed back is the constant from the list, not the text of the row: a stored
    // "TBCTREQUEST" still gives "RADIOLOGY..tbCTRequest".
    for (const auto& t : kTables)
        if (name.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(t[1]);
    throw db::DbError(
        QStringLiteral("The section %1 has no request table the program knows (\"%2\").").arg(revenueId, name));
}

void reloadRevenueTablesFor(const QString& revenueId)
{
    // For the session's own section nothing is reloaded, which spares the usual case the extra
    // work.
    if (revenueId != session().gSectionRevenueId)
        ModFunc::LoadRevenueTable(true);
}

} // namespace

void clsFunction::Update_LogFile(const QString& employeeCode, const QString& phrase)
{
    // One statement appends to the stored text, so a phrase written by another
    // session of the same employee is never overwritten.
    // The phrase goes to the row this session wrote last for the employee;
    // only a session that wrote none (a tool, a test) falls back to the
    // employee's latest open row.
    const auto& s = session();
    QVariant row;
    if (!s.gSessionLoginRows.isEmpty())
        row = s.gSessionLoginRows.last();
    // userDb() is called inside the block, so a failure to get the connection is swallowed as well
    // as a failing call. The guard has to be a named local: it must live until the call has
    // finished.
    try {
        const db::SideWrite side(userDb());
        userDb().call(QStringLiteral("Radiology..sp_Radio_AppendLogRemarks"), {employeeCode, phrase, row});
    } catch (...) {
    }
}

void clsFunction::setPreviousPatientList(PreviousPatientList list)
{
    previousPatientList() = std::move(list);
}

bool clsFunction::GetPatient(const QString& patientType, const QString& searchText)
{
    QString search = searchText;
    // Each pass fills the fields and returns true, gives up with false, or goes round again with
    // the admission number chosen from the list. A chosen number that finds nothing brings the
    // list up again with that number as its search text. The fields are written on a hit only, so
    // after false they still hold the patient found before.
    for (;;) {
        const db::Result r =
            userDb().call(QLatin1String(kSearchPreviousPatient), {session().gSectionRevenueId, patientType, 2, search});
        if (!r.empty()) {
            const db::Row& row = r.first();
            HospNum = row.text(QStringLiteral("HospNum"));
            IdNum = row.text(QStringLiteral("IdNum"));
            RoomID = row.text(QStringLiteral("RoomID"));
            AccountNum = row.text(QStringLiteral("AccountNum"));
            FullName = row.text(QStringLiteral("FullName"));
            LastName = row.text(QStringLiteral("LastName"));
            FirstName = row.text(QStringLiteral("FirstName"));
            MiddleName = row.text(QStringLiteral("MiddleName"));
            RequestDoctor = row.text(QStringLiteral("RequestDoctor"));
            Age = row.text(QStringLiteral("Age"));
            return true;
        }
        // Tested after the direct look-up has failed, so a program without an installed list still
        // finds patients whose text matches at once.
        if (!previousPatientList()) {
            ui::MsgBox(QStringLiteral("The list of previous patients is not available in this version of the program."),
                       ui::Buttons::OK, ui::Icon::Information);
            return false;
        }
        const QString chosen = previousPatientList()(patientType, 1, search);
        if (chosen.isEmpty())
            return false;
        search = chosen;
    }
}

QString clsFunction::GetRoomClass(const QString& idNum)
{
    const db::Result r = userDb().call(QLatin1String(kGetRoomClass), {idNum});
    if (r.empty())
        return {};
    sRoomClass_ = r.first().text(QStringLiteral("RoomClassID"));
    return sRoomClass_;
}

QString clsFunction::getRoomClassID(const QString& roomId)
{
    const db::Result r = userDb().query(QLatin1String(kRoomClassOfRoom), {roomId});
    return r.empty() ? QString() : r.first().text(QStringLiteral("RoomClassID"));
}

double clsFunction::ReaderRate(const QString& revenueId, const QString& examId, const QString& rateClass)
{
    // Checked before the query, because the statement reads the HS exam master whatever the
    // revenue id is, and an exam id of another section could match a wrong row there.
    if (revenueId != QLatin1String("HS"))
        throw db::DbError(QStringLiteral("Reader rates are kept for the HS exams only, not for %1.").arg(revenueId));
    const db::Result r = userDb().query(QLatin1String(kHsExam), {examId});
    if (r.empty())
        return 0;
    return ModFunc::FeeOfRateClass(r.first(), QStringLiteral("ProfFee"), rateClass);
}

QString clsFunction::Get_InventoryType(const QString& locationId)
{
    const db::Result r = userDb().query(QLatin1String(kInventoryType), {locationId.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("InventoryType"));
}

QString clsFunction::isRequestOngoing(const QString& requestNum, const QString& hospNum, const QString& revenueId,
                                      const QString& userCode)
{
    reloadRevenueTablesFor(revenueId);
    db::Database& d = userDb();
    const QString table = requestTable(d, revenueId);
    if (table.isEmpty())
        throw db::DbError(QStringLiteral("The section %1 has no request table.").arg(revenueId));
    // A table name cannot be a bound parameter, so it is spliced in, and only after requestTable
    // has matched it against the fixed list. The user code is part of the condition: when "JD" is
    // typing the result, asking for "AB" finds no row and answers "N", just as an unmarked request
    // does.
    const db::Result r = d.query(QStringLiteral("SELECT COALESCE(isResultOngoing, '') AS isResultOngoing FROM %1"
                                                " WHERE HospNum = ? AND RequestNum = ?"
                                                " AND COALESCE(isResultOngoing, '') = ?")
                                     .arg(table),
                                 {hospNum, requestNum, userCode});
    return r.empty() ? QStringLiteral("N") : r.first().text(QStringLiteral("isResultOngoing"));
}

void clsFunction::UpdateRequestAsOngoingResult(const QString& requestNum, const QString& hospNum,
                                               const QString& revenueId, const QString& userCode)
{
    reloadRevenueTablesFor(revenueId);
    // Logged in as "JD", the code "JD" is sent as it is, while "AB" or an empty code becomes empty
    // text and clears the mark. A caller therefore cannot set the mark in another user's name.
    const QString flag = userCode == session().gUserCode ? userCode : QString();
    userDb().call(QLatin1String(kMarkResultOngoing), {revenueId, hospNum, requestNum, flag});
}

void clsFunction::SaveRequestItems(const QString& v1, const QString& v2, const QString& v3, const QString& v4,
                                   const QString& v5, double v6, double v7, const QString& v8, const QString& v9,
                                   const QString& v10, const QString& v11, const QString& v12, const QString& v13)
{
    try {
        // The procedure takes the values in its own order, not in that of the parameters: v13
        // comes second, v12 sixth and v11 tenth. Keep this list in step with the procedure when a
        // value is added, as a swap of two texts would still compile.
        userDb().call(QLatin1String(kSaveRequestItems),
                      {v1, v13, v4, v2, v3, v12, v5, QString::number(v6), QString::number(v7), v11, v8, v9, v10});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("ERROR : the request items could not be saved."), e);
    }
}

clsFunction& gFunction()
{
    static clsFunction f;
    return f;
}

clsFunction& gFunctionAlt()
{
    static clsFunction f;
    return f;
}

} // namespace talvir
