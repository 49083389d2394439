/*
 * Checks the worklist's rules without its window: which requests a set of filters selects, what a
 * row carries, how a request's state is worked out and which form a request opens. Most tests
 * start from a common pair of filters and context, change a few fields, run readWorklist against
 * the fixture's database and compare the request numbers found. The state rule is run both in the
 * program and as SQL on the same request, because the two must agree. The form rule is a plain
 * function and is tested from a table, with no database.
 */
#include "common/requeststatus.h"
#include "worklist/worklistopen.h"
#include "worklist/worklistquery.h"
#include "worklist_fixture.h"

using namespace talvir;
using namespace talvir::test;
using namespace talvir::worklist;

namespace {

class WorklistQuery : public WorklistFixture {
  protected:
    // The X-ray section's requests of 9 and 10 March, every state, with the
    // rights to earlier work.
    WorklistFilters filters() const
    {
        // Left at their defaults, the remaining fields ask for every state and put no limit on
        // patient, exam or doctor.
        WorklistFilters f;
        f.from = QDate(2026, 3, 9);
        f.to = QDate(2026, 3, 10);
        f.sections = {"XR"};
        return f;
    }
    WorklistContext context()
    {
        // Taken from the session first; the right to earlier work is then forced on, so that a
        // case about rights switches it off itself.
        WorklistContext c = sessionContext(db());
        c.allPrevious = true;
        return c;
    }
    // Sorted as text, so expected lists are written in that order. Duplicates are kept, so a join
    // that listed a request twice would fail the comparison.
    QStringList numbers(const WorklistFilters& f, const WorklistContext& c)
    {
        QStringList out;
        for (const WorklistRow& r : readWorklist(db(), f, c))
            out << r.requestNum;
        out.sort();
        return out;
    }
};

TEST_F(WorklistQuery, FiltersSelectTheirRequests)
{
    // A case is a change to the common filters and context, together with the request numbers it
    // must leave.
    struct Case {
        const char* what;
        std::function<void(WorklistFilters&, WorklistContext&)> set;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"every state of the two days", [](auto&, auto&) {}, {"1", "2", "3", "4", "5", "8"}},
        {"today", [](auto& f, auto&) { f.from = f.to = QDate(2026, 3, 10); }, {"1", "2", "5"}},
        {"pending only",
         [](auto& f, auto&) {
             // Every state is asked for by default, so a case about single states switches that
             // off first.
             f.allStatuses = false;
             f.pending = true;
         },
         {"1", "8"}},
        {"no status box ticked lists the pending", [](auto& f, auto&) { f.allStatuses = false; }, {"1", "8"}},
        {"drafts and verified",
         [](auto& f, auto&) {
             // States add up: request 2 is the draft and request 3 the verified one.
             f.allStatuses = false;
             f.drafts = f.verified = true;
         },
         {"2", "3"}},
        {"released",
         [](auto& f, auto&) {
             f.allStatuses = false;
             f.released = true;
         },
         {"4"}},
        {"cancelled, whatever its result letter",
         [](auto& f, auto&) {
             // Request 5 is found by its cancelled mark and not by its status letter.
             f.allStatuses = false;
             f.cancelled = true;
         },
         {"5"}},
        {"two sections",
         [](auto& f, auto&) {
             // Only request 6 is added, the one CT request within the two days.
             f.sections = {"XR", "CT"};
         },
         {"1", "2", "3", "4", "5", "6", "8"}},
        {"no section ticked", [](auto& f, auto&) { f.sections.clear(); }, {}},
        {"last name's first letters, any case",
         [](auto& f, auto&) { f.searchText = "sant"; },
         {"1", "2", "4", "5", "8"}},
        {"last and first name", [](auto& f, auto&) { f.searchText = "SANTOS, JU"; }, {"1", "4"}},
        {"a name with an apostrophe", [](auto& f, auto&) { f.searchText = "O'BRIEN"; }, {"3"}},
        {"admission number", [](auto& f, auto&) { f.searchText = "1001"; }, {"1", "4"}},
        {"X-ray number at its site",
         [](auto& f, auto& c) {
             // "55" is taken as an X-ray number only under this site code; the next case types the
             // same text without it and finds nothing.
             f.searchText = "55";
             c.siteCode = "QUOLT";
         },
         {"3"}},
        {"a number is not an X-ray number elsewhere", [](auto& f, auto&) { f.searchText = "55"; }, {}},
        {"hospital number", [](auto& f, auto&) { f.hospNum = " H3 "; }, {"3"}},
        {"accession", [](auto& f, auto&) { f.accession = "4"; }, {"4"}},
        {"Stat/Special", [](auto& f, auto&) { f.statOnly = true; }, {"2"}},
        {"Routine/Regular", [](auto& f, auto&) { f.routineOnly = true; }, {"1", "3", "4", "5", "8"}},
        {"a list of exam codes matches each",
         [](auto& f, auto&) {
             // The list is split at commas. The space before XR003 is ignored, and the empty piece
             // after the last comma must not match anything.
             f.searchByExam = true;
             f.exams = "XR002, XR003,";
         },
         {"2", "4"}},
        {"exam codes without the by-exam field add nothing",
         [](auto& f, auto&) { f.exams = "XR002"; },
         {"1", "2", "3", "4", "5", "8"}},
        {"part of an exam's description",
         [](auto& f, auto&) {
             // With the code switch off the text is a description, matched anywhere in it and in
             // any case: "sku" finds request 2.
             f.searchByExam = true;
             f.examsByCode = false;
             f.exams = "sku";
         },
         {"2"}},
        {"radiologist", [](auto& f, auto&) { f.radiologist = "DR1"; }, {"3"}},
        {"radiologist over two sections",
         [](auto& f, auto&) {
             f.radiologist = "DR1";
             f.sections = {"XR", "CT"};
         },
         {"3", "6"}},
        {"co-radiologist", [](auto& f, auto&) { f.coRadiologist = "DR2"; }, {"3"}},
        {"radiologist or co-radiologist, every other filter on both",
         [](auto& f, auto&) {
             // The same doctor in both fields means either role. DR2 read request 4 and co-read
             // request 3; the hospital number H1 then has to apply to both roles, which removes
             // request 3.
             f.radiologist = f.coRadiologist = "DR2";
             f.hospNum = "H1";
         },
         {"4"}},
        {"words of the result", [](auto& f, auto&) { f.reportBody = "fracture"; }, {"3"}},
        {"words of the result without the field",
         [](auto& f, auto&) {
             // With the field switched off, the words typed are ignored and the full list comes
             // back.
             f.reportBody = "fracture";
             f.byInterpretation = false;
         },
         {"1", "2", "3", "4", "5", "8"}},
        {"my patients: requested by me or read by me",
         [](auto& f, auto& c) {
             // Request 4 was read by DR2 and request 1 requested by DR2. Request 3, which DR2 only
             // co-read, does not count. For a user without a doctor number the switch changes
             // nothing, as a later case shows.
             f.myPatients = true;
             c.userDoctorId = "DR2";
         },
         {"1", "4"}},
        {"my patients with a radiologist",
         [](auto& f, auto& c) {
             // The two conditions are combined, so request 1, which DR2 requested but did not
             // read, drops out.
             f.myPatients = true;
             c.userDoctorId = "DR2";
             f.radiologist = "DR2";
         },
         {"4"}},
        {"my patients of a user who is no doctor",
         [](auto& f, auto&) { f.myPatients = true; },
         {"1", "2", "3", "4", "5", "8"}},
        {"every date", [](auto& f, auto&) { f.allDates = true; }, {"1", "2", "3", "4", "5", "7", "8"}},
        {"without the rights to earlier work: admitted, today's, waiting",
         [](auto& f, auto& c) {
             // Compared with the case before, losing the rights takes away requests 3, 7 and 8
             // even though every date is asked for.
             f.allDates = true;
             c.allPrevious = false;
         },
         {"1", "2", "4", "5"}},
    };
    for (const Case& k : cases) {
        // Built anew for each case, so that no change leaks into the next one.
        WorklistFilters f = filters();
        WorklistContext c = context();
        k.set(f, c);
        EXPECT_EQ(numbers(f, c), k.expected) << k.what;
    }
}

