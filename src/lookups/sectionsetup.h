#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace talvir {

struct Session;
namespace db {
class Row;
}

// The section setup values that follow every section switch: the 22 fields of
// the section's setup row that the switch reloads, as one value, so that they
// are read, kept aside and put back together.
struct SectionSetupValues {
    bool Dictation = false;
    bool ResultUpdateOnlyByRadiologist = false;
    bool VerifyByFingerPrint = false;
    bool ResultDLL = false;
    bool ResultFormatted = false;
    bool ImagingReason = false;
    bool AddNurseRequests = false;
    bool CompanyRates = false;
    bool OPDRequestForm = false;
    bool CashRequestForm = false;
    bool AdmRequestForm = false;
    bool AutoPrintForms = false;
    bool MultipleFormat = false;
    bool SelectFormat = false;
    bool Film = false;
    bool FilmStockCard = false;
    bool AutoLock = false;
    QString AutoLockTime;
    QString ResultFont;
    QString ResultFontSize;
    bool isAllowICURate = false;
    bool isAllowERRate = false;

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
