/*
 * Prepares a result e-mail and hooks that preparation into ModFunc. A look-up opens the request,
 * refuses it with a message box if it is unfit to mail, collects the addresses, stages the mail's
 * print row and builds the mail from that row. The release mark runs as a separate callback that
 * goes through the same print user. installResultEmail has to run before either callback can be
 * reached.
 */
#include "resultentry/resultmail.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "resultentry/resultprinting.h"
#include "resultentry/resultsections.h"

namespace talvir::resultentry {

namespace {

constexpr QLatin1String kInquiryInterpret("RADIOLOGY..spRadio_InquiryInterpret");
constexpr QLatin1String kEmailAddresses("Radiology..spRadio_PatientEmailAddresses");

const QString kTitle = QStringLiteral("Diagnostic Imaging System");

void refuse(const QString& message, ui::Icon icon = ui::Icon::Critical)
{
    ui::MsgBox(message, ui::Buttons::OK, icon, kTitle);
}

// The section code of a section number ("2" -> "XRAY").
QString sectionCodeOf(const QString& sectionNumber)
{
    // A code that resultSection doesn't know is skipped, and only the caller's number is trimmed,
    // so " 2 " still finds its section.
    for (const char* code : {"CTSCAN", "XRAY", "ULTRA", "MRI", "MAMMO", "OBULTRA", "NUCLEAR"})
        if (const ResultSection* s = resultSection(QLatin1String(code));
            s && sectionNumber.trimmed() == QLatin1String(s->number))
            return QLatin1String(code);
    return {};
}

} // namespace

std::optional<ModFunc::ResultEmail> lookUpResultEmail(db::Database& d, const QString& sectionNumber,
                                                      const QString& hospNum, const QString& requestNum,
                                                      const QString& idNum)
{
    // One wording serves an unknown section, a missing request, another patient's request and an
    // unsaved result, so the message doesn't tell which of them applied.
    const QString resultMissing = QStringLiteral("Patient Result information not Found. (Ref : spRadio_InquiryResult)");
    const QString sectionCode = sectionCodeOf(sectionNumber);
    // An unknown section leaves the code empty, and the request is then not opened at all.
    const std::optional<OpenedRequest> opened =
        sectionCode.isEmpty() ? std::nullopt : openRequest(d, sectionNumber, requestNum);
    // The request must be the patient's: a result is never mailed to another patient's addresses.
    if (!opened || opened->request.hospNum.compare(hospNum.trimmed(), Qt::CaseInsensitive) != 0) {
        refuse(resultMissing);
        return std::nullopt;
    }
    // Either name alone is enough to go on; only a request with both names empty is refused.
    if (opened->request.lastName.isEmpty() && opened->request.firstName.isEmpty()) {
        refuse(QStringLiteral("Patient information not Found. (Ref : spRadio_PatientInfo)"));
        return std::nullopt;
    }
    // The call's rows are tested only for being there; the mail takes nothing from them. The saved
    // check stands first, so an unsaved request never reaches the procedure.
    if (!opened->saved || d.call(kInquiryInterpret, {sectionNumber, requestNum.trimmed(), hospNum.trimmed()}).empty()) {
        refuse(resultMissing);
        return std::nullopt;
    }
    if (!opened->verified()) {
        refuse(QStringLiteral("The result of this request is not verified yet: only a verified result is e-mailed."),
               ui::Icon::Information);
        return std::nullopt;
    }

    ModFunc::ResultEmail mail;
    // Blank addresses are dropped and repeated ones are kept. With no usable address the list
    // stays empty and the work goes on.
    for (const db::Row& r : d.call(kEmailAddresses, {hospNum.trimmed()}))
        if (const QString a = r.text(QStringLiteral("EmailAddress")).trimmed(); !a.isEmpty())
            mail.recipients << a;
    // Staging comes after the refusals above, so a refused mail leaves no print row from here. No
    // stamp is passed because no window holds an earlier reading to compare with.
    const StagedPrint staged = stageResultPrint(d, sectionCode, requestNum, std::nullopt, QStringLiteral("AdminEmail"),
                                                PrintKind::Mail, idNum);
    // The texts come from the staged row, not from the request opened above, so mail and report
    // agree. Indexes count from 0: index 3 is the row's value 4.
    mail.patientName = staged.row.values.value(0);
    mail.examination = staged.row.values.value(3);
    mail.verificationDate = staged.row.values.value(10);
    mail.birthDate = staged.birthDate.isValid() ? QVariant(staged.birthDate) : QVariant();
    mail.entryModule = session().gEntryModule;
    return mail;
}

void installResultEmail()
{
    ModFunc::setResultEmailLookup(
        [](const QString& sectionNumber, const QString& hospNum, const QString& requestNum, const QString& idNum) {
            // The mail stages its print row under the mail's print user.
            db::MailRoad road(userDb());
            return lookUpResultEmail(userDb(), sectionNumber, hospNum, requestNum, idNum);
        });
    ModFunc::setResultEmailedAction(
        [](const QString& sectionNumber, const QString& requestNum, const QString& hospNum, bool releaseFlag) {
            // The road lasts until the lambda returns, so the mark is made inside it, as the
            // staging was.
            db::MailRoad road(userDb());
            markResultMailed(userDb(), sectionNumber, requestNum, hospNum, releaseFlag);
        });
}

} // namespace talvir::resultentry