// Each text holds a quote, which would end an SQL string literal if it were written into the
// statement.
TEST_F(WorklistQuery, TypedTextIsBoundNeverWritten)
{
    WorklistFilters f = filters();
    f.searchText = "O'BRIEN, ANA";
    f.hospNum = "H'1";
    f.searchByExam = true;
    f.exams = "X'1,X2";
    f.reportBody = "it's";
    f.radiologist = "D'1";
    const Statement s = worklistStatement(f, context());
    // The name is looked for without its apostrophe, so that a copy with the quote doubled,
    // O''BRIEN, would be caught as well.
    for (const char* typed : {"BRIEN", "H'1", "X'1", "it's", "D'1"})
        EXPECT_FALSE(s.sql.contains(QLatin1String(typed))) << typed;
    // One value for each placeholder; a condition added without its value, or the other way round,
    // breaks the count.
    EXPECT_EQ(s.sql.count(u'?'), s.values.size());
    // Runs the statement too, since matching counts alone do not show that the database accepts
    // it.
    EXPECT_NO_THROW(readWorklist(db(), f, context()));
}

// Every box a clerk types a search into takes at most the longest text a
// search takes, refused past it in words (never searched for nothing, never
// met by the driver's "pattern too complex"), and matches the text as typed:
// a "%" or "_" is a character like any other. The worklist's number (digits),
// exam description and result words, and result entry's equipment list.
TEST_F(WorklistQuery, EverySearchBoxIsBoundedAndTakesItsTextAsTyped)
{
    // The names come in pairs that only a wildcard would confuse: "C_" would also find CXARM 2,
    // and "100%" would also find 1000 DR.
    db().exec("INSERT INTO RADIOLOGY..tbRadioEquipment (EquipmentCode, Equipment, RevenueID) VALUES"
              " ('E1', 'C_ARM 1', 'XR'), ('E2', 'CXARM 2', 'XR'), ('E3', '100% DIGITAL', 'XR'), ('E4', '1000 DR', 'XR')");
    // Makes a search function for one box. The setter marks the field under test with "?", and the
    // returned function puts the text in its place. The setter is captured by value, because the
    // function is called long after this one has returned.
    const auto worklist = [this](const std::function<void(WorklistFilters&)>& set) {
        return [this, set](const QString& text) {
            WorklistFilters f = filters();
            f.searchByExam = true;
            // Makes the exam text a description. The boxes that leave it empty are not affected by
            // it.
            f.examsByCode = false;
            set(f);
            WorklistFilters typed = f;
            if (typed.searchText == u"?")
                typed.searchText = text;
            if (typed.exams == u"?")
                typed.exams = text;
            if (typed.reportBody == u"?")
                typed.reportBody = text;
            return numbers(typed, context());
        };
    };
    struct Box {
        const char* name;
        std::function<QStringList(const QString&)> search;
        // A digit for the number box, since letters there would be searched as a name; letters for
        // the others.
        char16_t typed;                            // what a long text is made of
        // A text such as "1_01" would find admission number 1001 if "_" stood for any character,
        // so it must find nothing.
        std::vector<std::pair<QString, QStringList>> asTyped; // a text with % or _, and what it finds
    };
    const std::vector<Box> boxes = {
        {"the name-or-number box, a number",
         worklist([](WorklistFilters& f) { f.searchText = "?"; }),
         u'2',
         {{"1001", {"1", "4"}}, {"1_01", {}}, {"1%", {}}}},
        {"the exam description",
         worklist([](WorklistFilters& f) { f.exams = "?"; }),
         u'A',
         {{"ull a", {"2"}}, {"L_A", {}}, {"%", {}}, {"_", {}}}},
        {"the result words",
         worklist([](WorklistFilters& f) { f.reportBody = "?"; }),
         u'A',
         {{"fracture", {"3"}}, {"e_s", {}}, {"%", {}}}},
        {"the equipment list",
         [this](const QString& text) {
             QStringList names;
             for (const db::Row& r : db().call("Radiology..spRadio_GetEquipments", {text}))
                 names << r.text("Equipment");
             // Sorted by character code, which puts "CXARM 2" before "C_ARM 1" in the expected
             // list.
             names.sort();
             return names;
         },
         u'A',
         {{"c", {"CXARM 2", "C_ARM 1"}}, {"C_", {"C_ARM 1"}}, {"100%", {"100% DIGITAL"}}, {"%", {}}}},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        // One character past the limit, and a length far beyond it.
        for (const int length : {1001, 60000}) {
            // Only the refusal is right. A search that returns at all fails the test, and so does
            // any other database error.
            try {
                const QStringList found = box.search(QString(length, QChar(box.typed)));
                ADD_FAILURE() << "a text of " << length << " characters was searched, and found "
                              << found.join(',').toStdString();
            } catch (const db::RefusalError& e) {
                // The length is written with English digit grouping whatever the machine's locale:
                // 1001 appears as "1,001".
                EXPECT_EQ(e.advice(), QStringLiteral("The text to search for is %1 characters long; a search takes at "
                                                     "most 1,000. Type the first letters of what you look for.")
                                          .arg(QLocale(QLocale::English).toString(length)));
            } catch (const db::DbError& e) {
                ADD_FAILURE() << length << " characters told as " << e.advice().toStdString() << " "
                              << e.message().left(200).toStdString();
            }
        }
        // Exactly the limit is still accepted.
        EXPECT_NO_THROW(box.search(QString(1000, QChar(box.typed))));
        for (const auto& [text, found] : box.asTyped)
            EXPECT_EQ(box.search(text), found) << text.toStdString();
    }
}

