#include "../requests/requests_fixture.h"
#include "cashier/creditmemo.h"
#include "common/businesslog.h"
#include "common/session.h"
#include "requests/assessment.h"
#include "requests/receivablesave.h"

using namespace talvir;
using namespace talvir::test;

namespace {

// The writers that give money back or post to an account, called past their
// screens: by a demo user without what they need, then by one who has it.
// Receipt OR800001 paid line XR80 of a walk-in; XR81 is an unpaid
// assessment of the same patient.
class WriterRights : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        for (const auto& [refnum, receipt] : {std::pair{"XR80", "OR800001"}, std::pair{"XR81", ""}})
            db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
                      " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, ORNumber, PaidDate)"
                      " VALUES (?, 'XR', 'XR', 'XR001', 'CHEST PA', 1, 350, 'LIM, ANA', ?, 'E1002', 'W260001',"
                      " 'W260001', ?, ?)",
                      {refnum, db().serverNow(), *receipt ? QVariant(receipt) : QVariant(),
                       *receipt ? QVariant(db().serverNow()) : QVariant()});
    }

  public:
    // The session logged in as the demo user, the stock card on its connection.
    void logInAs(const char* login)
    {
        ASSERT_TRUE(logIn(QLatin1String(login), "demo"));
        session().gDrugStockCard->InitConnect(&userDb());
    }

    // What the writers of this test would change, as one text.
    std::string rows()
    {
        return (db().query("SELECT (SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE CreditMemoNo IS NOT NULL)"
                           " || '/' || (SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise)"
                           " || '/' || (SELECT COUNT(*) FROM RADIOLOGY..tbRadCreditMemo)"
                           " || '/' || (SELECT CMAdvisenum FROM BILLING..tbAssessmentNum)"
                           " || '/' || (SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RecordStatus = 'R')"
                           " || '/' || (SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001')"
                           " || '/' || (SELECT COUNT(*) FROM BILLING..tbReceivableOtherInfo) AS Rows")
                    .first()
                    .text("Rows") +
                u'/' + QString::number(slipCounter("XRAY")))
            .toStdString();
    }

    cashier::CreditMemoIssue memo()
    {
        cashier::CreditMemoIssue issue;
        issue.orNumber = "OR800001";
        issue.patientName = "LIM, ANA";
        issue.employeeCode = userDb().actingUser();
        issue.approverCode = "E1001";
        for (const db::Row& r : cashier::receiptLines(db(), "OR800001"))
            issue.marked.push_back(cashier::creditLineOf(r));
        return issue;
    }

    static requests::ReceivableEntry santosCharged()
    {
        requests::ReceivableEntry e;
        e.admNo = "260001";
        e.hospNo = "H000001";
        e.roomNo = "301-A";
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        return e;
    }
};

TEST_F(WriterRights, EachWriterRefusesAUserWithoutWhatItNeedsAndWritesNothing)
{
    struct Case {
        const char* writer;
        const char* without; // a demo user who lacks what it needs
        const char* holder;  // one who has it
        // The widget-free writer, on the session's connection.
        std::function<void(WriterRights&)> write;
        // Its procedure called alone on a connection of the user without it.
        std::function<void(db::Database&, const QString& user)> procedure;
        // What the holder is given before writing (the administrator's password).
        std::function<void(WriterRights&)> prepareHolder;
    };
    const Case cases[] = {
        // No right of its own: the administrator approves; naming one
        // whose password was not given here is refused.
        {"credit memo", "xray", "xray", [](WriterRights& t) { cashier::issueCreditMemo(userDb(), t.memo()); },
         [](db::Database& d, const QString& user) {
             d.call("BILLING..spCash_IssueCreditMemo",
                    {user, user, "OR800001", "LIM, ANA", QVariantList{"XR", "XR80", "1", "XR001"}});
         },
         [](WriterRights& t) { userDb().setProvedApprover("E1001"); }},
        // The assessment status list's (right 29): the X-ray clerk lacks it.
        {"assessment revoke",
         "xray",
         "cashier",
         [](WriterRights& t) { requests::revokeAssessment(userDb(), "", "XR81", "XR", "wrong patient", session()); },
         [](db::Database& d, const QString& user) {
             d.call("RADIOLOGY..spAssess_Revoke", {"", "XR81", "XR", user, "wrong patient", ""});
         },
         {}},
        // Receivable entry's (right 28): the cashier lacks it, and with it
        // the in-patient save and the billing note.
        {"receivable posting",
         "cashier",
         "xray",
         [](WriterRights& t) {
             requests::saveReceivableCharges(userDb(), santosCharged(), session(), BusinessAction::SaveOpdRequest);
         },
         [](db::Database& d, const QString&) {
             EXPECT_THROW(d.call("RADIOLOGY..spRadio_SaveInCharges", {}), db::NoRightError);
             d.call("Billing..sp_Pars_UpdateReceivableOtherInfo", {"260001", "0"});
         },
         // The receivable screen asks the letter A or S besides the right.
         [this](WriterRights&) {
             db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = 'S' WHERE EmployeeID = 'E1002'");
         }},
    };
    const QMap<QString, QString> employee{{"xray", "E1002"}, {"cashier", "E1006"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        const std::string before = rows();
        logInAs(c.without);
        EXPECT_THROW(c.write(*this), db::NoRightError);
        EXPECT_EQ(rows(), before);
        auto without = connectAs(employee.value(QLatin1String(c.without)));
        EXPECT_THROW(c.procedure(*without, without->actingUser()), db::NoRightError);
        EXPECT_EQ(rows(), before);

        logInAs(c.holder);
        if (c.prepareHolder)
            c.prepareHolder(*this);
        EXPECT_NO_THROW(c.write(*this));
        EXPECT_NE(rows(), before);
    }
}

} // namespace
