/*
 * Takes one chosen row of the older request list to an opened window. openOlderRow puts the row
 * into the session, brings in the settings of the row's section, asks openingOf for the road and
 * follows it. openingOf works from its two arguments alone and opens nothing. The dispatcher road
 * continues in openByFormat, which looks up the format under the session's section and so must run
 * after the switch.
 */
#include "inquiry/olderopening.h"
#include "common/requeststatus.h"
#include "common/session.h"
#include "inquiry/resultformats.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "worklist/worklistwindows.h"

namespace talvir::inquiry {

// The first match wins, so the order of the tests is the rule: with multipleFormat and
// selectFormat both set the dispatcher is taken, and a congenital exam gets its own road only when
// neither is set and the site is not QUOLT.
Opening openingOf(const OlderRow& row, const OpeningSettings& settings)
{
    using Kind = Opening::Kind;
    // Tested before the selection, so a cancelled row without a request number is refused as
    // cancelled, not as "No data selected."
    if (statusOfLetter(row.status) == RequestStatus::Cancelled)
        return {Kind::Refused, QString::fromLatin1(kCancelledRequest)};
    if (!row.selected || row.requestNum.trimmed().isEmpty())
        return {Kind::Refused, QString::fromLatin1(kNoSelection)};
    if (settings.multipleFormat)
        return {Kind::Dispatcher, {}};
    if (settings.selectFormat)
        return {Kind::Chooser, {}};
    if (settings.siteCode.trimmed() == u"QUOLT")
        return {Kind::SiteResultEntry, {}};
    if (isCongenitalScan(row.revenueId, row.itemCode))
        return {Kind::Congenital, {}};
    return {Kind::ResultEntry, {}};
}

namespace {

void openTarget(const FormatTarget& target, const QString& requestNum, QWidget* owner)
{
    ui::ScreenCall call;
    call.owner = owner;
    // The property that takes the number differs by form: pubRequestnum for frmCongenital,
    // RequestNum for result entry.
    call.handOver = {{target.property, requestNum}};
    call.modal = true;
    ui::openScreen(target.screen, call);
}

} // namespace

void openByFormat(const QString& requestNum, QWidget* owner)
{
    const Session& s = session();
    std::optional<FormatRow> row;
    try {
        row = readFormatRow(userDb(), s.gSectionRevenueId, requestNum);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request's result format could not be read."), e);
        return;
    }
    if (!row) {
        ui::MsgBox(QStringLiteral("Request %1 has no result format in this section. Nothing was opened.")
                       .arg(requestNum.trimmed()),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // The item code comes from the format row, not from the list, so a request number is enough to
    // call this. Only the kind Nothing stops here; a ResultEntry target is opened like any form.
    const FormatTarget target = dispatchTarget(row->formType, row->itemCode, s.gSectionRevenueId, s.gSiteCode);
    if (target.kind == FormatTarget::Kind::Nothing) {
        ui::MsgBox(opensNothingMessage(row->formType), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    openTarget(target, requestNum, owner);
}

void openOlderRow(const OlderRow& row, QWidget* owner)
{
    using Kind = Opening::Kind;
    auto& s = session();
    s.gCurrentRequestNum = row.requestNum;
    s.gRowRevenueId = row.revenueId;
    // The row's section decides the road and the forms' work; the user's
    // section comes back when the opening is over.
    const SectionScope scope;
    try {
        const QString section = row.revenueId.trimmed();
        if (!section.isEmpty() && s.gSectionRevenueId != section) {
            StoredProcs::SwitchSection(section);
            StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request's section could not be opened."), e);
        return;
    }
    // Built after the switch, since s refers to the live session: read earlier, these would be the
    // settings of the user's section.
    const Opening opening = openingOf(row, {s.gMultipleFormat, s.gSelectFormat, s.gSiteCode});
    using worklist::TemplateChoice;
    switch (opening.kind) {
    case Kind::Refused:
        ui::MsgBox(opening.message, ui::Buttons::OK, ui::Icon::Information);
        return;
    case Kind::Dispatcher:
        openByFormat(row.requestNum, owner);
        return;
    case Kind::Chooser: {
        // No number is handed over here; the request stands in gCurrentRequestNum, set above.
        ui::ScreenCall call;
        call.owner = owner;
        ui::openScreen(QStringLiteral("frmResultFormat"), call);
        return;
    }
    case Kind::SiteResultEntry:
        worklist::openForRequest({TemplateChoice::Kind::SiteResultEntry, QStringLiteral("frmResultEntry_QUOLT")},
                                 row.requestNum, row.status);
        return;
    case Kind::Congenital:
        worklist::openForRequest({TemplateChoice::Kind::Structured, QStringLiteral("frmCongenital")}, row.requestNum,
                                 row.status);
        return;
    case Kind::ResultEntry:
        worklist::openForRequest({TemplateChoice::Kind::ResultEntry, QStringLiteral("frmResultEntry")}, row.requestNum,
                                 row.status);
        return;
    }
}

} // namespace talvir::inquiry
