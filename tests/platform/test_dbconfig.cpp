/*
 * Checks how a workstation's database settings and passwords are stored and read back, using the
 * real settings and secrets files on disk. The tests share those files, so the fixture deletes
 * them before and after each test, and table-driven tests call the same cleanup between rows. A
 * typical test saves settings, sometimes damages them, then reads the configuration back and
 * compares either its fields or the text of the error thrown. The password test also swaps an
 * in-memory keyring into the process-wide settings code and must take it out again.
 */
#include "platform/db/dbconfig.h"
#include "platform/settings/secrets.h"
#include "platform/settings/settings.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace talvir;

namespace {

class WorkstationConfig : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // One test puts a folder where the settings file belongs, and QFile::remove cannot delete
        // a folder. On an ordinary file or a missing path this line does nothing, and the next
        // line does the work.
        QDir(settings::settingsFile()).removeRecursively();
        QFile::remove(settings::settingsFile());
        QFile::remove(settings::secretsFile());
        // One damage case deletes the settings file and still expects the lost server to be
        // noticed, so saving a server must leave a trace outside that file. This file is cleared
        // too, so one case's server cannot affect the next.
        QFile::remove(settings::configDir() + "/department-server");
    }
    // The message of the settings error workstationConfig throws; empty when none.
    static QString refusal()
    {
        // Only a SettingsError becomes a message; another exception type escapes and fails the
        // test. An empty result therefore means the settings were accepted.
        try {
            db::workstationConfig();
        } catch (const db::SettingsError& e) {
            return e.message();
        }
        return {};
    }
    static db::ConnectionConfig departmentServer()
    {
        db::ConnectionConfig server;
        server.backend = db::Backend::PostgreSQL;
        server.host = "radiology-db.hospital.lan";
        server.database = "talvir";
        server.user = "talvir";
        return server;
    }
    // Without this the last test would leave its settings on disk for whatever runs next.
    void TearDown() override { SetUp(); }
};

TEST_F(WorkstationConfig, DefaultsToTheLocalFilesAndKeepsAServerWithoutItsPassword)
{
    const db::ConnectionConfig local = db::workstationConfig();
    EXPECT_EQ(local.backend, db::Backend::SQLite);
    EXPECT_EQ(local.dataDir, settings::dataDir());

    db::ConnectionConfig server;
    server.backend = db::Backend::PostgreSQL;
    server.host = "radiology-db.hospital.lan";
    // Differs from PostgreSQL's usual 5432, so a port that was dropped and replaced by that
    // default would show.
    server.port = 6543;
    server.database = "radiology_dept";
    server.user = "talvir";
    server.password = "never-kept";
    db::saveWorkstationConfig(server);

    const db::ConnectionConfig read = db::workstationConfig();
    EXPECT_EQ(read.backend, db::Backend::PostgreSQL);
    EXPECT_EQ(read.host, server.host);
    EXPECT_EQ(read.port, 6543);
    EXPECT_EQ(read.database, server.database);
    EXPECT_EQ(read.user, server.user);
    EXPECT_EQ(read.password, "");
    // Looks at the raw bytes, since an empty password on reading does not prove that none was
    // written. A file that was never created is skipped.
    for (const QString& file : {settings::settingsFile(), settings::secretsFile()}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(f.readAll().contains("never-kept")) << file.toStdString();
        }
    }
}

TEST_F(WorkstationConfig, MisspeltBackendOrPortIsAnErrorNotAQuietFallBack)
{
    // "54x2" is not a number, and 70000 is one but exceeds 65535, the highest TCP port.
    const std::pair<const char*, const char*> cases[] = {{"Backend", "postgress"}, {"Port", "54x2"}, {"Port", "70000"}};
    for (const auto& [key, value] : cases) {
        SetUp();
        // A valid server backend comes first so that the port rows have a server to apply to. In
        // the "Backend" row the next save overwrites it with the misspelt value.
        settings::SaveSetting("TALVIR", "Database", "Backend", "postgresql");
        settings::SaveSetting("TALVIR", "Database", key, value);
        try {
            db::workstationConfig();
            ADD_FAILURE() << key << "=" << value << " accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(value)) << e.message().toStdString();
        }
    }
}

