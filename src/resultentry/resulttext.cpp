/*
 * Turns result text from stored HTML to plain text and back through a QTextDocument, with isRich
 * deciding for both showing and extracting how stored text is read.
 */
#include "resultentry/resulttext.h"
#include <QTextDocument>

namespace talvir::resultentry {

namespace {

bool isRich(const QString& stored)
{
    return stored.contains(QLatin1String("<html"), Qt::CaseInsensitive) ||
           stored.contains(QLatin1String("<!DOCTYPE HTML"), Qt::CaseInsensitive);
}

} // namespace

ResultText textOf(const QTextDocument& document)
{
    return {document.toHtml(), document.toPlainText()};
}

void showStored(const QString& stored, QTextDocument& document)
{
    // Only text without marks has its backquotes replaced: "patient`s" shows as "patient's", while
    // HTML is loaded as it stands.
    if (isRich(stored))
        document.setHtml(stored);
    else
        document.setPlainText(QString(stored).replace(u'`', u'\''));
}

QString plainOf(const QString& stored)
{
    if (stored.isEmpty()) // a request without text yet: no document to lay out
        return {};
    QTextDocument document;
    showStored(stored, document);
    return document.toPlainText();
}

QString storedOfPlain(const QString& plain)
{
    QTextDocument document;
    document.setPlainText(plain);
    return document.toHtml();
}

} // namespace talvir::resultentry
