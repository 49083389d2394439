/*
 * Holds a table of ready-made calls to database procedures, so that tests can run a procedure by
 * name without knowing its whole argument list. An entry gives the argument count and just the
 * positions that matter, and the full list is built when it is asked for. A test looks the entry
 * up, runs its setup step if it has one, and then calls the procedure on the same database, often
 * after replacing one value in the list. The setup step has to come first, because it puts in
 * place what the call acts on. The table is built once and shared read-only.
 */
#include "writercalls.h"
#include "platform/db/procedures.h"
#include "platform/db/sqlnames.h"
#include "server/accounts.h"

namespace talvir::test {

namespace {

// Expands a sparse list of position and value pairs into a full list of count values. Positions
// start at 0 and must stay below count, since nothing here checks them and the list is not grown
// to fit. With count 9 and values at 0, 1, 2, 5 and 6, as for spBuild_AddDoctor, positions 3, 4, 7
// and 8 stay empty.
QVariantList valuesOf(int count, const std::vector<std::pair<int, QVariant>>& given)
{
    QVariantList values;
    // The filler is a null QString inside a QVariant, not an invalid QVariant, so an argument that
    // is not given still has the text type. An entry that needs a variant with no type at all has
    // to give QVariant() itself, as Sp_RadioSetup does at position 65.
    for (int i = 0; i < count; ++i)
        values << QString();
    // Values replace the filler by position, so the order of the pairs does not matter unless a
    // position is given twice; then the later pair wins. Assigning to the element also keeps a
    // value that is itself a list as one nested argument, instead of spreading it over several.
    for (const auto& [i, v] : given)
        values[i] = v;
    return values;
}

} // namespace

// Builds a new list on each call, so a caller may overwrite positions in its copy, as the quantity
// tests do, without changing the shared entry. The result has exactly count values, whatever
// number of them the entry gives.
QVariantList WriterCall::arguments() const
{
    return valuesOf(count, given);
}

// Packs a list into a single QVariant, for procedures that take a whole row of values as one
// argument. For spCash_IssueCreditMemo, line(4, {{1, "XR4"}, {2, "6"}}) becomes argument 4 of 5
// and holds an empty text, XR4, 6 and an empty text. Positions inside a line are counted
// separately from those of the call: spRadio_SaveInCharges has one argument, and its 37 values sit
// inside that.
QVariant line(int count, const std::vector<std::pair<int, QVariant>>& given)
{
    // The list is converted to QVariant on return. Callers that need it as plain arguments again
    // unpack it with toList().
    return valuesOf(count, given);
}

// Gives the shared table, whose entries list the procedure, its argument count, the given values
// and, for some, a setup step. The count must match what the procedure is called with, because it
// alone decides the length of the list. Tests also use entries as calls that succeed and then
// spoil one value, so the remaining arguments have to stay acceptable, or a refusal would no
// longer be due to the value under test.
const std::vector<WriterCall>& writerCalls()
{
    // Built on the first call and kept until the program ends, which is what lets references and
    // pointers into it be handed out. The setup lambdas capture nothing and get the database as a
    // parameter, so no entry is tied to one connection or fixture. Values keep the type written
    // here: dates, times, byte arrays and numbers are passed as such, and text stays text even
    // when it holds digits.
    static const std::vector<WriterCall> calls = {
        {"BILLING..sp_PARS_CancelCompanyPayment",
         10,
         {{0, "O260003"},
          {1, "H000007"},
          {3, "-5000"},
          {4, "C900X"},
          {5, "C"},
          {6, "XR"},
          {7, "PDAF000001"},
          {9, "XR001"}},
         [](db::Database& d) {
             // Saves the payment that the call then cancels. The two must agree on O260003,
             // H000007, C900X, XR, PDAF000001 and XR001; the cancelling call differs in passing
             // -5000 against 5000.00 and C against D. A change to a shared value has to be made in
             // both.
             d.call("BILLING..sp_PARS_SaveCompanyPayment",
                    {"O260003", "H000007", "P260003", "5000.00", "C900X", "D", "XR", "PDAF000001", "E1002", "XR001"});
         }},
        {"BILLING..sp_PARS_SaveCompanyPayment", 10, {{7, "PDAF000001"}}},
        {"Billing..sp_Pars_UpdateReceivableOtherInfo", 2, {{0, "260001"}}},
        {"BILLING..SP_PDAF_UpdateOPDRegistration", 2, {{0, "H000007"}, {1, "O260003"}}},
        {"BILLING..spCash_DrawCreditMemoNumber", 1, {}},
        {"BILLING..spCash_IssueCreditMemo", 5, {{2, "OR260002"}, {4, line(4, {{1, "XR4"}, {2, "6"}})}}},
        {"BILLING..spCash_SaveCMAdvise",
         11,
         {{0, "XR"}, {1, "XR57"}, {2, "OR260001"}, {4, "XR001"}, {9, "1"}},
         [](db::Database& d) {
             // Cancels the procedure first, with the same six arguments as the entry for
             // spRadio_CancelCMProcedure. XR, XR57, OR260001 and XR001 tie it to the call that
             // follows, though at other positions: XR57 is argument 4 here and argument 1 there.
             d.call("RADIOLOGY..spRadio_CancelCMProcedure", {"XR", "XR1", "1", "OR260001", "XR57", "XR001"});
         }},
        {"BUILD_FILE..spBuild_AddDoctor", 9, {{0, "DR901"}, {1, "NEWLAST"}, {2, "NEWFIRST"}, {5, "E1004"}, {6, "Y"}}},
        {"BUILD_FILE..spBuild_LogUserUpdate", 3, {}},
        {"Build_File..spBuild_TagRadiologist", 3, {{0, "DR005"}, {1, "Y"}}},
        {"Cardio.dbo.spHrt_SaveRequestItems", 13, {{0, "260001"}}},
        {"NUCLEAR..sp_Nuclear_CancelResult",
         1,
         {{0, "40"}},
         [](db::Database& d) {
             // Adds the log book row for request 40, the number the call is given as its one
             // argument.
             d.exec("INSERT INTO NUCLEAR..tbNucLogBook (RequestNum, HospNum, Status) VALUES ('40', 'H000381', 'S')");
         }},
        {"NUCLEAR..sp_Nuclear_MarkCaseNumber",
         2,
         {{0, "40"}, {1, "26-101"}},
         [](db::Database& d) {
             // The same row as for sp_Nuclear_CancelResult, added again here so that this entry
             // does not depend on the other having run. Running both setup steps on the same data
             // would try to insert it twice.
             d.exec("INSERT INTO NUCLEAR..tbNucLogBook (RequestNum, HospNum, Status) VALUES ('40', 'H000381', 'S')");
         }},
        {"NUCLEAR..sp_Nuclear_SaveResult", 8, {{0, "tbNucRadioResult"}, {2, "43"}, {6, "casenumber"}}},
        {"NUCLEAR..sp_Nuclear_WardRows", 7, {{0, "268401"}, {1, "W268401"}, {2, "NU"}, {3, "NU001"}, {4, "W"}}},
        {"PASSWORD..spPassword_AddEmployee",
         12,
         {{0, "E5001"},
          {1, "newuser"},
          {2, "NEWLAST"},
          {3, "NEWFIRST"},
          {7, "|11"},
          {8, "aGFzaA=="},
          {9, "c2FsdA=="},
          {10, "1000"}}},
        {"PASSWORD..spPassword_Deactivate", 1, {{0, "E1004"}}},
        {"PASSWORD..spPassword_SetPassword", 4, {{0, "E1004"}, {1, "aGFzaA=="}, {2, "c2FsdA=="}, {3, "1000"}}},
        {"PASSWORD..spPassword_SetRightLetters", 2, {{0, "E1004"}, {1, "S"}}},
        {"PATIENT_DATA..spGlobal_NextWalkInNumber", 1, {}},
        {"PATIENT_DATA..spGlobal_UpdateWalkIn", 11, {{0, "W260001"}, {1, "REYES"}, {2, "ANA"}}},
        {"PATIENT_DATA..spRadio_MarkOPDRequestPrinted", 3, {{0, "E1002"}, {1, "O263010"}, {2, "OPD263101"}}},
        {"PATIENT_DATA..spRadio_UpdateChiefComplaint", 2, {{0, "260001"}}},
        {"RADIOLOGY..Radio_BriefHistory", 4, {{0, "1"}, {1, "260001"}, {3, "Appendectomy 2010"}}},
        {"radiology..Radio_DeleteWrongResult", 4, {{0, "72"}, {1, "XR"}}},
        {"RADIOLOGY..Radio_InterpretationTable", 45, {{0, "0"}, {1, "3"}, {2, "US"}}},
        {"Radiology..Radio_ResultTable", 45, {{0, "0"}, {1, "1001"}, {2, "XR"}}},
        {"Radiology..Radio_Save_TAT", 8, {{0, "XR"}, {1, "XR001"}}},
        {"Radiology..Radio_SaveBuildSupplies", 9, {{0, "1"}, {1, "XR"}, {2, "XR006"}}},
        {"RADIOLOGY..Radio_SaveHResult", 98, {{3, "37"}, {19, "OBULTRA"}}},
        {"RADIOLOGY..Radio_SaveHResults", 98, {{3, "37"}, {19, "OBULTRA"}}},
        {"RADIOLOGY..Radio_UpdateCashCommunicationFile", 2, {{0, "OR100231"}, {1, "XR"}}},
        {"Radiology..Radiology_BuildInvDefaultFilm", 7, {{0, "2"}, {2, "XR006"}, {3, "XR"}}},
        {"Radiology..Radiology_SaveBGImage",
         3,
         {{0, "2"}, {1, QByteArray::fromBase64("bm90IGxvb2tlZCBhdCBieSB0aGUgd3JpdGU=")}}},
        {"Radiology..sp_Inv_XRFilmStocks", 14, {{7, "2"}}},
        {"Radiology..sp_Radio_AppendLogRemarks",
         3,
         {{0, "E1002"}, {1, "Opened the worklist; "}},
         [](db::Database& d) {
             // Logs E1002 in first, so that there is a login for the remark to go with. The user
             // is argument 1 of the login but argument 0 of the call under test.
             d.call("Radiology..SP_Radiology_UserLogin", {"", "E1002", "LogIn:", "", ""});
         }},
        {"Radiology..sp_Radio_UpdateLogRemarks",
         2,
         {{0, "E1002"}, {1, "LogIn:Opened the worklist; "}},
         [](db::Database& d) {
             // The same login as for sp_Radio_AppendLogRemarks, but the call passes the whole
             // text, LogIn:Opened the worklist; with the login's own LogIn: in front, where the
             // appending call passes just the added part.
             d.call("Radiology..SP_Radiology_UserLogin", {"", "E1002", "LogIn:", "", ""});
         }},
        {"Radiology..Sp_RadioAccess", 6, {{0, "1"}, {1, "ws-admin"}}},
        {"Radiology..Sp_RadioFileNoSetup",
         2,
         {{0, "XR"}, {1, "1"}},
         [](db::Database& d) {
             // Adds a file number row for section XR, the section the call names. The SQL is one
             // statement: the two adjacent literals are joined by the compiler, so the space after
             // VALUES ('XR', must stay inside the first.
             d.exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', "
                    "'X-', 1)");
         }},
        {"Radiology..SP_Radiology_UserLogin", 5, {{1, "E1002"}}},
        {"Radiology..SP_Radiology_UserLogin_Update",
         2,
         {{0, "E1002"}},
         [](db::Database& d) {
             // Logs in the user whose login the call then updates. The call gives E1002 alone and
             // leaves its second argument empty, so the user is the one value that links the two.
             d.call("Radiology..SP_Radiology_UserLogin", {"", "E1002", "LogIn:", "", ""});
         }},
        {"Radiology..Sp_RadioSetup", 71, {{0, "2"}, {1, "XR"}, {65, QVariant()}}},
        {"Radiology..sp_saveDateandtimeofProcedure", 5, {{0, "1001"}, {1, "2"}}},
        {"radiology..sp_saveICD10", 24, {{0, "A100"}, {1, "XR"}, {6, "J18.9"}}},
        {"RADIOLOGY..spAssess_Revoke", 6, {{1, "XR2"}, {2, "XR"}, {3, "E1006"}}},
        {"RADIOLOGY..spOB_SaveResultWomens", 50, {{3, "37"}}},
        {"RADIOLOGY..spRadio_AddCashPatient", 11, {{0, "W260003"}, {1, "REYES"}, {2, "ANA"}}},
        {"RADIOLOGY..spRadio_AddRadTech", 5, {{0, "RT901"}, {1, "NEWLAST"}, {2, "NEWFIRST"}, {4, "XR"}}},
        {"RADIOLOGY..spRadio_AssessmentEntry", 25, {{5, "1"}, {8, "XR1"}, {13, "XR"}}},
        {"RADIOLOGY..spRadio_BatchEdits", 5, {{0, "2"}, {1, "27"}, {2, "1"}}},
        {"RADIOLOGY..spRadio_BuildExamFormat", 4, {{0, "BR"}}},
        {"RADIOLOGY..spRadio_CancelCMProcedure",
         6,
         {{0, "XR"}, {1, "XR1"}, {2, "1"}, {3, "OR260001"}, {4, "XR57"}, {5, "XR001"}}},
        {"RADIOLOGY..spRadio_CancelRequestOnly", 3, {{0, "CT"}, {1, "32"}, {2, "9"}}},
        {"RADIOLOGY..spRadio_CashCancellation", 6, {{0, "2"}, {1, "21"}, {2, "O263012"}, {3, "XR004"}, {5, "OR91001"}}},
        {"RADIOLOGY..spRadio_CashUpdate", 5, {{0, "OR100231"}, {1, "XR001"}, {2, "XR"}, {3, "1"}, {4, "350.00"}}},
        {"RADIOLOGY..spRadio_CheckIfCanVerify",
         3,
         {{1, "E1004"}, {2, "demo"}},
         [](db::Database& d) { server::setPassword(d, "E1004", "demo", 1); }},
        {"Radiology..spRadio_ClearPatientForDischarge", 4, {{0, "260004"}, {1, "XR"}}},
        {"RADIOLOGY..spRadio_ClearResultPrint",
         2,
         {{0, "E1001"}, {1, "A100"}},
         [](db::Database& d) {
             // Records a print for the call to clear: A100 and E1001, at positions 7 and 17 here,
             // are the two arguments of the call in reverse order. toList() unpacks the line into
             // 33 separate arguments, the count in the entry for spRadio_ResultPrint; if that
             // count changes, this one must change with it.
             d.call("RADIOLOGY..spRadio_ResultPrint", line(33, {{7, "A100"}, {8, "27"}, {17, "E1001"}}).toList());
         }},
        {"RADIOLOGY..spRadio_CongenitalAnomality", 128, {{3, "37"}}},
        {"RADIOLOGY..spRadio_DailyIn_ZELKAN", 3, {{1, QDate(2016, 1, 18)}}},
        {"RADIOLOGY..spRadio_DailyOut_ZELKAN", 3, {{1, QDate(2025, 12, 1)}}},
        {"RADIOLOGY..spRadio_DeleteInterpret", 2, {{0, "US"}, {1, "3"}}},
        {"RADIOLOGY..spRadio_DeleteInterpretExamLink", 3, {{0, "XR002"}, {1, "1"}, {2, "XR"}}},
        {"RADIOLOGY..spRadio_DeleteSchedule", 2, {{0, "5"}, {1, "US"}}},
        {"RADIOLOGY..spRadio_DoctorCharge", 8, {{1, "C1X"}, {3, "DR005"}, {6, "RD"}, {7, "1"}}},
        {"RADIOLOGY..spRadio_DoctorCharge1", 8, {{1, "C2X"}, {3, "DR005"}}},
        {"RADIOLOGY..spRadio_FileNumTakeOver",
         5,
         {{0, "XR"}, {1, "XR-0005"}, {2, "H000001"}, {3, "E1001"}, {4, "XRAY"}}},
        {"RADIOLOGY..spRadio_FileNumUpdate", 6, {{0, "XR"}, {1, "X-77"}, {2, "H000001"}}},
        {"RADIOLOGY..spRadio_InCancellation2", 8, {{0, "1"}, {1, "32"}, {3, "CT002"}, {5, "C3S"}}},
        {"RADIOLOGY..spRadio_InNurseUpdate", 5, {{1, "260002"}, {2, "XR002"}, {3, "XR"}, {4, "XR260102"}}},
        {"RADIOLOGY..spRadio_InOutDailyRep", 2, {{0, QDate(2026, 12, 12)}}},
        {"RADIOLOGY..spRadio_InOutDailyRep_Waste", 3, {{0, "12/01/2026"}}},
        {"RADIOLOGY..spRadio_InsertInterpret", 10, {{0, "XR"}, {1, "NEW"}}},
        {"RADIOLOGY..spRadio_InsertUpdateChargeSlip", 4, {{0, "XR"}, {1, "900"}, {2, "E5"}}},
        {"RADIOLOGY..spRadio_Ledger", 4, {{0, "I"}, {1, "260001"}, {2, "XR"}}},
        {"RADIOLOGY..spRadio_MarkResultOngoing", 4, {{0, "XR"}, {1, "H000001"}, {2, "10"}, {3, "E1002"}}},
        {"RADIOLOGY..spRadio_OutCancellation2",
         8,
         {{0, "2"}, {1, "14"}, {2, "O260004"}, {3, "XR001"}, {5, "14"}, {7, "XR"}}},
        {"Radiology..spRadio_PrepaidRequestPrintStatus", 2, {{0, "PP260002"}}},
        {"RADIOLOGY..spRadio_ReleaseResult",
         5,
         {{0, "2"}, {1, "27"}, {2, "H000202"}, {3, "1"}, {4, "E1001"}},
         [](db::Database& d) {
             // Records a print of request 27 by E1001 before the release that names the same two
             // values. Unlike the setup for spRadio_ClearResultPrint it leaves position 7 empty
             // and gives position 29, so the two are not interchangeable, but the count of 33 has
             // to be kept in step here too.
             d.call("RADIOLOGY..spRadio_ResultPrint", line(33, {{8, "27"}, {17, "E1001"}, {29, "1"}}).toList());
         }},
        {"RADIOLOGY..spRadio_RequestFormDiag", 11, {{0, "TB0001"}, {1, "H000001"}}},
        {"RADIOLOGY..spRadio_ResultPrint", 33, {{17, "E1001"}}},
        {"Radiology..spRadio_RevokedStatusNurse", 4, {{0, "XR"}, {1, "XR001"}, {2, "260001"}}},
        {"Radiology..spRadio_SaveAllSectionsSwitches", 3, {{1, "1"}}},
        {"RADIOLOGY..spRadio_SaveBorrowedFilm1", 9, {{0, "XR"}, {2, "1"}}},
        {"RADIOLOGY..spRadio_SaveCancelReason", 4, {{0, "XR"}, {1, "C1X"}, {2, "XR003"}, {3, "Patient went home"}}},
        {"RADIOLOGY..spRadio_SaveComm_AutoPrint", 8, {}},
        {"RADIOLOGY..spRadio_SaveDefaultRadiologist", 5, {{0, "NUCLEAR"}}},
        {"RADIOLOGY..spRadio_SaveDiscount", 7, {{3, "XR"}, {4, "C2X"}}},
        {"Radiology..spRadio_SaveEquipmentUsed", 4, {{0, "27"}, {1, "EQ1"}, {2, "2"}, {3, "X-RAY ROOM 1"}}},
        {"RADIOLOGY..spRadio_SaveExamBuild", 13, {{0, "XR"}, {1, "NEW"}, {3, "XR"}}},
        {"RADIOLOGY..spRadio_SaveExamFormFormats", 3, {{0, "US"}, {1, "US004"}}},
        {"RADIOLOGY..spRadio_SaveExamOpenQuantity", 4, {{0, "XR006"}, {1, "XR"}, {2, "1"}, {3, "5"}}},
        {"RADIOLOGY..spRadio_SaveFilmType", 4, {{0, "XRAY"}}},
        {"RADIOLOGY..spRadio_SaveFindings", 3, {{0, "2"}, {1, "27"}, {2, "0|0|0|1|0|0|0"}}},
        {"RADIOLOGY..spRadio_SaveFingerPrint",
         4,
         {{0, "E1004"},
          {1, "RI"},
          {2, QByteArray::fromBase64("VEFMVklSLVNJTVRQTDGzIYgFTImQZdDJOiTSNyBwGxVT+kXnKrDigBjGqw7tdw==")}}},
        {"RADIOLOGY..spRadio_SaveFormCode", 4, {{0, "W"}, {2, "74"}, {3, "O"}}},
        {"RADIOLOGY..spRadio_SaveHResults", 96, {{3, "84"}, {95, "CT"}}},
        {"RADIOLOGY..spRadio_SaveInCharge",
         36,
         {{0, "2"}, {1, "260001"}, {2, "XR003"}, {4, "1"}, {5, "480.00"}, {6, "H000001"}, {10, "C1X"}, {22, "XR"}}},
        {"RADIOLOGY..spRadio_SaveInCharges",
         1,
         {{0, line(37, {{0, "2"},
                        {1, "260001"},
                        {2, "XR002"},
                        {4, "1"},
                        {5, "480.00"},
                        {6, "H000001"},
                        {10, "*"},
                        {22, "XR"}})}}},
        {"RADIOLOGY..spRadio_SaveInterpretExamLink", 4, {{0, "XR002"}, {2, "2"}, {3, "XR"}}},
        {"RADIOLOGY..spRadio_SaveOutCharge",
         36,
         {{0, "2"}, {1, "O260001"}, {2, "XR001"}, {3, "1"}, {4, "350.00"}, {5, "H000002"}, {8, "*"}, {20, "XR"}}},
        {"RADIOLOGY..spRadio_SaveOutCharges",
         1,
         {{0, line(36, {{0, "2"},
                        {1, "O260001"},
                        {2, "XR001"},
                        {3, "1"},
                        {4, "350.00"},
                        {5, "H000002"},
                        {8, "*"},
                        {20, "XR"}})}}},
        {"RADIOLOGY..spRadio_SaveProgramSettings", 5, {{0, "A"}, {3, "A"}, {4, "E1002"}}},
        {"RADIOLOGY..spRadio_SaveRelRequests", 3, {{0, "2"}, {1, "29"}, {2, "27|29"}}},
        {"RADIOLOGY..spRadio_SaveRequestFormType", 6, {{0, "34"}, {1, "US"}, {2, "ULTRA"}, {3, "1"}, {5, "A"}}},
        {"RADIOLOGY..spRadio_SaveRequestOnly", 22, {{0, "XR"}, {3, "DR006"}, {5, "1"}, {8, "C2X"}, {9, "MD"}}},
        {"RADIOLOGY..spRadio_SaveResult", 34, {{0, "2"}, {1, "H0001"}, {3, "1001"}}},
        {"RADIOLOGY..spRadio_SaveResultTables", 7, {{0, "34"}, {1, "US"}, {4, "0"}, {5, "1"}}},
        {"RADIOLOGY..spRadio_SaveResultWomens", 48, {{3, "37"}}},
        {"RADIOLOGY..spRadio_SaveResultWomens_OB", 67, {{3, "37"}}},
        {"RADIOLOGY..spRadio_SaveRetrieve", 22, {{0, "6"}, {1, "39"}}},
        {"Radiology..spRadio_SaveRevenueCodes",
         8,
         {{0, "XR"}, {1, "CT"}, {2, "US"}, {3, "MR"}, {4, "WC"}, {5, "NU"}, {6, "MM"}},
         [](db::Database& d) { d.exec("DELETE FROM RADIOLOGY..tbradiorevenuecodes"); }},
        {"Radiology..spRadio_SaveRevokeCharges", 4, {{0, "CT"}, {1, "32"}}},
        {"RADIOLOGY..spRadio_SaveSchedule",
         9,
         {{1, "12/14/2026"}, {2, "03:45:00 PM"}, {3, "H000002"}, {4, "O260001"}, {6, "XR005"}, {8, "XR"}}},
        {"RADIOLOGY..spRadio_SaveTemplateMap", 3, {{0, "DR003"}, {1, "KU"}}},
        {"RADIOLOGY..spRadio_SaveUserRights", 4, {{0, "E1004"}}},
        {"RADIOLOGY..spRadio_SaveVerifiers", 4, {{0, "2"}, {1, "27"}, {2, "E1001"}}},
        {"RADIOLOGY..spRadio_SaveVersion", 18, {{0, "3"}, {1, "34"}}},
        {"RADIOLOGY..spRadio_ScheduleDone", 2, {{0, 1}, {1, "O260001"}}},
        {"RADIOLOGY..spRadio_UpdateEditCount", 3, {{0, "2"}, {1, "27"}, {2, "3"}}},
        {"RADIOLOGY..spRadio_UpdateExamFormat", 3, {{2, "KU"}}},
        {"Radiology..spRadio_UpdateFileNumber", 4, {{0, "H000202"}, {1, "X-9"}, {2, "1"}, {3, "27"}}},
        {"RADIOLOGY..spRadio_UpdateFilmsReleased", 8, {{0, "2"}, {1, "1"}, {2, "12/12/2026 09:00:00 AM"}}},
        {"RADIOLOGY..spRadio_UpdateFilmsUsed", 10, {{0, "2"}, {1, "13"}, {2, "4"}}},
        {"RADIOLOGY..spRadio_UpdateFilmsUsed_Waste", 16, {{0, "2"}, {1, "1"}}},
        {"RADIOLOGY..spRadio_UpdateFilmsWasted", 11, {{0, "2"}, {1, "13"}, {3, "1"}}},
        {"RADIOLOGY..spRadio_UpdateInterpret", 11, {{0, "XR"}, {1, "1"}}},
        {"Radiology..spRadio_UpdateRequestExamDate",
         3,
         {{0, "2"}, {1, "27"}, {2, QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0))}}},
        {"Radiology..spRadio_UpdateRequestRadTech", 3, {{0, "2"}, {1, "27"}, {2, "E1002"}}},
        {"RADIOLOGY..spRadio_VerifySchedule", 3, {{1, "XR"}, {2, 3}}},
        {"Radiology..spUltra_Appointment", 9, {{0, "GARCIA, ELENA"}, {3, "12/12/2026"}, {4, "11:15 AM"}, {8, "2"}}},
        {"Radiology..spUltra_AppointmentStatus", 4, {{0, "P"}, {1, "3"}}},
        {"STATION..Nurse_AppendNurseLogBook",
         24,
         {{1, "261001"},
          {3, "LB002"},
          {4, "950"},
          {5, "1"},
          {8, QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0))},
          {9, "LB"}}},
        {"STATION..sp_Nurse_Update_OtherInfo", 4, {{0, "NEW1"}}},
        {"STATION..spRadio_PackagePaperPrinted", 4, {{0, "XR"}, {1, "PK260002"}, {2, "XR001"}}},
        // The request still waiting, whatever revoked or processed it before.
        {"STATION..spRadio_RevokeWardRequest", 6, {{3, "260001"}, {4, "XR001"}, {5, "XR260101"}},
         [](db::Database& d) {
             // Resets a row that must already exist: if none has request number XR260101, the
             // update changes nothing and the call has no request to work on. It matches by
             // request number alone, so every row of that request is reset, not just the one for
             // XR001.
             d.exec("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = NULL, ProcessDate = NULL"
                    " WHERE RequestNum = 'XR260101'");
         }},
        {"STATION..spRadio_WardCreditMemoBy", 5, {{1, "E1001"}, {2, "260001"}, {3, "00"}, {4, "XR260104"}}},
    };
    return calls;
}

// Finds the entry for a procedure, or gives null if the table has none, so callers check the
// result before using it. The pointer leads into the shared table and stays valid; the caller does
// not own it.
const WriterCall* writerCallOf(const QString& procedure)
{
    // Both names go through procedureKey before they are compared, so a match rests on that key
    // and not on the spelling used in the table or by the caller. The key of the wanted name is
    // worked out once, ahead of the loop.
    const QString key = db::procedureKey(procedure);
    // Searches from the top and stops at the first match. A second entry with the same key would
    // still be seen by code that walks writerCalls(), but could not be reached by name.
    for (const WriterCall& c : writerCalls())
        if (db::procedureKey(QLatin1String(c.procedure)) == key)
            return &c;
    return nullptr;
}

} // namespace talvir::test
