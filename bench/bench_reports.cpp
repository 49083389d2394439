// What printing costs on a large department: a charge slip found by its
// number among many requests, and a long report laid out and written as PDF.
#include "bench_department.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "server/bootstrap.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace talvir;

namespace {

struct Department : bench::EmptyDepartment {
    // The count must reach 150004 for slip S30000 to have all its five items.
    explicit Department(int requests)
    {
        // All 200,000 requests go in under one transaction rather than a commit for each.
        db::Transaction tx(*db);
        db->exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum) "
                 "VALUES ('XR', 'X-RAY SECTION', '2', '11')");
        db->exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) "
                 "VALUES ('H1', 'SANTOS', 'JUAN', 'PEREZ')");
        // Slips of five items each; slip "S-LONG" has a thousand.
        for (int i = 1; i <= requests; ++i)
            db->exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
                     " RequestDate, ChargeSlipNum, Amount) VALUES (?, 'XR', 'H1', '260001', 'XR001', 'CHEST PA',"
                     " '2026-03-15 09:30:00', ?, 350)",
                     {QString::number(i), i <= 1000 ? QStringLiteral("S-LONG") : QStringLiteral("S%1").arg(i / 5)});
        tx.commit();
    }
};

Department& department()
{
    // There is one size, so the first call fills it and later calls, one for each slip opened, get
    // the same department back.
    return bench::cachedDepartment<Department>(200000);
}

// Opens the report afresh and sets its parameters, leaving the layout to the caller's document().
// The report works on the kept department's connection, so it must be gone before that department
// is closed.
std::shared_ptr<reports::Report> slip(const QString& number)
{
    // The template is read from the Reports folder beside the executable, so the benchmark needs
    // that folder there and an application object already made.
    auto report = reports::Report::open(
        QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/ChargeSlip_NewFormat.rpt"), *department().db);
    // Parameters are set by position, so the order of this list must follow the report's own.
    // 260001 and XR are the values the fill writes to IdNum and RevenueID.
    const QStringList values = {number, "260001", "XR", "123 Rizal Avenue", "TALVIR GENERAL HOSPITAL", "CLERK"};
    for (int i = 0; i < values.size(); ++i)
        report->setParameterValue(i, values[i]);
    return report;
}

void BM_ChargeSlipAmongManyRequests(benchmark::State& state)
{
    // Opening the template is part of each timed iteration. S30000 holds requests 150000 to
    // 150004, since i / 5 is 30000 for those alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(slip(QStringLiteral("S30000"))->document().pages.size());
}

void BM_ThousandItemSlipToPdf(benchmark::State& state)
{
    // The folder is made outside the loop and each pass writes the same file name, so neither
    // making nor removing the folder is timed.
    QTemporaryDir out;
    for (auto _ : state) {
        auto report = slip(QStringLiteral("S-LONG"));
        reports::writePdf(report->document(), out.filePath(QStringLiteral("slip.pdf")));
    }
}

BENCHMARK(BM_ChargeSlipAmongManyRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandItemSlipToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. The
    // offscreen plugin lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::KeptDepartments kept;
    benchmark::Initialize(&argc, argv);
    department(); // filled before the clock runs
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