TEST_F(WorklistQuery, AnUndatedListHoldsTheNewestRowsUpToItsLimit)
{
    // One request an hour from 1 January 2025, 08:00. Number 100 is the oldest of them and number
    // 219 the newest.
    for (int i = 0; i < 120; ++i)
        givenRequest(QString::number(100 + i), "XR", "H2", "O209", "O", "XR001", "CHEST PA",
                     QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(i * 3600).toString("yyyy-MM-dd hh:mm"), "X", "",
                     "", "X", "0");
    WorklistFilters f = filters();
    f.allDates = true;
    // Letter B allows 100 rows. The X-ray section now has 127, so 27 are left out.
    f.listLimit = "B";
    const QStringList rows = numbers(f, context());
    EXPECT_EQ(rows.size(), 100);
    EXPECT_TRUE(rows.contains("1")) << "the newest first";
    EXPECT_FALSE(rows.contains("100")) << "the oldest left out";
    f.listLimit = "A";
    // The section's own seven requests and the 120 added here all fit under letter A.
    EXPECT_EQ(numbers(f, context()).size(), 127);
    EXPECT_EQ(rowLimit("C"), 200);
    // A letter that is not known falls back to 200, the same limit as C.
    EXPECT_EQ(rowLimit("Z"), 200);
}

