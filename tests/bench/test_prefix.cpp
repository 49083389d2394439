// Searches by leading letters: the bounds of the range, and what the
// procedures find with them on each backend.
#include "platform/db/prefix.h"
#include "support/fixture.h"

using namespace talvir;

namespace {

TEST(StartsWith, BoundsHoldEveryTextThatStartsWithTheLetters)
{
    struct Case {
        const char* typed;
        const char* low;
        const char* high;
        const char* pattern;
    };
    const Case cases[] = {
        {"REY", "rey", "rez", "REY%"},
        {"rez", "rez", "re{", "rez%"},             // past z: the next character, not a capital
        {"A@", "a@", "a[", "A@%"},                 // @ raised to A would fold down to a: skipped past the capitals
        {"50%_!", "50%_!", "50%_\"", "50!%!_!!%"}, // LIKE's own characters match themselves
        {"", "", "\xef\xbf\xbf", "%"},             // nothing typed: every text
        // The highest character cannot be raised: the one before it is.
        {"Ab\xf4\x8f\xbf\xbf", "ab\xf4\x8f\xbf\xbf", "ac", "Ab\xf4\x8f\xbf\xbf%"},
        // A character past the first plane is raised whole, never half of it.
        {"A\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x81", "A\xf0\x9f\x98\x80%"},
        {"A\xef\xbf\xbf", "a\xef\xbf\xbf", "a\xf0\x90\x80\x80", "A\xef\xbf\xbf%"},
    };
    for (const auto& c : cases) {
        const db::StartsWith s(QString::fromUtf8(c.typed));
        EXPECT_EQ(s.low(), QString::fromUtf8(c.low)) << c.typed;
        EXPECT_EQ(s.high(), QString::fromUtf8(c.high)) << c.typed;
        EXPECT_EQ(s.pattern(), QString::fromUtf8(c.pattern)) << c.typed;
    }
}

class PrefixSearch : public test::DbFixture {
  protected:
    void givenDoctors(const QStringList& lastNames)
    {
        int n = 0;
        for (const QString& last : lastNames)
            db().exec(
                "INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Active) VALUES (?, ?, 'A', '1')",
                {QStringLiteral("X%1").arg(++n), last});
    }
    QStringList found(const QString& typed)
    {
        QStringList names;
        for (const db::Row& r : db().call("radiology..spRadio_SearchRadiologists", {"7", typed}))
            names << r.text("LastName");
        return names;
    }
};

TEST_F(PrefixSearch, FindsTheNamesThatStartWithTheTypedLettersInAnyCase)
{
    givenDoctors({"REYES", "reyna", "Rey_Santos", "REZA", "RE%X", "REYZ", "REY", "O'NEIL", "ZUNIGA", "ZZ TOP", "R"});
    const struct {
        const char* typed;
        QStringList names;
    } cases[] = {
        {"rey", {"REY", "REYES", "reyna", "Rey_Santos", "REYZ"}},
        {"REY_", {"Rey_Santos"}},
        {"re%", {"RE%X"}},
        {"REYZ", {"REYZ"}},
        {"zz", {"ZZ TOP"}},
        {"o'", {"O'NEIL"}},
        {"Q", {}},
    };
    for (const auto& c : cases) {
        QStringList got = found(c.typed);
        QStringList want = c.names;
        got.sort(Qt::CaseInsensitive);
        want.sort(Qt::CaseInsensitive);
        EXPECT_EQ(got, want) << c.typed;
    }
    EXPECT_EQ(db().call("radiology..spRadio_SearchRadiologists", {"9", "rey"}).first().toInt("RecCount"), 5);
}

// A text ending in the last character of the first plane is still a prefix.
TEST_F(PrefixSearch, ATextEndingInTheHighestCharactersIsStillAPrefix)
{
    const QString last(QChar(0xFFFF));
    givenDoctors({"REY" + last + "ES", "REY", "REZ"});
    EXPECT_EQ(found("rey" + last), QStringList{"REY" + last + "ES"});
    EXPECT_EQ(found("REY" + last + "E"), QStringList{"REY" + last + "ES"});
}

} // namespace