// A settings file that cannot be read, or a server workstation's settings that
// lost the backend, stop the program with the file's name; they never open a
// new local demo in place of the department's server.
TEST_F(WorkstationConfig, DamagedSettingsAreAnErrorNamingTheFileNeverALocalDemo)
{
    const QString file = QDir::toNativeSeparators(settings::settingsFile());
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* says;
    };
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this lambda, not
    // the test. The folder is made first because QFile::open does not create one.
    const auto write = [](const QByteArray& bytes) {
        QDir().mkpath(settings::configDir());
        QFile f(settings::settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const Case cases[] = {
        {"garbage", [&] { write(QByteArray::fromHex("00ff10feab5b5b0a3d3d00") + QByteArray(300, '\x9c')); },
         "is damaged"},
        {"a cut section header", [&] { write("[TALVIR\nDatabase\\Backend=postgresql\n"); }, "is damaged"},
        {"a folder in its place", [] { QDir().mkpath(settings::settingsFile()); }, "cannot be read"},
        {"a server workstation's backend lost",
         [] {
             db::saveWorkstationConfig(departmentServer());
             settings::DeleteSetting("TALVIR", "Database", "Backend");
         },
         "no longer names the server"},
        {"a server workstation's settings removed",
         [] {
             db::saveWorkstationConfig(departmentServer());
             QFile::remove(settings::settingsFile());
         },
         "no longer names the server"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.damage();
        // If the damage goes unnoticed the message is empty, and both checks below fail.
        const QString message = refusal();
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(file)) << c.what << ": " << message.toStdString();
    }
    // Going back to the workstation's own files is a choice the settings can make.
    SetUp();
    db::saveWorkstationConfig(departmentServer());
    settings::SaveSetting("TALVIR", "Database", "Backend", "sqlite");
    EXPECT_EQ(refusal(), "");
    EXPECT_EQ(db::workstationConfig().backend, db::Backend::SQLite);
}

// A server named by host is reached over TLS that checks its certificate,
// unless the settings choose otherwise; a unix socket needs none.
TEST_F(WorkstationConfig, TlsChecksTheServerUnlessTheSettingsSayOtherwise)
{
    struct Case {
        const char* host;
        const char* sslMode; // nullptr: not set
        const char* expected;
    };
    // The empty SslMode in the second row is saved, yet counts as not set. "Require" must come
    // back in lower case. An empty host or one that is a path gets no default mode, but an
    // explicit choice such as "disable" is kept.
    const Case cases[] = {
        {"radiology-db.hospital.lan", nullptr, "verify-full"},
        {"10.0.0.5", "", "verify-full"},
        {"radiology-db.hospital.lan", "Require", "require"},
        {"", nullptr, ""},
        {"/var/run/postgresql", nullptr, ""},
        {"/var/run/postgresql", "disable", "disable"},
    };
    for (const Case& c : cases) {
        // Without a fresh start, the "Require" of the third row would still be set in the fourth,
        // which sets no mode and expects an empty one.
        SetUp();
        settings::SaveSetting("TALVIR", "Database", "Backend", "postgresql");
        settings::SaveSetting("TALVIR", "Database", "Host", c.host);
        if (c.sslMode)
            settings::SaveSetting("TALVIR", "Database", "SslMode", c.sslMode);
        EXPECT_EQ(db::workstationConfig().sslMode, c.expected) << c.host << " " << (c.sslMode ? c.sslMode : "-");
    }
    // This builds on the last row, whose host is a socket path, so an unknown mode is refused even
    // where no TLS is needed.
    settings::SaveSetting("TALVIR", "Database", "SslMode", "always");
    EXPECT_TRUE(refusal().contains("\"always\"")) << refusal().toStdString();

    db::ConnectionConfig server = departmentServer();
    server.sslMode = "verify-ca";
    server.sslRootCert = "/etc/talvir/department-ca.crt";
    // Saving must replace the "always" left above, or the read on the next line would throw.
    db::saveWorkstationConfig(server);
    const db::ConnectionConfig read = db::workstationConfig();
    EXPECT_EQ(read.sslMode, "verify-ca");
    EXPECT_EQ(read.sslRootCert, "/etc/talvir/department-ca.crt");
}

// A keyring that keeps what it is given, standing in for the desktop's (no
// keyring service runs where the tests run).
class MemoryKeyring final : public settings::SecretStore {
  public:
    std::optional<QString> read(const QString& key) override
    {
        // Tells a stored empty value apart from a missing key, which gives nullopt.
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    bool write(const QString& key, const QString& value) override
    {
        // Returns before touching the map, so a refused write leaves any older value for the key
        // in place.
        if (refuse)
            return false;
        values[key] = value;
        return true;
    }
    void remove(const QString& key) override { values.remove(key); }
    QMap<QString, QString> values;
    bool refuse = false;
};

QByteArray secretsFileText()
{
    QFile f(settings::secretsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Passwords go to the desktop's keyring when one runs, to the owner-only
// secrets file when none does or when it refuses them; an older password in
// the file is still read, and moves to the keyring when next saved.
TEST_F(WorkstationConfig, PasswordsGoToTheKeyringWhenOneRunsAndToTheOwnersFileOtherwise)
{
    const std::pair<QStringList, bool> buses[] = {
        {{}, false},
        {{"org.freedesktop.Notifications", "org.freedesktop.DBus"}, false},
        {{"org.freedesktop.DBus", "org.freedesktop.secrets"}, true},
        {{"org.kde.kwalletd5"}, true},
        {{"org.kde.kwalletd6"}, true},
    };
    for (const auto& [names, keyring] : buses)
        EXPECT_EQ(settings::isKeyringService(names), keyring) << names.join(' ').toStdString();
    EXPECT_EQ(settings::keyring(), nullptr); // no session bus here

    const char* app = "TALVIR";
    settings::SaveSetting(app, "Mail", "Password", "in-the-file");
    EXPECT_TRUE(secretsFileText().contains("in-the-file"));
    // In Qt's permission bits 0x0077 covers read, write and execute for group and others. An
    // owner's 0x6600 masked with it gives 0, while a group read bit, 0x0040, would remain.
    EXPECT_EQ(QFile::permissions(settings::secretsFile()) & 0x0077, 0);

    MemoryKeyring keyring;
    settings::setKeyring(&keyring);
    EXPECT_EQ(settings::GetSetting(app, "Mail", "Password"), "in-the-file"); // saved before the keyring ran
    settings::SaveSetting(app, "Mail", "Password", "in-the-keyring");
    EXPECT_EQ(settings::GetSetting(app, "Mail", "Password"), "in-the-keyring");
    EXPECT_EQ(keyring.values.size(), 1);
    // The shared prefix covers both passwords: the older one must have left the file and the newer
    // must not have been written there.
    EXPECT_FALSE(secretsFileText().contains("in-the-"));
    settings::SaveSetting(app, "Mail", "Server", "smtp.hospital.lan"); // not a secret: the settings file
    EXPECT_EQ(keyring.values.size(), 1);

    keyring.refuse = true; // a locked keyring, say
    settings::SaveSetting(app, "Mail", "Password", "refused-by-the-keyring");
    // The refused write does not clear the earlier "in-the-keyring" from the map. Emptying it
    // means the next read can be answered only from the file.
    keyring.values.clear();
    EXPECT_EQ(settings::GetSetting(app, "Mail", "Password"), "refused-by-the-keyring");
    EXPECT_EQ(QFile::permissions(settings::secretsFile()) & 0x0077, 0);
    // The keyring is a local object registered by pointer, so it must be withdrawn before the test
    // returns, or later settings calls would use a dangling pointer.
    settings::setKeyring(nullptr);
}

} // namespace
