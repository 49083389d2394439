#include "requests/receivable.h"
#include "requests/receivablescreens.h"
#include "requests_fixture.h"
#include <set>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

class ReceivableRules : public RequestsFixture {
  protected:
    QStringList found(const QString& typed, int rowLimit = 0)
    {
        QStringList ids;
        for (const db::Row& r : user().call("RADIOLOGY..spGlobal_BilledPatients", {typed}, rowLimit))
            ids << r.text("IdNum");
        return ids;
    }
};

// Every text is bound: a name with an apostrophe is found (typed as it is
// stored, or with the backquote the forms turn it into), and what the text
// holds never changes what the search does.
TEST_F(ReceivableRules, TheBilledPatientSearchFindsAccountsByNameOrNumber)
{
    db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES"
              " ('H000090', 'O''BRIEN', 'LIAM', 'KEANE')");
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate) VALUES ('O260090', 'H000090', ?)",
              {QDateTime(QDate(2026, 2, 1), QTime(9, 0))});
    struct Case {
        const char* typed;
        const char* ids;
    };
    const Case cases[] = {
        {"SANTOS", "260001"},
        {"san", "260001"},
        {"ramirez", "O260003 260005 260006"}, // the latest visit first
        {"DELA CRUZ, ROS", "O260001"},
        {"DELA CRUZ, X", ""},
        {"2600", "260001 260002 260003 260004 260005 260006"},
        {"O26000", "O260001 O260002 O260003 O260004"},
        {"o26000", "O260001 O260002 O260003 O260004"},
        {"Ó26000", ""}, // a letter beyond ASCII: the match kept exact
        {"O'BR", "265003 O260090"},
        {"O`BRIEN", "265003 O260090"},
        {"X'; DROP TABLE PATIENT_DATA..tbMaster; --", ""},
        {"%", ""},
        {"_", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.typed)).join(u' '), QLatin1String(c.ids)) << c.typed;
    EXPECT_GT(count("SELECT COUNT(*) FROM PATIENT_DATA..tbMaster"), 0);
    // A page shorter than the matches: its first accounts in the list's order.
    EXPECT_EQ(found("ramirez", 2).join(u' '), "O260003 260005");
    EXPECT_EQ(found("2600", 4).join(u' '), "260001 260002 260003 260004");
    EXPECT_EQ(found("O26000", 2).join(u' '), "O260001 O260002");

    // The list's columns by position, as the hand-over reads them.
    const db::Result r = user().call("RADIOLOGY..spGlobal_BilledPatients", {QStringLiteral("RAMIREZ")});
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].at(1).toString(), "O260003");
    EXPECT_TRUE(r[0].isNull("RoomID"));
    const db::Row& billed = r[2];
    ASSERT_EQ(billed.size(), 19);
    EXPECT_EQ(billed.at(0).toString(), "H000007");
    EXPECT_EQ(billed.at(1).toString(), "260006");
    EXPECT_EQ(billed.at(2).toString(), "RAMIREZ");
    EXPECT_EQ(billed.at(5).toString(), "205-B");
    EXPECT_TRUE(billed.dateTime(QStringLiteral("DcrDate")).isValid());
    EXPECT_TRUE(billed.dateTime(QStringLiteral("BillingDate")).isValid());
    EXPECT_EQ(billed.at(10).toString(), "F");
    EXPECT_GT(billed.at(12).toInt(), 30); // the age on the server's date
    EXPECT_EQ(billed.at(17).toString(), "A260006");
    EXPECT_EQ(billed.at(18).toString(), "P");
}

// Where the admission system also wrote an admission's visit row, the
// search lists the account once, as the admission (its room and dates),
// found by name or by number.
TEST_F(ReceivableRules, AnAdmissionWithItsVisitRowAlsoWrittenIsListedOnce)
{
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate) VALUES ('260001', 'H000001', ?)",
              {QDateTime(QDate(2026, 2, 1), QTime(9, 0))});
    for (const char* typed : {"SANTOS", "260001", "2600"}) {
        SCOPED_TRACE(typed);
        const db::Result r = user().call("RADIOLOGY..spGlobal_BilledPatients", {QString::fromLatin1(typed)});
        int listed = 0;
        for (const db::Row& row : r)
            if (row.text("IdNum") == "260001") {
                ++listed;
                EXPECT_FALSE(row.isNull("RoomID")) << "listed as the visit, not the admission";
            }
        EXPECT_EQ(listed, 1);
    }
}

// Which accounts take late charges, as the demo keeps them; an unknown flag
// refuses like false. An out-patient visit's `Latecharges` opens it on 1
// alone, as an admission's does: 2 (or any other value) is closed.
TEST_F(ReceivableRules, OnlyAnAccountThatTakesLateChargesIsOpened)
{
    db().exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = NULL WHERE IdNum = 'O260003'");
    for (const auto& [id, takes] : {std::pair{"260001", true}, std::pair{"260006", true}, std::pair{"O260001", true},
                                    std::pair{"O260002", false}, std::pair{"O260003", false},
                                    std::pair{"999999", false}})
        EXPECT_EQ(!lateChargesBar(QLatin1String(id), "XRAY").barred(), takes) << id;
    for (const auto& [flag, takes] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}}) {
        db().exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = ? WHERE IdNum = 'O260003'", {flag});
        EXPECT_EQ(!lateChargesBar("O260003", "XRAY").barred(), takes) << "Latecharges " << flag;
    }
}

