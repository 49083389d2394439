// The one error display: a sentence for the user, the failure's advice, the
// technical text under details and in the log file of the data folder.
#include "platform/base/log.h"
#include "platform/db/dberror.h"
#include "platform/settings/settings.h"
#include "platform/ui/scriptedui.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace talvir;

namespace {

QString logText()
{
    QFile f(log::file());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ErrorDisplay, ShowsTheSentenceAndAdviceWithTheTechnicalTextUnderDetailsAndInTheLog)
{
    QFile::remove(log::file());
    ui::ScriptedUi ui;
    // A refusal's sentence is its advice and its technical text alike: it is
    // said once, not again under the details.
    const QString refusal = "You have no right to name E1001 as the approver: E1001 gave no password here.";
    struct Case {
        std::function<void()> fail;
        QString shown;
        QString details;
        QString logged;
    };
    const Case cases[] = {
        {[] { throw db::BusyError("database is locked [UPDATE radiology.tbX SET A = ?]"); },
         "The request could not be saved. The database is busy, try again.",
         "database is locked [UPDATE radiology.tbX SET A = ?]", "database is locked [UPDATE radiology.tbX SET A = ?]"},
        {[] { throw db::ConstraintError("UNIQUE constraint failed [INSERT INTO tbX (A) VALUES (?)]"); },
         "The request could not be saved.", "UNIQUE constraint failed [INSERT INTO tbX (A) VALUES (?)]",
         "UNIQUE constraint failed [INSERT INTO tbX (A) VALUES (?)]"},
        {[] { throw std::runtime_error("plain failure"); }, "The request could not be saved.", "plain failure",
         "plain failure"},
        {[&] { throw db::NoRightError(refusal); }, "The request could not be saved. " + refusal, "", refusal},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
        } catch (const std::exception& e) {
            ui::ui().showError("The request could not be saved.", e);
        }
        ASSERT_TRUE(ui.lastMessage());
        EXPECT_EQ(ui.lastMessage()->kind, "error");
        EXPECT_EQ(ui.lastMessage()->text, c.shown);
        EXPECT_EQ(ui.lastMessage()->details, c.details);
        EXPECT_EQ(ui.lastMessage()->icon, ui::Icon::Critical);
        EXPECT_TRUE(logText().contains("The request could not be saved.\n    " + c.logged + "\n"))
            << logText().toStdString();
    }
    EXPECT_EQ(ui.errors().size(), 4u);
    EXPECT_EQ(ui.messages().size(), 4);
    // In the data folder, readable by its owner only.
    EXPECT_EQ(QFileInfo(log::file()).path(), settings::dataDir());
    EXPECT_EQ(QFile::permissions(log::file()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

} // namespace
