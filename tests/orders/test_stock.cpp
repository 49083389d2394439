/*
 * Tests what lies beneath the order grids without opening a form: how typed numbers are read,
 * which rows the log book takes, how items are found and how stock lines move the shelf. The
 * number test needs no fixture; the others work on the OrdersFixture database. The log book test
 * passes LogBookEntry::values() straight to the stored procedure, so the limits are proved there
 * and not only in the entry box.
 */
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
        // plain means the whole text is one number. quantity asks for that and for a value above 0
        // and up to 999.
        bool plain, quantity;
    };
    // Reading stops at the first character that does not fit: 12AB gives 12 and 1/2 gives 1,
    // neither of them plain. Blanks around a number do no harm. 1000 and 999.5 are plain but too
    // large to be a quantity.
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
    // Whole numbers are written without a point, and others without trailing zeros.
    EXPECT_EQ(shortNumber(2 * 150), "300");
    EXPECT_EQ(shortNumber(0.5 * 5), "2.5");
}

// A suite of its own, since googletest does not let TEST and TEST_F share one suite name.
class Stock : public OrdersFixture {};

// Whatever road reaches it, the log book takes only what the order grids
// take: a pharmacy or supply row's quantity above 0 and up to 999, a
// laboratory row's up to its exam's largest (3 for the blood gas, else 1),
// each a plain number, and an amount from 0 to the largest a charge holds. A
// refused row writes nothing. A pharmacy or supply row's values 19 to 21
// are "0".
TEST_F(Stock, TheLogBookRefusesWhatTheGridsWouldNot)
{
    orders::LogBookEntry supply;
    supply.hospNum = "H000101";
    supply.idNum = "261001";
    supply.patientKind = "I";
    supply.itemCode = "21001";
    supply.section = supply.department = "PH";
    supply.requestedAt = db().serverNow();
    supply.requestingSection = "XR";
    // Copied after the common fields are filled in; only what differs for a laboratory row is set
    // below.
    orders::LogBookEntry lab = supply;
    lab.laboratory = true;
    lab.itemCode = "LB004";
    // A laboratory row's section and department differ, while the pharmacy row has PH for both.
    lab.section = "BGS";
    lab.department = "LB";
    lab.doctorName = "REYES, MARIA";
    const auto rows = [&] { return db().scalar("SELECT COUNT(*) FROM STATION..tbNurseLogBook").toInt(); };
    const int before = rows();
    // Some amounts are refused for their form and not their size: 1e3 would be 1000, well in
    // range, but is no plain number. 350.001 has more than two decimals that count. 10000000000.00
    // is one cent above the largest amount.
    const struct {
        orders::LogBookEntry* row;
        const char *code, *quantity, *amount;
    } refused[] = {
        {&supply, "21001", "-1", "5"},     {&supply, "21001", "0", "5"},       {&supply, "21001", "nan", "5"},
        {&supply, "21001", "inf", "5"},    {&supply, "21001", "-inf", "5"},    {&supply, "21001", "1e300", "5"},
        {&supply, "21001", "1e-300", "5"}, {&supply, "21001", "1000", "5"},    {&supply, "21001", "999.01", "5"},
        {&supply, "21001", "", "5"},       {&supply, "21001", "abc", "5"},     {&supply, "21001", "1", "nan"},
        {&supply, "21001", "1", "inf"},    {&supply, "21001", "1", "-1e300"},  {&supply, "21001", "1", "-5"},
        {&supply, "21001", "1", "1e3"},    {&supply, "21001", "1", "10000000000.00"},
        {&supply, "21001", "1", "12a"},    {&supply, "21001", "1", ""},        {&lab, "LB004", "-5", "1200"},
        {&lab, "LB004", "0", "1200"},      {&lab, "LB004", "nan", "1200"},     {&lab, "LB004", "1e300", "1200"},
        {&lab, "LB004", "1e-300", "1200"}, {&lab, "LB004", "4", "4800"},       {&lab, "LB001", "2", "500"},
        {&lab, "LB004", "1", "nan"},       {&lab, "LB004", "1", "inf"},        {&lab, "LB004", "1", "-1e300"},
        {&supply, "21001", "1", "350.001"}, {&lab, "LB001", "1", "250.125"},  {&supply, "21001", "1", "350.009999999"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.code) + " " + c.quantity + " for " + c.amount);
        // The entries are shared between cases, so code, quantity and amount are all set each time
        // and nothing is left over from the case before.
        c.row->itemCode = QLatin1String(c.code);
        c.row->quantity = QLatin1String(c.quantity);
        c.row->amount = QLatin1String(c.amount);
        EXPECT_THROW(db().call("STATION..Nurse_AppendNurseLogBook", c.row->values()), db::DbError);
        // Counted after each refusal, so a row that slipped in is reported with its own case.
        EXPECT_EQ(rows(), before);
    }
    // The edges that must pass: 999 and 3 as the largest quantities, an amount of 0, and the
    // largest amount written with commas. 250.120 passes because its third decimal is zero.
    const struct {
        orders::LogBookEntry* row;
        const char *code, *quantity, *amount;
    } taken[] = {{&supply, "21001", "1", "5"},     {&supply, "21001", ".5", "2.50"},
                 {&supply, "21001", "999", "0"},   {&supply, "21001", "1", "9,999,999,999.99"},
                 {&lab, "LB004", "3", "3600"},     {&lab, "LB001", "1", "250.120"}};
    for (const auto& c : taken) {
        SCOPED_TRACE(std::string(c.code) + " " + c.quantity + " for " + c.amount);
        c.row->itemCode = QLatin1String(c.code);
        c.row->quantity = QLatin1String(c.quantity);
        c.row->amount = QLatin1String(c.amount);
        EXPECT_NO_THROW(db().call("STATION..Nurse_AppendNurseLogBook", c.row->values()));
    }
    EXPECT_EQ(rows(), before + 6);
    // Newest first, and only the pharmacy's rows: the first is the one with the largest amount,
    // the second the one with quantity 999.
    const db::Result pharmacy = db().query("SELECT Quantity, Amount, SpecimenID, AMPickUp, Portable"
                                           " FROM STATION..tbNurseLogBook WHERE RevenueID = 'PH' ORDER BY LogID DESC");
    EXPECT_DOUBLE_EQ(pharmacy.first().toDouble("Amount"), 9999999999.99);
    EXPECT_DOUBLE_EQ(pharmacy[1].toDouble("Quantity"), 999);
    for (const char* value : {"SpecimenID", "AMPickUp", "Portable"})
        EXPECT_EQ(pharmacy.first().text(QLatin1String(value)), "0") << value;
}

