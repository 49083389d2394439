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
        DbFixture::SetUp();
        loadDemo();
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
        {"one section's codes", revenue, "PAGE", 300, 300, {"PAGE ITEM 001", "PAGE ITEM 003"}, "PAGE ITEM 599"},
        {"every section's codes", allRevenue, "page", 500, 600, {"PAGE ITEM 000", "PAGE ITEM 001"}, "PAGE ITEM 499"},
        {"by code across sections", allRevenue, "PR05", 100, 100, {"PAGE ITEM 500"}, "PAGE ITEM 599"},
        {"nothing", radiologists, "qqq", 0, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookup::PickList list;
        list.setQuery(c.query);
        list.setCriteria(c.text);
        list.refill();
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
    const bool foldsEveryLetter = db().backend() == db::Backend::PostgreSQL;
    const struct {
        const char* text;
        qint64 total;
    } cases[] = {{"QUI", 0}, {"quo", 1}, {"QUORN", 1}, {"PEÑ", 1}, {"peÑa", 1}, {"peña", foldsEveryLetter ? 1 : 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lookup::PickList list;
        list.setQuery({"radiology..spRadio_SearchRadiologists", {}, "0", "2"});
        list.setCriteria(QString::fromUtf8(c.text));
        list.refill();
        EXPECT_EQ(list.total(), c.total);
        EXPECT_EQ(list.rows().size(), c.total);
    }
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
