#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace talvir {

struct Session;
namespace db {
class Row;
}

// The section setup values that follow every section switch: the 22 fields of
// the section's setup row that the switch reloads, as one value, so that they
// are read, kept aside and put back together.
struct SectionSetupValues {
    // The flags and the texts of the setup record's fields that a switch
    // reloads (sectionsetuprecord.h, OnSwitch), in the record's order.
    std::vector<bool> flags;
    std::vector<QString> texts;
    SectionSetupValues();

    // The row's fields; throws a Failure naming the first flag field that
    // holds no truth value (Null, empty or other text).
    static SectionSetupValues fromRow(const db::Row& row);
    // The session's values, and the session given these.
    static SectionSetupValues of(const Session& s);
    void applyTo(Session& s) const;

    bool operator==(const SectionSetupValues&) const = default;
};

// The truth value of a setup flag as the setup editor and the database store
// it: a bit or Boolean, a number (non-zero is true), or text reading "True" or
// "False" (any case) or a number. Nothing for Null, empty or other text.
std::optional<bool> setupFlag(const QVariant& value);

// Keeps the section context, the section's setup values and the cash-basis
// setting aside, and puts them back when it goes out of scope: work that moves
// to another section for a while (a row of another section, a request of
// another section's exam master) leaves the section, and the settings
// everything is priced and saved under, as it found them. The main window's
// caption, title and section buttons follow the restored section.
class SectionScope {
  public:
    SectionScope();
    ~SectionScope();
    SectionScope(const SectionScope&) = delete;
    SectionScope& operator=(const SectionScope&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace talvir
