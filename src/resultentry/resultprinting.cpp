/*
 * Turns a stored result into the print row its report reads, opens that report, and marks the
 * result released. stageResultPrint comes first: it rereads the result, lets printRowOf lay out
 * the values and writes the row, and the StagedPrint it returns feeds either report opener.
 * Releasing is a later, separate transaction, started by the report window's hook or by the mail.
 * The formatted report goes its own way, with no staged row and no release. Row values are
 * addressed by position throughout, so their order must not change.
 */
#include "resultentry/resultprinting.h"
#include "common/businesslog.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/reports/frmreport.h"
#include "platform/ui/ui.h"
#include "resultentry/resultsections.h"
#include "resultentry/resulttext.h"
#include <QCoreApplication>

namespace talvir::resultentry {

namespace {

constexpr QLatin1String kResultPrint("RADIOLOGY..spRadio_ResultPrint");
constexpr QLatin1String kClearResultPrint("RADIOLOGY..spRadio_ClearResultPrint");
constexpr QLatin1String kResultPrintPeople("RADIOLOGY..spRadio_ResultPrintPeople");
constexpr QLatin1String kReleaseResult("RADIOLOGY..spRadio_ReleaseResult");
constexpr QLatin1String kRetrieveResult("RADIOLOGY..spRadio_RetrieveResult");

struct SectionWords {
    const char* code;
    const char* title;
    const char* resultTable;
};
// Read in both directions: from code to title and table, and in the release hook from table back
// to code. Table names must therefore stay distinct, and the code of a new row must be known to
// resultSection, whose answer the hook uses directly.
constexpr SectionWords kSectionWords[] = {
    {"CTSCAN", "C.T. SCAN SECTION", "tbCTResult"},     {"XRAY", "X-RAY SECTION", "tbXRResult"},
    {"ULTRA", "ULTRASOUND SECTION", "tbULResult"},     {"MRI", "MRI SECTION", "tbMRIResult"},
    {"MAMMO", "MAMMOGRAPHY SECTION", "tbMAMMOResult"}, {"OBULTRA", "OB ULTRASOUND SECTION", "tbULWOMENSResultOB"},
    {"NUCLEAR", "NUCLEAR SECTION", "tbNucLogBook"},
    {"NY", "", "tbResultMaster"},
};

// Answers null for an unknown code, which the two callers turn into an empty text. The match is
// case-sensitive after trimming.
const SectionWords* wordsOf(const QString& sectionCode)
{
    for (const auto& w : kSectionWords)
        if (sectionCode.trimmed() == QLatin1String(w.code))
            return &w;
    return nullptr;
}

// An invalid date prints as an empty text, so callers need not test it first.
QString dateText(const QDateTime& d, const char* format)
{
    return d.isValid() ? d.toString(QLatin1String(format)) : QString();
}

// A heading line of the text: the word alone or followed by ":" or "-".
bool isHeading(const QString& line, const QString& word)
{
    const QString t = line.trimmed();
    if (!t.startsWith(word, Qt::CaseInsensitive))
        return false;
    const QString rest = t.mid(word.size()).trimmed();
    // The S branch admits plurals, since the word passed in is the singular: "Findings: clear"
    // leaves "s: clear" after "FINDING". "Impressionistic" leaves "istic" and is no heading.
    return rest.isEmpty() || rest.startsWith(u':') || rest.startsWith(u'-') ||
           rest.startsWith(u'S', Qt::CaseInsensitive);
}

// The heading word and its mark cut from the start of a line.
QString afterHeading(const QString& line, const QString& word)
{
    // Expects a line that isHeading accepted, because it cuts by length without checking the word.
    // "FINDINGS - clear" becomes "S - clear", then "- clear", then "clear". The S has to go before
    // the mark is looked for.
    QString rest = line.trimmed().mid(word.size());
    if (rest.startsWith(u'S', Qt::CaseInsensitive))
        rest = rest.mid(1);
    rest = rest.trimmed();
    if (rest.startsWith(u':') || rest.startsWith(u'-'))
        rest = rest.mid(1);
    return rest.trimmed();
}

QString trimLines(const QStringList& lines)
{
    // Only blank lines at the two ends go; blank lines between paragraphs and the indentation of
    // the kept lines stay.
    QStringList l = lines;
    while (!l.isEmpty() && l.first().trimmed().isEmpty())
        l.removeFirst();
    while (!l.isEmpty() && l.last().trimmed().isEmpty())
        l.removeLast();
    return l.join(u'\n');
}

ReleaseOutcome outcomeOf(const db::Result& r)
{
    // No row, or an outcome word not listed below, ends as NoResult, so an unexpected answer is
    // never told as a release.
    const QString o = r.empty() ? QString() : r.first().text(QStringLiteral("Outcome"));
    if (o == QLatin1String("Released"))
        return ReleaseOutcome::Released;
    if (o == QLatin1String("AlreadyReleased"))
        return ReleaseOutcome::AlreadyReleased;
    if (o == QLatin1String("NotVerified"))
        return ReleaseOutcome::NotVerified;
    if (o == QLatin1String("ChangedSincePrint"))
        return ReleaseOutcome::ChangedSincePrint;
    if (o == QLatin1String("NoRight"))
        return ReleaseOutcome::NoRight;
    return ReleaseOutcome::NoResult;
}

// Shared by the paper and the mail release, which differ only in the value and the user they pass.
ReleaseOutcome mark(db::Database& d, const QString& sectionNumber, const QString& requestNum, const QString& hospNum,
                    const QString& value, const QString& printedBy)
{
    // A release refused for the user's right (or for naming another user)
    // is told as its own outcome; nothing was written.
    try {
        db::Transaction t(d);
        const ReleaseOutcome o = outcomeOf(
            d.call(kReleaseResult, {sectionNumber, requestNum.trimmed(), hospNum.trimmed(), value, printedBy}));
        // The commit follows every outcome the procedure returns, refusals included. NoRightError
        // jumps past it to the handler below.
        t.commit();
        return o;
    } catch (const db::NoRightError&) {
        return ReleaseOutcome::NoRight;
    }
}

QVariantList reportValues(const StagedPrint& staged, const QString& sectionCode)
{
    const Session& s = session();
    // The order is what the report expects, and both ways of opening it use this list. An invalid
    // birth date goes as a null value.
    return {sectionTitleOf(sectionCode),
            s.gHospitalName,
            s.gHospitalAddress,
            staged.user,
            staged.admNum,
            staged.birthDate.isValid() ? QVariant(staged.birthDate) : QVariant()};
}

} // namespace

QString civilStatusWord(const QString& code, bool titleCase)
{
    static const char* upper[] = {"CHILD", "SINGLE", "MARRIED", "WIDOW/ER", "SEPARATED", "DIVORCED"};
    static const char* title[] = {"Child", "Single", "Married", "Widow/er", "Separated", "Divorced"};
    const QString c = code.trimmed();
    // The length test comes first, so c[0] is never read from an empty text. The range test keeps
    // the index within both arrays: "5" gives index 5, the last word.
    if (c.size() != 1 || c[0] < u'0' || c[0] > u'5')
        return {};
    const int i = c[0].unicode() - u'0';
    return QLatin1String(titleCase ? title[i] : upper[i]);
}

QString sexWord(const QString& sex)
{
    return sex.trimmed() == u"M" ? QStringLiteral("MALE") : QStringLiteral("FEMALE");
}

QString requestingDoctorLine(const QString& doctorName)
{
    return doctorName.trimmed().isEmpty() ? QString() : doctorName.trimmed() + QStringLiteral(", M.D.");
}

QString doctorLine(const QString& name, const QString& title)
{
    return name.trimmed() + QStringLiteral(", ") + title;
}

QString sectionTitleOf(const QString& sectionCode)
{
    const SectionWords* w = wordsOf(sectionCode);
    return w ? QLatin1String(w->title) : QString();
}

QString resultTableOf(const QString& sectionCode)
{
    const SectionWords* w = wordsOf(sectionCode);
    return w ? QLatin1String(w->resultTable) : QString();
}

FindingsImpression splitFindings(const QString& plain)
{
    const QStringList lines = plain.split(u'\n');
    const QString findingsWord = QStringLiteral("FINDING");
    const QString impressionWord = QStringLiteral("IMPRESSION");
    int at = -1;
    // The search stops at the first impression heading; a later line starting with the same word
    // stays inside the impression. For "FINDINGS: Clear lungs." followed by "IMPRESSION: Normal",
    // at becomes 1 and the parts are "Clear lungs." and "Normal".
    for (int i = 0; i < lines.size(); ++i)
        if (isHeading(lines[i], impressionWord)) {
            at = i;
            break;
        }
    QStringList findings = at < 0 ? lines : lines.mid(0, at);
    int first = 0;
    // Blank lines are skipped so that a heading below them is still recognized. Only this first
    // filled line can be the findings heading; the word further down is ordinary text.
    while (first < findings.size() && findings[first].trimmed().isEmpty())
        ++first;
    if (first < findings.size() && isHeading(findings[first], findingsWord))
        findings[first] = afterHeading(findings[first], findingsWord);
    FindingsImpression out;
    out.findings = trimLines(findings);
    if (at >= 0) {
        // The slice keeps the heading's own line, because the impression may start on it right
        // after the mark.
        QStringList impression = lines.mid(at);
        impression[0] = afterHeading(impression[0], impressionWord);
        out.impression = trimLines(impression);
    }
    return out;
}

QVariantList PrintRow::arguments() const
{
    QVariantList a;
    for (const QString& v : values)
        a << v;
    // Shorter rows are filled up to 29 so that the four values below always land in places 30 to
    // 33. A mail row of 26 gets three empty texts, a direct print of 28 gets one.
    while (a.size() < 29)
        a << QString();
    a << saveCount << verifierName << text.findings << text.impression;
    return a;
}

PrintRow printRowOf(const OpenedRequest& opened, const PrintPeople& people, PrintKind kind, const QString& user,
                    const QString& revenueId, const QDate& today)
{
    const RequestHeader& r = opened.request;
    // A request without a saved result falls back to an empty one, so the orRequest calls below
    // fill in from the request.
    const SavedResult saved = opened.saved.value_or(SavedResult{});
    auto orRequest = [](const QString& a, const QString& b) { return a.trimmed().isEmpty() ? b : a; };
    const bool verified = opened.verified();
    const bool mail = kind == PrintKind::Mail;

    QString coRadiologist[3];
    // An unnamed co-radiologist stays blank; doctorLine would otherwise print a lone comma and
    // title.
    for (int i = 0; i < 3; ++i)
        if (!saved.coRadiologistName[i].isEmpty())
            coRadiologist[i] =
                mail ? saved.coRadiologistName[i] : doctorLine(saved.coRadiologistName[i], people.coTitles[i]);
    const QString radiologist =
        mail ? saved.radiologistName : doctorLine(saved.radiologistName, people.radiologistTitle);
    // The address is cut to its first 60 characters.
    QString address = patientAddress(r).left(60);
    // A result with no plain text gets one derived from its stored form. The same text feeds value
    // 12 and the findings and impression split.
    const QString plain = saved.plain.isEmpty() ? plainOf(saved.stored) : saved.plain;
    const QString age = ageText(r.birthDate, today);
    // The exam date falls back to the request's, while the result date used in value 11 for direct
    // prints and mails has no fallback and may print empty.
    const QDateTime examDate = saved.examDate.isValid() ? saved.examDate : r.examDate;

    PrintRow row;
    QStringList& v = row.values;
    // Each position is one argument of the print procedure. Value 22 depends on the kind: a mail
    // carries the radiologist's name, other prints the radiologist's ID, and that only once the
    // result is verified.
    v << patientName(r.lastName, r.firstName, r.middleName) // 1
      << r.hospNum.trimmed()                                // 2
      << (mail ? orRequest(saved.doctorName, r.doctorName)
               : requestingDoctorLine(orRequest(saved.doctorName, r.doctorName))) // 3
      << orRequest(saved.examination, r.examName).trimmed()                       // 4
      << civilStatusWord(r.civilStatus, mail)                                     // 5
      << age                                                                      // 6
      << sexWord(r.sex)                                                           // 7
      << r.idNum                                                                  // 8
      << r.requestNum                                                             // 9
      << orRequest(saved.roomId, r.roomId)                                        // 10
      << (kind == PrintKind::Viewer ? dateText(examDate, "MM/dd/yyyy hh:mm")
                                    : dateText(saved.resultDate, "MM/dd/yyyy")) // 11
      << plain                                                                  // 12
      << radiologist                                                            // 13
      << address                                                                // 14
      << r.telNum.trimmed()                                                     // 15
      << (mail ? QString() : orRequest(saved.fileNum, r.fileNum))               // 16
      << saved.controlNum                                                       // 17
      << user                                                                   // 18
      << coRadiologist[0]                                                       // 19
      << QStringLiteral("Remarks") << QString()                                 // 20, 21
      << (mail       ? saved.radiologistName
          : verified ? saved.radiologistId.trimmed()
                     : QString())                   // 22
      << coRadiologist[1] << coRadiologist[2]       // 23, 24
      << revenueId                                  // 25
      << dateText(examDate, "MM/dd/yyyy hh:mm:ss"); // 26
    // A mail row ends at value 26. The placeholders at 20 and 28 may be replaced later by
    // carryRemarksAndFindings.
    if (!mail) {
        v << saved.equipmentName << QStringLiteral("0|0|0|0|0|0|0"); // 27, 28
        // Only the viewer's row has value 29, the verification date, or the result date when no
        // valid verification date is stored.
        if (kind == PrintKind::Viewer)
            v << dateText(saved.verifyDate.isValid() ? saved.verifyDate : saved.resultDate, "MM/dd/yyyy hh:mm"); // 29
    }
    // Ties the row to the save it was made from, so a later save can be told apart from this
    // printout.
    row.saveCount = opened.stamp.saveCount;
    // The verifier's name is left out while the result is unverified, even if people carries one.
    row.verifierName = verified ? people.verifierName : QString();
    row.text = splitFindings(plain);
    return row;
}

namespace {

// Results of the X-ray, CT and ultrasound sections can carry real remarks and
// BI-RADS categories (the retrieve form writes them): the paper prints what is
// stored, apostrophes as backquotes as the print row always carried them.
// Other results keep the placeholder and seven zeros.
void carryRemarksAndFindings(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                             PrintKind kind, PrintRow& row)
{
    // The size test protects index 27 below, which exists only in rows of at least 28 values.
    if (kind == PrintKind::Mail || row.values.size() < 28)
        return;
    if (sectionNumber != u"1" && sectionNumber != u"2" && sectionNumber != u"3")
        return;
    const db::Result r = d.call(kRetrieveResult, {sectionNumber, requestNum});
    if (r.empty())
        return;
    const QString remarks = r.first().text(QStringLiteral("Remarks")).trimmed();
    const QString findings = r.first().text(QStringLiteral("Findings")).trimmed();
    // Index 19 is value 20. A blank stored remark leaves the placeholder word, and "patient's"
    // becomes "patient`s".
    if (!remarks.isEmpty())
        row.values[19] = QString(remarks).replace(QLatin1Char('\''), QLatin1Char('`'));
    // Index 27 is value 28; stored findings replace the seven zeros as a whole.
    if (!findings.isEmpty())
        row.values[27] = findings;
}

} // namespace

StagedPrint stageResultPrint(db::Database& d, const QString& sectionCode, const QString& requestNum,
                             const std::optional<ResultStamp>& known, const QString& user, PrintKind kind,
                             const QString& admNum)
{
    // Checked before the transaction opens, since the section's number is needed to read the
    // request.
    const ResultSection* section = resultSection(sectionCode);
    if (!section)
        throw ResultSaveRefused(ResultSaveRefused::Reason::MissingRequest,
                                QStringLiteral("Please choose a section first."));
    db::Transaction t(d);
    // Reading inside the transaction keeps the check, the layout and the write on one reading of
    // the result. Each throw below leaves before the commit.
    const std::optional<OpenedRequest> opened = openRequest(d, QLatin1String(section->number), requestNum);
    if (!opened || !opened->saved)
        throw ResultSaveRefused(ResultSaveRefused::Reason::MissingRequest,
                                QStringLiteral("Request %1 has no saved result to print.").arg(requestNum.trimmed()));
    // A caller without a stamp skips this comparison and prints whatever is stored now.
    if (known && !(opened->stamp == *known))
        throw ResultSaveRefused(ResultSaveRefused::Reason::ChangedElsewhere,
                                QStringLiteral("The result of this request was saved from another window or "
                                               "workstation since you opened it. Close the request and open it again "
                                               "to print what is stored."));
    const SavedResult& s = *opened->saved;
    const db::Row people = d.call(kResultPrintPeople, {s.radiologistId, s.coRadiologistId[0], s.coRadiologistId[1],
                                                       s.coRadiologistId[2], s.verifyById})
                               .first();
    PrintPeople p;
    p.radiologistTitle = people.text(QStringLiteral("RadiologistTitle"));
    // The columns are numbered from 2: indexes 0, 1 and 2 read CoTitle2, CoTitle3 and CoTitle4.
    for (int i = 0; i < 3; ++i)
        p.coTitles[i] = people.text(QStringLiteral("CoTitle%1").arg(i + 2));
    p.verifierName = people.text(QStringLiteral("VerifierName"));

    StagedPrint staged;
    staged.requestNum = opened->request.requestNum;
    staged.hospNum = opened->request.hospNum;
    staged.admNum = admNum.isEmpty() ? opened->request.idNum : admNum;
    staged.user = user;
    staged.birthDate = opened->request.birthDate;
    // The age is worked out from the server's date, so a wrong workstation clock does not change
    // the paper.
    staged.row = printRowOf(*opened, p, kind, user, opened->request.revenueId, d.serverNow().date());
    // Index 7 is value 8, which printRowOf filled with the request's own number. It must equal the
    // admission used for clearing below and handed to the report, or the row would be stored under
    // a different key.
    staged.row.values[7] = staged.admNum;
    carryRemarksAndFindings(d, QLatin1String(section->number), opened->request.requestNum, kind, staged.row);
    // Clearing must come before the write, as it takes the same user and admission as the new row.
    // Sharing one transaction means a failed write does not lose the earlier row.
    d.call(kClearResultPrint, {user, staged.admNum});
    d.call(kResultPrint, staged.row.arguments());
    t.commit();
    return staged;
}

QString resultReportPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/RadioResult.rpt");
}

