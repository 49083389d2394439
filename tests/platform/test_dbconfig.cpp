#include "platform/db/dbconfig.h"
#include "platform/settings/settings.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace talvir;

namespace {

class WorkstationConfig : public ::testing::Test {
  protected:
    void SetUp() override
    {
        QFile::remove(settings::settingsFile());
        QFile::remove(settings::secretsFile());
    }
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
    for (const QString& file : {settings::settingsFile(), settings::secretsFile()}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(f.readAll().contains("never-kept")) << file.toStdString();
        }
    }
}

TEST_F(WorkstationConfig, MisspeltBackendOrPortIsAnErrorNotAQuietFallBack)
{
    const std::pair<const char*, const char*> cases[] = {{"Backend", "postgress"}, {"Port", "54x2"}, {"Port", "70000"}};
    for (const auto& [key, value] : cases) {
        SetUp();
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

} // namespace
