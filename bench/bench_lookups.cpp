// What a look-up costs on a hospital with many doctors and revenue codes:
// the exact, count and list statements of the doctor and revenue-code
// searches, by the leading letters of a name or a code.
#include "bench_department.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/bootstrap.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace talvir;

namespace {

struct Department : bench::EmptyDepartment {
    // The row count must be at least 5, because rows / 5 is a divisor below, and a multiple of 5
    // to give exactly five hits: 1000 gives a step of 200 and hits at 0, 200, 400, 600 and 800,
    // while 1001 would add a sixth at 1000.
    explicit Department(int rows)
    {
        // One transaction spans the whole fill, so that the 400,000 inserts of the large size are
        // not each committed on their own.
        db::Transaction tx(*db);
        const char* sections[] = {"XR", "CT", "US", "MR", "MM", "WC", "NU"};
        for (int i = 0; i < rows; ++i) {
            // Names spread over the alphabet; five of them, at any size, start with
            // the letters searched for.
            const QString name = QStringLiteral("%1%2").arg(QChar(u'A' + i % 26)).arg(i, 7, 10, QChar(u'0'));
            // A filler name has a digit after its first letter (row 27 is B0000027), so none can
            // begin with REY. Of the five REY rows, two carry the Y at either size: 0 and 600 of
            // 1000, 0 and 120000 of 200000.
            db->exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Radiologist,"
                     " Active) VALUES (?, ?, 'FIRST', 'MIDDLE', ?, '1')",
                     {QStringLiteral("D%1").arg(i, 7, 10, QChar(u'0')),
                      i % (rows / 5) == 0 ? QStringLiteral("REY%1").arg(i) : name, i % 3 == 0 ? "Y" : ""});
            // The section goes by i % 7, so at both sizes row 0 is the one FILM row that falls in
            // XR.
            db->exec("INSERT INTO BUILD_FILE..tbCoRevenueCode (RevenueID, SectionRevenueID, Revenue, SearchInventory,"
                     " CashCommunication) VALUES (?, ?, ?, 0, 0)",
                     {QStringLiteral("R%1").arg(i, 7, 10, QChar(u'0')), sections[i % 7],
                      i % (rows / 5) == 0 ? QStringLiteral("FILM %1").arg(i) : name});
        }
        tx.commit();
    }
};

Department& department(int rows)
{
    return bench::cachedDepartment<Department>(rows);
}

void BM_RadiologistSearch(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // One iteration makes all three calls, so the reported time is their sum and not that of a
        // single statement.
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRadiologists", {"1", "REY"}));
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRadiologists", {"2", "REY"}));
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRadiologists", {"0", "REY"}));
    }
}

void BM_RevenueCodeSearch(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRevenueCodes", {"XR", "1", "FILM"}));
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRevenueCodes", {"XR", "2", "FILM"}));
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRevenueCodes", {"XR", "0", "FILM"}));
        benchmark::DoNotOptimize(d.db->call("radiology..spRadio_SearchRevenueCodes_AllSecs", {"XR", "0", "FILM"}));
    }
}

// Each size here should also be filled in main. The hits stay the same between the sizes, so a
// difference in time comes from the rows around them.
BENCHMARK(BM_RadiologistSearch)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevenueCodeSearch)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::KeptDepartments kept;
    benchmark::Initialize(&argc, argv);
    // Both sizes are filled on every start, even when a benchmark filter leaves one of them
    // unused.
    department(1000); // filled before the clock runs
    department(200000);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
