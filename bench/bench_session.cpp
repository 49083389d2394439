// What every log-in, activation and button press costs on a department with
// years of login rows: the sequence draw, the login row, the action-log append
// (latest open row of an employee) and the rights look-up.
#include "bench_department.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/bootstrap.h"
#include "server/sequences.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace talvir;

namespace {

// Fills a new department in one transaction: loginRows closed log-ins shared among employees E0 to
// E399, and one rights row for each of those employees.
struct Department : bench::EmptyDepartment {
    explicit Department(int loginRows)
    {
        db::Transaction tx(*db);
        // The sequences run from 1 to loginRows, and i % 400 spreads them evenly: with 1000 rows
        // an employee has two or three log-ins, with 300000 rows 750. All these rows have a
        // LogOutDate.
        for (int i = 1; i <= loginRows; ++i)
            db->exec(
                "INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks, LoginDate, "
                "LogOutDate) "
                "VALUES (?, ?, 'LogIn:Open Result Entry; Click Save; ', '2025-01-01 08:00:00', '2025-01-01 17:00:00')",
                {i, QStringLiteral("E%1").arg(i % 400)});
        for (int e = 0; e < 400; ++e)
            db->exec(
                "INSERT INTO RADIOLOGY..tbDuvidAdovRights (EmployeeID, EmployeeRights) VALUES (?, '|1|2|3|4|6|36')",
                {QStringLiteral("E%1").arg(e)});
        tx.commit();
        // E7's filled rows are all closed, so the log-in here goes through the same procedure that
        // BM_LoginRow times, for the employee whose remarks BM_ActionLogAppend adds to.
        db->call("Radiology..SP_Radiology_UserLogin", {"", "E7", "LogIn:", "", ""});
    }
};

Department& department(int rows)
{
    return bench::cachedDepartment<Department>(rows);
}

// Each pass draws a new sequence and passes it on as text, so the draw and the procedure call are
// timed together.
void BM_LoginRow(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QString seq = QString::number(server::nextLoginSequence(*d.db));
        d.db->call("Radiology..SP_Radiology_UserLogin", {seq, "E7", "LogIn:", "", ""});
    }
}

void BM_ActionLogAppend(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state)
        d.db->call("Radiology..sp_Radio_AppendLogRemarks", {"E7", "Click Save; "});
}

void BM_RightsLookUp(benchmark::State& state)
{
    // E123 is among the 400 filled employees, so the look-up finds a row. The rights table has 400
    // filled rows whatever the number of log-ins.
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            d.db->query("SELECT * FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ?", {"E123"}));
}

BENCHMARK(BM_LoginRow)->Arg(1000)->Arg(300000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionLogAppend)->Arg(1000)->Arg(300000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RightsLookUp)->Arg(300000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared after the application object, so it is destroyed before it.
    bench::KeptDepartments kept;
    benchmark::Initialize(&argc, argv);
    department(1000); // filled before the clock runs
    department(300000);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
