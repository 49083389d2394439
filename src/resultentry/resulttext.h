#pragma once
#include <QString>

class QTextDocument;

// The stored form of a result's text, one for the whole system: the rich
// text of Qt's HTML subset, as QTextDocument writes it, kept beside its plain
// text (docs/architecture.md, "Result text"). Printing, previous results,
// versions and the structured forms read it through these functions.
namespace talvir::resultentry {

struct ResultText {
    QString stored; // what the Interpretation column holds
    QString plain;  // the same text without marks: searches, comparisons, the spell check
};

// The text of an editor's document.
ResultText textOf(const QTextDocument& document);
// Puts stored text into a document. Text without marks (results written
// before rich text, coded interpretations) is read as plain text, its
// backquotes, the old stand-in for apostrophes, turned back into apostrophes.
void showStored(const QString& stored, QTextDocument& document);
// The plain text of stored text.
QString plainOf(const QString& stored);
// Stored text of a plain text (a coded interpretation, a typed draft).
QString storedOfPlain(const QString& plain);

} // namespace talvir::resultentry
