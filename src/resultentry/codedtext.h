#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// The coded texts of result entry: the section's coded interpretations
// fetched by code and inserted into the result, the normal result that fits
// the exam, the radiologist and the patient's sex, and the result saved as a
// new coded interpretation.
namespace talvir::resultentry {

struct CodedText {
    QString code, description, text;
};

// The section's normal-result texts that fit (RADIOLOGY..spRadio_ViewInterpretationByRadioNormal):
// the search text's leading letters, the request's exam, the radiologist, the
// sex ("M" or "F"). Their texts read as typed (stored backquotes as apostrophes).
QList<CodedText> normalResults(db::Database& d, const QString& revenueId, const QString& searchText,
                               const QString& examId, const QString& radiologistId, const QString& sex);

// What "Normal Result" does with the texts that fit.
enum class NormalResultAction {
    Nothing,        // none fits: the editor stays as it is
    Replace,        // one fits and the editor is empty: it becomes the result
    AskThenReplace, // one fits and text was typed: replaced only when the user says so
    Pick,           // several fit: the picker lists them
};
NormalResultAction normalResultAction(int fitting, const QString& typedPlainText);
// The question before typed text is replaced.
QString replaceTypedTextQuestion();

// The section's coded interpretations that suit the request
// (RADIOLOGY..spRadio_ViewInterpretationByRadio): the search text's leading
// letters, the exam, the radiologist and the sex, each keeping the texts that
// name none. Codes and descriptions only; the text is read by code.
QList<CodedText> codedInterpretations(db::Database& d, const QString& revenueId, const QString& searchText,
                                      const QString& examId, const QString& radiologistId, const QString& sex);

// The text of the section's coded interpretation by code; none when the
// section has no such code. Backquotes read as apostrophes.
std::optional<CodedText> codedTextByCode(db::Database& d, const QString& revenueId, const QString& code);

// The result's plain text with a coded text added: after a line break
// (double-click) or straight after it (Enter).
QString appendCoded(const QString& plain, const QString& coded, bool onNewLine);

// The editor's text as it is left: the character of code 29 becomes a backquote.
QString cleanedOnLeave(const QString& plain);

// Saves the result's text as a new coded interpretation of the section (code
// drawn by the master data, gender "N"), logged as "SAVE NEW INTERPRETATION"
// under the logged-in user, in one transaction. Answers the new code. Throws
// db::DbError; nothing is stored then.
QString saveAsTemplate(db::Database& d, const QString& revenueId, const QString& title, const QString& plain,
                       bool normal, const QString& examId, const QString& radiologistId);

} // namespace talvir::resultentry
