/*
 * Fixed tables behind the site's result form: each button's road is looked up as a plan of steps,
 * and the identity it has to prove is derived from that plan's save step, so the two stay in
 * agreement. The action log phrase is chosen by the same road, while the batch text is split on
 * its own. No database or window is touched here; the one outside value consulted is the password
 * verifier setting, through verifiedByPassword.
 */
#include "resultentry/siteresult.h"
#include "resultentry/verification.h"
#include <QStringList>

namespace talvir::resultentry {

const ResultFormProfile& siteResultProfile()
{
    // Positional, in the field order of ResultFormProfile: batch on, alwaysIdentify on, editLimit
    // off, numericRequestsOnly on. Reordering the struct's flags would silently swap these rules.
    static const ResultFormProfile p{QStringLiteral("frmResultEntry_QUOLT"), true, true, false, true};
    return p;
}

RoadPlan roadPlan(SiteRoad road)
{
    using R = RadiologistCheck;
    // Values follow RoadPlan's field order: radiologist check, save, log action, print,
    // needsSavedResult, closes.
    switch (road) {
    case SiteRoad::SaveDraft:
        return {R::Refuse, SaveStep::Draft, BusinessAction::SaveEditedResult, PrintStep::None, false, true};
    case SiteRoad::SavePrintDraft:
        return {R::Ask, SaveStep::Draft, BusinessAction::SaveEditedResult, PrintStep::Viewer, false, true};
    case SiteRoad::SaveAndVerify:
        return {R::Refuse, SaveStep::Verified, BusinessAction::SaveEditedResult, PrintStep::None, false, true};
    case SiteRoad::SaveVerifyPrint:
        return {R::Refuse, SaveStep::Verified, BusinessAction::SavePrintEditedResult, PrintStep::Viewer, false, true};
    case SiteRoad::PrintOnly:
        return {R::None, SaveStep::None, BusinessAction::SavePrintEditedResult, PrintStep::Viewer, true, true};
    case SiteRoad::DirectPrintVerify:
        return {R::Refuse, SaveStep::Verified, BusinessAction::SavePrintEditedResult, PrintStep::AtOnce, true, true};
    }
    // Reached only by a value outside the enum; the default plan saves, logs and prints nothing.
    return {};
}

Identity identityOf(SiteRoad road, bool verifyByFingerprint, const QString& radiologistId)
{
    if (roadPlan(road).save != SaveStep::Verified)
        return Identity::None;
    // The setting is consulted only in a fingerprint section. With its default list, radiologist
    // "252" gives Password there and "300" gives Fingerprint.
    if (!verifyByFingerprint || verifiedByPassword(radiologistId))
        return Identity::Password;
    return Identity::Fingerprint;
}

QString passwordRefusedMessage()
{
    return QStringLiteral("Password is not verified. Unable to continue authenticating the result.");
}

QString fingerprintRefusedMessage()
{
    return QStringLiteral("Fingerprint is not accepted. Unable to continue verifying the result.");
}

QString roadActionPhrase(SiteRoad road, const QString& hospNum)
{
    QString phrase;
    switch (road) {
    case SiteRoad::SaveDraft:
    case SiteRoad::SavePrintDraft:
        phrase = QStringLiteral("Click Save Exam Result of ");
        break;
    case SiteRoad::SaveAndVerify:
        phrase = QStringLiteral("Click Save and Verify Retrieve and Inquiry Result: ");
        break;
    case SiteRoad::SaveVerifyPrint:
    case SiteRoad::DirectPrintVerify:
        phrase = QStringLiteral("Click Print and Verify Exam Result of ");
        break;
    // Returns before the suffix is added, so the caller gets an empty phrase and not a lone "; ".
    case SiteRoad::PrintOnly:
        return {};
    }
    return phrase + hospNum.trimmed() + QStringLiteral("; ");
}

QStringList batchList(const QString& joined)
{
    QStringList out;
    // Order and duplicates are kept: "12| |15 |12" gives 12, 15, 12.
    for (const QString& part : joined.split(u'|'))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

} // namespace talvir::resultentry
