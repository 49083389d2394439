/*
 * Decides from plain values who may verify, edit or print a result, and words each refusal.
 * verificationRefusal applies the checks in a fixed order and refusalMessage turns its answer into
 * text; both rely on the same edit limit. Nothing here reads a database or keeps state, so the
 * caller must supply current facts.
 */
#include "resultentry/resultpolicy.h"
#include <QStringList>

namespace talvir::resultentry {

bool holdsRight(const QString& rightsText, int right)
{
    // Whole elements are compared, so "37" does not hold 3. The ok flag matters for blank
    // elements: toInt gives 0 for them, which would otherwise pass as right 0.
    for (const QString& element : rightsText.split(u'|')) {
        bool ok = false;
        const int code = element.trimmed().toInt(&ok);
        if (ok && code == right)
            return true;
    }
    return false;
}

bool mayEditVerified(int editCount, int editLimit)
{
    // With a limit of 3, counts 0 to 3 pass and 4 is refused.
    return editCount <= editLimit;
}

VerifyRefusal verificationRefusal(const VerifyFacts& f)
{
    if (!f.verifierHoldsVerifyRight)
        return VerifyRefusal::NoVerifyRight;
    if (f.resultVerified && !mayEditVerified(f.editCount, f.editLimit))
        return VerifyRefusal::EditLimitReached;
    if (f.radiologistOnly) {
        // This check must precede the comparison: two blank IDs compare equal, so a verifier
        // without a doctor record would match a result without a radiologist.
        if (f.verifierDoctorId.trimmed().isEmpty())
            return VerifyRefusal::VerifierNotDoctor;
        if (f.verifierDoctorId.trimmed().compare(f.resultRadiologistId.trimmed(), Qt::CaseInsensitive) != 0)
            return VerifyRefusal::NotTheRadiologist;
    }
    return VerifyRefusal::None;
}

QString editLimitMessage(int editLimit)
{
    return QStringLiteral("Cannot edit verified result more than %1 times.").arg(editLimit);
}

QString refusalMessage(VerifyRefusal refusal, const QString& radiologistName, int editLimit, bool printing)
{
    switch (refusal) {
    case VerifyRefusal::None:
        return {};
    case VerifyRefusal::NoVerifyRight:
        return QStringLiteral("The verifier has no right to verify results.");
    case VerifyRefusal::EditLimitReached:
        return editLimitMessage(editLimit);
    case VerifyRefusal::VerifierNotDoctor:
        return QStringLiteral("The user who's trying to verify the result is not distinguished as a doctor by the "
                              "system. \nPlease contact the IT Department regarding this matter.");
    case VerifyRefusal::NotTheRadiologist:
        if (printing)
            return QStringLiteral("You are about to verify %1's findings. The Verifier and the Radiologist specified "
                                  "do not coincide. Unable to continue.")
                .arg(radiologistName);
        return QStringLiteral("You are about to verify %1's findings. Unable to continue.").arg(radiologistName);
    }
    return {};
}

ResultButtons resultButtons(bool holdsRight37, bool holdsRight6, const QString& status, bool verified)
{
    if (!holdsRight37)
        return {};
    // Status "X" opens the drafts whatever the verified flag says, while "Y" needs an unverified
    // result. Status "Y" with verified set gives {false, false, true, true, true}. The status is
    // matched exactly, without trimming.
    const bool draftsOpen = holdsRight6 && (status == u"X" || (status == u"Y" && !verified));
    return {draftsOpen, draftsOpen, true, true, true};
}

} // namespace talvir::resultentry