TEST_F(Stock, ItemsAreFoundByTheirLocationsCodeWithTheirStateAndShelf)
{
    // The blanks around the code are ignored.
    const auto paracetamol = stock::findItem(user(), stock::kPharmacyLocation, " 21001 ");
    ASSERT_TRUE(paracetamol);
    EXPECT_EQ(paracetamol->name, "PARACETAMOL 500 MG TABLET");
    EXPECT_TRUE(paracetamol->active);
    EXPECT_DOUBLE_EQ(paracetamol->priceIn, 5);
    EXPECT_DOUBLE_EQ(paracetamol->onHand, 500);
    const auto inactive = stock::findItem(user(), stock::kPharmacyLocation, "21003");
    // An inactive item is still returned, with active false, so a caller can tell it from an
    // unknown code.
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
    // The shelf starts at 1000: 1000 - 4 = 996.
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "31001"), 996);
    stock::returnToStock({"CS", "H000101", "261001", "31001", "S1", 4, 32, csr, "402-B"});
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "31001"), 1000);
    const db::Result lines = db().query("SELECT Quantity, Amount, Mark FROM INVENTORY..tbInvStockCard"
                                        " WHERE ItemID = '31001' ORDER BY StockCardID");
    ASSERT_EQ(lines.size(), 2);
    // A return is a line of its own with quantity and amount negated and an asterisk as its mark;
    // the line of the issue stays as it was.
    EXPECT_DOUBLE_EQ(lines[1].toDouble("Quantity"), -4);
    EXPECT_DOUBLE_EQ(lines[1].toDouble("Amount"), -32);
    EXPECT_EQ(lines[1].text("Mark"), "*");

    // A return undone with its transaction gives nothing back.
    user().begin();
    stock::returnToStock({"CS", "H000101", "261001", "31001", "S1", 4, 32, csr, "402-B"});
    // The rollback must take back the shelf count along with the stock line, so returnToStock has
    // to work inside the transaction opened on user().
    user().rollback();
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "31001"), 1000);

    // A location without a count of the item keeps none.
    ModFunc::AppendDrugStockCard("CS", "H000101", "261001", "77777", "S2", 1, 1, "", csr, "402-B");
    // Issuing 1 neither fails nor starts a count at -1; the count reads as 0.
    EXPECT_DOUBLE_EQ(stock::onHand(user(), csr, "77777"), 0);
}

} // namespace
} // namespace talvir::test