// Needs a row staged beforehand, because the report values carry only its user and admission, not
// the result's text.
bool showResultReport(const StagedPrint& staged, const QString& sectionCode, bool directPrint)
{
    const QString path = resultReportPath();
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return false;
    }
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), reportValues(staged, sectionCode)))
        return false;
    // The request, result table and hospital number go to the window so that its print can name
    // the result to release.
    ModFunc::ShowReport(false, QStringLiteral("RADIOLOGY RESULT"), directPrint, staged.requestNum,
                        resultTableOf(sectionCode), staged.hospNum);
    return true;
}

bool printResultReportNow(const StagedPrint& staged, const QString& sectionCode)
{
    // No request or table is passed on here, unlike in showResultReport, so this path has nothing
    // to release by.
    return ModFunc::OpenReportWithCompanyAddress(resultReportPath(), QStringLiteral("RADIOLOGY"),
                                                 reportValues(staged, sectionCode));
}

QString formattedReportPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/RadioResult_Formatted.rpt");
}

bool showFormattedResult(const QString& requestNum, const QString& revenueId, const QString& initials,
                         const QString& admNum, const QDate& birthDate, bool printAtOnce)
{
    const Session& s = session();
    // The order is fixed by the report, and the third value is left empty on purpose of position:
    // removing it would shift the ones after it.
    const QVariantList values{
        requestNum.trimmed(), revenueId, QString(),        s.gHospitalName,
        s.gHospitalAddress,   initials,  admNum.trimmed(), birthDate.isValid() ? QVariant(birthDate) : QVariant()};
    const QString path = formattedReportPath();
    // Printing at once returns before the file check below, so reporting a missing file is left to
    // the call itself.
    if (printAtOnce)
        return ModFunc::OpenReportWithCompanyAddress(path, QStringLiteral("RADIOLOGY"), values);
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return false;
    }
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), values))
        return false;
    // No request is handed to the window: a formatted print never releases.
    ModFunc::ShowReport(false, QStringLiteral("Print Result"), false, QString(), QString(), QString());
    return true;
}