TEST_F(WorklistQuery, ARowCarriesWhatTheListShows)
{
    WorklistFilters f = filters();
    f.accession = "4";
    const QList<WorklistRow> rows = readWorklist(db(), f, context());
    // Stops the test here, since first() on an empty list is not allowed.
    ASSERT_EQ(rows.size(), 1);
    const WorklistRow& r = rows.first();
    EXPECT_EQ(r.status, "Re");
    EXPECT_EQ(r.patientName, "SANTOS, JUAN PEREZ");
    EXPECT_EQ(r.age, "45Y");
    EXPECT_EQ(r.sex, "M");
    EXPECT_EQ(r.transDate, QDateTime(QDate(2026, 3, 9), QTime(11, 0)));
    EXPECT_EQ(r.procedure, "HAND AP");
    EXPECT_EQ(r.itemCode, "XR003");
    EXPECT_EQ(r.section, "XR");
    EXPECT_TRUE(r.released);
    // From 20 December to 20 February are two full months, and the 17 days after that are not
    // counted.
    EXPECT_EQ(ageAt(QDate(2025, 12, 20), QDate(2026, 3, 9)), "2M");
    // Less than one month is told in days: 1 to 9 March gives 8.
    EXPECT_EQ(ageAt(QDate(2026, 3, 1), QDate(2026, 3, 9)), "8D");
    // A missing birth date gives an empty age and not one counted from some default date.
    EXPECT_EQ(ageAt(QDate(), QDate(2026, 3, 9)), "");

    // A walk-in, who has no master record, is named, aged and sexed from the
    // walk-in's record of the visit (it was listed as ",").
    db().exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, MiddleName, Sex, BirthDate)"
              " VALUES ('W260009', 'W260009', 'REYES', 'ANA', 'CRUZ', 'F', ?)",
              {QDateTime(QDate(1990, 3, 1), QTime(0, 0))});
    // Both numbers are the same as in the walk-in's record, which is the only place where this
    // patient has a name.
    givenRequest("9", "XR", "W260009", "W260009", "O", "XR001", "CHEST PA", "2026-03-10 13:00", "X", "", "", "X", "0");
    f.accession = "9";
    const QList<WorklistRow> walkIn = readWorklist(db(), f, context());
    ASSERT_EQ(walkIn.size(), 1);
    EXPECT_EQ(walkIn.first().patientName, "REYES, ANA CRUZ");
    EXPECT_EQ(walkIn.first().sex, "F");
    // The 36th birthday, 1 March 2026, falls nine days before the request.
    EXPECT_EQ(walkIn.first().age, "36Y");
}

