// What the master-data editors of the result forms cost on a department with
// many exams, coded interpretations and stock items: the exam list and its
// search, the interpretation lists of the maintenance form and of the
// pickers, the format list, and the code search's and supply list's
// look-ups, by the leading letters of a name or a code.
#include "bench_department.h"
#include "platform/db/database.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace talvir;

namespace {

struct Department : bench::EmptyDepartment {
    // As rows / 5 is a divisor, the count must be at least 5, and a multiple of 5 for exactly five
    // CHEST names. With 100000 the step is 20000, which gives rows 0, 20000, 40000, 60000 and
    // 80000.
    explicit Department(int rows)
    {
        // The large size makes over 400,000 inserts, which share this one transaction instead of
        // committing one by one.
        db::Transaction tx(*db);
        // This single row names the id of each kind of section. The rows below use the same ids,
        // so a change here must be made there and in the benchmarks' arguments too.
        db->exec("INSERT INTO RADIOLOGY..tbradiorevenuecodes (XRay, CTScan, Ultrasound, MRI, OBUltraSound, Nuclear,"
                 " Mammography) VALUES ('XR', 'CT', 'US', 'MR', 'WC', 'NU', 'MM')");
        for (int i = 0; i < rows; ++i) {
            // Names spread over the alphabet; five of them, at any size, start with
            // the letters searched for.
            const bool hit = i % (rows / 5) == 0;
            const QString name = hit ? QStringLiteral("CHEST %1").arg(i)
                                     : QStringLiteral("%1%2").arg(QChar(u'A' + i % 26)).arg(i, 7, 10, QChar(u'0'));
            // The same id keys the exam and, further down, the interpretation's ExamCode, so
            // interpretation i belongs to exam i.
            const QString exam = QStringLiteral("XR%1").arg(i, 7, 10, QChar(u'0'));
            db->exec(
                "INSERT INTO BUILD_FILE..tbCoXrayExam (XrayExamID, Exam, SectionID, Status) VALUES (?, ?, 'XR', ?)",
                {exam, name, i % 10 == 0 ? "I" : "A"});
            db->exec("INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, Status) VALUES (?, ?, ?, 'A')",
                     {QStringLiteral("MR%1").arg(i, 7, 10, QChar(u'0')), i % 2 ? "MR" : "MM", name});
            // Codes start at 1, one above the row's index: exam XR0000007 has interpretation 8.
            // Every third row, from row 0 on, has no radiologist; the others have DR001.
            db->exec("INSERT INTO RADIOLOGY..tbXRInterpretation (Code, Description, Interpretation, Normal, ExamCode,"
                     " Gender, RadCode) VALUES (?, ?, 'Text of the interpretation.', '0', ?, 'N', ?)",
                     {QString::number(i + 1), name, exam, i % 3 ? QStringLiteral("DR001") : QString()});
            // Every fourth interpretation is also linked to an exam seven places on, so an exam
            // can be reached by a link as well as by its own ExamCode. Row 0 links code 1 to
            // XR0000007, which already owns code 8. The remainder keeps the last links inside the
            // table: of 1000 rows, row 996 links to XR0000003.
            if (i % 4 == 0)
                db->exec("INSERT INTO RADIOLOGY..tbBuildInterpretExamCode (ItemID, Description, InterpretCode,"
                         " RevenueID) VALUES (?, 'X', ?, 'XR')",
                         {QStringLiteral("XR%1").arg((i + 7) % rows, 7, 10, QChar(u'0')), QString::number(i + 1)});
            db->exec("INSERT INTO BUILD_FILE..tbInvItem (LocationID, ItemID, ItemName, Kind, Active)"
                     " VALUES (?, ?, ?, 'S', 1)",
                     {i % 2 ? "CSR" : "PHR", QString::number(100000 + i), name});
            // The format list stops at 500 rows at both sizes, so its search does not grow with
            // the department. Each seventh row goes to WC and the rest to US.
            if (i < 500)
                db->exec("INSERT INTO RADIOLOGY..tbRadioFormFormats (FormType, FormDescription, Active, RevenueID)"
                         " VALUES (?, ?, '1', ?)",
                         {QStringLiteral("F%1").arg(i), name, i % 7 ? "US" : "WC"});
        }
        tx.commit();
    }
};

Department& department(int rows)
{
    return bench::cachedDepartment<Department>(rows);
}

// The department is shared by all the benchmarks of its size and is not refilled between them, so
// calls added here should leave its rows as they are.
void BM_ExamList(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.db->call("RADIOLOGY..spRadio_ViewExams", {"XR", "A", "CHEST"}));
        benchmark::DoNotOptimize(d.db->call("RADIOLOGY..spRadio_ViewExams", {"MR", "A", "CHEST"}));
        // XR0000005 is the id of row 5 at either size, so these two calls name one exam where the
        // two above pass leading letters.
        benchmark::DoNotOptimize(d.db->call("Radiology..spRadio_SearchExamSub", {"XRAY", "XR", "XR0000005"}));
        benchmark::DoNotOptimize(d.db->call("Radiology..Radio_SaveBuildSupplies", {"0", "XR", "XR0000005"}));
    }
}

void BM_InterpretationLists(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The first call leaves the last two arguments empty; the next passes an exam and a
        // radiologist. XR0000007 suits this because the fill gives it both its own interpretation,
        // under DR001, and a linked one.
        benchmark::DoNotOptimize(d.db->call("RADIOLOGY..spRadio_ViewInterpretation", {"XR", "CHEST", "", ""}));
        benchmark::DoNotOptimize(
            d.db->call("RADIOLOGY..spRadio_ViewInterpretation", {"XR", "CHEST", "XR0000007", "DR001"}));
        benchmark::DoNotOptimize(
            d.db->call("RADIOLOGY..spRadio_ViewInterpretationByRadio", {"XR", "CHEST", "XR0000007", "DR001", "F"}));
        benchmark::DoNotOptimize(d.db->call("Radiology..spRadio_CheckExistInterpretation", {"XR", "5"}));
        benchmark::DoNotOptimize(d.db->call("RADIOLOGY..spRadio_SearchInterpretation", {"XR", "", "2", "CHEST"}));
    }
}

void BM_SuiteSearches(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Three calls in each of three modes and the format search after them make ten calls an
        // iteration, all in one figure.
        for (const char* mode : {"1", "2", "0"}) {
            benchmark::DoNotOptimize(d.db->call("BUILD_FILE..spSearch_Exams", {"29", "", mode, "CHEST"}));
            benchmark::DoNotOptimize(d.db->call("BUILD_FILE..spSearch_Exams", {"21", "MR", mode, "CHEST"}));
            benchmark::DoNotOptimize(d.db->call("BUILD_FILE..spSearch_StockItems", {"CSR", "S", mode, "CHEST"}));
        }
        benchmark::DoNotOptimize(d.db->call("RADIOLOGY..spRadio_SearchFormFormats", {"US", "F1", "0"}));
    }
}

// The sizes must match the fills in main. A size missing there would be filled on its benchmark's
// first call, ahead of the timed loop.
BENCHMARK(BM_ExamList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterpretationLists)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuiteSearches)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::KeptDepartments kept;
    benchmark::Initialize(&argc, argv);
    department(1000); // filled before the clock runs
    // This fill runs on every start, whichever benchmarks the command line selects, so even a
    // short filtered run waits for it.
    department(100000);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
