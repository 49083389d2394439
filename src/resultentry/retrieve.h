#pragma once
#include "resultentry/siteresult.h"
#include "server/birads.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace talvir::db {
class Database;
}

// The retrieve form ("Retrieve / Inquiry Result") as a profile of result
// entry: a saved X-ray, CT or ultrasound result reopened by request number or
// by the patient's surname, reworked, coded with the admission's ICD-10
// diagnoses and BI-RADS category, verified and printed through the result
// core. What is the form's own: the buttons' states after a load, its six
// roads, the findings, the diagnosis rows and the procedure times it keeps
// beside the core's result row.
namespace talvir::resultentry {

// The sections whose results the form reopens (X-ray, CT, ultrasound).
bool retrieveKeepsSection(const QString& sectionCode);
QString retrieveSectionRefusal();

// --- The buttons after a load (pure) ------------------------------------------

struct RetrieveFacts {
    bool loaded = false;      // a saved result is shown
    bool holdsRight37 = false; // the result commands at all
    bool holdsRight6 = false;  // the draft commands (the logged-in user's verify right)
    bool verified = false;     // the stored result has a verifier
    int editCount = 0;         // the stored edit count
    int editLimit = 0;         // the section's ResultEdit
};
struct RetrieveButtons {
    bool save = false, print = false, printVisible = true, saveVerify = false, printVerify = false,
         printOnly = false, directPrintVerify = false, coded = false, previousVisible = false, editorLocked = true;
    bool operator==(const RetrieveButtons&) const = default;
};
// Truth table (first matching row decides):
//   no result shown                  -> everything off, the editor locked
//   without right 37                 -> the result commands off; coded and
//                                       the editor as the verification says
//   not verified                     -> drafts with right 6; the verify
//                                       commands, Print Only, coded; no
//                                       previous interpretation
//   verified, within the edit limit  -> no drafts (Save/Print hidden), no
//                                       coded; the verify commands, Print
//                                       Only, the previous interpretation
//   verified, limit reached          -> as above without the verify
//                                       commands, the editor locked
RetrieveButtons retrieveButtons(const RetrieveFacts& f);

// --- The six buttons -------------------------------------------------------------

enum class RetrieveButton {
    SaveDraft,         // cmdSave "&Save as Draft", F5
    SavePrint,         // cmdPrint "Save/&Print", F6
    SaveVerify,        // cmdSaveVerify "Save/&Verify", F3
    PrintVerify,       // cmdPrintVerify "Print/Verif&y", F4
    PrintOnly,         // cmdPrint1 "Print Only"
    DirectPrintVerify, // cmdDirectPrintVerify "Direct Print/Verif&y", F2
};
// The road of a button: the site's roads, except that a draft without a
// radiologist is asked about rather than refused.
SiteRoad roadOf(RetrieveButton button);
RoadPlan retrievePlan(RetrieveButton button);
// The action log's phrase after a save (empty: none), the hospital number appended.
QString retrieveActionPhrase(RetrieveButton button, const QString& hospNum);
// What the button says after its save (empty: nothing).
QString retrieveSavedMessage(RetrieveButton button);

// --- Findings ----------------------------------------------------------------------

constexpr int kFindingCategories = static_cast<int>(server::kBiradsCategories.size());
using Findings = std::array<bool, kFindingCategories>;
// "0|0|1|0|0|0|0" for category 2 alone.
QString findingsText(const Findings& f);
// The stored text read back: empty counts as none; a part other than "1"
// (or missing) is clear.
Findings findingsOf(const QString& text);
QString chooseOnlyOneMessage();

// The diagnosis box: the ward request's remarks, the chief complaint and the
// admission diagnosis, each only when given.
QString diagnosisSummary(const QString& nurseRemarks, const QString& chiefComplaint, const QString& admDiagnosis);

// --- What the form keeps beside the core's row ------------------------------------

struct RetrieveExtras {
    QString remarks, findings;
    QDateTime start, end; // invalid when not recorded
};
// Section number ("1" CT, "2" X-ray, "3" ultrasound), request number.
std::optional<RetrieveExtras> loadRetrieveExtras(db::Database& d, const QString& sectionNumber,
                                                 const QString& requestNum);

// The remarks kept with a version of the result; none without such a version.
std::optional<QString> versionRemarks(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                                      int version);

// An ICD-10 code of the suite's list as the search answers it (this is the
// stand-in of the suite's ICD-10 search over the department's code list):
// refusal says why the code does not apply to the patient's sex (empty: it
// applies).
struct IcdCode {
    QString code, description, sex, refusal;
};
std::optional<IcdCode> lookUpIcd10(db::Database& d, const QString& code, const QString& patientSex);
// The admission's codes of the section, in row order.
QList<IcdCode> admissionCodes(db::Database& d, const QString& admission, const QString& revenueId);
QString unknownIcdCodeMessage(const QString& code);

// The rows the retrieve save writes beside the result row, inside its
// transaction: the findings, the admission's codes (the rows' codes become
// the admission's codes of the section) and the procedure times when given.
struct RetrieveRows {
    QString sectionNumber, requestNum, hospNum, idNum, revenueId, patientSex, user;
    QString findings;
    QStringList codes;
    QDateTime start, end; // written only when one of them is given
};
void writeRetrieveRows(db::Database& d, const RetrieveRows& rows);

} // namespace talvir::resultentry
