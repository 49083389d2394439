#include "common/modfunc.h"
#include "orders/orderrules.h"
#include "orders/stock.h"
#include "orders_fixture.h"

namespace talvir::test {
namespace {

using namespace orders;

TEST(OrderNumbers, ATypedNumberReadsLenientlyAndOnlyAPlainOneIsAQuantity)
{
    struct Case {
        const char* typed;
        double value;
        bool plain, quantity;
    };
    const Case cases[] = {
        {".5", 0.5, true, true},       {"12AB", 12, false, false}, {"", 0, false, false},
        {"1/2", 1, false, false},      {"/2", 0, false, false},    {"2.50", 2.5, true, true},
        {"0", 0, true, false},         {" 3 ", 3, true, true},     {".", 0, false, false},
        {"150", 150, true, true},      {"999", 999, true, true},   {"1000", 1000, true, false},
        {"999.5", 999.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const ReadNumber n = readNumber(QLatin1String(c.typed));
        EXPECT_DOUBLE_EQ(n.value, c.value);
        EXPECT_EQ(n.plain, c.plain);
        EXPECT_EQ(validQuantity(QLatin1String(c.typed)), c.quantity);
    }
    EXPECT_EQ(shortNumber(2 * 150), "300");
    EXPECT_EQ(shortNumber(0.5 * 5), "2.5");
}

class Stock : public OrdersFixture {};

// The log book takes from a pharmacy or supply row only a quantity its item
// grid takes; a refused row writes nothing. Such a row's values 19 to 21 are
// "0".
TEST_F(Stock, TheLogBookRefusesAQuantityTheGridWouldNot)
{
    orders::LogBookEntry e;
    e.hospNum = "H000101";
    e.idNum = "261001";
    e.patientKind = "I";
    e.itemCode = "21001";
    e.amount = "5";
    e.section = e.department = "PH";
    e.requestedAt = db().serverNow();
    e.requestingSection = "XR";
    const auto rows = [&] {
        return db().scalar("SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RevenueID = 'PH'").toInt();
    };
    const int before = rows();
    for (const char* quantity : {"-1", "0", "nan", "inf", "-inf", "1e300", "1000", "999.01", "", "abc"}) {
        SCOPED_TRACE(quantity);
        e.quantity = QLatin1String(quantity);
        EXPECT_THROW(db().call("STATION..Nurse_AppendNurseLogBook", e.values()), std::exception);
        EXPECT_EQ(rows(), before);
    }
    for (const char* quantity : {"1", ".5", "999"}) {
        SCOPED_TRACE(quantity);
        e.quantity = QLatin1String(quantity);
        EXPECT_NO_THROW(db().call("STATION..Nurse_AppendNurseLogBook", e.values()));
    }
    EXPECT_EQ(rows(), before + 3);
    const db::Result last = db().query("SELECT Quantity, SpecimenID, AMPickUp, Portable FROM STATION..tbNurseLogBook"
                                       " WHERE RevenueID = 'PH' ORDER BY LogID DESC");
    EXPECT_DOUBLE_EQ(last.first().toDouble("Quantity"), 999);
    for (const char* value : {"SpecimenID", "AMPickUp", "Portable"})
        EXPECT_EQ(last.first().text(QLatin1String(value)), "0") << value;
}

TEST_F(Stock, ItemsAreFoundByTheirLocationsCodeWithTheirStateAndShelf)
{
    const auto paracetamol = stock::findItem(user(), stock::kPharmacyLocation, " 21001 ");
    ASSERT_TRUE(paracetamol);
    EXPECT_EQ(paracetamol->name, "PARACETAMOL 500 MG TABLET");
    EXPECT_TRUE(paracetamol->active);
    EXPECT_DOUBLE_EQ(paracetamol->priceIn, 5);
    EXPECT_DOUBLE_EQ(paracetamol->onHand, 500);
    const auto inactive = stock::findItem(user(), stock::kPharmacyLocation, "21003");
    ASSERT_TRUE(inactive);
    EXPECT_FALSE(inactive->active);
    EXPECT_FALSE(stock::findItem(user(), stock::kSupplyLocation, "21001")) << "another location's item";
    EXPECT_FALSE(stock::findItem(user(), stock::kPharmacyLocation, "99999"));
}

TEST_F(Stock, EveryStockLineMovesTheShelfInsideItsTransaction)
{
    const QString csr = stock::kSupplyLocation;
    // An issue lowers the shelf; its return raises it again.
    ModFunc::AppendDrugStockCard("CS", "H000101", "261001", "31001", "S1", 4, 32, "", csr, "402-B");
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "31001"), 996);
    stock::returnToStock({"CS", "H000101", "261001", "31001", "S1", 4, 32, csr, "402-B"});
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "31001"), 1000);
    const db::Result lines = db().query("SELECT Quantity, Amount, Mark FROM INVENTORY..tbInvStockCard"
                                        " WHERE ItemID = '31001' ORDER BY StockCardID");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[1].toDouble("Quantity"), -4);
    EXPECT_DOUBLE_EQ(lines[1].toDouble("Amount"), -32);
    EXPECT_EQ(lines[1].text("Mark"), "*");

    // A return undone with its transaction gives nothing back.
    user().begin();
    stock::returnToStock({"CS", "H000101", "261001", "31001", "S1", 4, 32, csr, "402-B"});
    user().rollback();
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "31001"), 1000);

    // A location without a count of the item keeps none.
    ModFunc::AppendDrugStockCard("CS", "H000101", "261001", "77777", "S2", 1, 1, "", csr, "402-B");
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "77777"), 0);
}

} // namespace
} // namespace talvir::test
