#pragma once
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace talvir::db {
class Database;
}

// The two result pick-lists without widgets: the section's results found by
// admission, last name, hospital or file number (the result master), and
// one patient's results in the section (the results file), each picked by
// its request number.
namespace talvir::inquiry {

// The search kinds of the result master, in the order of its list.
enum class ResultSearch { Admission = 0, LastName = 1, HospNum = 2, FileNum = 3 };
QStringList resultSearchCaptions(); // "Adm #", "Last Name", "Hosp #", "File #"

struct ResultMasterRow {
    QString requestNum, lastName, firstName, middleName, exam;
    QDateTime resultDate;
};
// Throws on a database failure.
QList<ResultMasterRow> searchResultMaster(db::Database& d, ResultSearch kind, const QString& revenueId,
                                          const QString& text);
// "LAST, FIRST MIDDLE", right-trimmed (no blank after the first name when
// the middle name is empty).
QString recordNameOf(const ResultMasterRow& row);

// One row of the results file: its thirteen columns as shown, and the
// colour code (column 11) that paints it.
struct ResultFileRow {
    QStringList cells; // columns 1 to 13
    int colourCode = 0;
    QString requestNum() const { return cells.value(0); }
};
QList<ResultFileRow> readResultFile(db::Database& d, const QString& hospNum, const QString& revenueId,
                                    const QString& radiologistCode);

// The colours of a results-file row: 1 (verified) light orange, 2
// (released) orange, 3 and more (cancelled) white on black; others as they
// are (invalid colours).
struct RowColours {
    QColor background, text;
};
RowColours rowColoursOf(int colourCode);

} // namespace talvir::inquiry
