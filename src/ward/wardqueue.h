#pragma once
#include "platform/db/row.h"
#include <QAbstractTableModel>
#include <QStringList>
#include <optional>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

namespace talvir::ward {

// The pending ward-request queue as the clerk's screen reads it: the rows of
// the queue procedure, each cell read by its column number (column 0 is the
// grid's selector, the procedure's columns follow from 1).
enum QueueColumn {
    ColHospNum = 1,
    ColIdNum = 2,
    ColLastName = 3,
    ColFirstName = 4,
    ColMiddleName = 5,
    ColItemID = 6,
    ColProcedure = 7,
    ColRequestDate = 9,
    ColHouse = 10,
    ColBarangay = 11,
    ColTown = 12,
    ColSex = 13,
    ColCivilStatus = 14,
    ColBirthDate = 15,
    ColAge = 16,
    ColAdmDate = 17,
    ColRoom = 18,
    ColRemarks = 22,
    ColPatientType = 23,
    ColRequestNum = 24,
    ColRequestingNurse = 25,
    ColStation = 28,
    ColProvince = 29,
    ColPrinted = 30,
    ColRevenueID = 31,
    ColFileNum = 32,
    ColERNum = 33,
};

// The item id of a credit-memo request.
inline constexpr char kCreditMemoItem[] = "00";

// One queue row's cells as text, by column number.
struct QueueRow {
    QStringList cells; // cells[0] is the selector column, always empty

    QString cell(int column) const { return cells.value(column); }
    bool isCreditMemo() const { return cell(ColItemID).trimmed() == QLatin1String(kCreditMemoItem); }
    // Only an upper-case "I" is an admitted patient.
    bool isInPatient() const { return cell(ColPatientType) == QLatin1String("I"); }
    // The revenue id of the section the ward addressed: the request number's
    // first two characters.
    QString addressedRevenueId() const { return cell(ColRequestNum).left(2); }
    bool printed() const { return cell(ColPrinted).trimmed() == QLatin1String("Y"); }
    // A date cell's day ("MM/dd/yyyy"); a date the reader could not take, as
    // written in full.
    QString day(int column) const;
};

// The queue procedure of the session: every section's in all-sections mode,
// else the current section's by its number. Nothing for a section code that
// names no section.
struct QueueCall {
    QString procedure;
    QVariantList args;
};
std::optional<QueueCall> queueCallOf(const Session& s);
// Reads the queue in one call. Throws a refusal for a section code that names
// no section, and the database's errors.
db::Result loadWardQueue(db::Database& d, const Session& s);

// The queue's rows for the grid: one column before the procedure's columns,
// headed by their names; printed rows in the printed colour.
class WardQueueModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const db::Result& rows);
    QueueRow row(int r) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    QStringList headers_;
    std::vector<QueueRow> rows_;
};

// The printed rows' background (red 255, green 192, blue 192).
QColor printedRowColour();

} // namespace talvir::ward
