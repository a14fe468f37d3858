// The library grid's work at each keystroke of its search, on 5,000 documents:
// the title filter (the data store's "title contains" in memory), then the
// default order with favourites and updates first, the category and my-files
// filters. Reports the 99th percentile of one keystroke in microseconds.
#include "Classes/Library/LibraryFileLists.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {
LibraryFileList makeFiles(int count) {
    LibraryFileList files;
    const char* words[] = {"Catalogue", "Price", "Brewing", "Tea", "Gifts", "Video", "Guide", "Review"};
    for (int i = 0; i < count; ++i) {
        auto f = std::make_shared<vantorel_library_files_Entity>();
        f->id = i + 1;
        f->title = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
        f->file_name = "file" + std::to_string(i) + ".pdf";
        f->category = i % 12;
        f->type = std::string("PDF");
        files.push_back(f);
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return *a->title < *b->title; });
    return files;
}
} // namespace

static void BM_LibraryGridKeystroke(benchmark::State& state) {
    const auto files = makeFiles(5000);
    LibraryFileStates states;
    for (int i = 1; i <= 5000; i += 7) states.favourites.insert(i);
    for (int i = 3; i <= 5000; i += 11) states.updates.insert(i);
    for (int i = 5; i <= 5000; i += 3) states.onDisk.insert(i);
    const std::string typed = "Tea Guide";
    std::vector<double> micros;
    std::size_t key = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string text = typed.substr(0, 1 + key++ % typed.size());
        LibraryFileList base;
        for (const auto& f : files)
            if (f->title->find(text) != std::string::npos) base.push_back(f);
        auto lists = buildLibraryLists(base, states, {0, kSortDefault, 3, true});
        benchmark::DoNotOptimize(lists);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) state.counters["p99_us"] = micros[std::size_t(double(micros.size() - 1) * 0.99)];
}
BENCHMARK(BM_LibraryGridKeystroke)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
