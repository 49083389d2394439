/*
 * Runs a request search and keeps its outcome. The four Validate variants differ in procedures,
 * query modes and picker titles and all go through run, which queries, falls back to the picker
 * when no row comes back and queries again with the picked answer. take then spreads the rows over
 * the session's joined lists and the object's own fields. Revenue id and cancel mode must be set
 * before a Validate call. The free functions at the end hold the row joining and the picker's tick
 * rules and touch neither database nor session.
 */
#include "patients/requestsearch.h"
#include "common/session.h"
#include "patients/frmsearchrequest.h"
#include "platform/db/database.h"

namespace talvir {

namespace {

constexpr const char* kSearch = "RADIOLOGY..spRadio_SearchRequest";
constexpr const char* kSearchCancel = "RADIOLOGY..spRadio_SearchRequestCancel";
constexpr const char* kSearchFileNum = "RADIOLOGY..spRadio_SearchRequestFileNum";

QString nullAsEmpty(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// This and the next two read the session, not the object, so another search, even by a different
// object, changes what they give.
QString clsRequestSearch::RequestNum() const
{
    return session().gCurrentRequestNum;
}
QString clsRequestSearch::ExamID() const
{
    return session().gCurrentExamId;
}
QString clsRequestSearch::Exam() const
{
    return session().gCurrentExamName;
}

bool clsRequestSearch::Validate(const QString& criteria)
{
    return run({kSearch, kSearchCancel, "0", "0", "Search With Requests for Result Entry",
                "Search Patient With Requests for Cancellation", kSearch},
               criteria);
}

bool clsRequestSearch::ValidateORNum(const QString& criteria)
{
    return run({kSearch, kSearchCancel, "0", "0", "Requests for Result Entry", "Requests for Cancellation", kSearch},
               criteria);
}

// Starts in mode 1, but a picked answer is queried in mode 0, as in Validate; in cancel mode the
// cancel procedure gets the same two modes.
bool clsRequestSearch::ValidateFileNum(const QString& criteria)
{
    return run({kSearchFileNum, kSearchCancel, "1", "0", "Requests for Result Entry", "Requests for Cancellation",
                kSearchFileNum},
               criteria);
}

bool clsRequestSearch::ValidateFileNumOR(const QString& criteria)
{
    return run({kSearchFileNum, kSearchCancel, "3", "3", "Requests for Result Entry", "Requests for Cancellation",
                kSearchFileNum},
               criteria);
}

bool clsRequestSearch::run(const Variant& v, const QString& criteria)
{
    // Both queries use this one procedure; cancel mode swaps it but keeps the variant's modes.
    const QString procedure = QLatin1String(cancelMode_ ? v.cancelProcedure : v.procedure);
    db::Result rows = userDb().call(procedure, {QLatin1String(v.mode), revenueId_, criteria});
    if (rows.empty()) {
        frmSearchRequest& picker = frmSearchRequest::instance();
        picker.setCancelMode(cancelMode_);
        picker.setFormTitle(QLatin1String(cancelMode_ ? v.cancelTitle : v.title));
        picker.setCriteria(criteria);
        picker.setQuery({cancelMode_ ? QLatin1String(kSearchCancel) : QLatin1String(v.pickerProcedure), revenueId_});
        picker.showPicker();
        if (!picker.Valid()) {
            // Nothing of the requests found before may stand for these.
            take({});
            return false;
        }
        rows = userDb().call(procedure, {QLatin1String(v.secondMode), revenueId_, picker.ResultCode()});
    }
    take(rows);
    return true;
}

// Empty rows clear everything: joinRequests gives three empty strings and the loop below never
// refills the fields cleared here.
void clsRequestSearch::take(const db::Result& rows)
{
    const patients::JoinedRequests joined = patients::joinRequests(rows);
    auto& s = session();
    s.gCurrentRequestNum = joined.requestNums;
    s.gCurrentExamId = joined.examIds;
    s.gCurrentExamName = joined.exams;
    refNum_.clear();
    hospNum_.clear();
    idNum_.clear();
    sectionId_.clear();
    doctorId_.clear();
    status_.clear();
    transDate_.clear();
    transTime_.clear();
    // The first row that carries a request number gives the single values.
    for (const db::Row& r : rows) {
        if (r.text(QStringLiteral("RequestNum")).isEmpty())
            continue;
        refNum_ = r.text(QStringLiteral("RefNum"));
        hospNum_ = r.text(QStringLiteral("HospNum"));
        idNum_ = r.text(QStringLiteral("IdNum"));
        sectionId_ = r.text(QStringLiteral("SectionID"));
        doctorId_ = r.text(QStringLiteral("DoctorID"));
        status_ = r.text(QStringLiteral("Status"));
        const QDateTime at = r.dateTime(QStringLiteral("TransDate"));
        transDate_ = at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy")) : QString();
        // The C locale keeps AM and PM the same whatever the user's language; an invalid date
        // leaves date and time both empty.
        transTime_ = at.isValid() ? QLocale::c().toString(at.time(), QStringLiteral("hh:mm AP")) : QString();
        break;
    }
}

namespace patients {

JoinedRequests joinRequests(const db::Result& rows)
{
    JoinedRequests j;
    for (const db::Row& r : rows) {
        const QString request = nullAsEmpty(r.value(QStringLiteral("RequestNum")));
        const QString examId = nullAsEmpty(r.value(QStringLiteral("ExamID")));
        const QString exam = nullAsEmpty(r.value(QStringLiteral("Exam")));
        // Until a request number has been seen each row replaces the one before, so requests "",
        // 101, 102 with exam ids A, B, C give "101|102" and "B | C".
        if (j.requestNums.isEmpty()) {
            // Still no first row: this one starts the lists afresh.
            j = {request, examId, exam};
            continue;
        }
        // A missing value of a later row still keeps its place in the lists.
        j.requestNums += u'|' + request;
        j.examIds += QStringLiteral(" | ") + examId;
        j.exams += QStringLiteral(" / ") + exam;
    }
    return j;
}

bool looksLikeSlipNumber(const QString& text)
{
    if (text.size() <= 3)
        return false;
    // For "OR12345A" this is "12345", a number; for "Santos" it is "nto", which is not. A
    // four-character text leaves one character to test.
    const QString middle = text.mid(2, text.size() - 3);
    bool numeric = false;
    middle.toDouble(&numeric);
    return numeric;
}

std::optional<QString> toggleRow(std::vector<PickRow>& rows, int row)
{
    if (row < 0 || row >= int(rows.size()))
        return std::nullopt;
    PickRow& clicked = rows[size_t(row)];
    // As long as the rows start unticked, the ticked ones share one slip number, outer blanks
    // aside, and a ticked row can still be unticked. An index out of range changes nothing and
    // gives no refusal.
    for (const PickRow& r : rows)
        if (r.ticked && r.slipNum.trimmed() != clicked.slipNum.trimmed())
            return QStringLiteral("Cannot process exams with different charge slip numbers.");
    clicked.ticked = !clicked.ticked;
    return std::nullopt;
}

Selection selectRows(const std::vector<PickRow>& rows, int current, bool cancelMode)
{
    Selection s;
    QStringList picked;
    for (const PickRow& r : rows)
        if (r.ticked)
            picked << r.requestNum;
    // Filled even when a refusal follows, so a caller has to test refusal first.
    s.resultCode = picked.join(u'|');
    // Null when no row is current, which leaves the section empty; the slip test below checks for
    // it before reading.
    const PickRow* row = current >= 0 && current < int(rows.size()) ? &rows[size_t(current)] : nullptr;
    s.revenueId = row ? row->revenueId : QString();
    if (picked.isEmpty()) {
        s.refusal = QStringLiteral("No Exam selected, unable to proceed.");
        s.refusalTitle = QStringLiteral("ERROR");
    } else if (cancelMode && row && row->slipNum.left(2) == QLatin1String("OR")) {
        // Cash transactions are cancelled at the cashier's, never here.
        s.refusal = QStringLiteral("You are not allowed to cancel cash transactions.");
        s.refusalTitle = QStringLiteral("Message");
    }
    return s;
}

} // namespace patients

} // namespace talvir