TEST_F(ReceivableRules, AdmissionType9CountsOnlyWhereTheSitePricesIt)
{
    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET AdmissionTypeID = '9' WHERE IdNum = '260006'");
    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET AdmissionTypeID = '1' WHERE IdNum = '260001'");
    EXPECT_TRUE(isAdmissionType9(user(), " 260006 ", "QRM"));
    EXPECT_FALSE(isAdmissionType9(user(), "260006", "ZELKAN"));
    EXPECT_FALSE(isAdmissionType9(user(), "260001", "QRM"));
    EXPECT_FALSE(isAdmissionType9(user(), "", "QRM"));
    // The receivable facts carry it to the price.
    session().gSiteCode = "QRM";
    EXPECT_TRUE(receivableFacts("260006", "260006", "B", session()).admissionType9);
    session().gSiteCode = "";
    EXPECT_FALSE(receivableFacts("260006", "260006", "B", session()).admissionType9);
}

class ReceivableFileNumbers : public ReceivableRules {
  protected:
    void SetUp() override
    {
        ReceivableRules::SetUp();
        db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES"
                  " ('XR', 'X-', 41)");
        db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES"
                  " ('XM', 'M-', 7)");
    }
    qint64 series(const char* key)
    {
        return count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = ?", {QLatin1String(key)});
    }
    QString stored(const char* key, const char* hosp)
    {
        return db()
            .scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = ? AND HospNum = ?",
                    {QLatin1String(key), QLatin1String(hosp)})
            .toString();
    }
    static FilePatient ramirez() { return {"H000007", "RAMIREZ", "TERESA", "UY"}; }
};

TEST_F(ReceivableFileNumbers, BlankRefusedDrawnAsStoredTypedMovesNothingAndEachKeyItsOwnSeries)
{
    // A blank box is no number.
    EXPECT_EQ(receivableFileNumberRefusal(" ").value_or(""), "No file number found!");
    EXPECT_THROW(storeReceivableFileNumber(user(), "XR", " ", false, ramirez()), db::DbError);
    EXPECT_EQ(stored("XR", "H000007"), "");

    // Proposing moves nothing; the number is drawn as it is stored.
    EXPECT_EQ(proposeReceivableFileNumber(user(), "XR"), "X-42");
    EXPECT_EQ(proposeReceivableFileNumber(user(), "XR"), "X-42");
    EXPECT_EQ(series("XR"), 41);
    EXPECT_EQ(storeReceivableFileNumber(user(), "XR", "X-42", true, ramirez()), "X-42");
    EXPECT_EQ(series("XR"), 42);
    EXPECT_EQ(series("XM"), 7);

    // The mammography key draws from its own series, the section's stays.
    EXPECT_EQ(proposeReceivableFileNumber(user(), "XM"), "M-8");
    EXPECT_EQ(storeReceivableFileNumber(user(), "XM", "M-8", true, ramirez()), "M-8");
    EXPECT_EQ(series("XM"), 8);
    EXPECT_EQ(series("XR"), 42);
    EXPECT_EQ(stored("XM", "H000007"), "M-8");
    EXPECT_EQ(stored("XR", "H000007"), "X-42");

    // A typed number is stored as typed and moves no series.
    EXPECT_EQ(storeReceivableFileNumber(user(), "XR", " X-0100 ", false, {"H000001", "SANTOS", "JUAN", "PEREZ"}),
              "X-0100");
    EXPECT_EQ(series("XR"), 42);
    EXPECT_EQ(series("XM"), 8);
    // Another patient's number is refused, naming its holder.
    try {
        storeReceivableFileNumber(user(), "XR", "X-42", false, {"H000001", "SANTOS", "JUAN", "PEREZ"});
        ADD_FAILURE() << "another patient's number was stored";
    } catch (const FileNumberHeld& held) {
        EXPECT_TRUE(held.advice().contains("RAMIREZ")) << held.advice().toStdString();
    }
}

TEST_F(ReceivableFileNumbers, TwoWorkstationsNeverStoreTheSameNewNumber)
{
    constexpr int kSaves = 10;
    std::vector<QString> numbers[2];
    atOnce(2, kSaves, [&](db::Database& d, int w) {
        const QString proposed = proposeReceivableFileNumber(d, "XR");
        // Each a patient who has no number yet.
        const FilePatient p{QStringLiteral("H09%1%2").arg(w).arg(numbers[w].size(), 2, 10, QLatin1Char('0')), "TEST",
                            "PATIENT", ""};
        numbers[w].push_back(storeReceivableFileNumber(d, "XR", proposed, true, p));
    });
    std::set<QString> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(all.size(), size_t(2 * kSaves));
    EXPECT_EQ(series("XR"), 41 + 2 * kSaves);
}

} // namespace
