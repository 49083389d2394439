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

// A radiologist and a sonologist each get the doctor record the result
// forms pick from, under the employee code, marked as what they are; a
// clerk gets none.
TEST_F(NewDepartmentData, EachDoctorUserGetsTheDoctorRecordOfItsKind)
{
    auto chief = connectAs(QStringLiteral("E0001"));
    using Kind = server::NewEmployee::Doctor::Kind;
    const struct {
        const char* code;
        Kind kind;
        const char* record; // Radiologist|Sonologist, or empty for none
    } users[] = {
        {"E0002", Kind::Radiologist, "Y|"},
        {"E0003", Kind::Sonologist, "|Y"},
        {"E0004", Kind::None, nullptr},
    };
    for (const auto& u : users) {
        SCOPED_TRACE(u.code);
        server::NewEmployee e;
        e.code = QLatin1String(u.code);
        e.login = QStringLiteral("user") + e.code;
        e.lastName = QStringLiteral("REYES");
        e.firstName = QStringLiteral("ANA");
        e.departments = {QStringLiteral("13")};
        e.doctor.kind = u.kind;
        server::addEmployee(*chief, e, QStringLiteral("Doctor's 1"), 1000);
        const db::Result r = db().query("SELECT Radiologist, Sonologist, UserID FROM BUILD_FILE..tbCoDoctor"
                                        " WHERE DoctorID = ?",
                                        {e.code});
        if (!u.record) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.first().text("Radiologist").trimmed() + "|" + r.first().text("Sonologist").trimmed(),
                  QLatin1String(u.record));
        EXPECT_EQ(r.first().text("UserID"), e.code);
    }
}

