// A pick list over a large match: the first page listed in order, every
// match counted.
#include "lookups/doctorlookups.h"
#include "lookups/frmsearch.h"
#include "lookups/picklist.h"
#include "support/fixture.h"
#include <QDialog>
#include <QLabel>
#include <QTableView>

using namespace talvir;
using namespace talvir::test;

namespace {

class PickListPaging : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        ui_->clear();
        db::Transaction tx(db());
        // 600 radiologists PAGE000..PAGE599 (coded PG0000..), a doctor coded
        // PAGE whose name sorts after them, and 600 doctors coded PX0000..
        // named ZED...
        for (int i = 0; i < 600; ++i) {
            db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
                      " VALUES (?, ?, 'ANA', 'Y', '1')",
                      {QStringLiteral("PG%1").arg(i, 4, 10, QChar(u'0')),
                       QStringLiteral("PAGE%1").arg(i, 3, 10, QChar(u'0'))});
            db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
                      " VALUES (?, ?, 'ANA', 'Y', '1')",
                      {QStringLiteral("PX%1").arg(599 - i, 4, 10, QChar(u'0')),
                       QStringLiteral("ZED%1").arg(i, 3, 10, QChar(u'0'))});
            db().exec("INSERT INTO BUILD_FILE..tbCoRevenueCode (RevenueID, SectionRevenueID, Revenue, WithItems,"
                      " SearchInventory, CashCommunication) VALUES (?, ?, ?, 'N', 0, 0)",
                      {QStringLiteral("PR%1").arg(i, 4, 10, QChar(u'0')), i % 2 ? "XR" : "CT",
                       QStringLiteral("PAGE ITEM %1").arg(i, 3, 10, QChar(u'0'))});
        }
        db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
                  " VALUES ('PAGE', 'ZULU', 'ANA', 'Y', '1')");
        // Codes that many doctors share, more than the pages a code search
        // sorts: 2,400 radiologists coded MC0000.. and named DOC2399..
        // DOC0000 the other way round (every tenth inactive), a radiologist
        // coded MC itself, one named MCBRIDE coded otherwise, and a doctor
        // coded MC9999 who is no radiologist.
        for (int i = 0; i < 2400; ++i)
            db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
                      " VALUES (?, ?, 'ANA', 'Y', ?)",
                      {QStringLiteral("MC%1").arg(i, 4, 10, QChar(u'0')),
                       QStringLiteral("DOC%1").arg(2399 - i, 4, 10, QChar(u'0')), i % 10 == 5 ? "0" : "1"});
        db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
                  " VALUES ('MC', 'ZULUMC', 'ANA', 'Y', '1'), ('ZZMC1', 'MCBRIDE', 'ANA', 'Y', '1'),"
                  " ('MC9999', 'DOC0000', 'AAA', '', '1')");
        // The suite's lists: 600 X-ray exams PAGE EXAM 000.. coded PE0000..
        // (every tenth inactive), 600 exams of the billing list in two
        // sections, 600 supplies and drugs of one stock location, 600 users,
        // 600 companies.
        for (int i = 0; i < 600; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
            db().exec(
                "INSERT INTO BUILD_FILE..tbCoXrayExam (XrayExamID, Exam, SectionID, Status) VALUES (?, ?, 'XR', ?)",
                {QStringLiteral("PE0") + n, QStringLiteral("PAGE EXAM ") + n, i % 10 == 9 ? "I" : "A"});
            db().exec("INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, Status) VALUES (?, ?, ?, 'A')",
                      {QStringLiteral("PB0") + n, i % 2 ? "MR" : "MM", QStringLiteral("page exam ") + n});
            db().exec("INSERT INTO BUILD_FILE..tbInvItem (LocationID, ItemID, ItemName, Kind, Active)"
                      " VALUES ('CSR', ?, ?, ?, 1)",
                      {QStringLiteral("PS0") + n, QStringLiteral("PAGE SUPPLY ") + n, i % 3 ? "S" : "D"});
            db().exec("INSERT INTO PASSWORD..tbEmployeeLogin (EmployeeID, LoginName, LastName, FirstName,"
                      " PasswordHash, PasswordSalt, Iterations) VALUES (?, ?, ?, 'ANA', 'x', 'x', 1)",
                      {QStringLiteral("PU0") + n, QStringLiteral("pageuser") + n, QStringLiteral("PAGEUSER ") + n});
            db().exec("INSERT INTO BUILD_FILE..tbCoCompany (AccountNum, Company) VALUES (?, ?)",
                      {QStringLiteral("PC0") + n, QStringLiteral("PAGE COMPANY ") + n});
        }
        tx.commit();
    }
};

