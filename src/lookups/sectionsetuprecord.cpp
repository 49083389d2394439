/*
 * Holds the one table of setup fields and the rules, chosen by a field's encoding, that turn a
 * stored column into text and check typed text. A section's record is built by walking the table,
 * encoding each column the row has and keeping the text under the field's name. The remaining
 * functions translate between section codes, section numbers and positions in two fixed orders,
 * each of which is built once.
 */
#include "lookups/sectionsetuprecord.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "platform/db/row.h"
#include <QRegularExpression>
#include <QTime>

namespace talvir {

namespace {

using E = SetupEncoding;
using M = WhenMissing;
// The loaders are bits, so 1 | 2 = 3 puts a field in both, and a loader finds its own fields by
// testing its bit with &.
constexpr int kBoth = OnSwitch | OnSectionPick;

// Leaves the text member null, so the section switch can only take such an entry as a flag.
// Without a session member the field still belongs to the record, but no loader bit should be
// given.
SetupField flag(const char* name, const char* control, bool Session::*session = nullptr, int loaders = NoLoader)
{
    return {name, E::Flag, control, M::Unchanged, "", session, nullptr, loaders};
}
// Sets the bool member to null. A Boolean field that has a session value therefore can't be made
// here and is written out in braces, as isAllowChargePersonal and AutoLock are.
SetupField field(const char* name, E encoding, const char* control, M missing = M::Unchanged,
                 const char* missingValue = "", QString Session::*session = nullptr, int loaders = NoLoader)
{
    return {name, encoding, control, missing, missingValue, nullptr, session, loaders};
}

} // namespace

const std::vector<SetupField>& sectionSetupFields()
{
    // Built on the first call and kept, so pointers into it last as long as the program runs.
    // SectionSetupValues stores its values by their order in this list, without names. The last
    // two entries have a null control, which code that walks the controls must allow for.
    static const std::vector<SetupField> list = {
        field("CashBasis", E::Choice, "rbtnCashRate", M::Value, "2"),
        field("Markup", E::Number, "txtMarkupRate", M::Value, "0"),
        field("PMarkUp", E::Number, "txtMrkupRate"),
        field("operator", E::Operator, "txtOperator"),
        field("PAcs", E::Boolean, "OptEnable", M::Value, "False"),
        field("company", E::Choice, "rbtnCompanyEnabled", M::Value, "3"),
        field("CompanyMarkup", E::Number, "txtCompanyMarkup", M::Emptied),
        field("FileNoSetup", E::Boolean, "optPerSection", M::Value, "False"),
        field("FileNumber", E::WholeNumber, "txtFileNo", M::Emptied),
        field("FileNoPrefix", E::Text, "txtPrefix", M::Emptied),
        flag("Bonzi", "chkBonzi"),
        flag("MERLIN", "chkMerlin"),
        flag("Dictation", "chkDictation", &Session::gDictation, kBoth),
        field("BeyondRegHrsMarkUp", E::Number, "txtBRegHrsRate"),
        field("BeyondRegHrsMarkUpOperator", E::Operator, "txtBRegHrsOperator"),
        field("HighestMarkUpLimit", E::Number, "txtMarkUpLimit"),
        field("HMarkUpLimitOperator", E::Operator, "txtMarkUpLimitOperator"),
        field("BeyondRegHrsFrom", E::TimeOfDay, "dtRegFrom"),
        field("BeyondRegHrsTo", E::TimeOfDay, "dtRegTo"),
        field("MarkUpOperator", E::Operator, "txtStatOperator"),
        field("ERPatientMarkUp", E::Number, "txtERPatient"),
        field("ERPatientOperator", E::Operator, "txtEROperator"),
        field("HolidayMarkUp", E::Number, "txtHoliday"),
        field("HolidayOperator", E::Operator, "txtHolidayOperator"),
        flag("ResultDLL", "chkResultDLL", &Session::gResultDLL, kBoth),
        flag("ResultFormatted", "chkNarrative", &Session::gResultFormatted, kBoth),
        flag("Signature", "chkSignature"),
        flag("ImagingReason", "chkReason", &Session::gImagingReason, kBoth),
        flag("VerifyByFingerPrint", "chkThumbPrint", &Session::gVerifyByFingerPrint, kBoth),
        flag("AddNurseRequests", "chkAddNurseRequests", &Session::gAddNurseRequests, kBoth),
        flag("CompanyRates", "chkCompanyRates", &Session::gCompanyRates, kBoth),
        flag("OPDRequestForm", "chkOPDRequestForm", &Session::gOPDRequestForm, kBoth),
        flag("CashRequestForm", "chkCashRequestForm", &Session::gCashRequestForm, kBoth),
        flag("UnifiedSections", "chkUnifiedSection"),
        flag("AdmRequestForm", "chkAdmittedRequestForm", &Session::gAdmRequestForm, kBoth),
        flag("AutoPrintForms", "chkAutoPrintForms", &Session::gAutoPrintForms, kBoth),
        flag("MultipleFormat", "chkFormatted", &Session::gMultipleFormat, kBoth),
        flag("SelectFormat", "chkSelectFormat", &Session::gSelectFormat, kBoth),
        flag("Film", "chkFilm", &Session::gFilm, kBoth),
        flag("FilmStockCard", "chkFilmStockCard", &Session::gFilmStockCard, kBoth),
        flag("VelmoraIn", "chkVelmoraIn", &Session::gVelmoraIn, OnSectionPick),
        flag("VelmoraOut", "chkVelmoraOut", &Session::gVelmoraOut, OnSectionPick),
        flag("VelmoraCash", "chkVelmoraCash", &Session::gVelmoraCash, OnSectionPick),
        flag("ERIn", "chkERIn", &Session::gERIn, OnSectionPick),
        flag("EROut", "chkEROut", &Session::gEROut, OnSectionPick),
        flag("ERCash", "chkERCash", &Session::gERCash, OnSectionPick),
        flag("OutsideDoctors", "chkOutsideDoctors", &Session::gOutsideDoctors, OnSectionPick),
        flag("SupplyNoPrice", "chkSupplyNoPrice", &Session::gSupplyNoPrice, OnSectionPick),
        flag("ColorScheme", "chkColorScheme", &Session::gColorScheme, OnSectionPick),
        flag("ClientForm", "chkClientForm", &Session::gClientForm, OnSectionPick),
        flag("LoginID", "chkLoginID", &Session::gLoginID, OnSectionPick),
        // The exemptions from the limit are set by the pricing forms and the
        // save, not by a section switch.
        flag("ExStat", "chkExStat", &Session::gExStat),
        flag("ExPortable", "chkExPortable", &Session::gExPortable),
        flag("ExBeyond", "chkExBeyond", &Session::gExBeyond),
        flag("ExER", "chkExER", &Session::gExER),
        flag("ExHoliday", "chkExHoliday", &Session::gExHoliday),
        field("HMOFileNum", E::Text, "txtHMOFileNum", M::SessionValue, "", &Session::gHMOFileNum, OnSectionPick),
        field("CashFileNum", E::Text, "txtCashFileNum", M::SessionValue, "", &Session::gCashFileNum, OnSectionPick),
        field("VelmoraFileNum", E::Text, "txtVelmoraFileNum", M::SessionValue, "", &Session::gVelmoraFileNum,
              OnSectionPick),
        // gResultEdit is a whole number: its loaders read it themselves.
        field("ResultEdit", E::WholeNumber, "txtResultEdit", M::SessionValue),
        {"isAllowChargePersonal", E::Boolean, "chkChargePersonal", M::Unchanged, "", &Session::gAllowChargePersonal,
         nullptr, OnSectionPick},
        flag("ResultUpdateOnlyByRadiologist", "chkResultsUpdateByRad", &Session::gResultUpdateOnlyByRadiologist, kBoth),
        {"AutoLock", E::Boolean, "chkAutoLock", M::Unchanged, "", &Session::gAutoLock, nullptr, kBoth},
        field("AutoLockTime", E::WholeNumber, "txtAutoLock", M::Unchanged, "", &Session::gAutoLockTime, kBoth),
        field("ResultFont", E::Text, "txtFont", M::Unchanged, "", &Session::gResultFont, kBoth),
        field("ResultFontSize", E::Number, "txtFontSize", M::Unchanged, "", &Session::gResultFontSize, kBoth),
        flag("WalkIn", "chkWalkIn", &Session::gWalkIn, OnSectionPick),
        // In the row, not in the editor.
        flag("isAllowICURate", nullptr, &Session::gAllowICURate, OnSwitch),
        flag("isAllowERRate", nullptr, &Session::gAllowERRate, OnSwitch),
    };
    return list;
}

// Ignores case, and the result points into the static list, so the caller must not delete it. An
// unknown name gives nullptr.
const SetupField* setupField(const QString& name)
{
    for (const auto& f : sectionSetupFields())
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString encodeSetupValue(SetupEncoding encoding, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (encoding) {
    case E::Flag:
    case E::Boolean: {
        // Flag and Boolean share one reading and differ only in spelling: a stored -1 becomes "1"
        // for a flag and "True" for a Boolean.
        const auto truth = setupFlag(stored);
        if (!truth)
            return {};
        if (encoding == E::Flag)
            return *truth ? QStringLiteral("1") : QStringLiteral("0");
        return *truth ? QStringLiteral("True") : QStringLiteral("False");
    }
    case E::Number: {
        QString t = stored.toString().trimmed();
        // Zeros are cut only when there is a decimal point, or "100" would shrink to "1". "12.500"
        // becomes "12.5"; "3.00" loses its zeros, then the point, and becomes "3".
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        return t;
    }
    case E::WholeNumber:
        return stored.toString().trimmed();
    case E::TimeOfDay: {
        // Keeping eight characters drops a fraction of a second, so "08:30:00.000" is read as
        // "08:30:00". The shorter formats take times without seconds: "8:30" comes out as
        // "08:30:00". Text that fits no format gives an empty value.
        const QString t = stored.toString().trimmed();
        for (const char* format : {"HH:mm:ss", "H:mm:ss", "H:mm", "HH:mm"}) {
            const QTime time = QTime::fromString(t.left(8), QLatin1String(format));
            if (time.isValid())
                return time.toString(QStringLiteral("HH:mm:ss"));
        }
        return {};
    }
    case E::Operator:
    case E::Text:
    case E::Choice:
        return stored.toString();
    }
    // Each encoding returns inside the switch; this line serves only a value outside the
    // enumeration.
    return stored.toString();
}

// Judges a trimmed copy, so blanks around a value do not refuse it. The caller's text keeps them.
bool isStorableSetupText(SetupEncoding encoding, const QString& text)
{
    const QString t = text.trimmed();
    switch (encoding) {
    case E::Flag:
        return t == u"1" || t == u"0";
    case E::Boolean:
        // Both spellings of a truth value pass, but the case must match: "True" is accepted and
        // "true" is not.
        return t.isEmpty() || t == u"True" || t == u"False" || t == u"1" || t == u"0";
    case E::Number: {
        // Takes up to twelve digits with up to six decimals, or a bare fraction: "12.", "12.5" and
        // ".5" pass, "-5" and "." do not. The question mark after the outer group lets the empty
        // text through.
        static const QRegularExpression number(QStringLiteral("^(\\d{1,12}(\\.\\d{0,6})?|\\.\\d{1,6})?$"));
        return number.match(t).hasMatch();
    }
    case E::Operator:
        // The length test is needed because contains looks for a substring: "+-" occurs in the
        // list and would pass without it.
        return t.isEmpty() || (t.size() == 1 && QStringLiteral("+-*/").contains(t));
    case E::WholeNumber: {
        // Nine digits at most keep the value within a 32-bit int, the greatest being 999999999.
        static const QRegularExpression whole(QStringLiteral("^\\d{1,9}$"));
        return whole.match(t).hasMatch();
    }
    case E::TimeOfDay:
        // Stricter than encodeSetupValue, which also reads times without seconds: "8:30" is
        // refused here.
        return QTime::fromString(t, QStringLiteral("HH:mm:ss")).isValid();
    case E::Text:
    case E::Choice:
        return true;
    }
    return false;
}

// Knows the two spellings of on that encodeSetupValue writes. A field that is absent or empty
// counts as off. Ask only for flags and Booleans, since a number holding "1" would read as on too.
bool SectionSetup::isOn(const QString& field) const
{
    const QString v = value(field);
    return v == u"1" || v == u"True";
}

// Unlike SectionSetupValues::fromRow, this does not throw on a flag without a truth value: the
// field becomes empty and isOn reports it as off.
SectionSetup SectionSetup::fromRow(const db::Row& row)
{
    SectionSetup s;
    for (const auto& f : sectionSetupFields()) {
        const QString name = QLatin1String(f.name);
        // Each field gets an entry, empty when the row lacks the column, so records built from
        // rows have the same keys and differ only in values. A missing column and a null one look
        // alike afterwards. Keys keep the table's spelling, and value() needs that exact case,
        // unlike setupField.
        s.set(name, row.has(name) ? encodeSetupValue(f.encoding, row.value(name)) : QString());
    }
    return s;
}

// An entry's position is its option index, so moving one changes what setupOptionOf returns. That
// function reads through each pointer, so every entry must point to a section.
const std::array<const SectionInfo*, 7>& setupOptionSections()
{
    // X-ray, ultrasound, CT scan, MRI, mammography, OB ultrasound, nuclear.
    static const std::array<const SectionInfo*, 7> order = {
        sectionByCode(QStringLiteral("XRAY")),  sectionByCode(QStringLiteral("ULTRA")),
        sectionByCode(QStringLiteral("CTSCAN")), sectionByCode(QStringLiteral("MRI")),
        sectionByCode(QStringLiteral("MAMMO")), sectionByCode(QStringLiteral("OBULTRA")),
        sectionByCode(QStringLiteral("NUCLEAR"))};
    return order;
}

// The code must match exactly, without trimming or change of case: "MRI" gives 3, "mri" gives -1.
int setupOptionOf(const QString& sectionCode)
{
    const auto& order = setupOptionSections();
    for (size_t i = 0; i < order.size(); ++i)
        if (sectionCode == QLatin1String(order[i]->code))
            return int(i);
    return -1;
}

// The same seven sections as setupOptionSections in another order. Index 1 is CT scan here and
// ultrasound there, so an index from one list must not be used in the other.
const std::array<const SectionInfo*, 7>& revenueBoxSections()
{
    // X-ray, CT scan, ultrasound, MRI, OB ultrasound, nuclear, mammography.
    static const std::array<const SectionInfo*, 7> order = {
        sectionByCode(QStringLiteral("XRAY")),    sectionByCode(QStringLiteral("CTSCAN")),
        sectionByCode(QStringLiteral("ULTRA")),   sectionByCode(QStringLiteral("MRI")),
        sectionByCode(QStringLiteral("OBULTRA")), sectionByCode(QStringLiteral("NUCLEAR")),
        sectionByCode(QStringLiteral("MAMMO"))};
    return order;
}

// Compares as text after trimming, so " 2 " finds the section numbered "2" while "02" does not.
const SectionInfo* sectionByNumber(const QString& number)
{
    for (const auto& s : sections())
        if (number.trimmed() == QLatin1String(s.number))
            return &s;
    return nullptr;
}

} // namespace talvir
