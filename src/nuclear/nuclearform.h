#pragma once
#include "server/nucleartables.h"
#include <QList>
#include <QString>
#include <QStringList>

// The four nuclear result forms as data: one frame (header, NM No., technical
// report, six buttons, save, revoke, print) and a description per form: its
// boxes with the column each is saved in, where each stands, its Enter
// chain, Clear set, the boxes a saved result greys, what Modify enables
// again, its save's columns and its report file.
namespace talvir::nuclear {

enum class FieldKind { Line, Text };

// Where a box of the form stands.
enum class Place {
    Technical, // a line of the "Technical Report" frame
    Page,      // a page of the result tabs (page caption in `page`)
    SubPage,   // a page of the inner tabs of the perfusion form's fourth page
    GfrTable,  // the renal table: row, column 0 left / 1 right
    Analyte,   // the radioimmunoassay panel: row (index), column 0 normal / 1 result
};

struct NuclearField {
    QString control; // object name (indexed for a control array: "txtLeft_0")
    QString caption;
    QString column;  // the store's column
    FieldKind kind = FieldKind::Line;
    Place place = Place::Technical;
    QString page;    // the page's caption (Page, SubPage, Analyte: "PART 1"/"PART 2")
    int row = 0, col = 0;
    bool symbols = false; // F5 appends a symbol
};

struct NuclearForm {
    QString formName;   // the screen's name ("frmNucResultEntryNarrative")
    QString formatCode; // the result format that opens it ("1N")
    QString caption;    // the window's title
    server::NuclearTable table = server::NuclearTable::Result;
    QString reportFile; // under the program folder ("Reports/NucResult.rpt")
    QString caseTaken;  // the refusal of an NM No. another standing result holds
    bool cardiologist = false; // the cardiologist stands in the attending doctor's place
    bool perfusionGrid = false; // the functional-parameters grid (packed rows)
    QList<NuclearField> fields; // the form's own boxes, in tab order
    QList<QPair<QString, QString>> enterChain; // Enter in the first moves the focus to the second
    QStringList clearSet;       // what Clear empties
    QStringList savedDisabled;  // greyed when a saved result opens (the NM No. is always read-only then)
    bool caseNumberGreyed = false; // the NM No. greyed too, not only read-only
    QStringList modifyEnables;  // what Modify enables again
    QString summaryColumn;      // the text the section's result row carries (searches, lists)
    bool doseUnit = true;       // the dose box starts with " mCi"
};

// The perfusion grid's rows: caption and packed column.
struct GridRow {
    const char* caption;
    const char* column;
};
const QList<GridRow>& perfusionRows();

const QList<NuclearForm>& nuclearForms();
// The form of a screen name or of a result format; nullptr for none.
const NuclearForm* nuclearFormNamed(const QString& formName);
const NuclearForm* nuclearFormOfFormat(const QString& formatCode);

// Resting and stress cell texts packed as the store keeps a grid row
// ("resting|stress", both as they stand), and back: the text before the
// first "|" and between it and the next; a text without one is all resting.
QString packRow(const QString& resting, const QString& stress);
QPair<QString, QString> unpackRow(const QString& packed);

} // namespace talvir::nuclear
