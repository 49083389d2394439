// What a new department starts with, and the users its administrator adds.
#include "platform/db/dberror.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/users.h"
#include "support/fixture.h"

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class NewDepartmentData : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        server::NewDepartment n;
        n.hospital = QStringLiteral("ST. JUDE HOSPITAL");
        n.adminLogin = QStringLiteral("chief");
        n.adminPassword = QStringLiteral("Chief's 1");
        n.workstation = QStringLiteral("ws-chief");
        server::createEmptyDepartment(db(), n, 1000);
    }

    // The module's reference rows, one text a row.
    QStringList referenceRows()
    {
        const char* const statements[] = {
            "SELECT 'right', ItemID, Description, Status FROM RADIOLOGY..tbDuvidAdovSettings",
            "SELECT 'section', RadioSectionID, RadioSection, departmentID, Status FROM RADIOLOGY..tbRadioSection",
            "SELECT 'revenue', RevenueID, SectionName, Gtype, DeptNum, Active, RequestTableName"
            " FROM RADIOLOGY..tbRadiologyRevenues",
            "SELECT 'ids', XRay, CTScan, Ultrasound, MRI, OBUltraSound, Nuclear, Mammography"
            " FROM RADIOLOGY..tbradiorevenuecodes",
            "SELECT 'code', SectionRevenueID, RevenueID, Revenue, WithItems, SearchInventory, LocationID"
            " FROM BUILD_FILE..tbCoRevenueCode",
            "SELECT 'setup', RevenueID, BeyondRegHrsFrom, BeyondRegHrsTo FROM RADIOLOGY..tbRadioSetup"};
        QStringList rows;
        for (const char* sql : statements)
            for (const db::Row& r : db().query(QLatin1String(sql))) {
                QStringList values;
                for (int i = 0; i < r.size(); ++i)
                    values << r.text(r.columnNames().at(i));
                rows << values.join(u'|');
            }
        rows.sort();
        return rows;
    }
};

// The demo is made from the same reference data and adds its own on top:
// every row a new department starts with is the demo's too.
TEST_F(NewDepartmentData, TheDemoBuildsOnTheReferenceDataEveryDepartmentStartsWith)
{
    const QStringList fresh = referenceRows();
    EXPECT_EQ(fresh.filter(QStringLiteral("right|")).size(), 40);
    EXPECT_EQ(fresh.filter(QStringLiteral("code|")).size(), 7 * 6);
    loadDemo();
    const QStringList demo = referenceRows();
    for (const QString& row : fresh)
        EXPECT_TRUE(demo.contains(row)) << row.toStdString();
}

// Users are created through the administrator's procedures: a clerk's
// connection is refused whatever road it comes by, the administrator's is
// not; a refused user leaves nothing behind.
TEST_F(NewDepartmentData, OnlyAnAdministratorAddsUsersAndARefusalAddsNothing)
{
    server::NewEmployee clerk;
    clerk.code = QStringLiteral("E0002");
    clerk.login = QStringLiteral("clerk");
    clerk.lastName = QStringLiteral("SANTOS");
    clerk.firstName = QStringLiteral("ANA");
    clerk.departments = {QStringLiteral("11")};
    auto chief = connectAs(QStringLiteral("E0001"));
    server::addEmployee(*chief, clerk, QStringLiteral("Clerk's 1"), 1000);
    ASSERT_TRUE(server::authenticate(db(), QStringLiteral("clerk"), QStringLiteral("Clerk's 1")));

    const auto accounts = [&] { return db().scalar("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin").toInt(); };
    server::NewEmployee other = clerk;
    other.code = QStringLiteral("E0003");
    other.login = QStringLiteral("other");
    auto asClerk = connectAs(QStringLiteral("E0002"));
    EXPECT_THROW(server::addEmployee(*asClerk, other, QStringLiteral("Other's 1"), 1000), db::NoRightError);
    const struct {
        const char* what;
        std::function<void(server::NewEmployee&)> change;
        QString password;
    } refused[] = {
        {"a code taken", [](auto& e) { e.code = QStringLiteral("E0001"); }, QStringLiteral("Other's 1")},
        {"a log-in name taken", [](auto& e) { e.login = QStringLiteral("CHIEF"); }, QStringLiteral("Other's 1")},
        {"no first name", [](auto& e) { e.firstName.clear(); }, QStringLiteral("Other's 1")},
        {"a department of no section", [](auto& e) { e.departments = {QStringLiteral("99")}; },
         QStringLiteral("Other's 1")},
        {"an empty password", [](auto&) {}, QString()},
        {"a technologist of no section", [](auto& e) { e.technologistSection = QStringLiteral("ZZ"); },
         QStringLiteral("Other's 1")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        server::NewEmployee e = other;
        c.change(e);
        EXPECT_THROW(server::addEmployee(*chief, e, c.password, 1000), db::RefusalError);
        EXPECT_EQ(accounts(), 2);
    }
    EXPECT_EQ(server::nextEmployeeCode(db()), "E0003");
}

} // namespace
