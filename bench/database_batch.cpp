// How fast the shared connection stores a batch of rows: one cached prepared
// statement per row inside one exclusive transaction, the shape of every batch save.
#include "Database/SharedDatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

static void BM_BatchInsert(benchmark::State& state) {
    std::string path =
        std::filesystem::temp_directory_path().string() + "/vantorel-bench-" + std::to_string(::getpid()) + ".sqlite";
    std::filesystem::remove(path);
    auto db = SharedDatabase::databaseWithPath(path);
    db->open();
    db->setShouldCacheStatements(true);
    db->executeStatements("create table item (id integer primary key, name text, price real, made real)");
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Transaction transaction(*db);
        for (int i = 0; i < rows; ++i) {
            db->executeUpdate("INSERT or REPLACE into item (id, name, price, made) values (?, ?, ?, ?)",
                              {i, "product " + std::to_string(i), i * 1.5, 1'700'000'000.0});
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    SharedDatabase::releaseDataBase();
    std::filesystem::remove(path);
}
BENCHMARK(BM_BatchInsert)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
