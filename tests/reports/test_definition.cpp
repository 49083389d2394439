/*
 * Checks that a faulty report definition is refused with the file, the line and the reason. The
 * rows of kBroken go through the parameterised BrokenDefinition test, which parses them straight
 * from memory and examines the ReportError thrown. The other two tests use the ReportTest fixture:
 * one lays out a report against its database, since a wrong column shows only then, and one loads
 * the .rpt files found beside the program.
 */
#include "platform/reports/definition.h"
#include "platform/reports/render.h"
#include "report_fixture.h"
#include <QDirIterator>

using namespace talvir;
using namespace talvir::reports;
using talvir::reports::testing::ReportTest;

namespace {

// One definition that has to be refused. The what text also becomes part of the test's name, so it
// has to stay distinct from the others.
struct BrokenCase {
    const char* what;
    const char* xml;
    // Where the fault stands, not where reading had got to. In the spliced-text row it is 4 and
    // not 3: braces inside a quoted SQL literal are plain text, so the query "Items" passes and
    // the unquoted {HospNum} of "Other" is refused.
    int line;
    const char* message;
};

// Line numbers count from the <report> line.
const BrokenCase kBroken[] = {
    {"unknown element", R"(<report name="R">
  <layout>
    <detail height="5">
      <textbox x="0" y="0" w="10" h="5">x</textbox>
    </detail>
  </layout>
</report>)",
     4, "unknown element <textbox>"},
    {"unknown attribute", R"(<report name="R">
  <layout>
    <detail height="5"><text x="0" y="0" w="10" h="5" colour="red">x</text></detail>
  </layout>
</report>)",
     3, "unknown attribute \"colour\" on <text>"},
    {"bad format", R"(<report name="R">
  <parameters><parameter name="Amount" type="number"/></parameters>
  <layout>
    <detail height="5">
      <text x="0" y="0" w="10" h="5">{?Amount|0.0x}</text>
    </detail>
  </layout>
</report>)",
     5, "unknown format \"0.0x\""},
    {"unknown parameter in a field", R"(<report name="R">
  <parameters><parameter name="SlipNo"/></parameters>
  <layout>
    <pageHeader height="5"><text x="0" y="0" w="10" h="5">{?SlipNumber}</text></pageHeader>
  </layout>
</report>)",
     4, "unknown parameter {?SlipNumber}"},
    {"unknown parameter of a text's condition", R"(<report name="R">
  <parameters><parameter name="REPRINT" type="boolean"/></parameters>
  <layout>
    <pageFooter height="5"><text x="0" y="0" w="10" h="5" when="REPRINTED">again</text></pageFooter>
  </layout>
</report>)",
     4, "unknown parameter \"REPRINTED\" in when or unless"},
    {"unknown parameter in a query", R"(<report name="R">
  <parameters><parameter name="SlipNo"/></parameters>
  <data>
    <query name="Items">SELECT * FROM ..tbRadiologyRequests WHERE RefNum = {?Slip}</query>
  </data>
</report>)",
     4, "unknown parameter \"Slip\" in the query \"Items\""},
    {"text spliced into a query", R"(<report name="R">
  <data>
    <query name="Items">SELECT * FROM ..tbRadiologyRequests WHERE RefNum = '{HospNum}'</query>
    <query name="Other">SELECT * FROM ..tbRadiologyRequests WHERE RefNum = {HospNum}</query>
  </data>
</report>)",
     4, "may only use {?Parameter} in braces"},
    {"unknown data source", R"(<report name="R">
  <data><query name="Items">SELECT 1 AS A</query></data>
  <layout>
    <detail data="Item" height="5"/>
  </layout>
</report>)",
     4, "unknown data source \"Item\""},
    {"column without detail data", R"(<report name="R">
  <layout>
    <reportHeader height="5">
      <text x="0" y="0" w="10" h="5">{Amount}</text>
    </reportHeader>
  </layout>
</report>)",
     4, "the field {Amount} needs detail data"},
    {"unknown special value", R"(<report name="R">
  <layout>
    <pageFooter height="5"><text x="0" y="0" w="10" h="5">{@PageNo}</text></pageFooter>
  </layout>
</report>)",
     3, "unknown value {@PageNo}"},
    {"parameter type", R"(<report name="R">
  <parameters>
    <parameter name="From" type="day"/>
  </parameters>
</report>)",
     3, "unknown parameter type \"day\""},
    {"unknown subreport", R"(<report name="R">
  <layout>
    <reportFooter height="5"><place subreport="ItemCharged" x="0" w="100"/></reportFooter>
  </layout>
</report>)",
     3, "unknown subreport \"ItemCharged\""},
    {"size that is no number", R"(<report name="R">
  <layout>
    <detail height="five"/>
  </layout>
</report>)",
     3, "\"five\" is not a size in millimetres"},
    // Sizes that read as numbers but are none, or could never fit a page:
    // a band of any of them would lay out page after page without end.
    {"band height inf", R"(<report name="R">
  <layout>
    <detail height="inf"/>
  </layout>
</report>)",
     3, "\"inf\" is not a size in millimetres (attribute height)"},
    {"element size nan", R"(<report name="R">
  <layout>
    <detail height="5"><text x="nan" y="0" w="10" h="5">A</text></detail>
  </layout>
</report>)",
     3, "\"nan\" is not a size in millimetres (attribute x)"},
    {"band taller than the page", R"(<report name="R">
  <page size="a4" margins="10"/>
  <layout>
    <reportHeader height="5"/>
    <detail height="1e7"/>
  </layout>
</report>)",
     5, "\"1e7\" is not a size in millimetres (attribute height)"},
    {"band taller than the printable page", R"(<report name="R">
  <layout>
    <detail height="300"/>
  </layout>
  <page size="a4" margins="10"/>
</report>)",
     3, "taller than the page's printable 277 mm (attribute height)"},
    {"margin inf", R"(<report name="R">
  <page size="a4" margins="inf"/>
</report>)",
     2, "\"inf\" is not a list of margins in millimetres"},
    {"font size nan", R"(<report name="R">
  <layout>
    <detail height="5"><text x="0" y="0" w="10" h="5" size="nan">A</text></detail>
  </layout>
</report>)",
     3, "\"nan\" is not a font size in points"},
    {"broken XML", R"(<report name="R">
  <layout>
    <detail height="5">
  </layout>
</report>)",
     4, ""},
};

