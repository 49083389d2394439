/*
 * Reads coded interpretation texts from the database, decides how a normal result enters the
 * editor, and stores the editor's text as a new coded text. Stored texts hold backquotes in place
 * of apostrophes: codedOf turns them back on reading and saveAsTemplate swaps them on writing, so
 * the two must stay in step. The list from codedInterpretations has empty texts; codedTextByCode
 * fetches the text of one code.
 */
#include "resultentry/codedtext.h"
#include "common/businesslog.h"
#include "platform/db/database.h"

namespace talvir::resultentry {

namespace {

constexpr QLatin1String kViewCoded("RADIOLOGY..spRadio_ViewInterpretationByRadio");
constexpr QLatin1String kViewNormal("RADIOLOGY..spRadio_ViewInterpretationByRadioNormal");
constexpr QLatin1String kCheckExist("Radiology..spRadio_CheckExistInterpretation");
constexpr QLatin1String kInsertInterpret("RADIOLOGY..spRadio_InsertInterpret");

// Coded texts keep apostrophes as backquotes; the result shows apostrophes.
QString asTyped(const QString& stored)
{
    QString t = stored;
    return t.replace(u'`', u'\'');
}

CodedText codedOf(const db::Row& r)
{
    return {r.text(QStringLiteral("Code")).trimmed(), r.text(QStringLiteral("Description")).trimmed(),
            asTyped(r.text(QStringLiteral("Interpretation")))};
}

} // namespace

QList<CodedText> normalResults(db::Database& d, const QString& revenueId, const QString& searchText,
                               const QString& examId, const QString& radiologistId, const QString& sex)
{
    QList<CodedText> list;
    // A sex other than exactly "M", an empty one included, is sent as "F".
    for (const db::Row& r :
         d.call(kViewNormal, {revenueId, searchText.trimmed(), examId.trimmed(), radiologistId.trimmed(),
                              sex == u"M" ? QStringLiteral("M") : QStringLiteral("F")}))
        list << codedOf(r);
    return list;
}

QList<CodedText> codedInterpretations(db::Database& d, const QString& revenueId, const QString& searchText,
                                      const QString& examId, const QString& radiologistId, const QString& sex)
{
    QList<CodedText> list;
    for (const db::Row& r :
         d.call(kViewCoded, {revenueId, searchText.trimmed(), examId.trimmed(), radiologistId.trimmed(),
                             sex == u"M" ? QStringLiteral("M") : QStringLiteral("F")}))
        list << CodedText{r.text(QStringLiteral("Code")).trimmed(), r.text(QStringLiteral("Description")).trimmed(),
                          QString()};
    return list;
}

NormalResultAction normalResultAction(int fitting, const QString& typedPlainText)
{
    // The typed text matters only when exactly one result fits: 0 gives Nothing and 3 gives Pick
    // whatever the editor holds. Blanks and line breaks alone count as an empty editor, so they
    // are replaced without a question.
    if (fitting <= 0)
        return NormalResultAction::Nothing;
    if (fitting > 1)
        return NormalResultAction::Pick;
    return typedPlainText.trimmed().isEmpty() ? NormalResultAction::Replace : NormalResultAction::AskThenReplace;
}

QString replaceTypedTextQuestion()
{
    return QStringLiteral("The normal result will replace the text you have typed. Continue?");
}

std::optional<CodedText> codedTextByCode(db::Database& d, const QString& revenueId, const QString& code)
{
    // A blank code is answered here without a call to the database.
    if (code.trimmed().isEmpty())
        return std::nullopt;
    const db::Result r = d.call(kCheckExist, {revenueId, code.trimmed()});
    if (r.empty())
        return std::nullopt;
    return codedOf(r.first());
}

QString appendCoded(const QString& plain, const QString& coded, bool onNewLine)
{
    return onNewLine ? plain + u'\n' + coded : plain + coded;
}

QString cleanedOnLeave(const QString& plain)
{
    QString t = plain;
    return t.replace(QChar(29), u'`');
}

QString saveAsTemplate(db::Database& d, const QString& revenueId, const QString& title, const QString& plain,
                       bool normal, const QString& examId, const QString& radiologistId)
{
    QString stored = plain;
    stored.replace(u'\'', u'`');
    // The new text and its log entry are committed together; an exception from either call leaves
    // before the commit.
    db::Transaction t(d);
    const db::Result r = d.call(kInsertInterpret, {revenueId, QStringLiteral("NEW"), title, QString(), stored,
                                                   normal ? QStringLiteral("1") : QStringLiteral("0"), examId.trimmed(),
                                                   radiologistId, QStringLiteral("N")});
    writeBusinessLog(d, BusinessAction::SaveNewInterpretation, LogUser::LoggedIn);
    t.commit();
    // By now the text is committed, so an empty answer means only that the procedure returned no
    // row with a code.
    return r.empty() ? QString() : r.first().text(QStringLiteral("Code"));
}

} // namespace talvir::resultentry
