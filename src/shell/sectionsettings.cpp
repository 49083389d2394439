#include "shell/sectionsettings.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "lookups/sectionsetuprecord.h"
#include "platform/base/failure.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "lookups/workstationsettings.h"
#include <memory>

namespace talvir {

namespace {

constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");

// The setup record's fields that a section pick reads, flags and texts apart.
std::vector<const SetupField*> pickFields(bool flags)
{
    std::vector<const SetupField*> l;
    for (const auto& f : sectionSetupFields())
        if ((f.loaders & OnSectionPick) && (flags ? f.flag != nullptr : f.text != nullptr))
            l.push_back(&f);
    return l;
}
const std::vector<const SetupField*>& pickFlags()
{
    static const auto list = pickFields(true);
    return list;
}
const std::vector<const SetupField*>& pickTexts()
{
    static const auto list = pickFields(false);
    return list;
}

// Every value this reader keeps, as before any section was chosen.
void clearSectionSettings(Session& s)
{
    for (const auto* f : pickFlags())
        s.*f->flag = false;
    for (const auto* t : pickTexts())
        (s.*t->text).clear();
    s.gCompanyBasis3 = false;
    s.gResultEdit = 0;
}

[[noreturn]] void unreadable(const char* field, const QVariant& value)
{
    throw Failure(QStringLiteral("The section setting %1 holds \"%2\", which is not a valid value.")
                      .arg(QLatin1String(field), value.isNull() ? QStringLiteral("(nothing)") : value.toString()));
}

// The row's values, all of them or none: throws at the first that cannot be
// read.
void readRow(const db::Row& row, Session& into)
{
    for (const auto* f : pickFlags()) {
        const QVariant v = row.value(QString::fromLatin1(f->name));
        const auto truth = setupFlag(v);
        if (!truth)
            unreadable(f->name, v);
        into.*f->flag = *truth;
    }
    for (const auto* t : pickTexts())
        into.*t->text = row.text(QString::fromLatin1(t->name));
    into.gCompanyBasis3 = row.text(QStringLiteral("company")) == QLatin1String("3");
    const QVariant v = row.value(QStringLiteral("ResultEdit"));
    bool ok = false;
    const int n = v.isNull() ? 0 : v.toString().trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        unreadable("ResultEdit", v);
    into.gResultEdit = n;
}

// Copies the values this reader keeps from one session to another.
void copySectionSettings(const Session& from, Session& to)
{
    for (const auto* f : pickFlags())
        to.*f->flag = from.*f->flag;
    for (const auto* t : pickTexts())
        to.*t->text = from.*t->text;
    to.gCompanyBasis3 = from.gCompanyBasis3;
    to.gResultEdit = from.gResultEdit;
}

} // namespace

SetupRow readSectionSettings(db::Database& d, const QString& revenueId, Session& s)
{
    try {
        const db::Result r = d.call(kSetup, {QStringLiteral("1"), revenueId});
        if (r.size() > 1)
            return SetupRow::Several;
        // Without its row the section has no settings: nothing of the
        // section chosen before may stay.
        if (r.empty()) {
            clearSectionSettings(s);
            return SetupRow::None;
        }
        // Read aside first: the session gets the whole row or nothing of it.
        auto read = std::make_unique<Session>();
        readRow(r.first(), *read);
        copySectionSettings(*read, s);
        return SetupRow::One;
    } catch (...) {
        clearSectionSettings(s);
        throw;
    }
}

void readWorkstationOptions(Session& s)
{
    const workstation::Options o = workstation::readOptions();
    s.gShowBonzi = o.bonzi;
    s.gShowMerlin = o.merlin;
    s.gDirectPrint = o.directPrint;
    s.gInsertExam = o.insertExam;
    s.gPrintOptions = o.printOptions;
    s.gReceiveRequestsByModality = o.requestByModality;
}

} // namespace talvir