class BrokenDefinition : public ::testing::TestWithParam<BrokenCase> {};

} // namespace

// Each row runs as a test of its own, so one definition that is wrongly accepted does not stop the
// rest.
TEST_P(BrokenDefinition, IsRefusedNamingTheFileAndLine)
{
    const auto& c = GetParam();
    try {
        // The file name travels beside the bytes and has to come back unchanged in the error.
        parseDefinition(QByteArray(c.xml), "Reports/Broken.rpt");
        FAIL() << c.what << ": accepted";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.file(), "Reports/Broken.rpt");
        EXPECT_EQ(e.line(), c.line) << e.text().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        EXPECT_TRUE(e.text().startsWith(QString("Reports/Broken.rpt, line %1: ").arg(c.line)));
    }
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique.
// "unknown parameter in a query" becomes unknown_parameter_in_a_query; two descriptions that
// differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenDefinition, ::testing::ValuesIn(kBroken), [](const auto& info) {
    std::string n = info.param.what;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// A column the data does not have is only known once the data is read; the
// message still names the file and the line of the field.
TEST_F(ReportTest, AnUnknownColumnIsNamedWithItsLineWhenTheReportIsLaidOut)
{
    const QString path = writeDefinition("unknown.rpt", R"(<report name="R">
  <data><query name="Items">SELECT RequestNum, Amount FROM ..tbRadiologyRequests</query></data>
  <layout>
    <detail data="Items" height="5">
      <text x="0" y="0" w="30" h="5">{RequestNum}</text>
      <text x="30" y="0" w="30" h="5">{Amout|0.00}</text>
    </detail>
  </layout>
</report>)");
    // Opening stands outside the try, so an error thrown here fails the test: the definition has
    // to open without complaint, and the unknown column may come up only in document().
    auto report = Report::open(path, db());
    try {
        report->document();
        FAIL() << "laid out";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(e.line(), 6);
        EXPECT_TRUE(e.message().contains("unknown field \"Amout\"")) << e.text().toStdString();
    }
}

// Every report file shipped beside the program opens and checks cleanly.
TEST_F(ReportTest, EveryShippedReportFileIsAValidDefinition)
{
    int files = 0;
    for (const char* folder : {"/Reports", "/Report"}) {
        // Only the folder itself is searched, not its subfolders. A folder that does not exist
        // simply yields no files.
        QDirIterator it(programDir() + folder, {"*.rpt"}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            try {
                loadDefinition(path);
            } catch (const ReportError& e) {
                // Records the failure and carries on, so one run lists all the invalid files.
                ADD_FAILURE() << e.text().toStdString();
            }
        }
    }
    // Without this, a wrong program folder would leave the loops with nothing to do and the test
    // would pass having checked no file.
    EXPECT_GE(files, 1);
}
