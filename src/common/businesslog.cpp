/*
 * Composes one line of text for a business action and has a stored procedure log it with a user
 * and the session's section code. A fixed table gives each action its phrase, the number of values
 * it takes and what stands between them; businessLogText checks the values against that entry and
 * joins them. writeBusinessLog comes in two forms: one takes the user's code directly, the other
 * first works it out from the session and then calls the former.
 */
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "suite/currentuser.h"
#include <stdexcept>

namespace talvir {

namespace {

// The text of an action: the phrase, then each value preceded by its
// separator (the first value follows the phrase at once), then the tail.
struct Shape {
    const char* phrase;
    // Must hold one entry fewer than values when there are two or more, since businessLogText
    // steps through it without checking for its end.
    std::initializer_list<const char*> separators; // before values 2, 3, ...
    int values;
    const char* tail;
};

// The two differ only in where the blank stands, before or after the semicolon, so they cannot be
// merged without changing the logged text.
constexpr const char* kRequestIdNum = "; IDNUM:";
constexpr const char* kResultIdNum = " ;IDNUM:";

const Shape& shapeOf(BusinessAction action)
{
    // The enumerator's number is the index, so the rows must stay in the order of BusinessAction:
    // a row put in the middle without its enumerator shifts every later action to the wrong
    // phrase. Too many rows do not compile, but too few do, and leave null phrases at the end.
    static const Shape shapes[kBusinessActionCount] = {
        {"SAVE IN-PATIENT REQUEST; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"SAVE/PRINT IPD REQUEST; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"SAVE OPD REQUEST; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"SAVE/PRINT OPD REQUEST; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"ASSESSMENT ENTRY; HOSPNUM:", {}, 1, ""},
        {"REPRINT ASSESSMENT SLIP; REFNUM:", {}, 1, ""},
        {"REPRINT CHARGE SLIP; CSNUM:", {}, 1, ""},
        {"CANCEL OPD REQUEST; IDNUM:", {"CSNO.:"}, 2, ""},
        {"CANCEL IPD REQUEST; IDNUM:", {"CSNO.:"}, 2, ""},
        {"SAVE WALK-IN MASTERFILE; WALKINNUM:", {}, 1, ""},
        {"SAVE EDITED WALK-IN DATA; WALKINNUM:", {}, 1, ""},
        {"SAVE CLEARANCE OF PATIENT; IDNUM:", {}, 1, ""},
        {"SAVE FILM", {}, 0, ""},
        {"SAVE RETURNED FILM; IDNUM:", {}, 1, ""},
        {"SAVE BORROWED FILM; IDNUM:", {}, 1, ""},
        {"SAVE DEFAULT RADIOLOGIST", {}, 0, ""},
        {"SAVE/ADD/EDIT EXAM", {}, 0, ""},
        {"SAVE NEW INTERPRETATION", {}, 0, ""},
        {"SAVE EDITED INTERPRETATION", {}, 0, ""},
        {"SAVE/EDIT USER RIGHTS; EMPLOYEEID:", {}, 1, ""},
        {"SAVED DRAFT RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"SAVED/PRINTED DRAFT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"PRINTED RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"VERIFIED RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"VERIFIED/PRINTED RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"SAVE/PRINT EDITED RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"SAVE EDITED RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"VERIFY RESULT; HOSPNUM:", {kResultIdNum}, 2, ""},
        {"CANCEL RESULT (", {}, 1, ")"},
        {"SAVE RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"SAVE VERIFY RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"SAVE/ PRINT RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"PRINT/VERIFY RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"PRINT RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"Update Results RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"Verified Results RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"SAVE/EDIT ACCESS SETTING; CODE:", {}, 1, ""},
        {"SAVE NUCLEAR RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
        {"REVOKE NUCLEAR RESULT; HOSPNUM:", {kRequestIdNum}, 2, ""},
    };
    const int i = static_cast<int>(action);
    // Catches a number cast to BusinessAction from outside the table before it is used as an
    // index.
    if (i < 0 || i >= kBusinessActionCount)
        throw std::invalid_argument("Unknown business action");
    return shapes[i];
}

} // namespace

QString businessActionPhrase(BusinessAction action)
{
    return QString::fromLatin1(shapeOf(action).phrase);
}

int businessActionValueCount(BusinessAction action)
{
    return shapeOf(action).values;
}

QString businessLogText(BusinessAction action, const QStringList& values)
{
    const Shape& shape = shapeOf(action);
    // The exact count is required, which also keeps the separator pointer below within its list.
    // An action such as "SAVE FILM" takes an empty list.
    if (values.size() != shape.values)
        throw std::invalid_argument(QStringLiteral("The business action \"%1\" takes %2 values, not %3.")
                                        .arg(QLatin1String(shape.phrase))
                                        .arg(shape.values)
                                        .arg(values.size())
                                        .toStdString());
    QString text = QString::fromLatin1(shape.phrase);
    auto separator = shape.separators.begin();
    for (int i = 0; i < values.size(); ++i) {
        // The phrase already ends with the first value's label, so separators start at the second.
        // For "CANCEL OPD REQUEST; IDNUM:" the values 123 and 45 give "CANCEL OPD REQUEST;
        // IDNUM:123CSNO.:45"; "CANCEL RESULT (" with 77 gets its closing bracket from the tail.
        if (i > 0)
            text += QLatin1String(*separator++);
        text += values[i];
    }
    return text + QLatin1String(shape.tail);
}

QString businessLogUser(LogUser who)
{
    const auto& s = session();
    // The approver's code is used only while gLoginID is set; otherwise even an approver's entry
    // goes under the signed-in user, or under an empty code when there is none.
    if (who == LogUser::Approver && s.gLoginID)
        return s.gApproverCode;
    return s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
}

void writeBusinessLog(db::Database& d, BusinessAction action, LogUser who, const QStringList& values)
{
    writeBusinessLog(d, action, businessLogUser(who), values);
}

void writeBusinessLog(db::Database& d, BusinessAction action, const QString& user, const QStringList& values)
{
    // The text is built first, so a wrong number of values throws before the database is called
    // and nothing is logged.
    const QString text = businessLogText(action, values);
    d.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {user, session().gSectionCode, text});
}

} // namespace talvir
