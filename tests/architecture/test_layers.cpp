/*
 * Takes the ordered folder list out of the architecture document's text and checks quoted includes
 * against it, reporting those that point to an earlier entry. layerOrder builds the list, folderOf
 * maps a file or header path to one of its entries, and violations compares positions, a smaller
 * index being a higher layer. These three work on strings alone, so the first test feeds them
 * made-up text and the second the real tree, read through readAll.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

// The layer order of docs/architecture.md, enforced: a folder of src/ may
// include its own headers and those of the folders listed below it.

namespace {

const QString kSource = QStringLiteral(TALVIR_SOURCE_DIR);

// The folders of the "Layers" block, top first.
QStringList layerOrder(const QString& architectureText)
{
    QStringList order;
    // The leading newline ties the match to the start of a line, so the words inside a sentence do
    // not count as the heading.
    const qsizetype section = architectureText.indexOf(QStringLiteral("\n## Layers"));
    if (section < 0)
        return order;
    const qsizetype open = architectureText.indexOf(QStringLiteral("\n```"), section);
    // Four characters are the newline and three backticks of the opening fence; without skipping
    // them the search would find that fence again.
    const qsizetype close = architectureText.indexOf(QStringLiteral("\n```"), open + 4);
    if (open < 0 || close < 0)
        return order;
    // Lines are matched one at a time, so an indented continuation of a description adds no
    // folder. "src/platform/db  connections" gives "platform/db".
    static const QRegularExpression folder(QStringLiteral("^src/(\\S+)"));
    for (const QString& line : architectureText.mid(open + 4, close - open - 4).split(u'\n')) {
        const auto m = folder.match(line);
        if (m.hasMatch())
            order << m.captured(1);
    }
    return order;
}

// The listed folder a path below src/ belongs to (the longest that holds it);
// empty when none does.
QString folderOf(const QString& path, const QStringList& order)
{
    QString best;
    // The added slash keeps "common" from claiming "commonx/a.h". Length decides between nested
    // entries, whatever their order in the list.
    for (const QString& f : order)
        if (path.startsWith(f + u'/') && f.size() > best.size())
            best = f;
    return best;
}

struct SourceFile {
    QString path; // below src/
    QString text;
};

// What breaks the order: an include of a folder listed above the including
// file's folder, a file or an include in a folder the order does not list.
QStringList violations(const QStringList& order, const std::vector<SourceFile>& files, const QStringList& sourceFolders)
{
    // Multiline lets ^ match at every line of the text, not just the first. Includes in angle
    // brackets never match.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    for (const SourceFile& file : files) {
        if (!file.path.contains(u'/'))
            continue; // the precompiled header beside the folders
        const QString own = folderOf(file.path, order);
        if (own.isEmpty()) {
            found << QStringLiteral("%1: its folder is not in the layer order").arg(file.path);
            continue;
        }
        auto it = include.globalMatch(file.text);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString header = m.captured(1);
            const QString target = folderOf(header, order);
            if (target.isEmpty()) {
                // "results/result.h" starts with a real source folder and is reported; "ui_text.h"
                // has no slash, so the whole name is compared and passed over.
                if (sourceFolders.contains(header.section(u'/', 0, 0)))
                    found
                        << QStringLiteral("%1: includes %2, of a folder not in the layer order").arg(file.path, header);
                continue; // a generated or system header
            }
            // Both folders came from the order, so neither index is -1. With common at 1 and
            // platform/db at 2, 1 < 2 is reported; a folder's own headers compare equal and pass.
            if (order.indexOf(target) < order.indexOf(own))
                found << QStringLiteral("%1: includes %2, of %3 above %4").arg(file.path, header, target, own);
        }
    }
    return found;
}

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

TEST(LayerOrder, TheCheckFindsUpwardIncludesAndUnlistedFolders)
{
    const QStringList order =
        layerOrder(QStringLiteral("# A\n\n## Layers\n\ntext\n\n```\nsrc/shell   frmMain\nsrc/common  Session\n"
                                  "            more of its description\nsrc/platform/db  connections\n"
                                  "src/platform/base  text helpers\n```\n\n## Next\n```\nsrc/other\n```\n"));
    // The indented line and the block under "Next" must leave no entry.
    ASSERT_EQ(order, (QStringList{"shell", "common", "platform/db", "platform/base"}));

    const std::vector<SourceFile> files = {
        {"shell/frmmain.cpp", "#include \"common/session.h\"\n#include \"platform/base/text.h\"\n#include <QWidget>"},
        {"common/session.cpp", "#include \"common/session.h\"\n#include \"platform/db/database.h\""},
        {"platform/db/database.cpp", "#include \"platform/base/text.h\"\n  #  include \"common/session.h\""},
        {"platform/base/text.cpp", "#include \"ui_text.h\"\n#include \"shell/frmmain.h\""},
        {"results/frmresult.cpp", "#include \"common/session.h\""},
        {"common/modfunc.cpp", "#include \"results/result.h\""},
        {"pch.h", "#include \"shell/frmmain.h\""},
    };
    // Messages follow the order of the files, then of the includes in each.
    EXPECT_EQ(violations(order, files, {"shell", "common", "platform", "results"}),
              (QStringList{"platform/db/database.cpp: includes common/session.h, of common above platform/db",
                           "platform/base/text.cpp: includes shell/frmmain.h, of shell above platform/base",
                           "results/frmresult.cpp: its folder is not in the layer order",
                           "common/modfunc.cpp: includes results/result.h, of a folder not in the layer order"}));
}

TEST(LayerOrder, NoSourceIncludesALayerAboveIt)
{
    const QStringList order = layerOrder(readAll(kSource + QStringLiteral("/docs/architecture.md")));
    // A document that cannot be read gives an empty order and stops here, rather than having every
    // folder reported as unlisted.
    ASSERT_GT(order.size(), 5) << "the Layers block of docs/architecture.md was not found";

    // The closing slash is part of the length cut off below, leaving paths such as
    // "common/session.h".
    const QString src = kSource + QStringLiteral("/src/");
    std::vector<SourceFile> files;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.push_back({path.mid(src.size()), readAll(path)});
    }
    // With no files there would be no violations, and the test would pass having checked nothing.
    ASSERT_FALSE(files.empty());
    const QStringList folders = QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList found = violations(order, files, folders);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
