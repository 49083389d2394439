// Every look-up, list and poll of the scale benchmark, run under EXPLAIN on
// the backend: none may read a table that a department makes large whole.
// The plans are read on an almost empty database, so the planner is told to
// take an index wherever one serves (PostgreSQL), or assumes big tables
// (SQLite, whose statistics of the demo's few rows are removed).
#include "patients/patientlookups.h"
#include "scale/scale.h"
#include "suite/components.h"
#include "support/fixture.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <set>

using namespace talvir;

namespace {

struct Statement {
    QString sql;
    QVariantList params;
    bool operator<(const Statement& o) const { return sql < o.sql; }
};

class Plans : public test::DbFixture {
  protected:
    // The statements one operation runs.
    std::set<Statement> statementsOf(const bench::Operation& op)
    {
        std::set<Statement> seen;
        db().setStatementObserver([&seen](const QString& sql, const QVariantList& params) {
            seen.insert({sql, params});
        });
        op.program(db(), 0);
        db().setStatementObserver({});
        return seen;
    }

    // The plan's lines; on PostgreSQL both the plan made for the values and
    // the generic plan that a statement reused many times gets.
    QStringList plan(const Statement& s)
    {
        QStringList lines;
        if (db().backend() == db::Backend::SQLite) {
            for (const db::Row& r : db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params))
                lines << r.text(QStringLiteral("detail"));
            return lines;
        }
        // EXPLAIN cannot be prepared with placeholders: the statement is, its
        // values go in as literals the server quotes itself, and a function
        // returns the plan's lines as rows.
        db().ddl(QStringLiteral("CREATE OR REPLACE FUNCTION pg_temp.talvir_explain(q text) RETURNS SETOF text"
                                " LANGUAGE plpgsql AS $$ DECLARE r record; BEGIN"
                                " FOR r IN EXECUTE q LOOP RETURN NEXT r.\"QUERY PLAN\"; END LOOP; END $$"));
        QStringList literals;
        for (const QVariant& v : s.params)
            literals << db().scalar(QStringLiteral("SELECT quote_nullable(CAST(? AS text))"), {v}).toString();
        // Prepared as the layer sent it: schema text's type words (a cast
        // to CITEXT) are not replaced again.
        QSqlQuery prepare(db().qt());
        if (!prepare.exec(QStringLiteral("PREPARE talvir_plan AS ") + db::numberPlaceholders(s.sql))) {
            ADD_FAILURE() << prepare.lastError().text().toStdString() << "\n  in " << s.sql.toStdString();
            return lines;
        }
        for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
            db().ddl(QStringLiteral("SET plan_cache_mode TO %1").arg(QLatin1String(mode)));
            const QString explain =
                literals.isEmpty()
                    ? QStringLiteral("EXPLAIN EXECUTE talvir_plan")
                    : QStringLiteral("EXPLAIN EXECUTE talvir_plan(%1)").arg(literals.join(QStringLiteral(", ")));
            for (const db::Row& r :
                 db().query(QStringLiteral("SELECT line FROM pg_temp.talvir_explain(?) line"), {explain}))
                lines << QString::fromLatin1(mode) + u' ' + r.text(QStringLiteral("line"));
        }
        db().ddl(QStringLiteral("DEALLOCATE talvir_plan"));
        return lines;
    }

    // Plans as a large department gets them: PostgreSQL is told to take an
    // index wherever one serves; SQLite forgets the statistics of the demo's
    // few rows (which it rightly reads whole) and takes every table for big.
    void planAsALargeDepartment()
    {
        if (db().backend() == db::Backend::PostgreSQL) {
            db().ddl(QStringLiteral("SET enable_seqscan TO off"));
            return;
        }
        if (db().tableExists(QStringLiteral("main.sqlite_stat1"))) {
            db().ddl(QStringLiteral("DELETE FROM main.sqlite_stat1"));
            db().ddl(QStringLiteral("ANALYZE main.sqlite_master")); // loads the statistics anew
        }
    }

    int checkOperation(const bench::Operation& op);
    QStringList plansOfCall(const QString& procedure, const QVariantList& args);
};

