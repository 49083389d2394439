/*
 * Checks declared settings: typed handles that give a default until something is stored and turn
 * stored text into their own type. The tests write through one way and read through the other,
 * Setting against GetSetting and SaveSetting, so that both agree on the text kept in the shared
 * store. A password is checked to stay out of the plain settings file.
 */
#include "platform/settings/setting.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace talvir;

namespace {

const settings::Section kTest{"TALVIR-TEST", "Declared"};

TEST(DeclaredSetting, ReadsItsDefaultUntilStoredAndStoresAsTheOriginalDid)
{
    const settings::Setting<QString> text{kTest, "Text", "starttls"};
    const settings::Setting<bool> flag{kTest, "Flag", true};
    const settings::Setting<int> number{kTest, "Number", 7};
    EXPECT_EQ(text.get(), "starttls");
    EXPECT_TRUE(flag.get());
    EXPECT_EQ(number.get(), 7);

    text.set("ssl");
    flag.set(false);
    number.set(465);
    EXPECT_EQ(text.get(), "ssl");
    EXPECT_FALSE(flag.get());
    EXPECT_EQ(number.get(), 465);
    // The stored text, as other programs of the suite read it.
    EXPECT_EQ(settings::GetSetting("TALVIR-TEST", "Declared", "Flag"), "0");
    EXPECT_EQ(settings::GetSetting("TALVIR-TEST", "Declared", "Number"), "465");

    // After remove the default comes back, not the last stored value: true again and 7 again.
    flag.remove();
    number.remove();
    EXPECT_TRUE(flag.get());
    EXPECT_EQ(number.get(), 7);
}

TEST(DeclaredSetting, StoredTextReadsAsItsType)
{
    const settings::Setting<bool> flag{kTest, "StoredFlag", true};
    const settings::Setting<int> number{kTest, "StoredNumber", 25};
    // Only "1" is true here. An empty text is false even though the default is true.
    const std::pair<const char*, bool> flags[] = {
        {"1", true}, {"0", false}, {"", false}, {"true", false}, {"2", false}};
    for (const auto& [text, value] : flags) {
        settings::SaveSetting("TALVIR-TEST", "Declared", "StoredFlag", text);
        EXPECT_EQ(flag.get(), value) << text;
    }
    // Spaces around a number are ignored, while text that is no number gives the default, 25.
    const std::pair<const char*, int> numbers[] = {{"587", 587}, {" 465 ", 465}, {"-1", -1}, {"", 25}, {"x1", 25}};
    for (const auto& [text, value] : numbers) {
        settings::SaveSetting("TALVIR-TEST", "Declared", "StoredNumber", text);
        EXPECT_EQ(number.get(), value) << text;
    }
}

TEST(DeclaredSetting, APasswordGoesToTheSecretsFileWhoeverDeclaresIt)
{
    const settings::Setting<QString> password{{"TALVIR", "Mail"}, "Password"};
    password.set("s3cret-mail");
    EXPECT_EQ(password.get(), "s3cret-mail");
    QFile plain(settings::settingsFile());
    // If there is no plain file to open, the password cannot be in it and the check is passed
    // over.
    if (plain.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(plain.readAll().contains("s3cret-mail"));
    }
    password.remove();
}

} // namespace
