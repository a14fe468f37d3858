// A full sync of a large catalogue (20,000 products with attributes, prices,
// category links and image records; 5,000 customers) from the test back end.
//
// BM_StoreVsBaseline: the time to decode the product and customer replies and to
// store their tables the way the sync does (while reading them), beside a baseline
// that inserts the same rows into the same schema with one prepared statement per
// table in one transaction; with the peak of heap memory over the size of the
// largest reply, and the decoding alone in MB/s.
// BM_FullSync: one whole sync over loopback, login to acknowledgements.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tools/test_backend/TestBackend.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <pthread.h>
#include <unistd.h>

// ---- a counting allocator: the live heap bytes and their peak ----

namespace {
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
// The same for blocks made on the main loop's thread, where replies are decoded
// and stored: the test back end runs in this process, on its own threads, and
// builds each reply as a whole document, so the total alone tells little of
// what the application holds.
std::atomic<std::size_t> mainLiveBytes{0};
std::atomic<std::size_t> mainPeakBytes{0};
const pthread_t kMainThread = pthread_self();
// Each block starts with a header that says where it was made; 16 bytes keep
// the alignment malloc gives. The header itself is not counted.
constexpr std::size_t kHeader = 16;

void raisePeak(std::atomic<std::size_t>& peakOf, std::size_t now) {
    std::size_t peak = peakOf.load();
    while (now > peak && !peakOf.compare_exchange_weak(peak, now)) {}
}
void* allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    const std::size_t bytes = malloc_usable_size(block) - kHeader;
    const bool onMain = pthread_equal(pthread_self(), kMainThread) != 0;
    block[0] = onMain ? 1 : 0;
    raisePeak(peakBytes, liveBytes.fetch_add(bytes) + bytes);
    if (onMain) raisePeak(mainPeakBytes, mainLiveBytes.fetch_add(bytes) + bytes);
    return block + kHeader;
}
void release(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    const std::size_t bytes = malloc_usable_size(block) - kHeader;
    liveBytes.fetch_sub(bytes);
    if (block[0]) mainLiveBytes.fetch_sub(bytes);
    std::free(block);
}
// Starts a measurement: the peak from here on, over what lives now.
std::size_t startPeak() {
    std::size_t now = liveBytes.load();
    peakBytes.store(now);
    return now;
}
std::size_t startMainPeak() {
    std::size_t now = mainLiveBytes.load();
    mainPeakBytes.store(now);
    return now;
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The generated catalogue, its back end and the replies as the server sends them.
struct Catalogue {
    std::string root =
        std::filesystem::temp_directory_path().string() + "/vantorel-bench-sync-" + std::to_string(::getpid());
    std::string fixtures = root + "/fixtures";
    std::string productsBody;
    std::string customersBody;
    testbackend::TestBackend backend;

    Catalogue() {
        // Made first so that it outlives the catalogue, whose end cancels its requests.
        NetworkModel::sharedInstance();
        fnd::FileManager::removeItem(root);
        fnd::AppPaths::setHome(root + "/home");
        fnd::AppPaths::ensureFolders();
        testbackend::FixtureOptions options;
        options.products = 20000;
        options.customers = 5000;
        options.categories = 50;
        testbackend::writeFixtures(fixtures, options);
        // Every image record is stored, a few are published: the benchmark is about
        // the tables, not about 40,000 downloads.
        auto tables = nlohmann::json::parse(readText(fixtures + "/ACME/products.json"));
        int published = 0;
        for (auto& product : tables[0])
            for (auto& image : product["images"]) image["imagePublish"] = published++ < 20 ? 1 : 0;
        std::ofstream(fixtures + "/ACME/products.json", std::ios::trunc) << tables.dump();
        productsBody = envelope(tables.dump());
        customersBody = envelope(readText(fixtures + "/ACME/customers.json"));

        backend.start(fixtures);
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString("IP", "127.0.0.1");
        defaults.setInteger("Port", backend.port());
        defaults.setString("ImageIP", "127.0.0.1");
        defaults.setInteger("ImagePort", backend.port());
        auto session = LoginMode::sharedInstance();
        session->clientID = "ACME";
        session->acountID = "rep";
        session->password = "secret";
        session->deviceID = "dev-1";
    }
    ~Catalogue() {
        NetworkModel::sharedInstance()->cancelAllRequests();
        backend.stop();
        fnd::FileManager::removeItem(root);
    }

    static std::string envelope(const std::string& content) {
        return R"({"results":[{"status":"200"}],"content":)" + content + "}";
    }

    // A new client database from the template.
    static void freshDatabase() {
        SyncModel::freeInstance();
        DataAccessManager::releaseDataModel();
        fnd::FileManager::removeItem(DataAccessManager::clientFolderPath());
        DataAccessManager::sharedDataModel();
        // Every module shown, as the login's configuration step stores it.
        auto row = std::make_shared<ConfigEntity>();
        row->configType = "configuration";
        row->desc = "1,1,1,1,1,1,1";
        ConfigManager::sharedInstance()->syncConfigData(ConfigEntityList{row});
    }
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

// ---- the baseline: the stored rows again, one prepared statement per table ----

const char* kTables[] = {"vantorel_product",
                         "vantorel_product_attribute",
                         "vantorel_fields_product_attribute",
                         "vantorel_product_category_xref",
                         "vantorel_product_price",
                         "vantorel_product_related",
                         "vantorel_image",
                         "vantorel_category",
                         "vantorel_product_related_file",
                         "vantorel_product_tag",
                         "vantorel_product_related_tag",
                         "vantorel_customer",
                         "vantorel_customer_attribute",
                         "vantorel_fields_customer_attribute",
                         "vantorel_customer_address",
                         "vantorel_customer_contact"};

// One stored value, typed as SQLite gave it.
struct Value {
    int type;
    sqlite3_int64 integer;
    double real;
    std::string text;
};
struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

std::vector<Table> readStoredRows(sqlite3* db) {
    std::vector<Table> tables;
    for (const char* name : kTables) {
        Table table{name, {}, {}};
        sqlite3_stmt* statement = nullptr;
        std::string sql = std::string("SELECT * FROM ") + name; // names from the fixed list above
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) continue;
        int count = sqlite3_column_count(statement);
        for (int i = 0; i < count; ++i) table.columns.emplace_back(sqlite3_column_name(statement, i));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<Value> row;
            for (int i = 0; i < count; ++i) {
                Value v{sqlite3_column_type(statement, i),
                        sqlite3_column_int64(statement, i),
                        sqlite3_column_double(statement, i),
                        {}};
                if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
                    v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
                row.push_back(std::move(v));
            }
            table.rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        tables.push_back(std::move(table));
    }
    return tables;
}

bool insertBaseline(sqlite3* db, const std::vector<Table>& tables) {
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (const auto& table : tables) {
        if (table.rows.empty()) continue;
        std::string names, marks;
        for (const auto& column : table.columns) {
            names += (names.empty() ? "" : ",") + column;
            marks += marks.empty() ? "?" : ",?";
        }
        std::string sql = "INSERT OR REPLACE INTO " + table.name + "(" + names + ") VALUES(" + marks + ")";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
        for (const auto& row : table.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                int index = static_cast<int>(i) + 1;
                const Value& v = row[i];
                if (v.type == SQLITE_INTEGER) sqlite3_bind_int64(statement, index, v.integer);
                else if (v.type == SQLITE_FLOAT) sqlite3_bind_double(statement, index, v.real);
                else if (v.type == SQLITE_NULL) sqlite3_bind_null(statement, index);
                else sqlite3_bind_text(statement, index, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

double baselineMs(const std::vector<Table>& rows) {
    DataAccessManager::releaseDataModel();
    fnd::FileManager::removeItem(DataAccessManager::clientFolderPath());
    fnd::FileManager::createDirectory(DataAccessManager::clientFolderPath(), true);
    fnd::FileManager::copyItem(fnd::AppPaths::resourcePath("vantorel_lite", "sqlite"),
                               DataAccessManager::dataFilePath());
    sqlite3* db = nullptr;
    sqlite3_open(DataAccessManager::dataFilePath().c_str(), &db);
    auto start = Clock::now();
    bool ok = insertBaseline(db, rows);
    double ms = msSince(start);
    sqlite3_close(db);
    return ok ? ms : -1;
}

void BM_StoreVsBaseline(benchmark::State& state) {
    auto& c = catalogue();
    // Minimums over the iterations: a busy machine only ever adds time.
    double decodeBest = 1e300, wholeStoreBest = 1e300, streamedBest = 1e300, baselineBest = 1e300;
    double peakRatio = 0, wholePeakRatio = 0;
    // Each iteration's own ratio: on a loaded machine the minimums of the two sides
    // may come from different moments.
    std::vector<double> pairedRatios;
    std::size_t largest = std::max(c.productsBody.size(), c.customersBody.size());
    for (auto _ : state) {
        // Decoding alone, every record kept, and those records stored whole.
        Catalogue::freshDatabase();
        auto engine = SyncModel::sharedInstance();
        std::size_t base = startPeak();
        auto start = Clock::now();
        // As the dispatcher decodes: the request is handed its own copy of the text.
        RequestSyncAllTable productsRequest;
        auto products = std::dynamic_pointer_cast<SyncAllTableRst>(productsRequest.RequestDecodeText(c.productsBody));
        RequestSyncCustomerTable customersRequest;
        auto customers =
            std::dynamic_pointer_cast<SyncCustomerTableRst>(customersRequest.RequestDecodeText(c.customersBody));
        double decode = msSince(start);
        start = Clock::now();
        bool stored =
            products && customers && engine->storeProductTables(*products) && engine->storeCustomerTables(*customers);
        double wholeStore = msSince(start);
        products.reset();
        customers.reset();
        double wholePeak = static_cast<double>(peakBytes.load() - base);
        if (!stored) {
            state.SkipWithError("the sync's store of whole replies failed");
            break;
        }

        // As the sync does it: records stored while the text is read, then committed.
        Catalogue::freshDatabase();
        engine = SyncModel::sharedInstance();
        base = startPeak();
        start = Clock::now();
        RequestSyncAllTable streamedProducts;
        streamedProducts.partStore = engine->productPartStore();
        products = std::dynamic_pointer_cast<SyncAllTableRst>(streamedProducts.RequestDecodeText(c.productsBody));
        stored = products && products->storedParts && engine->storeProductTables(*products);
        products.reset();
        RequestSyncCustomerTable streamedCustomers;
        streamedCustomers.partStore = engine->customerPartStore();
        customers =
            std::dynamic_pointer_cast<SyncCustomerTableRst>(streamedCustomers.RequestDecodeText(c.customersBody));
        stored = stored && customers && customers->storedParts && engine->storeCustomerTables(*customers);
        customers.reset();
        double streamed = msSince(start);
        double peak = static_cast<double>(peakBytes.load() - base);
        if (!stored) {
            state.SkipWithError("the sync's store while reading failed");
            break;
        }

        state.PauseTiming();
        auto rows = readStoredRows(SharedDatabase::sharedDataBase()->handle());
        double baseline = baselineMs(rows);
        state.ResumeTiming();
        if (baseline < 0) {
            state.SkipWithError("the baseline failed");
            break;
        }
        decodeBest = std::min(decodeBest, decode);
        wholeStoreBest = std::min(wholeStoreBest, wholeStore);
        streamedBest = std::min(streamedBest, streamed);
        baselineBest = std::min(baselineBest, baseline);
        peakRatio = std::max(peakRatio, peak / static_cast<double>(largest));
        wholePeakRatio = std::max(wholePeakRatio, wholePeak / static_cast<double>(largest));
        pairedRatios.push_back(streamed / baseline);
        state.SetIterationTime(streamed / 1000.0);
        std::printf("iteration: decode %.1f ms, whole store %.1f ms, decode and store while reading %.1f ms, "
                    "baseline %.1f ms: %.2f times the baseline, peak %.2f times the largest reply\n",
                    decode, wholeStore, streamed, baseline, streamed / baseline, peak / static_cast<double>(largest));
    }
    const double megabytes = static_cast<double>(c.productsBody.size() + c.customersBody.size()) / 1e6;
    state.counters["baseline_ms"] = baselineBest;
    state.counters["decode_ms"] = decodeBest;
    state.counters["decode_MB_per_s"] = megabytes * 1e3 / decodeBest;
    // The replies decoded whole first, then stored (the way back after a failed part).
    state.counters["whole_store_ms"] = wholeStoreBest;
    state.counters["whole_decode_and_store_ratio"] = (decodeBest + wholeStoreBest) / baselineBest;
    state.counters["whole_peak_over_reply"] = wholePeakRatio;
    // As the sync stores: while reading, in parts, committed once per reply.
    state.counters["decode_and_store_ms"] = streamedBest;
    state.counters["decode_and_store_ratio"] = streamedBest / baselineBest;
    std::sort(pairedRatios.begin(), pairedRatios.end());
    const double medianRatio = pairedRatios.empty() ? 0 : pairedRatios[pairedRatios.size() / 2];
    state.counters["paired_ratio_median"] = medianRatio;
    state.counters["largest_reply_MB"] = static_cast<double>(largest) / 1e6;
    // Of every thread (the back end is idle meanwhile), the copy of the text handed
    // to the request included.
    state.counters["peak_over_reply"] = peakRatio;
    std::printf("best: decode %.1f MB/s (target 300); decode and store %.2f times the baseline (target 1.5; "
                "median of the iterations' own ratios %.2f); peak %.2f times the largest reply (target 1.5)\n",
                megabytes * 1e3 / decodeBest, streamedBest / baselineBest, medianRatio, peakRatio);
    // The share of that peak the parsed JSON document alone takes.
    std::size_t base = startPeak();
    {
        auto document = nlohmann::json::parse(c.productsBody, nullptr, false);
        benchmark::DoNotOptimize(document);
    }
    state.counters["json_peak_over_reply"] =
        static_cast<double>(peakBytes.load() - base) / static_cast<double>(c.productsBody.size());
}
BENCHMARK(BM_StoreVsBaseline)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

class Finish : public SyncModelDelegate {
public:
    void finishedSync() override { done = true; }
    void breakSync(const std::string&) override { done = broken = true; }
    bool done = false;
    bool broken = false;
};

void BM_FullSync(benchmark::State& state) {
    auto& c = catalogue();
    std::size_t largest = std::max(c.productsBody.size(), c.customersBody.size());
    double peakRatio = 0, mainPeakRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Catalogue::freshDatabase();
        for (const char* suffix : {"ProductSynced", "FileSynced", "CustomerSynced"})
            fnd::UserDefaults::standard().removeObjectForKey(std::string("ACME-") + suffix);
        LoginMode::sharedInstance()->loginType = LoginMode::None;
        auto engine = SyncModel::sharedInstance();
        auto screen = std::make_shared<Finish>();
        engine->delegate = screen;
        std::size_t base = startPeak();
        std::size_t mainBase = startMainPeak();
        state.ResumeTiming();

        engine->startSync();
        auto& loop = fnd::RunLoop::main();
        bool done = loop.runUntil([&] { return screen->done; }, 300);

        state.PauseTiming();
        peakRatio = std::max(peakRatio, static_cast<double>(peakBytes.load() - base) / static_cast<double>(largest));
        mainPeakRatio = std::max(mainPeakRatio,
                                 static_cast<double>(mainPeakBytes.load() - mainBase) / static_cast<double>(largest));
        engine->delegate.reset();
        engine->waitForThumbnails();
        state.ResumeTiming();
        if (!done || screen->broken) {
            state.SkipWithError("the sync did not complete");
            break;
        }
    }
    state.counters["peak_over_reply"] = peakRatio;
    // Without the back end's threads (nor the transfer threads, whose reply
    // buffer is at most twice the reply before it is handed to the main loop).
    state.counters["main_thread_peak_over_reply"] = mainPeakRatio;
    std::printf("full sync: main thread's peak %.2f times the largest reply (target 1.5)\n", mainPeakRatio);
}
BENCHMARK(BM_FullSync)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
