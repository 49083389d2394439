#include "forms/valuestore.h"
#include "platform/db/database.h"
#include "support/fixture.h"

namespace talvir::test {

using forms::StoredValues;
using forms::valueStore;

// The women's results store: one row per request and kind, written by three
// families of save procedures and read back by their readers by position.
class WomensStoreFixture : public DbFixture {
  protected:
    // A header as the older frame hands it over.
    static StoredValues entry(const QString& request, const QString& formCode, const QMap<int, QString>& values)
    {
        StoredValues v;
        forms::StoredHeader& h = v.header;
        h.requestNum = request;
        h.revenueId = QStringLiteral("WC");
        h.sectionCode = QStringLiteral("OBULTRA");
        h.formCode = formCode;
        h.savedBy = QStringLiteral("E1005");
        h.sectionNumber = QStringLiteral("6");
        h.hospNum = QStringLiteral("H000501");
        h.idNum = QStringLiteral("269001");
        h.examCode = QStringLiteral("WC010");
        h.doctorId = QStringLiteral("DR001");
        h.sonologistId = QStringLiteral("DR003");
        h.sonologistName = QStringLiteral("O'HARA, MARIA");
        h.coSonologistId = QStringLiteral("DR004");
        h.coSonologistName = QStringLiteral("SANTOS, ANA");
        h.examDate = QDateTime(QDate(2026, 12, 11), QTime(14, 5));
        h.resultDate = QDateTime(QDate(2026, 12, 12), QTime(8, 0));
        h.remarks = QStringLiteral("Remark's\nsecond line");
        h.interpretation = QStringLiteral("Single live intrauterine pregnancy.\nIt's cephalic.");
        v.values = values;
        return v;
    }

    // Values 1..count with apostrophes, line breaks and surrounding blanks.
    static QMap<int, QString> typed(int count)
    {
        QMap<int, QString> values;
        for (int k = 1; k <= count; ++k)
            values.insert(k, k % 3 == 0 ? QStringLiteral(" O'Brien %1 ").arg(k)
                                        : k % 3 == 1 ? QStringLiteral("line %1\nnext's").arg(k)
                                                     : QStringLiteral("%1 cm").arg(k));
        return values;
    }

    db::Row readBack(const char* reader, const QString& request)
    {
        const db::Result r = db().call(QStringLiteral("RADIOLOGY..") + QLatin1String(reader), {request});
        EXPECT_EQ(r.size(), 1u) << reader;
        return r.first();
    }

    // A call of a save procedure by its positions: the nineteen header
    // values, then the given values.
    void callSave(const char* procedure, const QString& request, const QStringList& values)
    {
        QVariantList args{"6",  "H000501", "269001", request, "WC010", "DR001", "DR003", "", "DR. O'HARA", "",
                          "12/11/2026", "12/12/2026", "12/12/2026", "12/12/2026", "", "E1005", "", "", "Impression"};
        for (const QString& v : values)
            args << v;
        db().call(QStringLiteral("RADIOLOGY..") + QLatin1String(procedure), args);
    }

    static QStringList numbered(int count, const QString& prefix = QStringLiteral("v"))
    {
        QStringList values;
        for (int k = 1; k <= count; ++k)
            values << prefix + QString::number(k);
        return values;
    }
};

// Every family keeps what it was given, header and values, exactly (the
// apostrophes, line breaks and blanks included); a later save raises the
// version and replaces the values, and a save from a window that read an
// older version writes nothing.
TEST_F(WomensStoreFixture, EachFamilyRoundTripsExactlyAndRefusesAStaleSave)
{
    struct Family {
        const char* store;
        int values;
    };
    const Family families[] = {{"spRadio_SaveResultWomens_OB", 48}, {"spRadio_CongenitalAnomality", 109},
                               {"spRadio_CongenitalAnomality", 50}, {"spRadio_SaveResultWomens", 28},
                               {"spOB_SaveResultWomens", 31}};
    int n = 0;
    for (const Family& f : families) {
        SCOPED_TRACE(f.store);
        const QString request = QStringLiteral("R%1").arg(++n);
        const auto& store = valueStore(QLatin1String(f.store));
        const StoredValues first = entry(request, QStringLiteral("X"), typed(f.values));
        EXPECT_FALSE(store.load(db(), request, {"OBULTRA", "WC"}));
        EXPECT_EQ(store.save(db(), first, 0), 1);
        const auto loaded = store.load(db(), request, {"OBULTRA", "WC"});
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->values, first.values);
        const forms::StoredHeader& h = loaded->header;
        EXPECT_EQ(h.formCode, "X");
        EXPECT_EQ(h.version, 1);
        EXPECT_EQ(h.savedBy, "E1005");
        EXPECT_EQ(h.firstSavedBy, "E1005");
        EXPECT_EQ(h.hospNum, "H000501");
        EXPECT_EQ(h.idNum, "269001");
        EXPECT_EQ(h.examCode, "WC010");
        EXPECT_EQ(h.doctorId, "DR001");
        EXPECT_EQ(h.sonologistId, "DR003");
        EXPECT_EQ(h.sonologistName, "O'HARA, MARIA");
        EXPECT_EQ(h.coSonologistId, "DR004");
        EXPECT_EQ(h.coSonologistName, "SANTOS, ANA");
        EXPECT_EQ(h.examDate, first.header.examDate);
        EXPECT_EQ(h.resultDate, first.header.resultDate);
        EXPECT_EQ(h.remarks, first.header.remarks);
        EXPECT_EQ(h.interpretation, first.header.interpretation);

        StoredValues second = entry(request, QStringLiteral("Y"), typed(f.values));
        second.values[2] = QStringLiteral("changed");
        second.header.savedBy = QStringLiteral("E2000");
        EXPECT_EQ(store.save(db(), second, 1), 2);
        EXPECT_THROW(store.save(db(), first, 1), forms::StoreMovedOn);
        const auto again = store.load(db(), request, {"OBULTRA", "WC"});
        EXPECT_EQ(again->values.value(2), "changed");
        EXPECT_EQ(again->header.formCode, "Y");
        EXPECT_EQ(again->header.savedBy, "E2000");
        EXPECT_EQ(again->header.firstSavedBy, "E1005");
        EXPECT_EQ(again->header.version, 2);
    }
}