TEST_F(WorklistQuery, ABrokenStatementIsAnErrorNotAnEmptyList)
{
    db().ddl("DROP TABLE PATIENT_DATA..tbPatient");
    // An empty list would tell the clerk that there are no requests, so the failure has to reach
    // the caller.
    EXPECT_THROW(readWorklist(db(), filters(), context()), db::DbError);
}

// The rule in the database and the rule in the program give one state.
TEST_F(WorklistQuery, StatusLettersTextsAndColours)
{
    // The four inputs of the rule: status letter, whether a verification date is set, released
    // mark and cancelled mark.
    struct Case {
        const char* status;
        bool verified;
        const char* released;
        const char* swfin;
        RequestStatus expected;
    };
    // The cancelled mark wins even over a verified and released result. "Y" is a draft only
    // without a verification date, "V" counts as verified only with one, and a released mark of
    // "2" does not release. Combinations that fit nothing, an empty status among them, are
    // pending.
    const Case cases[] = {
        {"X", false, "", "X", RequestStatus::Pending},   {"X", false, "", "C", RequestStatus::Cancelled},
        {"V", true, "1", "C", RequestStatus::Cancelled}, {"Y", false, "", "X", RequestStatus::Draft},
        {"Y", true, "", "X", RequestStatus::Pending},    {"V", false, "", "X", RequestStatus::Pending},
        {"V", true, "", "X", RequestStatus::Verified},   {"V", true, "2", "X", RequestStatus::Verified},
        {"V", true, "1", "X", RequestStatus::Released},  {"", false, "", "", RequestStatus::Pending},
    };
    int n = 0;
    for (const Case& k : cases) {
        EXPECT_EQ(statusOf(k.status, k.verified, k.released, k.swfin), k.expected) << n;
        // Gives each case its own request, 500 onwards. The counter moves on only here, so the
        // message above still shows the case's index.
        const QString num = QString::number(500 + n++);
        givenRequest(num, "US", "H1", "O1", "O", "US1", "ABDOMEN", "2026-03-10 08:00", k.status,
                     k.verified ? "2026-03-10 09:00" : "", k.released, k.swfin, "0");
        // The same inputs, now stored as a row, go through the SQL form of the rule. The alias
        // passed to statusSql has to be the one the query gives its table.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadiologyRequests A WHERE RequestNum = ?")
                                  .arg(statusSql("A")),
                              {num})
                      .toString(),
                  statusLetter(k.expected))
            << num.toStdString();
    }
    for (RequestStatus s : {RequestStatus::Pending, RequestStatus::Draft, RequestStatus::Verified,
                            RequestStatus::Released, RequestStatus::Cancelled})
        EXPECT_EQ(statusOfLetter(" " + statusLetter(s) + " "), s);
    // Unknown letters give no state at all rather than passing for pending.
    EXPECT_FALSE(statusOfLetter("Ex").has_value());
    EXPECT_EQ(statusText(RequestStatus::Released), "Released");
    // The second argument adds the PACS ending to the text.
    EXPECT_EQ(statusText(RequestStatus::Verified, true), "Verified + PACS");
    EXPECT_EQ(statusText(RequestStatus::Cancelled), "Cancelled");
    EXPECT_TRUE(siteShowsPacs("YQW"));
    EXPECT_FALSE(siteShowsPacs("QUOLT"));
    EXPECT_EQ(statusColour(RequestStatus::Pending), QColor(192, 192, 255));
    EXPECT_EQ(statusColour(RequestStatus::Released), QColor(0, 255, 255));
    EXPECT_EQ(statusColour(RequestStatus::Cancelled), QColor(255, 192, 128));
}

} // namespace

