#include "lookups/sectionsetup.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/db/row.h"

namespace talvir {

namespace {

// Each value's field, session value and member, in the order the row is read.
struct Flag {
    const char* field;
    bool Session::*session;
    bool SectionSetupValues::*value;
};
struct Text {
    const char* field;
    QString Session::*session;
    QString SectionSetupValues::*value;
};

#define TALVIR_FLAG(name)                                                                                              \
    {                                                                                                                  \
#name, &Session::g##name, &SectionSetupValues::name                                                            \
    }
const Flag kFlags[] = {
    TALVIR_FLAG(Dictation),
    TALVIR_FLAG(ResultUpdateOnlyByRadiologist),
    TALVIR_FLAG(VerifyByFingerPrint),
    TALVIR_FLAG(ResultDLL),
    TALVIR_FLAG(ResultFormatted),
    TALVIR_FLAG(ImagingReason),
    TALVIR_FLAG(AddNurseRequests),
    TALVIR_FLAG(CompanyRates),
    TALVIR_FLAG(OPDRequestForm),
    TALVIR_FLAG(CashRequestForm),
    TALVIR_FLAG(AdmRequestForm),
    TALVIR_FLAG(AutoPrintForms),
    TALVIR_FLAG(MultipleFormat),
    TALVIR_FLAG(SelectFormat),
    TALVIR_FLAG(Film),
    TALVIR_FLAG(FilmStockCard),
    TALVIR_FLAG(AutoLock),
    {"isAllowICURate", &Session::gAllowICURate, &SectionSetupValues::isAllowICURate},
    {"isAllowERRate", &Session::gAllowERRate, &SectionSetupValues::isAllowERRate},
};
#undef TALVIR_FLAG
const Text kTexts[] = {
    {"AutoLockTime", &Session::gAutoLockTime, &SectionSetupValues::AutoLockTime},
    {"ResultFont", &Session::gResultFont, &SectionSetupValues::ResultFont},
    {"ResultFontSize", &Session::gResultFontSize, &SectionSetupValues::ResultFontSize},
};

} // namespace

std::optional<bool> setupFlag(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

SectionSetupValues SectionSetupValues::fromRow(const db::Row& row)
{
    SectionSetupValues v;
    for (const auto& f : kFlags) {
        const QString field = QString::fromLatin1(f.field);
        const QVariant stored = row.value(field);
        const auto truth = setupFlag(stored);
        if (!truth)
            throw Failure(QStringLiteral("The section setting %1 holds \"%2\", which is neither true nor false.")
                              .arg(field, stored.isNull() ? QStringLiteral("(nothing)") : stored.toString()));
        v.*f.value = *truth;
    }
    for (const auto& t : kTexts)
        v.*t.value = row.text(QString::fromLatin1(t.field));
    return v;
}

SectionSetupValues SectionSetupValues::of(const Session& s)
{
    SectionSetupValues v;
    for (const auto& f : kFlags)
        v.*f.value = s.*f.session;
    for (const auto& t : kTexts)
        v.*t.value = s.*t.session;
    return v;
}

void SectionSetupValues::applyTo(Session& s) const
{
    for (const auto& f : kFlags)
        s.*f.session = this->*f.value;
    for (const auto& t : kTexts)
        s.*t.session = this->*t.value;
}

struct SectionScope::Saved {
    QString deptId, code, revenueId, number, title;
    Session::SavedSection aside;
    bool known = false;
    SectionSetupValues setup;
    QString cashBasis;
};

SectionScope::SectionScope() : saved_(std::make_unique<Saved>())
{
    const auto& s = session();
    *saved_ = {s.gSectionDeptId, s.gSectionCode,  s.gSectionRevenueId,       s.gSectionNumber, s.gSectionTitle,
               s.gSavedSection,  s.gSectionKnown, SectionSetupValues::of(s), s.gCashBasis};
}

SectionScope::~SectionScope()
{
    auto& s = session();
    const Saved& v = *saved_;
    // The window shows the section only when its section or its setup moved.
    const bool windowMoved =
        s.gSectionCode != v.code || s.gSectionTitle != v.title || SectionSetupValues::of(s) != v.setup;
    s.gSectionDeptId = v.deptId;
    s.gSectionCode = v.code;
    s.gSectionRevenueId = v.revenueId;
    s.gSectionNumber = v.number;
    s.gSectionTitle = v.title;
    s.gSavedSection = v.aside;
    s.gSectionKnown = v.known;
    v.setup.applyTo(s);
    s.gCashBasis = v.cashBasis;
    if (windowMoved) {
        try {
            StoredProcs::ShowSectionInMainWindow(v.title);
        } catch (...) {
            // Putting the window back never fails the work that is ending.
        }
    }
}

} // namespace talvir