// The large tables by the name a plan shows: the table's own name in lower
// case (SQLite may show an alias instead, so its plans name tables through
// the alias-free form too).
QStringList largeTableNames()
{
    QStringList names;
    for (const QString& t : bench::largeTables())
        names << t.section(QStringLiteral(".."), 1).toLower();
    return names;
}

// A plan line that reads a large table whole: SQLite's "SCAN table" (also
// through an index walked from end to end), PostgreSQL's "Seq Scan on table".
QString wholeRead(const QString& line, const QString& sql)
{
    static const QRegularExpression sqliteScan(QStringLiteral("^SCAN (?:\\w+\\.)?(\\w+)"));
    static const QRegularExpression pgScan(QStringLiteral("Seq Scan on (\\w+)"));
    const QRegularExpressionMatch m =
        line.contains(QLatin1String("Seq Scan")) ? pgScan.match(line) : sqliteScan.match(line);
    if (!m.hasMatch())
        return {};
    QString table = m.captured(1).toLower();
    // SQLite names an aliased table by its alias: find the table the alias stands for.
    const QRegularExpression alias(QStringLiteral("\\.(\\w+)\\s+(?:AS\\s+)?%1\\b").arg(m.captured(1)),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch a = alias.match(sql);
    if (a.hasMatch())
        table = a.captured(1).toLower();
    for (const QString& large : largeTableNames())
        if (table == large || table.endsWith(u'_' + large))
            return table;
    return {};
}

// Checks the plans of every statement an operation runs; answers how many.
int Plans::checkOperation(const bench::Operation& op)
{
    int checked = 0;
    for (const Statement& s : statementsOf(op)) {
        ++checked;
        const QStringList lines = plan(s);
        for (const QString& line : lines)
            EXPECT_TRUE(wholeRead(line, s.sql).isEmpty())
                << op.name.toStdString() << ": " << line.toStdString() << "\n  in " << s.sql.toStdString()
                << "\n  plan:\n    " << lines.join(QStringLiteral("\n    ")).toStdString();
    }
    return checked;
}

TEST_F(Plans, NoLookUpOrListReadsALargeTableWhole)
{
    loadDemo();
    planAsALargeDepartment();
    int checked = 0;
    // A start-up's statements run on connections of its own (or in the
    // program it starts): what it reads, the start-up tests hold down.
    for (const auto& topic : bench::topics())
        for (const auto& op : topic.operations)
            if (op.kind != bench::Kind::Save && op.kind != bench::Kind::StartUp)
                checked += checkOperation(op);
    EXPECT_GT(checked, 10);
}

// A pick list whose typed letters begin many doctors' codes walks the names
// in order rather than sorting the codes: its statements too read no large
// table whole.
TEST_F(Plans, APickListOfCodesManyShareReadsNoLargeTableWhole)
{
    loadDemo();
    {
        db::Transaction tx(db());
        for (int i = 0; i < 2100; ++i)
            db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Radiologist, Active)"
                      " VALUES (?, ?, 'ANA', 'Y', '1')",
                      {QStringLiteral("DX%1").arg(i, 4, 10, QChar(u'0')),
                       QStringLiteral("NAME%1").arg(i, 4, 10, QChar(u'0'))});
        tx.commit();
    }
    planAsALargeDepartment();
    int checked = 0;
    // The page's codes in name order, not sorted as a few are.
    bool walked = false;
    for (const auto& topic : bench::topics())
        for (const auto& op : topic.operations)
            if (op.name == QLatin1String("radiologist pick list, code letters")) {
                checked += checkOperation(op);
                for (const Statement& s : statementsOf(op))
                    walked = walked || s.sql.contains(QLatin1String("THEN TRUE ELSE FALSE"));
            }
    EXPECT_GE(checked, 3);
    EXPECT_TRUE(walked);
}

