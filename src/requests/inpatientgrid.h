#pragma once
#include <QAbstractTableModel>
#include "requests/inpatientsave.h"
#include <QStringList>
#include <array>
#include <vector>

// The lines of an in-patient entry: the model the entry grid shows. A line is
// an exam of a section, a doctor's fee or a supply; its 41 columns, their
// numbers and order are the contract with the waiting-request procedures,
// whose result columns are loaded into the lines field by field from column 1.
// Every cell holds text, as the clerk and the pricing wrote it.
namespace talvir::requests {

enum InPatientColumn : int {
    ColFixed = 0, // the grid's fixed column; holds nothing
    ColDept = 1,
    ColCode = 2,
    ColExam = 3,
    ColPrice = 4,
    ColQuantity = 5,
    ColAmount = 6,
    ColClassification = 7,
    ColEnterFilm = 8,
    ColCanEdit = 9,
    ColRegularPrice = 10,
    ColPortablePrice = 11,
    ColFilm1 = 12, // to ColFilm1 + 6: films of sizes 1 to 7
    ColFixRate = 19,
    ColLocation = 20,
    ColInventoryCode = 21,
    ColHighestMarkUp = 22,
    ColBeyondHoursMarkUp = 23,
    ColCompanyMarkUp = 24,
    ColStatMarkUp = 25,
    ColERMarkUp = 26,
    ColHolidayMarkUp = 27,
    ColMarkUpFlag = 28,
    ColFilm8 = 29, // the film of size 8
    ColNurseRequestRef = 30,
    ColReaderCode = 34,
    ColReaderName = 35,
    ColReaderFee = 36,
    ColPFCode = 37,
    ColPFName = 38,
    ColPFFee = 39,
    ColStat = 40,
    kInPatientColumns = 41,
};

static_assert(filmColumn(1) == ColFilm1 && filmColumn(7) == ColFilm1 + 6 && filmColumn(kFilmSizes) == ColFilm8);

// What a column allows the cell editor: never opened on a locked column; Enter
// in a code column runs a look-up; the key filter (0 none, 1 upper case, 2
// "1234567890.+-", 3 "1234567890.+").
struct InPatientColumnRules {
    std::array<bool, kInPatientColumns> locked{};
    std::array<bool, kInPatientColumns> isCode{};
    std::array<int, kInPatientColumns> keyFilter{};
    // The rules a fresh layout starts from; the film column opens only while
    // films are entered per line (film tracking on, stock-card posting off).
    static InPatientColumnRules layout(bool filmTracking);
    // A typed character through a column's filter: upper-cased, passed, or
    // dropped (a null character).
    QChar filter(int column, QChar typed) const;
};

// The header of a column and its width in twips as the layout sets it (0: hidden).
QString inPatientHeader(int column);
int inPatientColumnWidth(int column, bool filmTracking);

class InPatientGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit InPatientGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Lines are numbered from 1, as the entry speaks of them.
    int lines() const { return int(lines_.size()); }
    QString cell(int line, int column) const;
    void setCell(int line, int column, const QString& text);
    void addLine();
    // Removes a line; the grid always keeps one line to type into.
    void removeLine(int line);
    void clear();
    // A loaded line: the values fill the columns from column 1 on.
    void appendLoaded(const QStringList& values);
    // Whether any line has a code.
    bool hasCodedLine() const;
    // The clerk chose Stat for the line in its rate-type list: the line is
    // charged the STAT mark-up whatever the request's STAT box says.
    bool statChosen(int line) const;
    void setStatChosen(int line, bool chosen);

  private:
    std::vector<std::array<QString, kInPatientColumns>> lines_;
    std::vector<bool> statChosen_;
};

} // namespace talvir::requests
