/*
 * Answers single questions about doctors, exams, fees, requests and patients by running a query or
 * stored procedure on the user's connection and reducing the result to one text, number or flag.
 * Several lookups also take the current section's revenue id from the session, so that must be set
 * before they are called. Three lookups turn a failed query into a fallback answer; the others let
 * the exception reach the caller. The two request checks can stop to ask the user, and
 * MayAddRequestItem combines their answers.
 */
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include <cmath>

namespace talvir {

namespace {

const char* kDoctorTitle = "SELECT Title FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?";
const char* kDoctorExists = "SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?";
// Takes whole rows because the fee column is picked at run time from the rate class, see
// FeeOfRateClass.
const char* kBillingFees = "SELECT * FROM Radiology..tbBillExamListing WHERE ItemID = ? AND RevenueID = ?";
const char* kUltrasoundFormType = "SELECT frmtype FROM RADIOLOGY..tbulResult WHERE RequestNum = ?";
const char* kPacsStudy = "SELECT StudyID FROM RADIOLOGY..tbHl7ImgStudy WHERE AccessionNum = ? AND Modality = ?";
// COALESCE makes an unset flag read as 0, the same as an image that is not available.
const char* kImageAvailable = "SELECT COALESCE(isImageAvailable, 0) AS isImageAvailable"
                              " FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ? AND RevenueID = ?";

// The first row's field, or empty text without a row.
QString firstText(const db::Result& r, const char* column)
{
    // A missing row and an empty field look the same to the caller.
    return r.empty() ? QString() : r.first().text(QLatin1String(column));
}

db::Result callProc(const char* procedure, const QVariantList& args)
{
    return userDb().call(QLatin1String(procedure), args);
}

// A date the way the messages show it: "12/12/2026 9:30:00 AM".
QString dateText(const db::Row& row, const char* column)
{
    // A column that does not hold a valid date is shown as its own trimmed text, so the message
    // still says something.
    const QDateTime at = row.dateTime(QLatin1String(column));
    return at.isValid() ? text::formatDate(at, QStringLiteral("General Date"))
                        : row.text(QLatin1String(column)).trimmed();
}

} // namespace

namespace ModFunc {

// Builds the column name from the prefix and the class letter: "ReaderFee" with class "C" reads
// ReaderFeeC. The match is exact, so "c", "F" or an empty class falls back to letter A and reads
// ReaderFeeA. The fee is rounded to 4 decimals.
double FeeOfRateClass(const db::Row& row, const QString& feePrefix, const QString& rateClass)
{
    QString letter = QStringLiteral("A");
    for (const char* c : {"A", "B", "C", "D", "E"})
        if (rateClass == QLatin1String(c))
            letter = QLatin1String(c);
    return text::roundHalfAway(row.toDouble(feePrefix + letter), 4);
}

// A missing doctor, an empty title and a failed query all end in the default "M.D.", because the
// catch block falls through to the last line.
QString GetDoctorTitle(const QString& doctorId)
{
    try {
        const QString title = firstText(userDb().query(QLatin1String(kDoctorTitle), {doctorId}), "Title");
        if (!title.isEmpty())
            return title;
    } catch (...) {
    }
    return QStringLiteral("M.D.");
}

QString GetExecutivePackage(const QString& code)
{
    return firstText(callProc("Build_File..sp_Build_GetExecutivePackage", {code}), "Package");
}

// A failed query throws here instead of answering false, so a database error is not mistaken for
// an unknown doctor.
bool IsValidDoctor(const QString& doctorId)
{
    return !userDb().query(QLatin1String(kDoctorExists), {doctorId}).empty();
}

// Only the exact text "H" answers true; without a row the text is empty and the answer is false.
bool CheckSectionID(const QString& examId)
{
    return firstText(callProc("Radiology..spRadio_CheckSectionID", {examId}), "SectionID") == QLatin1String("H");
}

QString GetFileNumber(const QString& hospNum)
{
    return firstText(
        callProc("Radiology..spRadio_SearchFileNum", {session().gSectionRevenueId, QStringLiteral("2"), hospNum}),
        "FileNum");
}

// Finds the table whose session revenue id equals the given one, then looks the code up in it.
// With the id held in gRevenueIdCT, for example, it reads radiology..tbCTInterpretation. An
// unknown code gives empty text, while an unknown revenue id throws.
QString GetInterpretationEquipment(const QString& code, const QString& revenueId)
{
    const Session& s = session();
    // Each section keeps its coded interpretations in a table of its own.
    const std::pair<const QString*, const char*> tables[] = {
        {&s.gRevenueIdUS, "radiology..tbULInterpretation"}, {&s.gRevenueIdXR, "radiology..tbXRInterpretation"},
        {&s.gRevenueIdCT, "radiology..tbCTInterpretation"}, {&s.gRevenueIdMR, "radiology..tbMRIInterpretation"},
        {&s.gRevenueIdMM, "radiology..tbMMInterpretation"}, {&s.gRevenueIdOB, "radiology..tbOBInterpretation"},
        {&s.gRevenueIdNU, "radiology..tbNUInterpretation"},
    };
    // A table name cannot be a bound parameter, so it is put into the SQL text and must come from
    // this fixed list; the code stays bound. The first matching id wins.
    for (const auto& [revenue, table] : tables)
        if (revenueId == *revenue)
            return firstText(
                userDb().query(QStringLiteral("SELECT equipment FROM %1 WHERE code = ?").arg(QLatin1String(table)),
                               {code}),
                "equipment");
    throw db::DbError(QStringLiteral("The revenue id %1 has no coded interpretations.").arg(revenueId));
}

// An item without a listing in the current section gives 0, which the caller cannot tell from a
// listed fee of 0.
double GetReaderFee(const QString& itemId, const QString& rateClass)
{
    const db::Result r = userDb().query(QLatin1String(kBillingFees), {itemId, session().gSectionRevenueId});
    return r.empty() ? 0 : FeeOfRateClass(r.first(), QStringLiteral("ReaderFee"), rateClass);
}

double GetProfessionalFee(const QString& itemId, const QString& rateClass)
{
    // Uses the same listing row as GetReaderFee with the other prefix, so class "B" reads
    // ProfFeeB.
    const db::Result r = userDb().query(QLatin1String(kBillingFees), {itemId, session().gSectionRevenueId});
    return r.empty() ? 0 : FeeOfRateClass(r.first(), QStringLiteral("ProfFee"), rateClass);
}

bool HasPendingRequest(const QString& admissionNum)
{
    return !callProc("RADIOLOGY..spRadio_PendingRequestPatient", {admissionNum, session().gSectionRevenueId}).empty();
}

// Only a first row with RateType "A" answers false; a patient without a classification row counts
// as charge rate.
bool IsChargeRateOpd(const QString& opdNum)
{
    const db::Result r = callProc("PATIENT_DATA..sp_Get_OPD_Classification", {opdNum});
    return r.empty() || r.first().text(QStringLiteral("RateType")) != QLatin1String("A");
}

QString GetUltrasoundFormType(const QString& requestNum)
{
    // A failed query gives the same empty text as a request without a result row.
    try {
        return firstText(userDb().query(QLatin1String(kUltrasoundFormType), {requestNum}), "frmtype");
    } catch (...) {
        return {};
    }
}

QString GetPacsStudyID(const QString& accessionNum, const QString& modality)
{
    try {
        return firstText(userDb().query(QLatin1String(kPacsStudy), {accessionNum, modality}), "StudyID");
    } catch (...) {
        return {};
    }
}

bool IsImageAvailable(const QString& requestNum, const QString& revenueId)
{
    const db::Result r = userDb().query(QLatin1String(kImageAvailable), {requestNum, revenueId});
    // Any value other than 0 counts as available; no row means not available.
    return !r.empty() && r.first().toDouble(QStringLiteral("isImageAvailable")) != 0;
}

void GetServerDateTime()
{
    // The session keeps the time of this call; it does not advance until the next one.
    session().gServerDateTime = userDb().serverNow();
}

void WarnUnpaidOldAccounts(const QString& admissionNum)
{
    const db::Result r = callProc("PATIENT_DATA..sp_Adm_ComputePatientsOldAccounts", {admissionNum});
    if (r.empty())
        return;
    // Two fixed decimals without grouping: 1234.5 is shown as 1234.50.
    ui::MsgBox(QStringLiteral("The patient has unpaid bill of ") +
                   QString::number(r.first().toDouble(QStringLiteral("Amount")), 'f', 2),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
}

// True means the user refused, so the item must not be added. Without an earlier request nothing
// is asked and the answer is false.
bool ConfirmIfAlreadyRequested(const QString& admissionNum, const QString& itemCode, const QString& departmentCode)
{
    const db::Result r = callProc("STATION..Nurse_CheckExamStatus",
                                  {admissionNum.trimmed(), itemCode.trimmed(), departmentCode.trimmed()});
    if (r.empty())
        return false;
    const ui::Answer a =
        ui::MsgBox(QStringLiteral(" The Item is already requested at ") + dateText(r.first(), "RequestDate") +
                       QStringLiteral(". Do you want to proceed? "),
                   ui::Buttons::OKCancel, ui::Icon::None, QStringLiteral("Message "));
    return a == ui::Answer::Cancel;
}

// Has the same sense as ConfirmIfAlreadyRequested: true stops the item, here when the user answers
// No.
bool ConfirmIfPostedToday(const QString& admissionNum, const QString& itemCode, const QString& departmentCode)
{
    const db::Result r = callProc("STATION..Nurse_CheckExam_Posted",
                                  {admissionNum.trimmed(), itemCode.trimmed(), departmentCode.trimmed()});
    if (r.empty())
        return false;
    const ui::Answer a =
        ui::MsgBox(QStringLiteral("This Request has been PROCCESSED TODAY AT ") + dateText(r.first(), "processdate") +
                       QStringLiteral("! Do you wish to REPEAT it ?"),
                   ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("Message "), ui::Answer::Yes);
    return a == ui::Answer::No;
}

bool MayAddRequestItem(const QString& admissionNum, const QString& itemCode, const QString& departmentCode)
{
    // The && stops at the first refusal: after Cancel on the first question, the second procedure
    // is not run and its question is not shown.
    return !ConfirmIfAlreadyRequested(admissionNum, itemCode, departmentCode) &&
           !ConfirmIfPostedToday(admissionNum, itemCode, departmentCode);
}

} // namespace ModFunc

namespace modCDF {

bool IsCdfCompany(const QString& opdNum)
{
    return !userDb().call(QStringLiteral("Billing..sp_Pars_CheckCompany"), {opdNum}).empty();
}

} // namespace modCDF

} // namespace talvir