// The plans' lines of every statement that a procedure call runs.
QStringList Plans::plansOfCall(const QString& procedure, const QVariantList& args)
{
    std::set<Statement> seen;
    db().setStatementObserver([&seen](const QString& sql, const QVariantList& params) { seen.insert({sql, params}); });
    db().call(procedure, args);
    db().setStatementObserver({});
    QStringList lines;
    for (const Statement& s : seen)
        lines << plan(s);
    return lines;
}

// Today's assessment lines of a surname are the day's few lines, read from
// the index by day: the index by name holds the surname's lines of every
// year, which a common surname's list walked whole.
TEST_F(Plans, TodaysAssessmentsOfASurnameReadTheDay)
{
    loadDemo();
    planAsALargeDepartment();
    // A common surname's lines over the years, one of them today.
    {
        db::Transaction tx(db());
        const QDateTime today(db().serverNow().date(), QTime(9, 0));
        for (int i = 0; i < 3000; ++i)
            db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, PatientName, AssessDate,"
                      " RecordStatus) VALUES (?, 'XR', ?, ?, '')",
                      {QStringLiteral("T%1").arg(i), QStringLiteral("GONZALES, ANA %1").arg(i % 50),
                       today.addDays(-i)});
        tx.commit();
    }
    if (db().backend() == db::Backend::PostgreSQL)
        db().ddl(QStringLiteral("ANALYZE BILLING..tbCashAssessment"));
    const QStringList lines =
        plansOfCall(QStringLiteral("RADIOLOGY..spRadio_AssessmentStatusNew"), {"XR", "GON", "N"});
    const QString text = lines.join(u'\n').toLower();
    EXPECT_TRUE(text.contains(QLatin1String("ix_cashassessment_day"))) << lines.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("ix_cashassessment_name"))) << lines.join(QStringLiteral("\n  ")).toStdString();
}