// The administrator replaces a forgotten password and closes a leaver's
// account through his own procedures: a clerk's connection is refused and
// changes nothing; the new password logs in and the old does not; a closed
// account neither logs in nor acts on a connection it still holds, and its
// rows and names stay; the last active administrator is not closed, whatever
// former ones the department had.
TEST_F(NewDepartmentData, TheAdministratorSetsAForgottenPasswordAndClosesALeaversAccount)
{
    auto chief = connectAs(QStringLiteral("E0001"));
    for (const char* code : {"E0002", "E0003"}) {
        server::NewEmployee e;
        e.code = QLatin1String(code);
        e.login = QStringLiteral("clerk") + e.code;
        e.lastName = QStringLiteral("SANTOS");
        e.firstName = QStringLiteral("ANA");
        e.departments = {QStringLiteral("11")};
        server::addEmployee(*chief, e, QStringLiteral("Clerk's 1"), 1000);
    }
    const auto logsIn = [&](const char* login, const char* password) {
        return server::authenticate(db(), QLatin1String(login), QLatin1String(password)).has_value();
    };
    const auto accounts = [&] {
        return test::rowsAsText(db(),
                                {"SELECT EmployeeID, LoginName, LastName, PasswordHash, PasswordSalt, Active"
                                 " FROM PASSWORD..tbEmployeeLogin ORDER BY EmployeeID",
                                 "SELECT EmployeeID, DepartmentID FROM PASSWORD..tbPasswordMain ORDER BY EmployeeID"});
    };

    auto asClerk = connectAs(QStringLiteral("E0002"));
    const std::string before = accounts();
    EXPECT_THROW(server::setEmployeePassword(*asClerk, QStringLiteral("E0003"), QStringLiteral("Mine 1"), 1000),
                 db::NoRightError);
    EXPECT_THROW(server::deactivateEmployee(*asClerk, QStringLiteral("E0003")), db::NoRightError);
    EXPECT_THROW(server::setEmployeePassword(*chief, QStringLiteral("E0003"), QString(), 1000), db::RefusalError);
    EXPECT_THROW(server::setEmployeePassword(*chief, QStringLiteral("E0099"), QStringLiteral("New 1"), 1000),
                 db::RefusalError);
    EXPECT_THROW(server::deactivateEmployee(*chief, QStringLiteral("E0099")), db::RefusalError);
    EXPECT_EQ(accounts(), before);

    // A former administrator, no longer active, keeps no department going:
    // the last active one is not closed, and the refusal names his log-in.
    db().exec("INSERT INTO PASSWORD..tbEmployeeLogin (EmployeeID, LoginName, LastName, FirstName, PasswordHash,"
              " PasswordSalt, Iterations, RightLetters, Active) VALUES ('E0009', 'formerchief', 'CRUZ', 'PEDRO', 'x',"
              " 'x', 1, 'A', 0)");
    const std::string withFormer = accounts();
    try {
        server::deactivateEmployee(*chief, QStringLiteral("E0001"));
        ADD_FAILURE() << "the department's last active administrator was deactivated";
    } catch (const db::RefusalError& refused) {
        EXPECT_EQ(refused.message().toStdString(),
                  "chief (employee code E0001) is the department's last active administrator: "
                  "nobody could add or change a user without one. Nothing was changed.");
    }
    EXPECT_EQ(accounts(), withFormer);

    server::setEmployeePassword(*chief, QStringLiteral("E0003"), QStringLiteral("Clerk's 2"), 1000);
    EXPECT_TRUE(logsIn("clerkE0003", "Clerk's 2"));
    EXPECT_FALSE(logsIn("clerkE0003", "Clerk's 1"));
    EXPECT_TRUE(logsIn("clerkE0002", "Clerk's 1")) << "the other user's password is his";

    const std::string names = test::rowsAsText(db(), {"SELECT LastName, FirstName FROM PASSWORD..tbEmployeeLogin"
                                                      " WHERE EmployeeID = 'E0002'",
                                                      "SELECT DepartmentID FROM PASSWORD..tbPasswordMain"
                                                      " WHERE EmployeeID = 'E0002'"});
    server::deactivateEmployee(*chief, QStringLiteral("E0002"));
    EXPECT_FALSE(logsIn("clerkE0002", "Clerk's 1"));
    EXPECT_THROW(asClerk->call("Radiology..SP_Radiology_UserLogin", {"", "E0002", "LogIn:", "", ""}), db::NoRightError)
        << "the connection a leaver still holds acts no more";
    EXPECT_EQ(
        test::rowsAsText(db(), {"SELECT LastName, FirstName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = 'E0002'",
                                "SELECT DepartmentID FROM PASSWORD..tbPasswordMain WHERE EmployeeID = 'E0002'"}),
        names);
    EXPECT_THROW(server::deactivateEmployee(*chief, QStringLiteral("E0002")), db::RefusalError) << "already";
    EXPECT_THROW(server::setEmployeePassword(*chief, QStringLiteral("E0002"), QStringLiteral("Back 1"), 1000),
                 db::RefusalError);
    EXPECT_FALSE(logsIn("clerkE0002", "Back 1"));
    // A leaver's account gets no right letter either, and an active one
    // only the letters the program knows, each once: a letter typed twice
    // is refused, never read as the administrator's A.
    const auto lettersOf = [&](const char* code) {
        return db().scalar("SELECT RightLetters FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?", {code}).toString();
    };
    EXPECT_THROW(server::setRightLetters(*chief, QStringLiteral("E0002"), QStringLiteral("S")), db::RefusalError);
    EXPECT_EQ(lettersOf("E0002"), "");
    for (const char* typo : {"SAS", "AAS", "SS", "X"}) {
        SCOPED_TRACE(typo);
        EXPECT_THROW(server::setRightLetters(*chief, QStringLiteral("E0003"), QLatin1String(typo)), db::RefusalError);
        EXPECT_EQ(lettersOf("E0003"), "");
    }
    server::setRightLetters(*chief, QStringLiteral("E0003"), QStringLiteral("s"));
    EXPECT_EQ(lettersOf("E0003"), "S");
}

} // namespace