TEST_F(PickListPaging, ALargeMatchListsItsFirstPageInOrderAndCountsEveryRow)
{
    struct Case {
        const char* what;
        lookup::ListQuery query;
        const char* text;
        int listed;
        qint64 total;
        QStringList first; // the first column of the first rows
        const char* last;  // of the last row listed
    };
    const lookup::ListQuery radiologists{"radiology..spRadio_SearchRadiologists", {}, "0", "2"};
    const lookup::ListQuery revenue{"radiology..spRadio_SearchRevenueCodes", {"XR"}, "0", "2"};
    const lookup::ListQuery allRevenue{"radiology..spRadio_SearchRevenueCodes_AllSecs", {"XR"}, "0", "2"};
    // The suite's pick requests.
    const lookup::ListQuery exams{"BUILD_FILE..spSearch_Exams", {"29", ""}, "0", "2"};
    const lookup::ListQuery otherRevenues{"BUILD_FILE..spSearch_Exams", {"21", "MR"}, "0", "2"};
    const lookup::ListQuery supplies{"BUILD_FILE..spSearch_StockItems", {"CSR", "S"}, "0", "2"};
    const lookup::ListQuery users{"RADIOLOGY..spRadio_SearchUsers", {}, "0", "2"};
    const lookup::ListQuery companies{"BUILD_FILE..spSearch_Companies", {}, "0", "2"};
    const Case cases[] = {
        // The doctor coded as typed comes first, then the names in order.
        {"names, and the code typed",
         radiologists,
         "page",
         500,
         601,
         {"ZULU, ANA ", "PAGE000, ANA ", "PAGE001, ANA "},
         "PAGE498, ANA "},
        {"codes, listed by name", radiologists, "px", 500, 600, {"ZED000, ANA ", "ZED001, ANA "}, "ZED499, ANA "},
        {"fewer than a page", radiologists, "page59", 10, 10, {"PAGE590, ANA "}, "PAGE599, ANA "},
        // 2,160 active codes, the doctor coded MC first, then the names in
        // order (DOC0004, DOC0014.. are inactive), and MCBRIDE by name.
        {"codes many share",
         radiologists,
         "Mc",
         500,
         2162,
         {"ZULUMC, ANA ", "DOC0000, ANA ", "DOC0001, ANA ", "DOC0002, ANA ", "DOC0003, ANA ", "DOC0005, ANA "},
         "DOC0553, ANA "},
        {"fewer codes of them", radiologists, "MC23", 90, 90, {"DOC0000, ANA ", "DOC0001, ANA "}, "DOC0099, ANA "},
        {"one section's codes", revenue, "PAGE", 300, 300, {"PAGE ITEM 001", "PAGE ITEM 003"}, "PAGE ITEM 599"},
        {"every section's codes", allRevenue, "page", 500, 600, {"PAGE ITEM 000", "PAGE ITEM 001"}, "PAGE ITEM 499"},
        {"by code across sections", allRevenue, "PR05", 100, 100, {"PAGE ITEM 500"}, "PAGE ITEM 599"},
        {"nothing", radiologists, "qqq", 0, 0, {}, ""},
        {"active exams by name", exams, "page exam", 500, 540, {"PAGE EXAM 000", "PAGE EXAM 001"}, "PAGE EXAM 554"},
        {"exams by code", exams, "pe05", 90, 90, {"PAGE EXAM 500", "PAGE EXAM 501"}, "PAGE EXAM 598"},
        {"one section's other revenues",
         otherRevenues,
         "PAGE",
         300,
         300,
         {"page exam 001", "page exam 003"},
         "page exam 599"},
        {"a location's supplies",
         supplies,
         "page",
         400,
         400,
         {"PAGE SUPPLY 001", "PAGE SUPPLY 002"},
         "PAGE SUPPLY 599"},
        {"users", users, "PAGEUSER", 500, 600, {"PAGEUSER 000", "PAGEUSER 001"}, "PAGEUSER 499"},
        {"companies by name", companies, "page", 500, 600, {"PAGE COMPANY 000"}, "PAGE COMPANY 499"},
        {"companies by account", companies, "PC01", 100, 100, {"PAGE COMPANY 100"}, "PAGE COMPANY 199"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookup::PickList list;
        list.setQuery(c.query);
        list.setCriteria(c.text);
        // The page is cut in the list's statement, not from every match.
        bool limited = false;
        userDb().setStatementObserver([&limited](const QString& sql, const QVariantList& params) {
            limited = limited || (sql.contains(QLatin1String("LIMIT ?")) && !params.isEmpty() &&
                                  params.last().toLongLong() == lookup::PickList::kPageRows);
        });
        list.refill();
        userDb().setStatementObserver({});
        EXPECT_TRUE(limited);
        EXPECT_EQ(list.rows().size(), c.listed);
        EXPECT_EQ(list.total(), c.total);
        for (int i = 0; i < c.first.size() && i < list.rows().size(); ++i)
            EXPECT_EQ(list.rows()[i].at(0).toString(), c.first[i]) << i;
        if (!list.rows().empty()) {
            EXPECT_EQ(list.rows()[list.rows().size() - 1].at(0).toString(), c.last);
        }
    }

    // A query that cannot count lists every row, and counts those.
    lookup::PickList whole;
    whole.setQuery({"radiology..spRadio_SearchRadiologists", {}, "0", {}});
    whole.setCriteria("PAGE");
    whole.refill();
    EXPECT_EQ(whole.rows().size(), 601);
    EXPECT_EQ(whole.total(), 601);
}

// Names are searched by a folded key stored beside them: it follows every
// write of the name, and folds as the backend compares names (PostgreSQL
// folds every letter, SQLite ASCII letters only).
TEST_F(PickListPaging, TheNameKeyFollowsTheNameAsTheBackendFoldsIt)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
              " VALUES ('KEY1', 'Quill', 'ANA', 'Y', '1'), ('KEY2', 'PEÑA', 'ANA', 'Y', '1')");
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET LastName = 'Quorn' WHERE DoctorID = 'KEY1'");
    // The code has a key of its own, which follows a renamed code; a doctor
    // without a name is found by code.
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
              " VALUES ('KEY3', NULL, 'ANA', 'Y', '1'), ('KEY4', 'Quist', 'ANA', 'Y', '1')");
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET DoctorID = 'RENAMED4' WHERE DoctorID = 'KEY4'");
    const bool foldsEveryLetter = db().backend() == db::Backend::PostgreSQL;
    const struct {
        const char* text;
        qint64 total;
    } cases[] = {{"QUI", 1}, {"quo", 1},     {"QUORN", 1}, {"PEÑ", 1}, {"peÑa", 1}, {"peña", foldsEveryLetter ? 1 : 0},
                 {"key", 3}, {"Renamed", 1}, {"KEY4", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lookup::PickList list;
        list.setQuery({"radiology..spRadio_SearchRadiologists", {}, "0", "2"});
        list.setCriteria(QString::fromUtf8(c.text));
        list.refill();
        EXPECT_EQ(list.total(), c.total);
        EXPECT_EQ(list.rows().size(), c.total);
    }

    // Among codes that many share, a doctor without a name is listed where
    // the backend sorts a missing name: first on SQLite, last on PostgreSQL.
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
              " VALUES ('MCNULL', NULL, 'ANA', 'Y', '1')");
    lookup::PickList many;
    many.setQuery({"radiology..spRadio_SearchRadiologists", {}, "0", "2"});
    many.setCriteria(QStringLiteral("MC"));
    many.refill();
    EXPECT_EQ(many.total(), 2163);
    ASSERT_EQ(many.rows().size(), lookup::PickList::kPageRows);
    const bool missingFirst = db().backend() == db::Backend::SQLite;
    EXPECT_EQ(many.rows()[1].at(1).toString(), QString::fromLatin1(missingFirst ? "MCNULL" : "MC2399"));
}

TEST_F(PickListPaging, ThePickerShowsThePageAndTheTotal)
{
    int listed = -1;
    QString total, top;
    ui_->onModal("frmSearch", [&](QWidget* form) {
        auto* grid = child<QTableView>(form, "grdDispWindow");
        listed = grid->model()->rowCount();
        top = grid->model()->index(0, 1).data().toString();
        total = child<QLabel>(form, "lblTotal")->text();
        return int(QDialog::Rejected);
    });
    clsRadiologist radiologist;
    EXPECT_FALSE(radiologist.Validate("PAG"));
    EXPECT_EQ(listed, lookup::PickList::kPageRows);
    EXPECT_EQ(total, "601");
    EXPECT_EQ(top, "PG0000");
}

} // namespace
