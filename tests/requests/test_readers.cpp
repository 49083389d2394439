// One reader for a number wherever it is read: the cell and every save take
// a quantity alike, and a stored value beyond what pricing holds is an error
// or a refusal, never a wrapped or silent one.
#include "requests/decimal.h"
#include "requests/outpatientsave.h"
#include "requests/pricing.h"
#include "requests/receivablesave.h"
#include "requests_fixture.h"
#include <limits>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

using QuantityReaders = RequestsFixture;

// A quantity the cell takes is one every save takes, in each of its modes,
// and one the cell refuses every save refuses as the line's quantity, naming
// the line: a refusal, never an exception. The stock card posts the quantity
// so read.
TEST_F(QuantityReaders, TheCellAndEverySaveReadAQuantityAlike)
{
    const QString nbsp(QChar(0xA0));
    const QString quantities[] = {"2",   " 2 ",      "\f2",          nbsp + "2", "0002",
                                  "+2",  "2.0",      "123456789012", "99999",    QString("2") + QChar(0) + "0",
                                  "2e0", "1" + nbsp};
    for (const QString& q : quantities) {
        SCOPED_TRACE(q.toStdString());
        const bool cell = pricing::isValidQuantity(q, "350.00");
        for (EntryMode mode : {EntryMode::Normal, EntryMode::Ward, EntryMode::Scheduled}) {
            SCOPED_TRACE(int(mode));
            InPatientEntry in = santos();
            in.mode = mode;
            in.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "XR", "XR004", "LUMBOSACRAL APL",
                                                                                 q.toLatin1().constData(), "1220.00")};
            in.lines[1].quantity = q;
            std::optional<SaveRefusal> inRefusal;
            EXPECT_NO_THROW(inRefusal = checkInPatientEntry(in, session()));
            EXPECT_EQ(!inRefusal, cell) << (inRefusal ? inRefusal->message.toStdString() : "");
            if (inRefusal) {
                EXPECT_EQ(inRefusal->kind, SaveRefusal::Kind::ZeroQuantity);
                EXPECT_EQ(inRefusal->row, 2);
            }

            OutPatientEntry out;
            out.opdNo = "O260001";
            out.hospNo = "H000002";
            out.doctorId = "DR005";
            out.mode = mode;
            out.lines.resize(1);
            static_cast<EntryLine&>(out.lines[0]) = in.lines[1];
            out.lines[0].row = 1;
            std::optional<OutPatientRefusal> outRefusal;
            EXPECT_NO_THROW(outRefusal = checkOutPatientEntry(out, session()));
            EXPECT_EQ(!outRefusal, cell) << (outRefusal ? outRefusal->message.toStdString() : "");
            if (outRefusal) {
                EXPECT_EQ(outRefusal->kind, OutPatientRefusal::Kind::ZeroQuantity);
            }

            if (mode == EntryMode::Scheduled)
                continue; // receivable entry has none
            ReceivableEntry receivable;
            receivable.admNo = "260001";
            receivable.hospNo = "H000001";
            receivable.doctorId = "DR005";
            receivable.mode = mode;
            receivable.lines.resize(1);
            static_cast<EntryLine&>(receivable.lines[0]) = out.lines[0];
            std::optional<ReceivableRefusal> receivableRefusal;
            EXPECT_NO_THROW(receivableRefusal = checkReceivableEntry(receivable, session()));
            EXPECT_EQ(!receivableRefusal, cell) << (receivableRefusal ? receivableRefusal->message.toStdString() : "");
            if (receivableRefusal) {
                EXPECT_EQ(receivableRefusal->kind, ReceivableRefusal::Kind::ZeroAmount);
            }
        }
    }
}

// A supply's quantity reaches the stock card as the cell read it: "\f3" is
// three syringes issued, in-patient and out-patient alike.
TEST_F(QuantityReaders, ASupplysQuantityIsPostedAsTheCellReadIt)
{
    const QString typed = QStringLiteral("\f3");
    ASSERT_TRUE(pricing::isValidQuantity(typed, "25.00"));
    const auto issued = [&] {
        return count("SELECT COALESCE(SUM(Quantity), 0) FROM INVENTORY..tbInvStockCard WHERE ItemID = '100101'");
    };
    const qint64 before = issued();

    InPatientEntry in = santos();
    in.lines = {line(1, "XRS", "100101", "SYRINGE 10CC", "3", "75.00")};
    in.lines[0].quantity = typed;
    in.lines[0].location = "CSR";
    in.lines[0].inventoryCode = "XRS01";
    ASSERT_FALSE(checkInPatientEntry(in, session()));
    saveInPatientCharges(user(), in, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(issued() - before, 3);
}

// A stored unsigned number beyond what a Decimal holds is an error, never
// the negative number its bits read as; within it, it is read as it is.
TEST(DecimalReader, AnUnsignedStoredValueIsReadAsItIs)
{
    using pricing::Decimal;
    EXPECT_THROW(Decimal::fromVariant(QVariant(std::numeric_limits<qulonglong>::max())), std::overflow_error);
    EXPECT_THROW(Decimal::fromVariant(QVariant(qulonglong(1) << 63)), std::overflow_error);
    EXPECT_THROW(Decimal::fromVariant(QVariant(qulonglong(100000000000))), std::overflow_error);
    EXPECT_EQ(Decimal::fromVariant(QVariant(qulonglong(92233720368)))->toString(), "92233720368");
    EXPECT_EQ(Decimal::fromVariant(QVariant(std::numeric_limits<uint>::max()))->toString(), "4294967295");
}

} // namespace
