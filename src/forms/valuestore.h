#pragma once
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
class Result;
} // namespace talvir::db

// Where a structured form keeps its values: a header and the values by their
// number. Each store is an adapter over the tables its report files and the
// other readers know by name and position; the forms see only this
// interface. Loads and saves run on the caller's connection, a save inside
// the caller's transaction.
namespace talvir::forms {

// The request section a store row belongs to.
struct StoreSection {
    QString code;      // the section code ("OBULTRA")
    QString revenueId; // the section's revenue id ("WC")
};

// Whose values a stored row holds, and which save wrote them last. Stores
// that keep the doctors, dates and texts with the values (the generic
// ultrasound results store) fill and read the rest; the positional store
// keeps only the first block, the result core keeping the others.
struct StoredHeader {
    QString requestNum, revenueId;
    QString sectionCode;
    QString formCode;     // the form that saved them
    QString firstSavedBy; // who first saved the row
    QString savedBy;      // the acting user of the last save
    QDateTime savedAt;    // the server's time of the last save
    int version = 0;      // raised by every save; 0 without a row
    // Kept by the stores that hold them.
    QString sectionNumber, hospNum, idNum, examCode, doctorId;
    QString sonologistId, sonologistName, coSonologistId, coSonologistName;
    QDateTime examDate, resultDate;
    QString remarks, interpretation; // plain text, as typed
};

struct StoredValues {
    StoredHeader header;
    QMap<int, QString> values; // by value number, text as typed ("1"/"0" for a check box)
};

// Thrown when a save would overwrite values another window saved after this
// one read them.
class StoreMovedOn : public std::runtime_error {
  public:
    StoreMovedOn()
        : std::runtime_error("The values of this request were saved from another window or workstation since you "
                             "opened it. Your entries are kept: close the form and open the request again.")
    {
    }
};

class ValueStore {
  public:
    virtual ~ValueStore() = default;
    virtual QString name() const = 0;
    // The largest value number the store keeps.
    virtual int capacity() const = 0;
    // The request's row of the section; none without one.
    virtual std::optional<StoredValues> load(db::Database& d, const QString& requestNum,
                                             const StoreSection& section) const = 0;
    // Where the forms' opener (RADIOLOGY..spRadio_OpenFormRequest) reads the
    // store's row beside the request, in the same statement: the store's name
    // there and the row's key; none where the store is read on its own.
    struct Beside {
        QString store, key;
    };
    virtual std::optional<Beside> beside(const StoreSection&) const { return std::nullopt; }
    // The row the forms' opener answered beside the request, as load reads it.
    virtual std::optional<StoredValues> loadBeside(const db::Result&, const QString&, const StoreSection&) const
    {
        return std::nullopt;
    }
    // Writes the values given (numbers the form does not name stay as they
    // are) under the header's form code and acting user, when the stored
    // version is still `knownVersion`; answers the new version. Throws
    // StoreMovedOn when it is not, std::out_of_range for a number beyond the
    // store's capacity.
    virtual int save(db::Database& d, const StoredValues& values, int knownVersion) const = 0;
};

// The store of a description's name; throws std::invalid_argument for a
// name no store has.
const ValueStore& valueStore(const QString& name);

} // namespace talvir::forms
