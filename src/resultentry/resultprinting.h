#pragma once
#include "resultentry/resultrepository.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace talvir::db {
class Database;
}

// Printing and releasing a result. A print writes the stored result's print
// row (RADIOLOGY..tbRadioResult through RADIOLOGY..spRadio_ResultPrint) in
// one transaction that reads the stored result again, so the paper always
// shows what is stored; the result report (Reports/RadioResult.rpt) reads
// that row. A print from the report window releases the result in one
// transaction that checks that the result is verified and still the one
// the paper shows.
namespace talvir::resultentry {

// --- The printout's words (pure) -----------------------------------------

// "CHILD", "SINGLE", "MARRIED", "WIDOW/ER", "SEPARATED", "DIVORCED" for the
// codes "0" to "5"; empty for any other code. The mailed result writes the
// same words in title case ("Widow/er").
QString civilStatusWord(const QString& code, bool titleCase = false);
// "MALE" for "M", "FEMALE" otherwise.
QString sexWord(const QString& sex);
// Empty when the name is blank, else the name and ", M.D.".
QString requestingDoctorLine(const QString& doctorName);
// The trimmed name, ", " and the doctor's title.
QString doctorLine(const QString& name, const QString& title);
// The section's printed title by its code ("X-RAY SECTION"); empty for another code.
QString sectionTitleOf(const QString& sectionCode);
// The section's result table as the report window names it ("tbXRResult").
QString resultTableOf(const QString& sectionCode);

// The findings and the impression of a result's plain text: the impression
// starts at the first line that begins with "IMPRESSION" (its heading
// dropped); a leading "FINDINGS" heading is dropped too. Without such a line
// the whole text is findings.
struct FindingsImpression {
    QString findings, impression;
};
FindingsImpression splitFindings(const QString& plain);

// --- Print rows ------------------------------------------------------------

enum class PrintKind {
    Viewer, // the result print: 29 values, the exam date as the print date
    Direct, // printed at once after Direct Print/Verify: 28 values, the result date
    Mail,   // the mailed result's print log: 26 values under "AdminEmail"
};

// One print row: the procedure's values in order, then the save count of
// the printed result, the verifier's name, the findings and the impression.
struct PrintRow {
    QStringList values; // 29 (28, 26) values as the procedure takes them
    int saveCount = 0;
    QString verifierName;
    FindingsImpression text;
    QVariantList arguments() const;
};

// What a stored result prints as. `people` gives the titles and names the
// row needs (ModFunc::GetDoctorTitle's rule: "M.D." without a title).
struct PrintPeople {
    QString radiologistTitle, coTitles[3], verifierName;
};
PrintRow printRowOf(const OpenedRequest& opened, const PrintPeople& people, PrintKind kind, const QString& user,
                    const QString& revenueId, const QDate& today);

// What a staged print hands the report.
struct StagedPrint {
    QString requestNum, hospNum, admNum, user;
    QDate birthDate;
    PrintRow row;
};

// Writes the print row of the request's stored result under the user, in
// one transaction: the user's earlier rows of the admission are removed, the
// stored result is read again and must be the one the window knows (`known`;
// none when no window asks, as for the mail). Throws ResultSaveRefused when
// the request has no result or the result moved on, db::DbError on failure;
// nothing is written then. `admNum` replaces the request's admission as the
// row's key when given (the mail keys its row by the number it was handed).
StagedPrint stageResultPrint(db::Database& d, const QString& sectionCode, const QString& requestNum,
                             const std::optional<ResultStamp>& known, const QString& user, PrintKind kind,
                             const QString& admNum = {});

// The report file of the result print.
QString resultReportPath();
// Opens the result report on the staged row and shows it in the report
// window, whose Print releases the result (or prints it at once when
// directPrint). False when the report could not be opened (the reason has
// been shown).
bool showResultReport(const StagedPrint& staged, const QString& sectionCode, bool directPrint);
// Opens the result report and prints it at once without the window, as
// Direct Print/Verify does; nothing is released.
bool printResultReportNow(const StagedPrint& staged, const QString& sectionCode);

// The formatted result print (sections whose results are formatted): the
// stored result read straight from the section's result table
// (Reports/RadioResult_Formatted.rpt), with the initials of who typed it;
// shown in the report window captioned "Print Result", or printed at once.
// It writes no print row and never releases. False when the report could
// not be opened (the reason has been shown).
QString formattedReportPath();
bool showFormattedResult(const QString& requestNum, const QString& revenueId, const QString& initials,
                         const QString& admNum, const QDate& birthDate, bool printAtOnce);

// --- Release -----------------------------------------------------------------

enum class ReleaseOutcome { Released, AlreadyReleased, NotVerified, ChangedSincePrint, NoResult, NoRight };
// Marks the request's verified result released ("1"), in one transaction,
// only when printedBy is the connection's user holding the result right
// (NoRight otherwise) and its newest print row shows the stored result (its
// save count); the first release's time stays.
ReleaseOutcome releaseResult(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                             const QString& hospNum, const QString& printedBy);
// Marks a mailed result: "1" when the mail counts as the release, "2" when
// it does not; only while the mail's print row shows the stored result.
ReleaseOutcome markResultMailed(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                                const QString& hospNum, bool releaseFlag);
// The sentence a refused release shows; empty for Released and AlreadyReleased.
QString releaseMessage(ReleaseOutcome outcome);

// Makes the report window's Print release results through releaseResult,
// with the acting user's print row. Called once at start-up.
void installReleaseOnPrint();

} // namespace talvir::resultentry
