/*
 * Carries the settings that follow a section switch between a setup row, a value object and the
 * session, and restores a whole section context at the end of a scope. Two lists picked once from
 * the setup record fix the position of each flag and text, so values filled by one function can be
 * written out by another. SectionScope copies the session's section fields when it is built and
 * puts them back when it is destroyed.
 */
#include "lookups/sectionsetup.h"
#include "common/session.h"
#include "lookups/sectionsetuprecord.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/db/row.h"

namespace talvir {

namespace {

// The record's fields that a switch reloads, flags and texts apart.
const std::vector<const SetupField*>& switchFlags()
{
    // The kept pointers stay good because sectionSetupFields() hands out one static list that is
    // never changed.
    static const std::vector<const SetupField*> list = [] {
        std::vector<const SetupField*> l;
        for (const auto& f : sectionSetupFields())
            if ((f.loaders & OnSwitch) && f.flag)
                l.push_back(&f);
        return l;
    }();
    return list;
}
const std::vector<const SetupField*>& switchTexts()
{
    static const std::vector<const SetupField*> list = [] {
        std::vector<const SetupField*> l;
        for (const auto& f : sectionSetupFields())
            if ((f.loaders & OnSwitch) && f.text)
                l.push_back(&f);
        return l;
    }();
    return list;
}

} // namespace

// Sizes both vectors to the field lists, so fromRow, of and applyTo can index them directly. A
// fresh value is all false and empty texts.
SectionSetupValues::SectionSetupValues() : flags(switchFlags().size(), false), texts(switchTexts().size()) {}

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
    // Numbers are judged through their text: "-1" and "1" give true, "0.00" gives false. Blank
    // text fails the conversion and so gives nothing, not false.
    const double n = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

SectionSetupValues SectionSetupValues::fromRow(const db::Row& row)
{
    // Filled as a local value, so a throw half way leaves the caller without partly read settings.
    SectionSetupValues v;
    for (size_t i = 0; i < switchFlags().size(); ++i) {
        const QString field = QString::fromLatin1(switchFlags()[i]->name);
        const QVariant stored = row.value(field);
        const auto truth = setupFlag(stored);
        if (!truth)
            throw Failure(QStringLiteral("The section setting %1 holds \"%2\", which is neither true nor false.")
                              .arg(field, stored.isNull() ? QStringLiteral("(nothing)") : stored.toString()));
        v.flags[i] = *truth;
    }
    for (size_t i = 0; i < switchTexts().size(); ++i)
        v.texts[i] = row.text(QString::fromLatin1(switchTexts()[i]->name));
    return v;
}

SectionSetupValues SectionSetupValues::of(const Session& s)
{
    SectionSetupValues v;
    for (size_t i = 0; i < switchFlags().size(); ++i)
        v.flags[i] = s.*(switchFlags()[i]->flag);
    for (size_t i = 0; i < switchTexts().size(); ++i)
        v.texts[i] = s.*(switchTexts()[i]->text);
    return v;
}

void SectionSetupValues::applyTo(Session& s) const
{
    for (size_t i = 0; i < switchFlags().size(); ++i)
        s.*(switchFlags()[i]->flag) = flags[i];
    for (size_t i = 0; i < switchTexts().size(); ++i)
        s.*(switchTexts()[i]->text) = texts[i];
}

// The constructor fills this by position from a braced list, so a member added or moved here must
// be added or moved there too.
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
    // Nothing may be put back above this point: the comparison needs the session as the work left
    // it.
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
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        // The session's values are already back by now.
        try {
            StoredProcs::ShowSectionInMainWindow(v.title);
        } catch (...) {
            // Putting the window back never fails the work that is ending.
        }
    }
}

} // namespace talvir