namespace {

// The order of the rules is what matters here. Item 154 comes first, whatever the date or site;
// then the date, then the site, and only then the form code. For example, US001 with code AB opens
// frmGYNECOLOGIC, but result entry when the request is earlier and the site's own result entry at
// QUOLT.
TEST(TemplateChooser, DecisionTable)
{
    using Kind = TemplateChoice::Kind;
    // The two times are one minute apart, on either side of the midnight at which form codes begin
    // to count.
    const QDateTime before(QDate(2022, 6, 14), QTime(23, 59));
    const QDateTime from(QDate(2022, 6, 15), QTime(0, 0));
    struct Case {
        const char* item;
        QDateTime when;
        const char* site;
        const char* code;
        const char* saved;
        TemplateChoice expected;
    };
    // Item numbers match whole, so US154 is not 154, and codes match by case, so "aj" is unknown.
    // A request without a date is treated as an early one. Code AJ opens the chooser until a saved
    // letter, A, B or C, names the form already chosen.
    const Case cases[] = {
        {"154", before, "ANY", "", "", {Kind::Structured, "frmCongenital"}},
        {"154", from, "QUOLT", "AB", "", {Kind::Structured, "frmCongenital"}},
        {"US154", from, "ANY", "", "", {Kind::ResultEntry, "frmResultEntry"}},
        {"US001", before, "ANY", "AB", "", {Kind::ResultEntry, "frmResultEntry"}},
        {"US001", QDateTime(), "ANY", "AB", "", {Kind::ResultEntry, "frmResultEntry"}},
        {"US001", from, "QUOLT", "AB", "", {Kind::SiteResultEntry, "frmResultEntry_QUOLT"}},
        {"US001", from, "ANY", "AA", "", {Kind::Structured, "frmCongenital"}},
        {"US001", from, "ANY", "AB", "", {Kind::Structured, "frmGYNECOLOGIC"}},
        {"US001", from, "ANY", "AC", "", {Kind::Structured, "frmFetalDoppler"}},
        {"US001", from, "ANY", "AD", "", {Kind::Structured, "frmGynWithColor"}},
        {"US001", from, "ANY", "AE", "", {Kind::Structured, "frmPlacentalDopplers"}},
        {"US001", from, "ANY", "AF", "", {Kind::Structured, "frmFirstTrimesterScan"}},
        {"US001", from, "ANY", "AG", "", {Kind::Structured, "frmSecondAndThirdTrimesterScan"}},
        {"US001", from, "ANY", "AH", "", {Kind::Structured, "frmGYNECOLOGIC_ver2"}},
        {"US001", from, "ANY", "AI", "", {Kind::Structured, "frmGynecologicWithColorFlow_Ver2"}},
        {"US001", from, "ANY", "AJ", "", {Kind::Chooser, "frm_QPLV_sel"}},
        {"US001", from, "ANY", "AJ", "A", {Kind::Structured, "frmGynecologicWithColorFlow_Ver2"}},
        {"US001", from, "ANY", "AJ", "B", {Kind::Structured, "frmFirstTrimesterScan"}},
        {"US001", from, "ANY", "AJ", "C", {Kind::Structured, "frmSecondAndThirdTrimesterScan"}},
        {"US001", from, "ANY", "aj", "", {Kind::ResultEntry, "frmResultEntry"}},
        {"US001", from, "ANY", "", "", {Kind::ResultEntry, "frmResultEntry"}},
        {"US001", from, "ANY", "ZZ", "", {Kind::ResultEntry, "frmResultEntry"}},
        // The older template's formats open their described forms; others stay with result entry.
        {"WC004", from, "ANY", "13", "", {Kind::Structured, "frmSecondThirdTriUS_V1"}},
        {"WC004", before, "ANY", "13", "", {Kind::ResultEntry, "frmResultEntry"}},
        {"WC001", from, "ANY", "10", "", {Kind::Structured, "frmBiophysicalScoring"}},
        {"WC001", from, "ANY", "12", "", {Kind::ResultEntry, "frmResultEntry"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(chooseTemplate(k.item, k.when, k.site, k.code, k.saved), k.expected)
            << k.item << " " << k.code << " " << k.saved;
    // A row of -1 is no selection, and that is decided before the status is looked at.
    EXPECT_EQ(rowRefusal(-1, "X"), RowRefusal::NoSelection);
    // Spaces around the letter are ignored, but the whole text has to match: "R" is cancelled,
    // while "Re" is released and may be opened.
    EXPECT_EQ(rowRefusal(0, " R "), RowRefusal::Cancelled);
    EXPECT_EQ(rowRefusal(0, "Re"), RowRefusal::None);
}

} // namespace
