// What the shared look-ups and text aids cost on a large department: the
// spell-check dictionary read into memory, a long result checked against it
// and the dictionary made anew from the shipped list, and the
// pending-request, duplicate, file-number and stock-card statements among
// many rows.
#include "bench_department.h"
#include "common/spellcheck.h"
#include "platform/db/database.h"
#include "server/dictionary.h"
#include "server/stockcard.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace talvir;

namespace {

struct Department : bench::EmptyDepartment {
    explicit Department(int rows)
    {
        db::Transaction tx(*db);
        server::dictionary::insertMissing(*db,
                                          server::dictionary::readWordList(server::dictionary::fullWordListPath()));
        const QDateTime now = db->serverNow();
        const char* sections[] = {"XR", "CT", "US", "MR", "MM", "WC", "NU"};
        for (int i = 0; i < rows; ++i) {
            const QString id = QStringLiteral("%1").arg(i / 3, 7, 10, QChar(u'0'));
            const QString hosp = QStringLiteral("H%1").arg(i / 5, 7, 10, QChar(u'0'));
            db->exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID,"
                     " RequestDate, Status, swfin) VALUES (?, ?, ?, ?, 'X1', ?, ?, ?)",
                     {QString::number(i), sections[i % 7], hosp, id, now.addSecs(-60LL * (rows - i)),
                      i % 10 ? "V" : "X", i % 10 ? "Y" : "X"});
            db->exec("INSERT INTO STATION..tbNurseLogBook (IdNum, ItemID, RevenueID, RequestDate, ProcessDate)"
                     " VALUES (?, ?, ?, ?, ?)",
                     {id, QStringLiteral("ITEM%1").arg(i % 500), i % 2 ? "PH" : "CS", now.addSecs(-60LL * i),
                      i % 4 ? QVariant(now.addSecs(-30LL * i)) : QVariant()});
            if (i % 5 == 0)
                db->exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES (?, ?, ?)",
                         {sections[i % 7], hosp, QStringLiteral("F%1").arg(i)});
            server::stockcard::append(*db,
                                      {hosp, id, QStringLiteral("ITEM%1").arg(i % 500), QStringLiteral("now"),
                                       QString::number(i), 1.0, 0, 0.0, QStringLiteral("E1"), QStringLiteral("PRN")});
        }
        tx.commit();
    }
};

Department& department(int rows)
{
    return bench::cachedDepartment<Department>(rows);
}

void BM_DictionaryIntoMemory(benchmark::State& state)
{
    auto& d = department(1000);
    auto& dictionary = spell::SpellDictionary::shared();
    for (auto _ : state) {
        dictionary.forget();
        dictionary.ensureLoaded(*d.db);
    }
}

// A result of two thousand words checked word by word, with the count that
// tells whether another workstation changed the dictionary.
void BM_CheckLongResult(benchmark::State& state)
{
    auto& d = department(1000);
    auto& dictionary = spell::SpellDictionary::shared();
    dictionary.ensureLoaded(*d.db);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("The liver is normal in size with homogeneous parenchymal echotexture. ");
    for (auto _ : state) {
        dictionary.refresh(*d.db);
        int missing = 0;
        for (int p = 0; p < text.size();) {
            const auto w = spell::scanWord(text, p);
            missing += w.length && !dictionary.contains(text.mid(w.start, w.length));
            p = w.next;
        }
        benchmark::DoNotOptimize(missing);
    }
}

// The shipped word list made the dictionary anew: staged a thousand words a
// transaction, then swapped in for the words the dictionary held when it
// began (what others changed meanwhile kept).
void BM_RecreateDictionary(benchmark::State& state)
{
    auto& d = department(1000);
    const QString list = server::dictionary::fullWordListPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(spell::recreateDictionary(*d.db, list));
}

// Its end, the staging untimed: the words it began with compared with the
// batch, the one transaction that swaps the batch in (what holds the
// department's writers), and the staged rows dropped.
void BM_DictionarySwap(benchmark::State& state)
{
    auto& d = department(1000);
    const QStringList words = server::dictionary::readWordList(server::dictionary::fullWordListPath());
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = server::dictionary::beginReplacing(*d.db);
        for (qsizetype from = 0; from < words.size(); from += 1000) {
            db::Transaction tx(*d.db);
            server::dictionary::stage(*d.db, batch, words.mid(from, 1000));
            tx.commit();
        }
        state.ResumeTiming();
        server::dictionary::replaceByStaged(*d.db, batch);
    }
}

void BM_SharedLookups(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.db->call("RADIOLOGY..spRadio_PendingRequestPatient", {"0000300", "XR"}));
        benchmark::DoNotOptimize(d.db->call("STATION..Nurse_CheckExamStatus", {"0000300", "ITEM400", "PH"}));
        benchmark::DoNotOptimize(d.db->call("STATION..Nurse_CheckExam_Posted", {"0000300", "ITEM400", "PH"}));
        benchmark::DoNotOptimize(d.db->call("Radiology..spRadio_SearchFileNum", {"XR", "2", "H0000140"}));
    }
}

void BM_StockCardLine(benchmark::State& state)
{
    auto& d = department(static_cast<int>(state.range(0)));
    for (auto _ : state)
        server::stockcard::append(*d.db, {QStringLiteral("H1"), QStringLiteral("1"), QStringLiteral("ITEM1"),
                                          QStringLiteral("now"), QStringLiteral("R1"), 1.0});
}

BENCHMARK(BM_DictionaryIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLongResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecreateDictionary)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionarySwap)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedLookups)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockCardLine)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::KeptDepartments kept;
    benchmark::Initialize(&argc, argv);
    department(1000); // filled before the clock runs
    department(200000);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