ReleaseOutcome releaseResult(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                             const QString& hospNum, const QString& printedBy)
{
    // The user is trimmed here, since mark trims the request and hospital numbers but passes
    // printedBy as it is.
    return mark(d, sectionNumber, requestNum, hospNum, QStringLiteral("1"), printedBy.trimmed());
}

ReleaseOutcome markResultMailed(db::Database& d, const QString& sectionNumber, const QString& requestNum,
                                const QString& hospNum, bool releaseFlag)
{
    // The mail's print row (staged under "AdminEmail" as the mail was made)
    // must show the stored result, as a paper's must.
    return mark(d, sectionNumber, requestNum, hospNum, releaseFlag ? QStringLiteral("1") : QStringLiteral("2"),
                QStringLiteral("AdminEmail"));
}

QString releaseMessage(ReleaseOutcome outcome)
{
    // The wording assumes paper has already come out, so it suits the print hook. Printing a
    // released result again is normal and stays silent.
    switch (outcome) {
    case ReleaseOutcome::Released:
    case ReleaseOutcome::AlreadyReleased:
        return {};
    case ReleaseOutcome::NotVerified:
        return QStringLiteral("The result was printed but not released: it is not verified yet.");
    case ReleaseOutcome::ChangedSincePrint:
        return QStringLiteral("The result was printed but not released: it was saved again after this printout "
                              "was made. Print it again to release it.");
    case ReleaseOutcome::NoResult:
        return QStringLiteral("The result was printed but not released: the request has no saved result.");
    case ReleaseOutcome::NoRight:
        return QStringLiteral("The result was printed but not released: you have no right to the result commands.");
    }
    return {};
}

void installReleaseOnPrint()
{
    // The hook stays registered after this function returns and captures nothing; connection and
    // user are looked up anew at each print.
    reports::frmReport::setReleaseHook([](const reports::ReleaseRequest& r) {
        // The printed result belongs to the section of its result table,
        // whichever section the main window has current.
        QString sectionNumber;
        for (const auto& w : kSectionWords)
            if (r.resultTable.compare(QLatin1String(w.resultTable), Qt::CaseInsensitive) == 0)
                sectionNumber = QLatin1String(resultSection(QLatin1String(w.code))->number);
        // A table that is not in kSectionWords releases nothing and shows no message.
        if (sectionNumber.isEmpty())
            return;
        // The release runs after the section is known and names the acting user, whose print row
        // it is checked against.
        const QString message = releaseMessage(
            releaseResult(userDb(), sectionNumber, r.requestNum, r.hospNum, businessLogUser(LogUser::Approver)));
        // An empty message means the result is released now or was before, so only refusals
        // interrupt the user.
        if (!message.isEmpty())
            ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Information);
    });
}

} // namespace talvir::resultentry