// The lists of the admitted read the admissions still open through their own
// indexes, not through ten years of admissions.
TEST_F(Plans, TheAdmittedListsReadTheOpenAdmissionsIndexes)
{
    loadDemo();
    planAsALargeDepartment();
    struct Case {
        const char* procedure;
        QVariantList args;
        QStringList indexes; // any of them
    };
    // The latest admissions still open: SQLite reads them as well from the
    // index by discharge and admission date (no discharge date, then the
    // dates in order); PostgreSQL, which cannot order by the second column
    // under an IS NULL, needs the index of its own.
    const QStringList latest = db().backend() == db::Backend::SQLite
                                   ? QStringList{"ix_patient_admittedadmdate", "ix_patient_dischargeadm"}
                                   : QStringList{"ix_patient_admittedadmdate"};
    const Case cases[] = {
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"3", "1", "SANT"}, latest + QStringList{"ix_patient_admittedhospnum"}},
        {"RADIOLOGY..Radio_CashAssessmentInfo", {"3", "1", ""}, latest},
        // By last-name letters the admitted are read first, through either
        // index that holds only them (or, on SQLite, the one by discharge).
        {"RADIOLOGY..spRadio_SearchAdmittedPatients", {"0", "DEL"}, latest + QStringList{"ix_patient_admittedhospnum"}},
        // The census of a day: those still in, then those discharged since.
        {"PATIENT_DATA..sp_adm_censusallpatient", {QDate(2025, 12, 1)}, latest},
    };
    for (const Case& c : cases) {
        const QStringList lines = plansOfCall(QLatin1String(c.procedure), c.args);
        const QString text = lines.join(u'\n').toLower();
        EXPECT_TRUE(std::any_of(c.indexes.begin(), c.indexes.end(),
                                [&text](const QString& index) { return text.contains(index); }))
            << c.procedure << " " << c.args.value(2, c.args.value(1)).toString().toStdString() << "\n  "
            << lines.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The patient picker's admitted patients of a name's letters, on
// PostgreSQL, read the admitted once and walk the names against them: its
// look-up of the admissions for each patient of common letters (15,000 for
// "GON") took 60 ms and more. SQLite's look-ups are cheap and stay, through
// the admitted's own index.
TEST_F(Plans, ThePickersAdmittedByNameReadTheAdmittedOnce)
{
    loadDemo();
    planAsALargeDepartment();
    const QStringList lines = plansOfCall(QStringLiteral("RADIOLOGY..Radio_CashAssessmentInfo"), {"3", "1", "SANT"});
    const QString text = lines.join(u'\n').toLower();
    if (db().backend() == db::Backend::SQLite) {
        EXPECT_TRUE(text.contains(QLatin1String("ix_patient_admittedhospnum (hospnum=?)")))
            << lines.join(QStringLiteral("\n  ")).toStdString();
        return;
    }
    EXPECT_TRUE(text.contains(QLatin1String("hashed subplan"))) << lines.join(QStringLiteral("\n  ")).toStdString();
    // No read of the admissions by each name's patient.
    bool probed = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        probed = probed || (lines[i].toLower().contains(QLatin1String(" on tbpatient ")) &&
                            lines[i + 1].toLower().contains(QLatin1String("= pm.hospnum")));
    EXPECT_FALSE(probed) << lines.join(QStringLiteral("\n  ")).toStdString();
}

// The admitted-ER list, the census and the month reports look up each row's
// admission, patient, doctor and result by key: PostgreSQL merge-joined a
// week's requests with every ER admission walked in ER-number order, and
// hashed or walked every patient and doctor for a census of a few hundred
// and for a section's month of some 3,000 requests (three times the probes'
// time on a ten-year department: the hash folds the case of every key).
TEST_F(Plans, TheAdmittedErListTheCensusAndTheMonthReportsProbeTheirKeys)
{
    loadDemo();
    planAsALargeDepartment();
    // PostgreSQL plans the demo's few rows by probes in any form: told to
    // avoid them, it shows whether the statement leaves it anything else.
    if (db().backend() == db::Backend::PostgreSQL)
        db().ddl(QStringLiteral("SET enable_nestloop TO off"));
    // The keys each statement must look up row by row, not join whole.
    const QString er = QStringLiteral("ernum"), census = QStringLiteral("hospnum|doctorid"),
                  requests = QStringLiteral("hospnum|doctorid|idnum|requestnum|radiologistid"),
                  patient = QStringLiteral("hospnum");
    const struct {
        const char* procedure;
        QVariantList args;
        QString keys;
    } cases[] = {
        {"Radiology..Radio_CheckAdmittedER", {"S", QDate(2025, 12, 1), QDate(2025, 12, 7), ""}, er},
        {"Radiology..Radio_CheckAdmittedER", {"", QDate(2025, 12, 1), QDate(2025, 12, 1), ""}, er},
        {"PATIENT_DATA..sp_adm_censusallpatient", {QDate(2025, 12, 1)}, census},
        {"PATIENT_DATA..sp_adm_censusbystation", {QDate(2025, 12, 1)}, census},
        {"RADIOLOGY..spRadio_RptRequests", {"12/01/2025", "12/31/2025", "XR", "", "DATE", "", ""}, requests},
        {"RADIOLOGY..spRadio_RptRequests", {"12/01/2025", "12/31/2025", "", "", "EXAM", "", ""}, requests},
        {"RADIOLOGY..spRadio_RptCharges", {"12/01/2025", "12/31/2025", "XR", "DATE", "", ""}, patient},
        // The fees' doctors were sorted and merged with the doctors, the
        // films' section rows hashed from the section's whole table, the
        // nuclear requests' patients and doctors hashed from theirs.
        {"RADIOLOGY..spRadio_RptFees", {"12/01/2025", "12/31/2025", "XR", "TD", "DOCTOR"}, "doctorid|hospnum"},
        {"RADIOLOGY..spRadio_RptFilms", {"12/01/2025", "12/31/2025", "XR", "USED"}, "requestnum|hospnum"},
        {"NUCLEAR..spNuc_RptRequests", {"12/01/2025", "12/31/2025", "DATE"}, "requestnum|hospnum|doctorid"},
        {"RADIOLOGY..spRadio_RptTurnaround", {"XR", "12/01/2025", "12/31/2025", "EXAM", ""}, patient},
    };
    for (const auto& c : cases) {
        const QStringList lines = plansOfCall(QLatin1String(c.procedure), c.args);
        const QString text = lines.join(u'\n').toLower();
        const QRegularExpression joinOfKeys(QStringLiteral("(merge|hash) cond: .*(%1)").arg(c.keys));
        EXPECT_FALSE(text.contains(joinOfKeys))
            << c.procedure << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
        if (c.keys == er) {
            EXPECT_TRUE(text.contains(QLatin1String("ix_patient_ernum")))
                << c.procedure << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

// On PostgreSQL a citext key folds both sides' case at every comparison of
// an index's descent: the reports and the census read each row's patient,
// admission and room by the indexes of their folded keys and its doctor by
// the one of folded codes that holds the names, and sort the census by folded names. On SQLite, whose
// keys fold as cheaply, every section's requests of a month are read by the
// index of days, in the table's order, not a section at a time.
TEST_F(Plans, TheReportsReadPatientsAndDoctorsByTheirFoldedCodes)
{
    loadDemo();
    planAsALargeDepartment();
    const bool server = db().backend() == db::Backend::PostgreSQL;
    const struct {
        const char* procedure;
        QVariantList args;
        QStringList indexes; // every one of them, on the backend
    } cases[] = {
        {"RADIOLOGY..spRadio_RptRequests",
         {"12/01/2025", "12/31/2025", "", "", "EXAM", "", ""},
         server ? QStringList{"ix_master_hospnumkey", "ix_doctor_codekeynames", "ix_patient_idnumkey",
                              "ix_coroom_roomidkey"}
                : QStringList{"ix_requests_daynum"}},
        {"RADIOLOGY..spRadio_RptRequests",
         {"12/01/2025", "12/31/2025", "XR", "", "DATE", "", ""},
         server ? QStringList{"ix_master_hospnumkey", "ix_doctor_codekeynames"} : QStringList{}},
        {"RADIOLOGY..spRadio_RptFees",
         {"12/01/2025", "12/31/2025", "XR", "TD", "DOCTOR"},
         server ? QStringList{"ix_master_hospnumkey", "ix_doctor_codekeynames"} : QStringList{}},
        {"PATIENT_DATA..sp_adm_censusallpatient",
         {QDate(2025, 12, 1)},
         server ? QStringList{"ix_master_hospnumkey", "ix_doctor_codekeynames"} : QStringList{}},
    };
    for (const auto& c : cases) {
        const QStringList lines = plansOfCall(QLatin1String(c.procedure), c.args);
        const QString text = lines.join(u'\n').toLower();
        for (const QString& index : c.indexes)
            EXPECT_TRUE(text.contains(index)) << c.procedure << " " << index.toStdString() << "\n  "
                                              << lines.join(QStringLiteral("\n  ")).toStdString();
        if (server) {
            // No key of a patient, admission or doctor compared folding both sides.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("cond: \\((hospnum|doctorid|idnum) = "))))
                << c.procedure << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
        }
    }
    // The census sorts by the folded names on PostgreSQL.
    if (server) {
        const QString text =
            plansOfCall(QStringLiteral("PATIENT_DATA..sp_adm_censusbystation"), {QDate(2025, 12, 1)}).join(u'\n');
        EXPECT_TRUE(text.contains(QLatin1String("Sort Key: ((lower(")) && !text.contains(QLatin1String("lastname COLLATE")))
            << text.toStdString();
    }
}

// The out-patient request forms searched by number within a section read a
// range of the section's index by that number, in the list's order, and sort
// nothing: without statistics SQLite took the section's index and sorted all
// of its requests.
TEST_F(Plans, TheRequestFormSearchesByNumberReadTheirSectionsRange)
{
    loadDemo();
    planAsALargeDepartment();
    for (const auto& [category, index] : {std::pair{"3", "ix_opdcomm_sectionpatient"}, std::pair{"2", "ix_opdcomm_sectionvisit"}}) {
        const QStringList lines = plansOfCall(QStringLiteral("RADIOLOGY..spRadio_OPDRequestPrinting"),
                                              {QLatin1String(category), "XR", "P00"});
        const QString text = lines.join(u'\n').toLower();
        EXPECT_TRUE(text.contains(QLatin1String(index)) && !text.contains(QLatin1String("temp b-tree")) &&
                    !text.contains(QLatin1String("sort")))
            << category << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The appointment search by a name's leading letters reads a range of the
// section's index by the folded name: with a LIKE that folds case it read
// every waiting appointment of the section.
TEST_F(Plans, TheAppointmentSearchReadsTheNamesIndex)
{
    loadDemo();
    planAsALargeDepartment();
    const QStringList lines = plansOfCall(QStringLiteral("Radiology..spUltra_SearchAppointment"), {"dela", "US"});
    const QString text = lines.join(u'\n').toLower();
    EXPECT_TRUE(text.contains(QLatin1String("ix_appointment_namekey"))) << lines.join(QStringLiteral("\n  ")).toStdString();
}

// The schedule list of every section reads the range of the bookings still
// waiting, not the range of every booking of the dates.
TEST_F(Plans, TheScheduleListOfEverySectionReadsTheWaitingBookings)
{
    loadDemo();
    planAsALargeDepartment();
    const QStringList lines =
        plansOfCall(QStringLiteral("RADIOLOGY..spRadio_GetSchedule"), {QString(), "03/02/2020", "03/08/2020"});
    const QString text = lines.join(u'\n').toLower();
    EXPECT_TRUE(text.contains(QLatin1String("ix_schedule_waitingdate"))) << lines.join(QStringLiteral("\n  ")).toStdString();
}

// The result master by surname walks the patients in the list's name order
// (last, first, middle) and sorts only each name's results by date, so that
// a common surname stops at its page: through the name-page index (which
// orders a name's patients by number before the middle name) it read every
// result of the surname and sorted them all.
TEST_F(Plans, TheResultMasterBySurnameWalksTheNamesInItsOrder)
{
    loadDemo();
    planAsALargeDepartment();
    const QStringList lines = plansOfCall(QStringLiteral("RADIOLOGY..spRadio_ResultMaster"), {"1", "XR", "SANTOS"});
    const QString text = lines.join(u'\n').toLower();
    EXPECT_TRUE(text.contains(QLatin1String("ix_master_nameorder"))) << lines.join(QStringLiteral("\n  ")).toStdString();
    // SQLite sorts only the results of each name, as the patients come.
    if (db().backend() == db::Backend::SQLite) {
        EXPECT_TRUE(text.contains(QLatin1String("right part of order by"))) << lines.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The billed-patient search by number reads each account table's first page
// of numbers from its key in order: PostgreSQL took a common prefix's
// thousands of accounts for a few, read them all through a bitmap and sorted
// them.
TEST_F(Plans, TheBilledPatientSearchByNumberReadsAPageOfEachKey)
{
    loadDemo();
    planAsALargeDepartment();
    const QStringList lines = plansOfCall(QStringLiteral("RADIOLOGY..spGlobal_BilledPatients"), {"A0012"});
    // The key's range is read under a limit of its own: on PostgreSQL the
    // line above the scan is a Limit; on SQLite the range fills a table of
    // its own (the page) in key order, or the ranges are merged in key order
    // with nothing sorted.
    const bool sorts = lines.join(u'\n').contains(QLatin1String("TEMP B-TREE"));
    for (const char* table : {"tbpatient", "tboutpatient"}) {
        bool paged = false;
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            const QString line = lines[i].toLower();
            if (db().backend() == db::Backend::PostgreSQL)
                paged = paged || (line.contains(QStringLiteral("scan using %1_pkey").arg(QLatin1String(table))) &&
                                  line.contains(QLatin1String("index")) && lines[i - 1].contains(QLatin1String("Limit")));
            else
                paged = paged || (line.contains(QStringLiteral("patient_data_%1_1 (idnum>? and idnum<?)").arg(QLatin1String(table))) &&
                                  (lines[i - 1].startsWith(QLatin1String("MATERIALIZE")) || !sorts) &&
                                  !lines[i + 1].contains(QLatin1String("TEMP B-TREE")));
        }
        EXPECT_TRUE(paged) << table << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The daily census reads a line's admission or visit only for what the line
// itself lacks (its patient, room or doctor): joined to every line, the two
// visit tables were probed for each of a day's thousand lines that name them
// all already.
TEST_F(Plans, TheDailyCensusReadsAVisitOnlyForWhatALineLacks)
{
    loadDemo();
    planAsALargeDepartment();
    for (const char* procedure : {"RADIOLOGY..spRadio_DailyIn_ZELKAN", "RADIOLOGY..spRadio_DailyOut_ZELKAN"}) {
        const QStringList lines = plansOfCall(QLatin1String(procedure), {"2", QDate(2025, 12, 1), "E1001"});
        int visitReads = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString line = lines[i].toLower();
            if (!line.contains(QRegularExpression(QStringLiteral("( on |_)(tbpatient|tboutpatient)(_1)? "))))
                continue;
            ++visitReads;
            // The read is a subquery's own, run when the line's key is empty.
            const QString above = lines[i - 1].toLower();
            EXPECT_TRUE(above.contains(QLatin1String("subplan")) || above.contains(QLatin1String("scalar subquery")))
                << procedure << ": " << lines[i].toStdString() << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
        }
        EXPECT_GT(visitReads, 0) << procedure << "\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The income report of the lines cancelled in some days reads those lines by
// their cancel date: by the section's index of charge dates it read the
// section's ten years of lines to find a day's few cancelled.
TEST_F(Plans, TheCancelledLinesOfTheIncomeReportReadTheirDays)
{
    loadDemo();
    planAsALargeDepartment();
    const QStringList lines = plansOfCall(QStringLiteral("RADIOLOGY..spRadio_RptCharges"),
                                          {"12/01/2025", "12/31/2025", "XR", "DATE", "", "1"});
    const QString text = lines.join(u'\n').toLower();
    EXPECT_TRUE(text.contains(QLatin1String("ix_radiocharge_cancelled"))) << lines.join(QStringLiteral("\n  ")).toStdString();
}

// The out-patients' list by name reads the page of the department's own
// walk-ins of the name from their index, in the list's order: PostgreSQL
// estimated them at one in two hundred of the name's rows and read all of
// them (30,000 for SANT* in ten years) to sort them.
TEST_F(Plans, TheOutPatientListReadsAPageOfWalkInsOfANameInOrder)
{
    loadDemo();
    planAsALargeDepartment();
    std::set<Statement> seen;
    db().setStatementObserver([&seen](const QString& sql, const QVariantList& params) { seen.insert({sql, params}); });
    patients::registeredPatients(db(), suite::clsRadioSearch::kOutpatient, "XR", false, 0, "SANT");
    db().setStatementObserver({});
    int walkIns = 0;
    for (const Statement& s : seen) {
        if (!s.sql.contains(QLatin1String("tbCashPatient"), Qt::CaseInsensitive))
            continue;
        ++walkIns;
        const QStringList lines = plan(s);
        const QString text = lines.join(u'\n').toLower();
        EXPECT_TRUE(text.contains(QLatin1String("ix_cashpatient_ownwalkinnames")) &&
                    !text.contains(QLatin1String("sort")) && !text.contains(QLatin1String("temp b-tree")))
            << lines.join(QStringLiteral("\n  ")).toStdString() << "\n  in " << s.sql.toStdString();
    }
    EXPECT_EQ(walkIns, 1);
}

// The check itself: a search that cannot use an index is caught.
TEST_F(Plans, ASearchWithoutAnIndexIsCaught)
{
    planAsALargeDepartment();
    const Statement s{db().mapSql(QStringLiteral("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE Title = ?")),
                      {"MD"}};
    QStringList found;
    for (const QString& line : plan(s))
        if (!wholeRead(line, s.sql).isEmpty())
            found << line;
    EXPECT_FALSE(found.isEmpty());
}

} // namespace