// A save that gives only some numbers keeps the others as stored; a number
// beyond the store is refused before anything is written.
TEST_F(WomensStoreFixture, NumbersNotGivenKeepTheirStoredValues)
{
    const auto& store = valueStore("spRadio_SaveResultWomens_OB");
    store.save(db(), entry("R1", "O", typed(10)), 0);
    store.save(db(), entry("R1", "O", {{3, "three"}, {10, "ten"}}), 1);
    const auto loaded = store.load(db(), "R1", {"OBULTRA", "WC"});
    QMap<int, QString> expected = typed(10);
    expected[3] = "three";
    expected[10] = "ten";
    EXPECT_EQ(loaded->values, expected);
    EXPECT_THROW(store.save(db(), entry("R2", "O", {{151, "x"}}), 0), std::out_of_range);
    EXPECT_FALSE(store.load(db(), "R2", {"OBULTRA", "WC"}));
}

// The positions the older forms and their reports read: argument 19 + k
// answered at column k; the congenital layout's comments by name and its
// box i (argument 21 + i) at column i + 1; the women's OB reader's values
// from 31 on at column k + 12.
TEST_F(WomensStoreFixture, EachReaderAnswersTheColumnsItsFormsRead)
{
    // The obstetric form: 67 arguments, box 45 at 67 read from column 48.
    callSave("spRadio_SaveResultWomens_OB", "R1", numbered(48));
    db::Row row = readBack("spRadio_GetResultWomen_OB", "R1");
    EXPECT_EQ(row.at(1).toString(), "v1");
    EXPECT_EQ(row.at(48).toString(), "v48");
    EXPECT_EQ(row.text("Interpretation"), "Impression");
    EXPECT_EQ(row.text("SONOLOGISTID"), "DR003");
    EXPECT_EQ(row.text("SONOLOGIST"), "DR. O'HARA");

    // The congenital form: 128 arguments, comments at 20, box 107 at 128 read from column 108.
    QStringList congenital{QStringLiteral("first line\nsecond's")};
    congenital += numbered(108, QStringLiteral("box"));
    callSave("spRadio_CongenitalAnomality", "R2", congenital);
    row = readBack("spRadio_GetResultWomen_OB", "R2");
    EXPECT_EQ(row.text("Comments"), "first line\nsecond's");
    EXPECT_EQ(row.at(1).toString(), "box1");
    EXPECT_EQ(row.at(108).toString(), "box108");

    // The Doppler form through the same procedure: 69 arguments, boxes 45 and 46 at 65 and 66.
    callSave("spRadio_CongenitalAnomality", "R3", numbered(50));
    row = readBack("spRadio_GetResultWomen_OB", "R3");
    EXPECT_EQ(row.at(46).toString(), "v46");
    EXPECT_EQ(row.at(47).toString(), "v47");
    EXPECT_TRUE(row.isNull("Comments"));

    // The transvaginal family: 47 arguments, column k.
    callSave("spRadio_SaveResultWomens", "R4", numbered(28));
    row = readBack("spRadio_GetResultWomen", "R4");
    EXPECT_EQ(row.at(28).toString(), "v28");

    // The women's OB family: value 30 at column 30, value 31 (argument 50) at column 43.
    callSave("spOB_SaveResultWomens", "R5", numbered(31));
    row = readBack("spOB_GetResultWomen", "R5");
    EXPECT_EQ(row.at(30).toString(), "v30");
    EXPECT_EQ(row.at(43).toString(), "v31");
    EXPECT_EQ(row.text("Remarks"), "");
}

// Each check procedure answers only for its own kind: a request's obstetric
// result is no transvaginal or women's OB result, and the families' rows of
// one request stay apart.
TEST_F(WomensStoreFixture, KindsStayApart)
{
    auto has = [this](const char* check, const char* request, const char* letter) {
        return !db().call(QStringLiteral("RADIOLOGY..") + QLatin1String(check), {request, letter}).empty();
    };
    callSave("spRadio_SaveResultWomens_OB", "R1", numbered(3, "o"));
    EXPECT_TRUE(has("spRadio_CheckIfWithResult", "R1", "O"));
    EXPECT_FALSE(has("spRadio_CheckIfWithResult", "R1", "T"));
    EXPECT_FALSE(has("spOB_CheckIfWithResult", "R1", "T"));
    callSave("spRadio_SaveResultWomens", "R1", numbered(3, "t"));
    callSave("spOB_SaveResultWomens", "R1", numbered(3, "w"));
    EXPECT_TRUE(has("spRadio_CheckIfWithResult", "R1", "T"));
    EXPECT_TRUE(has("spOB_CheckIfWithResult", "R1", "T"));
    EXPECT_FALSE(has("spRadio_CheckIfWithResult", "R1", "X"));
    EXPECT_EQ(readBack("spRadio_GetResultWomen_OB", "R1").at(1).toString(), "o1");
    EXPECT_EQ(readBack("spRadio_GetResultWomen", "R1").at(1).toString(), "t1");
    EXPECT_EQ(readBack("spOB_GetResultWomen", "R1").at(1).toString(), "w1");
    EXPECT_FALSE(has("spRadio_CheckIfWithResult", "R2", "O"));
}

} // namespace talvir::test
